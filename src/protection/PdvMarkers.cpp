/*
 * Turns a point's position into a marker on the picture in two separate steps. PdvMarkerCorners
 * works out the four corners, each coordinate passing through Pixel for rounding and range, and
 * PaintPdvMarker draws from those corners alone, without the map.
 */
#include "protection/PdvMarkers.h"

#include "core/Colours.h"
#include "core/Numeric.h"
#include "core/PixelSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nebw {

namespace {

// Far-off points are held within int so that the painter clips them.
int Pixel(double gridUnits, double MapCellPixels) {
    const double v = RoundHalfEven(gridUnits * MapCellPixels);
    // Half the int range keeps the difference of two pixels within int: 1073741823 - (-1073741823)
    // = 2147483646.
    constexpr double kLimit = std::numeric_limits<int>::max() / 2;
    // NaN is caught before the clamp, which would hand it on to a cast that is undefined for it.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

std::array<PixelCorner, 4> PdvMarkerCorners(const MapWindow& map, double MapCellPixels, double lon, double lat) {
    const double a = 1000000.0 / map.MapScale;
    const double b = 1400000.0 / map.MapScale;
    const GridPoint g = GeoToPixel(map, lon, lat);
    const double x = g.x;
    const double Y = map.MapGridSize - g.y;
    const double k = MapCellPixels;
    return {{{Pixel(x - a, k), Pixel(Y - b, k)},
             {Pixel(x - a, k), Pixel(Y + b, k)},
             {Pixel(x + a, k), Pixel(Y + b, k)},
             {Pixel(x + a, k), Pixel(Y - b, k)}}};
}

void PaintPdvMarker(PixelSurface& picture, const std::array<PixelCorner, 4>& c, std::int32_t colour,
                    float outlineFactor) {
    // Corners 0 and 2 lie on opposite sides in x, corners 0 and 1 in y.
    const int left = std::min(c[0].x, c[2].x);
    const int right = std::max(c[0].x, c[2].x);
    const int top = std::min(c[0].y, c[1].y);
    const int bottom = std::max(c[0].y, c[1].y);
    picture.FillRect(left, top, right, bottom, colour);
    // The border shares its pixels with the fill, so it is drawn after it.
    const std::int32_t outline = Darken(colour, outlineFactor);
    picture.FillRect(left, top, right, top, outline);
    picture.FillRect(left, bottom, right, bottom, outline);
    picture.FillRect(left, top, left, bottom, outline);
    picture.FillRect(right, top, right, bottom, outline);
}

}  // namespace nebw
