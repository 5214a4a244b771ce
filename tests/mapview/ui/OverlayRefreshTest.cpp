// The overlay refresh on the shipped sample: the side panels, town names and the covered
// population with its file after a coverage study of the sample FM stations.

#include "mapview/ui/MainWindow.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "core/TextFile.h"
#include "startup/ui/AboutBox.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

// Looks for one terrain tile and the demographic base; without both, the tests of this suite are
// skipped instead of failing.
bool HaveSample() {
    const std::filesystem::path app(NEBW_BUILT_APP_DIR);
    return std::filesystem::exists(app / "geo" / "E015N38.dem") && std::filesystem::exists(app / "istat16.idd");
}

// Keeps empty fields, so that column numbers stay right: "a;;b" gives three fields.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    // getline reports no field after a closing separator, so it is added here: "a;b;" gives "a",
    // "b" and "". An empty line gives no fields at all.
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

// Only \r\n ends a line. A final line without it still counts, and one at the very end adds no
// empty line: "a\r\n" gives one line, "a\r\n\r\n" gives "a" and an empty one.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Removes spaces only, not tabs, and turns a text of nothing but spaces into an empty one. For "
// ab " the first letter is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters are kept.
std::string Trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}


// Checks popol.csv against the demographic base row by row and returns the sum of its residents.
double CheckPopulationFile(const std::string& csv, const std::string& idd) {
    // Keyed by the trimmed first field, which the first column of the csv repeats; if a key came
    // twice, the later line would stand.
    std::map<std::string, std::vector<std::string>> base;
    for (const std::string& line : Lines(idd)) {
        const auto f = Split(line, '\t');
        // Shorter lines are passed over, which also keeps the field numbers used below within
        // range.
        if (f.size() >= 24) base[Trimmed(f[0])] = f;
    }
    const auto lines = Lines(csv);
    // At least a heading, one municipality and the closing empty line.
    EXPECT_GE(lines.size(), 3u);
    double total = 0;
    // Starts at 1 to pass the heading.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            EXPECT_EQ(i, lines.size() - 1) << "the empty line ends the file";
            continue;
        }
        const auto row = Split(lines[i], ';');
        EXPECT_EQ(row.size(), 22u) << lines[i];
        // EXPECT_EQ notes a failure but does not stop, so a short row has to be left here before
        // its columns are read.
        if (row.size() < 22) continue;
        const auto found = base.find(Trimmed(row[0]));
        if (found == base.end()) {
            ADD_FAILURE() << "no municipality " << row[0];
            continue;
        }
        const auto& f = found->second;
        EXPECT_EQ(row[3], Trimmed(f[8])) << lines[i];   // name
        EXPECT_EQ(row[4], Trimmed(f[1])) << lines[i];   // region
        EXPECT_EQ(row[5], Trimmed(f[2])) << lines[i];   // province
        // Compared as numbers, so a different way of writing the same value is no difference. The
        // area below may differ by half a unit in its third decimal.
        EXPECT_EQ(std::stod(row[6]), std::stod(f[20])) << lines[i];  // residents
        EXPECT_NEAR(std::stod(row[7]), std::stod(f[21]), 0.0005) << lines[i];  // area
        EXPECT_EQ(std::stod(row[21]), std::stod(f[3])) << lines[i];  // capital flag
        total += std::stod(row[6]);
    }
    return total;
}

// Runs three studies on one program: draft population, detailed population, then a single
// transmitter. Each builds on the choices left by the one before, so the order of the steps
// matters.
TEST(OverlayRefreshSample, PanelsTownsAndTheCoveredPopulationOfThreeFmStations) {
    if (!HaveSample()) GTEST_SKIP() << "no sample data in the built program folder";
    Sample s("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(s);
    ASSERT_EQ(s.state.stations.TxLast, 2);
    test::Control<QToolButton>(editor, "Image4").click();
    QApplication::processEvents();

    Form20& settings = s.windows->StudySettings();
    // A click toggles, so only boxes that are still off are clicked.
    for (int i = 0; i < 3; ++i)
        if (!test::Control<QCheckBox>(settings, "txEnable", i).isChecked()) test::Control<QCheckBox>(settings, "txEnable", i).click();
    test::Control<QCheckBox>(settings, "txInterf", 2).click();
    test::Control<QRadioButton>(settings, "StResolut", 1).click();      // "Draft"
    test::Control<QRadioButton>(settings, "stPopResolut", 0).click();   // population "Draft"
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    // The message is only read when the check fails, so taking element 0 of an empty list cannot
    // happen.
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);

    // Three listed, the third marked as interferer.
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picMTxPar").isVisible());
    EXPECT_FALSE(test::Control<QWidget>(*s.main, "picTxPar").isVisible());
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label48", 0).text(), "DINNAMMARE");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label51", 2).text(), "X");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label49", 1).text(), "101.400");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label15").text(), "Freq.");
    // TxLast is 2, so row 3 has no transmitter and stays hidden.
    EXPECT_FALSE(test::Control<QLabel>(*s.main, "Label48", 3).isVisible());
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label61").text(), "NEBW [Ver. 5-04-015]");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lblZL").text(), "Zoom Lev: 500.0");

    const std::string csvPath = JoinPath(s.state.program.AppPath, "popol.csv");
    const std::string idd = ReadFileBytes(JoinPath(s.state.program.AppPath, "istat16.idd")).value_or("");
    // Read before the next study, which writes its result under the same name.
    const std::string draft = ReadFileBytes(csvPath).value_or("");
    const double draftTotal = CheckPopulationFile(draft, idd);
    EXPECT_GT(draftTotal, 0);
    // The total on the map has to be the sum of the rows in the file, not a figure worked out
    // separately.
    EXPECT_EQ(s.state.mapView.PopCovered, draftTotal);
    EXPECT_TRUE(test::Control<QLabel>(*s.main, "Label29").text().startsWith("Population (E.>=")) << test::Control<QLabel>(*s.main, "Label29").text().toStdString();
    test::Screenshot(s.main, "overlay-3tx");

    // "Detailed": the field at each municipality's own point.
    s.Button("imgExc")->click();
    QApplication::processEvents();
    test::Control<QRadioButton>(settings, "stPopResolut", 1).click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    const std::string detailed = ReadFileBytes(csvPath).value_or("");
    const double detailedTotal = CheckPopulationFile(detailed, idd);
    EXPECT_GT(detailedTotal, 0);
    EXPECT_EQ(s.state.mapView.PopCovered, detailedTotal);
    std::filesystem::create_directories(NEBW_SCREENSHOT_DIR);
    // Keeps a copy next to the screenshots, for looking at by hand.
    ReplaceFileContents(std::string(NEBW_SCREENSHOT_DIR) + "/popol-sample.csv", detailed);

    // One transmitter in detail.
    s.Button("imgExc")->click();
    QApplication::processEvents();
    // Both boxes are on from the first study, so one click each takes them out and leaves slot 0,
    // which the panel numbers 1.
    test::Control<QCheckBox>(settings, "txEnable", 1).click();
    test::Control<QCheckBox>(settings, "txEnable", 2).click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picTxPar").isVisible());
    EXPECT_FALSE(test::Control<QWidget>(*s.main, "picMTxPar").isVisible());
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lblTx0").text(), "1");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lav", 5).text(), "89.600  MHz");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lac", 8).text(), "Frequency");
    test::Screenshot(s.main, "overlay-1tx");
}

// Calls the refresh directly, without a study, to show that a failing population step stops
// neither the steps after it nor the clearing up.
TEST(OverlayRefreshSample, AMissingDemographicBaseIsSaidAndTheRefreshGoesOn) {
    if (!HaveSample()) GTEST_SKIP() << "no sample data in the built program folder";
    Sample s("500", "", "MESSINA");
    s.state.settings.DbDemographicPath = JoinPath(s.state.program.AppPath, "gone.idd");
    // Set by hand, so that the refresh takes the map for a coverage result and goes looking for
    // the demographic base.
    s.state.mapView.MapContentKind = MapContentKind::Coverage;
    bool prt = false;
    // Emptied first, so that any text found later must come from this refresh.
    test::Control<QLabel>(*s.main, "Label7").clear();
    s.main->Comuni(prt, true);
    ASSERT_FALSE(s.ui.Messages().empty());
    EXPECT_EQ(s.ui.Messages().back(), "Unable to find Domographic dBase");
    // The later steps still ran.
    EXPECT_FALSE(test::Control<QLabel>(*s.main, "Label7").text().isEmpty());
    // With no base to count from, the caption still appears and gives zero, in step with
    // PopCovered.
    EXPECT_TRUE(test::Control<QLabel>(*s.main, "Label29").text().endsWith("= 0")) << test::Control<QLabel>(*s.main, "Label29").text().toStdString();
    EXPECT_EQ(s.state.mapView.PopCovered, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
