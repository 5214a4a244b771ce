// Terrain tiles (.dem): the tile cache reads the input as the tile under a point, and every height
// looked up in it, by the plain lookup and by the profile cursor, is a finite height the tile can
// hold and the same by both.
#include "FuzzSupport.h"
#include "core/TerrainTiles.h"

#include <cmath>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string geo = fuzz::FreshFolder("geo");
    fuzz::WriteScratch("geo/E015N37.dem", fuzz::Bytes(data, size));
    TileCache tiles(geo);
    TerrainCursor cursor(tiles);
    for (double lat = 37.0; lat < 38.0; lat += 0.0371)
        for (double lon = 15.0; lon < 16.0; lon += 0.0413) {
            const float h = TerrainHeight(tiles, lon * 3600, lat * 3600);
            fuzz::Check(std::isfinite(h) && std::fabs(h) <= 32767, "a height the tile can hold");
            fuzz::Check(cursor.Height(lon * 3600, lat * 3600) == h, "the cursor agrees with the lookup");
        }
    (void)tiles.TakeUnreportedProblems();
    return 0;
}
