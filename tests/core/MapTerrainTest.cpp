/*
 * Checks that loading the terrain grid for a map window gives the right heights, extremes, status
 * texts and messages. Each test writes small synthetic tiles into a temporary folder, opens a tile
 * cache on its "geo" subfolder, runs LoadDEM and compares the result with heights looked up point
 * by point or worked out by hand. The scripted interaction records texts, progress, yields and
 * messages, so the order of reports can be checked as well as the numbers. Tiles must be written
 * before the cache reads them, and a cache carries its loaded tiles from one LoadDEM call to the
 * next.
 */
#include "core/MapTerrain.h"

#include "core/MapWindow.h"
#include "core/Numeric.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Arc-seconds in one degree: window centres and station positions are given in arc-seconds, tile
// names and indices in whole degrees.
constexpr double kS = 3600;

// Puts the window centre exactly on the corner shared by the four tiles, so even a small window
// needs all of them. Longitude alone decides the height, which lets a test work out expected
// values by hand.
class LoadDemTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    RefractivityMaps noMaps;
    MapWindow map;
    ScriptedInteraction ui;
    void SetUp() override {
        // Heights rise 1 m per sample eastwards from 100 m, in the four tiles around 9 E 45 N.
        for (const char* name : {"E008N44", "E009N44", "E008N45", "E009N45"}) {
            // The height depends on the column only and starts again at 100 m at the west edge of
            // each tile, so it drops back at 9 E instead of rising on.
            folder.Write(std::string("geo/") + name + ".dem", test::TileBytes([](int, int c) { return 100 + c; }));
        }
        map.MapCentreLon = 9 * kS;
        map.MapCentreLat = 45 * kS;
    }
};

TEST_F(LoadDemTest, FillsTheCornersAndShowsItsProgress) {
    TileCache tiles(folder.Path() + "/geo");
    const DemLoadResult r = LoadDEM(map, tiles, noMaps, {}, ui);
    EXPECT_TRUE(r.MapDemLoaded);
    for (int tx = 8; tx <= 9; ++tx) {
        for (int ty = 44; ty <= 45; ++ty) EXPECT_TRUE(tiles.IsLoaded(tx, ty));
    }
    // Two opposite corners and one point inside, each converted back to its position and looked up
    // directly.
    for (auto [x, y] : {std::pair{0, 0}, {200, 200}, {37, 121}}) {
        const ArcSecondPoint g = PixelToGeo(map, x, y);
        EXPECT_EQ(r.MapHeightGrid.AtXY(x, y), TerrainHeight(tiles, g.lon, g.lat));
    }
    EXPECT_GT(r.DemMaxHeight, r.DemMinHeight);
    // Without stations the elevation range equals the terrain extremes;
    // StationsAreLiftedOntoTheTerrain shows where the two part.
    EXPECT_EQ(r.MapElevTop, r.DemMaxHeight);
    EXPECT_EQ(r.MapElevBottom, r.DemMinHeight);

    // The percentage lines are picked out by their prefix so that their number can be checked
    // apart from the other texts.
    std::vector<std::string> grid;
    for (const std::string& s : ui.statusTexts) {
        if (s.rfind("DTM Grid Loading: ", 0) == 0) grid.push_back(s);
    }
    // Steps of 10 % from 0.0 to 100.0 make 11 lines. With the two opening texts and the empty one
    // that clears the status at the end, the total is 2 + 11 + 1 = 14. The size is asserted first
    // because the lines below index into the vector.
    ASSERT_EQ(grid.size(), 11u);
    EXPECT_EQ(grid[1], "DTM Grid Loading: 10.0 %");
    EXPECT_EQ(grid.back(), "DTM Grid Loading: 100.0 %");
    ASSERT_EQ(ui.statusTexts.size(), 14u);
    EXPECT_EQ(ui.statusTexts[0], "Loading DTM... ");
    EXPECT_EQ(ui.statusTexts[1], "Setting Map...");
    EXPECT_EQ(ui.statusTexts[2], "DTM Grid Loading: 0.0 %");
    EXPECT_EQ(ui.statusTexts.back(), "");
    EXPECT_GE(ui.yields, 11);
    EXPECT_TRUE(ui.Messages().empty());
}

// The grid is read by rows of shared coordinates through a cursor: on rough terrain of four tiles
// whose samples differ from tile to tile, for windows centred on the tiles' common corner and off
// it, small and large, every corner holds TerrainHeight of its own point, and the extremes are the
// grid's.
TEST(LoadDemGrid, EveryCornerIsTheHeightOfItsPoint) {
    test::TempFolder folder;
    int tileNo = 0;
    for (const char* name : {"E008N44", "E009N44", "E008N45", "E009N45"}) {
        ++tileNo;
        folder.Write(std::string("geo/") + name + ".dem", test::TileBytes([tileNo](int r, int c) {
                         // Heights run from -20 to 1479 and jump between neighbouring samples. The
                         // tile number shifts the pattern by 211, so a sample taken from the wrong
                         // tile gives another height: the first sample of tile 1 is 191 and that
                         // of tile 2 is 402.
                         return (r * 37 + c * 101 + tileNo * 211) % 1500 - 20;
                     }));
    }
    RefractivityMaps noMaps;
    ScriptedInteraction ui;
    TileCache tiles(folder.Path() + "/geo");
    // Centres are in arc-seconds, so the offsets move the window only slightly off the common
    // corner. The last window also has a grid size other than 200.
    const struct {
        double lon, lat, scale;
        int n;
    } windows[] = {{9 * kS, 45 * kS, 400000, 200}, {9 * kS + 17.3, 45 * kS - 41.9, 250000, 200},
                   {9 * kS - 3.0, 45 * kS + 3.0, 20000, 200}, {9 * kS + 1, 45 * kS + 1, 300000, 137}};
    for (const auto& w : windows) {
        MapWindow map;
        map.MapCentreLon = w.lon;
        map.MapCentreLat = w.lat;
        map.MapScale = w.scale;
        map.MapGridSize = w.n;
        const DemLoadResult r = LoadDEM(map, tiles, noMaps, {}, ui);
        // The samples stay below 1500, so the first corner replaces 9999. The start at 0 holds
        // only while some corner of the window is at or above sea level.
        float lowest = 9999;
        float highest = 0;
        int differing = 0;
        for (int y = 0; y <= w.n; ++y) {
            for (int x = 0; x <= w.n; ++x) {
                const ArcSecondPoint g = PixelToGeo(map, x, y);
                const float expected = TerrainHeight(tiles, g.lon, g.lat);
                // Compares bit patterns, so even a difference in the last bit or in the sign of
                // zero counts. Counting gives one failure per window instead of up to 201 x 201 =
                // 40401.
                if (std::bit_cast<std::uint32_t>(r.MapHeightGrid.AtXY(x, y)) != std::bit_cast<std::uint32_t>(expected))
                    ++differing;
                lowest = std::min(lowest, expected);
                highest = std::max(highest, expected);
            }
        }
        EXPECT_EQ(differing, 0) << "scale " << w.scale;
        // The extremes are stored as whole numbers, so the float extremes are rounded before they
        // are compared.
        EXPECT_EQ(r.DemMinHeight, static_cast<std::int32_t>(RoundHalfEven(lowest)));
        EXPECT_EQ(r.DemMaxHeight, static_cast<std::int32_t>(RoundHalfEven(highest)));
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(LoadDemTest, StationsAreLiftedOntoTheTerrain) {
    TileCache tiles(folder.Path() + "/geo");
    const double lon = 9 * kS + 600;  // column 100: 200 m
    const double lat = 45 * kS + 60;
    // Each site gives longitude, latitude, typed ground height and antenna height. The result is
    // the higher of typed height and terrain, plus the antenna: max(150, 200) + 30 = 230.
    const DemStationSite sites[] = {
        {lon, lat, 0, 30},      // nothing typed: terrain 200 + 30
        {lon, lat, 150, 30},    // typed below the terrain: lifted
        {lon, lat, 9000.4f, 30},  // typed above the terrain: kept, and it raises the maximum
    };
    const DemLoadResult r = LoadDEM(map, tiles, noMaps, sites, ui);
    ASSERT_EQ(r.TxHeightAsl.size(), 3u);
    EXPECT_FLOAT_EQ(r.TxHeightAsl[0], 230);
    EXPECT_FLOAT_EQ(r.TxHeightAsl[1], 230);
    EXPECT_FLOAT_EQ(r.TxHeightAsl[2], 9030.4f);
    // The typed 9000.4 is rounded to 9000 in the maximum, but the elevation range still follows
    // the terrain, which ends near 700 m.
    EXPECT_EQ(r.DemMaxHeight, 9000);
    EXPECT_LT(r.MapElevTop, 800);
}

// The grid's rows on several threads leave what one thread leaves, bit for bit, with the same
// status texts, progress and yields: with every tile loaded beforehand (the rows run side by side)
// and without (they run one after another, so that tiles are read and reported in their order).
TEST_F(LoadDemTest, SeveralWorkersLeaveWhatOneLeaves) {
    // Replaces two of the fixture's smooth tiles with rough ones that include negative heights, so
    // that a row or column mixed up between threads changes the grid.
    folder.Write("geo/E008N45.dem", test::TileBytes([](int r, int c) { return (r * 7919 + c * 104729) % 3001 - 40; }));
    folder.Write("geo/E009N44.dem", test::TileBytes([](int r, int c) { return r == c ? 0 : 2 * r - c; }));
    // A grid size of n means n + 1 rows, here 201, 138, 41 and 22; none divides evenly among four
    // workers.
    struct Case {
        int gridSize;
        bool loadedFirst;
    } cases[] = {{200, true}, {200, false}, {137, true}, {40, true}, {21, true}};
    for (const Case& k : cases) {
        std::vector<DemLoadResult> results;
        std::vector<ScriptedInteraction> uis(2);
        for (int run = 0; run < 2; ++run) {
            // Each run opens its own cache; with a shared one the second run would find the tiles
            // already loaded and the case without preloading would test nothing.
            TileCache tiles(folder.Path() + "/geo");
            if (k.loadedFirst)
                for (int tx = 7; tx <= 10; ++tx)
                    for (int ty = 43; ty <= 46; ++ty) tiles.Load(tx, ty);
            MapWindow m = map;
            m.MapGridSize = k.gridSize;
            m.MapScale = 400000;
            m.MapCentreLon = 9 * kS + 123;
            m.MapCentreLat = 45 * kS - 77;
            // The last argument is the number of workers: one in the first run, four in the
            // second.
            results.push_back(LoadDEM(m, tiles, noMaps, {}, uis[static_cast<std::size_t>(run)], run == 0 ? 1 : 4));
        }
        const std::string which = std::to_string(k.gridSize) + (k.loadedFirst ? " loaded" : " not loaded");
        std::size_t differing = 0;
        for (int x = 0; x <= k.gridSize; ++x)
            for (int y = 0; y <= k.gridSize; ++y)
                differing += std::bit_cast<std::uint32_t>(results[0].MapHeightGrid.AtXY(x, y)) !=
                             std::bit_cast<std::uint32_t>(results[1].MapHeightGrid.AtXY(x, y));
        EXPECT_EQ(differing, 0u) << which;
        EXPECT_EQ(results[0].DemMaxHeight, results[1].DemMaxHeight) << which;
        EXPECT_EQ(results[0].DemMinHeight, results[1].DemMinHeight) << which;
        EXPECT_EQ(results[0].MapElevTop, results[1].MapElevTop) << which;
        EXPECT_EQ(results[0].MapElevBottom, results[1].MapElevBottom) << which;
        EXPECT_EQ(uis[0].statusTexts, uis[1].statusTexts) << which;
        EXPECT_EQ(uis[0].progress, uis[1].progress) << which;
        EXPECT_EQ(uis[0].yields, uis[1].yields) << which;
        EXPECT_EQ(uis[0].Messages(), uis[1].Messages()) << which;
        // Guards against two equal but flat grids, which would pass the comparisons above without
        // showing anything.
        EXPECT_GT(results[0].DemMaxHeight, results[0].DemMinHeight) << which;
    }
}

TEST_F(LoadDemTest, MissingTilesAreReportedOnceAndReadAsSea) {
    TileCache tiles(folder.Path() + "/geo");
    // At 30 E the window again spans four tiles, yet a single message is expected for all of them,
    // and their heights read as 0.
    map.MapCentreLon = 30 * kS;  // no tiles there
    const DemLoadResult first = LoadDEM(map, tiles, noMaps, {}, ui);
    EXPECT_EQ(first.DemMaxHeight, 0);
    EXPECT_EQ(first.DemMinHeight, 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find("E030N45.dem"), std::string::npos);
    // The same cache is used again, so the repeated load must not add a second message.
    LoadDEM(map, tiles, noMaps, {}, ui);
    EXPECT_EQ(ui.Messages().size(), 1u);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
