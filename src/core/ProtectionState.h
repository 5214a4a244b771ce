#pragma once
// The protection-point markers of the last check, which the overlay refresh redraws. Below the
// subsystems that touch it: the protection check fills it, the map draws it, and storing a
// transmitter in the station editor drops it.

#include <cstdint>
#include <vector>

namespace nebw {

struct PdvMarker {
    double Lon = 0;  // arc-seconds
    double Lat = 0;
    std::int32_t Colour = 0;
};

struct ProtectionState {
    std::vector<PdvMarker> PdvMarkers;
    bool PdvShown = false;  // a check result is on the map
};

}  // namespace nebw
