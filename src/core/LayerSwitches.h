#pragma once
// The switches of the map's optional layers, kept alike by the settings file, the project file
// and the geodata painter. Records that carry them derive from this one, so each flag keeps its
// name and a whole set copies in one assignment.

namespace nebw {

struct LayerSwitches {
    bool MapShowTownBounds = false;    // municipal boundaries (always drawn below 1:200,000)
    bool MapShowProvBounds = false;    // provincial boundaries
    bool MapShowRegionBounds = false;  // regional boundaries
    bool MapShowHighways = false;
    bool MapShowRoads = false;
    bool MapShowSites = false;         // site markers; the geodata painter does not read it

    bool operator==(const LayerSwitches&) const = default;
};

// The switches of any record that carries them.
inline LayerSwitches& Layers(LayerSwitches& record) { return record; }
inline const LayerSwitches& Layers(const LayerSwitches& record) { return record; }

}  // namespace nebw
