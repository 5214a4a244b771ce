#pragma once
// Radio-link state: what the link runs, the link file and the path finder leave for each other.
// The link itself is the settings' record (Settings::Link), which the link window shows.

#include "radiolink/LinkInput.h"
#include "radiolink/LinkResult.h"

#include <optional>

namespace nebw {

struct RadioLinkState {
    int LinkFromPathFinder = 0;  // 1 while the result shown comes from a click in the path-finder list
    int LinkPrintMode = 0;       // 1 while the print command draws the link on the print copy
    float CalcLevel = 0;        // line-of-sight received level of the last run, dBm
    float LinkTerrainLoss = 0;  // terrain loss of the last run, dB
    float PathFinderTxHeight = 0;  // origin antenna height of the last path-finder scan, m agl
    int PathFinderPickedRow = 0;   // the clicked row of the path-finder list
    // What the click on a listed site handed the link run: origin, site and span as they were
    // then. The run, its reruns and its Print read this copy, so a later sort, scan or Exit of the
    // path finder cannot change the link shown.
    std::optional<PathFinderLink> PathFinderPick;
    // The link the result window shows, with the key of its inputs and its own date, and the date
    // of the link file opened last, which belongs to that file's link.
    LinkResults Results;
};

}  // namespace nebw
