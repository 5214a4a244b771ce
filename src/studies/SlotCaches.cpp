/*
 * Builds the callbacks through which the station editor keeps one StudyState in step with its
 * transmitter slots. Each callback works directly on that state's corner grids, class grid and
 * per-slot columns, and nothing is recomputed here. Moving copies a slot's values over another's,
 * while freeing resets only its column flags.
 */
#include "studies/SlotCaches.h"

#include "studies/CornerGrids.h"
#include "studies/CornerKeys.h"

#include <cstddef>
#include <cstdint>

namespace nebw {

namespace {

constexpr int kAllCorners = 205;

// Copies cell by cell and leaves `from` as it was; whatever `to` held is lost.
template <class T>
void MoveCornerLayer(CornerGrid<T>& grid, int from, int to) {
    for (int row = 0; row < grid.kSize; ++row)
        for (int column = 0; column < grid.kSize; ++column) grid.At(to, row, column) = grid.At(from, row, column);
}

}  // namespace

SlotCacheHooks SlotCachesOf(StudyState& studies) {
    StudyState* const s = &studies;
    SlotCacheHooks hooks;
    hooks.MarkOutOfMap = [s](int slot) { s->columns.txOutMap.at(static_cast<std::size_t>(slot)) = true; };
    // Only the done marks are cleared and the loss layers stay. The coverage study counts a corner
    // that is not done as field 0.
    hooks.FieldChanged = [s](int slot, int n) { s->TxCornerGrids.TxCornerDone.ClearSlot(slot, n); };
    hooks.PathChanged = [s](int slot, int n) { s->TxCornerGrids.ClearMovedSlot(slot, n); };
    hooks.Clear = [s](int slot) {
        TxCornerGrids& corners = s->TxCornerGrids;
        ClearSlotCorners(corners, slot);
        corners.TxCornerAzimuth.ClearSlot(slot, kAllCorners);
        FineSlotGrid<std::int16_t>& classes = s->TxClassGrid;
        for (int column = 0; column < classes.kSize; ++column)
            for (int row = 0; row < classes.kSize; ++row) classes.At(slot, column, row) = 0;
    };
    // When several slots shift down, the lowest must go first: with slot 2 removed, 3 to 2 has to
    // precede 4 to 3, or slot 3 is overwritten before it is copied.
    hooks.Move = [s](int from, int to) {
        TxCornerGrids& corners = s->TxCornerGrids;
        MoveCornerLayer(corners.TxCornerLoss1, from, to);
        MoveCornerLayer(corners.TxCornerLoss2, from, to);
        MoveCornerLayer(corners.TxCornerValid, from, to);
        MoveCornerLayer(corners.TxCornerField, from, to);
        MoveCornerLayer(corners.TxCornerDone, from, to);
        MoveCornerLayer(corners.TxCornerDelay, from, to);
        MoveCornerLayer(corners.TxCornerAzimuth, from, to);
        FineSlotGrid<std::int16_t>& classes = s->TxClassGrid;
        for (int column = 0; column < classes.kSize; ++column)
            for (int row = 0; row < classes.kSize; ++row) classes.At(to, column, row) = classes.At(from, column, row);
        StudyColumns& columns = s->columns;
        const auto f = static_cast<std::size_t>(from);
        const auto t = static_cast<std::size_t>(to);
        columns.txOutMap.at(t) = columns.txOutMap.at(f);
        columns.txEnable.at(t) = columns.txEnable.at(f);
        columns.txInterf.at(t) = columns.txInterf.at(f);
    };
    // The slot's grid values remain, but with txEnable false a study's Frame leaves the slot out
    // of its enabled list.
    hooks.Free = [s](int slot) {
        StudyColumns& columns = s->columns;
        const auto freed = static_cast<std::size_t>(slot);
        columns.txOutMap.at(freed) = false;
        columns.txEnable.at(freed) = false;
        columns.txInterf.at(freed) = false;
    };
    return hooks;
}

}  // namespace nebw
