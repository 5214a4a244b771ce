#pragma once
// The terrain of the map window: LoadDEM reads every tile of the window, fills the heights of the
// (N + 1) x (N + 1) map corners, keeps the lowest and highest height for the elevation colours and
// lifts each transmitter's antenna onto the terrain.

#include "core/Coordinates.h"

#include <cstdint>
#include <span>
#include <vector>

namespace nebw {

class RefractivityMaps;
class TileCache;
class UserInteraction;
struct MapWindow;

// Heights of the map corners, x = 0..N from the west edge and y = 0..N from the south edge,
// room for 206 x 206 corners.
class CornerHeightGrid {
public:
    static constexpr int kCorners = 206;
    CornerHeightGrid() : heights_(static_cast<std::size_t>(kCorners) * kCorners, 0.0f) {}
    float& AtXY(int x, int y) { return heights_.at(Index(x, y)); }
    float AtXY(int x, int y) const { return heights_.at(Index(x, y)); }
    // The corners of column x, y = 0 first (std::out_of_range outside 0..kCorners-1).
    std::span<const float> ColumnX(int x) const {
        return std::span<const float>(heights_).subspan(Index(x, 0), kCorners);
    }

private:
    static std::size_t Index(int x, int y);
    std::vector<float> heights_;
};

// What LoadDEM reads of a transmitter slot.
struct DemStationSite {
    ArcSecondCoordinate TxLon = 0;
    ArcSecondCoordinate TxLat = 0;
    float TxGroundElev = 0;  // typed ground elevation, 0 = none
    float TxHeightAgl = 0;
};

struct DemLoadResult {
    CornerHeightGrid MapHeightGrid;
    std::int32_t DemMaxHeight = 0;  // never below 0 (may be raised by a typed ground elevation)
    std::int32_t DemMinHeight = 0;  // never above 9999
    double MapElevTop = 0;          // the terrain maximum, before the stations raise DemMaxHeight
    double MapElevBottom = 0;
    std::vector<float> TxHeightAsl;  // one per site passed, in order
    bool MapDemLoaded = false;
};

// Sets the map window (SetMapWindow with the window's MapCentreLon/Lat, MapScale, MapGridSize),
// loads its tiles and fills the grid. Progress, status texts and yields go through ui; tiles found
// missing or short are reported through ui once each. The grid's rows between two yields run on
// `workers` threads (RunParallelRows; 1: on the calling thread) when every tile they read is
// loaded already, so that no tile is read or reported in another order; the result is the same.
DemLoadResult LoadDEM(MapWindow& map, TileCache& tiles, const RefractivityMaps& refractivity,
                      std::span<const DemStationSite> stations, UserInteraction& ui, int workers = 1);

}  // namespace nebw
