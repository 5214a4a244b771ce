#pragma once
// What the map's mouse handlers compute apart from the window: the pointer in grid cells, which
// tool a press goes to, the status-strip read-out of the point under the pointer, and the pan
// drag's arithmetic.
//
// Pointer positions are grid cells from the picture's top-left corner: u = x / c, v = y / c with
// c = MapCellPixels, so v counts from the top; PixelToGeo takes rows from the south, hence every
// conversion passes (u, N - v).

#include "core/MapWindow.h"
#include "mapview/MapViewState.h"
#include "studies/FieldCells.h"  // CornerFieldFunction

#include <cstdint>
#include <functional>
#include <string>

namespace nebw {

struct StationRecord;

// Terrain height at a point (arc-seconds), metres above sea level.
using TerrainHeightFunction = std::function<float(ArcSecondCoordinate lon, ArcSecondCoordinate lat)>;

// Beyond this distance the read-out computes no field: the profile would be too costly per move.
inline constexpr double kReadoutFieldLimit = 300000;  // m
inline constexpr const char* kReadoutNone = "---";

struct MapPointer {
    double u = 0;  // cells from the west edge
    double v = 0;  // cells from the top edge
};
MapPointer PointerCells(double x, double y, double MapCellPixels);

// ---- Press ----

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

// The tools a press can go to, tested in this order; the first three take the press alone.
enum class PressTool {
    DropVertex,      // a polygon vertex is being moved: this press drops it
    MaxElevStep,     // the Find Max Elevation rectangle takes a corner
    ZoomWindowStep,  // the zoom-area rectangle takes a corner
    Checks,          // pan start, profile and pop-up, each by its own condition
};

struct PressFlags {
    bool PoligMov = false;
    bool MaxElevMode = false;
    bool ZoomWindowMode = false;
    bool PanMode = false;
    bool MapShown = false;
    bool ZoomBusy = false;
};

struct PressActions {
    PressTool tool = PressTool::Checks;
    bool panStart = false;  // either button
    bool profile = false;   // left button over the painted map
    bool popup = false;     // right button strictly inside the map
};
PressActions PressActionsFor(MouseButton button, MapPointer at, int MapGridSize, const PressFlags& flags);

// ---- Read-out ----

// "#0.0" above 1000 m, "#0.00" up to it, in km.
std::string ReadoutDistanceText(double metres);
// The arrival delay in whole microseconds, d / 300 + the station's own delay, halves to even.
std::string ReadoutDelayText(double metres, float TxDelayUs);

struct ReadoutInput {
    const MapWindow& map;
    const StationRecord& tx;              // slot TxCurrent
    int TxCurrent = 0;
    bool MapShown = false;
    bool PanMode = false;
    bool ZoomBusy = false;
    bool PrjLoading = false;              // a project is being opened: moves are ignored
    const TerrainHeightFunction& terrainHeight;
    const CornerFieldFunction& field;     // FieldStrengthAt of the current model
};

// What one pointer move writes into the status strip. Labels a flag does not cover keep what
// they show.
struct MouseReadout {
    bool positionShown = false;   // Label10, Label11 and the probe point were written
    std::string Label10;          // longitude
    std::string Label11;          // latitude
    ArcSecondCoordinate ProbeLon = 0;
    ArcSecondCoordinate ProbeLat = 0;
    bool valuesShown = false;     // Label14, Label27, Label56, Label66 were written
    std::string Label14;          // "H. asl"
    std::string Label27;          // "Dist. Km"
    std::string Label56;          // "Field"
    std::string Label66;          // "Delay µS"
    bool measured = false;        // terrain and distance computed: crosshair pointer, one yield
    float DemPointHeight = 0;
};

// The read-out of a move to `at`: only strictly inside 1 < u < N, 1 < v < N (the first column and
// the top row are left out); with no elevation map painted the four values read "---"; while a
// pan or zoom runs only the position changes.
MouseReadout ReadoutAt(MapPointer at, const ReadoutInput& in);

// ---- Pan ----

// Where the pan drag grabbed the map: the ground point under the press, the pointer cut to
// hundredths of a cell, and the drag line's start in pixels.
struct PanGrab {
    ArcSecondCoordinate PanLon1 = 0;
    ArcSecondCoordinate PanLat1 = 0;
    double X1 = 0;
    double Y1 = 0;
};
PanGrab PanGrabAt(const MapWindow& map, MapPointer at, double MapCellPixels);

// The release: when the drag line's end differs from its start the centre moves by the
// difference between the grabbed point and the point under the release, so that the grabbed
// ground comes to lie under the pointer (exact in longitude; in latitude up to the projection's
// stretch over the drag).
struct PanRelease {
    bool moved = false;
    ArcSecondCoordinate MapCentreLon = 0;  // unchanged when not moved
    ArcSecondCoordinate MapCentreLat = 0;
};
PanRelease PanReleaseAt(const MapWindow& map, const PanGrab& grab, double X2, double Y2, MapPointer at);

// What every pan release leaves: the new centre and no painted map when it moved; in any case
// the pan tool disarmed, TxCurrent 0 and UiBusy cleared. The caller then runs SetMapWindow with
// the map's centre when `release.moved`.
void ApplyPanRelease(const PanRelease& release, MapWindow& map, MapViewState& view, std::int16_t& TxCurrent);

}  // namespace nebw
