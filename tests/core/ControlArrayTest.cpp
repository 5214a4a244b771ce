/*
 * Checks a fixed-size array whose slot access is bounds-checked in both the mutable and the const
 * form. One test tries indexes outside the range and at its ends; the other fills pointer slots,
 * walks them in order and compares a copy with its source. The elements are plain pointers, so a
 * copy has slots of its own but points to the same Control objects.
 */
#include "core/ui/ControlArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

struct Control {
    int id = 0;
};

TEST(ControlArray, SlotsOutsideTheArrayThrowInsteadOfReachingPastIt) {
    ControlArray<int, 20> a;
    // Access through a const reference picks the const operator[], whose bounds check is tested
    // separately.
    const ControlArray<int, 20>& c = a;
    for (int slot : {-1, 20, 21, -20, INT_MIN, INT_MAX}) {
        EXPECT_THROW(a[slot] = 1, std::out_of_range) << slot;
        EXPECT_THROW((void)c[slot], std::out_of_range) << slot;
    }
    for (int slot : {0, 19}) {
        EXPECT_NO_THROW(a[slot] = 1) << slot;
        EXPECT_NO_THROW((void)c[slot]) << slot;
    }
    ControlArray<int, 1> one;
    EXPECT_NO_THROW(one[0] = 1);
    EXPECT_THROW(one[1] = 1, std::out_of_range);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((ControlArray<int, 1>::size()), 1u);
    EXPECT_EQ((ControlArray<int, 20>::Slots()), 20);
}

TEST(ControlArray, EachSlotHoldsItsOwnControlAndStartsEmpty) {
    ControlArray<Control*, 6> a;
    for (Control* p : a) EXPECT_EQ(p, nullptr);  // unset slots are never stray pointers

    Control controls[6];
    for (int i = 0; i < 6; ++i) {
        controls[i].id = 10 + i;
        a[i] = &controls[i];
    }
    std::vector<int> seen;
    for (Control* p : a) seen.push_back(p->id);  // range-for walks the slots in order
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 12, 13, 14, 15}));
    const ControlArray<Control*, 6>& c = a;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], &controls[i]) << i;

    ControlArray<Control*, 6> copy = a;
    EXPECT_EQ(copy, a);
    copy.fill(nullptr);
    EXPECT_NE(copy, a);
    for (Control* p : copy) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(a[5]->id, 15);  // a copy's change leaves the original alone
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
