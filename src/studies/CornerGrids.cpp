#include "studies/CornerGrids.h"

#include <algorithm>

namespace nebw {

template <class T>
void CornerGrid<T>::ClearSlot(int slot, int n) {
    if (slot < 0 || slot >= kSlots) throw std::out_of_range("CornerGrid slot");
    // A layer never written holds nothing to clear.
    const std::span<T> layer = cells_.Layer(static_cast<std::size_t>(slot));
    if (layer.empty()) return;
    // The grids are sized for a 200-cell map; a larger n cannot address more than they hold.
    const int last = std::min(n, kSize - 1);
    for (int row = 0; row <= last; ++row) {
        const auto first = layer.begin() + static_cast<std::ptrdiff_t>(Cell(row, 0));
        std::fill(first, first + (last + 1), T{});
    }
}

template <class T>
void CornerGrid<T>::Reserve(int slot) {
    if (slot < 0 || slot >= kSlots) throw std::out_of_range("CornerGrid slot");
    cells_.Reserve(static_cast<std::size_t>(slot));
}

template <class T>
bool CornerGrid<T>::Allocated(int slot) const {
    if (slot < 0 || slot >= kSlots) throw std::out_of_range("CornerGrid slot");
    return cells_.Allocated(static_cast<std::size_t>(slot));
}

template class CornerGrid<float>;
template class CornerGrid<std::uint8_t>;

void TxCornerGrids::ClearAllButAzimuth() {
    TxCornerLoss1.Clear();
    TxCornerLoss2.Clear();
    TxCornerValid.Clear();
    TxCornerDone.Clear();
    TxCornerField.Clear();
    TxCornerDelay.Clear();
}

void TxCornerGrids::ClearPathResults() {
    TxCornerValid.Clear();
    TxCornerDone.Clear();
    TxCornerField.Clear();
    TxCornerDelay.Clear();
}

void TxCornerGrids::Reserve(int slot) {
    TxCornerLoss1.Reserve(slot);
    TxCornerLoss2.Reserve(slot);
    TxCornerValid.Reserve(slot);
    TxCornerDone.Reserve(slot);
    TxCornerField.Reserve(slot);
    TxCornerDelay.Reserve(slot);
    TxCornerAzimuth.Reserve(slot);
}

void TxCornerGrids::ClearMovedSlot(int slot, int n) {
    // The loss terms and delays stay: without Valid they are recomputed before being read.
    TxCornerValid.ClearSlot(slot, n);
    TxCornerDone.ClearSlot(slot, n);
    TxCornerField.ClearSlot(slot, n);
}

}  // namespace nebw
