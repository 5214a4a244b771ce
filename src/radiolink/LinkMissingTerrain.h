#pragma once
// The terrain a link stands on: the window names the missing tiles with every result.

#include "radiolink/LinkComputation.h"

#include <string>
#include <vector>

namespace nebw {

// Messages of the terrain tiles under the link's path that were missing or short (read as sea
// level) when it was computed: those its result is marked with.
std::vector<std::string> LinkMissingTiles(const LinkRunResult& run, const TileCache& tiles);

}  // namespace nebw
