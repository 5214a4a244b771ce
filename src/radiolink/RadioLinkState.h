#pragma once
// Radio-link state: what the link runs, the link file and the path finder leave for each other.
// The link itself is the settings' record (Settings::Link), which the link window shows.

#include "radiolink/LinkInput.h"

#include <optional>
#include <string>

namespace nebw {

struct RadioLinkState {
    int LinkFromPathFinder = 0;  // 1 while the result shown comes from a click in the path-finder list
    int LinkPrintMode = 0;       // 1 while the print command draws the link on the print copy
    // Set by the link file reader: the next completed run shows the file's date and time
    // (StudyDate, StudyTime below) instead of the current ones, and clears it.
    bool LinkDateFromFile = false;
    // The date and time of the last link run or link file read. A link keeps its own pair; the
    // area study's pair, which projects store, is another.
    std::string StudyDate;
    std::string StudyTime;
    float CalcLevel = 0;        // line-of-sight received level of the last run, dBm
    float LinkTerrainLoss = 0;  // terrain loss of the last run, dB
    float PathFinderTxHeight = 0;  // origin antenna height of the last path-finder scan, m agl
    int PathFinderPickedRow = 0;   // the clicked row of the path-finder list
    // What the click on a listed site handed the link run: origin, site and span as they were
    // then. The run, its reruns and its Print read this copy, so a later sort, scan or Exit of the
    // path finder cannot change the link shown.
    std::optional<PathFinderLink> PathFinderPick;
    // The link of the last Run Study or path-finder pick, read from the boxes then: the run, its
    // Print and a later pick's run compute this, never texts.
    std::optional<LinkInput> RunInput;
};

}  // namespace nebw
