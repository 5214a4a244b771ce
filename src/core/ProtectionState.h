#pragma once
// The protection-point markers of the last check, which the overlay refresh redraws. Below the
// subsystems that touch it: the protection check fills it, the map draws it, and storing a
// transmitter in the station editor drops it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct PdvMarker {
    double Lon = 0;  // arc-seconds
    double Lat = 0;
    std::int32_t Colour = 0;
};

// The DAB check's panel beside the legend, kept with the result it belongs to.
struct PdvPanel {
    std::optional<std::string> model;  // the propagation model the check named; none: as it was
    std::uint64_t result = 0;
};

struct ProtectionState {
    std::vector<PdvMarker> PdvMarkers;
    bool PdvShown = false;  // a check result is on the map
    // Which result is on the map: every check that starts and every drop begins another.
    std::uint64_t result = 0;
    std::optional<PdvPanel> panel;
    // The result leaves the map, and the panel of it with it.
    void Drop() {
        PdvMarkers.clear();
        PdvShown = false;
        ++result;
    }
    // The panel of the result on the map; nullptr when none belongs to it.
    const PdvPanel* PanelOfNow() const { return panel && panel->result == result ? &*panel : nullptr; }
};

}  // namespace nebw
