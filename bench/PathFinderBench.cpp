// The path finder's scan over a 2,000-line site file spread over the sample terrain of the built
// program folder (14..16 E, 37..39 N), from DINNAMMARE with a 20 m antenna at 10370 MHz: the model
// scan through the scripted seam, and the same scan through the PathFinder window, offscreen, with
// the Qt seam.

#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/SiteFile.h"
#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "radiolink/PathFinder.h"
#include "radiolink/ui/PathFinderWindow.h"
#include "support/OffscreenApplication.h"
#include "support/WindowInteraction.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts the same 2,000 generated sites through the scan twice over, so that the two times can be
// set side by side. SiteText makes the sites; BM_PathFinderScan parses them once through SiteLines
// and scans them in memory, while BM_PathFinderWindow writes them to a temporary file and hands
// its path to the application state. Both take terrain from kGeo and skip themselves when the
// sample tile is missing. Positions are in arc seconds.
constexpr double kS = 3600;
constexpr double kOriginLat = 38 * kS + 9 * 60 + 30;  // DINNAMMARE
constexpr double kOriginLon = 15 * kS + 27 * 60 + 42;
const std::string kGeo = std::string(NEBW_BUILT_APP_DIR) + "/geo";

bool SampleTerrainBuilt() { return std::filesystem::exists(kGeo + "/E014N37.dem"); }

// Sites at fixed pseudo-random places over the four tiles, as the site file holds them (UTF-8 here).
std::string SiteText() {
    std::string text;
    std::uint64_t state = 7;
    // A linear congruential generator wrapping modulo 2^64. Its top 53 bits divided by 2^53 give a
    // value from 0 up to, but not including, 1. The fixed seed yields the same sites on each call,
    // which keeps both benchmarks on equal input.
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < 2000; ++i) {
        // Longitude and latitude are drawn in statements of their own, which fixes the order of
        // the draws. The factor 1.999 keeps them below 16 and 39 degrees, inside the four tiles: a
        // draw of 0.5 gives 14.9995 degrees, or 53998.2 seconds.
        const double lon = (14 + 1.999 * next()) * kS;
        const double lat = (37 + 1.999 * next()) * kS;
        text += "SITE " + std::to_string(i) + "\t" + nebw::FormatCoord(lon, 0) + "\t" + nebw::FormatCoord(lat, 1) +
                "\t0.0\t0\r\n";
    }
    return text;
}

// The same sites as the site file's reader takes them.
nebw::TableRead SiteLines() {
    return nebw::ReadTableBytes(nebw::Utf8ToCp1252(SiteText()), nebw::SiteFileLayout(), "site.sit");
}

void BM_PathFinderScan(benchmark::State& state) {
    if (!SampleTerrainBuilt()) {
        // SkipWithError only marks the run as failed; the return is what keeps the rest from
        // running.
        state.SkipWithError("sample terrain not built");
        return;
    }
    nebw::TileCache tiles(kGeo);
    const nebw::TableRead lines = SiteLines();
    nebw::PathFinderScanInput input;
    input.OriginLat = kOriginLat;
    input.OriginLon = kOriginLon;
    input.AntennaHeight = 20;
    input.FreqMHz = 10370;
    std::size_t listed = 0;
    for (auto _ : state) {
        nebw::ScriptedInteraction ui;
        // Zeroed for each pass, so that the counter shows the rows of one scan and not a sum over
        // the iterations.
        listed = 0;
        nebw::PathFinderScanHooks hooks;
        hooks.row = [&listed](const nebw::PathFinderRow&) { ++listed; };
        benchmark::DoNotOptimize(nebw::ScanPathFinderSites(input, lines, tiles, ui, hooks));
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PathFinderScan)->Unit(benchmark::kMillisecond);

void BM_PathFinderWindow(benchmark::State& state) {
    if (!SampleTerrainBuilt()) {
        state.SkipWithError("sample terrain not built");
        return;
    }
    nebw::bench::OffscreenApplication("PathFinderBench");
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nebw-pathfinder-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string sites = (folder / "site.sit").string();
    nebw::ReplaceFileContents(sites, nebw::Utf8ToCp1252(SiteText()));

    nebw::AppState app;
    app.program.AppPath = folder.string();
    app.terrain.tiles = std::make_unique<nebw::TileCache>(kGeo);
    app.settings.DbSitePath = sites;
    app.settings.Link.FrequencyMHz = "10370";
    nebw::bench::WindowInteraction ui;
    std::size_t listed = 0;
    {
        // The inner block destroys the windows before app and ui, which they were built on, and
        // before the folder is removed.
        nebw::AppWindows windows(app, ui);
        windows.programEnd = [] {};
        nebw::Form16& finder = windows.PathFinder();
        for (auto _ : state) {
            finder.calcolatratte_pathfinder(kOriginLat, kOriginLon, 20, "DINNAMMARE");
            listed = static_cast<std::size_t>(finder.Riga);
        }
        finder.i_out_Click();
    }
    std::filesystem::remove_all(folder);
    state.counters["listed"] = static_cast<double>(listed);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PathFinderWindow)->Unit(benchmark::kMillisecond);

}  // namespace
