// A 201 x 201 grid of synthetic cells of uneven cost, run row by row on 1, 2, 4 ... threads and on
// every core, to see what spreading the rows gains and what the handout and reports cost.

#include "core/ParallelRows.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 201;

double Cell(int row, int column) {
    double v = 0.001 * row + 0.0007 * column;
    const int steps = 20 + (row % 13) * 20;
    for (int i = 0; i < steps; ++i) v = std::sin(v + 0.1 * i);
    return v;
}

void BM_GridRows(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::vector<double> grid(static_cast<std::size_t>(kSide) * kSide);
    int reports = 0;
    for (auto _ : state) {
        nebw::RunParallelRows(
            kSide,
            [&](int row) {
                for (int c = 0; c < kSide; ++c) grid[static_cast<std::size_t>(row) * kSide + c] = Cell(row, c);
            },
            [&](int, int) { ++reports; }, [] { return false; }, threads);
        benchmark::DoNotOptimize(grid.data());
    }
    state.counters["threads"] = threads > 0 ? threads : nebw::RowThreadCount();
    state.counters["reports/run"] = benchmark::Counter(reports, benchmark::Counter::kAvgIterations);
}
// 0 = one thread per core.
BENCHMARK(BM_GridRows)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
