#pragma once
// The area studies: one frame walks the map in blocks of the study step, lets Calcolo_fine fill
// the per-transmitter grids for every enabled transmitter, classifies and paints every fine point
// and ends with the overlay refresh. The studies differ in their legend and in how they classify
// a point: line of sight, the coverage study in its field-strength, best-server and
// field-difference modes, and the interference and quality studies (QualityStudies.h).

#include "core/Interaction.h"
#include "core/MapContentKind.h"
#include "studies/FieldCells.h"
#include "studies/StudyLegend.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace nebw {

class PixelSurface;
class LevelScaleTable;
class RxDiscriminationTable;
struct CofdmParameterSet;
struct PropagationSettings;
struct StudyState;

// What a study leaves for whoever shows it, besides the picture and the grids: whether the walk
// completed, whether the map's legend (StudyState::legend) was set, and the overlay refresh its
// end asks for, with the population count (true) or without, and whether the progress and its
// stop control were left open for that refresh (the runner ends them after it).
struct StudyOutcome {
    bool complete = false;
    bool legendSet = false;
    std::optional<bool> overlays;
    bool progressOpen = false;
};

// Everything a study reads and writes. The references outlive the run.
struct StudyRun {
    StudyState& studies;
    const MapWindow& map;
    StationSlots& stations;                 // TxCurrent (line of sight), TxColour, TxLast
    PropagationSettings& propagation;       // PropModelName (the line-of-sight switch)
    const LevelScaleTable& levels;
    bool PropStudyOnSea = false;
    int MapTransparency = 95;               // percent
    bool MapPrinting = false;
    ::nebw::MapContentKind& MapContentKind;
    bool& StudyStop;                        // set by the stop button and Esc through ui.Yield()
    PixelSurface& surface;                  // the map picture
    double MapCellPixels = 4.0;
    // The core's field computation; must be callable from several threads at once.
    CornerFieldFunction field;
    int workers = 0;                        // corner pre-computation threads, 0: every core
    // The progress (begun with the stop control and ended on every way out), its text, the
    // status line and the yields.
    UserInteraction& ui;
    // The clock of the two-second yield rule, seconds; monotonic. Tests may replace it.
    std::function<double()> clock;
    // Date and time texts of a study ("dd/mm/yyyy", "hh:mm:ss"); tests may replace them.
    std::function<std::string()> today;
    std::function<std::string()> now;
    // The population count's own stop flag, cleared with StudyStop at the start so that an Esc
    // pressed before the study cannot cut its count short; may be null.
    bool* PopStop = nullptr;
    // What the interference and quality studies read besides the grids: the project's service,
    // the COFDM parameters and the receiving-antenna discrimination (none when null).
    std::string PrjService = "RADIO";
    const CofdmParameterSet* cofdm = nullptr;
    const RxDiscriminationTable* RxDiscrimination = nullptr;
    // The plain walk: each corner computed in its turn by the block that first needs it, every
    // point worked out on the calling thread, nothing computed ahead. Tests compare the faster
    // walks with it; the maps and caches of both must be the same bit for bit.
    bool plainWalk = false;
    // Filled by the study as it goes: what it leaves to be shown.
    StudyOutcome outcome = {};
};

// Each returns true when the walk completed (MapContentKind then 2 or 3), false when stopped, and
// leaves run.outcome filled. A study entered while another runs (StudyRunning set) returns false
// at once and sets nothing. An exception from the field computation passes through with
// StudyRunning cleared, the line-of-sight model put back and the progress ended.
bool Study_LoS(StudyRun& run);
bool Study_Coverage(StudyRun& run);

// The legend of a field-strength map: classes by the thresholds of level-scale entries 1..4.
StudyLegend FieldStrengthLegend(const LevelScaleTable& levels);

// Pure pieces, for the studies and their tests.
// The progress text of a walk row: "Run Study...: " and the percentage, "#0 %".
std::string StudyProgressText(int row, int N);
// Class 1..5 of a field-strength point (0 when nothing matches and there was no previous class):
// the Part's rows in order with `previous` kept when no row matches (thresholds out of order).
int FieldStrengthClass(float F, const LevelScaleTable& levels, int previous);
// Class 10..17 of a field difference, likewise.
int FieldDifferenceClass(float d, const LevelScaleTable& levels, int previous);
// An export code as StudyCodes stores it: rounded down to a whole number, clamped to -128..127,
// negatives + 256.
std::int32_t ExportByte(double code);
// A number joined into a legend caption: one leading blank when zero or positive (" 54", "-3").
std::string LegendNumberText(int value);

// Picture pixels, both ends included, that a fine point's half-cell square covers: the point at
// fine position (c, r) (fractions for the print refinement's sub-points) is the square's lower-left
// corner; corners are rounded half to even to whole pixels and, as a filled polygon does, the
// square covers its left and top edges but not its right and bottom ones, so neighbouring squares
// neither overlap nor leave gaps. Empty (right < left or bottom < top) when the square rounds to
// no pixel. Not clipped to the picture.
struct FinePixelRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool Empty() const { return right < left || bottom < top; }
    bool operator==(const FinePixelRect&) const = default;
};
FinePixelRect FinePointPixels(double c, double r, int N, double MapCellPixels);

}  // namespace nebw
