// The terrain profile window's panel and chart as data.

#include "pointstudy/TerrainProfile.h"

#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/PathAnalysis.h"

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

// Colours are 0xRRGGBB, red in the high byte, which is the reverse of a Windows COLORREF.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kLandPen = 0x0A141E;      // RGB(10, 20, 30)
constexpr std::uint32_t kLandFill = 0xC8BEB4;     // RGB(200, 190, 180)
constexpr std::uint32_t kSeaPen = 0x787878;       // RGB(120, 120, 120)
constexpr std::uint32_t kSeaFill = 0x8CFAFA;      // RGB(140, 250, 250)
constexpr std::uint32_t kFresnelPen = 0x00A000;   // RGB(0, 160, 0)
constexpr std::uint32_t kSightPen = 0xFF0000;     // RGB(255, 0, 0)
constexpr std::uint32_t kGridPen = 0xDCDCDC;      // RGB(220, 220, 220)

constexpr double kStepArcSeconds = 3;
// Serves both axes: the path is spread over it and the height scale divides by it, so the scale
// fits a frame as tall as it is wide.
constexpr double kChartSpan = kProfileChartRight - kProfileChartLeft;  // 500 pixels

ChartShape Line(double x1, double y1, double x2, double y2, std::uint32_t pen, int width = 1) {
    ChartShape shape;
    shape.kind = ChartShape::Kind::Polyline;
    shape.points = {{x1, y1}, {x2, y2}};
    shape.pen = pen;
    shape.width = width;
    return shape;
}

ChartShape Polygon(std::vector<ChartPoint> points, std::uint32_t pen, std::uint32_t fill) {
    ChartShape shape;
    shape.kind = ChartShape::Kind::Polygon;
    shape.points = std::move(points);
    shape.pen = pen;
    shape.fill = fill;
    return shape;
}

ChartShape Polyline(std::vector<ChartPoint> points, std::uint32_t pen, bool dotted = false) {
    ChartShape shape;
    shape.kind = ChartShape::Kind::Polyline;
    shape.points = std::move(points);
    shape.pen = pen;
    shape.dotted = dotted;
    return shape;
}

ChartShape Text(double left, double top, std::string text) {
    ChartShape shape;
    shape.kind = ChartShape::Kind::Text;
    shape.points = {{left, top}};
    shape.pen = kBlack;
    shape.text = std::move(text);
    return shape;
}

// A number as printed: a blank in place of a positive sign.
std::string ScaleText(double metres) {
    std::string text = NumberText(metres);
    return metres < 0 ? text : " " + text;
}

}  // namespace

// The first bound is exclusive and the others inclusive: 199 m gives 20 m steps, 200 m and 500 m
// give 50.
double ProfileScaleStep(double R) {
    if (R < 200) return 20;
    if (R <= 500) return 50;
    if (R <= 1000) return 100;
    if (R <= 2000) return 200;
    if (R <= 4000) return 250;
    if (R <= 6000) return 500;
    return 1000;
}

double ProfileRound(double pixel) { return std::nearbyint(pixel); }  // the default mode: halves to even

std::string ProfileSeaShareText(double share) { return FormatNumber(share, "#0.0 %"); }

// Works in two passes, because the scale depends on the extremes of the whole path: the first
// samples heights in metres and finds top and bottom, the second turns the kept samples into
// pixels. Shapes are listed from back to front: land, sea, Fresnel curves, sight line, then the
// height scale.
ProfileChart DrawProfileChart(const ProfileChartInputs& in, const ProfileHeightAt& heightAt) {
    ProfileChart c;
    const double left = kProfileChartLeft, right = kProfileChartRight;
    const double topEdge = kProfileChartTop, bottomEdge = kProfileChartBottom;

    // Frame.
    c.shapes.push_back(Line(left, topEdge, left, bottomEdge, kBlack));
    c.shapes.push_back(Line(left, bottomEdge, right, bottomEdge, kBlack));
    c.shapes.push_back(Line(right, bottomEdge, right, topEdge, kBlack));
    c.shapes.push_back(Line(right, topEdge, left, topEdge, kBlack));

    const double dLat = in.Lati2 - in.TxLat;
    const double dLon = in.Long2 - in.TxLon;
    // Plain root of the squared differences in arc seconds, used to divide the path into steps;
    // distances in metres come from GeodesicDistance.
    c.s = std::sqrt(dLat * dLat + dLon * dLon);
    const bool hasPath = c.s > 0;  // a point at the transmitter has nothing to sample

    struct Sample {
        double z, bulge, terrain, sight, fresnel;
    };
    std::vector<Sample> samples;
    if (hasPath) {
        // n is the path's length in steps and need not be whole: 100 arc seconds give 33.33.
        c.n = c.s / kStepArcSeconds;
        c.D = GeodesicDistance(in.TxLat, in.Lati2, in.TxLon, in.Long2);
        // The last sample stays at least 0.05 of a step short of the point: n = 5 gives 4 samples,
        // n = 5.2 gives 5. Without the guard an n below 0.05 would give K = -1, which reserve
        // would take as a huge size.
        c.K = c.n >= 1.05 ? static_cast<int>(std::floor(c.n - 0.05)) : 0;
        // Wavelength in metres, with light at 300 m per microsecond: 100 MHz gives 3 m.
        const double lambda = 300.0 / in.TxFreqMHz;
        samples.reserve(static_cast<std::size_t>(c.K));
        c.top = 0;
        // A start above the expected heights, so that the first sample replaces it; with no
        // samples it is brought down to 0 after the loop.
        c.bottom = 9999;
        for (int k = 1; k <= c.K; ++k) {
            const double lat = in.TxLat + kStepArcSeconds * k * dLat / c.s;
            const double lon = in.TxLon + kStepArcSeconds * k * dLon / c.s;
            const double d1 = k * c.D / c.n;
            const double d2 = c.D - d1;
            Sample sample;
            sample.z = heightAt(lon, lat);
            c.probed = true;
            c.ProbeLon = lon;
            c.ProbeLat = lat;
            c.DemPointHeight = static_cast<float>(sample.z);
            sample.bulge = EarthBulge(d1, d2);
            // The bulge is added to the ground, so the line of sight can be drawn straight.
            sample.terrain = sample.z + sample.bulge;
            // Falls evenly from the transmitter's height at k = 0 to hRx at k = n: from 100 m to
            // 40 m, halfway is 70 m.
            sample.sight = in.TxHeightAsl - k * (in.TxHeightAsl - in.hRx) / c.n;
            // Radius of the first Fresnel zone: with a 3 m wavelength and 5000 m to either side,
            // sqrt(7500), about 86.6 m.
            sample.fresnel = std::sqrt(lambda * d1 * d2 / (d1 + d2));
            // A height of exactly 0 counts as sea; ground below sea level does not.
            if (sample.z == 0) ++c.seaCount;
            c.top = std::max({c.top, sample.terrain, sample.sight + sample.fresnel});
            c.bottom = std::min(c.bottom, sample.terrain);
            samples.push_back(sample);
        }
        // From here bottom is 0 or negative, and the scale below relies on it: sea level is then
        // within the chart.
        if (c.bottom > 0) c.bottom = 0;
        // A single sea sample counts as no sea. Two or more imply K is at least 2, so the division
        // has a divisor.
        c.seaShare = c.n > 1 && c.seaCount > 1 ? static_cast<double>(c.seaCount) / c.K : 0;
        if (in.TxHeightAsl > c.top) c.top = in.TxHeightAsl;
    }

    // Scale.
    c.R = in.TxHeightAgl + c.top - c.bottom;
    c.L = ProfileScaleStep(c.R);
    // Whole steps in the range plus two, spread over 500 pixels: R = 430 gives L = 50, then (8 +
    // 2) * 50 / 500 = 1 m per pixel.
    c.mpp = (std::floor(c.R / c.L) + 2) * c.L / kChartSpan;
    if (c.bottom < 0) {
        // Rounds down to a whole step and lifts sea level by it: bottom = -30 with L = 50 gives k0
        // = -1, so at 1 m per pixel y0 lies 50 pixels above the lower edge.
        c.k0 = static_cast<int>(std::floor(c.bottom / c.L));
        c.y0 = bottomEdge - (-c.k0 * c.L) / c.mpp;
    } else {
        c.k0 = 1;
        c.y0 = bottomEdge;
    }
    // Rows grow downwards, so height is subtracted; y0 and mpp must be set before the first call.
    const auto row = [&](double h) { return c.y0 - h / c.mpp; };

    // Profile.
    if (hasPath) {
        // Antenna height less mast height is the ground at each end, so the outlines meet the
        // frame at ground level.
        const double landTx = ProfileRound(row(in.TxHeightAsl - in.TxHeightAgl));
        const double landRx = ProfileRound(row(in.hRx - in.PropRxHeight));
        const double y0 = ProfileRound(c.y0);
        const double sightTx = ProfileRound(row(in.TxHeightAsl));
        const double sightRx = ProfileRound(row(in.hRx));
        c.land = {{left, bottomEdge}, {left, landTx}};
        // The larger row is the lower one on screen: sea level, or the ground where it lies below
        // that.
        c.sea = {{left, bottomEdge}, {left, std::max(y0, landTx)}};
        c.upperFresnel = {{left, sightTx}};
        c.lowerFresnel = {{left, sightTx}};
        c.seaLevel = {{left, y0}};
        for (int k = 1; k <= c.K; ++k) {
            const Sample& sample = samples[static_cast<std::size_t>(k - 1)];
            const double x = ProfileRound(left + k * kChartSpan / c.n);
            // Land reaches the higher of ground and curved sea level, sea the lower. With z = 40
            // and a bulge of 5 they stand at 45 and 5, leaving a band of land; with z = 0 they
            // coincide and the sea polygon covers the land.
            c.land.push_back({x, ProfileRound(row(std::max(sample.terrain, sample.bulge)))});
            c.sea.push_back({x, ProfileRound(row(std::min(sample.terrain, sample.bulge)))});
            c.upperFresnel.push_back({x, ProfileRound(row(sample.sight + sample.fresnel))});
            // The scale's bottom takes in terrain but not this curve, so it is held at the frame's
            // lower edge.
            c.lowerFresnel.push_back({x, std::min(bottomEdge, ProfileRound(row(sample.sight - sample.fresnel)))});
            c.seaLevel.push_back({x, ProfileRound(row(sample.bulge))});
        }
        c.land.push_back({right, landRx});
        c.land.push_back({right, bottomEdge});
        c.sea.push_back({right, std::max(y0, landRx)});
        c.sea.push_back({right, bottomEdge});
        c.upperFresnel.push_back({right, sightRx});
        c.lowerFresnel.push_back({right, sightRx});
        c.seaLevel.push_back({right, y0});

        c.shapes.push_back(Polygon(c.land, kLandPen, kLandFill));
        c.shapes.push_back(Polygon(c.sea, kSeaPen, kSeaFill));
        c.shapes.push_back(Polyline(c.upperFresnel, kFresnelPen));
        c.shapes.push_back(Polyline(c.lowerFresnel, kFresnelPen));
        c.shapes.push_back(Line(left, row(in.TxHeightAsl), right, row(in.hRx), kSightPen, 2));
    }

    // Height scale: levels from the lowest while their height above sea level stays within the chart.
    for (int m = c.k0; m * c.L / c.mpp < kChartSpan; ++m) {
        // Pixels above sea level, negative for levels below it. With L = 50 and 1 m per pixel the
        // last level is m = 9, since m = 10 gives 500 and ends the loop.
        const double lift = m * c.L / c.mpp;
        ProfileTick tick{c.y0 - lift, m * c.L, ScaleText(m * c.L)};
        c.shapes.push_back(Line(57, tick.row, 63, tick.row, kBlack));
        c.shapes.push_back(Text(20, tick.row - 8, tick.text));
        c.shapes.push_back(Line(557, tick.row, 563, tick.row, kBlack));
        c.shapes.push_back(Text(564, tick.row - 8, tick.text));
        // Grid lines are the sea level curve shifted up, so they bend with the bulge. The curve
        // has K + 2 points, so they need at least three samples.
        if (c.seaLevel.size() > 4) {
            std::vector<ChartPoint> line;
            line.reserve(c.seaLevel.size());
            for (const ChartPoint& p : c.seaLevel) line.push_back({p.x, std::max(topEdge, ProfileRound(p.y - lift))});
            c.shapes.push_back(Polyline(line, kGridPen, true));
            // Moved only after the shape has taken its copy.
            c.grid.push_back(std::move(line));
        }
        c.ticks.push_back(std::move(tick));
    }
    return c;
}

std::string ProfileCaption(int TxCurrent, const std::string& TxSiteName, const std::string& name,
                           ArcSecondCoordinate Long2, ArcSecondCoordinate Lati2) {
    const std::string head = "Profile from TX n. " + std::to_string(TxCurrent + 1) + "-[" + TxSiteName + "] to ";
    if (name.empty()) return head + "point [ " + FormatCoord(Long2, 0) + " - " + FormatCoord(Lati2, 1) + " ]";
    return head + name;
}

bool ProfilePointInside(double xxp, double yyp, int gridSize) {
    return xxp > 0 && xxp < gridSize && yyp > 0 && yyp < gridSize;
}

// Exactly 600 km is still within reach, and so is a NaN distance, for which the comparison is
// false.
bool ProfileWithinReach(double distanceMetres) { return !(distanceMetres > 600000); }

void ProfilePathTexts(double distanceMetres, int azimuth, double depression, double TxDelayUs, ProfilePanel& panel) {
    // Travel time at 300 m per microsecond, cut to whole microseconds before the transmitter's
    // delay is added: 45250 m and 12.5 give 150 + 12.5 = 162.5.
    panel.delay = NumberText(std::floor(distanceMetres / 300) + TxDelayUs, 7);
    panel.path = FormatNumber(distanceMetres / 1000, distanceMetres > 1000 ? "#0.0" : "#0.00");
    panel.azimuth = std::to_string(azimuth);
    panel.tilt = FormatNumber(depression, "#0.0");
}

void ProfileFieldTexts(const FieldComputation& field, const std::string& PropModelName, ProfilePanel& panel) {
    const FieldResult& r = field.result;
    const float loss = r.loss1 + r.loss2;
    // Subtracts the losses one by one in single precision, so the last bits can differ from r.E -
    // loss.
    const float level = r.E - r.loss1 - r.loss2;
    panel.freeSpace = FormatSingle(r.E, "#0.0");
    panel.loss = FormatSingle(loss, "#0.0");
    panel.field = FormatSingle(level, "#0.0");
    panel.heqVisible = PropModelName.find("1546") != std::string::npos;
    panel.heq = panel.heqVisible ? std::to_string(field.CalcEffHeight) : std::string();
}

// Has three ends: a point outside the map returns the untouched fill, one too far has its position
// and caption but no panel or chart, and the rest are filled whole.
ProfileFill FillProfile(double xxp, double yyp, const std::string& name, const MapWindow& map,
                        const ProfileTransmitter& tx, double PropRxHeight, const std::string& PropModelName,
                        const ProfileHeightAt& heightAt, const FieldContext& fieldContext) {
    ProfileFill fill;
    if (!ProfilePointInside(xxp, yyp, map.MapGridSize)) return fill;
    // The row is flipped before conversion: in a grid of 500, yyp = 120 becomes 380.
    const ArcSecondPoint point = PixelToGeo(map, xxp, map.MapGridSize - yyp);
    fill.Long2 = point.lon;
    fill.Lati2 = point.lat;
    fill.caption = ProfileCaption(tx.TxCurrent, tx.TxSiteName, name, fill.Long2, fill.Lati2);

    const float ground = heightAt(fill.Long2, fill.Lati2);
    const float hRx = ground + static_cast<float>(PropRxHeight);
    const DistAzElRecord path = DistAzEl(tx.TxLat, fill.Lati2, tx.TxLon, fill.Long2, tx.TxHeightAsl, hRx);
    // Decided before the field and the chart are computed, so a distant point costs neither.
    if (!ProfileWithinReach(path.distance)) {
        fill.outcome = ProfileOutcome::TooFar;
        return fill;
    }
    fill.outcome = ProfileOutcome::Shown;
    ProfilePathTexts(path.distance, path.azimuth, path.depression, tx.TxDelayUs, fill.panel);

    const FieldComputation field = FieldStrengthAt(fieldContext, fill.Long2, fill.Lati2, tx.TxCurrent, 2);
    ProfileFieldTexts(field, PropModelName, fill.panel);
    fill.CalcEffHeight = field.CalcEffHeight;

    ProfileChartInputs in;
    in.TxLat = tx.TxLat;
    in.TxLon = tx.TxLon;
    in.TxHeightAsl = tx.TxHeightAsl;
    in.TxHeightAgl = tx.TxHeightAgl;
    in.TxFreqMHz = tx.TxFreqMHz;
    in.Long2 = fill.Long2;
    in.Lati2 = fill.Lati2;
    // The same hRx as in the path record; the chart subtracts PropRxHeight from it to get the
    // ground back.
    in.hRx = hRx;
    in.PropRxHeight = PropRxHeight;
    fill.chart = DrawProfileChart(in, heightAt);
    fill.CalcSeaPath = fill.chart.seaShare;
    fill.panel.seaPath = ProfileSeaShareText(fill.chart.seaShare);
    return fill;
}

}  // namespace nebw
