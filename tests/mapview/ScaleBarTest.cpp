/*
 * Pins the map's scale bar in two stages: first the numbers DrawScale derives from a scale, a grid
 * size and a cell size in pixels, then the pixels PaintScaleBar puts on a surface from those
 * numbers. The layout tests read captions, tick positions and strip edges without needing a
 * picture. The painting tests fill the surface with a known colour beforehand, so a pixel outside
 * the strip reveals whether it was touched.
 */
#include "mapview/ScaleBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

constexpr std::int32_t kWhite = 16777215;
constexpr std::int32_t kBlack = 0;
// Packed as three bytes, 100, 150 and 50 from the lowest up. It differs from both white and black,
// so an unpainted pixel cannot pass for strip or tick.
constexpr std::int32_t kMapColour = 100 + 256 * 150 + 65536 * 50;  // stands for the painted map

TEST(DrawScale, UnitBandsWithBoundariesInTheLowerBand) {
    struct Case {
        double scala;
        const char* unit;
        const char* c1;
        const char* c2;
        const char* c3;
        // Follows from a cell covering scala / 1000 metres: at 75000 a cell is 75 m, so a 1 km
        // step is 1000 / 75 * 4 = 53.33 pixels, written below as 40 / 0.75.
        double spacing;  // on 200 cells of 4 pixels
    };
    const Case cases[] = {
        {1000, "m", "20", "40", "60", 80},
        {2000, "m", "20", "40", "60", 40},
        {5000, "m", "50", "100", "150", 40},
        {10000, "m", "100", "200", "300", 40},
        {10001, "m", "200", "400", "600", 40 * 0.2 / 0.10001},
        {20000, "m", "200", "400", "600", 40},
        {20001, "Km", "0.5", "1", "1.5", 40 * 0.5 / 0.20001},
        {50000, "Km", "0.5", "1", "1.5", 40},
        {75000, "Km", "1", "2", "3", 40 / 0.75},
        {100000, "Km", "1", "2", "3", 40},
        {200000, "Km", "2", "4", "6", 40},
        {500000, "Km", "5", "10", "15", 40},
        {750000, "Km", "10", "20", "30", 40 * 10 / 7.5},
        {1000000, "Km", "10", "20", "30", 40},
        {2000000, "Km", "20", "40", "60", 40},
        {2000001, "Km", "50", "100", "150", 40 * 50 / 20.00001},
        {5000000, "Km", "50", "100", "150", 40},  // the widest zoom step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scala);
        const ScaleBar bar = DrawScale(c.scala, 200, 4.0);
        EXPECT_TRUE(bar.drawn);
        EXPECT_EQ(bar.unit, c.unit);
        EXPECT_EQ(bar.captions[0], c.c1);
        EXPECT_EQ(bar.captions[1], c.c2);
        EXPECT_EQ(bar.captions[2], c.c3);
        EXPECT_NEAR(bar.tickSpacing, c.spacing, 1e-9);
        EXPECT_NEAR(bar.tickX[2], 3 * c.spacing, 1e-9);
    }
}

TEST(DrawScale, NoBarOutsideTheBands) {
    // 999 and 5000001 lie one unit beyond the outermost scales. NaN makes ordered comparisons
    // false, so it must end in no bar instead of slipping into a last band.
    for (double scala : {6000000.0, 5000001.0, 999.0, 0.0, -200000.0, std::nan("")}) {
        const ScaleBar bar = DrawScale(scala, 200, 4.0);
        EXPECT_FALSE(bar.drawn) << scala;
        EXPECT_EQ(bar.unit, "") << scala;
        EXPECT_EQ(bar.captions[0], "") << scala;
    }
}

TEST(DrawScale, StripAndTicksOnTheBottomEdge) {
    struct Case {
        double cellPixels;
        // The strip spans the bottom two cell rows and ends 2 pixels past the third tick: at 4.0
        // that is 198 * 4 = 792 and 3 * 40 + 2 = 122.
        int stripRight, stripTop, stripBottom;
        double tick1;
    };
    const Case cases[] = {
        {4.0, 122, 792, 800, 40},
        {3.665, 112, 726, 733, 36.65},  // 109.95 + 2 and 725.67 round to the nearest pixel
        {4.25, 130, 842, 850, 42.5},    // 129.5 and 841.5: halves go to the even pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellPixels);
        const ScaleBar bar = DrawScale(200000, 200, c.cellPixels);
        EXPECT_EQ(bar.stripLeft, 0);
        EXPECT_EQ(bar.stripRight, c.stripRight);
        EXPECT_EQ(bar.stripTop, c.stripTop);
        EXPECT_EQ(bar.stripBottom, c.stripBottom);
        EXPECT_DOUBLE_EQ(bar.barTop, 198 * c.cellPixels);
        EXPECT_DOUBLE_EQ(bar.barBottom, 200 * c.cellPixels);
        EXPECT_NEAR(bar.tickX[0], c.tick1, 1e-9);
    }
}

TEST(PaintScaleBar, WhiteStripWithBlackTicksLeavesTheRestOfTheMap) {
    PixelSurface picture(800, 800);
    picture.Fill(kMapColour);
    PaintScaleBar(DrawScale(200000, 200, 4.0), picture);

    for (int y = 792; y <= 799; ++y) {
        // The right edge is inclusive: column 122 is painted and 123 is not.
        for (int x = 0; x <= 122; ++x) {
            const bool tick = x == 40 || x == 80 || x == 120;
            ASSERT_EQ(picture.ColourAt(x, y), tick ? kBlack : kWhite) << x << "," << y;
        }
        EXPECT_EQ(picture.ColourAt(123, y), kMapColour) << y;
    }
    for (int x = 0; x <= 123; ++x) EXPECT_EQ(picture.ColourAt(x, 791), kMapColour) << x;
    EXPECT_EQ(picture.ColourAt(123, 795), kMapColour);
}

TEST(PaintScaleBar, TicksRoundHalfToEvenAndNothingWhenNotDrawn) {
    PixelSurface picture(850, 850);
    picture.Fill(kMapColour);
    PaintScaleBar(DrawScale(200000, 200, 4.25), picture);  // ticks at 42.5, 85, 127.5
    // 42.5 goes to 42 and 127.5 to 128, so 43 and 127 must stay white; rounding halves up would
    // blacken 43.
    for (int x : {42, 85, 128}) EXPECT_EQ(picture.ColourAt(x, 849), kBlack) << x;
    for (int x : {43, 127, 129, 130}) EXPECT_EQ(picture.ColourAt(x, 849), kWhite) << x;
    EXPECT_EQ(picture.ColourAt(131, 849), kMapColour);
    EXPECT_EQ(picture.ColourAt(42, 841), kMapColour);
    EXPECT_EQ(picture.ColourAt(42, 842), kBlack);

    PixelSurface untouched(800, 800);
    untouched.Fill(kMapColour);
    PaintScaleBar(DrawScale(6000000, 200, 4.0), untouched);
    for (int x = 0; x < 200; ++x) ASSERT_EQ(untouched.ColourAt(x, 799), kMapColour) << x;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
