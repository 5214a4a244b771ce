#pragma once
// The main map: a square window around a centre point in the Web Mercator projection, divided
// into MapGridSize x MapGridSize cells. Map-grid coordinates count cells eastwards from the west
// edge (x) and northwards from the south edge (y), 0..MapGridSize on both axes; the picture shows
// y at (MapGridSize - y) * MapCellPixels from its top.
//
// MapScale is a scale denominator: the window reaches MapScale / 10 metres from its centre in
// each direction (200000 gives 40 km across). Windows across the 180-degree meridian or reaching a
// pole are not handled.

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/TerrainTiles.h"

namespace nebw {

class RefractivityMaps;

inline constexpr double kMercatorHalfCircumference = 20037508.34;  // metres
inline constexpr double kTileMargin = 1000;                         // arc-seconds around the window

struct MercatorPoint {
    double x = 0;  // metres
    double y = 0;
};

struct GridPoint {
    double x = 0;  // map cells from the west edge
    double y = 0;  // map cells from the south edge
};

struct ArcSecondPoint {
    ArcSecondCoordinate lon = 0;
    ArcSecondCoordinate lat = 0;
    bool operator==(const ArcSecondPoint&) const = default;
};

// The map window's state. The first block is set by the map commands and passed to
// SetMapWindow; the rest is what SetMapWindow derives.
struct MapWindow {
    ArcSecondCoordinate MapCentreLon = 0;
    ArcSecondCoordinate MapCentreLat = 0;
    double MapScale = 200000;
    int MapGridSize = 200;

    ArcSecondCoordinate MapWest = 0;   // edges, arc-seconds
    ArcSecondCoordinate MapEast = 0;
    ArcSecondCoordinate MapSouth = 0;
    ArcSecondCoordinate MapNorth = 0;
    MercatorPoint MapOrigin;           // Mercator metres of the south-west corner
    double MapMetresPerPixel = 0;      // Mercator metres per map cell
    int DemTileWest = 0;               // tile window the terrain cache must cover
    int DemTileSouth = 0;
    int DemTileEast = 0;
    int DemTileNorth = 0;
    double DeltaN = 0;                 // refractivity of the map centre
    double N0 = 0;
    int UiHoverTown = 0;               // town label under the mouse and the one before; every
    int UiHoverTownPrev = 0;           // map change rebuilds the labels, so both go back to 0

    TileRange DemTileWindow() const { return {DemTileWest, DemTileSouth, DemTileEast, DemTileNorth}; }
};

// Derives the window from its centre (arc-seconds), scale and grid size: edges, projection origin,
// cell size and tile window; makes `tiles` cover the tile window (re-creating it when the window
// leaves its range, see TileCache::CoverWindow); resets the hovered-town indexes; reads DeltaN and
// N0 of the centre from `refractivity`, keeping both previous values when the maps lack either.
// Does not touch the MapCentre/MapScale/MapGridSize fields. Always returns true.
bool SetMapWindow(MapWindow& map, ArcSecondCoordinate centreLon, ArcSecondCoordinate centreLat,
                  double scale, int gridSize, TileCache& tiles, const RefractivityMaps& refractivity);
// Only the geometry and tile window (no cache, refractivity kept).
void SetMapWindowGeometry(MapWindow& map, ArcSecondCoordinate centreLon, ArcSecondCoordinate centreLat,
                          double scale, int gridSize);

// Degrees <-> Web Mercator metres.
MercatorPoint LonLatToMercator(double lonDeg, double latDeg);
GeoPointDeg MercatorToLonLat(MercatorPoint p);

// Arc-seconds <-> map-grid coordinates of the window; no rounding or clipping (points outside the
// map give values below 0 or above MapGridSize).
GridPoint GeoToPixel(const MapWindow& map, ArcSecondCoordinate lon, ArcSecondCoordinate lat);
ArcSecondPoint PixelToGeo(const MapWindow& map, double x, double y);

}  // namespace nebw
