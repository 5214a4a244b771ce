#include "radiolink/LinkKmlFiles.h"

#include "core/Coordinates.h"
#include "core/NumberBox.h"

#include <stdexcept>

namespace nebw {

namespace {

NumberBoxText HeightBox(const LinkParameters& link, LinkSide side) {
    const bool tx = side == LinkSide::Tx;
    return {tx ? "TX Antenna Height" : "RX Antenna Height", tx ? link.TxAntennaHeight : link.RxAntennaHeight, false,
            BoxType::Single, 0, kHighestAntennaHeight};
}

}  // namespace

std::optional<std::string> LinkKmlRefusal(const LinkParameters& link, LinkSide side) {
    return BoxRefusal(HeightBox(link, side));
}

KmlLinkEnd LinkKmlEnd(const LinkParameters& link, LinkSide side) {
    if (std::optional<std::string> refusal = LinkKmlRefusal(link, side)) throw std::invalid_argument(*refusal);
    const bool tx = side == LinkSide::Tx;
    KmlLinkEnd end;
    end.name = tx ? link.TxSiteName : link.RxSiteName;
    // The callers refuse a box that holds no coordinate before any document is written.
    end.lonDeg = ReadCoordinate(tx ? link.TxLongitude : link.RxLongitude, 0, CoordinateForm::Typed).seconds.value_or(0) / 3600;
    end.latDeg = ReadCoordinate(tx ? link.TxLatitude : link.RxLatitude, 1, CoordinateForm::Typed).seconds.value_or(0) / 3600;
    end.heightM = BoxValue(HeightBox(link, side)).value_or(0);
    return end;
}

std::string WriteLinkSiteView(const LinkParameters& link, LinkSide side, const std::string& appPath) {
    const KmlLinkEnd end = LinkKmlEnd(link, side);
    return WriteLinkSiteViewFile(appPath, end.name, end.lonDeg, end.latDeg, end.heightM);
}

std::string WriteLinkExport(const LinkParameters& link, const std::string& appPath) {
    const KmlLinkEnd tx = LinkKmlEnd(link, LinkSide::Tx);
    const KmlLinkEnd rx = LinkKmlEnd(link, LinkSide::Rx);
    return WriteLinkKmlFile(appPath, tx, rx, link.FrequencyMHz);
}

}  // namespace nebw
