// The sample site and stations files of the built program folder against its terrain.

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "stations/SiteFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

TEST(SampleData, SitesStandOnTheTerrainAndPeaksAreTheHighestNearby) {
    const fs::path app(NEBW_BUILT_APP_DIR);
    if (!fs::exists(app / "geo" / "E015N38.dem")) GTEST_SKIP() << "no sample terrain in this build";
    TileCache tiles((app / "geo").string());
    const std::string sites = (app / "site.sit").string();
    // The points the high points were searched around (degrees north, east).
    const std::map<std::string, std::pair<double, double>> peaks = {
        {"ETNA", {37.751, 14.992}},      {"PIZZO CARBONARA", {37.893, 14.022}}, {"MONTE SORO", {37.928, 14.692}},
        {"MONTALTO", {38.160, 15.917}},  {"MONTE LAURO", {37.117, 14.817}},     {"DINNAMMARE", {38.158, 15.462}},
        {"PEAK MESSINA", {38.238, 15.532}}, {"PEAK SCILLA", {38.235, 15.727}},
    };
    const auto names = ReadStartupSiteNames(sites);
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto site = FindSite(sites, name);
        ASSERT_TRUE(site.has_value());
        const double lon = ParseCoord(site->Longitude);
        const double lat = ParseCoord(site->Latitude);
        const double height = TerrainHeight(tiles, lon, lat);
        EXPECT_EQ(site->Elevation, FormatNumber(height, "#0.0"));
        const auto peak = peaks.find(name);
        if (peak == peaks.end()) continue;
        // Every tile sample (6 arc-seconds apart) within 2 km of the searched point.
        const double plat = peak->second.first * 3600, plon = peak->second.second * 3600;
        const double span = 2000.0 / 30.0 + 6;  // arc-seconds, generous in both directions
        for (double y = std::floor((plat - span) / 6) * 6; y <= plat + span; y += 6) {
            for (double x = std::floor((plon - span * 1.3) / 6) * 6; x <= plon + span * 1.3; x += 6) {
                if (GeodesicDistance(plat, y, plon, x) > 2000) continue;
                ASSERT_LE(TerrainHeight(tiles, x, y), height) << x / 3600 << " " << y / 3600;
            }
        }
    }
    // ETNA as the issue reads it on today's tiles.
    const auto etna = FindSite(sites, "ETNA");
    ASSERT_TRUE(etna.has_value());
    EXPECT_EQ(etna->Elevation, "3293.0");
}

TEST(SampleData, EveryStationStandsOnItsSite) {
    const fs::path app(NEBW_BUILT_APP_DIR);
    const auto lines = ReadTextLines((app / "stations.sta").string());
    ASSERT_TRUE(lines.has_value());
    ASSERT_FALSE(lines->empty());
    for (const std::string& line : *lines) {
        if (line.empty()) continue;
        SCOPED_TRACE(line);
        const auto fields = SplitText(line, ';');
        ASSERT_GE(fields.size(), 22u);
        const auto site = FindSite((app / "site.sit").string(), fields[2]);
        ASSERT_TRUE(site.has_value());
        EXPECT_EQ(LeadingNumber(fields[3]), ParseCoord(site->Longitude));
        EXPECT_EQ(LeadingNumber(fields[4]), ParseCoord(site->Latitude));
        EXPECT_EQ(LeadingNumber(fields[5]), std::round(LeadingNumber(site->Elevation)));
    }
}

// The shipped settings name these working folders; a missing one sends the project, measurement and
// polygon dialogs to the program folder itself, among its tables.
TEST(SampleData, TheFoldersTheShippedSettingsNameExist) {
    const fs::path app(NEBW_BUILT_APP_DIR);
    const auto lines = ReadTextLines((app / "neb_base.ini").string());
    ASSERT_TRUE(lines && lines->size() > 15);
    for (const std::size_t line : {11u, 13u, 14u, 15u}) {
        SCOPED_TRACE((*lines)[line - 1]);
        EXPECT_TRUE(fs::is_directory(app / (*lines)[line - 1]));
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
