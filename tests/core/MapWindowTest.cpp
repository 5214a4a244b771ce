/*
 * Checks how a map window is derived from centre, scale and grid size, and how positions convert
 * between degrees, Mercator metres and grid units. SetMapWindow is the centre of it: one call sets
 * the edges and metres per pixel, places the tile cache around the window, looks up the
 * refractivity of the centre and clears the hovered towns. The tests call it and then read the map
 * and the cache, which keep their state between calls, so several tests set old values first to
 * see what changes.
 */
#include "core/MapWindow.h"

#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// The expected x is 9 degrees in radians times the sphere radius of Web Mercator, 0.1570796 x
// 6378137 = 1001875.417 m.
TEST(Mercator, RoundTrip) {
    const MercatorPoint m = LonLatToMercator(9, 45);
    EXPECT_NEAR(m.x, 1001875.417, 0.001);
    const GeoPointDeg g = MercatorToLonLat(m);
    EXPECT_NEAR(g.lon, 9, 1e-12);
    EXPECT_NEAR(g.lat, 45, 1e-12);
    EXPECT_NEAR(LonLatToMercator(0, 0).y, 0, 1e-7);
}

class MapWindowTest : public ::testing::Test {
protected:
    // Must stay declared before the cache, whose initializer reads the folder's path. No tile is
    // written here, so the cache finds no files.
    test::TempFolder folder;
    TileCache tiles{folder.Path() + "/geo"};
    RefractivityMaps noMaps;
    MapWindow map;
};

// Scale 200000 gives about 20 km on the ground from the centre to each edge. That is 20 / 111.32 =
// 0.1797 degrees of latitude, and divided by cos 45 it is 0.2541 degrees of longitude.
TEST_F(MapWindowTest, WindowAroundNineEastFortyFiveNorth) {
    EXPECT_TRUE(SetMapWindow(map, 9 * kS, 45 * kS, 200000, 200, tiles, noMaps));
    EXPECT_NEAR(map.MapWest / kS, 8.745919, 1e-6);
    EXPECT_NEAR(map.MapEast / kS, 9.254081, 1e-6);
    EXPECT_NEAR(map.MapSouth / kS, 44.820337, 1e-6);
    EXPECT_NEAR(map.MapNorth / kS, 45.179663, 1e-6);
    // These are Mercator metres, not ground metres: 40 km over 200 cells is 200 m on the ground,
    // stretched by 1 / cos 45 to about 282.84.
    EXPECT_NEAR(map.MapMetresPerPixel, 282.8418, 1e-4);
    const GridPoint ne = GeoToPixel(map, map.MapEast, map.MapNorth);
    EXPECT_NEAR(ne.x, 200, 1e-9);
    // The top edge falls close to 200 but not exactly on it, unlike the right edge.
    EXPECT_NEAR(ne.y, 200.0016, 1e-4);
    EXPECT_EQ(map.DemTileWindow(), (TileRange{8, 44, 9, 45}));
    // The cache reaches two tiles beyond the tile window on each side: 8 - 2 = 6 up to 9 + 2 = 11,
    // and 44 - 2 = 42 up to 45 + 2 = 47.
    EXPECT_EQ(tiles.Range(), (TileRange{6, 42, 11, 47}));
}

TEST_F(MapWindowTest, GridAndGeoConvertBothWays) {
    SetMapWindow(map, 9 * kS, 45 * kS, 200000, 200, tiles, noMaps);
    const GridPoint sw = GeoToPixel(map, map.MapWest, map.MapSouth);
    EXPECT_NEAR(sw.x, 0, 1e-9);
    EXPECT_NEAR(sw.y, 0, 1e-9);
    const ArcSecondPoint back = PixelToGeo(map, 0, 0);
    EXPECT_NEAR(back.lon, map.MapWest, 1e-6);
    EXPECT_NEAR(back.lat, map.MapSouth, 1e-6);
    const ArcSecondPoint mid = PixelToGeo(map, 123.4, 56.7);
    const GridPoint again = GeoToPixel(map, mid.lon, mid.lat);
    EXPECT_NEAR(again.x, 123.4, 1e-9);
    EXPECT_NEAR(again.y, 56.7, 1e-9);
    // Outside the map: no clipping.
    EXPECT_LT(GeoToPixel(map, 8 * kS, 45 * kS).x, 0);
}

// Doubling the grid size halves the metres per pixel and leaves the edges where they were.
TEST_F(MapWindowTest, HalfWidthDoesNotDependOnTheGridSize) {
    MapWindow other;
    SetMapWindow(map, 9 * kS, 45 * kS, 200000, 200, tiles, noMaps);
    SetMapWindow(other, 9 * kS, 45 * kS, 200000, 400, tiles, noMaps);
    EXPECT_EQ(other.MapWest, map.MapWest);
    EXPECT_NEAR(other.MapMetresPerPixel * 2, map.MapMetresPerPixel, 1e-9);
}

TEST_F(MapWindowTest, ZoomKeepsTheCachePanningOutsideRecreatesIt) {
    SetMapWindow(map, 9 * kS, 45 * kS, 200000, 200, tiles, noMaps);
    // Asking for a height makes the cache load tile 9, 45; it counts as loaded even though there
    // is no file for it.
    TerrainHeight(tiles, 9.1 * kS, 45.1 * kS);
    SetMapWindow(map, 9 * kS, 45 * kS, 50000, 200, tiles, noMaps);
    EXPECT_TRUE(tiles.IsLoaded(9, 45));
    EXPECT_EQ(tiles.Range(), (TileRange{6, 42, 11, 47}));
    SetMapWindow(map, 12.5 * kS, 45.5 * kS, 200000, 200, tiles, noMaps);
    EXPECT_EQ(tiles.Range(), (TileRange{9, 43, 15, 47}));  // tile window 11..13 x 45
    // Tile 9, 45 still lies inside the new range, so its absence shows that the cache was built
    // anew and not merely moved.
    EXPECT_FALSE(tiles.IsLoaded(9, 45));
}

TEST_F(MapWindowTest, RefractivityOfTheCentreFromTheMapsOfTheProgramFolder) {
    const std::string app = NEBW_BUILT_APP_DIR;
    // Needs the real map files in the built program's folder and is skipped where they are absent.
    if (!std::filesystem::exists(app + "/dn50.txt") || !std::filesystem::exists(app + "/n050.txt")) {
        GTEST_SKIP() << "refractivity maps not in " << app;
    }
    ScriptedInteraction ui;
    const RefractivityMaps maps = RefractivityMaps::Load(app, ui);
    EXPECT_TRUE(ui.shown.empty());
    struct Case {
        double lon, lat, deltaN, n0;
    } cases[] = {{9, 45, 40.855, 324.816}, {-9, 45, 45.600, 332.739}};
    for (const Case& c : cases) {
        SetMapWindow(map, c.lon * kS, c.lat * kS, 200000, 200, tiles, maps);
        EXPECT_DOUBLE_EQ(map.DeltaN, c.deltaN) << c.lon;
        EXPECT_DOUBLE_EQ(map.N0, c.n0) << c.lon;
    }
}

// Edges plus margin are rounded towards minus infinity. For 14.5 E, 14.5 - 0.5043 = 13.9957 gives
// 13 and 14.5 + 0.5043 = 15.0043 gives 15; without the margin both edges would stay in tile 14.
TEST_F(MapWindowTest, TileWindowRoundsDownWithTheMargin) {
    struct Case {
        double lonDeg, latDeg;
        TileRange window;
    } cases[] = {
        {9, 45, {8, 44, 9, 45}},
        {-0.1, -0.1, {-1, -1, 0, 0}},     // across 0: west and south go to -1, not 0
        {-9, -45, {-10, -46, -9, -45}},
        {14.5, 37.5, {13, 37, 15, 37}},   // 0.2265 + 0.2778 degrees reach both neighbours
    };
    for (const Case& c : cases) {
        SetMapWindow(map, c.lonDeg * kS, c.latDeg * kS, 200000, 200, tiles, noMaps);
        EXPECT_EQ(map.DemTileWindow(), c.window) << c.lonDeg << " " << c.latDeg;
    }
}

TEST_F(MapWindowTest, ResetsTheHoveredTowns) {
    map.UiHoverTown = 7;
    map.UiHoverTownPrev = 3;
    SetMapWindow(map, 9 * kS, 45 * kS, 200000, 200, tiles, noMaps);
    EXPECT_EQ(map.UiHoverTown, 0);
    EXPECT_EQ(map.UiHoverTownPrev, 0);
}

TEST_F(MapWindowTest, RefractivityPairChangesOnlyWhenBothMapsServeTheCentre) {
    // One line per latitude row, 241 numbers, every line starting with blanks as published.
    auto mapText = [](int rows, double value) {
        // Field c, counted from 0, holds value + c, so the result tells which column was read. The
        // rows are identical; the row shows only through whether the line exists. With 241 x 121
        // points 1.5 degrees apart, 9 E is field 9 / 1.5 = 6 and 45 N is line (90 - 45) / 1.5 =
        // 30.
        std::string line;
        for (int c = 0; c < 241; ++c) line += "   " + std::to_string(value + c).substr(0, 6);
        std::string text;
        for (int r = 0; r < rows; ++r) text += line + "\r\n";
        return text;
    };
    struct Case {
        int deltaNRows, n0Rows;
        double deltaN, n0;
    } cases[] = {
        {121, 121, 46, 306},  // both complete: field 6 of line 30
        {121, 20, 40, 320},   // N0 lacks line 30: both stay
        {20, 121, 40, 320},   // DeltaN lacks it: both stay
    };
    for (const Case& c : cases) {
        const RefractivityMaps maps = RefractivityMaps::FromTexts(mapText(c.deltaNRows, 40), mapText(c.n0Rows, 300));
        // Set again for each case, because a refused lookup leaves the old pair in place and the
        // previous case would show through.
        map.DeltaN = 40;
        map.N0 = 320;
        SetMapWindow(map, 9 * kS, 45 * kS, 200000, 200, tiles, maps);
        EXPECT_DOUBLE_EQ(map.DeltaN, c.deltaN) << c.deltaNRows << " " << c.n0Rows;
        EXPECT_DOUBLE_EQ(map.N0, c.n0) << c.deltaNRows << " " << c.n0Rows;
    }
}

TEST_F(MapWindowTest, MissingMapsKeepThePreviousValues) {
    ScriptedInteraction ui;
    // The temporary folder is empty, so both files are reported, but the returned maps can still
    // be passed to SetMapWindow.
    const RefractivityMaps maps = RefractivityMaps::Load(folder.Path(), ui);
    ASSERT_EQ(ui.Messages().size(), 2u);  // once per file
    EXPECT_NE(ui.Messages()[0].find("dn50.txt"), std::string::npos);
    map.DeltaN = 40;
    map.N0 = 320;
    SetMapWindow(map, 9 * kS, 45 * kS, 200000, 200, tiles, maps);
    EXPECT_EQ(map.DeltaN, 40);
    EXPECT_EQ(map.N0, 320);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
