#include "mapview/ElevationMap.h"

#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace nebw {

namespace {

constexpr std::int32_t kWhite = 255 + 256 * 255 + 65536 * 255;
constexpr int kSeaClass = 1;
constexpr int kLowestLandClass = 2;
constexpr int kTopClass = 13;
// Level-scale entries of the elevation classes: T[5] is the sea colour, T[6]..T[16] the bounds.
constexpr int kFirstElevationEntry = 5;
constexpr int kLastElevationEntry = 16;
// The fine grids have room for 2N points per side; the corner grid for N + 1 corners.
constexpr int kLargestGridSize = FineGrid<float>::kSize / 2;
// Keeps every pixel coordinate of the walk well inside an int.
constexpr double kLargestPictureSpan = 1.0e8;
constexpr int kRowsPerYield = 20;

// b[1]..b[11]: the automatic range in twelve equal steps; b[0] is the bottom itself.
std::array<double, 12> AutomaticBoundaries(const ElevationMapInput& input) {
    const double step = (input.MapElevTop - input.MapElevBottom) / 12;
    std::array<double, 12> b{};
    for (int i = 0; i < 12; ++i) b[static_cast<std::size_t>(i)] = input.MapElevBottom + i * step;
    return b;
}

const LevelScaleTable& LevelsOf(const ElevationMapInput& input) {
    if (input.levels == nullptr) throw std::invalid_argument("elevation map without a level scale");
    return *input.levels;
}

class Classifier {
public:
    explicit Classifier(const ElevationMapInput& input)
        : automatic_(input.MapDtmAuto), demMax_(input.DemMaxHeight) {
        if (automatic_) {
            bound_ = AutomaticBoundaries(input);
        } else {
            const LevelScaleTable& levels = LevelsOf(input);
            for (int k = kFirstElevationEntry; k <= kLastElevationEntry; ++k)
                threshold_[static_cast<std::size_t>(k)] = levels.LevelScaleValue(k);
        }
    }

    // Heights are compared as doubles, as a single-precision height against the double bounds.
    int operator()(float height) const {
        const double h = height;
        if (std::fabs(h) < 0.1) return kSeaClass;
        if (automatic_) {
            if (h < b(1)) return kLowestLandClass;
            for (int k = 3; k <= 12; ++k)
                if (b(k - 2) <= h && h <= b(k - 1)) return k;
            if (b(11) <= h && h <= demMax_) return kTopClass;
        } else {
            if (h < t(6)) return kLowestLandClass;
            for (int k = 3; k <= 12; ++k)
                if (t(k + 3) <= h && h <= t(k + 4)) return k;
            if (h > t(16)) return kTopClass;
        }
        return TopClassReached(h);
    }

private:
    // A height left over by the interval tests (just above the whole-metre DemMaxHeight, or
    // thresholds that do not increase) gets the highest class whose lower bound it reaches.
    // Keeping the previous point's class instead would make the picture depend on the walk.
    int TopClassReached(double h) const {
        if (automatic_) {
            for (int k = kTopClass; k >= 3; --k)
                if (h >= b(k - 2)) return k;
        } else {
            if (h > t(16)) return kTopClass;
            for (int k = 12; k >= 3; --k)
                if (h >= t(k + 3)) return k;
        }
        return kLowestLandClass;  // NaN reaches no bound
    }

    double b(int i) const { return bound_[static_cast<std::size_t>(i)]; }
    double t(int k) const { return threshold_[static_cast<std::size_t>(k)]; }

    bool automatic_;
    double demMax_;
    std::array<double, 12> bound_{};
    std::array<double, kLastElevationEntry + 1> threshold_{};
};

void CheckPaintInput(const ElevationMapInput& input) {
    if (input.MapHeightGrid == nullptr) throw std::invalid_argument("elevation map without terrain heights");
    LevelsOf(input);
    const int n = input.MapGridSize;
    if (n < 0 || n > kLargestGridSize) throw std::invalid_argument("map grid size outside the fine grids");
    const double c = input.MapCellPixels;
    if (!std::isfinite(c) || c < 0 || c * (n + 1) > kLargestPictureSpan)
        throw std::invalid_argument("map cell size out of range");
}

int RoundedPixel(double value) { return static_cast<int>(RoundHalfEven(value)); }

}  // namespace

ElevationLegend ElevationLegendFor(const ElevationMapInput& input) {
    const LevelScaleTable& levels = LevelsOf(input);
    ElevationLegend legend;
    legend.Title = "Elevation asl";
    const std::string to = "  to ";
    if (input.MapDtmAuto) {
        const auto b = AutomaticBoundaries(input);
        legend.Captions[0] = FormatNumber(input.DemMinHeight, "####0.0") + to + FormatNumber(b[1], "###0.0 m");
        for (std::size_t i = 1; i <= 10; ++i)
            legend.Captions[i] = FormatNumber(b[i], "####0.0") + to + FormatNumber(b[i + 1], "###0.0 m");
        legend.Captions[11] = FormatNumber(b[11], "###0.0") + to + FormatNumber(input.DemMaxHeight, "###0.0 m");
    } else {
        for (int i = 0; i <= 10; ++i)
            legend.Captions[static_cast<std::size_t>(i)] = FormatNumber(levels.LevelScaleValue(i + 5), "###0.0") +
                                                           to + FormatNumber(levels.LevelScaleValue(i + 6), "#0.0 m");
        // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on ">" + string.
        std::string above(1, '>');
        above.append(FormatNumber(levels.LevelScaleValue(16), "#0.0 m"));
        legend.Captions[11] = std::move(above);
    }
    for (int i = 0; i <= 10; ++i) legend.Colours[static_cast<std::size_t>(i)] = levels.LevelScaleColour(i + 6);
    legend.Colours[11] = kWhite;
    return legend;
}

int ElevationClass(float height, const ElevationMapInput& input) { return Classifier(input)(height); }

namespace {

// The squares' pixel columns and rows: fine point i covers pixels first[i]..last[i] (both
// included), rounded once.
struct SquareBounds {
    std::vector<int> left, right, top, bottom;
};

// By pixel p of [pixelBegin, pixelEnd): the last square i of [begin, end), in increasing order,
// whose pixels [first[i], last[i]] cover it; -1 under none.
std::vector<int> LastSquareOverPixels(const std::vector<int>& first, const std::vector<int>& last, int begin, int end,
                                      int pixelBegin, int pixelEnd) {
    std::vector<int> square(static_cast<std::size_t>(std::max(pixelEnd - pixelBegin, 0)), -1);
    for (int i = begin; i < end; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int from = std::max(std::min(first[at], last[at]), pixelBegin);
        const int to = std::min(std::max(first[at], last[at]), pixelEnd - 1);
        for (int p = from; p <= to; ++p) square[static_cast<std::size_t>(p - pixelBegin)] = i;
    }
    return square;
}

// The pixels of the squares of fine rows [rowBegin, rowEnd) as painting them one by one in walk
// order leaves them. The walk paints rows from the south, a row's cells from the west and a cell's
// four points row by row, so of the squares over a pixel the last painted is the one of the highest
// fine row and the highest fine column among those covering it: each pixel is written once, and
// the picture's rows go on the workers. The picture's size is read anew for each band (a yield
// may have resized it).
void PaintBandPixels(PixelSurface& picture, const FineGrid<std::int32_t>& colours, const SquareBounds& squares,
                     int rowBegin, int rowEnd, int workers) {
    const int height = picture.Height();
    const int width = picture.Width();
    if (rowBegin >= rowEnd || height <= 0 || width <= 0) return;
    const std::vector<int>& top = squares.top;
    const std::vector<int>& bottom = squares.bottom;
    const std::vector<int> columnPoint =
        LastSquareOverPixels(squares.left, squares.right, 0, static_cast<int>(squares.left.size()), 0, width);
    // The picture's y runs down from the north: the band's highest fine row is at its top.
    const int firstPixelRow = std::max(std::min(top[static_cast<std::size_t>(rowEnd - 1)],
                                                bottom[static_cast<std::size_t>(rowEnd - 1)]), 0);
    const int lastPixelRow = std::min(std::max(top[static_cast<std::size_t>(rowBegin)],
                                               bottom[static_cast<std::size_t>(rowBegin)]), height - 1);
    if (firstPixelRow > lastPixelRow) return;
    const std::vector<int> rowPoint = LastSquareOverPixels(top, bottom, rowBegin, rowEnd, firstPixelRow, lastPixelRow + 1);
    std::uint32_t* const pixels = picture.Data();
    const auto paintRow = [&](int k) {
        const int Y = rowPoint[static_cast<std::size_t>(k)];
        if (Y < 0) return;
        std::uint32_t* const row =
            pixels + static_cast<std::size_t>(firstPixelRow + k) * static_cast<std::size_t>(width);
        int lastPoint = -1;
        std::uint32_t pixel = 0;
        for (int p = 0; p < width; ++p) {
            const int X = columnPoint[static_cast<std::size_t>(p)];
            if (X < 0) continue;
            if (X != lastPoint) {
                pixel = PixelSurface::PixelOf(colours.At(X, Y));
                lastPoint = X;
            }
            row[p] = pixel;
        }
    };
    const int rows = static_cast<int>(rowPoint.size());
    if (workers == 1) {
        for (int k = 0; k < rows; ++k) paintRow(k);
        return;
    }
    RunParallelRows(rows, paintRow, {}, {}, workers);
}

// column(x) for every map column x of a band of rows: on the calling thread for one worker,
// otherwise spread over `workers` threads (0: every core).
template <class Column>
void ForEachColumn(int n, Column&& column, int workers) {
    if (workers == 1) {
        for (int x = 0; x < n; ++x) column(x);
        return;
    }
    RunParallelRows(n, column, {}, {}, workers);
}

// The elevation map's grids, painted into `picture` when there is one.
ElevationLegend ElevationMapInto(const ElevationMapInput& input, StudyState& grids, PixelSurface* picture,
                                 UserInteraction& ui, int workers) {
    CheckPaintInput(input);
    const CornerHeightGrid& H = *input.MapHeightGrid;
    const LevelScaleTable& levels = *input.levels;
    const int n = input.MapGridSize;
    const double c = input.MapCellPixels;
    const Classifier classify(input);
    const ElevationLegend legend = ElevationLegendFor(input);

    StudyImageGrid& image = grids.StudyImage.Repaint();
    grids.LegendColour[1] = levels.LevelScaleColour(kFirstElevationEntry);
    for (int k = 2; k <= 12; ++k) grids.LegendColour[static_cast<std::size_t>(k)] = levels.LevelScaleColour(k + 4);
    grids.LegendColour[kTopClass] = kWhite;

    ui.SetProgress(0);
    ui.SetStatus("Loading Map");
    if (picture) picture->Fill(kWhite);

    // Pixel bounds of every fine column and row, rounded once: a point's square is half a cell
    // east and north of it, and the picture's y runs down from the northern edge.
    const int fine = 2 * n;
    SquareBounds squares;
    std::vector<int>& left = squares.left;
    std::vector<int>& right = squares.right;
    std::vector<int>& top = squares.top;
    std::vector<int>& bottom = squares.bottom;
    for (std::vector<int>* bounds : {&left, &right, &top, &bottom}) bounds->resize(static_cast<std::size_t>(fine));
    for (int cell = 0; cell < n; ++cell) {
        for (int half = 0; half < 2; ++half) {
            const auto i = static_cast<std::size_t>(2 * cell + half);
            left[i] = RoundedPixel(c * (cell + half / 2.0));
            right[i] = RoundedPixel(c * (cell + half / 2.0 + 0.5));
            bottom[i] = RoundedPixel(c * (n - cell - half / 2.0));
            top[i] = RoundedPixel(c * (n - cell - half / 2.0 - 0.5));
        }
    }

    const bool multiProject = input.MpActive && !input.MpStationRun;
    const double cells = static_cast<double>(n) * n;
    // A point's fine heights: walk order (0,0), (1,0), (0,1), (1,1); the centre is the mean of the
    // two column means.
    const auto fineHeights = [&H](int x, int y, float (&heights)[4]) {
        const float h00 = H.AtXY(x, y);
        const float h10 = H.AtXY(x + 1, y);
        const float h01 = H.AtXY(x, y + 1);
        const float h11 = H.AtXY(x + 1, y + 1);
        heights[0] = h00;
        heights[1] = (h10 + h00) / 2;
        heights[2] = (h01 + h00) / 2;
        heights[3] = ((h11 + h10) / 2 + (h01 + h00) / 2) / 2;
    };
    for (int y0 = 0; y0 < n; y0 += kRowsPerYield) {
        const double counter = static_cast<double>(y0) * n;
        const double percentage = 100.0 * counter / cells;
        ui.SetProgress(counter / cells);
        ui.SetStatus("Paint Elevation:" + std::to_string(static_cast<long long>(Int(percentage))) + " %");
        ui.YieldInLoop();
        const int y1 = std::min(n, y0 + kRowsPerYield);
        if (multiProject) {
            // Nothing painted, so the order is free: column by column, along the grids' columns,
            // each column's bounds checked once (the same values as fineHeights).
            const auto whiteColumn = [&](int x) {
                const std::span<const float> west = H.ColumnX(x);
                const std::span<const float> east = H.ColumnX(x + 1);
                const std::span<float> fineWest = grids.FineHeightGrid.Column(2 * x);
                const std::span<float> fineEast = grids.FineHeightGrid.Column(2 * x + 1);
                const std::span<std::int32_t> colourWest = grids.ElevationColourGrid.Column(2 * x);
                const std::span<std::int32_t> colourEast = grids.ElevationColourGrid.Column(2 * x + 1);
                for (int y = y0; y < y1; ++y) {
                    const auto at = static_cast<std::size_t>(y);
                    const float h00 = west[at];
                    const float h10 = east[at];
                    const float h01 = west[at + 1];
                    const float h11 = east[at + 1];
                    fineWest[2 * at] = h00;
                    fineEast[2 * at] = (h10 + h00) / 2;
                    fineWest[2 * at + 1] = (h01 + h00) / 2;
                    fineEast[2 * at + 1] = ((h11 + h10) / 2 + (h01 + h00) / 2) / 2;
                    colourWest[2 * at] = kWhite;
                    colourEast[2 * at] = kWhite;
                    colourWest[2 * at + 1] = kWhite;
                    colourEast[2 * at + 1] = kWhite;
                }
            };
            ForEachColumn(n, whiteColumn, workers);
            continue;
        }
        if (!picture || workers != 1) {
            // Each point's height and class are its own, and each grid column belongs to one map
            // column, so the columns go on the workers.
            ForEachColumn(
                n,
                [&](int x) {
                    for (int y = y0; y < y1; ++y) {
                        float heights[4];
                        fineHeights(x, y, heights);
                        for (int k = 0; k < 4; ++k) {
                            const int X = 2 * x + (k & 1);
                            const int Y = 2 * y + (k >> 1);
                            const float h = heights[k];
                            grids.FineHeightGrid.At(X, Y) = h;
                            const std::int32_t colour = grids.LegendColour[static_cast<std::size_t>(classify(h))];
                            grids.ElevationColourGrid.At(X, Y) = colour;
                            image.At(X, Y) = colour;
                        }
                    }
                },
                workers);
            if (picture) PaintBandPixels(*picture, grids.ElevationColourGrid, squares, 2 * y0, 2 * y1, workers);
            continue;
        }
        // Squares painted in walk order: neighbouring squares share their edge pixels.
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < n; ++x) {
                float heights[4];
                fineHeights(x, y, heights);
                for (int k = 0; k < 4; ++k) {
                    const int X = 2 * x + (k & 1);
                    const int Y = 2 * y + (k >> 1);
                    const float h = heights[k];
                    grids.FineHeightGrid.At(X, Y) = h;
                    const int elevationClass = classify(h);
                    const std::int32_t colour = grids.LegendColour[static_cast<std::size_t>(elevationClass)];
                    grids.ElevationColourGrid.At(X, Y) = colour;
                    const auto col = static_cast<std::size_t>(X);
                    const auto row = static_cast<std::size_t>(Y);
                    if (picture) picture->FillRect(left[col], top[row], right[col], bottom[row], colour);
                    image.At(X, Y) = colour;
                }
            }
        }
    }

    grids.StudyImage.Painted(ElevationPictureKey(input));
    ui.SetStatus("Loading Geodetail...");
    return legend;
}

}  // namespace

ElevationLegend PaintElevationMap(const ElevationMapInput& input, StudyState& grids, PixelSurface& picture,
                                  UserInteraction& ui, int workers) {
    return ElevationMapInto(input, grids, &picture, ui, workers);
}

ElevationLegend FillElevationGrids(const ElevationMapInput& input, StudyState& grids, UserInteraction& ui,
                                   int workers) {
    return ElevationMapInto(input, grids, nullptr, ui, workers);
}

ElevationMapInput ElevationInputOf(const MapWindow& map, const DemLoadResult& dem, double MapCellPixels,
                                   bool MapDtmAuto, const LevelScaleTable& levels, bool MpActive, bool MpStationRun) {
    ElevationMapInput input;
    input.map = &map;
    input.MapHeightGrid = &dem.MapHeightGrid;
    input.MapGridSize = map.MapGridSize;
    input.MapCellPixels = MapCellPixels;
    input.MapDtmAuto = MapDtmAuto;
    input.MapElevBottom = dem.MapElevBottom;
    input.MapElevTop = dem.MapElevTop;
    input.DemMinHeight = dem.DemMinHeight;
    input.DemMaxHeight = dem.DemMaxHeight;
    input.levels = &levels;
    input.MpActive = MpActive;
    input.MpStationRun = MpStationRun;
    return input;
}

PaintedKey ElevationPictureKey(const ElevationMapInput& input) {
    PaintedKey key;
    key.kind = MapContentKind::Elevation;
    ElevationKey& e = key.elevation.emplace();
    if (input.map) {
        e.MapCentreLon = input.map->MapCentreLon;
        e.MapCentreLat = input.map->MapCentreLat;
        e.MapScale = input.map->MapScale;
    }
    e.MapGridSize = input.MapGridSize;
    e.MapDtmAuto = input.MapDtmAuto;
    e.MapElevBottom = input.MapElevBottom;
    e.MapElevTop = input.MapElevTop;
    e.DemMinHeight = input.DemMinHeight;
    e.DemMaxHeight = input.DemMaxHeight;
    if (input.levels) e.levels = *input.levels;
    return key;
}

}  // namespace nebw
