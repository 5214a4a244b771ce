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
// - BM_MpRegisterRun: the station-table run at register scale: a synthetic register of 50, 200 or
//   1 000 plants (bench/support/SyntheticRegister.h: FM, DAB and DVB-T in turn, a fixed seed, on
//   land and inside the shipped terrain), Draft, through the real flows, one run per service as a
//   planner runs them (each service's option file in force), the table saved. Arguments: plants,
//   workers. The projects it saves are kept for the folder runs below.
// - BM_MpRegisterFolderRun: the project-folder run over those projects, one run per service, with
//   (recalc 1, Draft) and without Recalculate. Arguments: plants, workers, recalc. Run alone, it
//   makes the projects first by the station-table run, outside the timing.
//   Both report per plant: ms_per_plant (wall); own_ms_per_plant, the plants' own studies and
//   counts timed apart from the run (the station run: each line set up as the run does, its study
//   timed; the folder run with Recalculate: as own_ms above; none without Recalculate, which
//   studies nothing); overhead, the share of the run beyond them; cores_busy, CPU over wall time;
//   run_peak_MB, the peak resident memory over the run (the kernel's mark reset at its start) and
//   run_growth_MB, its growth over what the process held when the run started; joined_MB, the
//   largest joined map of the case's runs as allocated (the growth beyond it is what the run
//   holds besides the map); process_peak_MB (ru_maxrss).
//   A case's time (Release, a shared 8-core machine, the own studies included): the station run
//   about 4 s at 50 plants, 20 s at 200 and 1.5 to 2 min at 1 000; the folder run 1, 5 and 30 s
//   without Recalculate, 4 s, 15 s and 1.5 min with it; a folder case run alone first spends the
//   station run of its register, untimed. All eighteen register cases: about 12 min. The run's
//   memory grows about 0.8 MB a plant (the joined map's cell entries): 1 000 plants take 1.4 GB.

#include <benchmark/benchmark.h>

#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/ProtectionState.h"
#include "core/Refractivity.h"
#include "core/TerrainTiles.h"
#include "core/ParallelRows.h"
#include "core/PixelSurface.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "mapview/MapViewState.h"
#include "multiproject/JoinedMapStore.h"
#include "multiproject/PlantsTable.h"
#include "multiproject/ProjectFolderRun.h"
#include "multiproject/StationTableRun.h"
#include "project/ProjectFile.h"
#include "project/ProjectFlows.h"
#include "project/ProjectState.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/StudySettings.h"
#include "studies/StudyState.h"
#include "support/SamplePlantLines.h"
#include "support/SampleFlows.h"
#include "support/SyntheticRegister.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    // The pattern and option files copied into the program folder dated as an installed program's
    // are: the runs keep what they read of a file unchanged for some seconds, and a file written
    // just now is read and parsed again at every use, which no planner's run meets.
    BenchFlows() {
        namespace fs = std::filesystem;
        const fs::file_time_type installed = fs::file_time_type::clock::now() - std::chrono::hours(24);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(appPath))
            if (entry.is_regular_file()) fs::last_write_time(entry.path(), installed);
    }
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

// How a run ended, with the run's error log (LogError.txt) when it wrote one, for a case's error.
std::string RunEnd(const BenchFlows& p, const std::string& status) {
    const std::optional<std::string> log = ReadFileBytes(JoinPath(p.app, kLogErrorFileName));
    return "run ended: " + status + (log ? "; " + std::string(kLogErrorFileName) + ": " + *log : "");
}

// The time of the projects' own studies and counts in a folder run with Recalculate at Draft:
// each project opened, set up and planned as the run does, then only its study (which ends with
// the count) timed.
double OwnStudiesMs(BenchFlows& p, ProjectFlowState& flows, const MpProjectRows& rows) {
    const KeptRowThreads kept;  // as the run keeps its threads
    const DeferredFileFlush flushAtEnd;  // as the run writes popol.csv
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

// The station-table run over `lines` (a plants table, every line listed and checked) through the
// flows, Draft unless `fine`; its status at the end.
std::string RunStationTable(BenchFlows& p, ProjectFlowState& flows, int workers, const std::vector<std::string>& lines,
                            bool fine) {
    StationTableRows plants;
    plants.path = JoinPath(p.app, "plants.csv");
    for (const std::string& line : lines) {
        plants.text += line;
        plants.listed.push_back(true);
        plants.checked.push_back(true);
        plants.entries.push_back(line.substr(0, line.find(';')));
    }
    p.mp.MpRunState = 1;
    p.mp.MpFineRes = fine;
    MpRunContext c = p.Context(flows, workers);
    std::string status;
    MpRunHooks h;
    h.status = [&status](const std::string& text) { status = text; };
    Agcom(c, plants, h);
    return status;
}

// The one-station projects the last station-table run saved to tempPrj, copied to `folder`
// (emptied first) and listed as the project-folder run lists them.
MpProjectRows KeepSavedProjects(BenchFlows& p, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    fs::create_directories(folder);
    MpProjectRows rows;
    rows.folder = folder.string();
    for (const auto& entry : fs::directory_iterator(p.folder / "tempPrj")) {
        fs::copy(entry.path(), folder / entry.path().filename());
        if (entry.path().extension() != ".neb") continue;
        rows.files.push_back(entry.path().filename().string());
    }
    std::sort(rows.files.begin(), rows.files.end());
    rows.checked.assign(rows.files.size(), true);
    rows.txCounts.assign(rows.files.size(), 1);
    return rows;
}

// The station-table run over `count` sample plants lines, Draft unless `fine`: the projects it
// saved, kept in <folder>/projects.
MpProjectRows StationRunProjects(BenchFlows& p, ProjectFlowState& flows, int workers, int count, bool fine) {
    RunStationTable(p, flows, workers, bench::SamplePlantLines(count), fine);
    return KeepSavedProjects(p, p.folder / "projects");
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
        state.SkipWithError(RunEnd(p, status).c_str());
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


// Figures of the process over one timed stretch: wall and CPU time, and resident memory. The
// kernel's high-water mark is reset at the start (Linux's clear_refs), so the peak is the
// stretch's own even after a larger case in the same process; where the reset is refused it is
// the process's peak so far.
class ProcessMeter {
public:
    ProcessMeter() {
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        startRssKb_ = StatusKb("VmRSS:");
        Resume();
    }
    // The work between runs (switching service, keeping projects) left out of the times.
    void Pause() {
        wallMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        cpuMs_ += 1000 * (CpuSeconds() - startCpu_);
    }
    void Resume() {
        startCpu_ = CpuSeconds();
        start_ = std::chrono::steady_clock::now();
    }
    void Stop() {
        Pause();
        peakKb_ = StatusKb("VmHWM:");
    }
    double WallMs() const { return wallMs_; }
    // Cores busy on average: CPU time of every thread over the wall time.
    double CoresBusy() const { return wallMs_ > 0 ? cpuMs_ / wallMs_ : 0; }
    double PeakMb() const { return peakKb_ / 1024.0; }
    double GrowthMb() const { return (peakKb_ - startRssKb_) / 1024.0; }

private:
    static double CpuSeconds() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    static double StatusKb(const std::string& key) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
        return 0;
    }
    std::chrono::steady_clock::time_point start_;
    double startCpu_ = 0, startRssKb_ = 0, wallMs_ = 0, cpuMs_ = 0, peakKb_ = 0;
};

double JoinedMb(const BenchFlows& p) { return static_cast<double>(p.mp.JoinedMap.MemoryBytes()) / (1024.0 * 1024.0); }

// The register's per-plant figures: wall ms a plant; own_ms a plant, the plants' own studies and
// counts timed apart from the run (left out where the run studies nothing); overhead, the share
// of the run beyond them; cores busy; the run's peak resident memory, its growth over the run,
// the largest joined map of its runs (what the growth may hold beyond the run's fixed needs) and
// the process's peak (ru_maxrss).
void ReportRegisterRun(benchmark::State& state, const ProcessMeter& meter, double ownMs, int plants, double joinedMb) {
    state.counters["ms_per_plant"] = meter.WallMs() / plants;
    if (ownMs > 0) {
        state.counters["own_ms_per_plant"] = ownMs / plants;
        state.counters["overhead"] = (meter.WallMs() - ownMs) / meter.WallMs();
    }
    state.counters["cores_busy"] = meter.CoresBusy();
    state.counters["run_peak_MB"] = meter.PeakMb();
    state.counters["run_growth_MB"] = meter.GrowthMb();
    state.counters["joined_MB"] = joinedMb;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["process_peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The register's plants of one service as plants-table lines.
std::vector<std::string> ServiceLines(const std::vector<bench::RegisterPlant>& plants, const std::string& service) {
    std::vector<std::string> lines;
    for (const bench::RegisterPlant& plant : plants)
        if (plant.service == service) lines.push_back(plant.line);
    return lines;
}

// The program switched to `service` as a planner does before a run: its option file loaded, and
// the option set kept for the folder runs as the multi-project window keeps it when it opens.
void UseService(BenchFlows& p, const std::string& service) {
    p.project.PrjService = service;
    LoadFileOption(p.options, p.app, "option", service, p.ui);
    SaveFileOption(p.options, p.app, "option_mp");
}

// The flows' picture for one study: the caller's, else `unseen`; the caller's (or none) is back when
// the object ends, however the study ends.
class PictureForStudy {
public:
    PictureForStudy(ProjectFlowState& flows, PixelSurface& unseen) : flows_(flows), given_(flows.surface) {
        if (!given_) flows_.surface = &unseen;
    }
    ~PictureForStudy() { flows_.surface = given_; }
    PictureForStudy(const PictureForStudy&) = delete;
    PictureForStudy& operator=(const PictureForStudy&) = delete;

private:
    ProjectFlowState& flows_;
    PixelSurface* const given_;
};

// The time of the plants' own studies and counts in a station-table run: each line's station put
// in slot 0 and set up as the run does, then only its study (which ends with the count) timed, on
// the picture without pixels the run's studies paint.
double OwnStationStudiesMs(BenchFlows& p, ProjectFlowState& flows, const std::vector<std::string>& lines, bool fine) {
    const KeptRowThreads kept;           // as the run keeps its threads
    const DeferredFileFlush flushAtEnd;  // as the run writes popol.csv
    PixelSurface unseen;
    p.mp.MpStationRun = true;
    double ms = 0;
    for (const std::string& line : lines) {
        p.stations.Slot(0) = PlantStation(line.substr(0, line.find('\r')), p.app, p.stations.Slot(0));
        LoadAntenna(p.stations, 0, p.app, true, p.ui);
        p.stations.Slot(0).TxColour = 0;
        p.studies->StudyRunning = false;
        SetUpOneStationFlow(flows, fine, std::nullopt);
        // Without a picture of the caller's, the run's studies paint one without pixels.
        const PictureForStudy picture(flows, unseen);
        const auto start = std::chrono::steady_clock::now();
        const StudyFlowOutcome outcome = RunAreaStudyFlow(flows, StudyToRun::Coverage);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        LoadFileOption(p.options, p.app, "option", p.project.PrjService, p.ui);
        if (outcome.error != ProjectFlowError::None) ms = 0;
        if (ms == 0) break;
    }
    p.mp.MpStationRun = false;
    return ms;
}

// Work between the runs of a case, left out of the case's time and of the meter's.
template <typename Work>
void Between(benchmark::State& state, ProcessMeter& meter, Work work) {
    meter.Pause();
    state.PauseTiming();
    work();
    state.ResumeTiming();
    meter.Resume();
}

// As Perform Study does before every run: the error log deleted, the runs' work folder emptied.
void PrepareRun(BenchFlows& p) {
    std::filesystem::remove(p.folder / kLogErrorFileName);
    std::filesystem::remove_all(p.folder / "tempPrj");
    std::filesystem::create_directories(p.folder / "tempPrj");
}

// The projects a station-table run over the register saved, by register size and service, kept
// for the folder runs of the same size (the cases run in registration order, so the station run's
// own cases make them first).
struct SavedRegister {
    test::TempFolder folder;
    std::map<int, std::map<std::string, MpProjectRows>> rows;
};
SavedRegister& SavedRegisterProjects() {
    static SavedRegister saved;
    return saved;
}
std::filesystem::path SavedRegisterFolder(int plants, const std::string& service) {
    return std::filesystem::path(SavedRegisterProjects().folder.Path()) / std::to_string(plants) / service;
}

// The register of `plants` for the flows' program folder, or nothing after a case error.
std::optional<std::vector<bench::RegisterPlant>> RegisterFor(benchmark::State& state, BenchFlows& p, int plants) {
    try {
        return bench::SyntheticRegister(plants, JoinPath(NEBW_BUILT_APP_DIR, "geo"), p.mp.PopThreshold);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return std::nullopt;
    }
}

// The station-table run over the register, one run per service, each service's projects kept for
// the folder runs; `between` does the work between the runs (left out of a timing). The first
// failure, or nothing. `joinedMb`, when given, is raised to the largest joined map of the runs.
template <typename BetweenRuns>
std::string RunRegisterStations(BenchFlows& p, ProjectFlowState& flows, int workers,
                                const std::vector<bench::RegisterPlant>& reg, int plants, BetweenRuns between,
                                double* joinedMb = nullptr) {
    std::string failure;
    std::map<std::string, MpProjectRows>& kept = SavedRegisterProjects().rows[plants];
    for (const std::string& service : bench::RegisterServices()) {
        const std::vector<std::string> lines = ServiceLines(reg, service);
        between([&] {
            UseService(p, service);
            PrepareRun(p);
            p.ui.files.push_back(JoinPath(p.app, "table.csv"));  // the table saved as a planner does
        });
        const std::string status = RunStationTable(p, flows, workers, lines, false);
        between([&] {
            if (joinedMb) *joinedMb = std::max(*joinedMb, JoinedMb(p));
            kept[service] = KeepSavedProjects(p, SavedRegisterFolder(plants, service));
            if (kept[service].files.size() != lines.size()) failure = service + ": not every project saved; ";
            if (status != kMpRunCompletedStatus) failure += service + " " + RunEnd(p, status);
        });
        if (!failure.empty()) break;
    }
    if (!failure.empty()) SavedRegisterProjects().rows.erase(plants);
    return failure;
}

void BM_MpRegisterRun(benchmark::State& state) {
    const int plants = static_cast<int>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    BenchFlows p;
    if (!p.Ready(state)) return;
    const auto reg = RegisterFor(state, p, plants);
    if (!reg) return;
    ProjectFlowState flows = p.Flows(workers);
    std::string failure;
    for (auto _ : state) {
        ProcessMeter meter;
        double joinedMb = 0;
        failure = RunRegisterStations(
            p, flows, workers, *reg, plants, [&](const auto& work) { Between(state, meter, work); }, &joinedMb);
        meter.Stop();
        state.PauseTiming();
        double ownMs = 0;
        for (const std::string& service : bench::RegisterServices()) {
            UseService(p, service);
            const std::vector<std::string> lines = ServiceLines(*reg, service);
            const double ms = OwnStationStudiesMs(p, flows, lines, false);
            if (ms == 0 && !lines.empty()) failure += service + ": a station's own study failed; ";
            ownMs += ms;
        }
        ReportRegisterRun(state, meter, ownMs, plants, joinedMb);
        state.ResumeTiming();
    }
    if (!failure.empty()) state.SkipWithError(failure.c_str());
}
// Plants, workers.
BENCHMARK(BM_MpRegisterRun)
    ->ArgsProduct({{50, 200, 1000}, {1, 8}})
    ->ArgNames({"plants", "workers"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_MpRegisterFolderRun(benchmark::State& state) {
    const int plants = static_cast<int>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    const bool recalc = state.range(2) != 0;
    BenchFlows p;
    if (!p.Ready(state)) return;
    ProjectFlowState flows = p.Flows(workers);
    auto& kept = SavedRegisterProjects().rows;
    if (!kept.count(plants)) {
        // Run alone: the station run of the same register first, outside the timing.
        const auto reg = RegisterFor(state, p, plants);
        if (!reg) return;
        const std::string failure =
            RunRegisterStations(p, flows, workers, *reg, plants, [](const auto& work) { work(); });
        if (!failure.empty()) return state.SkipWithError(failure.c_str());
    }
    const std::string table = JoinPath(p.app, "table.csv");
    std::string failure;
    for (auto _ : state) {
        ProcessMeter meter;
        double joinedMb = 0;
        for (const std::string& service : bench::RegisterServices()) {
            Between(state, meter, [&] {
                UseService(p, service);
                PrepareRun(p);
            });
            p.mp.MpRunState = 1;
            p.mp.MpRecalc = recalc;
            p.mp.MpFineRes = false;
            p.ui.files.push_back(table);
            MpRunContext c = p.Context(flows, workers);
            std::string status;
            MpRunHooks h;
            h.status = [&status](const std::string& text) { status = text; };
            RunMultiProjectStudy(c, kept[plants][service], h);
            if (status != kMpRunCompletedStatus) failure += service + " " + RunEnd(p, status) + "; ";
            Between(state, meter, [&] { joinedMb = std::max(joinedMb, JoinedMb(p)); });
        }
        meter.Stop();
        state.PauseTiming();
        double ownMs = 0;
        if (recalc)
            for (const std::string& service : bench::RegisterServices()) {
                UseService(p, service);
                const double ms = OwnStudiesMs(p, flows, kept[plants][service]);
                if (ms == 0) failure += service + ": a project's own study failed; ";
                ownMs += ms;
            }
        ReportRegisterRun(state, meter, ownMs, plants, joinedMb);
        state.ResumeTiming();
    }
    if (!failure.empty()) state.SkipWithError(failure.c_str());
}
// Plants, workers, Recalculate.
BENCHMARK(BM_MpRegisterFolderRun)
    ->ArgsProduct({{50, 200, 1000}, {1, 8}, {0, 1}})
    ->ArgNames({"plants", "workers", "recalc"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
