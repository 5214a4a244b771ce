#pragma once
// The per-transmitter caches of the map corners: what the last study computed at every corner of
// the map grid for every slot, so that the next study recomputes only what changed.

#include "studies/SlotLayers.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace nebw {

// One value per slot (0..20) and map corner (0..205 in both directions), the row from the south
// first, then the column from the west. Any index outside throws std::out_of_range. A slot's layer
// is allocated when first written (or reserved) and reads as 0 until then (SlotLayers.h).
template <class T>
class CornerGrid {
public:
    static constexpr int kSlots = 21;
    static constexpr int kSize = 206;
    T& At(int slot, int row, int column) { return cells_.Write(Checked(slot, row, column), Cell(row, column)); }
    T At(int slot, int row, int column) const { return cells_.Read(Checked(slot, row, column), Cell(row, column)); }
    void Clear() { cells_.Clear(); }
    // A row's corners, column 0 first; empty while the slot's layer is not allocated (every corner
    // 0). Throws std::out_of_range as At does.
    std::span<const T> Row(int slot, int row) const {
        const std::span<const T> layer = cells_.Layer(Checked(slot, row, 0));
        return layer.empty() ? layer : layer.subspan(Cell(row, 0), static_cast<std::size_t>(kSize));
    }
    // Every corner 0..n in both directions of one slot back to zero; n is cut to the grid (205),
    // below 0 clears nothing. A slot outside 0..20 throws std::out_of_range.
    void ClearSlot(int slot, int n);
    // Allocates a slot's layer on the calling thread (before work on other threads writes to it).
    // A slot outside 0..20 throws std::out_of_range.
    void Reserve(int slot);
    bool Allocated(int slot) const;

private:
    static std::size_t Checked(int slot, int row, int column) {
        if (slot < 0 || slot >= kSlots || row < 0 || row >= kSize || column < 0 || column >= kSize)
            ThrowGridIndex("CornerGrid index");
        return static_cast<std::size_t>(slot);
    }
    static std::size_t Cell(int row, int column) {
        return static_cast<std::size_t>(row) * kSize + static_cast<std::size_t>(column);
    }
    SlotLayers<T, kSlots, static_cast<std::size_t>(kSize) * kSize> cells_;
};

struct TxCornerGrids {
    CornerGrid<float> TxCornerLoss1;   // the two path-loss terms, dB
    CornerGrid<float> TxCornerLoss2;
    CornerGrid<std::uint8_t> TxCornerValid;  // the two terms are known and may be reused
    CornerGrid<std::uint8_t> TxCornerDone;   // the field is computed for the current parameters
    CornerGrid<float> TxCornerField;   // net field E - loss1 - loss2, dBuV/m; 0 where not computed
    CornerGrid<float> TxCornerDelay;   // arrival delay, us
    CornerGrid<float> TxCornerAzimuth; // azimuth from the station, degrees

    // The six caches of every slot emptied (the map window changed); the azimuths stay.
    void ClearAllButAzimuth();
    // The path results of every slot emptied (the propagation settings changed): Valid, Done,
    // Field and Delay; the loss terms are recomputed before they are read again.
    void ClearPathResults();
    // A transmitter moved: its Valid, Done and Field emptied over corners 0..n.
    void ClearMovedSlot(int slot, int n);
    // The seven caches of a slot allocated on the calling thread (see CornerGrid::Reserve).
    void Reserve(int slot);
};

}  // namespace nebw
