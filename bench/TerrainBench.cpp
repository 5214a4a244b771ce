// Height lookups on loaded tiles and 30 km profiles at the 105 m step of the field computation,
// on the sample terrain of the built program folder (East Sicily).

#include "core/GreatCircleProfile.h"
#include "core/PathAnalysis.h"
#include "core/TerrainTiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

constexpr double kS = 3600;
// Terrain folder of the built program, passed to the tile cache and searched by the check below.
const std::string kGeo = std::string(NEBW_BUILT_APP_DIR) + "/geo";

// One tile stands for the whole sample set: each benchmark asks this first and skips with an error
// when it is absent.
bool SampleTerrainBuilt() { return std::filesystem::exists(kGeo + "/E014N37.dem"); }

// Built on the first call, which comes after the terrain check, then shared by the benchmarks and
// their threads.
nebw::TileCache& SharedTiles() {
    static nebw::TileCache tiles(kGeo);
    return tiles;
}

// Points spread over the four sample tiles (14..16 E, 37..39 N).
const std::vector<std::pair<double, double>>& Points() {
    static const std::vector<std::pair<double, double>> points = [] {
        std::vector<std::pair<double, double>> p(4096);
        // A fixed seed gives the same points on every run, so timings can be compared.
        std::uint64_t state = 42;
        auto next = [&state] {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top 53 bits over 2^53 fit a double exactly and give a value from 0 up to, but
            // not including, 1.
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        for (auto& [lon, lat] : p) {
            // The factor 1.99 keeps longitudes below 15.99 degrees and latitudes below 38.99,
            // inside the four tiles.
            lon = (14 + 1.99 * next()) * kS;
            lat = (37 + 1.99 * next()) * kS;
        }
        return p;
    }();
    return points;
}

void BM_TerrainHeight(benchmark::State& state) {
    if (!SampleTerrainBuilt()) {
        state.SkipWithError("sample terrain not built");
        return;
    }
    nebw::TileCache& tiles = SharedTiles();
    const auto& points = Points();
    for (const auto& [lon, lat] : points) nebw::TerrainHeight(tiles, lon, lat);  // load the tiles first
    // Threads start 977 points apart, so they do not walk the same lookups in step.
    std::size_t k = static_cast<std::size_t>(state.thread_index()) * 977;
    for (auto _ : state) {
        // The mask wraps the index only because 4096 is a power of two: thread 7 starts at 6839,
        // which becomes point 2743.
        const auto& [lon, lat] = points[k++ & (points.size() - 1)];
        benchmark::DoNotOptimize(nebw::TerrainHeight(tiles, lon, lat));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainHeight);
BENCHMARK(BM_TerrainHeight)->Threads(8)->UseRealTime();

// From the slopes of Etna 30 km towards the north-east.
void BM_Profile30km(benchmark::State& state) {
    if (!SampleTerrainBuilt()) {
        state.SkipWithError("sample terrain not built");
        return;
    }
    nebw::TileCache& tiles = SharedTiles();
    nebw::TerrainProfile profile;
    // An untimed first build, so that reading tiles from disk stays out of the loop.
    nebw::BuildGreatCircleProfile(tiles, 37.70, 14.95, 37.89, 15.19, 105, profile);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nebw::BuildGreatCircleProfile(tiles, 37.70, 14.95, 37.89, 15.19, 105, profile));
    }
    state.counters["points"] = static_cast<double>(profile.size());
    state.counters["km"] = profile.back().distance / 1000;
}
BENCHMARK(BM_Profile30km);
BENCHMARK(BM_Profile30km)->Threads(8)->UseRealTime();

void BM_ProfileDiffraction30km(benchmark::State& state) {
    if (!SampleTerrainBuilt()) {
        state.SkipWithError("sample terrain not built");
        return;
    }
    nebw::TerrainProfile profile;
    // Built once outside the loop, so the timing covers the diffraction alone.
    nebw::BuildGreatCircleProfile(SharedTiles(), 37.70, 14.95, 37.89, 15.19, 105, profile);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nebw::ProfileDiffraction(profile, 100, 1500, 10 + profile.back().height,
                                                          profile.back().distance));
    }
}
BENCHMARK(BM_ProfileDiffraction30km);

}  // namespace
