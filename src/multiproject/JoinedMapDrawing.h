#pragma once
// The classification of the joined map for its drawing: the legend, the colour of every joined
// cell by field band or by COFDM quality class, and the study image the map exports read. The
// window paints what this works out.

#include "core/PixelSurface.h"
#include "multiproject/JoinedMap.h"
#include "startup/OptionFiles.h"
#include "studies/StudyState.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nebw {

inline constexpr std::int32_t kJoinedEmptyColour = 0xFFFFFF;  // a cell no project reached
inline constexpr std::int32_t kJoinedBand5Colour = 250 + 250 * 256 + 250 * 65536;

// What the legend shows: title, the captions of the visible classes and their swatches.
struct JoinedLegend {
    std::string title;                    // "Field Strength" or "Quality"
    std::vector<std::string> captions;    // 5 in field mode, 3 in quality mode
    std::vector<std::int32_t> swatches;   // one colour per caption
};

// The threshold text of the legend: " 90", "-5".
std::string LegendThresholdText(int value);
JoinedLegend JoinedMapLegend(const LevelScaleTable& levels, int qualityMode);
// Entries 0..5 (and 9 in quality mode) of LegendColour for the drawing.
void SetJoinedLegendColours(std::array<std::int32_t, kLegendColours>& LegendColour, const LevelScaleTable& levels,
                            int qualityMode);

// Band 1..5 of a best field by the four thresholds (descending): 1 above L1, then each band
// closed at both ends, the value on a threshold in the lower-numbered band; 5 below L4.
int FieldBand(double best, int L1, int L2, int L3, int L4);

struct JoinedDrawSettings {
    int qualityMode = 0;
    int L1 = 0, L2 = 0, L3 = 0, L4 = 0;
    float CofdmCN = 0;
    int CofdmGiTime = 0;
};
JoinedDrawSettings JoinedDrawSettingsOf(const OptionSet& options, int qualityMode);

// Quality class of a cell whose best field is L4 or more: 0 "S/I OK", 1 "S/I Fault - GI OK",
// 2 "S/I Fault - GI Fault". -1 when the best field is below L4 (not served).
int CofdmQualityClass(std::span<const JoinedCellEntry> entries, const JoinedDrawSettings& settings);

// The painted colour of one cell (white when empty).
std::int32_t JoinedCellColour(std::span<const JoinedCellEntry> entries, const JoinedDrawSettings& settings,
                              const std::array<std::int32_t, kLegendColours>& LegendColour);

// The classification of the whole map: the painted colour of every cell, row y (from the south)
// after row, x from the west: colours[y * gridSize + x]; and the study image resized to
// gridSize + 6 per side holding those colours, 0 where the colour is LegendColour 0 or 5. Rows
// are classified on `workers` threads (0: every core); the result does not depend on it.
void ClassifyJoinedMap(const JoinedMap& map, int gridSize, const JoinedDrawSettings& settings,
                       const std::array<std::int32_t, kLegendColours>& LegendColour, std::vector<std::int32_t>& colours,
                       StudyImageGrid& StudyImage, int workers = 0);

// Paints the classified cells into the map picture, cell (x, y) as the square from x * p to
// (x + 1) * p across and from (N - y - 1) * p to (N - y) * p down (pixel edges rounded half to
// even, both ends filled), N = gridSize, p = cellPixels; a run of equal colours in a row of cells
// is filled at once.
void PaintJoinedMap(PixelSurface& picture, const std::vector<std::int32_t>& colours, int gridSize, double cellPixels);

}  // namespace nebw
