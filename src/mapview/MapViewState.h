#pragma once
// What the main map shows besides its window: the zoom step, the detail levels of the overlays and
// the flags the overlay refresh reads.

#include "startup/NewProject.h"

namespace nebw {

struct MapViewState {
    ZoomLevelWidths ZoomLevelTable{};  // filled when the new-project dialog is first activated
    int ZoomLevelIndex = 4;            // zoom step 0..10
    int TownDensityLevel = 4;          // 0 all towns; 1..7 towns of at least 1000 .. 100000 residents
    int BoundaryDetailLevel = 4;
    int MapContentKind = 0;            // what the map picture holds; 0 nothing
    bool PopStale = true;              // the covered population shown is out of date
    bool UiSyncing = false;            // controls are being set from the state: handlers only restyle
};

}  // namespace nebw
