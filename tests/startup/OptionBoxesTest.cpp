#include "startup/OptionBoxes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

OptionBoxTexts Typed(int row, const std::string& text) {
    OptionBoxTexts texts;
    texts.thresholds.fill("0");
    texts.thresholds[static_cast<std::size_t>(row)] = text;
    texts.rxHeight = "10";
    return texts;
}

// A threshold goes into a 16-bit field of the option file: a number it cannot hold is refused by
// the box's caption and that range, in the words of every other box.
TEST(OptionBoxes, ThresholdsOutsideTheFilesFieldAreRefusedByCaption) {
    const struct {
        int row;
        const char* typed;
        std::optional<int> taken;  // nullopt: refused
    } cases[] = {
        {0, "40000", std::nullopt},  {9, "-40000", std::nullopt}, {33, "32767.5", std::nullopt},
        {40, "-32768.5", std::nullopt}, {2, "32767.4", std::nullopt}, {3, "-32768", -32768},
        {1, "2.5", 2},               {24, "-0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in row " + std::to_string(c.row));
        const OptionBoxReading reading = ReadOptionBoxes(Typed(c.row, c.typed));
        if (c.taken) {
            ASSERT_TRUE(reading.values.has_value()) << reading.refusal;
            EXPECT_EQ(reading.values->thresholds[static_cast<std::size_t>(c.row)], *c.taken);
            continue;
        }
        EXPECT_FALSE(reading.values.has_value());
        EXPECT_EQ(reading.refusedRow, c.row);
        EXPECT_EQ(reading.refusal, "\"" + ThresholdBoxCaption(c.row) + "\": \"" + c.typed +
                                       "\" is out of range. Type a number from -32768 to 32767.");
    }
    EXPECT_EQ(ReadOptionBoxes(Typed(0, "40000")).refusal,
              "\"Field class 1\": \"40000\" is out of range. Type a number from -32768 to 32767.");
}

// The model box takes the list's entries, and the names of older files that the program still
// knows; anything else is refused naming the box and the entries. The percentages are read when
// their boxes are shown, or always for "Save as Default".
TEST(OptionBoxes, ModelBoxTakesOnlyModelsTheProgramKnows) {
    const std::string entries = "Choose NEB Curves VKQ, ITU-R1546-6, ITU-R1812-6 or FreeSpace.";
    const struct {
        const char* model;
        const char* time;
        bool hiddenToo;
        const char* taken;  // the model taken, or nullptr
        std::optional<int> time_;  // the time read
        std::string refusal;
    } cases[] = {
        {"ITU-R1546-6", "20", false, "ITU-R1546-6", 20, ""},
        {" ITU-R1812-6 ", "1", false, "ITU-R1812-6", 1, ""},
        {"NEB Curves VKQ", "abc", false, "NEB Curves VKQ", std::nullopt, ""},  // hidden boxes not read
        {"FreeSpace", "10", true, "FreeSpace", 10, ""},
        {"NEB Curves", "50", false, "NEB Curves", std::nullopt, ""},            // older labels
        {"ITU 1546 10%", "10", false, "ITU 1546 10%", 10, ""},
        {"ITU-R1546 VKQ", "1", false, "ITU-R1546 VKQ", 1, ""},
        {"XYZ", "50", false, nullptr, std::nullopt, "\"Propagation Model\": \"XYZ\" is no model of the list. " + entries},
        {"freespace", "50", true, nullptr, std::nullopt, "\"Propagation Model\": \"freespace\" is no model of the list. " + entries},
        {"   ", "50", false, nullptr, std::nullopt, "\"Propagation Model\": \"   \" is no model of the list. " + entries},
        {"", "50", false, nullptr, std::nullopt, kNoModelMessage},
        {"ITU-R1546-6", "abc", false, "ITU-R1546-6", std::nullopt,
         "\"Time %\": \"abc\" is not a number. Type a number (\".\" as the decimal point)."},
        {"ITU-R1546-6", "60", false, "ITU-R1546-6", std::nullopt,
         "\"Time %\": \"60\" is out of range. Type a number from 1 to 50 %."},
        {"NEB Curves VKQ", "0", true, "NEB Curves VKQ", std::nullopt,
         "\"Time %\": \"0\" is out of range. Type a number from 1 to 50 %."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.model + "\", time \"" + c.time + "\"");
        const ModelBoxReading reading = ReadModelBoxes({c.model, c.time, "70"}, c.hiddenToo);
        EXPECT_EQ(reading.refusal.value_or(""), c.refusal);
        if (c.taken) {
            EXPECT_EQ(reading.model, c.taken);
        }
        EXPECT_EQ(reading.time, c.time_);
        if (!c.refusal.empty()) {
            EXPECT_STREQ(reading.refusedBox, c.taken ? "itu_tim" : "Combo1");
        }
    }
    // The location box is read and refused the same way.
    const ModelBoxReading location = ReadModelBoxes({"ITU-R1812-6", "50", "100"}, false);
    EXPECT_EQ(location.refusal, "\"Loc %\": \"100\" is out of range. Type a number from 1 to 99 %.");
    EXPECT_STREQ(location.refusedBox, "itu_loc");
    EXPECT_EQ(ReadModelBoxes({"ITU-R1812-6", "50", "70"}, false).location, 70);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
