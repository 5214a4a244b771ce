#pragma once
// Boundary line tiles (GeoLineTile) from KML coordinate blocks: the "KML Limiti Comunali" conversion.
//
// Every "<coordinates>lon,lat[,h] lon,lat ...</coordinates>" block of a source text is one boundary
// line; each pair of consecutive points becomes one segment line of four TAB-separated values in the
// "#.0000000" form, appended to the 1-degree tile of its first point as written (8.99999996 is
// written 9.0000000 and goes to E009). Tiles are appended to, never replaced: converting the same
// text twice writes every segment twice.

#include <functional>
#include <string>
#include <string_view>

namespace nebw {

// One coordinate as a tile line holds it: seven decimals, no 0 before the point (".5000000",
// "-.2500000", "12.0000000").
std::string BoundaryTileValue(double degrees);

// Name of the tile (without extension) that holds a segment whose first point is written as
// these two texts: E009N45, W001N43.
std::string BoundaryTileName(std::string_view writtenLongitude, std::string_view writtenLatitude);

// Converts the coordinate blocks of `sourceText` into the tiles of `folder`, each named by
// BoundaryTileName plus `extension` (".ad4", ".ad3", ".coa"), appending to tiles already there.
// Every touched tile is written once, as its old bytes followed by the new lines, through a
// complete temporary file, so a failing write never leaves half a tile. `progress(remaining)` is
// called after every block with the number of blocks still to do. A point whose longitude or
// latitude is no number ("abc,def", a lone ",", "1e999") or off the globe (beyond +-180 or +-90
// degrees) is left out like a point without latitude, its neighbours joining; `droppedPoints`, when
// given, receives how many were left out. A last block without its "</coordinates>" is a boundary
// line the text was cut inside: it is left out whole and counted in `cutLines`. Returns the number of
// segments written. Throws FileError when a tile cannot be written.
int ConvertKmlBoundaryTiles(const std::string& sourceText, const std::string& folder, const std::string& extension,
                            const std::function<void(int)>& progress = {}, int* droppedPoints = nullptr,
                            int* cutLines = nullptr);

}  // namespace nebw
