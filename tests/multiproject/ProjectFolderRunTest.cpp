// The project-folder run over project files written here: the Recalculate path (each project
// recomputed at the chosen resolution and saved to tempPrj under its row's name before it is
// stored), and a stop asked in the third of five projects (the map and the table of the three).

#include "multiproject/ProjectFolderRun.h"

#include "core/ScriptedInteraction.h"
#include "core/MissingTerrain.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "multiproject/MultiProjectRunSteps.h"
#include "project/ProjectFile.h"
#include "project/ProjectState.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// A demographic line: number, region, province, capital flag, four fields, name, ages [9..19],
// residents, area.
std::string Town(int id, const std::string& name, int residents) {
    std::string line = std::to_string(id) + "\tSicilia\tME\t0\tx\tx\tx\tx\t" + name;
    for (int k = 9; k <= 19; ++k) line += "\t" + std::to_string(k);
    return line + "\t" + std::to_string(residents) + "\t25";
}

// Project k: three FM stations around (15.2 + 0.1 k E, 38.2 N) on an 80 km window; its population
// file serves towns k + 1 and 6 with fields that grow with k.
struct Fixture {
    test::TempFolder app;
    test::TempFolder projects;
    std::string demographic;
    MultiProjectState mp;
    MapWindow map;
    MapViewState view;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    StationSlots stations;
    ProjectState project;
    OptionSet options;
    ScriptedInteraction ui;
    CornerFieldFunction field;
    std::vector<std::string> events;  // what the run asked of the program, in order
    int openable = 1000;              // projects from this one on cannot be opened

    Fixture() {
        map.MapGridSize = 200;
        std::string base = "IdTown\tReg\tProv\r\n";
        for (int id = 1; id <= 6; ++id) base += Town(id, "TOWN" + std::to_string(id), 1000 * id) + "\r\n";
        demographic = app.Write("demo.idd", base);
        mp.PopThreshold = 60;
        const MapWindow& m = map;
        field = [&m](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) {
            const GridPoint g = GeoToPixel(m, lon, lat);
            FieldResult r;
            r.E = static_cast<float>(85 - 0.2 * std::abs(g.x - 100) - 0.1 * std::abs(g.y - 90) - 2 * slot);
            r.loss1 = useTerrain ? 0.5f : 0;
            r.delay = static_cast<float>(std::hypot(g.x - 100, g.y - 90) / 3);
            return r;
        };
    }

    static double LonOf(int k) { return 15.2 + 0.1 * k; }
    static StationRecord StationOf(int k, int t) {
        StationRecord tx;
        tx.TxLon = (LonOf(k) - 0.1 + 0.1 * t) * kS;
        tx.TxLat = (38.15 + 0.05 * t) * kS;
        tx.TxRadiusKm = 40;
        tx.TxFreqMHz = 88.0 + 3 * k + t;
        tx.TxPolarization = static_cast<std::int16_t>(t % 2);
        return tx;
    }

    void WriteProject(const std::string& file, int k) const {
        ProjectRecord r;
        r.header.TxLast = 2;
        for (int t = 0; t <= 2; ++t) r.header.stations.push_back(StationOf(k, t));
        r.header.map.MapCentreLon = LonOf(k) * kS;
        r.header.map.MapCentreLat = 38.2 * kS;
        r.header.map.MapScale = 400000;
        const auto empty = std::make_unique<TxCornerGrids>();
        r.corners = ProjectCornerRowsFrom(*empty, 2);
        projects.Write(file, EncodeProject(r));
    }

    static std::string PopolOf(int k) {
        std::string text = "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength\r\n";
        text += std::to_string(k + 1) + ";" + std::to_string(88 + 3 * k) + ";P" + std::to_string(k) +
                ";T;R;P;0;0;" + std::to_string(70 + k) + ".5\r\n";
        text += "6;" + std::to_string(89 + 3 * k) + ";P" + std::to_string(k) + ";T;R;P;0;0;" +
                std::to_string(61 + 2 * k) + ".0\r\n";
        return text;
    }

    // What opening project k leaves (the multi-project opening): its window, stations and heights
    // (a sea strip in the west), the stored caches with one corner done, its population file.
    bool Open(int k) {
        SetMapWindowGeometry(map, LonOf(k) * kS, 38.2 * kS, 400000, 200);
        stations.TxLast = 2;
        for (int t = 0; t <= 2; ++t) stations.Slot(t) = StationOf(k, t);
        studies->TxCornerGrids.ClearAllButAzimuth();
        studies->TxCornerGrids.TxCornerDone.At(0, 0, 0) = 1;
        studies->TxCornerGrids.TxCornerField.At(0, 0, 0) = 99;
        studies->StudyResolution = 2;
        studies->columns.txEnable = {true, true, true};
        for (int c = 0; c < 406; ++c)
            for (int r = 0; r < 406; ++r) studies->FineHeightGrid.At(c, r) = c < 30 ? 0.0f : 50.0f + (c * r) % 40;
        ReplaceFileContents(JoinPath(app.Path(), kPopulationFileName), PopolOf(k));
        return true;
    }

    // The rows: every file listed, those in `checked` ticked; project k of file i is the i-th
    // checked one.
    MpProjectRows Rows(const std::vector<std::string>& files, const std::vector<bool>& checked) const {
        MpProjectRows rows;
        rows.folder = projects.Path();
        rows.files = files;
        rows.checked = checked;
        rows.txCounts.assign(files.size(), 3);
        return rows;
    }

    struct Outcome {
        std::vector<MpRowMark> marks;
        int finished = 0;
        std::string status;  // the last status line
        std::string notes;   // the main window's notes at the end
    };

    // One run; `onStatus` sees every status text (a user acting while the run yields).
    Outcome Run(const MpProjectRows& rows, const std::string& table,
                const std::function<void(const std::string&)>& onStatus = {}) {
        Outcome out;
        out.marks.assign(rows.files.size(), MpRowMark::Plain);
        mp.MpRunState = 1;
        ui.files.push_back(table);
        MpRunContext c{mp, map, view, *studies, stations, project, options, app.Path(), demographic, nullptr, nullptr,
                       ui, 4};
        std::vector<int> projectOfRow(rows.files.size(), -1);
        for (std::size_t i = 0, k = 0; i < rows.files.size(); ++i)
            if (rows.checked[i]) projectOfRow[i] = static_cast<int>(k++);
        MpRunHooks h;
        h.status = [&](const std::string& text) {
            out.status = text;
            if (onStatus) onStatus(text);
        };
        h.showTotals = [&](const std::string&, const std::string& notes) { out.notes = notes; };
        h.markRow = [&](int row, MpRowMark mark) { out.marks[static_cast<std::size_t>(row)] = mark; };
        h.openProject = [&] {
            const std::string file = project.PrjPath.substr(project.PrjPath.find_last_of("/\\") + 1);
            events.push_back("open " + file);
            for (std::size_t i = 0; i < rows.files.size(); ++i)
                if (rows.files[i] == file) return projectOfRow[i] < openable && Open(projectOfRow[i]);
            return false;
        };
        h.loadRunOptions = [&] { events.push_back("options"); };
        h.runStudy = [&] {
            const bool kept = studies->TxCornerGrids.TxCornerDone.At(0, 0, 0) != 0;
            events.push_back("study step " + std::to_string(studies->StudyResolution) +
                             (kept ? ", caches kept" : ", caches cleared"));
        };
        h.saveProject = [&](const std::string& name) { events.push_back("save " + name); };
        h.cornerField = [&] {
            events.push_back("store");
            return field;
        };
        h.finished = [&] { ++out.finished; };
        RunMultiProjectStudy(c, rows, h);
        return out;
    }

    std::vector<std::string> MapTexts() const {
        std::vector<std::string> texts;
        const JoinedMap& joined = mp.JoinedMap;
        for (int y = 0; y < joined.Side(); ++y)
            for (int x = 0; x < joined.Side(); ++x)
                for (const JoinedCellEntry& e : joined.Cell(x, y))
                    texts.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + e.Text());
        return texts;
    }
};

TEST(ProjectFolderRun, RecalculateRecomputesEachProjectAndSavesItUnderItsRowBeforeStoring) {
    // Twelve rows; the first (alpha.neb) and the last (beta.NEB) checked.
    std::vector<std::string> files;
    std::vector<bool> checked;
    for (int i = 0; i < 12; ++i) {
        files.push_back(i == 0 ? "alpha.neb" : i == 11 ? "beta.NEB" : "p" + std::to_string(i) + ".neb");
        checked.push_back(i == 0 || i == 11);
    }
    struct Case {
        bool recalc;
        bool fine;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {true, true,
         {"open alpha.neb", "options", "study step 1, caches cleared", "save PRJ0001-ALPHA", "store", "open beta.NEB",
          "options", "study step 1, caches cleared", "save PRJ0012-BETA", "store"}},
        {true, false,
         {"open alpha.neb", "options", "study step 2, caches cleared", "save PRJ0001-ALPHA", "store", "open beta.NEB",
          "options", "study step 2, caches cleared", "save PRJ0012-BETA", "store"}},
        {false, true, {"open alpha.neb", "options", "store", "open beta.NEB", "options", "store"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "recalc " << k.recalc << ", fine " << k.fine);
        Fixture f;
        f.WriteProject("alpha.neb", 0);
        f.WriteProject("beta.NEB", 1);
        f.mp.MpRecalc = k.recalc;
        f.mp.MpFineRes = k.fine;
        const Fixture::Outcome out = f.Run(f.Rows(files, checked), f.projects.File("table.csv"));
        EXPECT_EQ(f.events, k.events);
        EXPECT_EQ(out.marks[0], MpRowMark::Done);
        EXPECT_EQ(out.marks[11], MpRowMark::Done);
        EXPECT_EQ(out.finished, 1);
        EXPECT_EQ(out.status, kMpRunCompletedStatus);
        EXPECT_EQ(f.mp.MpRunState, 0);
        EXPECT_TRUE(FileExists(f.projects.File("table.csv")));
        ASSERT_FALSE(f.ui.statusTexts.empty());
        EXPECT_EQ(f.ui.statusTexts.back(), "File written: " + f.projects.File("table.csv")) << "named on the status strip";
        EXPECT_FALSE(FileExists(JoinPath(f.app.Path(), kLogErrorFileName)));
    }
    EXPECT_EQ(RecalculatedProjectName(0, "alpha.neb"), "PRJ0001-ALPHA");
    EXPECT_EQ(RecalculatedProjectName(11, "beta.NEB"), "PRJ0012-BETA");
}

// A table that cannot be written says so with the reason; nothing is opened.
TEST(ProjectFolderRun, ATableThatCannotBeWrittenIsSaid) {
    Fixture f;
    f.WriteProject("alpha.neb", 0);
    f.WriteProject("beta.neb", 1);
    const Fixture::Outcome out = f.Run(f.Rows({"alpha.neb", "beta.neb"}, {true, true}), f.projects.File("missing/table.csv"));
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(f.ui.Messages().size(), 1u);
    EXPECT_EQ(f.ui.Messages()[0].rfind(kSaveRunTableErrorPrefix, 0), 0u) << f.ui.Messages()[0];
    EXPECT_NE(f.ui.Messages()[0].find("missing"), std::string::npos) << "the reason names the file";
    EXPECT_TRUE(f.ui.launched.empty());
    EXPECT_FALSE(FileExists(f.projects.File("missing")));
}

TEST(ProjectFolderRun, ARecalculatedProjectWhoseSaveFailedIsStoredAndLogged) {
    Fixture f;
    f.WriteProject("Alpha.NEB", 0);
    f.WriteProject("beta.neb", 1);
    f.mp.MpRecalc = true;
    const MpProjectRows rows = f.Rows({"Alpha.NEB", "beta.neb"}, {true, true});
    MpRunContext c{f.mp, f.map, f.view, *f.studies, f.stations, f.project, f.options, f.app.Path(), f.demographic,
                   nullptr, nullptr, f.ui, 2};
    std::vector<MpRowMark> marks(2, MpRowMark::Plain);
    MpRunHooks h;
    int opened = 0;
    h.openProject = [&] { return f.Open(opened++); };
    h.saveProject = [&](const std::string& name) {
        if (name == "PRJ0001-ALPHA") f.project.MpSaveFailures.push_back(name + ": disk full");
    };
    h.cornerField = [&] { return f.field; };
    h.markRow = [&](int row, MpRowMark mark) { marks[static_cast<std::size_t>(row)] = mark; };
    f.mp.MpRunState = 1;
    f.ui.files.push_back(f.projects.File("table.csv"));
    RunMultiProjectStudy(c, rows, h);
    EXPECT_EQ(marks, (std::vector<MpRowMark>{MpRowMark::Failed, MpRowMark::Done}));
    const auto log = ReadFileBytes(JoinPath(f.app.Path(), kLogErrorFileName));
    ASSERT_TRUE(log.has_value());
    // The file as found: on a case-sensitive file system "alpha.neb" would name another file.
    EXPECT_NE(log->find("Alpha.NEB\t Save failed: PRJ0001-ALPHA: disk full\r\n"), std::string::npos) << *log;
    EXPECT_EQ(log->find("beta.neb"), std::string::npos);
    // Both projects stored all the same: stations 1..3 and 4..6.
    int highest = 0;
    for (int y = 0; y < f.mp.JoinedMap.Side(); ++y)
        for (int x = 0; x < f.mp.JoinedMap.Side(); ++x)
            for (const JoinedCellEntry& e : f.mp.JoinedMap.Cell(x, y)) highest = std::max(highest, e.StationNo);
    EXPECT_EQ(highest, 6);
}

TEST(ProjectFolderRun, MissingTerrainOfEachProjectGoesIntoTheLogNotIntoABox) {
    Fixture f;
    f.WriteProject("alpha.neb", 0);
    f.WriteProject("beta.neb", 1);
    f.mp.MpRecalc = true;
    TileCache tiles(f.app.File("geo"));  // no tile at all: everything reads as sea
    const MpProjectRows rows = f.Rows({"alpha.neb", "beta.neb"}, {true, true});
    MpRunContext c{f.mp, f.map, f.view, *f.studies, f.stations, f.project, f.options, f.app.Path(), f.demographic,
                   &tiles, nullptr, f.ui, 2};
    MpRunHooks h;
    int opened = 0;
    h.openProject = [&] {
        // Each project's window: one tile, E015N38 for both.
        f.Open(opened++);
        f.map.DemTileWest = f.map.DemTileEast = 15;
        f.map.DemTileSouth = f.map.DemTileNorth = 38;
        return true;
    };
    // The second study also reads a tile outside its window.
    h.runStudy = [&] {
        if (opened == 2) (void)TerrainHeight(tiles, 20.5 * kS, 38.2 * kS);
    };
    h.cornerField = [&] { return f.field; };
    std::vector<MpRowMark> marks(2, MpRowMark::Plain);
    h.markRow = [&](int row, MpRowMark mark) { marks[static_cast<std::size_t>(row)] = mark; };
    std::string status;
    h.status = [&](const std::string& text) { status = text; };
    f.mp.MpRunState = 1;
    f.ui.files.push_back(f.projects.File("table.csv"));
    RunMultiProjectStudy(c, rows, h);

    for (const std::string& m : f.ui.Messages()) EXPECT_EQ(m.find("Terrain tile"), std::string::npos) << m;
    const auto log = ReadFileBytes(JoinPath(f.app.Path(), kLogErrorFileName));
    ASSERT_TRUE(log.has_value());
    const auto count = [&](const std::string& text) {
        int n = 0;
        for (auto at = log->find(text); at != std::string::npos; at = log->find(text, at + 1)) ++n;
        return n;
    };
    const auto line = [&](const char* project, int tx) {
        return project + std::string("\t ") + MissingTileMessage(tiles, tx, 38) + "\r\n";
    };
    EXPECT_EQ(count(line("alpha.neb", 15)), 1) << *log;
    EXPECT_EQ(count(line("beta.neb", 15)), 1) << *log;
    EXPECT_EQ(count(line("beta.neb", 20)), 1) << *log;
    EXPECT_EQ(count("E020N38.dem"), 1) << *log;
    // Each row says its terrain was missing, and the end counts them.
    EXPECT_EQ(marks, (std::vector<MpRowMark>{MpRowMark::TerrainMissing, MpRowMark::TerrainMissing}));
    EXPECT_EQ(status, "Study completed: 2 of 2 failed (alpha.neb, beta.neb), see LogError.txt");
    // The blocks on missing terrain (every block of these windows, whose heights read as sea in
    // the west strip) are left out, never stored as sea.
    int sea = 0, stations = 0;
    for (int y = 0; y < f.mp.JoinedMap.Side(); ++y)
        for (int x = 0; x < f.mp.JoinedMap.Side(); ++x)
            for (const JoinedCellEntry& e : f.mp.JoinedMap.Cell(x, y)) (e.Sea ? sea : stations) += 1;
    EXPECT_EQ(sea, 0);
    EXPECT_GT(stations, 1000);
}

// A project that cannot be opened (a truncated file, a file gone since the listing) is counted
// and named at the end, its row says it failed, and its stations are not counted as stored.
TEST(ProjectFolderRun, FailedProjectsAreCountedAndNamedAndTheirStationsNotCounted) {
    Fixture f;
    for (int k = 0; k < 4; ++k) f.WriteProject("p" + std::to_string(k) + ".neb", k);
    // p1 cut short: its header no longer reads; p3 opens no more once the run reaches it.
    const auto whole = ReadFileBytes(f.projects.File("p1.neb"));
    ASSERT_TRUE(whole);
    f.projects.Write("p1.neb", whole->substr(0, 40));
    f.openable = 3;
    const Fixture::Outcome out =
        f.Run(f.Rows({"p0.neb", "p1.neb", "p2.neb", "p3.neb"}, {true, true, true, true}), f.projects.File("t.csv"));
    EXPECT_EQ(out.marks,
              (std::vector<MpRowMark>{MpRowMark::Done, MpRowMark::Failed, MpRowMark::Done, MpRowMark::Failed}));
    EXPECT_EQ(out.status, "Study completed: 2 of 4 failed (p1.neb, p3.neb), see LogError.txt");
    EXPECT_NE(out.notes.find("\r\nNr. of Stations: 6"), std::string::npos) << out.notes;
    const auto log = ReadFileBytes(JoinPath(f.app.Path(), kLogErrorFileName));
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("p1.neb\t Unable to open the project"), std::string::npos) << *log;
    EXPECT_NE(log->find("p3.neb\t Unable to open the project"), std::string::npos) << *log;
}

TEST(ProjectFolderRun, EndStatusIsCompletedOnlyWithoutFailures) {
    const std::vector<std::string> none, one = {"a.neb"}, seven = {"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(MpRunEndStatus(false, 3, 3, 3, none), "Study completed !!");
    EXPECT_EQ(MpRunEndStatus(true, 2, 3, 3, none), "Study stopped after 2 of 3 projects");
    EXPECT_EQ(MpRunEndStatus(false, 3, 3, 4, one), "Study completed: 1 of 4 failed (a.neb), see LogError.txt");
    EXPECT_EQ(MpRunEndStatus(true, 2, 3, 3, one),
              "Study stopped after 2 of 3 projects; 1 of 3 failed (a.neb), see LogError.txt");
    EXPECT_EQ(MpRunEndStatus(false, 9, 9, 9, seven), "Study completed: 7 of 9 failed (a, b, c, d, e, ...), see LogError.txt");
}

// The work folder the runs empty is never a folder a list is read from: tempPrj itself, below it,
// or reached through a link or "..".
TEST(ProjectFolderRun, TheRunsWorkFolderIsToldApart) {
    test::TempFolder app;
    namespace fs = std::filesystem;
    fs::create_directories(app.File("tempPrj/sub"));
    fs::create_directories(app.File("projects"));
    fs::create_directory_symlink(app.File("tempPrj"), app.File("linked"));
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {app.File("tempPrj"), true},
        {app.File("tempPrj/"), true},
        {app.File("tempPrj/sub"), true},
        {app.File("tempPrj/plants.csv"), true},
        {app.File("projects/../tempPrj"), true},
        {app.File("linked"), true},
        {app.File("projects"), false},
        {app.Path(), false},
        {app.File("tempPrj2"), false},
        {"", false},
    };
    for (const auto& k : cases) EXPECT_EQ(InRunWorkFolder(app.Path(), k.path), k.inside) << k.path;
}

TEST(ProjectFolderRun, ExitInTheThirdOfFiveGivesTheMapAndTableOfTheThree) {
    const std::vector<std::string> five = {"a.neb", "b.neb", "c.neb", "d.neb", "e.neb"};
    // The reference: the first three projects alone, on the joined map of the five (the last two
    // listed but not to be opened).
    Fixture three;
    for (int k = 0; k < 5; ++k) three.WriteProject(five[static_cast<std::size_t>(k)], k);
    three.openable = 3;
    const Fixture::Outcome reference =
        three.Run(three.Rows(five, {true, true, true, true, true}), three.projects.File("table.csv"));
    ASSERT_EQ(reference.marks[4], MpRowMark::Failed);
    const std::vector<std::string> referenceMap = three.MapTexts();
    const auto referenceTable = ReadFileBytes(three.projects.File("table.csv"));
    ASSERT_TRUE(referenceTable.has_value());
    ASSERT_GT(referenceMap.size(), 1000u);

    // All five, Exit pressed while the third is at work (the run yields after each status line).
    Fixture f;
    for (int k = 0; k < 5; ++k) f.WriteProject(five[static_cast<std::size_t>(k)], k);
    int exits = 0;
    const Fixture::Outcome out =
        f.Run(f.Rows(five, {true, true, true, true, true}), f.projects.File("table.csv"), [&](const std::string& text) {
            if (text.rfind("Proj. 3 of 5: Storing", 0) == 0 && f.mp.MpRunState == 1) {
                f.mp.MpRunState = 2;  // the Exit image during a run
                ++exits;
            }
        });
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(out.marks, (std::vector<MpRowMark>{MpRowMark::Done, MpRowMark::Done, MpRowMark::Done, MpRowMark::Plain,
                                                 MpRowMark::Plain}));
    EXPECT_EQ(f.events, (std::vector<std::string>{"open a.neb", "options", "store", "open b.neb", "options", "store",
                                                  "open c.neb", "options", "store"}));
    EXPECT_EQ(f.mp.MpRunState, 0);
    EXPECT_EQ(out.finished, 1);
    EXPECT_EQ(f.view.MapContentKind, MapContentKind::MultiProjectMap);
    // The joined map is sized for all five, but holds the three.
    EXPECT_EQ(f.mp.MpGridSize, 400);
    EXPECT_EQ(three.mp.MpGridSize, 400);
    EXPECT_EQ(f.MapTexts(), referenceMap);
    EXPECT_EQ(ReadFileBytes(f.projects.File("table.csv")), referenceTable);
    EXPECT_EQ(f.mp.MpPopCaption, three.mp.MpPopCaption);
    EXPECT_NE(f.mp.MpPopCaption, "Popul.: 0.00% Area: 0.00%");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
