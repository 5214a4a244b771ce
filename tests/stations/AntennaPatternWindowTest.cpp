/*
 * Checks the numbers behind the antenna pattern plots without opening a window: sizes give a
 * geometry, the geometry turns field and angle into points and clicks back into angles, and the
 * plot functions return curves, grid lines, labels and cursors as plain data. Text sizes come from
 * FixedMetrics, so expected label positions don't depend on a font. Coordinates are in twips with
 * y growing downwards. Polar angles run clockwise from straight up; the vertical plot spans -10 to
 * 30 degrees from left to right and field 0 to 1 from bottom to top.
 */
#include "stations/AntennaPatternWindow.h"

#include "stations/AntennaPatterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The degree sign as its two UTF-8 bytes, independent of the source file's encoding.
const std::string kDeg = "\xC2\xB0";

// Every text 300 twips wide and 200 high, so label positions can be worked out by hand.
PlotTextMetrics FixedMetrics() { return {[](const std::string&) { return 300.0; }, 200}; }

// Goes through the same parse and apply steps as a loaded pattern. The station record is needed
// only for the call and is dropped.
std::unique_ptr<AntennaPattern> Isotropic() {
    auto tables = std::make_unique<AntennaPattern>();
    StationRecord station;
    ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), station, *tables);
    return tables;
}

double Distance(PlotPoint a, PlotPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(Form17Geometry, PicturesOfTheDesignSize) {
    const PolarPlotGeometry p = PolarGeometryOf(5500, 5500);
    EXPECT_DOUBLE_EQ(p.cx, 2750);
    EXPECT_DOUBLE_EQ(p.cy, 2750);
    // About 2391, which leaves some 359 twips between the outer ring and the picture's edge for
    // the spoke labels.
    EXPECT_DOUBLE_EQ(p.R, 5500 / 2.3);
    EXPECT_NEAR(p.At(1, 0).y, 2750 - p.R, 1e-9);
    EXPECT_NEAR(p.At(1, 90).x, 2750 + p.R, 1e-9);
    EXPECT_NEAR(p.At(0.5, 180).y, 2750 + p.R / 2, 1e-9);
    EXPECT_NEAR(p.At(1, 270).x, 2750 - p.R, 1e-9);

    // The frame takes 90% of each side and is centred: 5500 gives a width of 4950 with 275 left
    // over on either side.
    const CartesianPlotGeometry c = CartesianGeometryOf(5500, 5000);
    EXPECT_DOUBLE_EQ(c.W9, 4950);
    EXPECT_DOUBLE_EQ(c.H9, 4500);
    EXPECT_DOUBLE_EQ(c.ox, 275);
    EXPECT_DOUBLE_EQ(c.oy, 250);
    EXPECT_DOUBLE_EQ(c.X(-10), c.ox);
    // The axis covers 40 degrees from -10, so 0 lies a quarter of the way across.
    EXPECT_DOUBLE_EQ(c.X(0), c.ox + c.W9 / 4);
    EXPECT_DOUBLE_EQ(c.X(30), c.ox + c.W9);
    EXPECT_DOUBLE_EQ(c.Y(1), c.oy);
    EXPECT_DOUBLE_EQ(c.Y(0), c.oy + c.H9);
}

TEST(Form17Clicks, PolarClickGivesTheBearingFromTheCentre) {
    const PolarPlotGeometry g = PolarGeometryOf(5500, 5500);
    // Offsets from the centre; a negative dy is above it. The last case has tan = 1000 / 1732.05,
    // which is 30 degrees.
    struct Case { double dx, dy, azimuth; } cases[] = {
        {0, -1000, 0}, {1000, 0, 90}, {0, 1000, 180}, {-1000, 0, 270},
        {700, -700, 45}, {700, 700, 135}, {-700, 700, 225}, {-700, -700, 315},
        {1000, -1732.0508075688772, 30},
    };
    for (const auto& c : cases) EXPECT_NEAR(AzimuthOfClick(g, g.cx + c.dx, g.cy + c.dy), c.azimuth, 1e-6) << c.dx << "," << c.dy;
    // On the centre line the click counts as just above it; even the centre itself gives a bearing.
    EXPECT_NEAR(AzimuthOfClick(g, g.cx - 1, g.cy), 270, 1e-3);
    EXPECT_NEAR(AzimuthOfClick(g, g.cx + 1, g.cy), 90, 1e-3);
    EXPECT_NEAR(AzimuthOfClick(g, g.cx, g.cy), 0, 1e-9);
    // A hair right of straight up stays below 360.
    const double a = AzimuthOfClick(g, g.cx + 1e-13, g.cy - 1000);
    // Bearings lie in a half-open range: straight up is 0, never 360.
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 360);
}

TEST(Form17Clicks, VerticalClickInsideTheFrameOnly) {
    const CartesianPlotGeometry g = CartesianGeometryOf(5500, 5500);
    const double midY = g.oy + g.H9 / 2;
    ASSERT_TRUE(TiltOfClick(g, g.ox + g.W9 / 4, midY).has_value());
    // A quarter of the width is 10 of the 40 degrees, and -10 + 10 = 0.
    EXPECT_NEAR(*TiltOfClick(g, g.ox + g.W9 / 4, midY), 0, 1e-9);
    EXPECT_NEAR(*TiltOfClick(g, g.ox + g.W9 / 2, midY), 10, 1e-9);
    // One twip inside the left edge is 40 / 4950, about 0.008 degrees.
    EXPECT_NEAR(*TiltOfClick(g, g.ox + 1, midY), -10 + 40.0 / g.W9, 1e-9);
    // The first four points lie exactly on an edge, the other four outside one, so the frame line
    // itself gives no tilt.
    struct Case { double x, y; } refused[] = {
        {g.ox, midY}, {g.ox + g.W9, midY}, {g.ox + 100, g.oy}, {g.ox + 100, g.oy + g.H9},
        {g.ox - 50, midY}, {g.ox + g.W9 + 50, midY}, {g.ox + 100, g.oy - 1}, {g.ox + 100, g.oy + g.H9 + 1},
    };
    for (const auto& c : refused) EXPECT_FALSE(TiltOfClick(g, c.x, c.y).has_value()) << c.x << "," << c.y;
}

TEST(Form17Captions, GainIsShownInDbdAndAnglesWithTheirUnits) {
    // A gain flagged as dBi is shown less 2.14, so 10 becomes 7.86; with flag 0 it is already in
    // dBd and shown unchanged.
    struct Case { double gain; std::int16_t dbi; const char* shown; } cases[] = {
        {10, 1, "7.86"}, {10, 0, "10.00"}, {0, 0, "0.00"}, {2.14, 1, "0.00"}, {0, 1, "-2.14"},
    };
    for (const auto& c : cases) {
        StationRecord s;
        s.TxGain = c.gain;
        s.TxGainIsDbi = c.dbi;
        EXPECT_EQ(AntennaPatternCaptions(s, 0, 0).guadant, c.shown) << c.gain << " flag " << c.dbi;
    }
    StationRecord s;
    s.TxAntennaName = "FM-4DIPOLE-DIR";
    // 93.25 is exact in binary, so it is a true tie: the caption rounds it up to 93.3, where
    // rounding ties to even would give 93.2.
    const AntennaPatternTexts t = AntennaPatternCaptions(s, 2.54, 93.25);
    EXPECT_EQ(t.fileant, "FM-4DIPOLE-DIR");
    EXPECT_EQ(t.lblH, "Azimuth Pattern at tilt 2.5 " + kDeg);
    EXPECT_EQ(t.lblV, "Vertical Pattern at azimuth 93.3 " + kDeg + "N");
    EXPECT_EQ(AntennaPatternCaptions(s, -3, 0).lblH, "Azimuth Pattern at tilt -3.0 " + kDeg);
    EXPECT_EQ(AntennaPatternCaptions(s, 0, 0).lblV, "Vertical Pattern at azimuth 0.0 " + kDeg + "N");
}

TEST(Form17Plots, IsotropicPatternIsTheOuterRingAndTheFrameTop) {
    const auto iso = Isotropic();
    const PolarPlotGeometry p = PolarGeometryOf(5505, 5505);
    const HorizontalCutPlot h = PlotHorizontalCut(p, *iso, 0, 0, FixedMetrics());
    // One point per degree, so the index is the azimuth.
    ASSERT_EQ(h.curve.size(), 360u);
    for (const PlotPoint& q : h.curve) EXPECT_NEAR(Distance(q, {p.cx, p.cy}), p.R, 1e-6);
    EXPECT_NEAR(h.curve.front().y, p.cy - p.R, 1e-9);  // degree 0 is up
    EXPECT_NEAR(h.curve[90].x, p.cx + p.R, 1e-9);      // and the degrees run clockwise

    const CartesianPlotGeometry c = CartesianGeometryOf(5505, 5505);
    const VerticalCutPlot v = PlotVerticalCut(c, *iso, 0, 0, FixedMetrics());
    // Steps of 0.1 degree from -10 to 30, both ends included; index 100 is therefore the horizon.
    ASSERT_EQ(v.curve.size(), 401u);
    for (const PlotPoint& q : v.curve) EXPECT_NEAR(q.y, c.oy, 1e-9);
    EXPECT_DOUBLE_EQ(v.curve.front().x, c.ox);
    EXPECT_NEAR(v.curve.back().x, c.ox + c.W9, 1e-9);
    EXPECT_NEAR(v.curve[100].x, c.X(0), 1e-9);
}

TEST(Form17Plots, NeverLoadedSlotDrawsOnlyThePolarGridAndCursor) {
    // Default tables, as in a slot that has had no pattern applied. The plot must leave the curve
    // out but still give a usable grid and cursor.
    AntennaPattern empty;
    EXPECT_FALSE(PatternWasLoaded(empty));
    EXPECT_TRUE(PatternWasLoaded(*Isotropic()));
    const PolarPlotGeometry p = PolarGeometryOf(5500, 5500);
    const HorizontalCutPlot h = PlotHorizontalCut(p, empty, 0, 90, FixedMetrics());
    EXPECT_TRUE(h.curve.empty());
    EXPECT_EQ(h.rings.size(), 10u);
    EXPECT_EQ(h.spokes.size(), 36u);
    EXPECT_NEAR(h.cursor.to.x, p.cx + p.R, 1e-9);
    EXPECT_NEAR(h.cursor.to.y, p.cy, 1e-9);
}

TEST(Form17Plots, PolarGridRingsSpokesAndTheirLabels) {
    const PolarPlotGeometry p = PolarGeometryOf(5500, 5500);
    const HorizontalCutPlot h = PlotHorizontalCut(p, AntennaPattern{}, 0, 0, FixedMetrics());
    const char* ring[] = {".1", ".2", ".3", ".4", ".5", ".6", ".7", ".8", ".9", "1"};
    for (int i = 0; i < 10; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_NEAR(h.rings[k].radius, (i + 1) * p.R / 10, 1e-9);
        EXPECT_EQ(h.ringLabels[k].text, ring[i]);
        // Ring labels run along the left half of the horizontal axis, 5 twips below it.
        EXPECT_NEAR(h.ringLabels[k].at.x, p.cx - (i + 1) * p.R / 10, 1e-9);
        EXPECT_NEAR(h.ringLabels[k].at.y, p.cy + 5, 1e-9);
    }
    // Labels right of the vertical axis start 20 twips right of the rim, those left of it end
    // 1.2 label widths to the left; those in the upper half sit 1.2 label heights higher.
    struct Case { int spoke; double dx, dy; } cases[] = {
        {0, 20, -240}, {90, 20, 0}, {180, 20, 0}, {270, -360, 0},
        {300, -360 * std::sqrt(3) / 2, -120}, {30, 20, -240 * std::sqrt(3) / 2},
    };
    // Only the left and upward shifts scale with the angle. Spoke 300 moves left by 360 * sin 60
    // and up by 240 * cos 60 = 120, while spoke 30 keeps the full 20 to the right.
    for (const auto& c : cases) {
        const auto k = static_cast<std::size_t>(c.spoke / 10);
        EXPECT_EQ(h.spokeLabels[k].text, std::to_string(c.spoke));
        const PlotPoint rim = p.At(1, c.spoke);
        EXPECT_NEAR(h.spokes[k].to.x, rim.x, 1e-9);
        EXPECT_NEAR(h.spokeLabels[k].at.x - rim.x, c.dx, 1e-6) << c.spoke;
        EXPECT_NEAR(h.spokeLabels[k].at.y - rim.y, c.dy, 1e-6) << c.spoke;
    }
}

TEST(Form17Plots, VerticalFrameGridLabelsAndCursor) {
    const CartesianPlotGeometry c = CartesianGeometryOf(5500, 5500);
    const VerticalCutPlot v = PlotVerticalCut(c, AntennaPattern{}, 2.5, 0, FixedMetrics());
    EXPECT_DOUBLE_EQ(v.frame.from.x, c.ox);
    EXPECT_DOUBLE_EQ(v.frame.to.y, c.oy + c.H9);
    // Nine horizontal lines for fields 0.1 to 0.9 come first, then seven vertical ones from -5 to
    // 25 degrees; the frame supplies the outer values.
    ASSERT_EQ(v.gridLines.size(), 9u + 7u);
    EXPECT_NEAR(v.gridLines[0].from.y, c.oy + c.H9 - c.H9 / 10, 1e-9);
    EXPECT_NEAR(v.gridLines[9].from.x, c.ox + 5 * c.W9 / 40, 1e-9);
    // Tilt 2.5 is 12.5 degrees from the left edge.
    EXPECT_NEAR(v.cursor.from.x, c.ox + 12.5 * c.W9 / 40, 1e-9);

    std::vector<std::string> texts;
    for (const PlotText& t : v.labels) texts.push_back(t.text);
    // Each field label is followed by its attenuation, -20 * log10(field): 0.5 gives 6.0. Order
    // counts, because the checks below pick labels by index.
    const std::vector<std::string> expected = {
        "0.1", "20.0", "0.2", "14.0", "0.3", "10.5", "0.4", "8.0", "0.5", "6.0", "0.6", "4.4", "0.7", "3.1",
        "0.8", "1.9", "0.9", "0.9", "  Er", " dB", "-5" + kDeg, "0" + kDeg, "5" + kDeg, "10" + kDeg,
        "15" + kDeg, "20" + kDeg, "25" + kDeg,
    };
    EXPECT_EQ(texts, expected);
    // 1.2 label widths left of the frame, and half a label height up so that the text is centred
    // on its line.
    EXPECT_NEAR(v.labels[0].at.x, c.ox - 360, 1e-9);
    EXPECT_NEAR(v.labels[0].at.y, c.Y(0.1) - 100, 1e-9);
    EXPECT_NEAR(v.labels[1].at.x, c.ox + c.W9 + 10, 1e-9);
    // Index 20 follows the nine pairs and the two unit labels: it is the -5 degree label, at the
    // bottom of the frame.
    EXPECT_NEAR(v.labels[20].at.y, c.oy + c.H9, 1e-9);
}

// A pattern whose horizontal power is 4 at 90 degrees (field 2) and whose vertical table halves
// the field everywhere but at the horizon.
TEST(Form17Plots, CutsReadBothTablesAndAreNotClipped) {
    AntennaPattern t;
    // This table holds power, so the 4 is drawn as field 2; the vertical table holds field
    // directly.
    for (int d = 0; d < 360; ++d) t.HorizontalPatternTable.AtDegree(d) = d == 90 ? 4 : 1;
    // Row 10 is the horizon; the rows above and below it get half the field.
    for (int a = 0; a < VerticalFieldMatrix::kAzimuths; ++a)
        for (int r = 0; r < VerticalFieldMatrix::kRows; ++r) t.AntennaMatrix.AtAzimuthRow(a, r) = r == 10 ? 1 : 0.5;

    // The cut multiplies the root of the horizontal power by the vertical field: 2 * 1 here, and 1
    // * 0.5 at tilt -5 below.
    EXPECT_NEAR(HorizontalCutField(t, 90, 0), 2, 1e-12);
    EXPECT_NEAR(HorizontalCutField(t, 0, 0), 1, 1e-12);
    EXPECT_NEAR(HorizontalCutField(t, 0, -5), 0.5, 1e-12);
    EXPECT_NEAR(VerticalCutField(t, 45, 0), 1, 1e-12);
    EXPECT_NEAR(VerticalCutField(t, 45, 20), 0.5, 1e-12);

    const PolarPlotGeometry p = PolarGeometryOf(5500, 5500);
    const HorizontalCutPlot h = PlotHorizontalCut(p, t, 0, 0, FixedMetrics());
    EXPECT_NEAR(h.curve[90].x, p.cx + 2 * p.R, 1e-9);  // outside the outer ring
    // At tilt 5 the vertical table's 0.5 applies, so degree 0 falls to half the radius.
    const HorizontalCutPlot tilted = PlotHorizontalCut(p, t, 5, 0, FixedMetrics());
    EXPECT_NEAR(Distance(tilted.curve[0], {p.cx, p.cy}), 0.5 * p.R, 1e-9);

    const CartesianPlotGeometry c = CartesianGeometryOf(5500, 5500);
    const VerticalCutPlot v = PlotVerticalCut(c, t, 0, 0, FixedMetrics());
    EXPECT_NEAR(v.curve[100].y, c.oy, 1e-9);            // the horizon at full field
    EXPECT_NEAR(v.curve[0].y, c.Y(0.5), 1e-9);          // -10 degrees
    EXPECT_NEAR(v.curve[400].y, c.Y(0.5), 1e-9);        // +30 degrees
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
