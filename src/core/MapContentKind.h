#pragma once
// What the main map picture holds; the numbers are the ones the program has always used.

namespace nebw {

enum class MapContentKind : int {
    Nothing = 0,          // overlays only
    Elevation = 1,
    LineOfSight = 2,
    Coverage = 3,
    Interference = 4,     // FM interference
    CofdmQuality = 5,
    FmQuality = 6,
    MultiProjectMap = 7,  // the joined map of a multi-project run
    Measurements = 8,
};

}  // namespace nebw
