/*
 * Checks how FM samples are kept per frequency slot and how lists of PI codes are read back from
 * them. A frequency is turned into a slot number from 0 to 410, and the store holds a slot's
 * tables under that number from the first accepted write on. The level at sample 0 is the slot's
 * sample count, not a measurement, and the list of slots with samples depends on it. The code-list
 * functions read the entries written per slot, each with its own choice of what to show.
 */
#include "measurements/FmSampleStore.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

TEST(FrequencySlot, CountsFiftyKilohertzStepsFrom87_5) {
    EXPECT_EQ(FrequencySlot(87.5), 0);
    EXPECT_EQ(FrequencySlot(98.5), 220);
    EXPECT_EQ(FrequencySlot(108.0), 410);
    // Rounds to the nearest step: 87.52 is 0.4 of a step above 87.50 and stays in slot 0, 87.53 is
    // 0.6 above and goes to slot 1.
    EXPECT_EQ(FrequencySlot(87.52), 0);
    EXPECT_EQ(FrequencySlot(87.53), 1);
    // The text has a fixed width of six characters, with a leading zero below 100 MHz.
    EXPECT_EQ(SlotFrequencyText(0), "087.50");
    EXPECT_EQ(SlotFrequencyText(220), "098.50");
    EXPECT_EQ(SlotFrequencyText(410), "108.00");
}

TEST(FmSampleStore, AccessorsCheckSlotAndSampleNumber) {
    FmSampleStore store;
    // Slot 410 and sample 50000 are the highest accepted numbers; one more of either throws. Code
    // list entries end at 500.
    store.SetMisLevel(410, 50000, 1.0f);
    EXPECT_EQ(store.MisLevel(410, 50000), 1.0f);
    EXPECT_THROW(store.MisLevel(411, 1), std::out_of_range);
    EXPECT_THROW(store.MisLevel(-1, 1), std::out_of_range);
    EXPECT_THROW(store.MisSN(0, 50001), std::out_of_range);
    EXPECT_THROW(store.MisLat(0, -1), std::out_of_range);
    EXPECT_THROW(store.SetMisCenter(411, 0, 1), std::out_of_range);
    EXPECT_THROW(store.MisPiList(0, 501), std::out_of_range);
    EXPECT_THROW(store.SetMisPiList(0, -1, "x"), std::out_of_range);
    EXPECT_FALSE(store.HasTables(0)) << "a refused write makes no tables";
}

TEST(FmSampleStore, MakesASlotsTablesOnFirstUseAndReadsZerosElsewhere) {
    FmSampleStore store;
    EXPECT_EQ(store.TableBytes(), 0u);
    EXPECT_EQ(store.MisLevel(220, 5), 0.0f);
    EXPECT_EQ(store.MisPi(220, 5), "");
    EXPECT_FALSE(store.HasTables(220)) << "reading makes no tables";
    store.SetMisPosition(220, 5, 136800, 55800);
    // This write is accepted without an exception but keeps nothing, as the read of sample 30000
    // below shows.
    store.SetMisPi(220, 30000, "5201");
    EXPECT_TRUE(store.HasTables(220));
    EXPECT_FALSE(store.HasTables(221));
    EXPECT_EQ(store.MisPi(220, 30000), "") << "codes are kept below sample 25,000 only";
    const std::size_t oneSlot = store.TableBytes();
    EXPECT_GT(oneSlot, 50001u * 4) << "the row index";
    EXPECT_LT(oneSlot, 1u << 20);
    store.SetMisLevel(221, 0, 1);
    // Slot 221 holds one sample and slot 220 holds more, yet both take the same memory.
    EXPECT_EQ(store.TableBytes(), 2 * oneSlot);
    store.Clear();
    EXPECT_EQ(store.TableBytes(), 0u);
    EXPECT_EQ(store.MisLat(220, 5), 0.0);
}

TEST(FmSampleStore, AllFrequencySlotsLeaveOutSlotZeroAndEmptySlots) {
    FmSampleStore store;
    // Slot 0 has a count of 3 and is still missing from the expected list.
    store.SetMisLevel(0, 0, 3);
    store.SetMisLevel(5, 0, 1);
    store.SetMisLevel(9, 1, 60);  // a level without a count: the slot has no samples
    store.SetMisLevel(410, 0, 2);
    EXPECT_EQ(store.SlotsWithSamples(), (std::vector<int>{5, 410}));
}

TEST(FmPiCodeLists, EachFillingFollowsItsOwnRule) {
    FmSampleStore store;
    const std::vector<std::string> slot220 = {"5201", "ABC", "5A0F1", "9001", "5201 ", "52"};
    store.SetMisLevel(220, 0, 6);
    for (std::size_t i = 0; i < slot220.size(); ++i)
        store.SetMisPiList(220, static_cast<int>(i) + 1, slot220[i]);
    store.SetMisLevel(230, 0, 2);
    store.SetMisPiList(230, 1, "9001");
    store.SetMisPiList(230, 2, "1234");
    store.SetMisPiList(230, 101, "5999");  // beyond the first hundred entries

    EXPECT_EQ(PiCodesOfSlot(store, 220), (std::vector<std::string>{"52", "5201", "5201 ", "5A0F1", "9001", "ABC"}));
    EXPECT_EQ(PiCodesOfSlot(store, 230), (std::vector<std::string>{"1234", "9001"}));
    // A picked frequency shows only codes beginning with 5, so ABC and 9001 drop out, while length
    // and the trailing blank are left as they are.
    EXPECT_EQ(PiCodesOfPickedFrequency(store, 220), (std::vector<std::string>{"52", "5201", "5201 ", "5A0F1"}));
    // Entry 101 is found here although the list of slot 230 above lacks it; 9001 and 1234 fail the
    // leading 5.
    EXPECT_EQ(PiCodesOfPickedFrequency(store, 230), (std::vector<std::string>{"5999"}));
    // Three- and five-character codes are left out, a trailing blank is trimmed, each code once.
    EXPECT_EQ(PiCodesOfAllFrequencies(store), (std::vector<std::string>{"1234", "5201", "5999", "9001"}));
    EXPECT_TRUE(PiCodesOfSlot(FmSampleStore(), 0).empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
