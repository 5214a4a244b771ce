#pragma once
// TerrainProfile: the terrain along a great circle, sampled at a fixed step. Point 0 is the first
// end (distance 0), the last point the second end (the whole great-circle length).

#include <vector>

namespace nebw {

struct ProfilePoint {
    double distance = 0;   // metres from the first point along a sphere of 6371000 m
    double latitude = 0;   // decimal degrees, north positive
    double longitude = 0;  // decimal degrees, east positive, -180..180
    double height = 0;     // terrain height in metres above sea level; exactly 0 means sea
};

using TerrainProfile = std::vector<ProfilePoint>;

}  // namespace nebw
