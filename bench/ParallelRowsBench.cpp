// A 201 x 201 grid of synthetic cells of uneven cost, run row by row on 1, 2, 4 ... threads and on
// every core, to see what spreading the rows gains and what the handout and reports cost.
// BM_KeptShortCalls: one short call (101 rows of about 1 or 10 µs) on kept threads, made right
// after the last or after a pause of the calling thread (µs): what a call costs beyond its rows
// when the threads are still about and when they sleep.

#include "core/ParallelRows.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// Busy for `us` microseconds (a sleep would hand the core back, as a calling thread at work does not).
void BusyFor(double us) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::micro>(us);
    while (std::chrono::steady_clock::now() < until) {
    }
}

void BM_KeptShortCalls(benchmark::State& state) {
    const double rowUs = static_cast<double>(state.range(0));
    const double pauseUs = static_cast<double>(state.range(1));
    constexpr int kRows = 101;
    std::vector<double> done(kRows);
    const nebw::KeptRowThreads kept;
    nebw::RunParallelRows(kRows, [&](int row) { done[static_cast<std::size_t>(row)] = 0; }, {}, {}, 8);
    for (auto _ : state) {
        state.PauseTiming();
        BusyFor(pauseUs);
        state.ResumeTiming();
        nebw::RunParallelRows(
            kRows,
            [&](int row) {
                BusyFor(rowUs);
                done[static_cast<std::size_t>(row)] += 1;
            },
            {}, {}, 8);
    }
    benchmark::DoNotOptimize(done.data());
    state.counters["rows_us_per_worker"] = kRows * rowUs / 8;
}
BENCHMARK(BM_KeptShortCalls)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 1000})
    ->Args({10, 1000})
    ->ArgNames({"row_us", "pause_us"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
