#include "studies/CornerGrids.h"

#include <algorithm>

namespace nebw {

template <class T>
void CornerGrid<T>::ClearSlot(int slot, int n) {
    if (slot < 0 || slot >= kSlots) throw std::out_of_range("CornerGrid slot");
    // The grids are sized for a 200-cell map; a larger n cannot address more than they hold.
    const int last = std::min(n, kSize - 1);
    for (int row = 0; row <= last; ++row) {
        const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Slot(slot, row, 0));
        std::fill(first, first + (last + 1), T{});
    }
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

void TxCornerGrids::ClearMovedSlot(int slot, int n) {
    // The loss terms and delays stay: without Valid they are recomputed before being read.
    TxCornerValid.ClearSlot(slot, n);
    TxCornerDone.ClearSlot(slot, n);
    TxCornerField.ClearSlot(slot, n);
}

}  // namespace nebw
