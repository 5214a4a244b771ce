#pragma once
// The numbered markers of the named points over the map: where each stands, and the markers the
// last Field or Delay placed, kept with the map window they were placed on.

#include "core/Coordinates.h"

#include <array>
#include <optional>

namespace nebw {

struct MapWindow;

// One marker for each row of the named-point list.
inline constexpr int kPointMarkerCount = 20;

// Where marker k stands: its centre in map cells from the west and from the top edge.
struct PointMarkerPlace {
    bool shown = false;
    double x = 0;
    double r = 0;
    bool operator==(const PointMarkerPlace&) const = default;
};
using PointMarkerPlaces = std::array<PointMarkerPlace, kPointMarkerCount>;
// The marker of a point: shown only strictly inside the map (0 < x < N and 0 < r < N).
PointMarkerPlace PointMarkerPlaceAt(const MapWindow& map, ArcSecondCoordinate lon, ArcSecondCoordinate lat);

// The map window marker places are computed on: its centre, scale and grid.
struct PointMarkerMapKey {
    ArcSecondCoordinate MapCentreLon = 0;
    ArcSecondCoordinate MapCentreLat = 0;
    double MapScale = 0;
    int MapGridSize = 0;
    bool operator==(const PointMarkerMapKey&) const = default;
};
PointMarkerMapKey PointMarkerMapKeyOf(const MapWindow& map);

// The markers the last Field or Delay placed, held with the map window they were placed on, so
// that a main window built later shows them, and a map moved since shows none.
class PlacedPointMarkers {
public:
    void Place(const PointMarkerPlaces& markers, const MapWindow& map);
    void Drop();
    // The markers to show on `map`: those placed on it; none on another window or once dropped.
    PointMarkerPlaces On(const MapWindow& map) const;

private:
    PointMarkerPlaces markers_{};
    std::optional<PointMarkerMapKey> key_;
};

}  // namespace nebw
