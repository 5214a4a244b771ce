#pragma once
// Radio-link state: what the link runs, the link file and the path finder leave for each other.
// The link itself is the settings' record (Settings::Link), which the link window shows.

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
};

}  // namespace nebw
