/*
 * Checks the main window geometry that SetForm1Dimension computes from a work area, a toolbar
 * suffix and a map grid size. Each test calls it afresh and compares the returned layout with
 * exact pixel values, so no state passes between tests. The height drives the result: 50 pixels
 * come off the window height, then the status bar and, in the horizontal layout, the toolbar, and
 * what remains is the side of the square map. The side column, window width and cell size follow
 * from that side.
 */
#include "mapview/MainWindowLayout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// The four numbers are edges (left, top, right, bottom), not a position and a size, which matters
// once the area does not start at 0,0.
constexpr WorkArea kFullHd{0, 0, 1920, 1040};

// The map side is 990 - 40 - 27 = 923, and the window width is 923 + 316 + 10 = 1249.
TEST(MainWindowLayout, HorizontalToolbarPutsTheMapUnderTheToolbar) {
    const MainWindowLayout l = SetForm1Dimension(kFullHd, "", 200);
    EXPECT_TRUE(l.HorizontalToolbar);
    EXPECT_EQ(l.WindowHeight, 1040);
    EXPECT_EQ(l.ClientHeight, 990);
    EXPECT_EQ(l.WindowTop, 0);
    // (1920 - 1356) / 2 = 282.
    EXPECT_EQ(l.WindowLeft, 282);  // centred for 316 + 1040, not for the final width
    EXPECT_EQ(l.WindowWidth, 1249);

    EXPECT_EQ(l.picTool, (PixelRect{0, 0, 1016, 40}));
    EXPECT_EQ(l.picMain, (PixelRect{0, 40, 923, 923}));
    EXPECT_EQ(l.picTask, (PixelRect{0, 963, 923, 27}));
    EXPECT_EQ(l.picLogo, (PixelRect{923, 40, 316, 80}));
    EXPECT_EQ(l.picTxPar, (PixelRect{923, 120, 316, 210}));
    EXPECT_EQ(l.picMTxPar, (PixelRect{923, 120, 316, 386}));
    // The legend is placed from the bottom up: 990 - 328 = 662.
    EXPECT_EQ(l.picLgnd, (PixelRect{923, 662, 316, 328}));
    EXPECT_EQ(l.picLgnd.bottom(), l.picTask.bottom());
    EXPECT_EQ(l.WindowWidth - l.picMain.width, 326);
    EXPECT_EQ(l.pgcWidth, 621);
    EXPECT_EQ(l.Label3Width, 619);
    EXPECT_DOUBLE_EQ(l.MapCellPixels, 923.0 / 200);
}

// Only the status bar takes height from the map here, so its side is 990 - 27 = 963, 40 more than
// with the horizontal toolbar.
TEST(MainWindowLayout, VerticalToolbarRunsBesideMapAndStatusBar) {
    for (const std::string suffix : {"2", "x"}) {  // any non-empty suffix is the vertical set
        SCOPED_TRACE(suffix);
        const MainWindowLayout l = SetForm1Dimension(kFullHd, suffix, 200);
        EXPECT_FALSE(l.HorizontalToolbar);
        EXPECT_EQ(l.WindowLeft, 282);
        EXPECT_EQ(l.WindowWidth, 1329);
        EXPECT_EQ(l.picTool2, (PixelRect{0, 0, 40, 990}));
        EXPECT_EQ(l.picMain, (PixelRect{40, 0, 963, 963}));
        EXPECT_EQ(l.picTask, (PixelRect{40, 963, 963, 27}));
        EXPECT_EQ(l.picTool2.height, l.picTask.bottom());
        EXPECT_EQ(l.picLogo, (PixelRect{1003, 0, 316, 80}));
        EXPECT_EQ(l.picTxPar, (PixelRect{1003, 80, 316, 210}));
        EXPECT_EQ(l.picMTxPar.left, 1003);
        EXPECT_EQ(l.picMTxPar.top, 80);
        EXPECT_EQ(l.picLgnd, (PixelRect{1003, 662, 316, 328}));
        EXPECT_EQ(l.picLgnd.bottom(), l.picTask.bottom());
        EXPECT_EQ(l.pgcWidth, 661);
        EXPECT_DOUBLE_EQ(l.MapCellPixels, 963.0 / 200);
    }
}

TEST(MainWindowLayout, WindowWidthFollowsTheLayoutsOwnRule) {
    // The horizontal layout always allows 316 for the side column; the vertical one adds the
    // transmitter panel's actual width and the toolbar's.
    MainWindowPanels panels;
    // Both widths differ from the usual 316 and 40, so a layout that ignores or wrongly uses them
    // gives a different sum.
    panels.txParWidth = 300;
    panels.tool2Width = 50;
    const MainWindowLayout h = SetForm1Dimension(kFullHd, "", 200, panels);
    EXPECT_EQ(h.WindowWidth, 923 + 316 + 10);
    const MainWindowLayout v = SetForm1Dimension(kFullHd, "2", 200, panels);
    EXPECT_EQ(v.picMain.left, 50);
    EXPECT_EQ(v.WindowWidth, 300 + 963 + 50 + 10);
}

TEST(MainWindowLayout, WindowSitsInTheWorkAreaWhereverItIs) {
    struct Case {
        WorkArea area;
        int left;
        int top;
    };
    // The left edge is area.left plus half of the area's width less 1356: 100 + (1920 - 1356) / 2
    // = 382. It is not clamped, so a narrow area gives a negative left.
    const Case cases[] = {
        {{100, 30, 2020, 1070}, 382, 30},  // task bar on the left and at the top
        {{0, 0, 1921, 1040}, 282, 0},      // 282.5: the half goes to the even neighbour
        {{0, 0, 1923, 1040}, 284, 0},      // 283.5
        {{0, 0, 1024, 1040}, -166, 0},     // narrower than the provisional width
    };
    for (const Case& c : cases) {
        const MainWindowLayout l = SetForm1Dimension(c.area, "", 200);
        EXPECT_EQ(l.WindowLeft, c.left) << c.area.left << "," << c.area.right;
        EXPECT_EQ(l.WindowTop, c.top);
        EXPECT_EQ(l.WindowHeight, 1040);
        EXPECT_EQ(l.picMain.width, 923);
    }
}

// The cell size must stay unrounded: height 850 gives a side of 850 - 50 - 40 - 27 = 733, and 733
// / 200 = 3.665.
TEST(MainWindowLayout, MapCellPixelsIsAFractionOfTheMapWidth) {
    struct Case {
        int workHeight;
        const char* suffix;
        int grid;
        int side;
        double cellPixels;
    };
    const Case cases[] = {
        {917, "", 200, 800, 4.0},
        {850, "", 200, 733, 3.665},
        {877, "2", 200, 800, 4.0},
        {810, "2", 200, 733, 3.665},
        {917, "", 100, 800, 8.0},
    };
    for (const Case& c : cases) {
        const MainWindowLayout l = SetForm1Dimension({0, 0, 1600, c.workHeight}, c.suffix, c.grid);
        EXPECT_EQ(l.picMain.width, c.side) << c.workHeight;
        EXPECT_EQ(l.picMain.height, c.side) << c.workHeight;
        EXPECT_DOUBLE_EQ(l.MapCellPixels, c.cellPixels) << c.workHeight;
    }
}

// A height of 60 leaves 10 client pixels, less than the bars need, so the map side would be
// negative and is held at 0, as are the widths derived from it.
TEST(MainWindowLayout, TinyWorkAreaGivesNoMapRatherThanNegativeSizes) {
    for (const char* suffix : {"", "2"}) {
        const MainWindowLayout l = SetForm1Dimension({0, 0, 300, 60}, suffix, 200);
        EXPECT_EQ(l.picMain.width, 0) << suffix;
        EXPECT_EQ(l.picMain.height, 0) << suffix;
        EXPECT_EQ(l.MapCellPixels, 0) << suffix;
        EXPECT_EQ(l.pgcWidth, 0) << suffix;
        EXPECT_EQ(l.Label3Width, 0) << suffix;
        EXPECT_EQ(l.picLgnd.bottom(), l.picTask.bottom()) << suffix;
    }
    // The grid size divides the map width, so zero is rejected with an exception.
    EXPECT_THROW(SetForm1Dimension(kFullHd, "", 0), std::invalid_argument);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
