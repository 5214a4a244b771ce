/*
 * Builds the radio link's KML views from the box texts. LinkKmlRefusal checks an end's longitude,
 * latitude and antenna height in that order; LinkKmlEnd throws on its refusal and otherwise
 * converts the same boxes to degrees and metres. Both writers build their ends through LinkKmlEnd
 * before the file writer is called, so a box that does not read stops them with nothing written.
 */
#include "radiolink/LinkKmlFiles.h"

#include "core/Coordinates.h"
#include "core/MissingTerrain.h"
#include "core/NumberBox.h"

#include <stdexcept>

namespace nebw {

namespace {

NumberBoxText HeightBox(const LinkParameters& link, LinkSide side) {
    const bool tx = side == LinkSide::Tx;
    return {tx ? "TX Antenna Height" : "RX Antenna Height", tx ? link.TxAntennaHeight : link.RxAntennaHeight,
            Quantity::AntennaHeight, false, BoxType::Single};
}

// The end's position: a box that holds no coordinate is refused by name, never placed at 0,0.
CoordinateBoxReading EndCoordinate(const LinkParameters& link, LinkSide side, int latitudeFlag) {
    const bool tx = side == LinkSide::Tx;
    if (latitudeFlag == 0) return ReadCoordinateBox(tx ? "TX Longitude" : "RX Longitude", tx ? link.TxLongitude : link.RxLongitude, 0);
    return ReadCoordinateBox(tx ? "TX Latitude" : "RX Latitude", tx ? link.TxLatitude : link.RxLatitude, 1);
}

}  // namespace

std::optional<std::string> LinkKmlRefusal(const LinkParameters& link, LinkSide side) {
    for (const int flag : {0, 1}) {
        const CoordinateBoxReading position = EndCoordinate(link, side, flag);
        if (position.Refused()) return position.refusal;
    }
    return BoxRefusal(HeightBox(link, side));
}

KmlLinkEnd LinkKmlEnd(const LinkParameters& link, LinkSide side) {
    // The check has to come first, because the coordinate reads below take the seconds without
    // asking Refused() again.
    if (std::optional<std::string> refusal = LinkKmlRefusal(link, side)) throw std::invalid_argument(*refusal);
    const bool tx = side == LinkSide::Tx;
    KmlLinkEnd end;
    end.name = tx ? link.TxSiteName : link.RxSiteName;
    // The boxes read as arc-seconds, 3600 to a degree: 36000 becomes 10 degrees.
    end.lonDeg = EndCoordinate(link, side, 0).seconds / 3600;
    end.latDeg = EndCoordinate(link, side, 1).seconds / 3600;
    end.heightM = BoxValue(HeightBox(link, side)).value_or(0);
    return end;
}

std::string WriteLinkSiteView(const LinkParameters& link, LinkSide side, const std::string& appPath) {
    const KmlLinkEnd end = LinkKmlEnd(link, side);
    return WriteLinkSiteViewFile(appPath, end.name, end.lonDeg, end.latDeg, end.heightM);
}

std::string WriteLinkExport(const LinkParameters& link, const std::string& appPath,
                            const std::vector<std::string>& missingTerrain) {
    // Both ends are built before the writer runs, so a refusal at either one throws first. The
    // frequency goes along as the box's text, not as a number.
    return WriteLinkKmlFile(appPath, LinkKmlEnd(link, LinkSide::Tx), LinkKmlEnd(link, LinkSide::Rx),
                            link.FrequencyMHz, MissingTerrainMark(missingTerrain));
}

}  // namespace nebw
