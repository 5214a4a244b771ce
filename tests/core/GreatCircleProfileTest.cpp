#include "core/GreatCircleProfile.h"

#include "core/Numeric.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace nebw
