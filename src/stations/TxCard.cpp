/*
 * Turns one station record into the display strings of a transmitter card. FillForm11 copies the
 * names as they are, formats the numbers, and takes offset, polarisation and e.i.r.p. texts from
 * the helpers above it. No state is kept between calls.
 */
#include "stations/TxCard.h"

#include "core/Coordinates.h"
#include "core/NumberText.h"

#include <cmath>

namespace nebw {

namespace {

std::string OffsetText(std::int16_t offsetClass) {
    switch (offsetClass) {
    case 0: return "-";
    case 1: return "NPrec";
    case 2: return "Prec";
    default: return "";
    }
}

std::string PolarisationText(std::int16_t polarisation) {
    switch (polarisation) {
    case 0: return "V";
    case 1: return "H";
    case 2: return "C";
    default: return "";
    }
}

}  // namespace

// The unit is chosen on the unrounded watts, and each limit belongs to the larger unit: exactly
// 1000 gives 1.00 KW.
std::string EirpText(double watts) {
    if (watts < 1000) return FormatNumber(watts, "#0.0 W");
    if (watts < 1000000) return FormatNumber(watts / 1000, "#0.00 KW");
    return FormatNumber(watts / 1000000, "#0.00 MW");
}

TxCardTexts FillForm11(const StationRecord& s, int im, const std::string& service) {
    TxCardTexts t;
    t.swatchColour = s.TxColour;
    t.lblTxn = "TX Station n. " + std::to_string(im + 1);
    t.lblBrc = s.TxBroadcaster;
    t.lblSiteName = s.TxSiteName;
    // Ground level is the antenna's height above sea level less its height above ground: 1230 and
    // 30 give 1200.0 m asl.
    t.lblTxGeo = "Lon " + FormatCoord(s.TxLon, 0) + " - Lat " + FormatCoord(s.TxLat, 1) + " - " +
                 FormatSingle(s.TxHeightAsl - s.TxHeightAgl, "#0.0 m asl");

    const std::string frequency = FormatNumber(s.TxFreqMHz, "###,##0.000 MHz");
    if (service == "RADIO")
        t.lblFreq = "Freq " + frequency;
    else if (service == "TV")
        t.lblFreq = "Ch. " + s.TxChannel + " - " + frequency + " - Offset " + OffsetText(s.TxOffsetClass);
    else
        t.lblFreq = "Ch. " + s.TxChannel + " - " + frequency + " - Loc Delay " + FormatSingle(s.TxDelayUs, "#0 \xC2\xB5S");

    // The e.i.r.p. takes the gain as held: in dBi when the pattern has a vertical table.
    const double eirp = s.TxPowerW * std::pow(10.0, (s.TxGain - s.TxMiscLoss) / 10);
    // With 1000 W, gain 12 and loss 2, the factor is 10^1, so eirp is 10000 W and shows as 10.00
    // KW.
    t.lblPwr = "Pwr " + FormatNumber(s.TxPowerW, "#0.0 W") + " - Tot Loss " + FormatSingle(s.TxMiscLoss, "#0.0 dB") +
               " - EiRP " + EirpText(eirp);
    t.lblAntName = s.TxAntennaName;
    // The flag acts as a multiplier: at 1 a held gain of 14.14 shows as 12.0 dBd, at 0 the gain is
    // shown unchanged.
    t.lblAnt1 = "Gain " + FormatNumber(s.TxGain - 2.14 * s.TxGainIsDbi, "#0.0 dBd") + " - Pol." +
                PolarisationText(s.TxPolarization) + " - Height " + FormatSingle(s.TxHeightAgl, "#0.0 m agl");
    t.lblAnt2 = "Rotation " + FormatNumber(s.TxRotation, "#0.0 \xC2\xB0N") + " - Tilt " + FormatNumber(s.TxTilt, "#0.0 \xC2\xB0");
    return t;
}

}  // namespace nebw
