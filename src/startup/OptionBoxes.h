#pragma once
// The number boxes of the option settings window as its saves read them: the 42 threshold boxes,
// the receiving antenna height and the time and location percentages. A box whose text is no
// number is refused naming the box (by the caption its page shows beside it), before anything of
// the option set changes.

#include "core/NumberBox.h"
#include "startup/OptionFiles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

inline constexpr const char* kPercentRangeMessage = "Valid value range 1..99";

// The caption a refusal names threshold box `row` (0..41) by: its page and its place there
// ("Field class 1", "Terrain class 12", "Demographic threshold (Interfer.)").
std::string ThresholdBoxCaption(int row);
// The page that shows threshold box `row`: 0 "Field", 1 "Terrain", 2 "Interfer.", 3 "Quality",
// 4 "Differen.".
int ThresholdBoxPage(int row);

struct OptionBoxTexts {
    std::array<std::string, kLevelScaleEntries> thresholds;
    std::string rxHeight;  // "RX Antenna Height"
};

struct OptionBoxValues {
    std::array<std::int16_t, kLevelScaleEntries> thresholds{};
    float rxHeight = 0;
};

struct OptionBoxReading {
    std::optional<OptionBoxValues> values;
    std::string refusal;
    int refusedRow = -1;  // the threshold row refused; -1 for the height box (or none)
};

// Reads the boxes in row order, then the height. A threshold that is no number, or a number
// outside the file's 16-bit field (Quantity::ScaleThreshold), is refused by its caption. The
// height is a float of Quantity::RxAntennaHeight. "-0" is 0.
OptionBoxReading ReadOptionBoxes(const OptionBoxTexts& texts);

// The height box's text once the box is left: a height the box takes, as "#0.0"; nullopt for a
// text its save refuses, which stays as typed (rewriting "1e300" would make a 301-digit text).
std::optional<std::string> RxHeightLeftText(std::string_view text);

// A percentage typed into "Time %" or "Loc %": its whole number, or the refusal naming the box
// for text that is no number (an empty box too) or a number outside the quantity (TimePercent, LocationPercent)
// (then outOfRange is set: the location box's own change handler answers it with kPercentRangeMessage).
struct PercentReading {
    std::optional<int> percent;
    std::optional<std::string> refusal;
    bool outOfRange = false;
};
PercentReading ReadPercentBox(std::string_view caption, std::string_view text, Quantity quantity);

inline constexpr const char* kNoModelMessage = "Please select a valid Predication Model";

// The model box ("Propagation Model") and the percentage boxes ("Time %", "Loc %") as a save
// reads them, whether or not Enter was pressed in them.
struct ModelBoxTexts {
    std::string model;
    std::string time;
    std::string location;
};
struct ModelBoxReading {
    std::string model;  // without the blanks around it
    std::optional<int> time, location;  // when read
    std::optional<std::string> refusal;
    const char* refusedBox = nullptr;  // "Combo1", "itu_tim" or "itu_loc"
};
// An empty model box gets kNoModelMessage; a name PropModelSetup does not know (IsKnownModelName)
// is refused naming the box and the list's entries. The percentages are read when the model shows
// their boxes, or always when `hiddenToo` (Save as Default takes them from hidden boxes too): time
// of Quantity::TimePercent, location of Quantity::LocationPercent, each refused naming its box.
ModelBoxReading ReadModelBoxes(const ModelBoxTexts& texts, bool hiddenToo);

}  // namespace nebw
