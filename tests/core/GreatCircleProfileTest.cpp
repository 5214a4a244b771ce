#include "core/GreatCircleProfile.h"

#include "core/Numeric.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace nebw {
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

}  // namespace
}  // namespace nebw
