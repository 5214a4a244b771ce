#include "reports/ReportPageLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include <optional>

namespace nebw::NEBW_UNIT {
namespace {

TEST(ReportPageLayout, CentresTheMapSquareAndTheColumnOnThePrintableArea) {
    // 1100 x 760 page pixels.
    const ReportPageLayout a4 = LayOutReportPage(1100 * 15, 760 * 15);
    EXPECT_EQ(a4.S, 722);
    EXPECT_EQ(a4.XM, 31);
    EXPECT_EQ(a4.YM, 19);
    EXPECT_EQ(a4.imgMain, (PageRect{2, 2, 718, 718}));
    EXPECT_DOUBLE_EQ(a4.PageCellScale, 3.59);
    EXPECT_EQ(a4.columnLeft, 753);
    EXPECT_EQ(a4.picLogo, (PageRect{753, 19, 316, 80}));
    EXPECT_EQ(a4.panelsTop, 99);
    EXPECT_EQ(a4.picLgnd, (PageRect{753, 455, 316, 286}));
    EXPECT_EQ(a4.picPdv, (PageRect{758, 547, 309, 115}));
    // The legend's bottom is the frame's bottom; the margins beside the page match.
    EXPECT_EQ(a4.picLgnd.top + a4.picLgnd.height, a4.YM + a4.S);
    EXPECT_EQ(a4.XM, a4.W - (a4.columnLeft + 316));

    // A3: a larger square, the same panels.
    const ReportPageLayout a3 = LayOutReportPage(1560 * 15, 1100 * 15);
    EXPECT_EQ(a3.S, 1045);
    EXPECT_GT(a3.PageCellScale, a4.PageCellScale);
    EXPECT_EQ(a3.picLogo.width, 316);
    EXPECT_EQ(a3.picLgnd.height, 286);
    EXPECT_EQ(a3.picLgnd.top + 286, a3.YM + a3.S);
}

TEST(ReportPageLayout, MarkersWithinTwentyCellsAroundTheMapAreKept) {
    const double cell = 4;    // map pixels per cell
    const double scale = 3.59;
    const struct {
        double cellsX, cellsY;
        bool kept;
    } cases[] = {
        {100, 100, true}, {-19.9, 100, true}, {-20, 100, false}, {219.9, 50, true},
        {220, 50, false}, {50, -19.9, true},  {50, 220, false},  {0, 0, true},
    };
    for (const auto& c : cases) {
        const std::optional<PagePoint> at = PlaceMapMarker(c.cellsX * cell, c.cellsY * cell, cell, 200, scale, 13, 13);
        EXPECT_EQ(at.has_value(), c.kept) << c.cellsX << " " << c.cellsY;
        if (at) {
            EXPECT_NEAR(at->left, c.cellsX * scale - 6.5, 1e-9);
            EXPECT_NEAR(at->top, c.cellsY * scale - 6.5, 1e-9);
        }
    }
    const std::optional<PagePoint> town = PlaceTownLabel(10 * cell, 20 * cell, cell, 200, scale, 97);
    ASSERT_TRUE(town);
    EXPECT_NEAR(town->left, 10 * scale - 48.5, 1e-9);
    EXPECT_NEAR(town->top, 20 * scale, 1e-9);
}

TEST(ReportPageLayout, PolygonEdgesAreKeptByTheirFirstEndOnly) {
    const double cell = 4;
    const double scale = 3.59;
    const struct {
        double x1, y1, x2, y2;  // cells
        bool kept;
    } cases[] = {
        {10, 20, 30, 40, true},      // on the map
        {-19.9, 50, 10, 10, true},   // first end in the margin
        {10, 10, -500, 900, true},   // second end far outside: still drawn to it
        {-20, 50, 10, 10, false},    // first end on the margin's edge
        {50, 220.5, 50, 100, false}, // first end below the margin, second on the map
    };
    for (const auto& c : cases) {
        const std::optional<PageLine> edge =
            PlacePolygonEdge(c.x1 * cell, c.y1 * cell, c.x2 * cell, c.y2 * cell, cell, 200, scale);
        EXPECT_EQ(edge.has_value(), c.kept) << c.x1 << " " << c.y1;
        if (edge) {
            EXPECT_NEAR(edge->from.left, c.x1 * scale, 1e-9);
            EXPECT_NEAR(edge->from.top, c.y1 * scale, 1e-9);
            EXPECT_NEAR(edge->to.left, c.x2 * scale, 1e-9);
            EXPECT_NEAR(edge->to.top, c.y2 * scale, 1e-9);
        }
    }
}

TEST(ReportPageLayout, TransmittersShowOnlyOnTheMapEdgesIncluded) {
    const struct {
        double x, y;
        bool multi, shown;
    } cases[] = {
        {200, 100, false, true}, {200.01, 100, false, false}, {0, 0, false, true},     {-0.01, 5, false, false},
        {5, 200, false, true},   {5, 200.5, false, false},    {100, 100, true, false},
    };
    for (const auto& c : cases) {
        const std::optional<PagePoint> at = PlaceTxMarker(c.x, c.y, 200, 3.59, 13, 13, c.multi);
        EXPECT_EQ(at.has_value(), c.shown) << c.x << " " << c.y;
        if (at) {
            EXPECT_NEAR(at->left, c.x * 3.59 - 6.5, 1e-9);
            EXPECT_NEAR(at->top, (200 - c.y) * 3.59 - 6.5, 1e-9);
        }
    }
}

// The measurement panel's caption box grows with the widest caption, the value box keeping the
// rest of the row up to 300 and never less than its minimum; a width that is no number keeps the
// design split.
TEST(ReportPageLayout, MeasureRowsGiveTheWidestCaptionItsWidth) {
    const struct {
        double widest;
        int captionWidth, valueLeft, valueWidth;
    } cases[] = {
        {0, 145, 155, 145},      {120.4, 145, 155, 145}, {143, 145, 155, 145},
        {143.2, 146, 156, 144},  {171.3, 174, 184, 116}, {400, 210, 220, 80},
        {std::nan(""), 145, 155, 145}, {-5, 145, 155, 145},
    };
    for (const auto& c : cases) {
        const MeasureRowSplit split = SplitMeasureRows(c.widest);
        EXPECT_EQ(split.captionLeft, 5) << c.widest;
        EXPECT_EQ(split.captionWidth, c.captionWidth) << c.widest;
        EXPECT_EQ(split.valueLeft, c.valueLeft) << c.widest;
        EXPECT_EQ(split.valueWidth, c.valueWidth) << c.widest;
        EXPECT_EQ(split.valueLeft + split.valueWidth, kMeasureRowsRight);
        EXPECT_LE(split.valueLeft + split.valueWidth, kReportColumnWidth);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
