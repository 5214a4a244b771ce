#pragma once
// The map picture of the exports cut into georeferenced tiles: StudyImage (the colour of every
// fine cell as the last painter left it) is split into T x T square tiles, each painted into a
// picture of the map picture's size, saved as an image whose pure black and pure white are
// transparent, and placed by its four corners in degrees. The KMZ archive and the OpenLayers page
// both use it, each with its own tile-size divisor and file base.

#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/PixelSurface.h"
#include "studies/StudyState.h"

#include <array>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace nebw {

class UserInteraction;

// Map widths (MapScale) per tile side: below this one tile, then one more per whole multiple.
inline constexpr double kKmzTileDivisor = 2000000;
inline constexpr double kPageTileDivisor = 6000000;
// The status text of the tile progress, followed by the share done ("#0 %"); both exports show it.
inline constexpr const char* kTileProgressText = "Exporting to GoogleEarth...: ";

// How the picture is cut.
struct OverlayTileLayout {
    int T = 1;        // tiles per side
    int n = 400;      // fine cells per side of the picture
    double c = 400;   // fine cells per tile side (n / T, not rounded)
    int W = 0;        // tile picture width and height, pixels
    double k = 0;     // pixels per fine cell (W / c)
    double f = 0.5;   // map-grid units per fine cell (MapGridSize / n)
};

// T = whole part of (mapScale / divisor) + 1.
int OverlayTilesPerSide(double mapScale, double divisor);
// The layout for a picture of n fine cells per side, a map grid of mapGridSize cells and tiles of
// pictureWidth pixels.
OverlayTileLayout MakeOverlayTileLayout(double mapScale, double divisor, int n, int mapGridSize, int pictureWidth);

// One tile made: column tx (west to east) and row ty (south to north), sequence number s from 1,
// the PNG's path, whether the PNG was written, and the corners in degrees: lower-left,
// lower-right, upper-right, upper-left.
struct OverlayTile {
    int tx = 0;
    int ty = 0;
    int s = 0;
    std::string png;
    bool made = false;
    std::array<GeoPointDeg, 4> corners{};
};

// The tile's file path without extension: the folder of P, then P's file name without its last
// four characters followed by tx and ty as plain numbers, with every blank, "/" and "'" removed
// from that file name (never from the folder). "/maps/New Project.KMZ", 1, 0 -> "/maps/NewProject10".
std::string OverlayTileBase(const std::string& P, int tx, int ty);

// Paints tile (tx, ty) into `tile` (resized to W x W): cleared to white, then for every fine row
// r = c·ty .. c·ty + c and column q = c·tx .. c·tx + c (real steps of 1, both ends included) the
// cell's rectangle, corners rounded half to even, filled in the colour StudyImage(q, r) with q
// and r rounded half to even. Rows run north up the picture; the last row and column fall outside
// and are clipped. Throws std::out_of_range for a cell outside the image.
void PaintOverlayTile(const StudyImageGrid& image, const OverlayTileLayout& layout, int tx, int ty, PixelSurface& tile);

// The tile's corners in degrees from PixelToGeo of its map-grid corners (A south-west, B
// south-east, C north-west, E north-east): lower-left (A), lower-right (lon B, lat A),
// upper-right (lon E, lat C), upper-left (C).
std::array<GeoPointDeg, 4> OverlayTileCorners(const MapWindow& map, const OverlayTileLayout& layout, int tx, int ty);

// Turns a painted tile into "<base>.png" (through "<base>.bmp", removed afterwards); true when the
// PNG was written. Throws FileError when the bitmap cannot be saved or removed.
using OverlayTileImageWriter = std::function<bool(const PixelSurface& tile, const std::string& base)>;

// The tile step: tiles row by row from the south, west to east within a row; each painted, written
// by `write`, handed to `onTile`, then the progress shown (bar s / T², status kTileProgressText
// and the share, one yield). Returns the tiles in order (the exports' tile list). Errors of the
// painting or the writer end the step and reach the caller.
std::vector<OverlayTile> RenderOverlayTiles(const StudyImageGrid& image, const MapWindow& map,
                                            const OverlayTileLayout& layout, const std::string& P,
                                            const OverlayTileImageWriter& write, UserInteraction& ui,
                                            const std::function<void(const OverlayTile&)>& onTile);

// The error message of both exports: "Error during export: [<number> - <text>][<step>]", where
// step names what was being done (a file, "zipper"; empty when none). The numbers are those the
// program has always shown: 75 a file operation (FileError), 9 a cell outside the picture
// (std::out_of_range), 5 any other std::exception; text is the error's description. An error of
// another type is thrown again.
std::string OverlayExportErrorText(const std::exception_ptr& error, const std::string& step);

}  // namespace nebw
