/*
 * Turns the texts of the link window's boxes into the numbers a link computation takes.
 * ReadLinkInput puts the number boxes through one list and one check, converts them, then reads
 * the coordinates of the ends asked for; the first refusal ends the reading, so its result carries
 * either an input or a refusal text. ReadLinkFrequency puts the frequency box alone through the
 * same check. PathFinderLinkInput starts from an input already read and replaces the names,
 * positions, antenna heights and elevations of its two ends with those of a pick.
 */
#include "radiolink/LinkInput.h"

#include "core/NumberBox.h"

#include <vector>

namespace nebw {

namespace {

constexpr double kPathFinderRxAntenna = 10;  // m above ground at the picked site

// A box the checks passed: its number, or none for an allowed empty box.
std::optional<double> Number(const std::string& text) { return BoxNumber(text); }

// A link box's refusal. A frequency or power left at 0 gets the computation's own words ("Check
// Frequency value") instead; any other value outside its quantity is refused here, before
// anything is written.
std::optional<std::string> LinkBoxRefusal(const NumberBoxText& box) {
    // Only a text that reads as exactly 0 is let through here. A frequency of "0" returns nullopt
    // at once, while a text without a number gives no value, fails the middle test and goes on to
    // BoxRefusal like the other boxes.
    const bool own = box.quantity == Quantity::LinkFrequency || box.quantity == Quantity::LinkPower;
    if (const std::optional<double> value = BoxNumber(box.text); own && value && *value == 0) return std::nullopt;
    return BoxRefusal(box);
}

}  // namespace

std::vector<NumberBoxText> LinkNumberBoxes(const LinkParameters& link) {
    // The fourth value says whether a box may be empty. It is true for the two elevations alone,
    // which is why ReadLinkInput dereferences the other numbers but passes these on as optionals.
    return {
        {"Frequency", link.FrequencyMHz, Quantity::LinkFrequency, false, BoxType::Single},
        {"TX Power", link.TxPowerW, Quantity::LinkPower, false, BoxType::Single},
        {"TX Elevation", link.TxSiteElevation, Quantity::GroundElevation, true, BoxType::Single},
        {"TX Antenna Height", link.TxAntennaHeight, Quantity::AntennaHeight, false, BoxType::Single},
        {"TX Antenna Gain", link.TxAntennaGain, Quantity::AntennaGain, false, BoxType::Single},
        {"TX Misc Loss", link.TxMiscLoss, Quantity::Loss, false, BoxType::Single},
        {"RX Elevation", link.RxSiteElevation, Quantity::GroundElevation, true, BoxType::Single},
        {"RX Antenna Height", link.RxAntennaHeight, Quantity::AntennaHeight, false, BoxType::Single},
        {"RX Antenna Gain", link.RxAntennaGain, Quantity::AntennaGain, false, BoxType::Single},
        {"RX Misc Loss", link.RxMiscLoss, Quantity::Loss, false, BoxType::Single}};
}

LinkInputReading ReadLinkInput(const LinkParameters& link, bool txPosition, bool rxPosition) {
    LinkInputReading reading;
    for (const NumberBoxText& box : LinkNumberBoxes(link)) {
        std::optional<std::string> refusal = LinkBoxRefusal(box);
        if (!refusal) continue;
        reading.Refusal = std::move(*refusal);
        return reading;
    }
    LinkInput in;
    // The dereferences from here on rely on the loop above having returned for a box without a
    // number. A number added here also needs its entry in LinkNumberBoxes, otherwise an empty text
    // would reach the dereference unchecked.
    in.FrequencyMHz = *Number(link.FrequencyMHz);
    in.TxPowerW = *Number(link.TxPowerW);
    in.Polarisation = link.Polarisation;
    // The two zeros are the position, which the coordinate loop below fills in for a wanted end.
    in.Tx = {link.TxSiteName, link.TxLongitude, link.TxLatitude, 0, 0, *Number(link.TxAntennaHeight),
             Number(link.TxSiteElevation), *Number(link.TxAntennaGain), *Number(link.TxMiscLoss)};
    in.Rx = {link.RxSiteName, link.RxLongitude, link.RxLatitude, 0, 0, *Number(link.RxAntennaHeight),
             Number(link.RxSiteElevation), *Number(link.RxAntennaGain), *Number(link.RxMiscLoss)};

    // Text and value are references into `in`, so the loop writes straight into the input. That is
    // why `in` is moved into the reading only after the loop.
    struct Coordinate {
        bool wanted;
        const char* caption;
        std::string& text;
        double& value;
        int latitudeFlag;
    };
    const Coordinate coordinates[] = {{txPosition, "TX Longitude", in.Tx.LongitudeText, in.Tx.Lon, 0},
                                      {txPosition, "TX Latitude", in.Tx.LatitudeText, in.Tx.Lat, 1},
                                      {rxPosition, "RX Longitude", in.Rx.LongitudeText, in.Rx.Lon, 0},
                                      {rxPosition, "RX Latitude", in.Rx.LatitudeText, in.Rx.Lat, 1}};
    for (const Coordinate& c : coordinates) {
        if (!c.wanted) continue;
        CoordinateBoxReading box = ReadCoordinateBox(c.caption, c.text, c.latitudeFlag);
        if (box.Refused()) {
            reading.Refusal = std::move(box.refusal);
            return reading;
        }
        c.text = std::move(box.text);
        c.value = box.seconds;
    }
    reading.Input = std::move(in);
    return reading;
}

LinkFrequencyReading ReadLinkFrequency(const LinkParameters& link) {
    LinkFrequencyReading reading;
    // This entry has to match the frequency entry of LinkNumberBoxes, so that both readings accept
    // and refuse the same texts. A frequency of 0 passes here too: the caller then gets the value
    // 0 and an empty refusal.
    const NumberBoxText box{"Frequency", link.FrequencyMHz, Quantity::LinkFrequency, false, BoxType::Single};
    std::optional<std::string> refusal = LinkBoxRefusal(box);
    if (refusal)
        reading.Refusal = std::move(*refusal);
    else
        reading.FrequencyMHz = BoxNumber(link.FrequencyMHz);
    return reading;
}

LinkInput PathFinderLinkInput(const PathFinderLink& pick, const LinkInput& window) {
    LinkInput in = window;
    in.Tx.Name = pick.OriginName;
    // Texts and positions have separate sources: the texts come from the scan's origin and the
    // clicked row, the numbers from the two ends of the span. Neither is derived from the other
    // here.
    in.Tx.LongitudeText = FormatCoord(pick.OriginLon, 0);
    in.Tx.LatitudeText = FormatCoord(pick.OriginLat, 1);
    in.Tx.Lat = pick.SpanLatA;
    in.Tx.Lon = pick.SpanLonA;
    in.Tx.AntennaHeight = pick.PathFinderTxHeight;
    // The copy brought along the elevation typed for the window's own site. It has to be cleared,
    // as it would otherwise be applied to the pick's origin; the same holds for the other end
    // below.
    in.Tx.SiteElevation.reset();
    in.Rx.Name = pick.SiteName;
    in.Rx.LongitudeText = pick.SiteLonText;
    in.Rx.LatitudeText = pick.SiteLatText;
    in.Rx.Lat = pick.SpanLatB;
    in.Rx.Lon = pick.SpanLonB;
    in.Rx.AntennaHeight = kPathFinderRxAntenna;
    in.Rx.SiteElevation.reset();
    return in;
}

}  // namespace nebw
