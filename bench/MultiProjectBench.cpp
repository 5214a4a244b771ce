// Speed of the multi-project runs, with 1 and 8 workers, in real time:
// - BM_MpStoreProject: one opened project (three FM stations, Fine, corners cached by its
//   study) stored into an 800-cell joined map, on the worker threads the run keeps;
// - BM_MpFolderRun: the headless project-folder run over eight such project files: headers read
//   for the union, each file decoded and its stored grids taken, stored, its population merged,
//   the municipality table of the shipped demographic base written.
// - BM_MpStationRun: the headless station-table run over eight plants-table lines (the five sample
//   FM stations and three of them moved to ETNA, MONTE SORO and PIZZO CARBONARA), Fine: each
//   station's window set and its corners computed by a stand-in field while it is stored, its
//   population merged, the table written.
// - BM_MpFolderRecalcRun: the project-folder run with Recalculate over ten one-station projects of
//   the sample stations (the five of the plants sample and five moved inland), through the real
//   project flows on the sample terrain: each file opened and set up, its coverage recomputed
//   (Draft, ITU-R P.1546 of the shipped options), counted, saved to tempPrj, stored and merged.
//   The projects are made once by the station-table run, outside the timing. Arguments: workers and
//   projects (10 or 12; the last two moved to Capo Peloro and Reggio). Counters: own_ms, the
//   projects' own studies and counts (RunAreaStudyFlow on the same workers, each project opened,
//   set up and planned as the run does, timed apart from the run); overhead, the share of the run
//   spent beyond them; peak_MB, the process's peak resident memory at the end (run a case alone
//   with --benchmark_filter for its own figure).

#include <benchmark/benchmark.h>

#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/ProtectionState.h"
#include "core/Refractivity.h"
#include "core/TerrainTiles.h"
#include "core/ParallelRows.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "mapview/MapViewState.h"
#include "multiproject/JoinedMapStore.h"
#include "multiproject/ProjectFolderRun.h"
#include "multiproject/StationTableRun.h"
#include "project/ProjectFile.h"
#include "project/ProjectFlows.h"
#include "project/ProjectState.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"
#include "studies/StudySettings.h"
#include "studies/StudyState.h"
#include "support/SamplePlantLines.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace nebw;

constexpr double kS = 3600;

// A project around (lon, 38.2): three FM stations with their study done (Fine): every corner of
// the caches computed by a smooth stand-in field.
struct OpenedProject {
    MapWindow map;
    StationSlots stations;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    CornerFieldFunction field;

    explicit OpenedProject(double lon) {
        SetMapWindowGeometry(map, lon * kS, 38.2 * kS, 400000, 200);
        for (int t = 0; t < 3; ++t) {
            StationRecord& tx = stations.Slot(t);
            tx.TxLon = (lon - 0.1 + 0.1 * t) * kS;
            tx.TxLat = (38.15 + 0.05 * t) * kS;
            tx.TxRadiusKm = 60;
            tx.TxFreqMHz = 98.5 + t;
            tx.TxPolarization = 1;
        }
        stations.TxLast = 2;
        studies->StudyResolution = 1;
        for (int c = 0; c < 406; ++c)
            for (int r = 0; r < 406; ++r) studies->FineHeightGrid.At(c, r) = c < 20 ? 0.0f : 100.0f + (c + r) % 50;
        const MapWindow& m = map;
        field = [&m](ArcSecondCoordinate plon, ArcSecondCoordinate plat, int slot, int useTerrain) {
            const GridPoint g = GeoToPixel(m, plon, plat);
            FieldResult r;
            r.E = static_cast<float>(80 - 0.15 * std::abs(g.x - 100) - 0.12 * std::abs(g.y - 100) - slot);
            r.loss1 = useTerrain ? 1.5f : 0;
            r.delay = static_cast<float>(std::hypot(g.x - 100, g.y - 100));
            return r;
        };
        // The study: the corners computed once.
        JoinedWindow w;
        int gridSize = 0;
        JoinedMap scratch;
        MapWindow joined;
        UnionExtent u;
        u.Widen(map.MapWest, map.MapEast, map.MapSouth, map.MapNorth);
        SizeJoinedMap(u, 400000, w, gridSize, scratch, joined, nullptr, nullptr);
        StoreProjectInJoinedMap({Context(), *studies, {0, 1, 2}, 1}, w, gridSize, scratch, 0);
    }
    FieldCellContext Context() const { return {map, stations, field, studies->StudyResolution}; }
};

void BM_MpStoreProject(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    OpenedProject p(15.55);
    // An 800-cell joined map: a union twice as wide as the project window.
    UnionExtent u;
    u.Widen(p.map.MapWest, p.map.MapEast + (p.map.MapEast - p.map.MapWest), p.map.MapSouth, p.map.MapNorth);
    JoinedWindow w;
    int gridSize = 0;
    JoinedMap joined;
    MapWindow scratch;
    SizeJoinedMap(u, 400000, w, gridSize, joined, scratch, nullptr, nullptr);
    if (gridSize != 800) state.SkipWithError("joined map not 800 cells");
    // As inside a project-folder run, which keeps one set of worker threads for all its projects.
    const KeptRowThreads kept;
    for (auto _ : state) {
        joined.Create(gridSize);
        StoreProjectInJoinedMap({p.Context(), *p.studies, {0, 1, 2}, 1}, w, gridSize, joined, workers);
        benchmark::DoNotOptimize(joined.FilledCells());
    }
}
BENCHMARK(BM_MpStoreProject)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The project file of an opened project (header and stored grids).
std::string ProjectFileOf(const OpenedProject& p) {
    ProjectRecord r;
    r.header.TxLast = 2;
    for (int t = 0; t <= 2; ++t) r.header.stations.push_back(p.stations.Slot(t));
    r.header.map.MapCentreLon = p.map.MapCentreLon;
    r.header.map.MapCentreLat = p.map.MapCentreLat;
    r.header.map.MapScale = 400000;
    r.corners = ProjectCornerRowsFrom(p.studies->TxCornerGrids, 2);
    return EncodeProject(r);
}

void BM_MpFolderRun(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int workers = static_cast<int>(state.range(0));
    const fs::path folder = fs::temp_directory_path() / ("nebw-mp-bench-" + std::to_string(workers));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string app = folder.string();
    std::vector<std::unique_ptr<OpenedProject>> opened;
    MpProjectRows rows;
    rows.folder = app;
    for (int k = 0; k < 8; ++k) {
        opened.push_back(std::make_unique<OpenedProject>(15.2 + 0.1 * k));
        const std::string name = "p" + std::to_string(k) + ".neb";
        ReplaceFileContents(JoinPath(app, name), ProjectFileOf(*opened.back()));
        rows.files.push_back(name);
        rows.checked.push_back(true);
        rows.txCounts.push_back(3);
    }
    const std::string demographic = JoinPath(NEBW_BUILT_APP_DIR, "istat16.idd");
    std::string popol = "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength\r\n";
    for (int id = 1; id <= 794; id += 3) popol += std::to_string(id) + ";98.5;SAMPLE;T;R;P;0;0;70.5\r\n";

    MultiProjectState mp;
    mp.PopThreshold = 60;
    MapWindow map;
    MapViewState view;
    auto studies = std::make_unique<StudyState>();
    StationSlots stations;
    ProjectState project;
    OptionSet options;
    ScriptedInteraction ui;
    const std::string table = JoinPath(app, "table.csv");
    for (auto _ : state) {
        mp.MpRunState = 1;
        ui.files.push_back(table);
        MpRunContext c{mp, map, view, *studies, stations, project, options, app, demographic, nullptr, nullptr, ui,
                       workers};
        MpRunHooks h;
        int current = 0;
        h.openProject = [&] {
            // The stored grids of the file as the opening reads them, and the rerun's caches.
            const auto bytes = ReadFileBytes(project.PrjPath);
            const ProjectRecord record = DecodeProject(*bytes);
            const OpenedProject& p = *opened[static_cast<std::size_t>(current++)];
            SetMapWindowGeometry(map, record.header.map.MapCentreLon, record.header.map.MapCentreLat,
                                 record.header.map.MapScale, 200);
            stations.TxLast = record.header.TxLast;
            for (int t = 0; t <= 2; ++t) stations.Slot(t) = p.stations.Slot(t);
            studies->TxCornerGrids = p.studies->TxCornerGrids;
            studies->FineHeightGrid = p.studies->FineHeightGrid;
            studies->StudyResolution = 1;
            studies->columns.txEnable = {true, true, true};
            ReplaceFileContents(JoinPath(app, "popol.csv"), popol);
            return true;
        };
        h.cornerField = [&] { return opened[static_cast<std::size_t>(current - 1)]->field; };
        RunMultiProjectStudy(c, rows, h);
    }
    if (!fs::exists(table)) state.SkipWithError("no table written");
    fs::remove_all(folder);
}
BENCHMARK(BM_MpFolderRun)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_MpStationRun(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int workers = static_cast<int>(state.range(0));
    const fs::path folder = fs::temp_directory_path() / ("nebw-mp-station-bench-" + std::to_string(workers));
    fs::remove_all(folder);
    fs::create_directories(folder / "antenne");
    const std::string app = folder.string();
    for (const char* pattern : {"FM-4DIPOLE-DIR.pat", "1-KATH-DIPOLE-FM.pat"})
        fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / "antenne" / pattern, folder / "antenne" / pattern);
    const char* sites[][5] = {
        {"SAMPLE FM 1", "DINNAMMARE", "152742.0", "380930.0", "FM-4DIPOLE-DIR;12.1"},
        {"SAMPLE FM 2", "DINNAMMARE", "152742.0", "380930.0", "FM-4DIPOLE-DIR;12.1"},
        {"SAMPLE FM 3", "PEAK MESSINA", "153154.0", "381418.0", "1-KATH-DIPOLE-FM;4.6"},
        {"SAMPLE FM 4", "PEAK SCILLA", "154336.0", "381406.0", "1-KATH-DIPOLE-FM;4.6"},
        {"SAMPLE FM 5", "MONTALTO", "155500.0", "380936.0", "1-KATH-DIPOLE-FM;4.6"},
        {"SAMPLE FM 3 ETNA", "ETNA", "150000.0", "374500.0", "1-KATH-DIPOLE-FM;4.6"},
        {"SAMPLE FM 4 SORO", "MONTE SORO", "144100.0", "375600.0", "1-KATH-DIPOLE-FM;4.6"},
        {"SAMPLE FM 5 CARBONARA", "PIZZO CARBONARA", "140200.0", "375300.0", "1-KATH-DIPOLE-FM;4.6"},
    };
    StationTableRows rows;
    rows.path = JoinPath(app, "plants.csv");
    for (const auto& s : sites) {
        rows.text += std::string("RADIO;") + s[0] + ";" + s[1] + ";" + s[2] + ";" + s[3] +
                     ";1000;100;SAMPLE;98.5;FM;0;1000;1.5;1;0;c:\\nebw\\antenne;" + s[4] + ";0;0;0;35\r\n";
        rows.listed.push_back(true);
        rows.checked.push_back(true);
        rows.entries.push_back("RADIO");
    }
    const std::string demographic = JoinPath(NEBW_BUILT_APP_DIR, "istat16.idd");
    std::string popol = "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength\r\n";
    for (int id = 1; id <= 794; id += 3) popol += std::to_string(id) + ";98.5;SAMPLE;T;R;P;0;0;70.5\r\n";

    MultiProjectState mp;
    mp.PopThreshold = 60;
    MapWindow map;
    map.MapGridSize = 200;
    MapViewState view;
    auto studies = std::make_unique<StudyState>();
    for (int c = 0; c < 406; ++c)
        for (int r = 0; r < 406; ++r) studies->FineHeightGrid.At(c, r) = c < 20 ? 0.0f : 100.0f + (c + r) % 50;
    StationSlots stations;
    ProjectState project;
    OptionSet options;
    ScriptedInteraction ui;
    const std::string table = JoinPath(app, "table.csv");
    // A stand-in field falling with the distance from slot 0.
    const CornerFieldFunction field = [&stations](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int, int useTerrain) {
        const StationRecord& tx = stations.Slot(0);
        const double dx = (lon - tx.TxLon) / kS * 88.0;
        const double dy = (lat - tx.TxLat) / kS * 111.0;
        FieldResult r;
        r.E = static_cast<float>(95 - 0.4 * std::hypot(dx, dy));
        r.loss1 = useTerrain ? 1.5f : 0;
        r.delay = static_cast<float>(std::hypot(dx, dy) / 0.3);
        return r;
    };
    for (auto _ : state) {
        mp.MpRunState = 1;
        ui.files.push_back(table);
        MpRunContext c{mp, map, view, *studies, stations, project, options, app, demographic, nullptr, nullptr, ui,
                       workers};
        MpRunHooks h;
        h.runStudy = [&] {
            // The one-station set-up: the window on the station, Fine, fresh caches, popol.csv.
            const StationRecord& s = stations.Slot(0);
            SetMapWindowGeometry(map, s.TxLon, s.TxLat, StationWindowScale(s, mp.PopThreshold), 200);
            studies->StudyResolution = 1;
            studies->TxCornerGrids.ClearAllButAzimuth();
            ReplaceFileContents(JoinPath(app, "popol.csv"), popol);
        };
        h.cornerField = [&] { return field; };
        Agcom(c, rows, h);
    }
    if (!fs::exists(table)) state.SkipWithError("no table written");
    fs::remove_all(folder);
}
BENCHMARK(BM_MpStationRun)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A program folder of its own (the shipped patterns and option files) and the program state the
// project flows work on, with the shipped terrain, curves and demographic base.
struct SampleFlows {
    std::filesystem::path folder;
    std::string app;
    std::unique_ptr<TileCache> tiles;
    RefractivityMaps refractivity;
    DemLoadResult dem;
    std::shared_ptr<const P1546CurveTable> p1546;
    OwnCurveTable ownCurves;
    std::uint64_t ownCurveLoads = 0;
    RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    ProtectionState protection;
    OptionSet options;
    StationSlots stations;
    MapWindow map;
    MapViewState view;
    Settings settings;
    ProjectState project;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    MultiProjectState mp;
    ScriptedInteraction ui;
    bool ready = false;

    explicit SampleFlows(const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path built = NEBW_BUILT_APP_DIR;
        if (!fs::exists(built / "geo" / "E015N38.dem")) return;
        folder = fs::temp_directory_path() / name;
        fs::remove_all(folder);
        fs::create_directories(folder / "tempPrj");
        app = folder.string();
        fs::copy(built / "antenne", folder / "antenne", fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename().string().rfind("option", 0) == 0) fs::copy_file(entry.path(), folder / entry.path().filename());
        tiles = std::make_unique<TileCache>((built / "geo").string());
        refractivity = RefractivityMaps::Load(built.string(), ui);
        p1546 = LoadP1546CurveTable(built.string());
        stations.SetStartValues(app);
        settings.DbDemographicPath = (built / "istat16.idd").string();
        map.MapGridSize = 200;
        project.PrjService = "RADIO";
        LoadFileOption(options, app, "option", project.PrjService, ui);
        SaveFileOption(options, app, "option_mp");
        mp.MpActive = true;
        mp.PopThreshold = 60;
        ready = true;
    }
    ~SampleFlows() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    ProjectFlowState Flows(int workers) {
        return ProjectFlowState{{options, stations, map, view, settings, project, *studies},
                                *tiles,
                                refractivity,
                                dem,
                                p1546.get(),
                                ownCurves,
                                ownCurveLoads,
                                &rx,
                                protection,
                                app,
                                mp.MpActive,
                                mp.MpStationRun,
                                mp.PopThreshold,
                                ui,
                                nullptr,
                                workers};
    }
    MpRunContext Context(ProjectFlowState& flows, int workers) {
        MpRunContext c{mp,      map, view, *studies, stations, project, options, app, settings.DbDemographicPath,
                       tiles.get(), &refractivity, ui, workers};
        c.flows = &flows;
        return c;
    }
};

// The time of the projects' own studies and counts in a folder run with Recalculate at Draft:
// each project opened, set up and planned as the run does, then only its study (which ends with
// the count) timed.
double OwnStudiesMs(SampleFlows& p, ProjectFlowState& flows, const MpProjectRows& rows) {
    const KeptRowThreads kept;  // as the run keeps its threads
    double ms = 0;
    for (const std::string& file : rows.files) {
        if (OpenProjectFlow(flows, JoinPath(rows.folder, file)).error != ProjectFlowError::None) return 0;
        SetUpOpenedProject(flows);
        LoadFileOption(p.options, p.app, "option_mp", std::nullopt, p.ui);
        StudyState& studies = *p.studies;
        studies.TxCornerGrids.ClearAllButAzimuth();
        StudySettingsContext ctx{studies.columns,          studies.options,    studies.previousSelection,
                                 studies.newSelection,     studies.StudyResolution, p.stations.TxCurrent,
                                 p.view.PopStale,          p.stations.TxLast,  p.project.PrjService,
                                 {}};
        chkf7(ctx);
        const RunStudyPlan plan = PlanRunStudy(studies.columns, studies.options, p.stations, p.stations.TxLast,
                                               p.project.PrjService);
        studies.StudyRunning = false;
        const auto start = std::chrono::steady_clock::now();
        const StudyFlowOutcome outcome = RunAreaStudyFlow(flows, plan.study, 2);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (outcome.error != ProjectFlowError::None) return 0;
    }
    return ms;
}

void BM_MpFolderRecalcRun(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int workers = static_cast<int>(state.range(0));
    SampleFlows p("nebw-mp-recalc-bench-" + std::to_string(workers));
    if (!p.ready) {
        state.SkipWithError("no sample terrain in the built program folder");
        return;
    }
    ProjectFlowState flows = p.Flows(workers);

    // The ten projects: the station-table run over ten plants lines, Draft.
    const int projectCount = static_cast<int>(state.range(1));
    StationTableRows plants;
    plants.path = JoinPath(p.app, "plants.csv");
    for (const std::string& line : bench::SamplePlantLines(projectCount)) {
        plants.text += line;
        plants.listed.push_back(true);
        plants.checked.push_back(true);
        plants.entries.push_back("RADIO");
    }
    {
        p.mp.MpRunState = 1;
        MpRunContext c = p.Context(flows, workers);
        Agcom(c, plants, {});
    }
    const fs::path projects = p.folder / "projects";
    fs::create_directories(projects);
    MpProjectRows rows;
    rows.folder = projects.string();
    for (const auto& entry : fs::directory_iterator(p.folder / "tempPrj")) {
        fs::copy(entry.path(), projects / entry.path().filename());
        if (entry.path().extension() != ".neb") continue;
        rows.files.push_back(entry.path().filename().string());
        rows.checked.push_back(true);
        rows.txCounts.push_back(1);
    }
    std::sort(rows.files.begin(), rows.files.end());
    if (static_cast<int>(rows.files.size()) != projectCount)
        state.SkipWithError("the station-table run did not save every project");

    const std::string table = JoinPath(p.app, "table.csv");
    std::string status;
    double runMs = 0;
    for (auto _ : state) {
        p.mp.MpRunState = 1;
        p.mp.MpRecalc = true;
        p.mp.MpFineRes = false;
        p.ui.files.push_back(table);
        MpRunContext c = p.Context(flows, workers);
        MpRunHooks h;
        h.status = [&status](const std::string& text) { status = text; };
        const auto start = std::chrono::steady_clock::now();
        RunMultiProjectStudy(c, rows, h);
        runMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (status != kMpRunCompletedStatus || !fs::exists(table)) state.SkipWithError(("run ended: " + status).c_str());
    const double ownMs = OwnStudiesMs(p, flows, rows);
    state.counters["own_ms"] = ownMs;
    state.counters["overhead"] = runMs > 0 ? (runMs - ownMs) / runMs : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_MpFolderRecalcRun)
    ->Args({1, 10})
    ->Args({8, 10})
    ->Args({8, 12})
    ->ArgNames({"workers", "projects"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
