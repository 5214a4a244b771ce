#pragma once
// The legend beside the map as a study sets it, and the record that holds it with what it was
// made from: which study's legend and the level scale of its thresholds and colours.

#include "startup/OptionFiles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace nebw {

inline constexpr int kLegendRows = 12;

// The legend of the main window: title, twelve swatches with captions, and the population caption.
struct StudyLegend {
    std::string title;                                  // Label18
    std::array<std::string, kLegendRows> captions{};    // Label1d(0..11)
    std::array<std::int32_t, kLegendRows> colours{};    // Label1(0..11) backgrounds
    std::array<bool, kLegendRows> visible{};            // both shown
    bool populationCaptionVisible = true;               // Label29

    bool operator==(const StudyLegend&) const = default;
};

// Which study's legend: the coverage study has one a mode.
enum class LegendKind { LineOfSight, FieldStrength, BestServer, FieldDifference, ProtectionLack, Quality, CofdmQuality };

// The legend of a kind with the thresholds and colours of a level scale.
StudyLegend StudyLegendOf(LegendKind kind, const LevelScaleTable& levels);

// The legend the last study started set, kept with its key. A study sets it as it starts; the
// window reads it through Current, which makes it again when the level scale has changed since.
class KeyedStudyLegend {
public:
    void Set(LegendKind kind, const LevelScaleTable& levels);
    // The legend for the level scale of now; null when no study has set one.
    const StudyLegend* Current(const LevelScaleTable& levels);
    std::optional<LegendKind> Kind() const { return kind_; }
    // Counts the Sets: a window that shows the legend while a study runs shows each new one once.
    std::uint64_t Serial() const { return serial_; }

private:
    std::optional<LegendKind> kind_;
    std::uint64_t serial_ = 0;
    LevelScaleTable levels_;
    StudyLegend legend_;
};

}  // namespace nebw
