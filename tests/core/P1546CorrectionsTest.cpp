// The P.1546-6 corrections and the functions the curves share with them.

#include <gtest/gtest.h>

#include <cmath>

#include "core/P1546Corrections.h"

namespace nebw::NEBW_UNIT {
namespace {

TEST(P1546Corrections, SharedFunctions) {
    // Zero means the edge just touches the line of sight, which still costs about 6 dB; the next
    // check shows the loss is exactly 0 at the cut-off of -0.7806.
    EXPECT_NEAR(P1546KnifeEdgeLoss(0), 6.0329, 1e-4);
    EXPECT_EQ(P1546KnifeEdgeLossAbove(-0.7806), 0);
    EXPECT_NEAR(FresnelClearanceDistance(600, 10, 10), 2.1413, 1e-4);
    // A negative h1 counts as 0, and so the floor; both heights 0 give the floor, not 0/0.
    EXPECT_EQ(FresnelClearanceDistance(600, -20, 10), FresnelClearanceDistance(600, 0, 10));
    EXPECT_EQ(FresnelClearanceDistance(600, 0, 10), 0.001);
    EXPECT_EQ(FresnelClearanceDistance(600, 0, 0), 0.001);
    // Both antenna tops lie at 130 m (30 + 100 and 10 + 120), so the slant path equals the 3 km
    // ground distance and the correction is 0. Raising the first antenna to 300 m lengthens the
    // path and makes the correction negative.
    EXPECT_NEAR(SlantDistance(30, 10, 3, 100, 120), 3, 1e-12);
    EXPECT_EQ(SlantDistanceCorrection(30, 10, 3, 100, 120), 0);
    EXPECT_LT(SlantDistanceCorrection(300, 10, 3, 100, 120), 0);
}

TEST(P1546Corrections, InverseNormal) {
    struct Case {
        double x, I;
    };
    // Values mirror around 0.5 with opposite sign. At 0 the logarithm would be infinite, so the T
    // term is 0 there and only a constant remains: the result is finite, but its sign is opposite
    // to that at 0.01.
    const Case cases[] = {{0.5, -1.0e-7}, {0.1, 1.281729}, {0.9, -1.281729}, {0.01, 2.326785},
                          {0, -2.515517}, {1, 2.515517}};
    for (const auto& c : cases) EXPECT_NEAR(P1546InverseNormal(c.x), c.I, 2e-6) << c.x;
    EXPECT_EQ(P1546InverseNormalT(0), 0);
}

TEST(P1546Corrections, ClearanceAngleIsLimitedTo055And40Degrees) {
    EXPECT_EQ(ClearanceAngleCorrection(600, 60), ClearanceAngleCorrection(600, 40));
    EXPECT_EQ(ClearanceAngleCorrection(600, -5), ClearanceAngleCorrection(600, 0.55));
    // The correction is almost 0 at the lower limit, so holding smaller angles there adds no
    // noticeable loss.
    EXPECT_NEAR(ClearanceAngleCorrection(600, 0.55), 0, 0.1);
    EXPECT_LT(ClearanceAngleCorrection(600, 5), ClearanceAngleCorrection(600, 1));
    EXPECT_NEAR(ClearanceAngleNu(2600, -0.0036), 1.8229, 1e-4);
}

TEST(P1546Corrections, Troposcatter) {
    // 100 km on an Earth of 4/3 radius spans 180 * 100 / (pi * 4/3 * 6370) = 0.6746 degrees.
    EXPECT_NEAR(TroposcatterAngle(100, 0, 0), 0.6746, 1e-4);
    EXPECT_NEAR(TroposcatterField(100, 600, 50, 0, 0), 13.194, 1e-3);
    // At 50 % the time term is 0; angles that cancel the path's own angle leave θs at 0.
    EXPECT_EQ(TroposcatterAngle(100, -0.5, -0.5), 0);
    // The field drops 10 dB per degree of scatter angle, so bringing 0.6746 degrees down to 0
    // gains 6.746 dB.
    EXPECT_NEAR(TroposcatterField(100, 600, 50, -0.5, -0.5) - TroposcatterField(100, 600, 50, 0, 0),
                10 * 0.6746, 1e-3);
}

TEST(P1546Corrections, ReceivingAntennaHeight) {
    const double Kh2 = 3.2 + 6.2 * std::log10(100.0);
    // Land, clutter type 2 and up: R' = 10000/985 = 10.152 m is above h2 = 10 m, so the clutter
    // formula applies.
    EXPECT_NEAR(ModifiedClutterHeight(0, 1, 10), 10.152, 1e-3);
    // The expected loss is rebuilt by hand: the clutter rises 0.152 m above the antenna, seen
    // across 27 m, with the angle in degrees.
    const double hdif = 10000.0 / 985 - 10;
    const double theta = std::atan(hdif / 27) * 180 / 3.14159265358979;
    const double nu = 0.0108 * std::sqrt(100.0) * std::sqrt(hdif * theta);
    EXPECT_NEAR(RxHeightCorrection(0, 1, 10, 10, 100, 3, 0), 6.03 - P1546KnifeEdgeLoss(nu), 1e-9);
    // Above the clutter: Kh2 log(h2/R'); R' below 10 m is reduced further.
    EXPECT_NEAR(RxHeightCorrection(50, 50, 15, 30, 100, 4, 0), Kh2 * std::log10(30 / ModifiedClutterHeight(50, 50, 15)), 1e-9);
    // R' is about 4.99 m here. It cancels out of the expected difference, leaving Kh2 * log10(3),
    // about 7.44 dB.
    const double Rp = ModifiedClutterHeight(50, 50, 5);
    EXPECT_NEAR(RxHeightCorrection(50, 50, 5, 30, 100, 4, 0), Kh2 * std::log10(30 / Rp) - Kh2 * std::log10(10 / Rp), 1e-9);
    // Open land: Kh2 log(h2/10).
    EXPECT_NEAR(RxHeightCorrection(50, 50, 0, 1.5, 100, 1, 0), Kh2 * std::log10(0.15), 1e-9);
    // Sea with h2 = 1.5 m: 0 up to dh2, C10 from d10, log-distance in between.
    const double h1 = 100;
    const double dh2 = FresnelClearanceDistance(100, h1, 1.5), d10 = FresnelClearanceDistance(100, h1, 10);
    const double C10 = Kh2 * std::log10(0.15);
    EXPECT_EQ(RxHeightCorrection(h1, dh2, 0, 1.5, 100, 1, 1), 0);
    EXPECT_NEAR(RxHeightCorrection(h1, d10, 0, 1.5, 100, 1, 1), C10, 1e-12);
    // The geometric mean is the midpoint in log distance, so exactly half of C10 (about -12.85 dB)
    // must result.
    const double mid = std::sqrt(dh2 * d10);
    EXPECT_NEAR(RxHeightCorrection(h1, mid, 0, 1.5, 100, 1, 1), C10 / 2, 1e-9);
    // At 20 m the antenna is above the 10 m reference, so the correction is a gain of about 4.7
    // dB.
    EXPECT_NEAR(RxHeightCorrection(h1, 50, 0, 20, 100, 1, 1), Kh2 * std::log10(2.0), 1e-12);
}

TEST(P1546Corrections, TransmittingClutter) {
    // An antenna level with the clutter top gives the knife-edge loss at 0 with its sign reversed.
    // Going lower costs more, and standing 50 m above the clutter costs nothing.
    EXPECT_NEAR(ClutterDiffractionCorrection(10, 10, 600), -6.0329, 1e-4);
    EXPECT_LT(ClutterDiffractionCorrection(5, 10, 600), -6.0329);
    EXPECT_EQ(ClutterDiffractionCorrection(60, 10, 95.3), 0);
    EXPECT_NEAR(ClutterDiffractionCorrection(60, 70, 95.3), -16.7996, 1e-4);  // logged ITU-R value
}

TEST(P1546Corrections, ShortPaths) {
    const double ha = 30, h2 = 10, h0 = 100, hn = 120;
    // Up to 0.04 km the field is the free-space value over the slant distance, and the given 50 is
    // ignored. At 1 km that 50 is returned unchanged, and 0.3 km must fall strictly between the
    // two.
    EXPECT_NEAR(ShortPathField(ha, h2, 0.04, 50, h0, hn), 106.9 - 20 * std::log10(SlantDistance(ha, h2, 0.04, h0, hn)), 1e-12);
    EXPECT_NEAR(ShortPathField(ha, h2, 1, 50, h0, hn), 50, 1e-12);
    EXPECT_NEAR(ShortPathField(ha, h2, 0.01, 50, h0, hn), 106.9 - 20 * std::log10(SlantDistance(ha, h2, 0.01, h0, hn)), 1e-12);
    const double E = ShortPathField(ha, h2, 0.3, 50, h0, hn);
    EXPECT_GT(E, 50);
    EXPECT_LT(E, ShortPathField(ha, h2, 0.04, 50, h0, hn));
}

TEST(P1546Corrections, LocationVariability) {
    EXPECT_NEAR(LocationSigma(100, 100), 1.897, 1e-3);
    // The shift is the inverse normal times sigma, 1.2817 * 1.897 = 2.431 dB: subtracted for 90 %
    // of locations and added for 10 %. With a last argument of 1 the field stays as it is.
    EXPECT_NEAR(LocationVariability(60, 90, 100, 100, 3), 60 - 2.431, 1e-3);
    EXPECT_NEAR(LocationVariability(60, 10, 100, 100, 3), 60 + 2.431, 1e-3);
    EXPECT_EQ(LocationVariability(60, 90, 100, 100, 1), 60);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
