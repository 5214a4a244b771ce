#pragma once
// The study grids and the settings of the next study.

#include "studies/CornerGrids.h"
#include "studies/FineGrid.h"
#include "studies/PaintedMap.h"
#include "studies/CornerKeys.h"
#include "studies/StudyInputsKey.h"
#include "studies/SlotLayers.h"
#include "studies/StudySettings.h"
#include "studies/StudyLegend.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw {

// One value per slot (0..20) and fine point (406 x 406), column then row within a slot. Any index
// outside throws std::out_of_range. A slot's layer is allocated when first written (or reserved)
// and reads as 0 until then (SlotLayers.h).
template <class T>
class FineSlotGrid {
public:
    static constexpr int kSlots = 21;
    static constexpr int kSize = 406;
    T& At(int slot, int column, int row) { return cells_.Write(Checked(slot, column, row), Cell(column, row)); }
    T At(int slot, int column, int row) const { return cells_.Read(Checked(slot, column, row), Cell(column, row)); }
    void Clear() { cells_.Clear(); }
    // Allocates a slot's layer on the calling thread (before work on other threads writes to it).
    // A slot outside 0..20 throws std::out_of_range.
    void Reserve(int slot) { cells_.Reserve(Checked(slot, 0, 0)); }
    bool Allocated(int slot) const { return cells_.Allocated(Checked(slot, 0, 0)); }

private:
    static std::size_t Checked(int slot, int column, int row) {
        if (slot < 0 || slot >= kSlots || column < 0 || column >= kSize || row < 0 || row >= kSize)
            ThrowGridIndex("FineSlotGrid index");
        return static_cast<std::size_t>(slot);
    }
    static std::size_t Cell(int column, int row) {
        return static_cast<std::size_t>(column) * kSize + static_cast<std::size_t>(row);
    }
    SlotLayers<T, kSlots, static_cast<std::size_t>(kSize) * kSize> cells_;
};

// The transmitter columns of the study settings: which transmitters take part in the next study,
// which are interferers, and which lie outside the map window. One entry per slot 0..19. A new
// program takes part with its first transmitter only.
struct StudyColumns {
    std::array<bool, 20> txEnable{true};
    std::array<bool, 20> txInterf{};
    std::array<bool, 20> txOutMap{};
};

// The export code of every fine point (0..255, the study's value as a two's-complement byte), or
// kNoStudyCode where the last export run wrote none.
using StudyCodeGrid = FineGrid<std::int16_t>;
inline constexpr std::int16_t kNoStudyCode = -1;
inline constexpr int kLegendColours = 21;

// One value per coarse cell of the map (0..205 in both directions), the row from the south first,
// then the column. Any index outside throws std::out_of_range.
template <class T>
class CellGrid {
public:
    static constexpr int kSize = 206;
    T& At(int row, int column) { return cells_.at(Slot(row, column)); }
    T At(int row, int column) const { return cells_.at(Slot(row, column)); }
    void Clear() { cells_.assign(cells_.size(), T{}); }

private:
    static std::size_t Slot(int row, int column) {
        if (row < 0 || row >= kSize || column < 0 || column >= kSize) return std::size_t(-1);
        return static_cast<std::size_t>(row) * kSize + static_cast<std::size_t>(column);
    }
    std::vector<T> cells_ = std::vector<T>(static_cast<std::size_t>(kSize) * kSize, T{});
};

struct StudyState {
    FineGrid<float> FineHeightGrid;               // terrain height of every fine point, m
    FineGrid<std::int32_t> ElevationColourGrid;   // elevation colour under every fine point
    PaintedMap StudyImage;                        // colour painted at every fine point; 0 none
    std::array<std::int32_t, kLegendColours> LegendColour{};  // classes of what the map shows
    KeyedStudyLegend legend;                      // the legend the last study started set
    ::nebw::TxCornerGrids TxCornerGrids;          // per-slot corner caches of the last study
    CornerKeys TxCornerKeys;                      // what each slot's corner caches were computed from
    // Per slot and fine point, interpolated from the corners: net field (dBµV/m), arrival delay
    // (µs) and first loss term (dB); -1 beyond the slot's study radius.
    FineSlotGrid<float> TxFieldGrid;
    FineSlotGrid<float> TxDelayGrid;
    FineSlotGrid<float> TxLosGrid;
    FineSlotGrid<std::int16_t> TxClassGrid;       // per-slot class of every fine point
    CellGrid<std::int16_t> CellClassGrid;         // class of each block's first fine point
    StudyColumns columns;                         // the study settings' transmitter columns
    StudyOptions options;                         // the study settings' other controls
    StudySelection previousSelection;             // snapshot before the last change
    StudySelection newSelection;                  // snapshot of the last refresh
    int StudyResolution = 2;                      // study step: 2 Draft, 1 Fine
    // While set, the studies also store each fine point's export code in StudyCodes (StudyImage
    // keeps its colours); the grid export clears StudyCodes to kNoStudyCode before its run.
    bool StudyForAmExport = false;
    StudyCodeGrid StudyCodes;
    float CalcLevel = 0;                          // strongest counted field of the last point
    std::string StudyDate;  // when the project's study settings were made, as text
    std::string StudyTime;
    bool StudyRunning = false;

    // The per-slot grids and corner caches of slots 0..last allocated on the calling thread: a
    // study calls it before any of its work runs on other threads. Slots beyond 20 are left out.
    void ReserveSlots(int last) {
        for (int slot = 0; slot <= last && slot < FineSlotGrid<float>::kSlots; ++slot) {
            TxCornerGrids.Reserve(slot);
            TxFieldGrid.Reserve(slot);
            TxDelayGrid.Reserve(slot);
            TxLosGrid.Reserve(slot);
            TxClassGrid.Reserve(slot);
        }
    }
};

// True when every interior fine point of the block at (plo, pla) has terrain height exactly 0;
// std::out_of_range for a block beyond the fine grid. Inline: the walks ask it of every block.
inline bool SeaBlock(const StudyState& studies, int plo, int pla, int step) {
    if (step < 1) return true;
    if (pla < 0 || 2 * pla + 2 * step - 1 >= studies.FineHeightGrid.Side())
        throw std::out_of_range("sea test outside the fine grid");
    const auto first = static_cast<std::size_t>(2 * pla + 1);
    const auto count = static_cast<std::size_t>(2 * step - 1);
    for (int a = 1; a <= 2 * step - 1; ++a)
        for (const float h : studies.FineHeightGrid.Column(2 * plo + a).subspan(first, count))
            if (h != 0) return false;
    return true;
}

}  // namespace nebw
