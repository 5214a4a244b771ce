#include "studies/CornerGrids.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace nebw::NEBW_UNIT {
namespace {

constexpr int kLast = CornerGrid<float>::kSize - 1;

// Every corner of every slot holds its cache's own number (1..7), so a cache cleared by
// mistake shows up.
void FillAll(TxCornerGrids& g) {
    for (int s = 0; s < CornerGrid<float>::kSlots; ++s) {
        for (int r = 0; r <= kLast; ++r) {
            for (int c = 0; c <= kLast; ++c) {
                g.TxCornerLoss1.At(s, r, c) = 1;
                g.TxCornerLoss2.At(s, r, c) = 2;
                g.TxCornerValid.At(s, r, c) = 3;
                g.TxCornerDone.At(s, r, c) = 4;
                g.TxCornerField.At(s, r, c) = 5;
                g.TxCornerDelay.At(s, r, c) = 6;
                g.TxCornerAzimuth.At(s, r, c) = 7;
            }
        }
    }
}

class CornerGridsTest : public ::testing::Test {
protected:
    // Seven grids of 21 x 206 x 206: on the heap, not on the test's stack frame.
    std::unique_ptr<TxCornerGrids> grids = std::make_unique<TxCornerGrids>();
    void SetUp() override { FillAll(*grids); }
};

TEST_F(CornerGridsTest, ClearAllButAzimuthEmptiesSixCachesOfEverySlot) {
    grids->ClearAllButAzimuth();
    for (int s : {0, 7, 20}) {
        for (auto [r, c] : {std::pair{0, 0}, {200, 200}, {kLast, kLast}, {3, 150}}) {
            EXPECT_EQ(grids->TxCornerLoss1.At(s, r, c), 0);
            EXPECT_EQ(grids->TxCornerLoss2.At(s, r, c), 0);
            EXPECT_EQ(grids->TxCornerValid.At(s, r, c), 0);
            EXPECT_EQ(grids->TxCornerDone.At(s, r, c), 0);
            EXPECT_EQ(grids->TxCornerField.At(s, r, c), 0);
            EXPECT_EQ(grids->TxCornerDelay.At(s, r, c), 0);
            EXPECT_EQ(grids->TxCornerAzimuth.At(s, r, c), 7) << s << " " << r << " " << c;
        }
    }
}

TEST_F(CornerGridsTest, MovedSlotLosesValidDoneAndFieldOverCornersZeroToN) {
    constexpr int slot = 3;
    constexpr int n = 200;
    grids->ClearMovedSlot(slot, n);

    // Inside 0..n of the moved slot: the three caches empty, the others kept.
    for (auto [r, c] : {std::pair{0, 0}, {0, n}, {n, 0}, {n, n}, {120, 17}}) {
        SCOPED_TRACE(testing::Message() << r << " " << c);
        EXPECT_EQ(grids->TxCornerValid.At(slot, r, c), 0);
        EXPECT_EQ(grids->TxCornerDone.At(slot, r, c), 0);
        EXPECT_EQ(grids->TxCornerField.At(slot, r, c), 0);
        EXPECT_EQ(grids->TxCornerLoss1.At(slot, r, c), 1);
        EXPECT_EQ(grids->TxCornerLoss2.At(slot, r, c), 2);
        EXPECT_EQ(grids->TxCornerDelay.At(slot, r, c), 6);
        EXPECT_EQ(grids->TxCornerAzimuth.At(slot, r, c), 7);
    }
    // Beyond n in either direction, and the neighbouring slots, untouched.
    for (auto [s, r, c] : {std::tuple{slot, n + 1, 0}, {slot, 0, n + 1}, {slot, kLast, kLast},
                           {slot - 1, 0, 0}, {slot + 1, 0, 0}, {slot + 1, n, n}, {slot - 1, kLast, kLast}}) {
        SCOPED_TRACE(testing::Message() << s << " " << r << " " << c);
        EXPECT_EQ(grids->TxCornerValid.At(s, r, c), 3);
        EXPECT_EQ(grids->TxCornerDone.At(s, r, c), 4);
        EXPECT_EQ(grids->TxCornerField.At(s, r, c), 5);
    }
}

TEST_F(CornerGridsTest, ClearSlotStaysInsideTheGrid) {
    // A corner count beyond the grid clears the whole slot and nothing of the next one.
    grids->TxCornerField.ClearSlot(4, 1000);
    EXPECT_EQ(grids->TxCornerField.At(4, kLast, kLast), 0);
    EXPECT_EQ(grids->TxCornerField.At(5, 0, 0), 5);
    EXPECT_EQ(grids->TxCornerField.At(3, kLast, kLast), 5);
    // No corners at all: nothing changes.
    grids->TxCornerField.ClearSlot(6, -1);
    EXPECT_EQ(grids->TxCornerField.At(6, 0, 0), 5);
    // Only corner 0.
    grids->TxCornerField.ClearSlot(7, 0);
    EXPECT_EQ(grids->TxCornerField.At(7, 0, 0), 0);
    EXPECT_EQ(grids->TxCornerField.At(7, 0, 1), 5);
    EXPECT_EQ(grids->TxCornerField.At(7, 1, 0), 5);

    EXPECT_THROW(grids->TxCornerField.ClearSlot(-1, 200), std::out_of_range);
    EXPECT_THROW(grids->TxCornerField.ClearSlot(21, 200), std::out_of_range);
    EXPECT_THROW(grids->ClearMovedSlot(21, 200), std::out_of_range);
    EXPECT_THROW(grids->TxCornerField.At(0, 206, 0), std::out_of_range);
}

// A slot's caches exist only once written or reserved: a state that never ran a study holds none.
TEST(CornerGridLayers, ASlotReadsZeroUntilWrittenAndClearingItAllocatesNothing) {
    auto grids = std::make_unique<TxCornerGrids>();
    const TxCornerGrids& view = *grids;
    EXPECT_EQ(view.TxCornerField.At(3, 10, 20), 0);
    EXPECT_EQ(view.TxCornerDone.At(3, kLast, kLast), 0);
    grids->TxCornerField.ClearSlot(3, 1000);
    grids->ClearMovedSlot(3, 200);
    grids->ClearAllButAzimuth();
    grids->TxCornerAzimuth.Clear();
    for (int s = 0; s < CornerGrid<float>::kSlots; ++s) {
        EXPECT_FALSE(grids->TxCornerField.Allocated(s)) << s;
        EXPECT_FALSE(grids->TxCornerDone.Allocated(s)) << s;
    }
    EXPECT_THROW(view.TxCornerField.At(3, 206, 0), std::out_of_range);
    EXPECT_THROW(view.TxCornerField.At(3, 0, -1), std::out_of_range);
    EXPECT_THROW(view.TxCornerValid.At(21, 0, 0), std::out_of_range);
    EXPECT_THROW(grids->TxCornerField.At(-1, 0, 0), std::out_of_range);
    EXPECT_THROW(grids->Reserve(21), std::out_of_range);
    EXPECT_THROW(grids->TxCornerDone.Allocated(21), std::out_of_range);

    // Writing allocates that cache of that slot only, zero elsewhere.
    grids->TxCornerField.At(3, 10, 20) = 5;
    EXPECT_TRUE(grids->TxCornerField.Allocated(3));
    EXPECT_FALSE(grids->TxCornerField.Allocated(2));
    EXPECT_FALSE(grids->TxCornerField.Allocated(4));
    EXPECT_FALSE(grids->TxCornerDone.Allocated(3));
    EXPECT_EQ(view.TxCornerField.At(3, 10, 20), 5);
    EXPECT_EQ(view.TxCornerField.At(3, 20, 10), 0);

    // Reserving a slot allocates its seven caches, all zero.
    grids->Reserve(7);
    EXPECT_TRUE(grids->TxCornerLoss1.Allocated(7));
    EXPECT_TRUE(grids->TxCornerLoss2.Allocated(7));
    EXPECT_TRUE(grids->TxCornerValid.Allocated(7));
    EXPECT_TRUE(grids->TxCornerDone.Allocated(7));
    EXPECT_TRUE(grids->TxCornerField.Allocated(7));
    EXPECT_TRUE(grids->TxCornerDelay.Allocated(7));
    EXPECT_TRUE(grids->TxCornerAzimuth.Allocated(7));
    EXPECT_EQ(view.TxCornerAzimuth.At(7, kLast, 0), 0);

    // Cleared slots keep their layers and read zero again.
    grids->TxCornerField.ClearSlot(3, 50);
    EXPECT_EQ(view.TxCornerField.At(3, 10, 20), 0);
    EXPECT_TRUE(grids->TxCornerField.Allocated(3));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
