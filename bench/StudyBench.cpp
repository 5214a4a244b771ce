// Speed of a whole coverage study on the sample terrain of the Strait of Messina: a 1:200 000 map
// window, stations spread in and around it with a 100 km study radius, "Study on Sea" on, caches
// cold at every iteration, no window (the map picture is an off-screen surface). The argument is
// the number of worker threads of the corner computation and of the walk's points (the program's
// threads, kept from one run to the next); the painting runs on the calling thread. The cost grows
// with corners x stations: 20 stations Fine, 5 stations Fine and Draft. Then the serial part of a
// walk on cached corners, and the repaint of the interference and quality studies, whose cost is
// the pairs per point.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/ParallelRows.h"
#include "core/PixelSurface.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/FieldCells.h"
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"
#include "studies/StudyState.h"
#include "support/SilentInteraction.h"

namespace {

using namespace nebw;
constexpr double kS = 3600;

struct Strait {
    std::unique_ptr<TileCache> tiles;
    RefractivityMaps refractivity;
    MapWindow map;
    bool ready = false;

    Strait() {
        const std::string app = NEBW_BUILT_APP_DIR;
        if (!std::filesystem::exists(app + "/geo/E015N38.dem")) return;
        ScriptedInteraction ui;
        tiles = std::make_unique<TileCache>(app + "/geo");
        refractivity = RefractivityMaps::Load(app, ui);
        SetMapWindow(map, 15.6 * kS, 38.2 * kS, 200000, 200, *tiles, refractivity);
        ready = true;
    }
};

Strait& SharedStrait() {
    // The studies run on the program's kept worker threads, as in the program.
    static const ProgramRowThreads programThreads;
    static Strait strait;
    return strait;
}

// `count` FM stations on a ring of 5 to 35 km around the map centre, some outside the window.
void PlaceStations(StationSlots& stations, TileCache& tiles, int count) {
    stations.TxLast = static_cast<std::int16_t>(count - 1);
    const AntennaPatternData iso = ParseAntennaPattern(IsotropicPatternText());
    for (int i = 0; i < count; ++i) {
        StationRecord& tx = stations.Slot(i);
        ApplyAntennaPattern(iso, tx, stations.Pattern(i));
        const double angle = i * 2.399963;  // golden angle: evenly spread
        const double km = 5 + 30.0 * i / count;
        tx.TxLon = (15.6 + km / 88.0 * std::cos(angle)) * kS;
        tx.TxLat = (38.2 + km / 111.0 * std::sin(angle)) * kS;
        tx.TxFreqMHz = 88 + 0.5 * i;
        tx.TxPowerW = 1000;
        tx.TxHeightAgl = 30;
        tx.TxHeightAsl = TerrainHeight(tiles, tx.TxLon, tx.TxLat) + 30;
        tx.TxRadiusKm = 100;
    }
}

// A coverage study of `stationCount` stations, ready to run.
struct CoverageRun {
    Strait& strait;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    StationSlots stations;
    PropagationSettings prop;
    LevelScaleTable levels;
    FieldContext ctx{*strait.tiles, stations, prop, strait.map, nullptr, nullptr};
    MapContentKind contentKind = MapContentKind::Nothing;
    bool stop = false;
    PixelSurface surface{800, 800};
    bench::SilentInteraction ui;

    CoverageRun(Strait& s, int stationCount, int step) : strait(s) {
        PlaceStations(stations, *strait.tiles, stationCount);
        prop.PropModelName = "ITU-R1812-6";
        for (int k = 1; k <= 4; ++k) levels.LevelScaleValue(k) = static_cast<std::int16_t>(80 - 10 * k);
        for (int i = 0; i < stationCount; ++i) {
            studies->columns.txEnable[static_cast<std::size_t>(i)] = true;
            studies->options.columnEnabled[static_cast<std::size_t>(i)] = true;
        }
        studies->StudyResolution = step;
    }
    bool Run(int workers) {
        StudyRun run{*studies, strait.map, stations, prop, levels, true, 95, false, contentKind, stop, surface, 4.0,
                     CornerFieldOf(ctx), workers, ui, {}, {}, {}, {}};
        return Study_Coverage(run);
    }
};

void Coverage(benchmark::State& state, int stationCount, int step) {
    Strait& strait = SharedStrait();
    if (!strait.ready) {
        state.SkipWithError("no sample terrain in the program folder");
        return;
    }
    CoverageRun coverage(strait, stationCount, step);
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        coverage.studies->TxCornerGrids.ClearAllButAzimuth();
        state.ResumeTiming();
        benchmark::DoNotOptimize(coverage.Run(workers));
    }
    state.counters["stations"] = stationCount;
    state.counters["workers"] = workers;
}

void BM_StudyP1812Fine20(benchmark::State& state) { Coverage(state, 20, 1); }
void BM_StudyP1812Fine5(benchmark::State& state) { Coverage(state, 5, 1); }
void BM_StudyP1812Draft5(benchmark::State& state) { Coverage(state, 5, 2); }
BENCHMARK(BM_StudyP1812Fine20)->Arg(1)->Arg(8)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StudyP1812Fine5)->Arg(1)->Arg(8)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StudyP1812Draft5)->Arg(1)->Arg(8)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The serial part of a Fine coverage walk: 20 stations, every corner already cached by a first
// run, so that no field is computed and what is left is the radius tests, the interpolation of the
// fine points, their classification and the painting. The calling thread's CPU time is the part
// the workers cannot take over. The argument is the number of worker threads.
void BM_CoverageWalkCachedFine20(benchmark::State& state) {
    Strait& strait = SharedStrait();
    if (!strait.ready) {
        state.SkipWithError("no sample terrain in the program folder");
        return;
    }
    CoverageRun coverage(strait, 20, 1);
    const int workers = static_cast<int>(state.range(0));
    coverage.Run(workers);  // fills every corner
    for (auto _ : state) benchmark::DoNotOptimize(coverage.Run(workers));
    state.counters["workers"] = workers;
}
BENCHMARK(BM_CoverageWalkCachedFine20)->Arg(1)->Arg(8)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime();

// A repaint of an interference or quality study over 20 stations at Fine: every corner cached by
// a first run, so what is timed is the walk with its 20 x 20 pairs per fine point. The argument is
// the number of worker threads.
void Rerun(benchmark::State& state, bool (*study)(StudyRun&), const std::string& service) {
    Strait& strait = SharedStrait();
    if (!strait.ready) {
        state.SkipWithError("no sample terrain in the program folder");
        return;
    }
    constexpr int kStations = 20;
    auto studies = std::make_unique<StudyState>();
    StationSlots stations;
    PlaceStations(stations, *strait.tiles, kStations);
    for (int i = 0; i < kStations; ++i) {
        StationRecord& tx = stations.Slot(i);
        tx.TxChannel = service == "RADIO" ? "FM" : "12B";
        if (service != "RADIO") tx.TxFreqMHz = 225.648;
        tx.TxDelayUs = static_cast<float>(i % 4) * 10;
        studies->columns.txEnable[static_cast<std::size_t>(i)] = true;
        studies->columns.txInterf[static_cast<std::size_t>(i)] = i % 6 == 5;  // a few interferers
        studies->options.columnEnabled[static_cast<std::size_t>(i)] = true;
    }
    studies->options.stCover.value = false;
    studies->StudyResolution = 1;
    PropagationSettings prop;
    prop.PropModelName = "ITU-R1812-6";
    LevelScaleTable levels;
    levels.LevelScaleValue(4) = 54;
    for (int k = 17; k <= 23; ++k) levels.LevelScaleValue(k) = static_cast<std::int16_t>(10 * (k - 17));
    levels.LevelScaleValue(33) = 3;
    CofdmParameterSet cofdm;
    cofdm.CofdmCN = 14;
    cofdm.CofdmGiTime = 246;
    const RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    const FieldContext ctx{*strait.tiles, stations, prop, strait.map, nullptr, nullptr};
    MapContentKind contentKind = MapContentKind::Nothing;
    bool stop = false;
    PixelSurface surface(800, 800);
    bench::SilentInteraction ui;
    const int workers = static_cast<int>(state.range(0));
    const auto run = [&] {
        StudyRun r{*studies, strait.map, stations, prop, levels, true, 95, false, contentKind, stop, surface, 4.0,
                   CornerFieldOf(ctx), workers, ui, {}, {}, {}, {}};
        r.PrjService = service;
        r.cofdm = &cofdm;
        r.RxDiscrimination = &rx;
        return study(r);
    };
    run();  // fills every corner
    for (auto _ : state) benchmark::DoNotOptimize(run());
    state.counters["workers"] = workers;
}

void BM_RerunFine20_FmQuality(benchmark::State& state) { Rerun(state, &Study_FM_Quality, "RADIO"); }
void BM_RerunFine20_FmIsofrequency(benchmark::State& state) { Rerun(state, &interfe_isof, "RADIO"); }
void BM_RerunFine20_FmInterference(benchmark::State& state) { Rerun(state, &Study_FM_Interfernce, "RADIO"); }
void BM_RerunFine20_Cofdm(benchmark::State& state) { Rerun(state, &Study_COFDM_Quality, "DAB VHF"); }
BENCHMARK(BM_RerunFine20_FmQuality)->Arg(1)->Arg(8)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RerunFine20_FmIsofrequency)->Arg(1)->Arg(8)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RerunFine20_FmInterference)->Arg(1)->Arg(8)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RerunFine20_Cofdm)->Arg(1)->Arg(8)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
