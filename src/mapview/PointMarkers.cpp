/*
 * Turns a longitude and latitude into a marker place on the map grid, and holds one set of placed
 * markers together with the map centre, scale and grid size at placing, handing the set back only
 * while those values still compare equal.
 */
#include "mapview/PointMarkers.h"

#include "core/MapWindow.h"

namespace nebw {

PointMarkerMapKey PointMarkerMapKeyOf(const MapWindow& map) {
    return {map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize};
}

void PlacedPointMarkers::Place(const PointMarkerPlaces& markers, const MapWindow& map) {
    markers_ = markers;
    key_ = PointMarkerMapKeyOf(map);
}

void PlacedPointMarkers::Drop() {
    markers_ = {};
    key_.reset();
}

PointMarkerPlaces PlacedPointMarkers::On(const MapWindow& map) const {
    if (!key_ || *key_ != PointMarkerMapKeyOf(map)) return {};
    return markers_;
}

PointMarkerPlace PointMarkerPlaceAt(const MapWindow& map, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    const GridPoint g = GeoToPixel(map, lon, lat);
    const double n = map.MapGridSize;
    const double r = n - g.y;
    // The negated test also catches NaN, which fails every comparison and so gives an unshown
    // marker.
    if (!(g.x > 0 && g.x < n && r > 0 && r < n)) return {};
    return {true, g.x, r};
}

}  // namespace nebw
