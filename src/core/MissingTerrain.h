#pragma once
// Terrain a command stands on, for it to say with its result which tiles were missing (read as
// sea level), every time and not only the first: the tile cache names each tile once, to whoever
// takes its unreported problems next.

#include <string>
#include <vector>

namespace nebw {

class TileCache;
class UserInteraction;
struct TileRange;

// Whether the cache reads the tile as sea: no file, or one shorter than a whole tile.
bool TerrainTileMissing(const TileCache& tiles, int tx, int ty);
// The tile's message, the same text as the cache's.
std::string MissingTileMessage(const TileCache& tiles, int tx, int ty);
// The same messages for tiles named by TileName ("E016N40"), as results carry them, so that a
// command names what its result was computed over without walking the terrain again.
std::vector<std::string> MissingTileMessages(const TileCache& tiles, const std::vector<std::string>& tileNames);
// Messages of the tiles missing or short among those a great-circle path from (lat1, lon1) to
// (lat2, lon2) (arc-seconds) crosses, walked in steps of at most 500 m, in the order met.
std::vector<std::string> MissingTilesAlong(const TileCache& tiles, double lat1, double lon1, double lat2, double lon2);
// Names (TileName, "E016N40") of the same tiles, in the same order.
std::vector<std::string> MissingTileNamesAlong(const TileCache& tiles, double lat1, double lon1, double lat2,
                                               double lon2);
// The mark a result computed over missing terrain carries wherever it is shown, printed or
// exported: "Computed over missing terrain (read as 0 m): E016N40, E015N40"; "" when `tileNames`
// is empty.
std::string MissingTerrainMark(const std::vector<std::string>& tileNames);
// Messages of the tiles missing or short in a range of tiles.
std::vector<std::string> MissingTilesIn(const TileCache& tiles, const TileRange& range);
// Names (TileName) of the same tiles, in the same order.
std::vector<std::string> MissingTileNamesIn(const TileCache& tiles, const TileRange& range);
// `missing` and the cache's unreported problems (tiles any earlier lookup found), each once. The
// unreported problems are taken, so no later command names them again.
std::vector<std::string> MissingTilesWithUnreported(std::vector<std::string> missing, TileCache& tiles);
// The same shown in one warning after a command's result; nothing when there are none.
void TellMissingTiles(std::vector<std::string> missing, TileCache& tiles, UserInteraction& ui);

}  // namespace nebw
