#include "mapview/ScaleBar.h"

#include "core/NumberText.h"
#include "core/Numeric.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace nebw {

namespace {

struct UnitBand {
    double rFrom;     // scala / 100000, both ends included
    double rTo;
    const char* unit;
    double tickValue;  // in the unit shown
    double tickKm;
};

// Scanned in order, so a value on a boundary takes the lower band. The last band has no zoom step
// of its own but the widest one (1:5,000,000).
constexpr UnitBand kBands[] = {
    {0.01, 0.02, "m", 20, 0.02},  {0.02, 0.05, "m", 50, 0.05},  {0.05, 0.1, "m", 100, 0.1},
    {0.1, 0.2, "m", 200, 0.2},    {0.2, 0.5, "Km", 0.5, 0.5},   {0.5, 1, "Km", 1, 1},
    {1, 2, "Km", 2, 2},           {2, 5, "Km", 5, 5},           {5, 10, "Km", 10, 10},
    {10, 20, "Km", 20, 20},       {20, 50, "Km", 50, 50},
};

constexpr std::int32_t kWhite = 255 + 256 * 255 + 65536 * 255;
constexpr std::int32_t kBlack = 0;

// Whole pixels, half to even; far-off values saturate instead of overflowing.
int Px(double v) {
    const std::int64_t r = RoundToInteger(v);
    return static_cast<int>(std::clamp<std::int64_t>(r, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

ScaleBar DrawScale(double scala, int MapGridSize, double MapCellPixels) {
    ScaleBar bar;
    const double r = scala / 100000;
    const UnitBand* band = nullptr;
    for (const UnitBand& b : kBands) {
        if (r >= b.rFrom && r <= b.rTo) {
            band = &b;
            break;
        }
    }
    if (band == nullptr) return bar;

    bar.drawn = true;
    bar.unit = band->unit;
    // One tick is the map length of the tick value: N cells span scala / 5 metres.
    bar.tickSpacing = MapCellPixels * 10 * band->tickKm / r;
    for (int i = 1; i <= 3; ++i) {
        const auto slot = static_cast<std::size_t>(i - 1);
        bar.tickX[slot] = i * bar.tickSpacing;
        bar.captions[slot] = NumberText(band->tickValue * i, 15, true);
    }
    bar.barTop = (MapGridSize - 2) * MapCellPixels;
    bar.barBottom = MapGridSize * MapCellPixels;
    bar.stripLeft = 0;
    bar.stripRight = Px(3 * bar.tickSpacing + 2);
    bar.stripTop = Px(bar.barTop);
    bar.stripBottom = Px(bar.barBottom);
    return bar;
}

void PaintScaleBar(const ScaleBar& bar, PixelSurface& picture) {
    if (!bar.drawn) return;
    picture.FillRect(bar.stripLeft, bar.stripTop, bar.stripRight, bar.stripBottom, kWhite);
    for (double x : bar.tickX) {
        const int column = Px(x);
        picture.FillRect(column, bar.stripTop, column, bar.stripBottom, kBlack);
    }
}

}  // namespace nebw
