/*
 * Turns an antenna pattern's tables into plot shapes, and clicks on those plots back into angles.
 * A geometry made from the picture's size places the grid, labels, cursor and curve, so they all
 * share one scale. The two click functions invert the same geometry: a change to a mapping needs
 * the matching change in its inverse. No state is kept between calls.
 */
#include "stations/AntennaPatternWindow.h"

#include "core/FieldStrength.h"
#include "core/NumberText.h"
#include "core/Numeric.h"

#include <cmath>

namespace nebw {

namespace {

constexpr double kDegree = kPi / 180;
// Angle range of the vertical plot, degrees below the horizontal.
constexpr double kFirstDepression = -10;
// The right edge is therefore +30. The grid and curve loops of PlotVerticalCut repeat this range
// as plain numbers and must change with it.
constexpr double kDepressionSpan = 40;

}  // namespace

PlotPoint PolarPlotGeometry::At(double f, double degrees) const {
    return {cx + f * R * std::sin(degrees * kDegree), cy - f * R * std::cos(degrees * kDegree)};
}

// The radius follows the width alone: the circle spans about 0.87 of it, so a picture lower than
// that cuts it off.
PolarPlotGeometry PolarGeometryOf(double width, double height) { return {width / 2, height / 2, width / 2.3}; }

double CartesianPlotGeometry::X(double depression) const {
    return ox + (depression - kFirstDepression) * W9 / kDepressionSpan;
}

double CartesianPlotGeometry::Y(double f) const { return oy + H9 - f * H9; }

CartesianPlotGeometry CartesianGeometryOf(double width, double height) {
    const double W9 = 0.9 * width, H9 = 0.9 * height;
    return {(width - W9) / 2, (height - H9) / 2, W9, H9};
}

double HorizontalCutField(const AntennaPattern& pattern, int degree, double tilt) {
    // Both factors are powers, so their roots multiply as fields: 0.25 and 0.64 give 0.5 * 0.8 =
    // 0.4.
    return std::sqrt(AntennaGain(degree, tilt, pattern)) *
           std::sqrt(pattern.HorizontalPatternTable.AtDegree(degree));
}

double VerticalCutField(const AntennaPattern& pattern, double azimuth, double depression) {
    return std::sqrt(AntennaGain(azimuth, depression, pattern));
}

// ExpandHorizontalPattern stores 1E-8 for a null, so a loaded pattern with no radiation at 0
// degrees still passes this test.
bool PatternWasLoaded(const AntennaPattern& pattern) { return pattern.HorizontalPatternTable.AtDegree(0) != 0; }

HorizontalCutPlot PlotHorizontalCut(const PolarPlotGeometry& g, const AntennaPattern& pattern, double tilt,
                                    double azimuth, const PlotTextMetrics& metrics) {
    HorizontalCutPlot plot;
    for (int i = 1; i <= 10; ++i) {
        const double r = i * g.R / 10;
        plot.rings.push_back({{g.cx, g.cy}, r});
        plot.ringLabels.push_back({{g.cx - r, g.cy + 5}, NumberText(i / 10.0)});
    }
    for (int i = 0; i < 360; i += 10) {
        const PlotPoint rim = g.At(1, i);
        plot.spokes.push_back({{g.cx, g.cy}, rim});
        const double s = std::sin(i * kDegree), c = std::cos(i * kDegree);
        // Labels lean outwards so that they stay off the rim on every side.
        const double x = s >= 0 ? rim.x + 20 : rim.x + 1.2 * metrics.width(FormatNumber(i, "000")) * s;
        // Positions are top-left corners, so labels in the upper half rise by up to 1.2 text
        // heights, while those in the lower half already hang below the rim.
        const double y = c <= 0 ? rim.y : rim.y - 1.2 * metrics.height * c;
        plot.spokeLabels.push_back({{x, y}, std::to_string(i)});
    }
    plot.cursor = {{g.cx, g.cy}, g.At(1, azimuth)};
    if (!PatternWasLoaded(pattern)) return plot;
    plot.curve.reserve(HorizontalPowerTable::kDegrees);
    for (int d = 0; d < HorizontalPowerTable::kDegrees; ++d) plot.curve.push_back(g.At(HorizontalCutField(pattern, d, tilt), d));
    return plot;
}

// Unlike PlotHorizontalCut, this draws a curve without testing PatternWasLoaded; the caller has to
// test it first.
VerticalCutPlot PlotVerticalCut(const CartesianPlotGeometry& g, const AntennaPattern& pattern, double tilt,
                                double azimuth, const PlotTextMetrics& metrics) {
    VerticalCutPlot plot;
    plot.frame = {{g.ox, g.oy}, {g.ox + g.W9, g.oy + g.H9}};
    for (int i = 1; i <= 9; ++i) {
        const double y = g.Y(i / 10.0);
        plot.gridLines.push_back({{g.ox, y}, {g.ox + g.W9, y}});
        plot.labels.push_back({{g.ox - 1.2 * metrics.width(FormatNumber(i, "0.0")), y - 100}, FormatNumber(i / 10.0, "0.0")});
        // Attenuation below full field, as a positive number: 0.5 gives "6.0", 0.1 gives "20.0".
        // Starting at 1 keeps zero out of the logarithm.
        plot.labels.push_back({{g.ox + g.W9 + 10, y - 100}, FormatNumber(-20 * std::log10(i / 10.0), "#0.0")});
    }
    plot.labels.push_back({{g.ox - 1.2 * metrics.width(FormatNumber(10, "0.0")), g.oy - 100}, "  Er"});
    plot.labels.push_back({{g.ox + g.W9, g.oy - 100}, " dB"});
    for (int i = 5; i <= 35; i += 5) {
        // Here i counts degrees from the left edge, not from the horizontal: 10 lies a quarter of
        // the way across and is labelled 0.
        const double x = g.ox + i * g.W9 / kDepressionSpan;
        plot.gridLines.push_back({{x, g.oy}, {x, g.oy + g.H9}});
        plot.labels.push_back({{x, g.oy + g.H9}, std::to_string(i - 10) + "\xC2\xB0"});
    }
    const double x = g.X(tilt);
    plot.cursor = {{x, g.oy}, {x, g.oy + g.H9}};
    // Whole tenths, so that the curve ends exactly at +30 degrees.
    for (int k = -100; k <= 300; ++k) {
        const double t = k / 10.0;
        plot.curve.push_back({g.X(t), g.Y(VerticalCutField(pattern, azimuth, t))});
    }
    return plot;
}

AntennaPatternTexts AntennaPatternCaptions(const StationRecord& station, double tilt, double azimuth) {
    AntennaPatternTexts t;
    t.fileant = station.TxAntennaName;
    // The flag is used as a factor, so it must be exactly 0 or 1.
    t.guadant = FormatNumber(station.TxGain - 2.14 * station.TxGainIsDbi, "#0.00");
    t.lblH = "Azimuth Pattern at tilt " + FormatNumber(tilt, "#0.0 \xC2\xB0");
    t.lblV = "Vertical Pattern at azimuth " + FormatNumber(azimuth, "#0.0 \xC2\xB0N");
    return t;
}

double AzimuthOfClick(const PolarPlotGeometry& g, double x, double y) {
    // Avoids dividing by zero; the tiny offset still yields 90 to the right of the centre and 270
    // to the left.
    if (y == g.cy) y = g.cy - 0.00001;
    const double base = y < g.cy ? 90 : 270;
    // The arctangent covers only half a turn, so base picks the half. A click 10 right and 10
    // below gives 90 - (45 + 270) = -225, which becomes 135 once 360 is added.
    double a = 90 - (std::atan((x - g.cx) / (y - g.cy)) / kDegree + base);
    if (a < 0) a += 360;
    // A click a hair right of straight up would otherwise round to 360.
    if (a >= 360) a -= 360;
    return a;
}

std::optional<double> TiltOfClick(const CartesianPlotGeometry& g, double x, double y) {
    // Written as a negated "inside" test, so a NaN coordinate is refused too, and a frame of zero
    // width never reaches the division.
    if (!(x > g.ox && x < g.ox + g.W9 && y > g.oy && y < g.oy + g.H9)) return std::nullopt;
    return kDepressionSpan * (x - g.ox) / g.W9 + kFirstDepression;
}

}  // namespace nebw
