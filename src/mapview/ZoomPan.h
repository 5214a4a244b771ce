#pragma once
// What the zoom commands and the map rectangle tools decide, apart from the window: the zoom step
// a caption names, the new map scale and town level, the zoom-area window of a rectangle, the
// rubber rectangle on the picture, the highest terrain point of a rectangle and the question that
// offers it, and the user elevation range.

#include "core/MapWindow.h"
#include "startup/NewProject.h"  // ZoomLevelWidths

#include <optional>
#include <string>
#include <string_view>

namespace nebw {

class TileCache;
struct StationSlots;
struct TxCornerGrids;

// Zoom In / Zoom Out to the step named by the caption beside the button (an empty caption reads
// 0): the first step whose width reaches the caption's number; `current` when none does.
struct ZoomStep {
    int ZoomLevelIndex = 0;
    double MapScale = 0;        // the step's width x 1000
    int TownDensityLevel = 0;   // index - 3, not below 0
    bool streetsOff = false;    // Zoom Out beyond index 7 switches the street layer off
};
ZoomStep ZoomToCaption(std::string_view caption, const ZoomLevelWidths& table, int current, bool zoomOut);

// The two corners of a rectangle tool, grid cells from the picture's top-left corner.
struct MapPick {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The rubber rectangle from the first corner to the pointer (u, v), picture pixels:
// left = c min(u, x1), width = c |u - x1|, top = c min(v, y1), height = c |v - y1|.
struct RubberRect {
    double left = 0, top = 0, width = 0, height = 0;
};
RubberRect RubberRectangle(double u, double v, double x1, double y1, double MapCellPixels);

// The zoom-area window: centre half way between the corners, MapScale five times the larger
// side (measured along the first corner's latitude or longitude, then through the centre), at
// least 1000; the zoom step the new width falls in (`current` beyond 5000 km).
struct ZoomAreaWindow {
    ArcSecondCoordinate MapCentreLon = 0;
    ArcSecondCoordinate MapCentreLat = 0;
    double MapScale = 0;
    int ZoomLevelIndex = 0;
};
ZoomAreaWindow ZoomAreaFor(const MapWindow& map, const MapPick& pick, const ZoomLevelWidths& table, int current);

// The highest terrain point of the rectangle: corners cut down to whole arc-seconds, every 2
// arc-seconds from the first corner towards the second, longitude outer, latitude inner, both ends
// included where a step reaches them; only heights above 0 m count, the first of equal heights
// wins. nullopt when nothing lies above 0 m.
struct MaxElevation {
    double best = 0;                 // m
    ArcSecondCoordinate lon = 0;
    ArcSecondCoordinate lat = 0;
};
std::optional<MaxElevation> FindMaxElevation(TileCache& tiles, const MapWindow& map, const MapPick& pick);

// Moves slot t to the point found: its position and height above sea on that ground; the typed
// ground elevation and the site name belonged to the old site and are cleared, as a move by the map
// pop-up clears them. Every corner of the slot is emptied.
void MoveTxToMaxElevation(StationSlots& stations, TxCornerGrids& corners, int t, const MaxElevation& found);

// "Max elevation 3293.0 mt found at Long=E 14°59'30.0'' - Lat=N 37°45'06.0''" CR LF
// "Would you like to move TX Station n.  1 to this position" (the number with a sign blank).
std::string MaxElevationQuestion(const MaxElevation& found, int TxCurrent);
inline constexpr const char* kNoTerrainAboveSeaMessage = "No terrain above 0 m in the selected area";

// DTM User: the typed top and step. Top and bottom (top - 12 x step) rounded to whole metres. An
// answer whose whole text is no number ("abc", "12abc"), a top outside Quantity::GroundElevation or
// a step outside Quantity::ElevationStep (0 and below too), gives the refusal naming its box
// ("Max Elevation", "Step") and no range.
struct UserElevationRange {
    double MapElevTop = 0;
    double MapElevBottom = 0;
};
struct UserElevationReading {
    std::optional<UserElevationRange> range;
    std::optional<std::string> refusal;
};
UserElevationReading UserElevationRangeFor(std::string_view topAnswer, std::string_view stepAnswer);

}  // namespace nebw
