#pragma once
// The scale bar in the bottom-left corner of the map: a white strip two cells high with three
// ticks, the unit at its left end and a distance beside each tick.

#include "core/PixelSurface.h"

#include <array>
#include <string>

namespace nebw {

struct ScaleBar {
    bool drawn = false;              // false beyond the widest band: no bar at all
    std::string unit;                // "m" or "Km"
    std::array<std::string, 3> captions;  // tick value x 1, 2, 3 ("0.5", "1", "1.5")
    double tickSpacing = 0;          // pixels between ticks
    std::array<double, 3> tickX{};   // pixels from the left edge
    // The strip, pixels, both ends included (clipped to the picture when painted).
    int stripLeft = 0, stripTop = 0, stripRight = 0, stripBottom = 0;
    double barTop = 0;               // (N - 2) x MapCellPixels
    double barBottom = 0;            // N x MapCellPixels
};

// The bar for a scale denominator (MapScale) on a map of N cells of c pixels. Bands by
// r = scala / 100000, a value on a boundary in the lower band: 20, 50, 100, 200 m, then 0.5, 1, 2,
// 5, 10, 20 Km, and 50 Km for 20 < r <= 50 (the 1:5,000,000 step); beyond that no bar.
ScaleBar DrawScale(double scala, int MapGridSize, double MapCellPixels);

// The strip in white and the three ticks in black; the window writes the texts.
void PaintScaleBar(const ScaleBar& bar, PixelSurface& picture);

}  // namespace nebw
