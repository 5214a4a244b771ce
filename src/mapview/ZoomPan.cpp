#include "mapview/ZoomPan.h"

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TerrainTiles.h"
#include "stations/StationSlots.h"
#include "studies/CornerGrids.h"

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

constexpr int kLastZoomLevel = kZoomLevelCount - 1;
constexpr double kMinZoomAreaScale = 1000;  // a 1 km map, the narrowest the tool gives
constexpr int kMaxSearchStep = 2;           // arc-seconds between the sampled points

// A whole number as the number-to-text conversion writes it: a blank where a plus sign would be.
std::string SignedNumberText(int n) { return (n < 0 ? "" : " ") + std::to_string(n); }

}  // namespace

ZoomStep ZoomToCaption(std::string_view caption, const ZoomLevelWidths& table, int current, bool zoomOut) {
    // An empty caption (the end of the table) reads 0.
    const double target = BoxNumber(caption).value_or(0);
    int index = std::clamp(current, 0, kLastZoomLevel);
    for (int k = 0; k <= kLastZoomLevel; ++k) {
        if (table[static_cast<std::size_t>(k)] >= target) {
            index = k;
            break;
        }
    }
    ZoomStep step;
    step.ZoomLevelIndex = index;
    step.MapScale = static_cast<double>(table[static_cast<std::size_t>(index)]) * 1000;
    step.TownDensityLevel = TownDensityLevelFor(index);
    step.streetsOff = zoomOut && index > kLastZoomLevelWithRoads;
    return step;
}

RubberRect RubberRectangle(double u, double v, double x1, double y1, double MapCellPixels) {
    const double c = MapCellPixels;
    return {c * std::min(u, x1), c * std::min(v, y1), c * std::fabs(u - x1), c * std::fabs(v - y1)};
}

ZoomAreaWindow ZoomAreaFor(const MapWindow& map, const MapPick& pick, const ZoomLevelWidths& table, int current) {
    const int n = map.MapGridSize;
    const ArcSecondPoint p1 = PixelToGeo(map, pick.x1, n - pick.y1);
    const ArcSecondPoint p2 = PixelToGeo(map, pick.x2, n - pick.y2);

    ZoomAreaWindow w;
    w.MapCentreLat = p1.lat + (p2.lat - p1.lat) / 2;
    w.MapCentreLon = p1.lon + (p2.lon - p1.lon) / 2;

    // The sides are measured along the first corner's edges, the chosen one again through the
    // centre.
    const double wide = GeodesicDistance(p1.lat, p1.lat, p1.lon, p2.lon);
    const double tall = GeodesicDistance(p1.lat, p2.lat, p1.lon, p1.lon);
    const double extent = wide < tall ? GeodesicDistance(p1.lat, p2.lat, w.MapCentreLon, w.MapCentreLon)
                                      : GeodesicDistance(w.MapCentreLat, w.MapCentreLat, p1.lon, p2.lon);
    w.MapScale = std::max(extent * 100 / 20, kMinZoomAreaScale);
    w.ZoomLevelIndex = ZoomLevelIndexFor(w.MapScale, table, current);
    return w;
}

void MoveTxToMaxElevation(StationSlots& stations, TxCornerGrids& corners, int t, const MaxElevation& found) {
    // Every corner, not only 0..N - 1: the studies read corners from N upward as well.
    corners.ClearMovedSlot(t, CornerGrid<float>::kSize - 1);
    StationRecord& slot = stations.Slot(t);
    slot.TxLon = found.lon;
    slot.TxLat = found.lat;
    slot.TxGroundElev = 0;
    slot.TxSiteName.clear();
    slot.TxHeightAsl = slot.TxHeightAgl + static_cast<float>(found.best);
}

std::optional<MaxElevation> FindMaxElevation(TileCache& tiles, const MapWindow& map, const MapPick& pick) {
    const int n = map.MapGridSize;
    const ArcSecondPoint p1 = PixelToGeo(map, pick.x1, n - pick.y1);
    const ArcSecondPoint p2 = PixelToGeo(map, pick.x2, n - pick.y2);
    const auto lon1 = static_cast<long long>(Int(p1.lon));
    const auto lat1 = static_cast<long long>(Int(p1.lat));
    const auto lon2 = static_cast<long long>(Int(p2.lon));
    const auto lat2 = static_cast<long long>(Int(p2.lat));
    const int sLon = lon1 > lon2 ? -kMaxSearchStep : kMaxSearchStep;
    const int sLat = lat1 > lat2 ? -kMaxSearchStep : kMaxSearchStep;

    // Bit for bit TerrainHeight, without a tile lookup for every one of the many close points.
    TerrainCursor cursor(tiles);
    std::optional<MaxElevation> found;
    double best = 0;  // only terrain above sea level counts
    for (long long lon = lon1; sLon > 0 ? lon <= lon2 : lon >= lon2; lon += sLon) {
        for (long long lat = lat1; sLat > 0 ? lat <= lat2 : lat >= lat2; lat += sLat) {
            const double h = cursor.Height(static_cast<double>(lon), static_cast<double>(lat));
            if (h > best) {
                best = h;
                found = MaxElevation{h, static_cast<double>(lon), static_cast<double>(lat)};
            }
        }
    }
    return found;
}

std::string MaxElevationQuestion(const MaxElevation& found, int TxCurrent) {
    // The height is a single-precision terrain value: shown as the transmitter panel shows it.
    return "Max elevation " + FormatSingle(static_cast<float>(found.best), "#0.0") + " mt found at Long=" +
           FormatCoord(found.lon, 0) + " - Lat=" + FormatCoord(found.lat, 1) + "\r\n" +
           "Would you like to move TX Station n. " + SignedNumberText(TxCurrent + 1) + " to this position";
}

UserElevationReading UserElevationRangeFor(std::string_view topAnswer, std::string_view stepAnswer) {
    UserElevationReading reading;
    const NumberBoxText topBox{"Max Elevation", std::string(topAnswer), Quantity::GroundElevation};
    // A step of 0 paints one colour; a negative one puts the bottom of the scale above its top.
    const NumberBoxText stepBox{"Step", std::string(stepAnswer), Quantity::ElevationStep};
    reading.refusal = NotANumberMessage({topBox, stepBox});
    if (reading.refusal) return reading;
    const double top = *BoxValue(topBox);
    const double step = *BoxValue(stepBox);
    reading.range = UserElevationRange{RoundHalfEven(top), RoundHalfEven(top - 12 * step)};
    return reading;
}

}  // namespace nebw
