/*
 * Checks the distance, bearing and destination formulas against known values and against each
 * other. Distances are in metres; GeodesicDistance and DistAzEl take arc-seconds, both latitudes
 * before both longitudes, while DestinationPoint takes and returns degrees, longitude first. Its
 * results are therefore scaled by kS before they go back into DistAzEl.
 */
#include "core/Geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;  // arc-seconds per degree

TEST(Atan2, QuadrantsAndTheOrigin) {
    const double pi = 3.14159265358979;
    // Differs from std::atan2, which gives +pi for a positive zero y and a negative x.
    EXPECT_DOUBLE_EQ(Atan2(0, -1), -pi);
    EXPECT_DOUBLE_EQ(Atan2(1, 0), pi / 2);
    EXPECT_EQ(Atan2(0, 0), 0);
    EXPECT_DOUBLE_EQ(Atan2(-1, 0), -pi / 2);
    EXPECT_NEAR(Atan2(1, -1), 3 * pi / 4, 1e-12);
    EXPECT_NEAR(Atan2(-1, -1), -3 * pi / 4, 1e-12);
    EXPECT_NEAR(Atan2(0.3, 2), std::atan2(0.3, 2), 1e-15);
}

TEST(GeodesicDistance, VincentyOnWgs84) {
    EXPECT_EQ(GeodesicDistance(45 * kS, 45 * kS, 9 * kS, 9 * kS), 0);
    EXPECT_NEAR(GeodesicDistance(0, 0, 0, 1 * kS), 111319.49, 0.01);  // along the equator
    EXPECT_NEAR(GeodesicDistance(44.5 * kS, 45.5 * kS, 9 * kS, 9 * kS), 111132, 1);
    // Nearly antipodal: the iteration does not settle and the distance is 0.
    EXPECT_EQ(GeodesicDistance(0, 0, 0, 179.9 * kS), 0);
    EXPECT_EQ(GeodesicDistance(0, 0, 0, 180 * kS), 0);
    // Symmetric.
    const double d1 = GeodesicDistance(37.5 * kS, 38.1 * kS, 15 * kS, 15.6 * kS);
    const double d2 = GeodesicDistance(38.1 * kS, 37.5 * kS, 15.6 * kS, 15 * kS);
    EXPECT_NEAR(d1, d2, 1e-6);
}

TEST(DistAzEl, AzimuthRoundsHalfToEven) {
    // Bearings from (0, 0) to a point 1 km away at a given bearing on the sphere.
    struct Case { double bearing; int azimuth; } cases[] = {
        {270, 270}, {359.6, 360}, {359.4, 359}, {0.4, 0}, {1.6, 2}, {90, 90}};
    // Each point is placed by DestinationPoint and measured back. The azimuth is not wrapped:
    // 359.6 gives 360, while 0.4 gives 0.
    for (const auto& c : cases) {
        GeoPointDeg p = DestinationPoint({10, 45}, 1000, c.bearing);
        auto r = DistAzEl(45 * kS, p.lat * kS, 10 * kS, p.lon * kS, 0, 0);
        EXPECT_EQ(r.azimuth, c.azimuth) << c.bearing;
    }
}

TEST(DistAzEl, DueWestAndTheDepression) {
    auto west = DistAzEl(45 * kS, 45 * kS, 9 * kS, (9 - 0.127) * kS, 0, 0);
    EXPECT_EQ(west.azimuth, 270);
    EXPECT_NEAR(west.distance, 10000, 50);

    // Coincident points give a depression of 0 even with 100 m between the heights.
    auto same = DistAzEl(45 * kS, 45 * kS, 9 * kS, 9 * kS, 100, 0);
    EXPECT_EQ(same.distance, 0);
    EXPECT_EQ(same.azimuth, 0);
    EXPECT_EQ(same.depression, 0);

    // 1000 m above a point about 10 km away.
    auto r = DistAzEl(45 * kS, 45 * kS, 9 * kS, (9 - 0.127) * kS, 1000, 0);
    const double d = r.distance;
    // Taking the measured distance keeps its 50 m tolerance out of this check. The second term
    // adds 3.28e-6 degrees per metre to the plain arctangent.
    EXPECT_NEAR(r.depression, std::atan(1000 / d) * 180 / 3.14159265358979 + d * 3.28e-6, 1e-5);
    // At exactly 10 km: atan(0.1) in degrees plus 0.0328.
    EXPECT_NEAR(std::atan(0.1) * 180 / 3.14159265358979 + 10000 * 3.28e-6, 5.7106 + 0.0328, 1e-4);
}

TEST(DestinationPoint, GreatCircleEastward) {
    // A great circle that starts due east at 45 N bends towards the equator, so the latitude falls
    // slightly.
    GeoPointDeg p = DestinationPoint({9, 45}, 20000, 90);
    EXPECT_NEAR(p.lon, 9.25408, 1e-5);
    EXPECT_NEAR(p.lat, 44.99972, 1e-5);
    EXPECT_LT(p.lat, 45);
    GeoPointDeg q = DestinationPoint({179.9, 0}, 50000, 90);
    EXPECT_GT(q.lon, 180);  // not wrapped
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
