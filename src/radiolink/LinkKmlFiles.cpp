#include "radiolink/LinkKmlFiles.h"

#include "core/Coordinates.h"
#include "core/MissingTerrain.h"
#include "core/NumberText.h"

namespace nebw {

KmlLinkEnd LinkKmlEnd(const LinkParameters& link, LinkSide side) {
    const bool tx = side == LinkSide::Tx;
    KmlLinkEnd end;
    end.name = tx ? link.TxSiteName : link.RxSiteName;
    end.lonDeg = ParseCoord(tx ? link.TxLongitude : link.RxLongitude) / 3600;
    end.latDeg = ParseCoord(tx ? link.TxLatitude : link.RxLatitude) / 3600;
    end.heightM = LeadingNumber(tx ? link.TxAntennaHeight : link.RxAntennaHeight);
    return end;
}

std::string WriteLinkSiteView(const LinkParameters& link, LinkSide side, const std::string& appPath) {
    const KmlLinkEnd end = LinkKmlEnd(link, side);
    return WriteLinkSiteViewFile(appPath, end.name, end.lonDeg, end.latDeg, end.heightM);
}

std::string WriteLinkExport(const LinkParameters& link, const std::string& appPath,
                            const std::vector<std::string>& missingTerrain) {
    return WriteLinkKmlFile(appPath, LinkKmlEnd(link, LinkSide::Tx), LinkKmlEnd(link, LinkSide::Rx),
                            link.FrequencyMHz, MissingTerrainMark(missingTerrain));
}

}  // namespace nebw
