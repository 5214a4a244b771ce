#include "radiolink/LinkChart.h"

#include "core/PathAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr std::uint32_t kBeige = 0xFFF0DC;
constexpr std::uint32_t kAlice = 0xF0F8FF;
constexpr std::uint32_t kGrid = 0xDCDCDC;

// The screen frame of a 1000 x 752 pixel chart box with 33-pixel height labels margins.
LinkChartFrame ScreenFrame() {
    LinkChartFrame f;
    f.x0 = 33;
    f.yOff = 0;
    f.pictureWidth = 1000;
    f.W = 1000 - 2 * 33;
    f.H = 700;
    f.heightLabelHeight = 13;
    f.distanceLabelWidth = 20;
    return f;
}

// A link of D metres over `points` evenly spaced profile points with the given heights (the last
// height repeats), antennas aTx and aRx above the end points.
LinkChartInputs Inputs(double D, int points, std::vector<double> heights, double aTx = 10, double aRx = 10,
                       double f = 10370) {
    LinkChartInputs in;
    in.D = D;
    in.f = f;
    for (int i = 0; i < points; ++i) {
        const double h = heights[std::min<std::size_t>(static_cast<std::size_t>(i), heights.size() - 1)];
        in.profile.push_back({i == points - 1 ? D : D * i / (points - 1), 0, 0, h});
    }
    in.gTx = in.profile.front().height;
    in.aTx = aTx;
    in.hTx = in.gTx + aTx;
    in.gRx = in.profile.back().height;
    in.aRx = aRx;
    in.hRx = in.gRx + aRx;
    return in;
}

std::vector<std::string> Captions(const LinkChartDrawing& d, ChartLabel::Row row) {
    std::vector<std::string> captions;
    for (const ChartLabel& l : d.labels) {
        if (l.row == row) captions.push_back(l.caption);
    }
    return captions;
}

// The black width-2 lines: the terrain line of every profile point after the first.
std::vector<ChartShape> TerrainLines(const LinkChartDrawing& d) {
    std::vector<ChartShape> lines;
    for (const ChartShape& s : d.shapes) {
        if (s.kind == ChartShape::Kind::Polyline && s.pen == 0 && s.width == 2) lines.push_back(s);
    }
    return lines;
}

TEST(LinkChartScales, GridAndDistanceSteps) {
    struct GridCase {
        double R, u;
    } grids[] = {{101, 100}, {1999.9, 100}, {2000, 200}, {4000, 200}, {4000.5, 300}, {6000, 300},
                 {6000.1, 400}, {8000, 400}, {8000.1, 500}};
    for (const GridCase& c : grids) EXPECT_EQ(LinkChartGridStep(c.R), c.u) << c.R;
    struct StepCase {
        double D, s;
    } steps[] = {{9900, 1}, {9999, 1}, {10000, 2}, {50000, 2}, {50100, 5}, {100000, 5}, {100001, 10},
                 {250000, 10}, {250001, 20}};
    for (const StepCase& c : steps) EXPECT_EQ(LinkChartDistanceStepKm(c.D), c.s) << c.D;
}

TEST(LinkChart, VerticalScaleFromTheHighestAndLowestPoints) {
    struct Case {
        const char* what;
        LinkChartInputs in;
        double top, bottom, u;
        int k0;
    } cases[] = {
        // Every height under 101 m: the scale spans 200 m from the chart bottom.
        {"flat low", Inputs(2000, 41, {20}, 10, 10), 101, 0, 100, 1},
        // The top is the TX antenna plus the highest terrain-plus-Fresnel point.
        {"hill", Inputs(1000, 21, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1500, 0}, 30, 5), 1530, 0, 100, 1},
        // R = 2000 and 4000 exactly, and 4000.5: the top is the TX antenna over the TX antenna's
        // height above sea level (both count).
        {"R 2000", Inputs(1000, 3, {0, 0, 0}, 1000, 10), 2000, 0, 200, 1},
        {"R 4000", Inputs(1000, 3, {0, 0, 0}, 2000, 10), 4000, 0, 200, 1},
        {"R 4000.5", Inputs(1000, 3, {0, 0, 0}, 2000.25, 10), 4000.5, 0, 300, 1},
        // Terrain down to -30 m: the zero line one grid step above the chart bottom.
        {"below sea", Inputs(1000, 3, {0, -30, -30}, 10, 10), 101, -30, 100, -1},
    };
    // The "hill" point: its Fresnel radius at 500 m from both ends adds to 1500 m, so keep it
    // small with a very high frequency and then take it into the expectation.
    const double d1 = 500, d2 = 500;
    const double r1 = std::sqrt((300 / 1e9) * d1 * d2 / (d1 + d2));
    cases[1].in.f = 1e9;
    cases[1].top = 30 + 1500 + EarthBulge(d1, d2) + r1;

    const LinkChartFrame frame = ScreenFrame();
    for (const Case& c : cases) {
        const LinkChartDrawing d = DrawLinkChart(c.in, frame);
        EXPECT_NEAR(d.top, c.top, 1e-9) << c.what;
        EXPECT_NEAR(d.bottom, c.bottom, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(d.R, c.top - c.bottom) << c.what;
        EXPECT_EQ(d.u, c.u) << c.what;
        EXPECT_EQ(d.k0, c.k0) << c.what;
        const double span = c.u * (1 + std::floor(d.R / c.u));
        EXPECT_DOUBLE_EQ(d.k, span / (frame.H - 5)) << c.what;
        const double zero = c.k0 < 0 ? frame.H - (-c.k0 * c.u) / d.k : frame.H;
        EXPECT_DOUBLE_EQ(d.Y0, zero) << c.what;
    }
    // The flat low path spans 200 m; the hill 1600 m.
    EXPECT_DOUBLE_EQ(DrawLinkChart(cases[0].in, frame).k * (frame.H - 5), 200);
    EXPECT_DOUBLE_EQ(DrawLinkChart(cases[1].in, frame).k * (frame.H - 5), 1600);
}

TEST(LinkChart, HeightLabelsFromTheLowestLevelToTheTop) {
    const LinkChartFrame frame = ScreenFrame();
    // Above sea level: labels from u upwards, up to the top edge.
    const LinkChartDrawing high = DrawLinkChart(Inputs(1000, 3, {50}, 10, 10), frame);
    EXPECT_EQ(Captions(high, ChartLabel::Row::HeightLeft), (std::vector<std::string>{"100", "200"}));
    EXPECT_EQ(Captions(high, ChartLabel::Row::HeightRight), (std::vector<std::string>{"100", "200"}));

    // Down to -30 m: k0 = -1, labels from -100.
    const LinkChartDrawing low = DrawLinkChart(Inputs(1000, 3, {0, -30, -30}, 10, 10), frame);
    EXPECT_EQ(Captions(low, ChartLabel::Row::HeightLeft), (std::vector<std::string>{"-100", "0", "100"}));
    int m = 1;
    for (const ChartLabel& l : low.labels) {
        if (l.row != ChartLabel::Row::HeightLeft && l.row != ChartLabel::Row::HeightRight) continue;
        const int j = std::stoi(l.caption) / 100;
        EXPECT_DOUBLE_EQ(l.top, low.Y0 + 2 - j * 100 / low.k - frame.heightLabelHeight / 2) << l.caption;
        EXPECT_EQ(l.left, l.row == ChartLabel::Row::HeightLeft ? -3 : frame.x0 + frame.W + 3) << l.caption;
        EXPECT_EQ(l.index, l.row == ChartLabel::Row::HeightLeft ? m : m++) << l.caption;
    }
    // The -100 label stands at the chart's bottom edge: the zero line is 100 m above it.
    EXPECT_DOUBLE_EQ(low.Y0 + 100 / low.k, frame.H);
}

// A low frequency over a long path makes a Fresnel zone tens of kilometres tall: the height scale
// widens its step, so the chart draws a readable scale and its work does not grow with the height.
TEST(LinkChart, TheHeightScaleKeepsToFortyLevelsHoweverTallTheChart) {
    const LinkChartFrame frame = ScreenFrame();
    for (const double f : {0.1, 0.001, 1e-9}) {
        SCOPED_TRACE(f);
        const LinkChartDrawing d = DrawLinkChart(Inputs(600000, 50, {100}, 10, 10, f), frame);
        ASSERT_GT(d.top - d.bottom, 20000);
        EXPECT_LE(Captions(d, ChartLabel::Row::HeightLeft).size(), 41u);
        EXPECT_GE(Captions(d, ChartLabel::Row::HeightLeft).size(), 10u);
        EXPECT_LT(d.shapes.size(), 50u * 60u);
    }
    // Charts up to 20 km tall keep the 500 m step.
    const LinkChartDrawing tall = DrawLinkChart(Inputs(1000, 3, {19000}, 10, 10), frame);
    EXPECT_EQ(tall.u, 500);
}

TEST(LinkChart, DistanceLabelsByPathLength) {
    struct Case {
        double D;
        std::vector<std::string> captions;
        double step;
    } cases[] = {
        {9900, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 1},
        {23400, {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22"}, 2},
        {50000, {}, 2},
        {50100, {"5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}, 5},
        {999, {}, 1},
    };
    for (int km = 2; km <= 50; km += 2) cases[2].captions.push_back(std::to_string(km));
    const LinkChartFrame frame = ScreenFrame();
    for (const Case& c : cases) {
        const LinkChartDrawing d = DrawLinkChart(Inputs(c.D, 11, {10}), frame);
        EXPECT_EQ(d.distanceStepKm, c.step) << c.D;
        std::vector<std::string> numbered;
        const double p = frame.W / ((c.D / 1000) / c.step);
        int index = 1;
        for (const ChartLabel& l : d.labels) {
            if (l.row != ChartLabel::Row::Distance || l.index == 0) continue;
            numbered.push_back(l.caption);
            EXPECT_EQ(l.index, index);
            EXPECT_DOUBLE_EQ(l.left, frame.x0 + index * p - frame.distanceLabelWidth / 2) << c.D;
            EXPECT_EQ(l.top, frame.H);
            ++index;
        }
        EXPECT_EQ(numbered, c.captions) << c.D;
        // "Km" closes the row at the right edge of the chart box.
        const ChartLabel& km = d.labels.back();
        EXPECT_EQ(km.row, ChartLabel::Row::Distance);
        EXPECT_EQ(km.index, 0);
        EXPECT_EQ(km.caption, "Km");
        EXPECT_EQ(km.left, frame.pictureWidth - frame.distanceLabelWidth + 3);
        EXPECT_EQ(km.top, frame.H);
        EXPECT_EQ(d.imgNeb.x, 3);
        EXPECT_EQ(d.imgNeb.y, frame.H + 5);
    }
}

TEST(LinkChart, PointsStandAtTheirDistanceAlongTheChart) {
    // A 100 m link at 5 m steps: 21 points.
    const LinkChartFrame frame = ScreenFrame();
    const LinkChartDrawing d = DrawLinkChart(Inputs(100, 21, {30}), frame);
    const std::vector<ChartShape> terrain = TerrainLines(d);
    ASSERT_EQ(terrain.size(), 20u);
    EXPECT_EQ(terrain[0].points[0].x, frame.x0);
    EXPECT_DOUBLE_EQ(terrain[9].points[1].x, frame.x0 + frame.W / 2);  // point 10, 50 m
    EXPECT_DOUBLE_EQ(terrain[19].points[1].x, frame.x0 + frame.W);     // the RX end on the right edge
    for (std::size_t i = 1; i < terrain.size(); ++i) EXPECT_EQ(terrain[i].points[0].x, terrain[i - 1].points[1].x);
}

TEST(LinkChart, ShapesInDrawingOrder) {
    // Three points over 2 km at 1000 m: land at 50 m, then sea (height 0: no terrain above the
    // curved sea level at the RX end, whose bulge is 0), TX antenna 20 m, RX 30 m.
    const LinkChartFrame frame = ScreenFrame();
    const LinkChartInputs in = Inputs(2000, 3, {50, 50, 0}, 20, 30, 1000);
    const LinkChartDrawing d = DrawLinkChart(in, frame);
    const double k = d.k;
    const double Y0 = d.Y0;
    ASSERT_EQ(d.u, 100);
    ASSERT_EQ(d.k0, 1);
    ASSERT_EQ(d.top, 101);
    // Grid levels j = 1..2 (1 + Int(101 / 100)) per point; both lie inside the chart.
    const double x1 = frame.x0 + frame.W / 2;
    const double xe = frame.x0 + frame.W;
    const double b1 = EarthBulge(1000, 1000);
    const double r1 = std::sqrt(0.3 * 1000 * 1000 / 2000);
    const double los1 = 50 + 20 + (0 + 30 - 70) * 0.5;
    const double yT1 = Y0 - (b1 + 50) / k;
    const double yB1 = Y0 - b1 / k;
    const double yT0 = Y0 - 50 / k;
    const double yTe = Y0;  // sea at the RX end
    size_t at = 0;
    auto next = [&]() -> const ChartShape& { return d.shapes.at(at++); };
    auto expectLine = [&](const ChartShape& s, double xa, double ya, double xb, double yb, std::uint32_t rgb,
                          int width, const char* what) {
        EXPECT_EQ(s.kind, ChartShape::Kind::Polyline) << what;
        EXPECT_EQ(s.pen, rgb) << what;
        EXPECT_EQ(s.width, width) << what;
        ASSERT_EQ(s.points.size(), 2u) << what;
        EXPECT_NEAR(s.points[0].x, xa, 1e-9) << what;
        EXPECT_NEAR(s.points[0].y, ya, 1e-9) << what;
        EXPECT_NEAR(s.points[1].x, xb, 1e-9) << what;
        EXPECT_NEAR(s.points[1].y, yb, 1e-9) << what;
    };
    auto expectPolygon = [&](const ChartShape& s, std::vector<ChartPoint> corners, std::uint32_t rgb,
                             const char* what) {
        EXPECT_EQ(s.kind, ChartShape::Kind::Polygon) << what;
        EXPECT_EQ(s.pen, rgb) << what;
        EXPECT_EQ(s.fill, rgb) << what;
        EXPECT_EQ(s.width, 1) << what;
        ASSERT_EQ(s.points.size(), corners.size()) << what;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_NEAR(s.points[i].x, corners[i].x, 1e-9) << what << i;
            EXPECT_NEAR(s.points[i].y, corners[i].y, 1e-9) << what << i;
        }
    };
    // Point 1: land above the curvature.
    expectPolygon(next(), {{frame.x0, Y0}, {frame.x0, yT0}, {x1, yT1}, {x1, yB1}}, kBeige, "beige 1");
    expectPolygon(next(), {{frame.x0, frame.H}, {frame.x0, Y0}, {x1, yB1}, {x1, frame.H}}, kAlice, "alice 1");
    expectLine(next(), frame.x0, Y0 - 100 / k, x1, yB1 - 100 / k, kGrid, 1, "grid 1/1");
    expectLine(next(), frame.x0, Y0 - 200 / k, x1, yB1 - 200 / k, kGrid, 1, "grid 1/2");
    expectLine(next(), frame.x0, Y0, x1, yB1, 0x000080, 2, "curvature 1");
    expectLine(next(), frame.x0, yT0, x1, yT1, 0x000000, 2, "terrain 1");
    expectLine(next(), frame.x0, Y0 - 70 / k, x1, Y0 - (los1 + r1) / k, 0x008000, 2, "upper 1");
    expectLine(next(), frame.x0, Y0 - 70 / k, x1, Y0 - (los1 - r1) / k, 0x008000, 2, "lower 1");
    // Point 2: sea at the RX end, terrain and curvature both at the zero line: no beige polygon.
    expectPolygon(next(), {{x1, frame.H}, {x1, yB1}, {xe, Y0}, {xe, frame.H}}, kAlice, "alice 2");
    expectLine(next(), x1, yB1 - 100 / k, xe, Y0 - 100 / k, kGrid, 1, "grid 2/1");
    expectLine(next(), x1, yB1 - 200 / k, xe, Y0 - 200 / k, kGrid, 1, "grid 2/2");
    expectLine(next(), x1, yB1, xe, Y0, 0x000080, 2, "curvature 2");
    expectLine(next(), x1, yT1, xe, yTe, 0x000000, 2, "terrain 2");
    expectLine(next(), x1, Y0 - (los1 + r1) / k, xe, Y0 - 30 / k, 0x008000, 2, "upper 2");
    expectLine(next(), x1, Y0 - (los1 - r1) / k, xe, Y0 - 30 / k, 0x008000, 2, "lower 2");
    // The closing segment at the RX end (a zero-width step here), grid levels while inside the
    // chart (j u / k < H: levels 1 and 2 of a 200 m scale), terrain, Fresnel lines into the RX
    // antenna, the line of sight and the frame.
    expectPolygon(next(), {{xe, Y0}, {xe, yTe}, {xe, Y0}, {xe, Y0}}, kBeige, "closing");
    expectLine(next(), xe, Y0 - 100 / k, xe, Y0 - 100 / k, kGrid, 1, "closing grid 1");
    expectLine(next(), xe, Y0 - 200 / k, xe, Y0 - 200 / k, kGrid, 1, "closing grid 2");
    expectLine(next(), xe, yTe, xe, Y0, 0x000000, 1, "closing terrain");
    expectLine(next(), xe, Y0 - 30 / k, xe, Y0 - 30 / k, 0x008000, 1, "closing upper");
    expectLine(next(), xe, Y0 - 30 / k, xe, Y0 - 30 / k, 0x008000, 1, "closing lower");
    expectLine(next(), frame.x0, Y0 - 70 / k, xe, Y0 - 30 / k, 0x800000, 1, "line of sight");
    expectLine(next(), frame.x0, 0, frame.x0, frame.H, 0, 1, "frame left");
    expectLine(next(), frame.x0, frame.H, xe, frame.H, 0, 1, "frame bottom");
    expectLine(next(), xe, frame.H, xe, 0, 0, 1, "frame right");
    // Ticks: two per height level, then one per kilometre.
    for (const double level : {100.0, 200.0}) {
        const double y = Y0 - level / k;
        expectLine(next(), frame.x0 - 2, y, frame.x0 + 4, y, 0, 1, "left tick");
        expectLine(next(), xe - 2, y, xe + 4, y, 0, 1, "right tick");
    }
    for (const double km : {1.0, 2.0}) {
        const double x = frame.x0 + km * frame.W / 2;
        expectLine(next(), x, frame.H + 2, x, frame.H - 4, 0, 1, "distance tick");
    }
    EXPECT_EQ(at, d.shapes.size());
}

TEST(LinkChart, GridLinesStopAtTheTopEdge) {
    // A 200 km path: the bulge lifts the grid of the middle points, whose top levels leave the
    // chart and are not drawn; no grid line ends above the top edge.
    const LinkChartFrame frame = ScreenFrame();
    const LinkChartDrawing d = DrawLinkChart(Inputs(200000, 41, {0}, 20, 20), frame);
    int grid = 0;
    for (const ChartShape& s : d.shapes) {
        if (s.pen != kGrid) continue;
        ++grid;
        EXPECT_GT(s.points[1].y, frame.yOff);
    }
    EXPECT_GT(grid, 40);
}

TEST(LinkChart, NothingToDrawGivesAnEmptyDrawing) {
    LinkChartFrame small = ScreenFrame();
    small.H = 5;
    LinkChartFrame narrow = ScreenFrame();
    narrow.W = 0;
    LinkChartInputs one = Inputs(1000, 2, {10});
    one.profile.pop_back();
    struct Case {
        const char* what;
        LinkChartInputs in;
        LinkChartFrame frame;
    } cases[] = {
        {"no room for the scale", Inputs(1000, 3, {10}), small},
        {"no width", Inputs(1000, 3, {10}), narrow},
        {"one point", one, ScreenFrame()},
        {"no length", Inputs(0, 2, {10}), ScreenFrame()},
    };
    for (const Case& c : cases) {
        const LinkChartDrawing d = DrawLinkChart(c.in, c.frame);
        EXPECT_TRUE(d.shapes.empty()) << c.what;
        EXPECT_TRUE(d.labels.empty()) << c.what;
    }
}

TEST(LinkChart, PrintCopyShiftsLabelsWithTheDrawing) {
    const LinkChartInputs in = Inputs(23400, 50, {0, -30, 200, 400, 120});
    const LinkChartFrame screen = ScreenFrame();
    LinkChartFrame print = screen;
    print.printCopy = true;
    const double dx = 27;   // the panel's left offset
    const double dy = 154;  // the panel's top plus its height
    print.x0 += dx;
    print.yOff = dy;
    const LinkChartDrawing a = DrawLinkChart(in, screen);
    const LinkChartDrawing b = DrawLinkChart(in, print);
    EXPECT_EQ(a.u, b.u);
    EXPECT_EQ(a.k, b.k);
    EXPECT_EQ(a.k0, b.k0);
    EXPECT_DOUBLE_EQ(b.Y0, a.Y0 + dy);
    ASSERT_EQ(a.shapes.size(), b.shapes.size());
    for (std::size_t i = 0; i < a.shapes.size(); ++i) {
        ASSERT_EQ(a.shapes[i].points.size(), b.shapes[i].points.size());
        EXPECT_EQ(a.shapes[i].pen, b.shapes[i].pen);
        EXPECT_EQ(a.shapes[i].fill, b.shapes[i].fill);
        for (std::size_t p = 0; p < a.shapes[i].points.size(); ++p) {
            EXPECT_NEAR(b.shapes[i].points[p].x, a.shapes[i].points[p].x + dx, 1e-9) << i;
            EXPECT_NEAR(b.shapes[i].points[p].y, a.shapes[i].points[p].y + dy, 1e-9) << i;
        }
    }
    ASSERT_EQ(a.labels.size(), b.labels.size());
    for (std::size_t i = 0; i < a.labels.size(); ++i) {
        EXPECT_EQ(b.labels[i].caption, a.labels[i].caption);
        EXPECT_EQ(b.labels[i].index, a.labels[i].index);
        EXPECT_NEAR(b.labels[i].left, a.labels[i].left + dx, 1e-9) << a.labels[i].caption;
        EXPECT_NEAR(b.labels[i].top, a.labels[i].top + dy, 1e-9) << a.labels[i].caption;
    }
    EXPECT_DOUBLE_EQ(b.imgNeb.x, a.imgNeb.x + dx);
    EXPECT_DOUBLE_EQ(b.imgNeb.y, a.imgNeb.y + dy);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
