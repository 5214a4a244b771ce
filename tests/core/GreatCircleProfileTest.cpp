#include "core/GreatCircleProfile.h"

#include "core/Numeric.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

TEST(ProfileAngles, Atan2WrapAndConversions) {
    EXPECT_DOUBLE_EQ(ProfileAtan2(0, -1), kPi);  // +pi, unlike Atan2 of the geodesy
    EXPECT_DOUBLE_EQ(ProfileAtan2(-1e-300, -1), -kPi);
    EXPECT_EQ(ProfileAtan2(0, 0), 0);
    EXPECT_DOUBLE_EQ(ProfileAtan2(2, 0), kPi / 2);
    EXPECT_DOUBLE_EQ(ProfileAtan2(-2, 0), -kPi / 2);
    EXPECT_NEAR(ProfileAtan2(1, -1), 3 * kPi / 4, 1e-15);
    EXPECT_EQ(WrapAngle(kPi), kPi);
    EXPECT_EQ(WrapAngle(-kPi), -kPi);
    EXPECT_NEAR(WrapAngle(1.5 * kPi), -0.5 * kPi, 1e-14);
    EXPECT_NEAR(WrapAngle(-5.5 * kPi), 0.5 * kPi, 1e-13);
    EXPECT_DOUBLE_EQ(ProfileRadToDeg(ProfileDegToRad(37.25)), 37.25);
}

class GreatCircleProfileTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    void SetUp() override { folder.Write("geo/E009N45.dem", test::FlatTileBytes(250)); }
    TileCache tiles{folder.Path() + "/geo"};
    TerrainProfile profile{ProfilePoint{1, 2, 3, 4}};  // whatever it held is discarded
    // Latitude (degrees) of a point `metres` north of 45.1 N on the profile sphere.
    static double North(double metres) { return 45.1 + metres / kProfileEarthRadius * 180 / kPi; }
};

TEST_F(GreatCircleProfileTest, PointCountsAndDistances) {
    struct Case {
        double length, step;
        int points;
        double secondDistance;
    } cases[] = {
        {1000, 105, 10, 105},  // last interval 160 m
        {50, 105, 2, 50},      // shorter than one step: its two ends
        {1000, 0, 12, 90},     // no step: 90 m
        {1000, -5, 12, 90},
        {3000, 105, 29, 105},
    };
    for (const Case& c : cases) {
        const int n = BuildGreatCircleProfile(tiles, 45.1, 9.2, North(c.length), 9.2, c.step, profile);
        ASSERT_EQ(n, c.points) << c.length << " " << c.step;
        ASSERT_EQ(profile.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(profile[0].distance, 0);
        EXPECT_NEAR(profile[1].distance, c.secondDistance, 1e-6);
        EXPECT_NEAR(profile.back().distance, c.length, 1e-6);
        EXPECT_NEAR(profile.back().latitude, North(c.length), 1e-9);
        EXPECT_NEAR(profile.back().longitude, 9.2, 1e-9);
        const double step = c.step > 0 ? c.step : 90;
        for (int i = 1; i + 1 < n; ++i) EXPECT_EQ(profile[i].distance, i * step);
        if (n > 2) {
            const double last = profile[n - 1].distance - profile[n - 2].distance;
            EXPECT_GE(last, step - 1e-6);
            EXPECT_LT(last, 2 * step);
        }
        for (const ProfilePoint& p : profile) EXPECT_EQ(p.height, 250);
    }
    EXPECT_NEAR(profile[0].latitude, 45.1, 1e-12);
}

TEST_F(GreatCircleProfileTest, CoincidentEndsGiveOnePoint) {
    EXPECT_EQ(GreatCircleProfile(tiles, 45.5 * kS, 9.5 * kS, 45.5 * kS, 9.5 * kS, 105, profile), 1);
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(profile[0].distance, 0);
    EXPECT_EQ(profile[0].latitude, 45.5);
    EXPECT_EQ(profile[0].longitude, 9.5);
    EXPECT_EQ(profile[0].height, 250);
}

TEST_F(GreatCircleProfileTest, CrossesTheDateLineTheShortWay) {
    const int n = BuildGreatCircleProfile(tiles, 10, 179.9, 10, -179.9, 105, profile);
    const double expected = 2 * std::asin(std::cos(ProfileDegToRad(10)) * std::sin(ProfileDegToRad(0.1))) *
                            kProfileEarthRadius;
    EXPECT_NEAR(profile.back().distance, expected, 1e-3);
    EXPECT_EQ(n, static_cast<int>(std::floor(expected / 105)) + 1);
    bool east = false;
    bool west = false;
    for (const ProfilePoint& p : profile) {
        EXPECT_GE(std::abs(p.longitude), 179.9 - 1e-9);
        EXPECT_LE(std::abs(p.longitude), 180);
        EXPECT_NEAR(p.latitude, 10, 0.01);
        (p.longitude > 0 ? east : west) = true;
    }
    EXPECT_TRUE(east && west);
    EXPECT_NEAR(profile.back().longitude, -179.9, 1e-9);
}

TEST_F(GreatCircleProfileTest, ArcSecondsAreDegreesTimes3600) {
    TerrainProfile inDegrees;
    GreatCircleProfile(tiles, 45.2 * kS, 9.3 * kS, 45.6 * kS, 9.9 * kS, 105, profile);
    BuildGreatCircleProfile(tiles, 45.2, 9.3, 45.6, 9.9, 105, inDegrees);
    ASSERT_EQ(profile.size(), inDegrees.size());
    EXPECT_EQ(profile.back().distance, inDegrees.back().distance);
}

// The positions as the slerp defines them, point by point: A = sin((1 - f) W) / sin W,
// B = sin(f W) / sin W, P = A P1 + B P2 (the builder gets the same weights more cheaply).
std::vector<std::pair<double, double>> SlerpPositions(double lat1, double lon1, double lat2, double lon2,
                                                      const TerrainProfile& built) {
    const double phi1 = ProfileDegToRad(lat1);
    const double lambda1 = ProfileDegToRad(lon1);
    const double phi2 = ProfileDegToRad(lat2);
    const double dLambda = WrapAngle(ProfileDegToRad(lon2) - lambda1);
    const double lambda2 = lambda1 + dLambda;
    const double sinHalfPhi = std::sin((phi2 - phi1) / 2);
    const double sinHalfLambda = std::sin(dLambda / 2);
    const double a = sinHalfPhi * sinHalfPhi + sinHalfLambda * sinHalfLambda * std::cos(phi2) * std::cos(phi1);
    const double w = 2 * ProfileAtan2(std::sqrt(a), std::sqrt(1 - a));
    EXPECT_EQ(built.back().distance, w * kProfileEarthRadius);
    const double p1[3] = {std::cos(phi1) * std::cos(lambda1), std::cos(phi1) * std::sin(lambda1), std::sin(phi1)};
    const double p2[3] = {std::cos(phi2) * std::cos(lambda2), std::cos(phi2) * std::sin(lambda2), std::sin(phi2)};
    const std::size_t n = built.size() - 1;
    std::vector<std::pair<double, double>> positions;
    for (std::size_t i = 0; i <= n; ++i) {
        const double f = i < n ? built[i].distance / built.back().distance : 1;
        const double wa = std::sin((1 - f) * w) / std::sin(w);
        const double wb = std::sin(f * w) / std::sin(w);
        const double px = wa * p1[0] + wb * p2[0];
        const double py = wa * p1[1] + wb * p2[1];
        const double pz = wa * p1[2] + wb * p2[2];
        positions.emplace_back(ProfileRadToDeg(ProfileAtan2(pz, std::sqrt(px * px + py * py))),
                               ProfileRadToDeg(ProfileAtan2(py, px)));
    }
    return positions;
}

// Paths of 10 m to 3000 km anywhere between 85 S and 85 N, at steps of 1 m to 1 km: identical
// distances and point counts, identical ends, inner positions within 1e-12 degrees (latitude, and
// longitude as arc on the ground).
TEST(GreatCircleProfilePositions, MatchTheSlerpOverManyRandomPaths) {
    test::TempFolder folder;  // no tiles: every height is 0
    TileCache tiles(folder.Path() + "/geo");
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> unit(0, 1);
    const double steps[] = {1, 30, 90, 105, 250, 1000};
    double worstLat = 0;
    double worstArc = 0;
    TerrainProfile profile;
    for (int k = 0; k < 1200; ++k) {
        const double lat1 = -85 + 170 * unit(random);
        const double lon1 = -180 + 360 * unit(random);
        // The far end 10 m .. 3000 km away (log-uniform) in any direction, on the sphere.
        const double angle = 10 * std::pow(3e5, unit(random)) / kProfileEarthRadius;
        const double bearing = 2 * kPi * unit(random);
        const double p1 = ProfileDegToRad(lat1);
        const double p2 = std::asin(std::sin(p1) * std::cos(angle) + std::cos(p1) * std::sin(angle) * std::cos(bearing));
        const double lat2 = ProfileRadToDeg(p2);
        double lon2 = lon1 + ProfileRadToDeg(std::atan2(std::sin(bearing) * std::sin(angle) * std::cos(p1),
                                                        std::cos(angle) - std::sin(p1) * std::sin(p2)));
        if (lon2 > 180) lon2 -= 360;
        if (lon2 < -180) lon2 += 360;
        double step = steps[k % 6];
        step = std::max(step, std::ceil(angle * kProfileEarthRadius / 3000));  // at most ~3000 points
        const int n = BuildGreatCircleProfile(tiles, lat1, lon1, lat2, lon2, step, profile);
        ASSERT_EQ(static_cast<std::size_t>(n), profile.size());
        const double d = profile.back().distance;
        ASSERT_EQ(n, static_cast<int>(std::max(1.0, std::trunc(d / step))) + 1);
        const auto expected = SlerpPositions(lat1, lon1, lat2, lon2, profile);
        for (int i = 0; i < n; ++i) {
            const ProfilePoint& p = profile[static_cast<std::size_t>(i)];
            ASSERT_EQ(p.distance, i + 1 < n ? i * step : d);
            ASSERT_LE(std::abs(p.longitude), 180);
            double dLon = std::abs(p.longitude - expected[i].second);
            if (dLon > 180) dLon = 360 - dLon;  // a point on the 180-degree meridian may take either sign
            worstLat = std::max(worstLat, std::abs(p.latitude - expected[i].first));
            worstArc = std::max(worstArc, dLon * std::cos(ProfileDegToRad(p.latitude)));
            if (i == 0 || i + 1 == n) {  // the ends exactly as the slerp gives them
                ASSERT_EQ(p.latitude, expected[i].first);
                ASSERT_EQ(p.longitude, expected[i].second);
            }
        }
    }
    EXPECT_LT(worstLat, 1e-12);
    EXPECT_LT(worstArc, 1e-12);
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

// Every height of a profile is TerrainHeight at that point's stored latitude and longitude, bit
// for bit: over bumpy tiles 9..11 E x 45..47 N (E010N46 missing: sea) and 1 W..1 E x 1 S..1 N, on
// paths along sample columns and rows, along and across tile edges, from and to samples and tile
// corners, and on random paths of 10 m to 150 km.
TEST(GreatCircleProfileHeights, AreTerrainHeightAtTheStoredPositions) {
    test::TempFolder folder;
    for (int tx = 9; tx <= 11; ++tx) {
        for (int ty = 45; ty <= 47; ++ty) {
            if (tx == 10 && ty == 46) continue;
            folder.Write("geo/" + TileName(tx, ty) + ".dem",
                         test::TileBytes([tx, ty](int r, int c) { return BumpyHeight(tx, ty, r, c); }));
        }
    }
    for (int tx = -1; tx <= 1; ++tx) {
        for (int ty = -1; ty <= 1; ++ty) {
            folder.Write("geo/" + TileName(tx, ty) + ".dem",
                         test::TileBytes([tx, ty](int r, int c) { return BumpyHeight(tx, ty, r, c); }));
        }
    }
    TileCache tiles(folder.Path() + "/geo");
    auto sample = [](int degrees, int samples) { return degrees + samples * 6 / kS; };  // degrees

    struct Path {
        double lat1, lon1, lat2, lon2, step;
    };
    std::vector<Path> paths = {
        {45.1, sample(9, 123), 46.9, sample(9, 123), 105},    // along a sample column, across a tile row
        {45.2, 10, 46.7, 10, 90},                             // along a tile edge, through a corner
        {0, -0.8, 0, 0.9, 105},                               // along the equator: a sample row, tile edges
        {-0.9, 0, 0.8, 0, 30},                                // along 0 E
        {sample(45, 100), sample(9, 200), sample(45, 400), sample(10, 500), 105},  // sample to sample
        {45, 9, 46, 10, 105},                                 // tile corner to tile corner
        {46, 10, 45.5, 11, 250},
        {-1, -1, 1, 1, 1000},                                 // across the corner at 0 E 0 N
        {45.5, 9.5, 46.5, 10.5, 105},                         // through the missing tile
        {sample(46, 1), sample(10, -1), sample(45, 599), sample(11, 1), 1},  // short steps by a corner
        {45.3, 9.999999999, 45.3, 10.000000001, 105},         // a short path across a tile edge
    };
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> unit(0, 1);
    const double steps[] = {1, 30, 90, 105, 250, 1000};
    for (int k = 0; k < 160; ++k) {
        const bool nearZero = k % 4 == 0;
        const double lat1 = nearZero ? -0.9 + 1.8 * unit(random) : 45.1 + 1.8 * unit(random);
        const double lon1 = nearZero ? -0.9 + 1.8 * unit(random) : 9.1 + 1.8 * unit(random);
        // 10 m to 150 km (log-uniform) in any direction, staying on the tiles.
        const double reach = 10 * std::pow(15000, unit(random)) / 111000;
        const double bearing = 2 * kPi * unit(random);
        double lat2 = std::clamp(lat1 + reach * std::cos(bearing), nearZero ? -0.95 : 45.05, nearZero ? 0.95 : 46.95);
        double lon2 = std::clamp(lon1 + reach * std::sin(bearing), nearZero ? -0.95 : 9.05, nearZero ? 0.95 : 10.95);
        if (k % 5 == 1) {  // ends on samples
            lat2 = std::round(lat2 * 600) / 600;
            lon2 = std::round(lon2 * 600) / 600;
        }
        paths.push_back({lat1, lon1, lat2, lon2, std::max(steps[k % 6], std::ceil(reach * 111000 / 2000))});
    }

    TerrainProfile profile;
    for (const Path& path : paths) {
        BuildGreatCircleProfile(tiles, path.lat1, path.lon1, path.lat2, path.lon2, path.step, profile);
        for (const ProfilePoint& p : profile) {
            EXPECT_EQ(static_cast<float>(p.height), TerrainHeight(tiles, p.longitude * kS, p.latitude * kS))
                << std::setprecision(17) << "at " << p.latitude << " " << p.longitude << " on " << path.lat1 << " "
                << path.lon1 << " -> " << path.lat2 << " " << path.lon2 << " step " << path.step;
        }
        ASSERT_FALSE(HasFailure());
    }
    // The missing tile is reported (so are tiles the rounding of an end on a tile edge reaches).
    const std::vector<std::string> problems = tiles.TakeUnreportedProblems();
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.find("E010N46.dem") != std::string::npos; }));
}

TEST(ProfileAngles, WrapEndsFarOffTheGlobe) {
    // A longitude off the globe: subtracting whole turns one at a time would never get there.
    for (double a : {1e22, -5.5e22, 1e300, 9 * 6.28318530717958 + 1}) {
        const double w = WrapAngle(a);
        EXPECT_GE(w, -kPi) << a;
        EXPECT_LE(w, kPi) << a;
        EXPECT_NEAR(std::remainder(a - w, 6.28318530717958), 0, 1e-6 * std::max(1.0, std::abs(a) * 1e-15)) << a;
    }
    EXPECT_TRUE(std::isnan(WrapAngle(INFINITY)));
    EXPECT_TRUE(std::isnan(WrapAngle(-INFINITY)));
}

TEST_F(GreatCircleProfileTest, DamagedEndsAndStepsKeepTheCountBounded) {
    // An end far off the globe gives a path of at most half the globe, at the step asked.
    const int far = GreatCircleProfile(tiles, 38 * kS, 15 * kS, 38 * kS, 15444444444444444444444.0 * kS, 105, profile);
    EXPECT_GE(far, 1);
    EXPECT_LE(far, static_cast<int>(kPi * kProfileEarthRadius / 105) + 1);
    // Ends that are no numbers: one point.
    for (double bad : {std::nan(""), static_cast<double>(INFINITY)}) {
        EXPECT_EQ(BuildGreatCircleProfile(tiles, 45.1, 9.2, bad, 9.2, 105, profile), 1);
        EXPECT_EQ(BuildGreatCircleProfile(tiles, 45.1, 9.2, 45.2, bad, 105, profile), 1);
    }
    // A step near 0 (or no number) is widened to kMaxProfilePoints intervals (or the default).
    EXPECT_EQ(BuildGreatCircleProfile(tiles, 45.1, 9.2, North(1000), 9.2, std::nan(""), profile), 12);
    const int widened = BuildGreatCircleProfile(tiles, 45.1, 9.2, North(1000), 9.2, 1e-300, profile);
    EXPECT_GE(widened, static_cast<int>(kMaxProfilePoints));
    EXPECT_LE(widened, static_cast<int>(kMaxProfilePoints) + 1);
    EXPECT_NEAR(profile.back().distance, 1000, 1e-6);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
