/*
 * Keeps the map picture's pixel surface at the size wanted, taken from shownSize when that
 * callback is set and otherwise from the map's grid.
 */
#include "mapview/MainViewModel.h"

#include "core/MapWindow.h"

#include <cmath>

namespace nebw {

int MapPictureSide(const MapWindow& map, double MapCellPixels) {
    return static_cast<int>(std::lround(map.MapGridSize * MapCellPixels));
}

PixelSurface& MainViewModel::MapSurface(const MapWindow& map, double MapCellPixels) {
    if (shownSize) return MapSurfaceAt(shownSize());
    const int side = MapPictureSide(map, MapCellPixels);
    return MapSurfaceAt({side, side});
}

PixelSurface& MainViewModel::MapSurfaceAt(PictureSize size) {
    // Only a changed size replaces the surface, and the pixels drawn on the old one are then lost.
    if (picture_.Width() != size.width || picture_.Height() != size.height)
        picture_ = PixelSurface(size.width, size.height);
    return picture_;
}

}  // namespace nebw
