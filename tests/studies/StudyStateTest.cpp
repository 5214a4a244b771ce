/*
 * Checks how the per-slot grids of a study come into being. Reads through a const view leave a
 * slot unallocated, while a write or a reservation allocates its layer, and clearing zeroes values
 * without giving the layer back. The first test follows one grid through these states in order;
 * the second counts allocated layers over the grids of a whole StudyState.
 */
#include "studies/StudyState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace nebw::NEBW_UNIT {
namespace {

// Column and row run from 0 to this index, 405: the test below expects 406 to throw.
constexpr int kLastFine = FineSlotGrid<float>::kSize - 1;

// A slot's fine layer exists only once written or reserved; before, every point reads 0 and the
// indexes are checked all the same.
TEST(FineSlotGridLayers, ASlotReadsZeroUntilWrittenAndOnlyThatSlotIsAllocated) {
    auto grid = std::make_unique<FineSlotGrid<float>>();
    // Reads go through this const reference because the non-const At allocates the slot it is
    // asked for.
    const FineSlotGrid<float>& view = *grid;
    EXPECT_EQ(view.At(4, 0, 0), 0.0f);
    EXPECT_EQ(view.At(4, kLastFine, kLastFine), 0.0f);
    grid->Clear();
    EXPECT_FALSE(grid->Allocated(4));

    for (auto [slot, column, row] : {std::tuple{-1, 0, 0}, {21, 0, 0}, {4, 406, 0}, {4, 0, 406}, {4, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << slot << " " << column << " " << row);
        EXPECT_THROW(view.At(slot, column, row), std::out_of_range);
        EXPECT_THROW(grid->At(slot, column, row), std::out_of_range);
    }
    EXPECT_THROW(grid->Reserve(21), std::out_of_range);
    EXPECT_THROW(grid->Allocated(-1), std::out_of_range);
    // Run after the throwing calls on purpose: the non-const At(4, 406, 0) must reject its index
    // before it allocates slot 4.
    for (int slot = 0; slot < FineSlotGrid<float>::kSlots; ++slot) EXPECT_FALSE(grid->Allocated(slot)) << slot;

    grid->At(4, 17, 300) = -1.5f;
    EXPECT_TRUE(grid->Allocated(4));
    EXPECT_FALSE(grid->Allocated(3));
    EXPECT_FALSE(grid->Allocated(5));
    EXPECT_EQ(view.At(4, 17, 300), -1.5f);
    // The same indexes swapped read 0, so a mix-up of column and row would show here.
    EXPECT_EQ(view.At(4, 300, 17), 0.0f);
    EXPECT_EQ(view.At(4, kLastFine, kLastFine), 0.0f);
    EXPECT_EQ(view.At(5, 17, 300), 0.0f);

    // Emptied, the slot stays allocated (work on other threads may hold on to it) and reads 0.
    grid->Clear();
    EXPECT_TRUE(grid->Allocated(4));
    EXPECT_EQ(view.At(4, 17, 300), 0.0f);
}

TEST(StudyStateSlots, ANewStateHoldsNoSlotGridsAndReserveSlotsAllocatesZeroToLast) {
    auto s = std::make_unique<StudyState>();
    // Counts the layers a slot has, from 0 to 11: four fine grids and seven corner grids.
    // Allocated only asks, so counting creates nothing.
    const auto allocated = [&](int slot) {
        const TxCornerGrids& g = s->TxCornerGrids;
        const int layers = s->TxFieldGrid.Allocated(slot) + s->TxDelayGrid.Allocated(slot) +
                           s->TxLosGrid.Allocated(slot) + s->TxClassGrid.Allocated(slot) +
                           g.TxCornerLoss1.Allocated(slot) + g.TxCornerLoss2.Allocated(slot) +
                           g.TxCornerValid.Allocated(slot) + g.TxCornerDone.Allocated(slot) +
                           g.TxCornerField.Allocated(slot) + g.TxCornerDelay.Allocated(slot) +
                           g.TxCornerAzimuth.Allocated(slot);
        return layers;
    };
    for (int slot = 0; slot < FineSlotGrid<float>::kSlots; ++slot) EXPECT_EQ(allocated(slot), 0) << slot;

    s->ReserveSlots(2);
    for (int slot = 0; slot <= 2; ++slot) EXPECT_EQ(allocated(slot), 11) << slot;
    for (int slot = 3; slot < FineSlotGrid<float>::kSlots; ++slot) EXPECT_EQ(allocated(slot), 0) << slot;
    EXPECT_EQ(s->TxFieldGrid.At(2, 405, 405), 0.0f);
    EXPECT_EQ(s->TxCornerGrids.TxCornerDone.At(2, 205, 205), 0);

    // Reserving again keeps what the slots hold; a last beyond the grids stops at slot 20.
    s->TxClassGrid.At(1, 10, 10) = 7;
    s->ReserveSlots(1000);
    EXPECT_EQ(s->TxClassGrid.At(1, 10, 10), 7);
    for (int slot = 0; slot < FineSlotGrid<float>::kSlots; ++slot) EXPECT_EQ(allocated(slot), 11) << slot;
    // A last slot below 0 must pass without an exception, unlike Reserve with a slot out of range.
    s->ReserveSlots(-1);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
