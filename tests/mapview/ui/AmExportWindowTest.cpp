// The hidden "Export to AM" entry of the Export menu on the shipped sample: the chosen study run
// again with its codes written to AM_exp.txt, the map keeping its colours; and the cases that
// write nothing.

#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The study picture is 2N by 2N cells, 400 by 400, and an export holds one byte for each: 4 * 200
// * 200 = 160000 bytes.
constexpr int N = 200;
constexpr std::size_t kBlock = 4 * N * N;
constexpr std::int32_t kWhite = 0xFFFFFF;
// Red sits in the lowest byte of a packed colour, so pure red is 255.
constexpr std::int32_t kRed = 255;

// Clicks only when the state differs, because a click toggles the box. Going through click() also
// runs the handlers a user's click would run, which setChecked() would not do for the clicked
// signal.
void SetChecked(QCheckBox* box, bool on) {
    if (box->isChecked() != on) box->click();
}

// The block of an export file: 2N rows from the south of 2N bytes each, before the last CR LF.
std::string BlockOf(const std::string& text) {
    // The sizes are unsigned, so the length is tested before subtracting. A file too short to hold
    // a header and the block gives an empty string, which the caller's size check then reports.
    return text.size() > kBlock + 2 ? text.substr(text.size() - kBlock - 2, kBlock) : std::string();
}

TEST(AmExportWindow, FieldStrengthOfFiveStationsThenLineOfSightAndTheMapKeepsItsColours) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(s);
    test::Control<QToolButton>(editor, "Image10").click();
    test::PickStation(editor, "SAMPLE FM 2 DINNAMMARE REGGIO CALABRIA");
    test::Control<QToolButton>(editor, "Image10").click();
    test::PickStation(editor, "SAMPLE FM 5 MONTALTO");
    // TxLast is the index of the last station, counted from 0, so five stations give 4.
    ASSERT_EQ(s.state.stations.TxLast, 4);
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();
    Form20& settings = s.windows->StudySettings();
    ASSERT_TRUE(settings.isVisible());
    // Wanted 0 and 4, interferer 2; 1 and 3 left out.
    for (int i = 0; i <= 4; ++i) SetChecked(&test::Control<QCheckBox>(settings, "txEnable", i), i % 2 == 0);
    // Being an interferer comes on top of being enabled: station 2 takes part in the study but is
    // listed under the other network.
    SetChecked(&test::Control<QCheckBox>(settings, "txInterf", 2), true);
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QToolButton>(settings, "Image6").click();  // Run Study
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    // A copy is needed, as the export runs the study again and the picture must be compared with
    // what it held before.
    auto before = std::make_unique<StudyImageGrid>(s.state.studies.StudyImage.PaintedGrid());

    // Drops earlier messages, so that the last one shown can only come from the export.
    s.ui.shown.clear();
    s.main->Bar().Entry("AMExp")->trigger();
    QApplication::processEvents();

    const std::string path = s.app.File("AM_exp.txt");
    ASSERT_FALSE(s.ui.shown.empty());
    EXPECT_EQ(s.ui.shown.back().text, "Export completed in file " + path);
    EXPECT_EQ(s.ui.shown.back().title, "NEBW");
    // The flag that marks a run as an export must be down again, or the next ordinary study would
    // still count as one.
    EXPECT_FALSE(s.state.studies.StudyForAmExport);
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);

    std::string text = *ReadFileBytes(path);
    ASSERT_GT(text.size(), kBlock + 2);
    // Only the header is split into lines. The block is binary and may hold bytes equal to CR or
    // LF, which would be taken for line ends.
    const std::vector<std::string> lines = SplitLines(text.substr(0, text.size() - kBlock - 2));
    // Station names are UTF-8 in memory and Windows-1252 in the file, so they are converted before
    // comparing.
    const auto site = [&](int k) { return Utf8ToCp1252(s.state.stations.Slot(k).TxSiteName); };
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "[Study Type]");
    EXPECT_EQ(lines[1], "Study_Coverage");
    EXPECT_EQ(lines[4], s.state.project.PrjName);
    EXPECT_EQ(lines[6], "[Network Plants]");
    // Stations are numbered from 1 with two digits, so slot 0 is "01" and slot 4 is "05". Slots 1
    // and 3 were left out of the study and appear in neither list.
    EXPECT_EQ(lines[7], "01 - " + site(0));
    EXPECT_EQ(lines[8], "05 - " + site(4));
    EXPECT_EQ(lines[10], "[Other Network Plants]");
    EXPECT_EQ(lines[11], "03 - " + site(2));
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[13], "[Lower-Right Corner]");
    EXPECT_EQ(lines[16], "[Upper-Left Corner]");
    EXPECT_EQ(lines[19], "[Values Bynary Array 400x400]");
    // Latitude first.
    EXPECT_NEAR(LeadingNumber(lines[14]), PixelToGeo(s.state.map, 0, 0).lat / 3600.0, 1e-12);
    // Rows count from the south, so row 0 gives the lower latitude and row N the upper.
    // Arc-seconds divided by 3600 are degrees. The tolerance of 1e-12 requires the file to carry
    // nearly all digits of a double.
    EXPECT_NEAR(LeadingNumber(lines[17]), PixelToGeo(s.state.map, N, N).lat / 3600.0, 1e-12);
    EXPECT_TRUE(text.ends_with("\r\n"));
    // StudyImage holds the colours of the study shown before the export, not the codes.
    int differing = 0, colours = 0;
    for (int y = 0; y < 2 * N; ++y)
        for (int x = 0; x < 2 * N; ++x) {
            // Differences are counted, not asserted cell by cell, so a failure gives one number
            // instead of up to 160000 messages.
            differing += s.state.studies.StudyImage.PaintedGrid().At(x, y) != before->At(x, y);
            // A code fits in one byte, so a value above 255 can only be a colour. This shows that
            // the picture was not filled with codes both before and after.
            colours += s.state.studies.StudyImage.PaintedGrid().At(x, y) > 255;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours, 0);
    const std::filesystem::path shots(NEBW_SCREENSHOT_DIR);
    std::filesystem::create_directories(shots);
    // The copy must be taken here, because the second export below writes to the same path.
    std::filesystem::copy_file(path, shots / "AM_exp-sample.txt", std::filesystem::copy_options::overwrite_existing);

    // Line of sight, offered for one transmitter only: each cell's byte is the code of its own
    // class, beside the class colour in StudyImage.
    s.Button("imgExc")->click();
    QApplication::processEvents();
    // Leaves station 0 as the only one enabled. The interferer mark of station 2 is not cleared,
    // but that station no longer takes part.
    for (int i = 0; i <= 4; ++i) SetChecked(&test::Control<QCheckBox>(settings, "txEnable", i), i == 0);
    test::Control<QRadioButton>(settings, "vistaottica").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::LineOfSight);
    *before = s.state.studies.StudyImage.PaintedGrid();
    s.main->Bar().Entry("AMExp")->trigger();
    QApplication::processEvents();
    text = *ReadFileBytes(path);
    // The first 40 bytes are enough: "[Study Type]" with its line end takes 14, and "Study_LoS"
    // with its own ends at byte 25.
    EXPECT_EQ(SplitLines(text.substr(0, 40)).at(1), "Study_LoS");
    const std::string block = BlockOf(text);
    ASSERT_EQ(block.size(), kBlock);
    int counts[3] = {};
    int mismatched = 0;
    differing = 0;
    for (int y = 0; y < 2 * N; ++y) {
        for (int x = 0; x < 2 * N; ++x) {
            // The byte is read as unsigned, since 128 would be negative in a signed char and match
            // no class. File and picture both start with the southern row, so cell x=3, y=2 is
            // byte 2 * 400 + 3 = 803.
            const auto code = static_cast<unsigned char>(block[static_cast<std::size_t>(y) * 2 * N + static_cast<std::size_t>(x)]);
            const std::int32_t colour = s.state.studies.StudyImage.PaintedGrid().At(x, y);
            differing += colour != before->At(x, y);
            // Pairs each code with its class colour: 1 with white, 0 with red, 128 with the colour
            // 128. In the last pair code and colour are the same number, so the first two are what
            // tell codes from colours. Any other byte counts as a mismatch.
            if (code == 1) ++counts[0], mismatched += colour != kWhite;
            else if (code == 0) ++counts[1], mismatched += colour != kRed;
            else if (code == 128) ++counts[2], mismatched += colour != 128;
            else ++mismatched;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(mismatched, 0);
    // All three classes must occur, otherwise the pairing above would pass without having been
    // tried.
    EXPECT_GT(counts[0], 0);  // in sight
    EXPECT_GT(counts[1], 0);  // shadowed
    EXPECT_GT(counts[2], 0);  // beyond the study radius
}

TEST(AmExportWindow, NoStudyAStoppedRunOrARunningStudyWritesNothing) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    // The older file stands in the way of all the cases below. It is read once at the end, so a
    // write by any of them shows there.
    const std::string path = s.app.Write("AM_exp.txt", "older export");
    // Gives an empty text when nothing was shown, as back() on an empty list is undefined.
    const auto lastMessage = [&] { return s.ui.shown.empty() ? std::string() : s.ui.shown.back().text; };
    QAction* amExp = s.main->Bar().Entry("AMExp");
    ASSERT_NE(amExp, nullptr);

    // Nothing or only the elevation map on the map.
    for (const MapContentKind kind : {MapContentKind::Nothing, MapContentKind::Elevation}) {
        s.state.mapView.MapContentKind = kind;
        s.ui.shown.clear();
        amExp->trigger();
        ASSERT_EQ(s.ui.shown.size(), 1u);
        EXPECT_EQ(s.ui.shown[0].text, "No completed study to print...");
        EXPECT_EQ(s.ui.shown[0].title, "Warning");
        EXPECT_EQ(s.state.mapView.MapContentKind, kind);
    }

    // A selected option that is disabled runs no study: the map stays as it is.
    s.state.mapView.MapContentKind = MapContentKind::Coverage;
    // The options are saved because the next case needs a study that can run.
    const StudyOptions options = s.state.studies.options;
    s.state.studies.options.vistaottica.value = false;
    s.state.studies.options.stCover.value = false;
    s.state.studies.options.stBestSvr.value = false;
    // The first value selects the option and the second disables it. With the other three switched
    // off, the only choice left is one that cannot run.
    s.state.studies.options.stRapProt = {true, false};
    s.ui.shown.clear();
    amExp->trigger();
    EXPECT_EQ(lastMessage(), "No completed study to print...");
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    s.state.studies.options = options;

    // A run the user stops.
    s.state.studies.options.stCover.value = true;
    // The stop is raised from inside the run, when the study yields, and only while StudyRunning
    // is set. A stop set before the command would not test an interrupted study.
    s.ui.onYield = [&] {
        if (s.state.studies.StudyRunning) s.state.mapView.StudyStop = true;
    };
    s.ui.shown.clear();
    amExp->trigger();
    // The hook is removed at once, so that it cannot stop anything in the case that follows.
    s.ui.onYield = nullptr;
    EXPECT_EQ(lastMessage(), "No completed study to print...");
    // A stopped run must lower both flags as a finished one does, or later commands would be
    // treated as part of an export or refused.
    EXPECT_FALSE(s.state.studies.StudyForAmExport);
    EXPECT_FALSE(s.state.studies.StudyRunning);

    // During a study the command is refused.
    s.state.mapView.MapContentKind = MapContentKind::Coverage;
    // The flag is set by hand, with no study behind it, so the test must also clear it itself.
    s.state.studies.StudyRunning = true;
    s.ui.shown.clear();
    amExp->trigger();
    s.state.studies.StudyRunning = false;
    // Which message appears, if any, is left open. The check is only that none reports a completed
    // export.
    for (const auto& shown : s.ui.shown) EXPECT_EQ(shown.text.find("Export completed"), std::string::npos);
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);

    EXPECT_EQ(*ReadFileBytes(path), "older export");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
