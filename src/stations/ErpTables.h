#pragma once
// The effective radiated power of one transmitter slot per geographic azimuth, as the ERP table
// window shows it: at the horizon, at the elevation where it is greatest (and that elevation), and
// the greatest ERP over all directions with its azimuth and elevation.
//
// A direction is a geographic azimuth A (degrees clockwise from north) and an elevation e (degrees
// below the horizontal, negative above). As the field computation does, the pattern is read at the
// relative azimuth A - rotation wrapped into 0..359 and the relative depression e - tilt.

#include "stations/StationSlots.h"

#include <array>
#include <string>

namespace nebw {

inline constexpr int kErpDavColumns = 12;   // every 30 degrees
inline constexpr int kErpDbwColumns = 36;   // every 10 degrees
inline constexpr double kErpNoPower = -99;  // shown where the pattern or the power gives nothing

// Relative azimuth of the pattern for geographic azimuth A, 0..359 whatever the rotation.
int ErpRelativeAzimuth(int azimuth, int rotation);

// ERP towards (A, e): dBW, or kErpNoPower where the product of pattern, gain and power is not
// positive (a never-loaded slot, a zero or negative power), where no logarithm exists.
double ErpDbw(const StationRecord& station, const AntennaPattern& pattern, int azimuth, double elevation);

// The elevation of the greatest pattern product H x V over e = -10.0 .. 40.0 (steps of 0.1) for
// geographic azimuth A; the lowest elevation wins among equal values, and the horizon (e = 0) wins
// whenever it reaches the greatest value.
double ElevationOfGreatestErp(const StationRecord& station, const AntennaPattern& pattern, int azimuth);

// Every text of the window, by control.
struct ErpTableTexts {
    std::array<std::string, kErpDavColumns> dbKH;  // "dAV orizzonte", azimuths 0, 30, ..., 330
    std::array<std::string, kErpDbwColumns> dbwH;  // "dBW orizzonte", azimuths 0, 10, ..., 350
    std::array<std::string, kErpDbwColumns> dbwM;  // "dBW massimi"
    std::array<std::string, kErpDbwColumns> dbwT;  // "Tilt massimi"
    std::string erpmax;   // "1.0000 KW    (30.0 dBW)"
    std::string angmax;   // "0 °N"
    std::string tiltmax;  // "0.0 °"
    // The greatest ERP's direction, as the antenna look-up last evaluated it.
    int AntRelAzimuth = 0;
    double AntRelDepression = 0;
    double AntGain = 0;
};

ErpTableTexts ComputeErpTables(const StationRecord& station, const AntennaPattern& pattern);

}  // namespace nebw
