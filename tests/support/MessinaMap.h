#pragma once
// A map window over the Strait of Messina at the program's default scale and grid, for tests that
// need map positions but no terrain.

#include "core/MapWindow.h"

namespace nebw::test {

inline MapWindow MessinaMap() {
    MapWindow map;
    map.MapCentreLon = 15.5 * 3600;
    map.MapCentreLat = 38.2 * 3600;
    SetMapWindowGeometry(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize);
    return map;
}

}  // namespace nebw::test
