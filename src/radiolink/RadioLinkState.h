#pragma once
// Radio-link state shared with the path finder.

namespace nebw {

struct RadioLinkState {
    int LinkFromPathFinder = 0;  // 1 while the link window shows a path the path finder chose
};

}  // namespace nebw
