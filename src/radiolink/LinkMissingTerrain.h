#pragma once
// The terrain a link stands on: the window names the missing tiles with every result.

#include "radiolink/LinkComputation.h"

#include <string>
#include <vector>

namespace nebw {

// Messages of the terrain tiles under the path of the link ComputeLink computes from the same
// inputs that are missing or short (read as sea level).
std::vector<std::string> LinkMissingTiles(const LinkInput& link, const TileCache& tiles);

}  // namespace nebw
