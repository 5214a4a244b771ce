// The multi-project runs end to end on the sample program, through the real project flows (open,
// set-up, study, count, save), nothing replaced: the station-table run saves one-station projects
// of sample stations; the project-folder run over those projects, without and with Recalculate,
// must give the same table; a population file left in the program folder must not count; a stop
// gives the map and table of the projects done.
//
// The runs differ by design (the folder run loads "option_mp" after each open, the station-table
// run the service's "option"; each run its own resolution), so the fixture makes both option
// files the same set and runs both in Draft.

#include "app/AppState.h"
#include "app/ProjectFlowsOf.h"
#include "core/PixelSurface.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "multiproject/ProjectFolderRun.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "project/ProjectFlows.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using test::HaveSampleTerrain;

// Per municipality: field, best server, frequency, served population, served area (columns 6..10).
using TableRows = std::map<std::string, std::vector<std::string>>;

struct ReadTable {
    TableRows rows;
    std::string sums;  // the SUM line
    int served = 0;
};

ReadTable ReadRunTable(const std::string& path) {
    ReadTable t;
    const auto bytes = ReadFileBytes(path);
    if (!bytes) return t;
    const auto lines = SplitCrLf(*bytes);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitText(lines[i], ';');
        if (f.size() > 3 && f[3] == "SUM") t.sums = std::string(lines[i]);
        if (f.size() < 11 || f[0].empty() || f[0] == " ") continue;
        t.rows[f[0]] = std::vector<std::string>(f.begin() + 6, f.begin() + 11);
        if (!f[7].empty()) ++t.served;
    }
    return t;
}

// The station numbers of the joined map's entries (0: the sea).
std::set<int> JoinedStations(const JoinedMap& joined) {
    std::set<int> numbers;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y)
            for (const JoinedCellEntry& e : joined.Cell(x, y)) numbers.insert(e.StationNo);
    return numbers;
}

// The names of the files in `folder`.
std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class MultiProjectFlows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
        s = std::make_unique<test::SampleProgram>("500", "", "MESSINA");
        AppState& state = s->state;
        app = state.program.AppPath;
        state.multiProject.MpActive = true;
        state.settings.DbDemographicPath = JoinPath(app, "istat16.idd");
        ASSERT_TRUE(SaveFileOption(state.options, app, "option_mp"));
        ASSERT_TRUE(SaveFileOption(state.options, app, "option", state.project.PrjService));
        window = &s->windows->MultiProject();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (window) window->hide();
    }

    // The station-table run over the first `n` stations of the shipped sample, Draft: its table.
    ReadTable StationRun(int n) {
        const auto sample = ReadFileBytes(JoinPath(NEBW_BUILT_APP_DIR, "plants-sample.csv"));
        EXPECT_TRUE(sample);
        std::string text;
        int k = 0;
        for (const auto line : SplitCrLf(*sample))
            if (!line.empty() && k++ < n) text += std::string(line) + "\r\n";
        window->LoadPlantsTable(folder.Write("plants.csv", text));
        test::Control<QCheckBox>(*window, "ckRes").setChecked(false);
        const std::string table = folder.File("stations.csv");
        s->ui.files.push_back(table);
        window->PerformStudy();
        QApplication::processEvents();
        return ReadRunTable(table);
    }

    // tempPrj's projects copied to a folder of their own, before the next run empties tempPrj.
    std::string KeepProjects(const std::string& name) {
        const fs::path to = fs::path(folder.Path()) / name;
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(fs::path(app) / "tempPrj"))
            fs::copy(entry.path(), to / entry.path().filename());
        return to.string();
    }

    // The project-folder run over `projects`, Draft: its table.
    ReadTable FolderRun(const std::string& projects, bool recalc, const std::string& tableName) {
        test::Control<QLabel>(*window, "PrjDirName").setText(QString::fromStdString(projects));
        window->LoadProjectFolder();
        test::Control<QCheckBox>(*window, "ckRecalc").setChecked(recalc);
        test::Control<QCheckBox>(*window, "ckRes").setChecked(false);
        const std::string table = folder.File(tableName);
        s->ui.files.push_back(table);
        window->PerformStudy();
        QApplication::processEvents();
        return ReadRunTable(table);
    }

    std::string Status() const { return test::Control<QLineEdit>(*window, "EvBar").text().toStdString(); }

    test::TempFolder folder;
    std::unique_ptr<test::SampleProgram> s;
    std::string app;
    Form09* window = nullptr;
};

TEST_F(MultiProjectFlows, FolderRunWithAndWithoutRecalculateGivesTheStationTableRunsTable) {
    const ReadTable stations = StationRun(3);
    ASSERT_TRUE(s->ui.Messages().empty()) << s->ui.Messages()[0];
    EXPECT_EQ(Status(), "Study completed !!");
    EXPECT_EQ(window->rowMarks, (std::vector<MpRowMark>(3, MpRowMark::Done)));
    ASSERT_EQ(stations.rows.size(), 794u);
    ASSERT_GT(stations.served, 10);
    const std::string projects = KeepProjects("projects");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(projects))
        if (entry.path().extension() == ".neb") files.push_back(entry.path().string());
    ASSERT_EQ(files.size(), 3u);

    // A population file of an earlier study, naming one municipality at a field no station gives.
    ReplaceFileContents(JoinPath(app, kPopulationFileName),
                        "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength\r\n"
                        "1;88.000;STALE;T;R;P;0;0;140.0\r\n");

    const ReadTable restored = FolderRun(projects, false, "restored.csv");
    ASSERT_TRUE(s->ui.Messages().empty()) << s->ui.Messages()[0];
    EXPECT_EQ(Status(), "Study completed !!");
    EXPECT_EQ(window->rowMarks, (std::vector<MpRowMark>(3, MpRowMark::Done)));
    EXPECT_EQ(restored.rows, stations.rows);
    EXPECT_EQ(restored.sums, stations.sums);
    EXPECT_EQ(restored.served, stations.served);
    EXPECT_EQ(JoinedStations(s->state.multiProject.JoinedMap), (std::set<int>{0, 1, 2, 3}));

    ReplaceFileContents(JoinPath(app, kPopulationFileName),
                        "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength\r\n"
                        "1;88.000;STALE;T;R;P;0;0;140.0\r\n");
    const ReadTable recomputed = FolderRun(projects, true, "recomputed.csv");
    ASSERT_TRUE(s->ui.Messages().empty()) << s->ui.Messages()[0];
    EXPECT_EQ(Status(), "Study completed !!");
    EXPECT_EQ(window->rowMarks, (std::vector<MpRowMark>(3, MpRowMark::Done)));
    EXPECT_EQ(recomputed.rows, stations.rows);
    EXPECT_EQ(recomputed.sums, stations.sums);
    EXPECT_EQ(JoinedStations(s->state.multiProject.JoinedMap), (std::set<int>{0, 1, 2, 3}));
    EXPECT_FALSE(s->state.studies.StudyRunning);
    EXPECT_EQ(s->state.multiProject.MpPopCaption.rfind("Popul.: ", 0), 0u);

    // Each recomputed project, saved to tempPrj as PRJ<row>-<NAME>, carries the population the
    // project shows opened alone.
    std::sort(files.begin(), files.end());
    for (std::size_t row = 0; row < files.size(); ++row) {
        const std::string file = fs::path(files[row]).filename().string();
        const std::string again =
            JoinPath(JoinPath(app, "tempPrj"), RecalculatedProjectName(static_cast<int>(row), file) + ".neb");
        SCOPED_TRACE(again);
        ASSERT_TRUE(fs::exists(again));
        const LoadedProject alone = ReadProjectForOpening(files[row]);
        const LoadedProject recalculated = ReadProjectForOpening(again);
        ASSERT_TRUE(alone.population && recalculated.population);
        EXPECT_GT(alone.population->total, 0);
        EXPECT_EQ(recalculated.population->total, alone.population->total);
        EXPECT_EQ(recalculated.population->bytes, alone.population->bytes);
    }
}

// The station-table run leaves its projects in tempPrj, which the next run empties: a list over
// tempPrj is refused (and so is a run whose list names it), and every project there stays.
TEST_F(MultiProjectFlows, TheRunsWorkFolderIsNeverListedSoNoRunDeletesWhatItLists) {
    ASSERT_GT(StationRun(3).served, 10);
    const fs::path temp = fs::path(app) / "tempPrj";
    const auto listing = [&] { return FileNames(temp); };
    const std::set<std::string> kept = listing();
    ASSERT_GE(kept.size(), 3u);
    s->ui.shown.clear();
    for (const std::string& folder : {temp.string(), temp.string() + "/", (fs::path(app) / "geo" / ".." / "tempPrj").string()}) {
        SCOPED_TRACE(folder);
        test::Control<QLabel>(*window, "PrjDirName").setText(QString::fromStdString(folder));
        window->LoadProjectFolder();
        ASSERT_EQ(s->ui.Messages().size(), 1u);
        EXPECT_EQ(s->ui.Messages()[0], kRunWorkFolderMessage);
        EXPECT_TRUE(s->state.multiProject.MpProjectList.empty());
        EXPECT_FALSE(test::Control<QToolButton>(*window, "Image6").isVisible());
        // Perform Study over a list that names the folder (as a stale list would) starts nothing.
        window->PerformStudy();
        ASSERT_EQ(s->ui.Messages().size(), 2u);
        EXPECT_EQ(s->ui.Messages()[1], kRunWorkFolderMessage);
        EXPECT_EQ(listing(), kept);
        s->ui.shown.clear();
    }
    // A plants table kept in tempPrj is refused the same way.
    const std::string table = (temp / "plants.csv").string();
    fs::copy_file(folder.File("plants.csv"), table);
    window->LoadPlantsTable(table);
    ASSERT_EQ(s->ui.Messages().size(), 1u);
    EXPECT_EQ(s->ui.Messages()[0], kRunWorkFolderMessage);
    EXPECT_TRUE(fs::exists(table));
}

// With the terrain tiles not open neither run starts, and Perform Study says why: the last run's
// projects and any table stay as they were.
TEST_F(MultiProjectFlows, WithoutTheTerrainTilesNeitherRunStartsAndItSaysSo) {
    ASSERT_GT(StationRun(2).served, 10);
    const std::string projects = KeepProjects("two");
    const fs::path temp = fs::path(app) / "tempPrj";
    const auto listing = [&] { return FileNames(temp); };
    const std::set<std::string> kept = listing();
    std::unique_ptr<TileCache> tiles = std::move(s->state.terrain.tiles);
    for (const bool stationTable : {true, false}) {
        SCOPED_TRACE(stationTable ? "station table" : "project folder");
        if (stationTable) window->LoadPlantsTable(folder.File("plants.csv"));
        else {
            test::Control<QLabel>(*window, "PrjDirName").setText(QString::fromStdString(projects));
            window->LoadProjectFolder();
        }
        s->ui.shown.clear();
        const std::string table = folder.File(stationTable ? "none-a.csv" : "none-b.csv");
        s->ui.files.push_back(table);
        window->PerformStudy();
        QApplication::processEvents();
        ASSERT_EQ(s->ui.Messages().size(), 1u);
        EXPECT_EQ(s->ui.Messages()[0], kNoTerrainRunMessage);
        EXPECT_FALSE(fs::exists(table));
        EXPECT_EQ(listing(), kept);
        EXPECT_EQ(s->state.multiProject.MpRunState, 0);
        s->ui.files.clear();
    }
    s->state.terrain.tiles = std::move(tiles);
}

// The first project's file is read while the run starts; when its header cannot be read by then
// (the file changed after it was listed) it is marked failed and the others run as usual.
TEST_F(MultiProjectFlows, AFirstProjectUnreadableByTheRunIsFailedAndTheOthersRun) {
    const ReadTable stations = StationRun(3);
    ASSERT_GT(stations.served, 10);
    const std::string projects = KeepProjects("projects");
    test::Control<QLabel>(*window, "PrjDirName").setText(QString::fromStdString(projects));
    window->LoadProjectFolder();
    const MpProjectRows listed = window->ListedProjects();
    ASSERT_EQ(listed.files.size(), 3u);
    ReplaceFileContents(JoinPath(projects, listed.files[0]), "RADIO\r\nnot a project any more\r\n");
    test::Control<QCheckBox>(*window, "ckRecalc").setChecked(true);
    test::Control<QCheckBox>(*window, "ckRes").setChecked(false);
    const std::string table = folder.File("first-unreadable.csv");
    s->ui.files.push_back(table);
    window->PerformStudy();
    QApplication::processEvents();

    ASSERT_TRUE(s->ui.Messages().empty()) << s->ui.Messages()[0];
    EXPECT_EQ(Status(), "Study completed: 1 of 3 failed (" + listed.files[0] + "), see LogError.txt");
    EXPECT_EQ(window->rowMarks, (std::vector<MpRowMark>{MpRowMark::Failed, MpRowMark::Done, MpRowMark::Done}));
    EXPECT_TRUE(test::Control<QTreeWidget>(*window, "Picture1").topLevelItem(0)->text(0).endsWith(" ....FAILED"));
    EXPECT_EQ(JoinedStations(s->state.multiProject.JoinedMap), (std::set<int>{0, 1, 2}));
    const ReadTable after = ReadRunTable(table);
    EXPECT_GT(after.served, 0);
    EXPECT_LT(after.served, stations.served);
    EXPECT_FALSE(s->state.studies.StudyRunning);
}

TEST_F(MultiProjectFlows, AStopAfterTheSecondProjectGivesTheMapAndTableOfTwo) {
    const ReadTable stations = StationRun(3);
    ASSERT_GT(stations.served, 10);
    const std::string projects = KeepProjects("projects");
    test::Control<QLabel>(*window, "PrjDirName").setText(QString::fromStdString(projects));
    window->LoadProjectFolder();
    test::Control<QCheckBox>(*window, "ckRecalc").setChecked(false);

    // The user presses Exit while the second project is being finished.
    AppState& state = s->state;
    // The run over the program's state with a picture of its own: no window takes part.
    const int side = static_cast<int>(std::lround(state.map.MapGridSize * state.mapView.MapCellPixels));
    PixelSurface picture(side, side);
    std::optional<ProjectFlowState> flows = ProjectFlowsOf(state, s->ui, &picture);
    ASSERT_TRUE(flows);
    MpRunContext c = MpRunContextOf(state.multiProject, *flows);
    std::vector<MpRowMark> marks(3, MpRowMark::Plain);
    std::string status;
    MpRunHooks h;
    h.status = [&](const std::string& text) { status = text; };
    h.markRow = [&](int row, MpRowMark mark) {
        marks[static_cast<std::size_t>(row)] = mark;
        if (row == 1 && mark == MpRowMark::Done) state.multiProject.MpRunState = 2;
    };
    const std::string table = folder.File("stopped.csv");
    s->ui.files.push_back(table);
    state.multiProject.MpRunState = 1;
    RunMultiProjectStudy(c, window->ListedProjects(), h);

    EXPECT_EQ(status, "Study stopped after 2 of 3 projects");
    EXPECT_EQ(marks, (std::vector<MpRowMark>{MpRowMark::Done, MpRowMark::Done, MpRowMark::Plain}));
    EXPECT_EQ(state.mapView.MapContentKind, MapContentKind::MultiProjectMap);
    // The joined map holds the two projects' stations, numbered 1 and 2.
    EXPECT_EQ(JoinedStations(state.multiProject.JoinedMap), (std::set<int>{0, 1, 2}));
    // The table: the municipalities the first two stations serve, as the full run gives them.
    const ReadTable stopped = ReadRunTable(table);
    ASSERT_EQ(stopped.rows.size(), 794u);
    std::set<std::string> servers;
    for (const auto& [id, row] : stopped.rows)
        if (!row[1].empty()) servers.insert(row[1]);
    EXPECT_EQ(servers, (std::set<std::string>{"DINNAMMARE"}));  // the third station stands on PEAK MESSINA
    EXPECT_GT(stopped.served, 0);
    EXPECT_LE(stopped.served, stations.served);
    EXPECT_EQ(state.multiProject.MpRunState, 0);
    EXPECT_FALSE(state.studies.StudyRunning);
}

// A recomputed project whose file cannot be written to tempPrj (its name, with the row's prefix,
// is longer than a file name may be) is marked failed with the reason in the log; the others are
// saved, and all are stored and counted as usual.
TEST_F(MultiProjectFlows, ARecalculatedProjectThatCannotBeSavedIsFailedAndLoggedAndTheOthersSaved) {
    ASSERT_GT(StationRun(3).served, 10);
    const std::string projects = KeepProjects("projects");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(projects))
        if (entry.path().extension() == ".neb") files.push_back(entry.path());
    ASSERT_EQ(files.size(), 3u);
    std::sort(files.begin(), files.end());
    // The first project (and the population file beside it) renamed to 250 letters and ".neb": it
    // opens, but PRJ0001-<its name> cannot be made.
    const std::string longName(250, 'A');
    fs::rename(files[0], fs::path(projects) / (longName + ".neb"));
    fs::path csv = files[0];
    csv.replace_extension(".csv");
    if (fs::exists(csv)) fs::rename(csv, fs::path(projects) / (longName + ".csv"));

    const ReadTable recomputed = FolderRun(projects, true, "recomputed.csv");
    EXPECT_EQ(Status(), "Study completed: 1 of 3 failed (" + longName + ".neb), see LogError.txt");
    const MpProjectRows rows = window->ListedProjects();
    ASSERT_EQ(rows.files.size(), 3u);
    ASSERT_EQ(window->rowMarks.size(), 3u);
    const auto log = ReadFileBytes(JoinPath(app, kLogErrorFileName));
    ASSERT_TRUE(log.has_value());
    for (std::size_t row = 0; row < rows.files.size(); ++row) {
        const std::string& file = rows.files[row];
        SCOPED_TRACE(file);
        const std::string saved =
            JoinPath(JoinPath(app, "tempPrj"), RecalculatedProjectName(static_cast<int>(row), file) + ".neb");
        if (file == longName + ".neb") {
            EXPECT_EQ(window->rowMarks[row], MpRowMark::Failed);
            std::error_code tooLong;
            EXPECT_FALSE(fs::exists(saved, tooLong));
            EXPECT_NE(log->find(file + "\t Save failed: "), std::string::npos) << *log;
        } else {
            EXPECT_EQ(window->rowMarks[row], MpRowMark::Done);
            EXPECT_TRUE(fs::exists(saved));
            EXPECT_EQ(log->find(file), std::string::npos) << *log;
        }
    }
    // No temporary file is left behind in tempPrj.
    for (const auto& entry : fs::directory_iterator(fs::path(app) / "tempPrj"))
        EXPECT_EQ(entry.path().string().find(".~"), std::string::npos) << entry.path();
    EXPECT_EQ(JoinedStations(s->state.multiProject.JoinedMap), (std::set<int>{0, 1, 2, 3}));
    EXPECT_GT(recomputed.served, 10);
    EXPECT_FALSE(s->state.studies.StudyRunning);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
