#pragma once
// Radio-link state: the link the radio-link window shows, shared with the path finder.

#include "startup/SettingsFile.h"

namespace nebw {

struct RadioLinkState {
    int LinkFromPathFinder = 0;  // 1 while the link window shows a path the path finder chose
    // The link of the radio-link window, the texts of its boxes: every edit of a box is taken in
    // at once. The settings file keeps it (Settings::Link) when the settings are saved.
    LinkParameters Link;
};

}  // namespace nebw
