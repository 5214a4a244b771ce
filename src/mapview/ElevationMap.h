#pragma once
// The elevation map: the terrain of the map window painted as coloured height classes, with the
// fine grids every area study builds on (the height of each half-cell point and the elevation
// colour under it) and the elevation legend.

#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/PixelSurface.h"
#include "startup/OptionFiles.h"
#include "studies/PaintedMap.h"
#include "studies/StudyState.h"

#include <array>
#include <cstdint>
#include <string>

namespace nebw {

class UserInteraction;

struct ElevationMapInput {
    const MapWindow* map = nullptr;                   // the window the heights belong to
    const CornerHeightGrid* MapHeightGrid = nullptr;  // filled by LoadDEM
    int MapGridSize = 200;                            // N
    double MapCellPixels = 4.0;                       // c
    bool MapDtmAuto = false;                          // automatic range; false: fixed classes
    double MapElevBottom = 0;                         // automatic range, whole metres
    double MapElevTop = 0;
    std::int32_t DemMinHeight = 0;                    // first and last automatic caption
    std::int32_t DemMaxHeight = 0;
    const LevelScaleTable* levels = nullptr;          // entries 5..16: thresholds and colours
    bool MpActive = false;                            // multi-project window open ...
    bool MpStationRun = false;                        // ... and not running its station table
};

inline constexpr int kElevationLegendRows = 12;

struct ElevationLegend {
    std::string Title;                                          // "Elevation asl"
    std::array<std::string, kElevationLegendRows> Captions;     // Label1d(0..11)
    std::array<std::int32_t, kElevationLegendRows> Colours{};   // Label1(0..11)
};

// The legend of the elevation map for the input's mode and range.
ElevationLegend ElevationLegendFor(const ElevationMapInput& input);

// The elevation class 1..13 of a height (1 sea, 2..13 land). A height that falls in no class
// interval (in automatic mode up to half a metre above the rounded DemMaxHeight; in fixed mode
// when the thresholds do not increase) takes the highest land class whose lower bound it reaches,
// class 2 when it reaches none, so the class never depends on the point painted before it.
int ElevationClass(float height, const ElevationMapInput& input);

// Paints the elevation map into `picture` (cleared white first) and fills FineHeightGrid,
// ElevationColourGrid, StudyImage and LegendColour 1..13 of `grids`. Status texts, progress and a
// yield every 20 rows go through ui ("Loading Map", "Paint Elevation:0 %" ... "Paint
// Elevation:90 %", and "Loading Geodetail..." at the end). In the multi-project case (MpActive
// without MpStationRun) nothing is painted and the elevation colours are white. Returns the legend.
// Throws std::invalid_argument, before changing anything, without heights or level scale, for N
// outside 0..203 (the fine grids hold 406 points a side) or a cell size that is not a finite
// number >= 0.
// The points of each band of rows between two yields, and then its pixels, are done on `workers`
// threads (0: every core; 1: this thread alone, square by square), with the same values and pixels
// whatever their number.
ElevationLegend PaintElevationMap(const ElevationMapInput& input, StudyState& grids, PixelSurface& picture,
                                  UserInteraction& ui, int workers = 1);
// PaintElevationMap for a map that no picture shows: the same grids, StudyImage, legend colours,
// status texts and legend, with no pixel painted. The points of each band of rows between two
// yields are filled on `workers` threads (0: every core; 1: this thread alone), with the same
// values whatever their number.
ElevationLegend FillElevationGrids(const ElevationMapInput& input, StudyState& grids, UserInteraction& ui,
                                   int workers = 1);

// The elevation map of a map window on its loaded terrain: the one input every painter builds.
ElevationMapInput ElevationInputOf(const MapWindow& map, const DemLoadResult& dem, double MapCellPixels,
                                   bool MapDtmAuto, const LevelScaleTable& levels, bool MpActive, bool MpStationRun);

// What an elevation picture of `input` is painted from: the key PaintElevationMap gives StudyImage.
PaintedKey ElevationPictureKey(const ElevationMapInput& input);

}  // namespace nebw
