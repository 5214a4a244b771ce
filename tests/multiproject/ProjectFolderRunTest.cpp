// The project-folder run through the real project flows on the sample terrain, with stubs only at
// the interaction seam, over one-station projects of the sample stations that a station-table run
// made once for the suite: the Recalculate path (each project recomputed at the chosen resolution
// and saved to tempPrj under its row's name before it is stored), failures counted and logged, and
// a stop asked in the third of five projects (the map and the table of the three).

#include "multiproject/ProjectFolderRun.h"

#include "core/Coordinates.h"
#include "core/MapWindow.h"
#include "core/MissingTerrain.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "multiproject/MultiProjectRunSteps.h"
#include "multiproject/StationTableRun.h"
#include "project/ProjectIO.h"
#include "support/SampleFlows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
constexpr double kS = 3600;

// The suite's projects: the station-table run over the first five stations of the shipped
// plants sample, Draft; project k is the k-th station's (its file and the population beside it).
struct SampleProjects {
    test::TempFolder folder;
    std::vector<std::string> names;  // without ".neb", in station order

    SampleProjects() {
        test::SampleFlows p;
        const auto sample = ReadFileBytes(JoinPath(NEBW_BUILT_APP_DIR, "plants-sample.csv"));
        if (!sample) return;
        StationTableRows rows;
        rows.path = p.app.File("plants.csv");
        for (const auto line : SplitCrLf(*sample)) {
            if (line.empty() || rows.listed.size() == 5) continue;
            rows.text += std::string(line) + "\r\n";
            rows.listed.push_back(true);
            rows.checked.push_back(true);
            rows.entries.push_back("RADIO");
            const std::vector<std::string> f = SplitText(line, ';');
            names.push_back(f.size() > 1 ? f[1] : std::string());
        }
        p.mp.MpRunState = 1;
        p.ui.files.push_back(std::nullopt);  // no table kept
        MpRunContext c = MpRunContextOf(p.mp, *p.flows);
        Agcom(c, rows, {});
        for (const auto& entry : fs::directory_iterator(p.app.File("tempPrj")))
            fs::copy_file(entry.path(), fs::path(folder.Path()) / entry.path().filename());
    }
    // Project k copied into `to` as `file`, its population file beside it.
    void CopyAs(int k, const test::TempFolder& to, const std::string& file) const {
        const std::string& name = names[static_cast<std::size_t>(k)];
        const std::string stem = file.substr(0, file.size() - 4);
        fs::copy_file(folder.File(name + ".neb"), to.File(file));
        if (fs::exists(folder.File(name + ".csv"))) fs::copy_file(folder.File(name + ".csv"), to.File(stem + ".csv"));
    }
};

const SampleProjects& Projects() {
    static const SampleProjects projects;
    return projects;
}

// A run over project files copied from the suite's projects, through the flows of a program of
// its own; `withTerrain` false: a program folder without terrain.
struct Fixture {
    test::SampleFlows p;
    test::TempFolder projects;
    std::string demographic = p.settings.DbDemographicPath;

    explicit Fixture(bool withTerrain = true) : p(withTerrain) {}

    // Project k (0..4) written as `file`.
    void WriteProject(const std::string& file, int k) const { Projects().CopyAs(k, projects, file); }

    // The rows: every file listed, those in `checked` ticked.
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
        p.mp.MpRunState = 1;
        p.ui.files.push_back(table);
        MpRunContext c = MpRunContextOf(p.mp, *p.flows, 4);
        MpRunHooks h;
        h.status = [&](const std::string& text) {
            out.status = text;
            if (onStatus) onStatus(text);
        };
        h.showTotals = [&](const std::string&, const std::string& notes) { out.notes = notes; };
        h.markRow = [&](int row, MpRowMark mark) { out.marks[static_cast<std::size_t>(row)] = mark; };
        h.finished = [&] { ++out.finished; };
        RunMultiProjectStudy(c, rows, h);
        return out;
    }

    // Makes `file` unreadable once the run has read the headers (it starts on the first project).
    std::function<void(const std::string&)> SpoilOnceStarted(const std::vector<std::string>& files) const {
        return [this, files](const std::string& text) {
            if (text.rfind("Proj. 1 of ", 0) != 0) return;
            for (const std::string& file : files) projects.Write(file, "RADIO\r\nnot a project any more\r\n");
        };
    }

    std::vector<std::string> MapTexts() const {
        std::vector<std::string> texts;
        const JoinedMap& joined = p.mp.JoinedMap;
        for (int y = 0; y < joined.Side(); ++y)
            for (int x = 0; x < joined.Side(); ++x)
                for (const JoinedCellEntry& e : joined.Cell(x, y))
                    texts.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + e.Text());
        return texts;
    }
    int HighestStation() const {
        int highest = 0;
        const JoinedMap& joined = p.mp.JoinedMap;
        for (int y = 0; y < joined.Side(); ++y)
            for (int x = 0; x < joined.Side(); ++x)
                for (const JoinedCellEntry& e : joined.Cell(x, y)) highest = std::max(highest, e.StationNo);
        return highest;
    }
    std::string TempProject(const std::string& name) const {
        return JoinPath(p.app.File(kMultiProjectFolder), name + ".neb");
    }
};

class ProjectFolderRunFlows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::HaveSampleGeodata()) GTEST_SKIP() << "no sample terrain in the built program folder";
        ASSERT_EQ(Projects().names.size(), 5u);
        for (const std::string& name : Projects().names)
            ASSERT_TRUE(FileExists(Projects().folder.File(name + ".neb"))) << name;
    }
};

TEST_F(ProjectFolderRunFlows, RecalculateRecomputesEachProjectAndSavesItUnderItsRowBeforeStoring) {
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
    };
    for (const Case& k : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "recalc " << k.recalc << ", fine " << k.fine);
        Fixture f;
        f.WriteProject("alpha.neb", 0);
        f.WriteProject("beta.NEB", 3);
        f.p.mp.MpRecalc = k.recalc;
        f.p.mp.MpFineRes = k.fine;
        const Fixture::Outcome out = f.Run(f.Rows(files, checked), f.projects.File("table.csv"));
        // Recalculating, each project is studied at the run's resolution and saved under its row.
        EXPECT_EQ(FileExists(f.TempProject("PRJ0001-ALPHA")), k.recalc);
        EXPECT_EQ(FileExists(f.TempProject("PRJ0012-BETA")), k.recalc);
        if (k.recalc) {
            EXPECT_EQ(f.p.studies->StudyResolution, k.fine ? 1 : 2);
        }
        EXPECT_EQ(f.HighestStation(), 2);
        EXPECT_EQ(out.marks[0], MpRowMark::Done);
        EXPECT_EQ(out.marks[11], MpRowMark::Done);
        EXPECT_EQ(out.finished, 1);
        EXPECT_EQ(out.status, kMpRunCompletedStatus);
        EXPECT_EQ(f.p.mp.MpRunState, 0);
        EXPECT_TRUE(FileExists(f.projects.File("table.csv")));
        ASSERT_FALSE(f.p.ui.statusTexts.empty());
        EXPECT_EQ(f.p.ui.statusTexts.back(), "File written: " + f.projects.File("table.csv"))
            << "named on the status strip";
        EXPECT_FALSE(FileExists(JoinPath(f.p.appPath, kLogErrorFileName)));
    }
    EXPECT_EQ(RecalculatedProjectName(0, "alpha.neb"), "PRJ0001-ALPHA");
    EXPECT_EQ(RecalculatedProjectName(11, "beta.NEB"), "PRJ0012-BETA");
}

// A table that cannot be written says so with the reason; nothing is opened.
TEST_F(ProjectFolderRunFlows, ATableThatCannotBeWrittenIsSaid) {
    Fixture f;
    f.WriteProject("alpha.neb", 0);
    f.WriteProject("beta.neb", 1);
    const Fixture::Outcome out = f.Run(f.Rows({"alpha.neb", "beta.neb"}, {true, true}), f.projects.File("missing/table.csv"));
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(f.p.ui.Messages().size(), 1u);
    EXPECT_EQ(f.p.ui.Messages()[0].rfind(kSaveRunTableErrorPrefix, 0), 0u) << f.p.ui.Messages()[0];
    EXPECT_NE(f.p.ui.Messages()[0].find("missing"), std::string::npos) << "the reason names the file";
    EXPECT_TRUE(f.p.ui.launched.empty());
    EXPECT_FALSE(FileExists(f.projects.File("missing")));
}

TEST_F(ProjectFolderRunFlows, ARecalculatedProjectWhoseSaveFailedIsStoredAndLogged) {
    Fixture f;
    f.WriteProject("Alpha.NEB", 0);
    f.WriteProject("beta.neb", 1);
    f.p.mp.MpRecalc = true;
    // A folder where the first project's save would go: its file cannot replace it.
    fs::create_directories(f.TempProject("PRJ0001-ALPHA"));
    const Fixture::Outcome out = f.Run(f.Rows({"Alpha.NEB", "beta.neb"}, {true, true}), f.projects.File("table.csv"));
    EXPECT_EQ(out.marks, (std::vector<MpRowMark>{MpRowMark::Failed, MpRowMark::Done}));
    const auto log = ReadFileBytes(JoinPath(f.p.appPath, kLogErrorFileName));
    ASSERT_TRUE(log.has_value());
    // The file as found: on a case-sensitive file system "alpha.neb" would name another file.
    const std::size_t failure = log->find("Alpha.NEB\t Save failed: ");
    ASSERT_NE(failure, std::string::npos) << *log;
    EXPECT_LT(log->find("PRJ0001-ALPHA", failure), log->find("\r\n", failure)) << *log;
    EXPECT_EQ(log->find("beta.neb"), std::string::npos);
    EXPECT_TRUE(FileExists(f.TempProject("PRJ0002-BETA")));
    // Both projects stored all the same: stations 1 and 2.
    EXPECT_EQ(f.HighestStation(), 2);
}

TEST_F(ProjectFolderRunFlows, MissingTerrainOfEachProjectGoesIntoTheLogNotIntoABox) {
    Fixture f(false);  // no tile at all: everything reads as sea
    f.WriteProject("alpha.neb", 0);
    f.WriteProject("beta.neb", 3);
    f.p.mp.MpRecalc = true;
    TileCache& tiles = *f.p.tiles;
    // While the second project is at work a read also reaches a tile outside its window.
    const Fixture::Outcome out =
        f.Run(f.Rows({"alpha.neb", "beta.neb"}, {true, true}), f.projects.File("table.csv"), [&](const std::string& text) {
            if (text.rfind("Proj. 2 of 2: Storing", 0) == 0) (void)TerrainHeight(tiles, 20.5 * kS, 38.2 * kS);
        });

    for (const std::string& m : f.p.ui.Messages()) EXPECT_EQ(m.find("Terrain tile"), std::string::npos) << m;
    const auto log = ReadFileBytes(JoinPath(f.p.appPath, kLogErrorFileName));
    ASSERT_TRUE(log.has_value());
    const auto count = [&](const std::string& text) {
        int n = 0;
        for (auto at = log->find(text); at != std::string::npos; at = log->find(text, at + 1)) ++n;
        return n;
    };
    const auto line = [&](const char* project, int tx, int ty) {
        return project + std::string("\t ") + MissingTileMessage(tiles, tx, ty) + "\r\n";
    };
    // Each project's window holds E015N38, named once for each.
    EXPECT_EQ(count(line("alpha.neb", 15, 38)), 1) << *log;
    EXPECT_EQ(count(line("beta.neb", 15, 38)), 1) << *log;
    EXPECT_EQ(count(line("beta.neb", 20, 38)), 1) << *log;
    EXPECT_EQ(count("E020N38.dem"), 1) << *log;
    // Each row says its terrain was missing, and the end counts them (studied, not failed).
    EXPECT_EQ(out.marks, (std::vector<MpRowMark>{MpRowMark::TerrainMissing, MpRowMark::TerrainMissing}));
    EXPECT_EQ(out.status, "Study completed !! 2 of 2 over missing terrain (alpha.neb, beta.neb), see LogError.txt");
    // The blocks on missing terrain (every block here, whose heights read as sea) are left out,
    // never stored as sea.
    EXPECT_TRUE(f.p.mp.JoinedMap.Allocated());
    EXPECT_EQ(f.MapTexts().size(), 0u);
}

// Both runs meet a station whose study window reaches past the sample terrain (which ends at 40 N)
// by one rule: studied, saved, stored and counted, its row warned " ....Terrain missing" with the
// tiles in the log, the run completed. The folder run with Recalculate takes the projects the
// station-table run saved.
TEST_F(ProjectFolderRunFlows, BothRunsStudyAProjectOverMissingTerrainAndWarnAlike) {
    const std::string inside = "RADIO;FM IN;DINNAMMARE;152742.0;380930.0;1000;100;T;88.0;FM;0;1000;1.5;1;0;"
                               "c:\\nebw\\antenne;1-KATH-DIPOLE-FM;4.6;0;0;0;35\r\n";
    const std::string north = "RADIO;FM NORTH;MONTE CONTESSA;162200.0;385100.0;1000;100;T;90.0;FM;0;1000;1.5;1;0;"
                              "c:\\nebw\\antenne;1-KATH-DIPOLE-FM;4.6;0;0;0;35\r\n";
    Fixture f;
    StationTableRows plants;
    plants.path = f.p.app.File("plants.csv");
    plants.text = inside + north;
    plants.listed = plants.checked = {true, true};
    plants.entries = {"RADIO", "RADIO"};
    std::vector<MpRowMark> stationMarks(2, MpRowMark::Plain);
    std::string stationStatus;
    MpRunHooks h;
    h.markRow = [&](int row, MpRowMark m) { stationMarks[static_cast<std::size_t>(row)] = m; };
    h.status = [&](const std::string& text) { stationStatus = text; };
    f.p.mp.MpRunState = 1;
    f.p.ui.files.push_back(std::nullopt);  // no table kept
    MpRunContext c = MpRunContextOf(f.p.mp, *f.p.flows, 2);
    Agcom(c, plants, h);

    const std::vector<MpRowMark> expected{MpRowMark::Done, MpRowMark::TerrainMissing};
    EXPECT_EQ(stationMarks, expected);
    EXPECT_EQ(stationStatus, "Study completed !! 1 of 2 over missing terrain (MONTE CONTESSA), see LogError.txt");
    ASSERT_TRUE(FileExists(f.TempProject("FM IN")));
    ASSERT_TRUE(FileExists(f.TempProject("FM NORTH")));
    const int stationRunStations = f.HighestStation();
    EXPECT_EQ(stationRunStations, 2);

    for (const char* name : {"FM IN", "FM NORTH"})
        for (const char* ext : {".neb", ".csv"})
            if (fs::exists(f.p.app.File(std::string("tempPrj/") + name + ext)))
                fs::copy_file(f.p.app.File(std::string("tempPrj/") + name + ext), f.projects.File(std::string(name) + ext));
    fs::remove(JoinPath(f.p.appPath, kLogErrorFileName));
    f.p.mp.MpRecalc = true;
    f.p.mp.MpFineRes = false;
    MpProjectRows rows = f.Rows({"FM IN.neb", "FM NORTH.neb"}, {true, true});
    rows.txCounts.assign(2, 1);
    const Fixture::Outcome out = f.Run(rows, f.projects.File("table.csv"));
    EXPECT_EQ(out.marks, expected);
    EXPECT_EQ(out.status, "Study completed !! 1 of 2 over missing terrain (FM NORTH.neb), see LogError.txt");
    EXPECT_NE(out.notes.find("\r\nNr. of Stations: 2"), std::string::npos) << out.notes;
    EXPECT_EQ(f.HighestStation(), 2);
    EXPECT_TRUE(FileExists(f.TempProject("FM NORTH")));
    const auto log = ReadFileBytes(JoinPath(f.p.appPath, kLogErrorFileName));
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find("FM NORTH.neb\t Terrain tile ["), std::string::npos) << *log;
    EXPECT_EQ(log->find("FM IN.neb"), std::string::npos) << *log;
}

// A project that cannot be opened (a truncated file, a file changed since the listing) is counted
// and named at the end, its row says it failed, and its stations are not counted as stored.
TEST_F(ProjectFolderRunFlows, FailedProjectsAreCountedAndNamedAndTheirStationsNotCounted) {
    Fixture f;
    for (int k = 0; k < 4; ++k) f.WriteProject("p" + std::to_string(k) + ".neb", k);
    // p1 cut short: its header no longer reads; p3 opens no more once the run has started.
    const auto whole = ReadFileBytes(f.projects.File("p1.neb"));
    ASSERT_TRUE(whole);
    f.projects.Write("p1.neb", whole->substr(0, 40));
    const Fixture::Outcome out = f.Run(f.Rows({"p0.neb", "p1.neb", "p2.neb", "p3.neb"}, {true, true, true, true}),
                                       f.projects.File("t.csv"), f.SpoilOnceStarted({"p3.neb"}));
    EXPECT_EQ(out.marks,
              (std::vector<MpRowMark>{MpRowMark::Done, MpRowMark::Failed, MpRowMark::Done, MpRowMark::Failed}));
    EXPECT_EQ(out.status, "Study completed: 2 of 4 failed (p1.neb, p3.neb), see LogError.txt");
    EXPECT_NE(out.notes.find("\r\nNr. of Stations: 6"), std::string::npos) << out.notes;
    const auto log = ReadFileBytes(JoinPath(f.p.appPath, kLogErrorFileName));
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("p1.neb\t Unable to open the project"), std::string::npos) << *log;
    EXPECT_NE(log->find("p3.neb\t Unable to open the project"), std::string::npos) << *log;
    EXPECT_EQ(f.HighestStation(), 2);
}

TEST(ProjectFolderRun, EndStatusIsCompletedOnlyWithoutFailures) {
    const std::vector<std::string> none, one = {"a.neb"}, seven = {"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(MpRunEndStatus(false, 3, 3, 3, none), "Study completed !!");
    EXPECT_EQ(MpRunEndStatus(true, 2, 3, 3, none), "Study stopped after 2 of 3 projects");
    EXPECT_EQ(MpRunEndStatus(false, 3, 3, 4, one), "Study completed: 1 of 4 failed (a.neb), see LogError.txt");
    EXPECT_EQ(MpRunEndStatus(true, 2, 3, 3, one),
              "Study stopped after 2 of 3 projects; 1 of 3 failed (a.neb), see LogError.txt");
    EXPECT_EQ(MpRunEndStatus(false, 9, 9, 9, seven), "Study completed: 7 of 9 failed (a, b, c, d, e, ...), see LogError.txt");
    // Rows over missing terrain were studied: the run still completed, and says which.
    EXPECT_EQ(MpRunEndStatus(false, 3, 3, 3, none, one),
              "Study completed !! 1 of 3 over missing terrain (a.neb), see LogError.txt");
    EXPECT_EQ(MpRunEndStatus(false, 3, 3, 4, {"b.neb"}, one),
              "Study completed: 1 of 4 failed (b.neb), 1 of 4 over missing terrain (a.neb), see LogError.txt");
    EXPECT_EQ(MpRunEndStatus(true, 2, 3, 3, none, one),
              "Study stopped after 2 of 3 projects; 1 of 3 over missing terrain (a.neb), see LogError.txt");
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

// The storing's missing-terrain test names a block missing exactly when the tile under its
// centre is: every block of windows whose corners meet four tiles, one of them whole and three
// missing, at each study step, and points beyond the window.
TEST(ProjectFolderRun, TheMissingTerrainTestFollowsTheTileUnderEachBlockCentre) {
    test::TempFolder geo;
    TileCache tiles(geo.Path());
    geo.Write(TileName(15, 38) + ".dem", std::string(static_cast<std::size_t>(kTileFileBytes), '\0'));
    geo.Write(TileName(16, 38) + ".dem", std::string(100, '\0'));  // short: read as sea
    const auto expected = [&](const MapWindow& map, int step, int plo, int pla) {
        const ArcSecondPoint p = PixelToGeo(map, plo + step / 2.0, pla + step / 2.0);
        return TerrainTileMissing(tiles, static_cast<int>(std::floor(p.lon / kS)),
                                  static_cast<int>(std::floor(p.lat / kS)));
    };
    for (const double scale : {200000.0, 1000000.0})
        for (const int step : {1, 2, 5}) {
            MapWindow map;
            SetMapWindowGeometry(map, 15.97 * kS, 38.96 * kS, scale, 200);
            const auto test = NoTerrainTest(&tiles, map, step);
            ASSERT_TRUE(test);
            int missing = 0, found = 0;
            for (int pla = -step; pla <= map.MapGridSize + step; pla += step)
                for (int plo = -step; plo <= map.MapGridSize + step; plo += step) {
                    const bool want = expected(map, step, plo, pla);
                    ASSERT_EQ(test(plo, pla), want)
                        << "scale " << scale << " step " << step << " at " << plo << ", " << pla;
                    ++(want ? missing : found);
                }
            EXPECT_GT(missing, 0) << scale;
            EXPECT_GT(found, 0) << scale;
        }
    EXPECT_FALSE(NoTerrainTest(nullptr, MapWindow{}, 2));
}

TEST_F(ProjectFolderRunFlows, ExitInTheThirdOfFiveGivesTheMapAndTableOfTheThree) {
    const std::vector<std::string> five = {"a.neb", "b.neb", "c.neb", "d.neb", "e.neb"};
    // The reference: the first three projects alone, on the joined map of the five (the last two
    // listed but not to be opened).
    Fixture three;
    for (int k = 0; k < 5; ++k) three.WriteProject(five[static_cast<std::size_t>(k)], k);
    const Fixture::Outcome reference = three.Run(three.Rows(five, {true, true, true, true, true}),
                                                 three.projects.File("table.csv"), three.SpoilOnceStarted({"d.neb", "e.neb"}));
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
            if (text.rfind("Proj. 3 of 5: Storing", 0) == 0 && f.p.mp.MpRunState == 1) {
                f.p.mp.MpRunState = 2;  // the Exit image during a run
                ++exits;
            }
        });
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(out.marks, (std::vector<MpRowMark>{MpRowMark::Done, MpRowMark::Done, MpRowMark::Done, MpRowMark::Plain,
                                                 MpRowMark::Plain}));
    EXPECT_EQ(f.HighestStation(), 3);
    EXPECT_EQ(f.p.mp.MpRunState, 0);
    EXPECT_EQ(out.finished, 1);
    EXPECT_EQ(f.p.view.MapContentKind, MapContentKind::MultiProjectMap);
    // The joined map is sized for all five, but holds the three.
    EXPECT_EQ(f.p.mp.MpGridSize, three.p.mp.MpGridSize);
    EXPECT_EQ(f.MapTexts(), referenceMap);
    EXPECT_EQ(ReadFileBytes(f.projects.File("table.csv")), referenceTable);
    EXPECT_EQ(f.p.mp.MpPopCaption, three.p.mp.MpPopCaption);
    EXPECT_NE(f.p.mp.MpPopCaption, "Popul.: 0.00% Area: 0.00%");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
