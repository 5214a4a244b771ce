// Speed of the project file codec on a 20-transmitter project (about 5.6 MB, almost all grid rows):
// the whole file built in memory, and the whole file checked and decoded into a record. No disk.

#include <benchmark/benchmark.h>

#include <string>

#include "project/ProjectFile.h"

namespace {

using namespace nebw;

// Measures encoding and decoding on one made-up record, which TwentyTransmitters builds outside
// the timed loops. TxLast is the last index, 19, and must agree with the 20 stations and the 20
// sets of corner rows; the grid loops include both ends. Losses follow from the indices, so the
// content varies but is the same on each run: station 2, row 3, column 4 gives 69 % 1500 / 10 =
// 6.9 and 9 % 400 / 10 = 0.9.
ProjectRecord TwentyTransmitters() {
    ProjectRecord r;
    r.header.TxLast = 19;
    r.header.PrjService = "RADIO";
    for (int t = 0; t < 20; ++t) {
        StationRecord s;
        s.TxSiteName = "SITE " + std::to_string(t);
        s.TxLon = 54000 + 100 * t;
        s.TxLat = 137000 - 50 * t;
        s.TxPatternText = std::string(2000, 'p');
        r.header.stations.push_back(s);
    }
    r.corners = ProjectCornerRows(20);
    for (int t = 0; t < 20; ++t)
        for (int row = 0; row <= kProjectGridSize; ++row)
            for (int c = 0; c <= kProjectGridSize; ++c) {
                r.corners.TxCornerValid(t, row, c) = 1;
                r.corners.TxCornerLoss1(t, row, c) = static_cast<float>((row * 13 + c * 7 + t) % 1500) / 10;
                r.corners.TxCornerLoss2(t, row, c) = static_cast<float>((row + c + t) % 400) / 10;
            }
    return r;
}

void BM_EncodeProject20(benchmark::State& state) {
    const ProjectRecord record = TwentyTransmitters();
    for (auto _ : state) {
        std::string file = EncodeProject(record);
        benchmark::DoNotOptimize(file.data());
    }
    // Encodes once more after the timed loop, just to learn the file size for the byte rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(EncodeProject(record).size()));
}
BENCHMARK(BM_EncodeProject20)->Unit(benchmark::kMillisecond);

void BM_DecodeProject20(benchmark::State& state) {
    const std::string file = EncodeProject(TwentyTransmitters());
    for (auto _ : state) {
        // The record lives for one iteration, so freeing it is timed along with the decoding.
        ProjectRecord record = DecodeProject(file);
        benchmark::DoNotOptimize(record.header.TxLast);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_DecodeProject20)->Unit(benchmark::kMillisecond);

}  // namespace
