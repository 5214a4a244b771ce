// The project-folder run as a user meets it on the shipped sample: three FM projects saved from
// sample stations into one folder, Perform Study over the three, the joined map on the main map
// and the municipality table of the demographic base written where the user chose.

#include "app/AppState.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw {
namespace {

using test::HaveSampleTerrain;

// A Draft coverage of the slots marked used, saved as `path`.
void StudyAndSave(test::SampleProgram& s, const std::vector<bool>& used, const std::string& path) {
    Form20& settings = s.windows->StudySettings();
    for (std::size_t i = 0; i < used.size(); ++i)
        if (settings.txEnable[i]->isChecked() != used[i]) settings.txEnable[i]->click();
    settings.StResolut[1]->click();
    settings.stCover->click();
    settings.Image6->click();
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    s.ui.files.push_back(path);
    s.main->SaveProject("");
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto piece : SplitCrLf(text)) lines.emplace_back(piece);
    return lines;
}

TEST(MultiProjectRunSample, ThreeFmProjectsGiveTheJoinedMapAndTheMunicipalityTable) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    test::SampleProgram s("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(s);
    ASSERT_EQ(s.state.stations.TxLast, 2);
    editor.Image4->click();  // "View Study Mask"
    QApplication::processEvents();
    StudyAndSave(s, {true, true, true}, projects.File("alpha.neb"));
    StudyAndSave(s, {true, false, false}, projects.File("beta.NEB"));
    StudyAndSave(s, {false, false, true}, projects.File("gamma.neb"));

    // The window opened: multi-project mode with the option set kept.
    AppState& state = s.state;
    const std::string app = state.program.AppPath;
    state.multiProject.MpActive = true;
    state.settings.DbDemographicPath = JoinPath(app, "istat16.idd");
    ASSERT_TRUE(SaveFileOption(state.options, app, "option_mp"));
    Form09& window = s.windows->MultiProject();
    window.show();
    QApplication::processEvents();
    window.PrjDirName->setText(QString::fromStdString(projects.Path()));
    window.LoadProjectFolder();
    ASSERT_EQ(state.multiProject.MpProjectList, (std::vector<std::string>{"alpha.neb", "beta.NEB", "gamma.neb"}));
    ASSERT_TRUE(window.Image6->isVisible());

    const std::string table = projects.File("mp-sample.csv");
    s.ui.files.push_back(table);
    window.PerformStudy();
    QApplication::processEvents();

    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(window.rowMarks,
              (std::vector<MpRowMark>{MpRowMark::Done, MpRowMark::Done, MpRowMark::Done}));
    EXPECT_EQ(state.multiProject.MpRunState, 0);
    EXPECT_FALSE(state.studies.StudyRunning);
    EXPECT_EQ(state.mapView.MapContentKind, MapContentKind::MultiProjectMap);
    EXPECT_EQ(state.map.MapGridSize, 200);
    EXPECT_GE(state.multiProject.MpGridSize, 400);
    EXPECT_GT(state.multiProject.JoinedMap.FilledCells(), 10000u);
    EXPECT_EQ(state.studies.StudyImage.Side(), state.multiProject.MpGridSize + 6);
    EXPECT_EQ(state.multiProject.MpPopCaption.rfind("Popul.: ", 0), 0u) << state.multiProject.MpPopCaption;
    EXPECT_NE(state.multiProject.MpPopCaption, "Popul.: 0.00% Area: 0.00%");

    // Stations numbered across the run: alpha 1..3, beta 4, gamma 5.
    int highest = 0;
    const JoinedMap& joined = state.multiProject.JoinedMap;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y)
            for (const JoinedCellEntry& e : joined.Cell(x, y)) highest = std::max(highest, e.StationNo);
    EXPECT_EQ(highest, 5);

    // The table: the header, one row per municipality of the base, the empty line, the sums.
    const auto bytes = ReadFileBytes(table);
    ASSERT_TRUE(bytes);
    const std::vector<std::string> lines = Lines(*bytes);
    ASSERT_EQ(lines.size(), 1u + 794u + 1u + 2u + 1u);
    EXPECT_EQ(lines[0].rfind("IdTown;Reg;Prov;Name;Resident;", 0), 0u);
    EXPECT_EQ(lines[795], "");
    EXPECT_EQ(lines[796], " ;;;SUM;=somma(e2:e795);=somma(f2:f795);;;;=somma(j2:j795);=somma(k2:k795)");
    EXPECT_EQ(lines[797], " ;;;%;;;;;=j797/E797*100;=k797/F797*100");
    int served = 0;
    for (std::size_t i = 1; i <= 794; ++i) served += SplitText(lines[i], ';')[7].empty() ? 0 : 1;
    EXPECT_GT(served, 10);
    ASSERT_EQ(s.ui.launched.size(), 1u);
    EXPECT_EQ(s.ui.launched[0], table);

    std::filesystem::create_directories(NEBW_SCREENSHOT_DIR);
    std::filesystem::copy_file(table, std::string(NEBW_SCREENSHOT_DIR) + "/mp-sample.csv",
                               std::filesystem::copy_options::overwrite_existing);
    test::Screenshot(s.main, "mp-field");

    // The quality drawing of the same joined map.
    state.multiProject.MpQualityMode = 1;
    window.MakeMpMap();
    EXPECT_EQ(state.map.MapGridSize, 200);
    test::Screenshot(s.main, "mp-quality");
    window.hide();
}

// A user with an FM project opens MultiProject, imports the sample register with "Import TD",
// lists AgcomImported.csv and runs it: six one-station projects joined on the main map.
TEST(MultiProjectRunSample, ImportedRegisterRunsAsAStationTable) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA", "RADIO");
    AppState& state = s.state;
    ASSERT_EQ(state.project.PrjService, "RADIO");
    const std::string app = state.program.AppPath;
    state.settings.DbDemographicPath = JoinPath(app, "istat16.idd");
    const StationRecord before = state.stations.Slot(0);

    auto* menu = s.main->findChild<QAction*>("MPrj");
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    QApplication::processEvents();
    Form09& window = s.windows->MultiProject();
    ASSERT_TRUE(state.multiProject.MpActive);
    ASSERT_TRUE(window.import_agcom->isVisible());

    s.ui.files.push_back(JoinPath(app, "agcom-sample.txt"));
    window.import_agcom->trigger();
    ASSERT_EQ(s.ui.Messages().size(), 1u);
    EXPECT_EQ(s.ui.Messages()[0].rfind("Completed!!.", 0), 0u);

    s.ui.files.push_back(JoinPath(app, "AgcomImported.csv"));
    window.imgTable->click();
    QApplication::processEvents();
    ASSERT_EQ(window.RowCount(), 6);
    ASSERT_TRUE(window.Image6->isVisible());
    window.ckRes->setChecked(false);  // Draft

    const std::string table = JoinPath(app, "mp-stations.csv");
    s.ui.files.push_back(table);
    bool stationRunSeen = false;
    s.ui.onYield = [&] { stationRunSeen = stationRunSeen || state.multiProject.MpStationRun; };
    window.Image6->click();
    QApplication::processEvents();
    s.ui.onYield = {};

    ASSERT_EQ(s.ui.Messages().size(), 1u) << s.ui.Messages().back();
    EXPECT_EQ(window.rowMarks, std::vector<MpRowMark>(6, MpRowMark::Done));
    EXPECT_TRUE(stationRunSeen);
    EXPECT_FALSE(state.multiProject.MpStationRun);
    EXPECT_EQ(state.multiProject.MpRunState, 0);
    EXPECT_EQ(state.mapView.MapContentKind, MapContentKind::MultiProjectMap);
    int highest = 0;
    std::size_t singles = 0;
    const JoinedMap& joined = state.multiProject.JoinedMap;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y)
            for (const JoinedCellEntry& e : joined.Cell(x, y)) {
                highest = std::max(highest, e.StationNo);
                singles += e.SingleTexts ? 1 : 0;
            }
    EXPECT_EQ(highest, 6);
    EXPECT_GT(singles, 1000u);
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(std::filesystem::exists(JoinPath(app, "tempPrj/" + std::string("CNF9000") + std::to_string(n) + ".neb")))
            << n;
    const auto bytes = ReadFileBytes(table);
    ASSERT_TRUE(bytes);
    const std::vector<std::string> lines = Lines(*bytes);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 12), ";ADM_Capital");
    EXPECT_NE(s.main->Text4->text().toStdString().find("Station n. : 6"), std::string::npos);
    test::Screenshot(s.main, "mp-stations");

    window.close();
    QApplication::processEvents();
    EXPECT_FALSE(state.multiProject.MpActive);
    EXPECT_EQ(state.stations.Slot(0).TxStationName, before.TxStationName);
}

}  // namespace
}  // namespace nebw
