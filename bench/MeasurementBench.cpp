// Speed of the FM viewer's model on a large drive-test log: an STC log of 50,000 lines over 20
// frequencies, every line its own sample number (the longest walk a log of that size gives: 50,000
// samples, each looked up in all 20 slots). Measured on one core:
//   - reading the log's bytes into an emptied store (the counter "store_MB" is the store's size);
//   - the all-frequency drawing walk over that store, and the single-frequency one;
//   - the misureaccess.txt lines of a drawing;
//   - the export walk and the KML text of all frequencies.

#include <benchmark/benchmark.h>

#include <string>

#include "core/Coordinates.h"
#include "core/MapWindow.h"
#include "core/TextFile.h"
#include "measurements/FmDriveTestLog.h"
#include "measurements/FmMeasureExport.h"
#include "measurements/FmMeasureMap.h"
#include "startup/OptionFiles.h"

namespace {

using namespace nebw;

constexpr int kLines = 50000;
constexpr int kFrequencies = 20;

// A route along the coast heading north-east, 20 arc-seconds a line; frequencies 88.1 .. 107.1 MHz
// a megahertz apart, taken in turn; levels and S/N vary along the route.
std::string LargeLog() {
    std::string text = "STC scanner log\r\nFreq\tLevel\tCenter\tTime\tPI\tLat\tLon\tN\tSN\r\n";
    text.reserve(static_cast<std::size_t>(kLines) * 80);
    for (int i = 1; i <= kLines; ++i) {
        const int f = i % kFrequencies;
        const double lat = 136000 + i * 0.02, lon = 55000 + i * 0.015;
        text += std::to_string(88.1 + f) + "\t" + std::to_string(40 + (i * 7) % 45) + "\t" +
                std::to_string((i * 13) % 90 - 45) + "\t10:00:00\t" + std::to_string(5201 + f) + "\t" +
                FormatCoord(lat, 1) + "\t" + FormatCoord(lon, 0) + "\t" + std::to_string(i) + "\t" +
                std::to_string((i * 3) % 50) + "\r\n";
    }
    return Utf8ToCp1252(text);
}

const std::string& LogBytes() {
    static const std::string bytes = LargeLog();
    return bytes;
}

struct Loaded {
    FmSampleStore store;
    MapWindow map;
    LevelScaleTable levels;
    Loaded() {
        const DriveTestLogRead read = ReadDriveTestLog(LogBytes(), store);
        const RouteFit fit = FitRoute(read.extent);
        SetMapWindowGeometry(map, fit.MapCentreLon, fit.MapCentreLat, fit.MapScale, 200);
        const int t[] = {90, 80, 70, 60};
        for (int i = 1; i <= 4; ++i) levels.LevelScaleValue(i) = static_cast<std::int16_t>(t[i - 1]);
    }
};

Loaded& Store() {
    static Loaded loaded;
    return loaded;
}

void BM_ReadDriveTestLog(benchmark::State& state) {
    const std::string& bytes = LogBytes();
    FmSampleStore store;
    for (auto _ : state) {
        store.Clear();
        benchmark::DoNotOptimize(ReadDriveTestLog(bytes, store));
    }
    state.counters["store_MB"] = static_cast<double>(store.TableBytes()) / (1024.0 * 1024.0);
    state.counters["slots"] = static_cast<double>(store.SlotsWithSamples().size());
}
BENCHMARK(BM_ReadDriveTestLog)->Unit(benchmark::kMillisecond);

void BM_AllFrequencyWalk(benchmark::State& state) {
    Loaded& l = Store();
    FmViewSettings settings;
    settings.Check6 = false;
    settings.Combo1 = "5211";
    FmReferenceLevels ref;
    for (auto _ : state) benchmark::DoNotOptimize(FmDrawing(l.store, settings, ref, l.levels, l.map, 4.0));
    state.counters["samples"] = l.store.MisLastSample;
}
BENCHMARK(BM_AllFrequencyWalk)->Unit(benchmark::kMillisecond);

void BM_SingleFrequencyWalk(benchmark::State& state) {
    Loaded& l = Store();
    FmViewSettings settings;
    settings.NFreMis = FrequencySlot(98.1);
    settings.Combo1 = "5211";
    FmReferenceLevels ref;
    for (auto _ : state) benchmark::DoNotOptimize(FmDrawing(l.store, settings, ref, l.levels, l.map, 4.0));
}
BENCHMARK(BM_SingleFrequencyWalk)->Unit(benchmark::kMillisecond);

void BM_AccessLines(benchmark::State& state) {
    Loaded& l = Store();
    FmViewSettings settings;
    settings.Check6 = false;
    FmReferenceLevels ref;
    const FmDrawingResult drawing = FmDrawing(l.store, settings, ref, l.levels, l.map, 4.0);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const FmDrawnSample& s : drawing.samples) bytes += MisureAccessLine(s).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_AccessLines)->Unit(benchmark::kMillisecond);

void BM_KmlExport(benchmark::State& state) {
    Loaded& l = Store();
    FmViewSettings settings;
    settings.Check6 = false;
    settings.Combo1 = "5211";
    FmReferenceLevels ref;
    for (auto _ : state) {
        const std::vector<MeasureExportRow> rows = MeasureExportWalk(l.store, settings, ref, FmExportWalk::Kml);
        benchmark::DoNotOptimize(MeasureKml(rows, "/opt/nebw"));
    }
}
BENCHMARK(BM_KmlExport)->Unit(benchmark::kMillisecond);

}  // namespace
