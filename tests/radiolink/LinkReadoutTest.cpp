#include "radiolink/LinkReadout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// The chart box of the result window: 15000 twips wide, a margin of 500 twips on both sides, at
// 15 twips a pixel.
constexpr double kWidth = 1000;
constexpr double kMargin = 500.0 / 15;
constexpr double kChart = kWidth - 2 * kMargin;

TEST(DistanceReadout, ShowsTheDistanceFromTheTransmitterInsideTheChartOnly) {
    struct Case {
        double x;
        double y;
        double km;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {kMargin + kChart / 2, 200, 20, "10.0 Km"},        // mid-way on 20 km
        {kMargin + kChart / 4, 1, 20, "5.0 Km"},
        {kMargin + kChart * 0.999, 200, 20, "20.0 Km"},    // 19.98 rounds up
        {kMargin + kChart / 3, 50, 9.9, "3.3 Km"},
        {kMargin + 0.01, 50, 0.2, "0.0 Km"},               // "#0.0": the zero before the point stays
        {kMargin + kChart / 2, 50, 2345.6, "1172.8 Km"},   // no grouping
        {kMargin + kChart / 2, 0.5, 20, "10.0 Km"},
        {kMargin, 200, 20, std::nullopt},                  // at the margin
        {kMargin - 5, 200, 20, std::nullopt},              // left of it
        {0, 200, 20, std::nullopt},
        {kMargin + kChart / 2, 0, 20, std::nullopt},       // at y = 0
        {kMargin + kChart / 2, -3, 20, std::nullopt},
        {kMargin + kChart, 200, 20, std::nullopt},         // at the right margin
        {kWidth - 1, 200, 20, std::nullopt},               // inside it
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistanceReadout(c.x, c.y, kWidth, kMargin, c.km), c.shown) << "x " << c.x << ", y " << c.y;
}

TEST(DistanceReadout, ABoxNoWiderThanItsMarginsShowsNothing) {
    EXPECT_EQ(DistanceReadout(40, 10, 66, 33, 20), std::nullopt);
    EXPECT_EQ(DistanceReadout(40, 10, 60, 33, 20), std::nullopt);
    EXPECT_EQ(DistanceReadout(40, 10, 82, 33, 20), "8.8 Km");  // 7 of 16 pixels: 8.75, half up
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
