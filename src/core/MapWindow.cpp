/*
 * Places the map window on the ground and converts between arc seconds and grid pixels by way of
 * Mercator metres. SetMapWindow has SetMapWindowGeometry derive the edges, origin, pixel size and
 * tile range, then passes that range to the tile cache and looks up the refractivity at the
 * centre. GeoToPixel and PixelToGeo are inverses that read just the origin and pixel size, so the
 * geometry must be set before either is called.
 */
#include "core/MapWindow.h"

#include "core/Geodesy.h"
#include "core/Numeric.h"
#include "core/Refractivity.h"

#include <cmath>

namespace nebw {

MercatorPoint LonLatToMercator(double lonDeg, double latDeg) {
    MercatorPoint p;
    p.x = lonDeg * kMercatorHalfCircumference / 180;
    // The equator gives tan(45 degrees) = 1 and so y = 0; at -90 the tangent is 0 and the
    // logarithm has no finite value.
    p.y = (std::log(std::tan((latDeg + 90) * kPi / 360)) / (kPi / 180)) * kMercatorHalfCircumference / 180;
    return p;
}

GeoPointDeg MercatorToLonLat(MercatorPoint p) {
    GeoPointDeg g;
    g.lon = p.x * 180 / kMercatorHalfCircumference;
    g.lat = std::atan(std::exp(p.y * kPi / kMercatorHalfCircumference)) * 360 / kPi - 90;
    return g;
}

void SetMapWindowGeometry(MapWindow& map, ArcSecondCoordinate centreLon, ArcSecondCoordinate centreLat,
                          double scale, int gridSize) {
    // Scale 100000 puts each edge 10000 m from the centre, a window 20 km across.
    const double halfWidth = scale / 10;  // metres, whatever the grid size
    const GeoPointDeg centre{centreLon / 3600, centreLat / 3600};
    map.MapWest = DestinationPoint(centre, halfWidth, 270).lon * 3600;
    map.MapSouth = DestinationPoint(centre, halfWidth, 180).lat * 3600;
    map.MapEast = DestinationPoint(centre, halfWidth, 90).lon * 3600;
    map.MapNorth = DestinationPoint(centre, halfWidth, 0).lat * 3600;

    map.MapOrigin = LonLatToMercator(map.MapWest / 3600, map.MapSouth / 3600);
    const MercatorPoint ne = LonLatToMercator(map.MapEast / 3600, map.MapNorth / 3600);
    // Taken from the width alone but applied to both axes, in Mercator metres, which exceed ground
    // metres away from the equator. gridSize must not be 0; LoadDEM rejects sizes below 1.
    map.MapMetresPerPixel = std::abs(ne.x - map.MapOrigin.x) / gridSize;

    // The floor matters for negative coordinates: -1800 arc seconds is -0.5 degrees and belongs to
    // tile -1, where a bare cast would give 0.
    map.DemTileWest = static_cast<int>(std::floor((map.MapWest - kTileMargin) / 3600));
    map.DemTileSouth = static_cast<int>(std::floor((map.MapSouth - kTileMargin) / 3600));
    map.DemTileEast = static_cast<int>(std::floor((map.MapEast + kTileMargin) / 3600));
    map.DemTileNorth = static_cast<int>(std::floor((map.MapNorth + kTileMargin) / 3600));
}

bool SetMapWindow(MapWindow& map, ArcSecondCoordinate centreLon, ArcSecondCoordinate centreLat, double scale,
                  int gridSize, TileCache& tiles, const RefractivityMaps& refractivity) {
    SetMapWindowGeometry(map, centreLon, centreLat, scale, gridSize);
    tiles.CoverWindow(map.DemTileWindow());
    map.UiHoverTown = 0;
    map.UiHoverTownPrev = 0;
    // The pair changes together: a map that cannot serve the centre leaves both as they were.
    const auto deltaN = refractivity.DeltaNAt(centreLon, centreLat);
    const auto n0 = refractivity.N0At(centreLon, centreLat);
    if (deltaN && n0) {
        map.DeltaN = *deltaN;
        map.N0 = *n0;
    }
    return true;
}

GridPoint GeoToPixel(const MapWindow& map, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    const MercatorPoint m = LonLatToMercator(lon / 3600, lat / 3600);
    // The result is fractional and not clamped: a point west or south of the window's corner comes
    // out negative.
    return {(m.x - map.MapOrigin.x) / map.MapMetresPerPixel, (m.y - map.MapOrigin.y) / map.MapMetresPerPixel};
}

ArcSecondPoint PixelToGeo(const MapWindow& map, double x, double y) {
    const GeoPointDeg g = MercatorToLonLat(
        {x * map.MapMetresPerPixel + map.MapOrigin.x, y * map.MapMetresPerPixel + map.MapOrigin.y});
    return {g.lon * 3600, g.lat * 3600};
}

}  // namespace nebw
