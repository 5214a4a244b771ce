/*
 * Turns the station slots of a study into the finished strings of a printed table page, without
 * drawing anything. StationTableContents first decides whether there is a page at all, then walks
 * the slots in order, has StationBlockTexts format the ticked ones and adds the header strings
 * last. StationBlockOffset knows nothing of the texts: it turns a block's place in that list into
 * a position on the page.
 */
#include "reports/StationTablePage.h"

#include "core/Coordinates.h"
#include "core/NumberText.h"
#include "startup/ProgramRevision.h"
#include "stations/StationSlots.h"

#include <cstddef>

namespace nebw {

namespace {

// Both ends belong to the band: 108.0 gives a frequency row, 108.1 a channel row.
bool InFmBand(double mhz) { return mhz >= 87.5 && mhz <= 108.0; }

const char* PolarizationName(int polarization) {
    switch (polarization) {
    case 0: return "Vertical";
    case 1: return "Horizontal";
    case 2: return "Cicurlar";  // the page's own spelling
    default: return "";
    }
}

}  // namespace

StationBlock StationBlockTexts(int slot, const StationRecord& s, bool interferer, const std::string& PrjService) {
    StationBlock b;
    b.slot = slot;
    // Caption 6 stays empty here because the band test below names it.
    b.desc = {"TX Nr.",   "Broadcaster", "Site Name",    "Longitude",  "Latitude",
              "Elevation", "",           "TX Power",     "Antenna",    "Polarization",
              "Rotation", "Tilt",        "Ant Height",   "Local Delay", "Interferent"};
    b.valori[0] = std::to_string(slot + 1);
    b.valori[1] = s.TxBroadcaster;
    b.valori[2] = s.TxSiteName;
    b.valori[3] = FormatCoord(s.TxLon, 0);
    b.valori[4] = FormatCoord(s.TxLat, 1);
    // The ground's height is the difference of the two: 350 above sea level less 30 above ground
    // gives 320.
    b.valori[5] = FormatSingle(s.TxHeightAsl - s.TxHeightAgl, "#0.0 m. asl");
    if (InFmBand(s.TxFreqMHz)) {
        b.desc[6] = "Frequency";
        b.valori[6] = FormatNumber(s.TxFreqMHz, "##,##0.000 MHz");
    } else {
        // The frequency alone decides; the offset note belongs to TV projects.
        b.desc[6] = "Channel";
        b.valori[6] = s.TxChannel;
        if (PrjService == "TV") {
            if (s.TxOffsetClass == 1) b.valori[6] += " - Non Prec.Offset";
            if (s.TxOffsetClass == 2) b.valori[6] += " - Prec.Offset";
        }
    }
    b.valori[7] = FormatNumber(s.TxPowerW, "##,##0.0 W");
    b.valori[8] = s.TxAntennaName;
    b.valori[9] = PolarizationName(s.TxPolarization);
    b.valori[10] = FormatNumber(s.TxRotation, "#0.0 \u00B0N");
    b.valori[11] = FormatNumber(s.TxTilt, "#0.0 \u00B0");
    b.valori[12] = FormatSingle(s.TxHeightAgl, "#0.0 m. agl");
    b.valori[13] = FormatSingle(s.TxDelayUs, "#0 \u00B5S");
    b.valori[14] = interferer ? "INTERF" : "";
    return b;
}

std::optional<StationTableTexts> StationTableContents(const StationTableInput& in) {
    if (in.mapContent == MapContentKind::Elevation || in.mapContent == MapContentKind::MultiProjectMap ||
        in.mapContent == MapContentKind::Measurements)
        return std::nullopt;
    // The shorter of the station list and the 20 boxes, so that no index leaves either.
    const std::size_t n = in.stations.size() < in.txEnable.size() ? in.stations.size() : in.txEnable.size();
    int ticked = 0;
    for (std::size_t t = 0; t < n; ++t)
        if (in.txEnable[t]) ++ticked;
    if (ticked < 2) return std::nullopt;

    StationTableTexts page;
    // A block carries its slot, not its place: with slots 0, 3 and 5 filled and ticked, three
    // adjoining blocks read TX Nr. 1, 4 and 6.
    for (std::size_t t = 0; t < n && page.blocks.size() < 20; ++t) {
        if (!in.txEnable[t] || in.stations[t] == nullptr) continue;
        page.blocks.push_back(StationBlockTexts(static_cast<int>(t), *in.stations[t], in.txInterf[t], in.PrjService));
    }
    page.lblNEBW = "NEBW [Ver. " + FormatNumber(ProgramRevision, "0-00-000") + "]";
    page.Label3 = in.PrjName;
    page.Label7 = in.StudyDate;
    page.Label8 = in.StudyTime;
    return page;
}

TwipOffset StationBlockOffset(int b) {
    // Block 9 falls in column 2 of row 1, so x is 4600 and y is 3160.
    return {kStationBlockWidth * (b % kStationBlockColumns), kStationBlockHeight * (b / kStationBlockColumns)};
}

}  // namespace nebw
