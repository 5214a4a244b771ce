/*
 * Checks the reader of a one-line text table of 99 numbers, indexed 1 to 99. The first tests hand
 * text straight to ParseLocationTable and look at rounding, bounds and refusals; the next goes
 * through LoadLocationTable with files in a temporary folder and looks at status, message and the
 * caller's table. The last loads the table from the source tree and compares it with the normal
 * distribution. Counting supplies lines in which a value equals its index, so that a shifted item
 * shows at once.
 */
#include "startup/LocationTable.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// n comma-separated items "1".."n", so that item i holds percentage i.
std::string Counting(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += (i > 1 ? "," : "") + std::to_string(i);
    return text;
}

// Every place holds the same value, so a load that wrote even one differing item before failing
// would make the comparison with a fresh Filled(7) unequal.
LocationProbabilityTable Filled(std::int16_t value) {
    LocationProbabilityTable t;
    for (int i = kLocationPercentFirst; i <= kLocationPercentLast; ++i) t(i) = value;
    return t;
}

TEST(LocationTable, ItemsAreRoundedHalfToEven) {
    std::string text = "2.5,3.5,-2.5, 104 ,0,-0,7e1";
    // Seven items stand above, so 8 to 99 bring the line to exactly 99; one more or fewer would
    // have it refused.
    for (int i = 8; i <= 99; ++i) text += "," + std::to_string(i);
    text += "\r\n";
    std::string problem;
    const auto t = ParseLocationTable(text, &problem);
    ASSERT_TRUE(t) << problem;
    EXPECT_EQ((*t)(1), 2);
    EXPECT_EQ((*t)(2), 4);
    EXPECT_EQ((*t)(3), -2);
    EXPECT_EQ((*t)(4), 104);  // blanks around a number are no part of it
    EXPECT_EQ((*t)(5), 0);
    EXPECT_EQ((*t)(7), 70);
    EXPECT_EQ((*t)(99), 99);

    EXPECT_THROW((void)(*t)(0), std::out_of_range);
    EXPECT_THROW((void)(*t)(100), std::out_of_range);
    EXPECT_THROW((void)(*t)(-1), std::out_of_range);
}

// Any line end and a mark read as the shipped file does; an item that is no number, missing or
// in excess would move the values of other percentages, so the table is refused.
TEST(LocationTable, OnlyALineOf99NumbersIsATable) {
    struct Case {
        std::string text;
        bool read;
        const char* why;
    };
    // Many spoilt lines keep 99 items, so that the count is not what refuses them.
    // Counting(99).substr(5) drops "1,2,3" and starts at ",4", hence "1,,3" in front gives an
    // empty second item; substr(3) drops "1,2" in the same way. A decimal comma does change the
    // count: "2,5," and 98 more make 100 items.
    const Case cases[] = {
        {Counting(99), true, "no line end"},
        {Counting(99) + "\n", true, "LF"},
        {Counting(99) + "\r", true, "CR"},
        {"\xEF\xBB\xBF" + Counting(99) + "\r\n", true, "a byte-order mark"},
        {Counting(99) + "\r\n\r\n", true, "an empty line after it"},
        {Counting(98), false, "98 items"},
        {Counting(98) + "\r\n", false, "98 items and a line end"},
        {Counting(98) + ",", false, "an empty 99th item"},
        {"", false, "empty file"},
        {Counting(99) + ",junk,40000", false, "items after the 99th"},
        {Counting(99) + "\r\n1,2", false, "a second line"},
        {"2,5," + Counting(98), false, "a decimal comma"},
        {"1,,3" + Counting(99).substr(5), false, "an empty item"},
        {"1,abc" + Counting(99).substr(3), false, "letters for a number"},
        {"1,2x" + Counting(99).substr(3), false, "letters in a number"},
        {"1, 2 0" + Counting(99).substr(3), false, "a blank inside a number"},
        {Counting(50) + ",40000," + Counting(48), false, "32768 and more do not fit"},
        {"-32769," + Counting(98), false, "nor do values below -32768"},
        {"1001," + Counting(98), false, "a deviate of more than ten standard deviations"},
        {Counting(98) + ",-1001", false, "nor of less than minus ten"},
        {Counting(50) + ",1e30," + Counting(48), false, "an impossible deviate"},
        {Counting(50) + ",99999999," + Counting(48), false, "a number of another field"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLocationTable(c.text).has_value(), c.read) << c.why;
    // 1 + 97 + 1 items; both limits, 1000 and -1000, are themselves accepted, while 1001 and -1001
    // are refused above.
    const auto edges = ParseLocationTable("1000," + Counting(97) + ",-1000");
    ASSERT_TRUE(edges);
    EXPECT_EQ((*edges)(1), 1000);
    EXPECT_EQ((*edges)(99), -1000);
}

TEST(LocationTable, LoadReportsWhatEndsTheProgramAndKeepsTheTableOnFailure) {
    test::TempFolder dir;
    LocationProbabilityTable table = Filled(7);

    LocationTableLoad load = LoadLocationTable(dir.Path(), table);
    EXPECT_EQ(load.status, LocationTableStatus::Missing);
    EXPECT_EQ(load.message, "Unable to find file [locpr.txt]. NEBW will be closed");
    EXPECT_EQ(table, Filled(7));

    // One item short: the file is found but refused, which gives Failed where the empty folder
    // gave Missing.
    dir.Write("locpr.txt", Counting(98) + "\r\n");
    load = LoadLocationTable(dir.Path(), table);
    EXPECT_EQ(load.status, LocationTableStatus::Failed);
    EXPECT_EQ(load.message, "Error loading: locpr.txt is not one line of 99 numbers (line 1). NEBW will be closed.");
    EXPECT_EQ(table, Filled(7));

    dir.Write("locpr.txt", Counting(99) + "\r\n");
    load = LoadLocationTable(dir.Path(), table);
    EXPECT_EQ(load.status, LocationTableStatus::Loaded);
    EXPECT_TRUE(load.message.empty());
    EXPECT_EQ(table(1), 1);
    EXPECT_EQ(table(99), 99);
}

// The shipped table: 100 times the standard normal deviate exceeded with probability i / 100.
TEST(LocationTable, ShippedTableHoldsTheNormalDeviateOfEachPercentage) {
    LocationProbabilityTable t;
    const auto load = LoadLocationTable(std::string(NEBW_SOURCE_DIR) + "/data/app", t);
    ASSERT_EQ(load.status, LocationTableStatus::Loaded) << load.message;
    const auto bytes = ReadFileBytes(std::string(NEBW_SOURCE_DIR) + "/data/app/locpr.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::count(bytes->begin(), bytes->end(), ','), 98);
    // The load has succeeded, so the text is long enough for size() - 2 not to wrap below zero.
    EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");

    struct Case {
        int percent;
        int value;
    };
    // Deviates: 2.3263 (1 %), 1.6449 (5 %), 1.2816 (10 %), 0.6745 (25 %), 0 (50 %).
    for (const Case& c : {Case{1, 233}, Case{5, 164}, Case{10, 128}, Case{25, 67}, Case{50, 0}}) {
        // For 5 percent, 100 * 1.6449 = 164.49 is stored as 164; by symmetry 95 percent must hold
        // -164.
        EXPECT_EQ(t(c.percent), c.value) << c.percent;
        EXPECT_EQ(t(100 - c.percent), -c.value) << 100 - c.percent;
    }
    for (int i = 2; i <= 99; ++i) EXPECT_LT(t(i), t(i - 1)) << i;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
