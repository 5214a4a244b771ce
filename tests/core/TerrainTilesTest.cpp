#include "core/TerrainTiles.h"

#include "core/TileFixture.h"
#include "support/TempFolder.h"
#include "support/VectorPathCap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

TEST(TileSample, DecodesSignedHeights) {
    struct Case {
        std::uint8_t low, high;
        int height;
    } cases[] = {{0x10, 0x27, 10000}, {0x18, 0xFC, -999}, {0xFF, 0xFF, 0}, {0x00, 0x00, 0},
                 {0xFF, 0x7F, 32767}, {0x00, 0x80, -32767}, {0xFE, 0xFF, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeTileSample(c.low, c.high), c.height) << int(c.low) << "," << int(c.high);
        if (c.low == 0xFF && c.high == 0xFF) continue;  // 0 is written as (0, 0)
        std::uint8_t low = 0, high = 0;
        EncodeTileSample(c.height, low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

class TerrainTilesTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::string geo = folder.Path() + "/geo";
    // E009N45: height 10 * row + column; E010N45 (east of it) and E009N46 (north): flat.
    void SetUp() override {
        folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int c) { return 10 * r + c; }));
        folder.Write("geo/E010N45.dem", test::FlatTileBytes(5000));
        folder.Write("geo/E009N46.dem", test::FlatTileBytes(-20));
        // Written long enough ago that the cache may keep them (a file written just now is not).
        for (const char* tile : {"geo/E009N45.dem", "geo/E010N45.dem", "geo/E009N46.dem"})
            std::filesystem::last_write_time(folder.File(tile), std::filesystem::file_time_type::clock::now() -
                                                                    std::chrono::seconds(60));
    }
};

TEST_F(TerrainTilesTest, SamplesAndBilinearValues) {
    TileCache tiles(geo);
    struct Case {
        double lonSec, latSec;  // offsets in the tile, arc-seconds
        float height;
    } cases[] = {
        {0, 0, 0},                      // south-west sample
        {6 * 7, 6 * 3, 37},             // on a sample: unchanged
        {6 * 7 + 3, 6 * 3, 37.5f},      // half-way east
        {6 * 7, 6 * 3 + 3, 42},         // half-way north
        {6 * 7 + 1.5, 6 * 3 + 4.5, 44.75f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TerrainHeight(tiles, 9 * kS + c.lonSec, 45 * kS + c.latSec), c.height)
            << c.lonSec << " " << c.latSec;
    }
}

TEST_F(TerrainTilesTest, LastCellTakesNeighboursFromTheNextTiles) {
    TileCache tiles(geo);
    // Column 599, row 10: west sample 100 + 599 = 699, east sample from E010N45 = 5000.
    const double lon = 9 * kS + 599 * 6 + 3;
    EXPECT_FLOAT_EQ(TerrainHeight(tiles, lon, 45 * kS + 60), (699.0f + 5000.0f) / 2);
    EXPECT_TRUE(tiles.IsLoaded(10, 45));
    // Row 599, column 0: north sample from E009N46 = -20.
    EXPECT_FLOAT_EQ(TerrainHeight(tiles, 9 * kS, 45 * kS + 599 * 6 + 3), (5990.0f - 20.0f) / 2);
    EXPECT_TRUE(tiles.IsLoaded(9, 46));
}

TEST_F(TerrainTilesTest, WesternAndSouthernTileNames) {
    TileCache tiles(geo);
    EXPECT_EQ(tiles.TilePath(-1, 45), geo + "/W001N45.dem");
    EXPECT_EQ(TerrainHeight(tiles, -0.5 * kS, 45.5 * kS), 0);
    EXPECT_TRUE(tiles.IsLoaded(-1, 45));
}

TEST_F(TerrainTilesTest, WestAndSouthOfZeroCountFromTheSouthWestCorner) {
    // W001S01 (-1..0, -1..0): height 10 * row + column; E000S01 east of it and W001N00 north of it.
    folder.Write("geo/W001S01.dem", test::TileBytes([](int r, int c) { return 10 * r + c; }));
    folder.Write("geo/E000S01.dem", test::FlatTileBytes(3000));
    folder.Write("geo/W001N00.dem", test::FlatTileBytes(-100));
    TileCache tiles(geo);
    struct Case {
        double lonSec, latSec;  // arc-seconds
        float height;
    } cases[] = {
        {-3600, -3600, 0},                          // south-west sample of W001S01
        {-3600 + 6 * 7 + 3, -3600 + 6 * 3, 37.5f},  // half-way east of row 3, column 7
        {-3, -3600 + 60, (699.0f + 3000.0f) / 2},   // column 599: east neighbour from E000S01
        {-3600, -3, (5990.0f - 100.0f) / 2},        // row 599: north neighbour from W001N00
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TerrainHeight(tiles, c.lonSec, c.latSec), c.height) << c.lonSec << " " << c.latSec;
    }
    EXPECT_TRUE(tiles.TakeUnreportedProblems().empty());
}

TEST_F(TerrainTilesTest, LookupOutsideTheRangeWidensIt) {
    TileCache tiles(geo);
    EXPECT_EQ(tiles.Range(), (TileRange{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(TerrainHeight(tiles, 9 * kS + 6, 45 * kS + 6), 11);
    // The offending bounds move to the tile, then 2 tiles more on every side.
    EXPECT_EQ(tiles.Range(), (TileRange{-2, -2, 11, 47}));
    EXPECT_TRUE(tiles.IsLoaded(9, 45));
    // One tile beyond: widened again, the loaded tile stays usable.
    EXPECT_EQ(TerrainHeight(tiles, 12.5 * kS, 45.5 * kS), 0);
    EXPECT_EQ(tiles.Range(), (TileRange{-4, -4, 14, 49}));
    EXPECT_FLOAT_EQ(TerrainHeight(tiles, 9 * kS + 6, 45 * kS + 6), 11);
}

TEST_F(TerrainTilesTest, MapWindowInsideTheRangeKeepsTheCache) {
    TileCache tiles(geo);
    EXPECT_TRUE(tiles.CoverWindow({8, 44, 9, 45}));
    EXPECT_EQ(tiles.Range(), (TileRange{6, 42, 11, 47}));
    TerrainHeight(tiles, 9.5 * kS, 45.5 * kS);
    EXPECT_FALSE(tiles.CoverWindow({9, 45, 9, 45}));  // zoomed in
    EXPECT_TRUE(tiles.IsLoaded(9, 45));
    EXPECT_TRUE(tiles.CoverWindow({11, 45, 12, 46}));  // panned beyond the range
    EXPECT_EQ(tiles.Range(), (TileRange{9, 43, 14, 48}));
    EXPECT_TRUE(tiles.IsLoaded(9, 45));  // still inside the new range: kept
    EXPECT_TRUE(tiles.CoverWindow({15, 45, 15, 45}));
    EXPECT_EQ(tiles.Range(), (TileRange{13, 43, 17, 47}));
    EXPECT_FALSE(tiles.IsLoaded(9, 45));  // outside it: dropped
    EXPECT_FLOAT_EQ(TerrainHeight(tiles, 9 * kS + 6, 45 * kS + 6), 11);  // read again
}

// A tile kept across a window move is the one a fresh cache reads: a file changed, removed or put
// in place of a missing one since it was read is read again.
TEST_F(TerrainTilesTest, TilesKeptAcrossWindowsAreTheFilesOfNow) {
    namespace fs = std::filesystem;
    TileCache tiles(geo);
    tiles.CoverWindow({9, 45, 10, 46});
    for (const auto& [tx, ty] : {std::pair{9, 45}, std::pair{10, 45}, std::pair{9, 46}, std::pair{11, 45}})
        tiles.Load(tx, ty);
    ASSERT_EQ(tiles.TakeUnreportedProblems().size(), 1u);  // E011N45: missing so far
    // Changed in place with the same size, removed, and written where there was none.
    folder.Write("geo/E010N45.dem", test::FlatTileBytes(700));
    fs::remove(geo + "/E009N46.dem");
    folder.Write("geo/E011N45.dem", test::FlatTileBytes(321));

    EXPECT_TRUE(tiles.CoverWindow({11, 45, 13, 46}));  // beyond the range, overlapping it
    EXPECT_EQ(tiles.Range(), (TileRange{9, 43, 15, 48}));
    EXPECT_TRUE(tiles.IsLoaded(9, 45));                // unchanged: kept
    EXPECT_FALSE(tiles.IsLoaded(10, 45));
    EXPECT_FALSE(tiles.IsLoaded(9, 46));
    EXPECT_FALSE(tiles.IsLoaded(11, 45));
    TileCache fresh(geo);
    fresh.CoverWindow({11, 45, 13, 46});
    for (const auto& [lon, lat] : {std::pair{9.3, 45.7}, std::pair{10.5, 45.5}, std::pair{9.5, 46.5}, std::pair{11.5, 45.5}})
        EXPECT_EQ(TerrainHeight(tiles, lon * kS, lat * kS), TerrainHeight(fresh, lon * kS, lat * kS)) << lon << " " << lat;
    EXPECT_EQ(TerrainHeight(tiles, 10.5 * kS, 45.5 * kS), 700);
    EXPECT_EQ(TerrainHeight(tiles, 11.5 * kS, 45.5 * kS), 321);

    // A tile read just after it was written is not kept into the next window (a rewrite of the same
    // size within the file system's time step could keep its stamp); an old one is.
    EXPECT_TRUE(tiles.CoverWindow({11, 44, 16, 46}));
    EXPECT_FALSE(tiles.IsLoaded(11, 45));
    EXPECT_EQ(TerrainHeight(tiles, 11.5 * kS, 45.5 * kS), 321);
}

TEST_F(TerrainTilesTest, MissingAndShortTilesReadAsSeaAndAreReportedOnce) {
    folder.Write("geo/E011N45.dem", std::string(1000, '\x10'));
    TileCache tiles(geo);
    EXPECT_EQ(TerrainHeight(tiles, 20.5 * kS, 45.5 * kS), 0);  // missing
    EXPECT_EQ(TerrainHeight(tiles, 11.5 * kS, 45.5 * kS), 0);  // short
    EXPECT_FALSE(std::filesystem::exists(geo + "/E020N45.dem"));
    const std::vector<std::string> problems = tiles.TakeUnreportedProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("E020N45.dem"), std::string::npos);
    EXPECT_NE(problems[1].find("E011N45.dem"), std::string::npos);
    TerrainHeight(tiles, 20.2 * kS, 45.2 * kS);
    tiles.CoverWindow({30, 30, 31, 31});  // dropped and looked up again: still reported only once
    TerrainHeight(tiles, 20.2 * kS, 45.2 * kS);
    EXPECT_TRUE(tiles.TakeUnreportedProblems().empty());
}

TEST_F(TerrainTilesTest, BeyondTheGlobeIsZero) {
    TileCache tiles(geo);
    EXPECT_EQ(TerrainHeight(tiles, 200 * kS, 45 * kS), 0);
    EXPECT_EQ(TerrainHeight(tiles, 9 * kS, 95 * kS), 0);
}

// Irregular heights from -1000 to 6000 m, different in every tile, so that every sample and every
// rounding of the interpolation shows.
int BumpyHeight(int tx, int ty, int r, int c) {
    std::uint32_t h = (static_cast<std::uint32_t>(tx + 200) * 73856093u) ^
                      (static_cast<std::uint32_t>(ty + 100) * 19349663u) ^ (static_cast<std::uint32_t>(r) * 83492791u) ^
                      (static_cast<std::uint32_t>(c) * 2654435761u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 7001) - 1000;
}

// Tiles 9..10 E x 45..46 N and 1 W..0 E x 1 S..0 N, each bumpy; E011N45 is missing.
class TerrainCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int tx : {-1, 0, 9, 10}) {
            for (int ty : {-1, 0, 45, 46}) {
                if ((tx < 9) != (ty < 45)) continue;
                folder.Write("geo/" + TileName(tx, ty) + ".dem",
                             test::TileBytes([tx, ty](int r, int c) { return BumpyHeight(tx, ty, r, c); }));
            }
        }
    }
    // Runs of 1 to 150 points through FillHeights against TerrainHeight point by point.
    void FillRunsOfEveryLength();

    test::TempFolder folder;
    std::string geo = folder.Path() + "/geo";
};

// Points on, a hair beside and clear of sample lines, tile edges and corners (the cursor hands the
// points within 6e-6 arc-seconds of a line to TerrainHeight and finds the others itself), visited
// in order and in reverse by one cursor, so that it also moves between tiles and cells.
TEST_F(TerrainCursorTest, GivesTerrainHeightBitForBitNearEveryEdge) {
    TileCache tiles(geo);
    const double bases[][2] = {
        {9 * kS + 6 * 200, 45 * kS + 6 * 100},  // a sample inside a tile
        {10 * kS, 45.5 * kS},                   // the edge between two tiles
        {10 * kS, 46 * kS},                     // the corner of four tiles
        {10 * kS - 6, 46 * kS - 6},             // the last sample before that corner
        {0, 0},                                 // the corner at 0 E 0 N
        {-6 * 17, -kS + 6 * 3},                 // west and south of 0
        {11 * kS, 45.3 * kS},                   // the edge of the missing tile
    };
    const double offsets[] = {0, 1e-11, -1e-11, 1e-8, -1e-8, 5.9e-6, -5.9e-6, 6.1e-6, -6.1e-6,
                              2e-5, -2e-5, 0.01, -0.01, 2.5, -2.5, 3, -3};
    std::vector<std::pair<double, double>> points;
    for (const auto& base : bases) {
        for (double dx : offsets) {
            for (double dy : offsets) points.emplace_back(base[0] + dx, base[1] + dy);
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        TerrainCursor cursor(tiles);
        for (const auto& [lon, lat] : points) {
            ASSERT_EQ(cursor.Height(lon, lat), TerrainHeight(tiles, lon, lat))
                << std::setprecision(17) << lon << " " << lat;
        }
        std::reverse(points.begin(), points.end());
    }
    // FillHeights takes degrees and yields the same as the point-by-point lookups.
    TerrainProfile profile;
    for (const auto& [lon, lat] : points) profile.push_back({0, lat / kS, lon / kS, -1});
    TerrainCursor(tiles).FillHeights(profile);
    for (const ProfilePoint& p : profile) {
        ASSERT_EQ(static_cast<float>(p.height), TerrainHeight(tiles, p.longitude * kS, p.latitude * kS))
            << std::setprecision(17) << p.longitude << " " << p.latitude;
    }
}

// The array form of FillHeights over runs of every length from 1 to 150 points (so runs end part
// way through a vector step), each run a random walk over the bumpy tiles that crosses tile edges
// and the missing tile, with now and then a point on a sample line, beyond the globe, far beyond
// any tile or not a number: every height is TerrainHeight's, bit for bit, and the cache loads the
// same tiles and reports the same problems.
TEST_F(TerrainCursorTest, FillsArraysOfAnyLengthLikeTerrainHeight) {
    // Every vector path this processor offers: the narrower ones run where the wider are chosen.
    const test::VectorPathCap restore;
    for (const VectorPath cap : test::OfferedVectorPaths()) {
        SCOPED_TRACE("vector path " + std::to_string(static_cast<int>(cap)));
        CapVectorPath(cap);
        FillRunsOfEveryLength();
    }
}

void TerrainCursorTest::FillRunsOfEveryLength() {
    TileCache viaCursor(geo);
    TileCache viaLookup(geo);
    TerrainCursor cursor(viaCursor);
    std::mt19937_64 random(4242);
    std::uniform_real_distribution<double> unit(0, 1);
    for (std::size_t length = 1; length <= 150; ++length) {
        std::vector<double> latitude(length);
        std::vector<double> longitude(length);
        const bool nearZero = length % 3 == 0;
        double lat = nearZero ? -0.9 + 1.8 * unit(random) : 45.1 + 1.8 * unit(random);
        double lon = nearZero ? -0.9 + 1.8 * unit(random) : 9.1 + 2.5 * unit(random);
        for (std::size_t k = 0; k < length; ++k) {
            lat += (unit(random) - 0.5) * 0.004;
            lon += (unit(random) - 0.5) * 0.004;
            latitude[k] = lat;
            longitude[k] = lon;
            const double odd = unit(random);
            if (odd < 0.03) latitude[k] = std::round(lat * 600) / 600;  // on a sample row
            else if (odd < 0.04) longitude[k] = std::round(lon);        // on a tile edge
            else if (odd < 0.045) longitude[k] = 200;                   // beyond the globe
            else if (odd < 0.05) latitude[k] = 1e9;                     // beyond any cell count
            else if (odd < 0.055) longitude[k] = std::nan("");
        }
        std::vector<float> heights(length, -1);
        cursor.FillHeights(latitude.data(), longitude.data(), length, heights.data());
        // The same points in arc-seconds.
        std::vector<double> latitudeArc(length);
        std::vector<double> longitudeArc(length);
        for (std::size_t k = 0; k < length; ++k) {
            latitudeArc[k] = latitude[k] * kS;
            longitudeArc[k] = longitude[k] * kS;
        }
        std::vector<float> heightsArc(length, -1);
        cursor.FillHeightsArc(latitudeArc.data(), longitudeArc.data(), length, heightsArc.data());
        for (std::size_t k = 0; k < length; ++k) {
            const float expected = TerrainHeight(viaLookup, longitude[k] * kS, latitude[k] * kS);
            ASSERT_EQ(std::memcmp(&heights[k], &expected, sizeof(float)), 0)
                << std::setprecision(17) << "point " << k << " of " << length << " at " << latitude[k] << " "
                << longitude[k] << ": " << heights[k] << " vs " << expected;
            ASSERT_EQ(std::memcmp(&heightsArc[k], &expected, sizeof(float)), 0)
                << std::setprecision(17) << "arc-seconds, point " << k << " of " << length << " at "
                << latitudeArc[k] << " " << longitudeArc[k] << ": " << heightsArc[k] << " vs " << expected;
        }
    }
    EXPECT_EQ(viaCursor.Range(), viaLookup.Range());
    EXPECT_EQ(viaCursor.LoadedTileCount(), viaLookup.LoadedTileCount());
    EXPECT_EQ(viaCursor.TakeUnreportedProblems(), viaLookup.TakeUnreportedProblems());
}

// The same tiles load in the same order (so the range widens alike) and the same problems are
// reported, whether the points go through a cursor or through TerrainHeight.
TEST_F(TerrainCursorTest, LoadsAndReportsTilesLikeTerrainHeight) {
    const double points[][2] = {
        {9.5, 45.5}, {10.999, 45.5}, {11.001, 45.5}, {11.5, 45.999}, {9.2, 46.3}, {-0.5, -0.5},
        {14.5, 50.5}, {200, 45}, {10, 46}, {-180.5, 10}, {179.9999, 89.9999}, {0, 0}, {9.9999, 45.9999},
    };
    TileCache viaCursor(geo);
    TileCache viaLookup(geo);
    TerrainCursor cursor(viaCursor);
    for (const auto& point : points) {
        const double lon = point[0] * kS;
        const double lat = point[1] * kS;
        EXPECT_EQ(cursor.Height(lon, lat), TerrainHeight(viaLookup, lon, lat)) << point[0] << " " << point[1];
        EXPECT_EQ(viaCursor.Range(), viaLookup.Range()) << point[0] << " " << point[1];
        EXPECT_EQ(viaCursor.LoadedTileCount(), viaLookup.LoadedTileCount()) << point[0] << " " << point[1];
    }
    const std::vector<std::string> problems = viaLookup.TakeUnreportedProblems();
    EXPECT_FALSE(problems.empty());
    EXPECT_EQ(viaCursor.TakeUnreportedProblems(), problems);
}

// The sample terrain that the build converts into the program folder.
class SampleTerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(geo + "/E014N37.dem") || !std::filesystem::exists(geo + "/E015N37.dem")) {
            GTEST_SKIP() << "sample terrain not built in " << geo;
        }
    }
    std::string geo = std::string(NEBW_BUILT_APP_DIR) + "/geo";
};

TEST_F(SampleTerrainTest, EtnaAndTheIonianSea) {
    TileCache tiles(geo);
    EXPECT_GT(TerrainHeight(tiles, 14.994 * kS, 37.751 * kS), 3000);
    EXPECT_EQ(TerrainHeight(tiles, 15.5 * kS, 37.5 * kS), 0);
    EXPECT_TRUE(tiles.TakeUnreportedProblems().empty());
}

TEST_F(SampleTerrainTest, ManyThreadsGiveTheHeightsOfOne) {
    constexpr int kPoints = 200000;
    constexpr int kThreads = 8;
    std::vector<double> lon(kPoints), lat(kPoints);
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < kPoints; ++k) {
        lon[k] = (14 + 1.99 * next()) * kS;  // the samples east and north stay in the 4 tiles
        lat[k] = (37 + 1.99 * next()) * kS;
    }
    std::vector<float> expected(kPoints);
    {
        TileCache tiles(geo);
        for (int k = 0; k < kPoints; ++k) expected[k] = TerrainHeight(tiles, lon[k], lat[k]);
    }
    TileCache shared(geo);  // fresh: the threads also race to load the tiles
    std::vector<float> got(kPoints);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = t; k < kPoints; k += kThreads) got[k] = TerrainHeight(shared, lon[k], lat[k]);
        });
    }
    for (std::thread& th : threads) th.join();
    int differing = 0;
    for (int k = 0; k < kPoints; ++k) differing += got[k] != expected[k];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(shared.LoadedTileCount(), 4);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
