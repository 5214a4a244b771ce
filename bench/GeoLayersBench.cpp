// The geodata layers of a 1:2,000,000 map over Sicily and Calabria (centre 15 E, 38.3 N, every
// layer on): every tile read and turned into picture segments, on one core. The tiles are the
// built program folder's; without its vector tiles a synthetic set of the same size stands in
// (about 60,000 municipal, 6,000 provincial and 20,000 coast segments over 22 squares).

#include "support/SilentInteraction.h"
#include "core/MapWindow.h"
#include "core/TerrainTiles.h"
#include "mapview/GeoLayers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kN = 200;
constexpr double kCellPixels = 923.0 / kN;  // the main window on a 1920 x 1040 desktop

class CountingCanvas : public nebw::GeoCanvas {
public:
    void Pen(int width, std::int32_t colour, bool dotted) override { pens += width + colour + (dotted ? 1 : 0); }
    void Segment(int x1, int y1, int x2, int y2) override {
        ++segments;
        checksum += x1 + y1 + x2 + y2;
    }
    void City(const nebw::GeoCityLabel& label) override { checksum += static_cast<long>(label.gx); }
    long segments = 0;
    long checksum = 0;
    long pens = 0;
};

// A program folder of synthetic tiles, removed at the end of the run.
class SyntheticTiles {
public:
    SyntheticTiles() {
        std::string pattern = (fs::temp_directory_path() / "nebw-geobench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        fs::create_directories(fs::path(path_) / "geo");
        std::mt19937 random(16);
        int squares = 0;
        for (int lat = 36; lat <= 40; ++lat) {
            for (int lon = 12; lon <= 17 && squares < 22; ++lon, ++squares) {
                Write(lon, lat, ".ad4", 2730, random);
                Write(lon, lat, ".ad3", 280, random);
                Write(lon, lat, ".coa", 910, random);
            }
        }
    }
    ~SyntheticTiles() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    // Random walks of short steps inside the square, written as the converters write them.
    void Write(int lon, int lat, const char* extension, int segments, std::mt19937& random) const {
        std::uniform_real_distribution<double> where(0.0, 1.0);
        std::normal_distribution<double> step(0.0, 0.004);
        std::ofstream out(nebw::GeoTilePath(path_, lon, lat, extension), std::ios::binary);
        double x = lon + where(random), y = lat + where(random);
        char line[128];
        for (int i = 0; i < segments; ++i) {
            if (i % 50 == 0) x = lon + where(random), y = lat + where(random);
            const double x2 = x + step(random), y2 = y + step(random);
            std::snprintf(line, sizeof line, "%.7f\t%.7f\t%.7f\t%.7f\r\n", x, y, x2, y2);
            out << line;
            x = x2;
            y = y2;
        }
    }
    std::string path_;
};

// The built program folder when it holds the converted vector tiles, else a synthetic one.
std::string TileFolder() {
    const fs::path built(NEBW_BUILT_APP_DIR);
    if (fs::exists(built / "geo" / "E015N38.ad4")) return built.string();
    static SyntheticTiles synthetic;
    std::fprintf(stderr, "no vector tiles in %s/geo: synthetic tiles\n", NEBW_BUILT_APP_DIR);
    return synthetic.Path();
}

void BM_ShowGeoDetail(benchmark::State& state) {
    nebw::MapWindow map;
    nebw::SetMapWindowGeometry(map, 15 * 3600, 38.3 * 3600, 2000000, kN);
    nebw::GeoLayersInput input;
    input.map = &map;
    input.MapCellPixels = kCellPixels;
    input.TownDensityLevel = 4;
    input.DbTownCountry = "IT";
    input.MapShowRoads = input.MapShowHighways = input.MapShowTownBounds = true;
    input.MapShowProvBounds = input.MapShowRegionBounds = true;
    input.geoDetail = nebw::DefaultGeoDetailSettings();
    input.AppPath = TileFolder();
    nebw::bench::SilentInteraction ui;
    long segments = 0;
    for (auto _ : state) {
        CountingCanvas canvas;
        benchmark::DoNotOptimize(nebw::DrawGeoDetail(input, canvas, ui));
        benchmark::DoNotOptimize(canvas.checksum);
        segments = canvas.segments;
    }
    const nebw::TileRange r = nebw::GeoTileRange(map);
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["squares"] = (r.east - r.west + 1) * (r.north - r.south + 1);
}
BENCHMARK(BM_ShowGeoDetail)->Unit(benchmark::kMillisecond);

}  // namespace
