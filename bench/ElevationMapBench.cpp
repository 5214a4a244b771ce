// One full elevation map (ShowMap's painting): 200 x 200 cells, 160,000 fine points classified and
// painted as 3 x 3 squares into an 800-pixel picture, with the fine grids filled on the way, on
// one worker (square by square) and on eight (the program's threads kept, as the program keeps them).

#include "support/SilentInteraction.h"
#include "core/ParallelRows.h"
#include "mapview/ElevationMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kN = 200;
constexpr double kCellPixels = 4.0;

// Hills and valleys up to about 1500 m falling to a coast: the south-west part lies below 0.1 m
// and is painted as sea.
std::unique_ptr<nebw::CornerHeightGrid> SyntheticTerrain() {
    auto grid = std::make_unique<nebw::CornerHeightGrid>();
    for (int x = 0; x <= kN; ++x) {
        for (int y = 0; y <= kN; ++y) {
            const double h = 600 + 450 * std::sin(0.05 * x) * std::cos(0.037 * y) + 300 * std::sin(0.11 * (x + y)) +
                             120 * std::cos(0.31 * x - 0.23 * y) - 900 * std::exp(-(x * x + y * y) / 8000.0);
            grid->AtXY(x, y) = h < 0.1 ? 0.0f : static_cast<float>(h);
        }
    }
    return grid;
}

nebw::LevelScaleTable ElevationLevels() {
    nebw::LevelScaleTable t;
    for (int k = 5; k <= 16; ++k) {
        t.LevelScaleValue(k) = static_cast<std::int16_t>((k - 5) * 150);
        t.LevelScaleColour(k) = 40 * (k - 4) + 256 * (255 - 15 * (k - 4)) + 65536 * (10 * k);
    }
    return t;
}

void BM_ShowMap(benchmark::State& state) {
    const auto terrain = SyntheticTerrain();
    const nebw::LevelScaleTable levels = ElevationLevels();
    nebw::ElevationMapInput input;
    input.MapHeightGrid = terrain.get();
    input.MapGridSize = kN;
    input.MapCellPixels = kCellPixels;
    input.MapDtmAuto = state.range(0) != 0;
    input.MapElevBottom = 0;
    input.MapElevTop = 1600;
    input.DemMinHeight = 0;
    input.DemMaxHeight = 1600;
    input.levels = &levels;
    auto grids = std::make_unique<nebw::StudyState>();
    nebw::PixelSurface picture(static_cast<int>(kN * kCellPixels), static_cast<int>(kN * kCellPixels));
    nebw::bench::SilentInteraction ui;
    const int workers = static_cast<int>(state.range(1));
    const nebw::KeptRowThreads kept;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nebw::PaintElevationMap(input, *grids, picture, ui, workers));
        benchmark::DoNotOptimize(picture.Data());
    }
    state.counters["points/s"] =
        benchmark::Counter(4.0 * kN * kN, benchmark::Counter::kIsIterationInvariantRate);
}
// Automatic range (1) or fixed thresholds (0); workers.
BENCHMARK(BM_ShowMap)->ArgsProduct({{1, 0}, {1, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
