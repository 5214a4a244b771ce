#pragma once
// The study grids and the settings of the next study.

#include "studies/CornerGrids.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw {

// One value per fine point of the map (half-cell points, 406 x 406 for a 200-cell map plus
// margin), column (west to east) first, then row (south to north). Any index outside 0..405
// throws std::out_of_range.
template <class T>
class FineGrid {
public:
    static constexpr int kSize = 406;
    T& At(int column, int row) { return cells_.at(Slot(column, row)); }
    T At(int column, int row) const { return cells_.at(Slot(column, row)); }
    void Clear() { cells_.assign(cells_.size(), T{}); }

private:
    static std::size_t Slot(int column, int row) {
        if (column < 0 || column >= kSize || row < 0 || row >= kSize) return std::size_t(-1);
        return static_cast<std::size_t>(column) * kSize + static_cast<std::size_t>(row);
    }
    std::vector<T> cells_ = std::vector<T>(static_cast<std::size_t>(kSize) * kSize, T{});
};

// One value per slot (0..20) and fine point (406 x 406), column then row within a slot. Any index
// outside throws std::out_of_range.
template <class T>
class FineSlotGrid {
public:
    static constexpr int kSlots = 21;
    static constexpr int kSize = 406;
    T& At(int slot, int column, int row) { return cells_.at(Slot(slot, column, row)); }
    T At(int slot, int column, int row) const { return cells_.at(Slot(slot, column, row)); }
    void Clear() { cells_.assign(cells_.size(), T{}); }

private:
    static std::size_t Slot(int slot, int column, int row) {
        if (slot < 0 || slot >= kSlots || column < 0 || column >= kSize || row < 0 || row >= kSize)
            return std::size_t(-1);
        return (static_cast<std::size_t>(slot) * kSize + static_cast<std::size_t>(column)) * kSize +
               static_cast<std::size_t>(row);
    }
    std::vector<T> cells_ = std::vector<T>(static_cast<std::size_t>(kSlots) * kSize * kSize, T{});
};

// The transmitter columns of the study settings: which transmitters take part in the next study,
// which are interferers, and which lie outside the map window. One entry per slot 0..19. A new
// program takes part with its first transmitter only.
struct StudyColumns {
    std::array<bool, 20> txEnable{true};
    std::array<bool, 20> txInterf{};
    std::array<bool, 20> txOutMap{};
};

// Colours are red + 256 green + 65536 blue.
using StudyImageGrid = FineGrid<std::int32_t>;
inline constexpr int kLegendColours = 21;

struct StudyState {
    FineGrid<float> FineHeightGrid;               // terrain height of every fine point, m
    FineGrid<std::int32_t> ElevationColourGrid;   // elevation colour under every fine point
    StudyImageGrid StudyImage;                    // colour painted at every fine point; 0 none
    std::array<std::int32_t, kLegendColours> LegendColour{};  // classes of what the map shows
    ::nebw::TxCornerGrids TxCornerGrids;          // per-slot corner caches of the last study
    FineSlotGrid<std::int16_t> TxClassGrid;       // per-slot class of every fine point
    StudyColumns columns;                         // the study settings' transmitter columns
    int StudyResolution = 2;
    std::string StudyDate;  // when the project's study settings were made, as text
    std::string StudyTime;
    bool StudyRunning = false;
};

}  // namespace nebw
