#include "radiolink/LinkChart.h"

#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/PathAnalysis.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nebw {

namespace {

constexpr std::uint32_t kBelowCurvature = 0xFFF0DC;  // terrain standing above the curved sea level
constexpr std::uint32_t kUnderground = 0xF0F8FF;     // from the lower line to the chart bottom
constexpr std::uint32_t kGrid = 0xDCDCDC;
constexpr std::uint32_t kCurvature = 0x000080;
constexpr std::uint32_t kTerrain = 0x000000;
constexpr std::uint32_t kFresnel = 0x008000;
constexpr std::uint32_t kLineOfSight = 0x800000;
constexpr std::uint32_t kFore = 0x000000;  // frame and ticks

class Painter {
public:
    explicit Painter(std::vector<ChartShape>& shapes) : shapes_(shapes) {}
    void Polygon(std::vector<ChartPoint> corners, std::uint32_t rgb) {
        shapes_.push_back({ChartShape::Kind::Polygon, std::move(corners), rgb, 1, false, rgb, {}});
    }
    void Line(double xa, double ya, double xb, double yb, std::uint32_t rgb, int width) {
        shapes_.push_back({ChartShape::Kind::Polyline, {{xa, ya}, {xb, yb}}, rgb, width, false, 0, {}});
    }

private:
    std::vector<ChartShape>& shapes_;
};

double FresnelRadius(double f, double d1, double d2) { return std::sqrt((300 / f) * d1 * d2 / (d1 + d2)); }

}  // namespace

namespace {
constexpr double kWidestGridStep = 500;  // m, the step of the tallest charts
constexpr double kMostHeightLevels = 40;
}  // namespace

double LinkChartGridStep(double R) {
    if (R < 2000) return 100;
    if (R <= 4000) return 200;
    if (R <= 6000) return 300;
    if (R <= 8000) return 400;
    return 500;
}

double LinkChartDistanceStepKm(double D) {
    if (D < 10000) return 1;
    if (D <= 50000) return 2;
    if (D <= 100000) return 5;
    if (D <= 250000) return 10;
    return 20;
}

LinkChartDrawing DrawLinkChart(const LinkChartInputs& in, const LinkChartFrame& frame) {
    LinkChartDrawing out;
    const TerrainProfile& profile = in.profile;
    const std::size_t n = profile.size();
    const double D = in.D;
    const double x0 = frame.x0;
    const double yOff = frame.yOff;
    const double W = frame.W;
    const double H = frame.H;
    const double bottomEdge = H + yOff;
    // Nothing to draw on a path of no length or in a box with no room for the scale (the grid
    // loops below would never end with a scale of zero or less metres per pixel).
    if (n < 2 || !(D > 0) || !(H > 5) || !(W > 0)) return out;

    // The vertical extent: terrain on the curved earth, the first Fresnel zone and both antennas.
    double topF = 0;
    double bottom = 9999;
    for (std::size_t i = 1; i < n; ++i) {
        const double d1 = profile[i].distance;
        const double d2 = D - d1;
        const double e = EarthBulge(d1, d2) + profile[i].height;
        topF = std::max(topF, e + FresnelRadius(in.f, d1, d2));
        bottom = std::min(bottom, e);
    }
    if (bottom > 0) bottom = 0;
    topF = std::max({topF, in.hTx, in.hRx});
    const double top = std::max({in.aTx + topF, in.hTx, in.hRx, 101.0});
    const double R = top - bottom;
    // The height scale has at most kMostHeightLevels levels, however tall the Fresnel zone of a
    // low frequency over a long path: the grid's work follows the path, not the heights.
    const double tallest = kWidestGridStep * kMostHeightLevels;
    const double u = R > tallest ? kWidestGridStep * std::ceil(R / tallest) : LinkChartGridStep(R);
    const double k = u * (1 + Int(R / u)) / (H - 5);
    int k0 = 1;
    double y0 = H;
    if (bottom < 0) {
        k0 = static_cast<int>(Int(bottom / u));
        y0 = H - (-k0 * u) / k;
    }
    const double Y0 = y0 + yOff;
    out.u = u;
    out.k = k;
    out.k0 = k0;
    out.Y0 = Y0;
    out.top = top;
    out.bottom = bottom;
    out.R = R;

    Painter paint(out.shapes);
    const int topLevel = static_cast<int>(1 + Int(top / u));
    double xp = x0;
    double yTp = Y0 - in.gTx / k;
    double yBp = Y0;
    double yUp = Y0 - in.hTx / k;
    double yLp = yUp;
    for (std::size_t i = 1; i < n; ++i) {
        const double d1 = profile[i].distance;
        const double d2 = D - d1;
        const double x = x0 + W * d1 / D;
        const double los = in.hTx + (in.hRx - in.hTx) * d1 / D;
        const double r1 = FresnelRadius(in.f, d1, d2);
        const double b = EarthBulge(d1, d2);
        const double yT = Y0 - (b + profile[i].height) / k;
        const double yB = Y0 - b / k;
        if (yB > yT) paint.Polygon({{xp, yBp}, {xp, yTp}, {x, yT}, {x, yB}}, kBelowCurvature);
        paint.Polygon({{xp, bottomEdge}, {xp, std::max(yTp, yBp)}, {x, std::max(yT, yB)}, {x, bottomEdge}}, kUnderground);
        // The height grid follows the earth's curvature.
        for (int j = k0; j <= topLevel; ++j) {
            const double ya = yBp - j * u / k;
            const double yb = yB - j * u / k;
            if (yb > yOff) paint.Line(xp, ya, x, yb, kGrid, 1);
        }
        const double yU = Y0 - (los + r1) / k;
        const double yL = Y0 - (los - r1) / k;
        paint.Line(xp, yBp, x, yB, kCurvature, 2);
        paint.Line(xp, yTp, x, yT, kTerrain, 2);
        paint.Line(xp, yUp, x, yU, kFresnel, 2);
        paint.Line(xp, yLp, x, yL, kFresnel, 2);
        xp = x;
        yTp = yT;
        yBp = yB;
        yUp = yU;
        yLp = yL;
    }

    // The RX end: down (or up) to the RX ground, and the Fresnel lines into the RX antenna.
    const double xe = x0 + W;
    const double ye = Y0 - in.gRx / k;
    const double yAntennaRx = ye - in.aRx / k;
    paint.Polygon({{xp, yBp}, {xp, yTp}, {xe, ye}, {xe, yBp}}, kBelowCurvature);
    for (int j = k0; j * u / k < H; ++j) {
        const double y = Y0 - j * u / k;
        if (y > yOff) paint.Line(xp, yBp - j * u / k, xe, y, kGrid, 1);
    }
    paint.Line(xp, yTp, xe, ye, kTerrain, 1);
    paint.Line(xp, yUp, xe, yAntennaRx, kFresnel, 1);
    paint.Line(xp, yLp, xe, yAntennaRx, kFresnel, 1);
    paint.Line(x0, Y0 - in.hTx / k, xe, yAntennaRx, kLineOfSight, 1);
    paint.Line(x0, yOff, x0, bottomEdge, kFore, 1);
    paint.Line(x0, bottomEdge, x0 + W, bottomEdge, kFore, 1);
    paint.Line(x0 + W, bottomEdge, x0 + W, yOff, kFore, 1);

    // Labels sit where the drawing puts them. On the screen the chart's left margin is x0 itself
    // (the width of a height label) and y_off is 0. The print copy shifts the whole drawing right
    // by the panel's left offset and down by y_off; its labels follow that shift exactly (the
    // margin, the part the chart does not use, is the same on both: (pictureWidth - W) / 2), so
    // every label keeps its place against the lines it names and nothing is cut off or drawn over.
    const double dx = frame.printCopy ? x0 - (frame.pictureWidth - W) / 2 : 0;

    // Height scale on both sides, from the lowest level up to the top edge.
    int m = 1;
    for (int j = k0; Y0 - j * u / k >= yOff; ++j, ++m) {
        const double y = Y0 - j * u / k;
        const double labelTop = Y0 + 2 - j * u / k - frame.heightLabelHeight / 2;
        const std::string caption = NumberText(j * u);
        out.labels.push_back({ChartLabel::Row::HeightLeft, m, -3 + dx, labelTop, caption});
        paint.Line(x0 - 2, y, x0 + 4, y, kFore, 1);
        out.labels.push_back({ChartLabel::Row::HeightRight, m, x0 + W + 3, labelTop, caption});
        paint.Line(x0 + W - 2, y, x0 + W + 4, y, kFore, 1);
    }

    // Distance scale under the chart, in whole steps up to the whole kilometres of the path.
    const double s = LinkChartDistanceStepKm(D);
    out.distanceStepKm = s;
    const double p = W / ((D / 1000) / s);
    const double wholeKm = Int(D / 1000);
    for (int i = 1; i * s <= wholeKm; ++i) {
        const double x = x0 + i * p;
        paint.Line(x, bottomEdge + 2, x, bottomEdge - 4, kFore, 1);
        out.labels.push_back({ChartLabel::Row::Distance, i, x - frame.distanceLabelWidth / 2, bottomEdge, NumberText(i * s)});
    }
    out.labels.push_back(
        {ChartLabel::Row::Distance, 0, frame.pictureWidth - frame.distanceLabelWidth + 3 + dx, bottomEdge, "Km"});
    out.imgNeb = {3 + dx, bottomEdge + 5};
    return out;
}

}  // namespace nebw
