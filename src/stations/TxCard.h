#pragma once
// The texts of the transmitter hover card: who the station is, where it stands, what it
// transmits and with which antenna, for one slot.

#include "stations/StationSlots.h"

#include <cstdint>
#include <string>

namespace nebw {

struct TxCardTexts {
    std::int32_t swatchColour = kColourNotSet;  // Label7's background: the station's colour
    std::string lblTxn;       // "TX Station n. 1"
    std::string lblBrc;       // broadcaster
    std::string lblSiteName;
    std::string lblTxGeo;     // "Lon E 015°05'00.0'' - Lat N 37°45'00.0'' - 1200.0 m asl"
    std::string lblFreq;      // frequency, or channel with offset or local delay by service
    std::string lblPwr;       // power, total loss and e.i.r.p.
    std::string lblAntName;
    std::string lblAnt1;      // gain in dBd, polarisation, height
    std::string lblAnt2;      // rotation and tilt
};

// E.i.r.p. in W with its unit: W below 1000 W, KW below 1 000 000 W, MW above.
std::string EirpText(double watts);

// The card of slot im (0..19) for the project's service (PrjService).
TxCardTexts FillForm11(const StationRecord& station, int im, const std::string& service);

}  // namespace nebw
