// Speed of an area study's field computations: one FM station on the slopes above Messina, the
// 201 x 201 corners of a 40 km map window on the sample terrain, with P.1812 and P.1546, on one
// core and on all cores. Each iteration computes every corner; "per_field" is the time of one.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/P1546Curves.h"
#include "core/ParallelRows.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"

namespace {

using namespace nebw;
// Coordinates are kept in arc-seconds, so degrees are multiplied by this: longitude 15.525 becomes
// 55,890.
constexpr double kS = 3600;
// One more than the 200 cells per side given to SetMapWindow, so both must change together.
constexpr int kCorners = 201;

struct Study {
    std::unique_ptr<TileCache> tiles;
    RefractivityMaps refractivity;
    std::shared_ptr<const P1546CurveTable> curves;
    StationSlots stations;
    MapWindow map;
    bool ready = false;

    // Every early return leaves ready false with tiles or curves possibly null; ready is set last,
    // so true means every input below was filled.
    Study() {
        const std::string app = NEBW_BUILT_APP_DIR;
        if (!std::filesystem::exists(app + "/geo/E015N38.dem")) return;
        ScriptedInteraction ui;
        tiles = std::make_unique<TileCache>(app + "/geo");
        refractivity = RefractivityMaps::Load(app, ui);
        try {
            curves = LoadP1546CurveTable(app);
        } catch (const std::exception&) {
            return;
        }
        StationRecord& tx = stations.Slot(0);
        ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), tx, stations.Pattern(0));
        tx.TxLon = 15.525 * kS;
        tx.TxLat = 38.19 * kS;
        tx.TxFreqMHz = 98.5;
        tx.TxPowerW = 1000;
        tx.TxHeightAgl = 50;
        // Needs TxLon and TxLat already set, as the ground height is looked up there. The 50
        // repeats TxHeightAgl and must follow it.
        tx.TxHeightAsl = TerrainHeight(*tiles, tx.TxLon, tx.TxLat) + 50;
        SetMapWindow(map, tx.TxLon, tx.TxLat, 200000, 200, *tiles, refractivity);
        ready = true;
    }
};

// Built on the first call, which Corners makes before its timed loop, so loading is not measured.
// Both models and all thread counts then share the same study and its tile cache.
Study& SharedStudy() {
    static Study study;
    return study;
}

void Corners(benchmark::State& state, const char* model) {
    Study& study = SharedStudy();
    if (!study.ready) {
        state.SkipWithError("no sample terrain or curve table in the program folder");
        return;
    }
    PropagationSettings prop;
    prop.PropModelName = model;
    const FieldContext ctx{*study.tiles, study.stations, prop, study.map, study.curves.get(), nullptr};
    std::vector<float> levels(kCorners * kCorners);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Each row y writes only its own 201 elements of levels, so the workers need no lock: x =
        // 5, y = 2 goes to index 407.
        RunParallelRows(kCorners, [&](int y) {
            for (int x = 0; x < kCorners; ++x) {
                const ArcSecondPoint p = PixelToGeo(study.map, x, y);
                const FieldComputation r = FieldStrengthAt(ctx, p.lon, p.lat, 0, 1);
                levels[static_cast<std::size_t>(y) * kCorners + x] = r.result.E - r.result.loss1 - r.result.loss2;
            }
        }, {}, {}, threads);
        benchmark::DoNotOptimize(levels.data());
    }
    // kIsRate with kInvert gives seconds per field, not fields per second: two iterations compute
    // 80,802 fields, so 8.0802 s would report 100 microseconds.
    state.counters["per_field"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCorners * kCorners,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Zero asks for all cores, so the count actually used is reported instead.
    state.counters["threads"] = threads == 0 ? RowThreadCount() : threads;
}

void BM_CornersP1812(benchmark::State& state) { Corners(state, "ITU-R1812-6"); }
void BM_CornersP1546(benchmark::State& state) { Corners(state, "ITU-R1546-6"); }
// Argument: worker threads, 1 = the calling thread alone, 0 = all cores.
BENCHMARK(BM_CornersP1812)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// Wall time is needed because the library's default CPU time covers the main thread and would miss
// the workers' share.
BENCHMARK(BM_CornersP1546)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
