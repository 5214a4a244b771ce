#pragma once
// What the main map shows besides its window: the zoom step, the detail levels of the overlays and
// the flags the overlay refresh reads.

#include "core/MapContentKind.h"
#include "core/MapWindow.h"
#include "mapview/MainViewShown.h"
#include "mapview/MapMarkers.h"
#include "mapview/StudyPolygon.h"
#include "startup/NewProject.h"
#include "studies/StudyInputsKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct MapViewState {
    ZoomLevelWidths ZoomLevelTable{};  // filled when the new-project dialog is first activated
    int ZoomLevelIndex = 4;            // zoom step 0..10
    int TownDensityLevel = 4;          // 0 all towns; 1..7 towns of at least 1000 .. 100000 residents
    int BoundaryDetailLevel = 4;
    // What the map picture holds: 0 nothing, 1 elevation, 2 line of sight, 3 coverage,
    // 4 interference, 5 COFDM quality, 6 FM quality, 7 multi-project map, 8 measurements.
    ::nebw::MapContentKind MapContentKind = MapContentKind::Nothing;
    bool MapShown = false;             // the elevation map of the current window is painted
    bool MapDemLoaded = false;         // the terrain of the current window is loaded
    double MapCellPixels = 4.0;        // map pixels per grid cell
    double PopCovered = 0;             // residents of the served municipalities, as last counted
    // What PopCovered was counted from (PopulationKeyOf a study's inputs; after an open, of the
    // inputs its stored count came with); none while it stands for no study.
    std::optional<StudyInputsKey> PopCountedFrom;
    // A count read with a project, waiting for the inputs it was saved with to be in place.
    bool PopCountRestored = false;
    std::int32_t TownMinResidents = 1; // the fewest residents of a town whose name is drawn
    bool UiSyncing = false;            // controls are being set from the state: handlers only restyle
    bool UiBusy = false;               // a command of the main window is running (and yielding)
    int CommandDepth = 0;              // user commands running, one inside another (the command scope)
    int CommandYieldDepth = 0;         // the seam's yield depth when the innermost command started
    bool StudyStop = false;            // the user asked the running study to stop
    bool PopStop = false;              // ... and the detailed population count to give up
    // Map tools armed by the zoom and search commands; the map's mouse handlers complete them.
    bool ZoomBusy = false;             // Zoom In or Out is running
    bool ZoomWindowMode = false;       // the zoom-area rectangle tool is armed ...
    int ZoomWindowCorner = 0;          // ... with this many corners given
    bool PanMode = false;              // the pan drag tool is armed
    bool MaxElevMode = false;          // the Find Max Elevation rectangle tool is armed ...
    int MaxElevCorner = 0;             // ... with this many corners given
    double MapPickX1 = 0, MapPickY1 = 0, MapPickX2 = 0, MapPickY2 = 0;  // corners, cells from top-left
    // The study polygon, and whether the pointer was inside it at its last move.
    StudyPolygon polygon;
    bool CursorInPolygon = false;
    // The map point of the last pop-up menu (or site marker press), taken when it was pressed:
    // arc-seconds, so that a zoom or pan since leaves it on the same place.
    ArcSecondPoint MapMenuPoint;
    // The point of the last terrain profile (arc-seconds), kept after the profile window hides.
    ArcSecondCoordinate Long2 = 0;
    ArcSecondCoordinate Lati2 = 0;
    // The point under the pointer as the status strip last read it out, and its terrain height.
    ArcSecondCoordinate ProbeLon = 0;
    ArcSecondCoordinate ProbeLat = 0;
    float DemPointHeight = 0;
    // Site name (first 20 characters) of each site marker on the map, by marker index.
    std::vector<std::string> MapSiteMarkerName;
    // The automatic elevation range as it was before a typed range replaced it.
    double SavedElevTop = 0;
    double SavedElevBottom = 0;
    bool SavedElevValid = false;
    // The map is being drawn for the printer: town names become labels the page places.
    bool MapPrinting = false;
    // The markers over the map as last placed.
    MapMarkerRecords markers;
    // What the main window shows around and over its map (captions, panels, marker places), as it
    // last refreshed: the printed page is composed from this record, never from the window.
    MainViewShown shown;
};

}  // namespace nebw
