#include "core/PathAnalysis.h"

#include "core/Geodesy.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// The knife-edge parameter whose loss is j dB (J inverted).
double VForLoss(double j) {
    const double a = std::pow(10, (j - 6.9) / 20);
    return 0.1 + (a - 1 / a) / 2;
}

TEST(KnifeEdge, LossAndBulge) {
    EXPECT_NEAR(KnifeEdgeJ(-0.78), 0.004, 0.0005);
    EXPECT_NEAR(KnifeEdgeJ(0), 6.03, 0.005);
    EXPECT_NEAR(KnifeEdgeJ(1), 13.93, 0.005);
    EXPECT_NEAR(KnifeEdgeJ(VForLoss(8)), 8, 1e-9);
    EXPECT_NEAR(EarthBulge(10000, 10000), 5.894, 0.0005);
    EXPECT_EQ(EarthBulge(0, 30000), 0);
}

TEST(KnifeEdge, SumsLeftToRightAsTheFormulaReads) {
    // (root + v) - 0.1 and root + (v - 0.1) differ in the last bit for these v.
    for (const double v : {-0.45, -0.2, 0.37, 1.5}) {
        const double root = std::sqrt((v - 0.1) * (v - 0.1) + 1);
        EXPECT_EQ(KnifeEdgeJ(v), 6.9 + 20 * std::log10(root + v - 0.1)) << v;
    }
}

// A 30 km profile at 105 m over flat ground at height 0, both antennas 100 m above it, with one
// edge in the middle whose main-edge loss is `j` dB at 300 MHz.
TerrainProfile ProfileWithEdge(double j, double freq, double antenna, int& m) {
    TerrainProfile p;
    const int n = 285;
    for (int i = 0; i <= n; ++i) p.push_back({i < n ? i * 105.0 : 30000.0, 0, 0, 0});
    m = 143;
    const double d1 = p[m].distance;
    const double d2 = 30000 - d1;
    const double h = VForLoss(j) / std::sqrt((freq / 150) * (1 / d1 + 1 / d2));
    p[m].height = antenna + h - EarthBulge(d1, d2);
    return p;
}

TEST(ProfileDiffraction, MainEdgeAndTheSecondaryTerms) {
    struct Case {
        double jm, loss;
    } cases[] = {
        {0, 0},                           // no edge above the threshold at all
        {6, 6},                           // exactly 6 dB: no secondary edges
        {6.0001, 6.0001 + 0.0001 * 11.2},  // just above: the secondary terms enter with a tiny weight
        {8, 17.68},                       // 8 + 0.8647 * (0 + 0 + 11.2)
    };
    for (const Case& c : cases) {
        int m = 0;
        TerrainProfile p = ProfileWithEdge(c.jm > 0 ? c.jm : 6, 300, 100, m);
        if (c.jm == 0) p[m].height = 0;
        const PathAnalysisResult r = ProfileDiffraction(p, 300, 100, 100, 30000);
        EXPECT_NEAR(r.loss, c.loss, 0.005) << c.jm;
        EXPECT_EQ(r.obstacleHeight, 0);
        EXPECT_EQ(r.seaFraction, 0);
    }
}

TEST(ProfileDiffraction, DepthInsideTheFresnelZone) {
    // One point of a flat 30 km path lies `depth` first-Fresnel-zone radii below the line of sight
    // (v = -depth * sqrt(2)); an edge needs v > -0.78. Above 6 dB the secondary terms enter, here
    // with no secondary edges: weight (1 - e^(6 - Jm)) times C = 10 + 0.04 * 30.
    const double onTheLine = KnifeEdgeJ(0) + (1 - std::exp(6 - KnifeEdgeJ(0))) * 11.2;
    struct Case {
        double depth, loss;
    } cases[] = {
        {0, onTheLine},  // v = 0: 6.03 dB plus the weighted secondary term
        {0.5, 0.49},     // v = -0.71
        {0.6, 0},        // v = -0.85: inside the zone, but no edge
    };
    EXPECT_NEAR(onTheLine, 6.395, 0.001);
    for (const Case& c : cases) {
        int m = 0;
        TerrainProfile p = ProfileWithEdge(6, 300, 100, m);
        const double d1 = p[m].distance;
        const double d2 = 30000 - d1;
        const double r1 = std::sqrt(1.0 * d1 * d2 / (d1 + d2));  // wavelength 1 m at 300 MHz
        p[m].height = 100 - c.depth * r1 - EarthBulge(d1, d2);
        EXPECT_NEAR(ProfileDiffraction(p, 300, 100, 100, 30000).loss, c.loss, 0.005) << c.depth;
    }
}

TEST(ProfileDiffraction, SecondaryEdgesOnBothSides) {
    // Main edge of 10 dB at point 143 of 285; one secondary edge 1 m above each sub-path line: on
    // the transmitter side the line ends 2 m above the main edge's terrain, on the receiver side it
    // starts at that terrain and ends 2 m above the receiving antenna.
    const double f = 300;
    const int n = 285;
    int m = 0;
    TerrainProfile p = ProfileWithEdge(10, f, 100, m);
    ASSERT_EQ(m, 143);
    const double zm = p[m].height;
    const double dm = p[m].distance;
    const double dn = p[n].distance;
    const int it = 5;
    const int ir = n - 3;
    const double lineT = 100 + it * (zm + 2 - 100) / m;
    const double lineR = zm + (ir - m) * (100 + 2 - zm) / (n - m);
    const double d1t = p[it].distance, d2t = dm - p[it].distance + 1;
    const double d1r = p[ir].distance - dm, d2r = dn - p[ir].distance + 1;
    p[it].height = lineT + 1 - EarthBulge(d1t, d2t);
    p[ir].height = lineR + 1 - EarthBulge(d1r, d2r);
    const double jt = KnifeEdgeJ(std::sqrt((f / 150) * (1 / d1t + 1 / d2t)));
    const double jr = KnifeEdgeJ(std::sqrt((f / 150) * (1 / d1r + 1 / d2r)));
    ASSERT_GT(jt, 6);
    ASSERT_GT(jr, 6);
    const double expected = 10 + (1 - std::exp(6 - 10.0)) * (jt + jr + 10 + 0.04 * 30);
    EXPECT_NEAR(ProfileDiffraction(p, f, 100, 100, 30000).loss, expected, 1e-4);
}

TEST(ProfileDiffraction, EffectiveHeightIsAntennaMinusMeanTerrain) {
    TerrainProfile p;
    for (int i = 0; i <= 10; ++i) p.push_back({i * 100.0, 0, 0, 40});
    const PathAnalysisResult r = ProfileDiffraction(p, 100, 540.7, 60, 1000);
    // Bulges of at most 0.015 m do not move the rounded mean of 40.
    EXPECT_EQ(r.pathHeight, 500);
    EXPECT_EQ(r.loss, 0);
}

TEST(ProfileDiffraction, EndsBelowTheTerrainAndOnePointStayFinite) {
    TerrainProfile p;
    for (int i = 0; i <= 10; ++i) p.push_back({i * 100.0, 0, 0, 50});
    // Transmitter and receiver both below the terrain of their own points.
    const PathAnalysisResult below = ProfileDiffraction(p, 100, 20, 10, 1000);
    EXPECT_TRUE(std::isfinite(below.loss));
    EXPECT_GT(below.loss, 6);  // the terrain between them still blocks the path
    EXPECT_EQ(below.pathHeight, 20 - 50);

    const TerrainProfile one{{0, 45, 9, 120}};
    const PathAnalysisResult single = ProfileDiffraction(one, 100, 150.4, 10, 0);
    EXPECT_EQ(single.loss, 0);
    EXPECT_EQ(single.pathHeight, 30);

    const TerrainProfile two{{0, 45, 9, 120}, {50, 45, 9, 130}};
    const PathAnalysisResult twoPoints = ProfileDiffraction(two, 100, 10, 10, 50);
    EXPECT_EQ(twoPoints.loss, 0);
    EXPECT_EQ(ProfileDiffraction(TerrainProfile{}, 100, 10, 10, 0).loss, 0);
}

class PathAnalysisTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::string geo = folder.Path() + "/geo";
};

TEST_F(PathAnalysisTest, IdenticalEndsGiveZeros) {
    TileCache tiles(geo);
    const PathAnalysisResult r = PathAnalysis(tiles, 45 * kS, 45 * kS, 9 * kS, 9 * kS, 100, 50, 100, 3);
    EXPECT_EQ(r.loss, 0);
    EXPECT_EQ(r.effectiveHeight, 0);
    EXPECT_EQ(r.pathHeight, 0);
}

TEST_F(PathAnalysisTest, ClearPathOverFlatLand) {
    folder.Write("geo/E009N45.dem", test::FlatTileBytes(100));
    TileCache tiles(geo);
    // 0.3 degrees of longitude (about 23.6 km) at 45.5 N, antennas 1000 m above sea level.
    const PathAnalysisResult r =
        PathAnalysis(tiles, 45.5 * kS, 45.5 * kS, 9.1 * kS, 9.4 * kS, 1000, 1000, 100, 3);
    EXPECT_EQ(r.loss, 0);
    EXPECT_EQ(r.effectiveHeight, 900);  // h1 - mean terrain between 3 and 15 km
    EXPECT_GT(r.pathHeight, 100);       // terrain + bulge
    EXPECT_LT(r.pathHeight, 110);
    EXPECT_EQ(r.seaFraction, 0);
    EXPECT_EQ(r.DemPointHeight, 100);
}

TEST_F(PathAnalysisTest, AllSeaPathAndAShortPath) {
    folder.Write("geo/E009N45.dem", test::FlatTileBytes(0));
    TileCache tiles(geo);
    const PathAnalysisResult sea =
        PathAnalysis(tiles, 45.5 * kS, 45.5 * kS, 9.1 * kS, 9.2 * kS, 100, 100, 100, 3);
    EXPECT_LT(sea.seaFraction, 1);  // the stretch after the last sample is not counted
    EXPECT_GT(sea.seaFraction, 0.9);
    EXPECT_GT(sea.CalcSeaPath, 0);
    EXPECT_EQ(sea.loss, 0);
    // Ends 2 arc-seconds apart at a 3 arc-second step: no samples.
    const PathAnalysisResult shortPath =
        PathAnalysis(tiles, 45.5 * kS, 45.5 * kS, 9.1 * kS, 9.1 * kS + 2, 80.5, 30, 100, 3);
    EXPECT_EQ(shortPath.effectiveHeight, 50);
    EXPECT_EQ(shortPath.pathHeight, 50);
    EXPECT_EQ(shortPath.seaFraction, 0);
}

TEST_F(PathAnalysisTest, EffectiveHeightPrefersTheTerrainBetween3And15Km) {
    // 50 m for the first 3.5 km east of 9.1 E (columns up to 86) at 45.5 N, 200 m beyond.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int, int c) { return c <= 86 ? 50 : 200; }));
    TileCache tiles(geo);
    struct Case {
        double lonEnd;
        int low, high;
    } cases[] = {
        {9.125, 950, 950},  // 2 km: every sample is within 3 km
        {9.4, 800, 815},    // 23.6 km: the samples between 3 and 15 km, mostly 200 m
    };
    for (const Case& c : cases) {
        const PathAnalysisResult r =
            PathAnalysis(tiles, 45.5 * kS, 45.5 * kS, 9.1 * kS, c.lonEnd * kS, 1000, 1000, 100, 3);
        EXPECT_GE(r.effectiveHeight, c.low) << c.lonEnd;
        EXPECT_LE(r.effectiveHeight, c.high) << c.lonEnd;
        EXPECT_EQ(r.loss, 0);
    }
}

TEST_F(PathAnalysisTest, RidgeIsTheWorstEdge) {
    // A north-south ridge of 500 m along column 300 (9.5 E) of flat 10 m land.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int, int c) { return c >= 299 && c <= 301 ? 500 : 10; }));
    TileCache tiles(geo);
    const PathAnalysisResult r =
        PathAnalysis(tiles, 45.5 * kS, 45.5 * kS, 9.3 * kS, 9.7 * kS, 100, 100, 100, 3);
    EXPECT_GT(r.loss, 20);
    EXPECT_NEAR(r.obstacleLon, 9.5 * kS, 12);
    EXPECT_NEAR(r.obstacleLat, 45.5 * kS, 1e-6);
    EXPECT_GT(r.obstacleHeight, 400);
}

TEST_F(PathAnalysisTest, EveryWalkEndsWithinItsStepCount) {
    // Over sea every sample adds its span to CalcSeaPath, so the sum shows how far the walk went;
    // ends a damaged site line can give (15444444444444444444444 degrees east), a step near 0
    // and overflowing lengths must all end, the first two within kMaxWalkSteps steps.
    folder.Write("geo/E009N45.dem", test::FlatTileBytes(0));
    TileCache tiles(geo);
    const double far = 15444444444444444444444.0 * kS;
    const PathAnalysisResult offGlobe = PathAnalysis(tiles, 38 * kS, 38 * kS, 15 * kS, far, 35, 10, 7000, 3);
    EXPECT_TRUE(std::isfinite(offGlobe.loss));
    EXPECT_TRUE(std::isfinite(offGlobe.CalcSeaPath));

    // A step near 0 walks as at the widest step that keeps to kMaxWalkSteps.
    const double length = 0.3 * kS;
    const PathAnalysisResult tiny =
        PathAnalysis(tiles, 45.5 * kS, 45.5 * kS, 9.1 * kS, 9.4 * kS, 100, 100, 100, 1e-300);
    const PathAnalysisResult widest =
        PathAnalysis(tiles, 45.5 * kS, 45.5 * kS, 9.1 * kS, 9.4 * kS, 100, 100, 100, length / kMaxWalkSteps);
    EXPECT_EQ(tiny.CalcSeaPath, widest.CalcSeaPath);
    EXPECT_GT(tiny.CalcSeaPath, 0.99 * GeodesicDistance(45.5 * kS, 45.5 * kS, 9.1 * kS, 9.4 * kS));

    // Lengths beyond every number, steps that are none: nothing walked.
    struct Case {
        double lat2, lon2, step;
    } refused[] = {{1e300, 1e300, 3}, {-1e300, 9.4 * kS, 3}, {45.5 * kS, 9.4 * kS, 0},
                   {45.5 * kS, 9.4 * kS, -3}, {45.5 * kS, 9.4 * kS, std::nan("")}};
    for (const Case& c : refused) {
        const PathAnalysisResult r = PathAnalysis(tiles, 45.5 * kS, c.lat2, 9.1 * kS, c.lon2, 100, 100, 100, c.step);
        EXPECT_EQ(r.CalcSeaPath, 0) << c.lat2 << " " << c.step;
        EXPECT_EQ(r.loss, 0) << c.lat2 << " " << c.step;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
