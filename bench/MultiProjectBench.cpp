// Speed of the multi-project runs, with 1 and 8 workers, in real time:
// - BM_MpStoreProject: one opened project (three FM stations, Fine, corners cached by its
//   study) stored into an 800-cell joined map, on the worker threads the run keeps;
// - BM_MpFolderRun: the project-folder run without Recalculate over eight one-station projects of
//   the sample stations (Fine), through the real project flows on the sample terrain: headers read
//   for the union, each file opened and set up, its stored study repainted, stored, its population
//   merged, the municipality table of the shipped demographic base written. The projects are made
//   by the station-table run, outside the timing.
// - BM_MpStationRun: the station-table run over eight plants-table lines (the first eight sample
//   lines of BM_MpFolderRecalcRun), Fine, through the real project flows: each station set up,
//   studied, counted, saved to tempPrj, stored and merged, the table written.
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
#include "support/SampleFlows.h"

#include <sys/resource.h>

#include <algorithm>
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

// The program state the project flows work on, with the shipped terrain, curves and demographic
// base (tests/support/SampleFlows.h), the flows without a picture of their own as in a run
// without a window.
struct BenchFlows : test::SampleFlows {
    bool Ready(benchmark::State& state) const {
        const bool ready = test::HaveSampleGeodata();
        if (!ready) state.SkipWithError("no sample terrain in the built program folder");
        return ready;
    }
    std::filesystem::path folder{appPath};
    const std::string& app = appPath;
    ProjectFlowState Flows(int workers) {
        ProjectFlowState f = *flows;
        f.surface = nullptr;
        f.workers = workers;
        return f;
    }
    MpRunContext Context(ProjectFlowState& f, int workers) { return MpRunContextOf(mp, f, workers); }
};

// The time of the projects' own studies and counts in a folder run with Recalculate at Draft:
// each project opened, set up and planned as the run does, then only its study (which ends with
// the count) timed.
double OwnStudiesMs(BenchFlows& p, ProjectFlowState& flows, const MpProjectRows& rows) {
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
                                 p.stations.TxLast,        p.project.PrjService,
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

// The station-table run over `count` plants lines through the flows, Draft unless `fine`: the
// one-station projects it saves to tempPrj, copied to <folder>/projects, listed.
MpProjectRows StationRunProjects(BenchFlows& p, ProjectFlowState& flows, int workers, int count, bool fine) {
    namespace fs = std::filesystem;
    StationTableRows plants;
    plants.path = JoinPath(p.app, "plants.csv");
    for (const std::string& line : bench::SamplePlantLines(count)) {
        plants.text += line;
        plants.listed.push_back(true);
        plants.checked.push_back(true);
        plants.entries.push_back("RADIO");
    }
    p.mp.MpRunState = 1;
    p.mp.MpFineRes = fine;
    MpRunContext c = p.Context(flows, workers);
    Agcom(c, plants, {});
    const fs::path projects = p.folder / "projects";
    fs::remove_all(projects);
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
    return rows;
}

void BM_MpFolderRun(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    BenchFlows p;
    if (!p.Ready(state)) return;
    ProjectFlowState flows = p.Flows(workers);
    const MpProjectRows rows = StationRunProjects(p, flows, workers, 8, true);
    if (rows.files.size() != 8) state.SkipWithError("the station-table run did not save every project");
    const std::string table = JoinPath(p.app, "table.csv");
    for (auto _ : state) {
        p.mp.MpRunState = 1;
        p.mp.MpRecalc = false;
        p.ui.files.push_back(table);
        MpRunContext c = p.Context(flows, workers);
        RunMultiProjectStudy(c, rows, {});
    }
    if (!std::filesystem::exists(table)) state.SkipWithError("no table written");
}
BENCHMARK(BM_MpFolderRun)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_MpStationRun(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    BenchFlows p;
    if (!p.Ready(state)) return;
    ProjectFlowState flows = p.Flows(workers);
    std::size_t saved = 0;
    for (auto _ : state) saved = StationRunProjects(p, flows, workers, 8, true).files.size();
    if (saved != 8) state.SkipWithError("the station-table run did not save every project");
}
BENCHMARK(BM_MpStationRun)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_MpFolderRecalcRun(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int workers = static_cast<int>(state.range(0));
    BenchFlows p;
    if (!p.Ready(state)) return;
    ProjectFlowState flows = p.Flows(workers);

    // The ten projects: the station-table run over ten plants lines, Draft.
    const int projectCount = static_cast<int>(state.range(1));
    const MpProjectRows rows = StationRunProjects(p, flows, workers, projectCount, false);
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
    // Completed, perhaps with projects studied over missing terrain (warned, not failed).
    if (status.rfind(kMpRunCompletedStatus, 0) != 0 || !fs::exists(table))
        state.SkipWithError(("run ended: " + status).c_str());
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
