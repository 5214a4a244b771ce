// The path finder's scan over a 2,000-line site file spread over the sample terrain of the built
// program folder (14..16 E, 37..39 N), from DINNAMMARE with a 20 m antenna at 10370 MHz, through
// the scripted seam.

#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "radiolink/PathFinder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kS = 3600;
const std::string kGeo = std::string(NEBW_BUILT_APP_DIR) + "/geo";

bool SampleTerrainBuilt() { return std::filesystem::exists(kGeo + "/E014N37.dem"); }

// Sites at fixed pseudo-random places over the four tiles, as the site file's lines.
std::vector<std::string> SiteLines() {
    std::vector<std::string> lines;
    std::uint64_t state = 7;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < 2000; ++i) {
        const double lon = (14 + 1.999 * next()) * kS;
        const double lat = (37 + 1.999 * next()) * kS;
        lines.push_back("SITE " + std::to_string(i) + "\t" + nebw::FormatCoord(lon, 0) + "\t" +
                        nebw::FormatCoord(lat, 1) + "\t0.0\t0");
    }
    lines.emplace_back();  // the piece after the last line end
    return lines;
}

void BM_PathFinderScan(benchmark::State& state) {
    if (!SampleTerrainBuilt()) {
        state.SkipWithError("sample terrain not built");
        return;
    }
    nebw::TileCache tiles(kGeo);
    const std::vector<std::string> lines = SiteLines();
    nebw::PathFinderScanInput input;
    input.OriginLat = 38 * kS + 9 * 60 + 30;  // DINNAMMARE
    input.OriginLon = 15 * kS + 27 * 60 + 42;
    input.AntennaHeight = 20;
    input.FreqMHz = 10370;
    std::size_t listed = 0;
    for (auto _ : state) {
        nebw::ScriptedInteraction ui;
        listed = 0;
        nebw::PathFinderScanHooks hooks;
        hooks.row = [&listed](const nebw::PathFinderRow&) { ++listed; };
        benchmark::DoNotOptimize(nebw::ScanPathFinderSites(input, lines, tiles, ui, hooks));
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PathFinderScan)->Unit(benchmark::kMillisecond);

}  // namespace
