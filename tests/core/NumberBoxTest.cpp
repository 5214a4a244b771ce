/*
 * Checks how text typed into a number box is read and how a refusal is worded. BoxNumber gives the
 * value or nothing, while BoxRefusal gives the message to show or nothing when the entry is
 * accepted. The messages keep text that is no number apart from a number outside the limits.
 */
#include "core/NumberBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

TEST(NumberBox, BlanksSeparateThousandsOnlyBetweenGroupsOfThreeDigits) {
    struct Case {
        const char* text;
        // An empty optional means the text is refused. Blanks and line breaks around the number
        // are dropped, but inside it only a single blank before exactly three digits is accepted:
        // "1 452.960" passes, "14 52" and "1 4520" do not. The "-0" case compares equal to 0, so
        // the sign is not checked.
        std::optional<double> value;
    } const cases[] = {
        {"1 452.960", 1452.96}, {"-12 000", -12000}, {"1 000 000", 1e6}, {" 56 ", 56}, {"56\r\n", 56},
        {"5 6", std::nullopt}, {"5\t6", std::nullopt}, {"5\n6", std::nullopt}, {"14 52", std::nullopt},
        {"1  452", std::nullopt}, {"1 4520", std::nullopt}, {"1 452 .5", std::nullopt}, {"1.5 2", std::nullopt},
        {"1e3 0", std::nullopt}, {"5d3", std::nullopt}, {"12abc", std::nullopt}, {"12,5", std::nullopt},
        {"1e", std::nullopt}, {"-0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberBox, ARefusalSaysWhetherTheTextIsNoNumberOrANumberOutOfRange) {
    // An unbounded quantity leaves only the limits of the number type. An accepted text becomes an
    // empty string here.
    const auto refusal = [](const char* text, BoxType type = BoxType::Double) {
        return BoxRefusal({"Power", text, Quantity::Unbounded, false, type}).value_or("");
    };
    const std::string notANumber = " is not a number. Type a number (\".\" as the decimal point).";
    EXPECT_EQ(refusal("5 6"), "\"Power\": \"5 6\"" + notANumber);
    EXPECT_EQ(refusal("5d3"), "\"Power\": \"5d3\"" + notANumber);
    // Too small for a double, so it is reported as out of range and not as zero.
    EXPECT_EQ(refusal("1e-400"), "\"Power\": \"1e-400\" is out of range. Type a number from -1.797693E+308 to 1.797693E+308.");
    EXPECT_EQ(refusal("3.5e38", BoxType::Single),
              "\"Power\": \"3.5e38\" is out of range. Type a number from -3.402823E+38 to 3.402823E+38.");
    // Long input is shortened in the message to 37 characters and an ellipsis.
    const std::string digits(400, '9');
    const std::string cut = refusal(digits.c_str());
    EXPECT_EQ(cut, "\"Power\": \"" + std::string(37, '9') + "\u2026\" is out of range. Type a number from -1.797693E+308 to 1.797693E+308.");
    EXPECT_EQ(BoxRefusal({"Height", "1e300", Quantity::AntennaHeight}).value_or(""),
              "\"Height\": \"1e300\" is out of range. Type a number from 0 to 1000 m.");
    EXPECT_EQ(BoxRefusal({"Tilt", "-40.5", Quantity::Tilt}).value_or(""),
              "\"Tilt\": \"-40.5\" is out of range. Type a number from -40 to 10 \u00B0.");
    // The limits themselves are allowed: -40 passes where -40.5 is refused.
    EXPECT_EQ(BoxRefusal({"Tilt", "-40", Quantity::Tilt}), std::nullopt);
    EXPECT_EQ(BoxRefusal({"Power", "1 452.5"}), std::nullopt);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
