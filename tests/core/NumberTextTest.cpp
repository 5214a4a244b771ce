/*
 * Checks the conversions between numbers and text, together with the rounding and logarithm
 * helpers. Tables pair inputs with expected results, and the failure message names the input so
 * that a broken row can be found. Reading and writing share one convention, a decimal point and
 * blanks between thousands whatever the process locale, so formatted text reads back as the same
 * value. Only the locale test touches process-wide state, and it has to restore it.
 */
#include "core/NumberText.h"
#include "core/Numeric.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

TEST(LeadingNumber, ReadsTheLongestLeadingNumber) {
    // An exponent may be written with E or D, but counts only when digits follow: "7E+" reads as
    // 7. A comma ends the number, so "12,5" gives 12, and text without a usable number gives 0.
    struct Case { const char* text; double value; } cases[] = {
        {"", 0}, {"abc", 0}, {"  12.5xyz", 12.5}, {"-3", -3}, {"+4.25", 4.25}, {".5", 0.5},
        {"1 452.960", 1452.96},          // blanks inside are skipped: thousands groups read back
        {"1E3", 1000}, {"2.5e-2", 0.025}, {"1D2", 100}, {"7E", 7}, {"7E+", 7},
        {"12,5", 12}, {"--1", 0}, {"\t 9\n", 9}, {"45\xC2\xB0", 45}, {"-", 0}, {".", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << "'" << c.text << "'";
}

TEST(LeadingNumber, NeverFailsOnHugeExponents) {
    // Both overflow and underflow give 0, so a caller gets neither infinity nor an exception.
    EXPECT_EQ(LeadingNumber("1E999"), 0);
    EXPECT_EQ(LeadingNumber("1E-999"), 0);
}

TEST(Rounding, HalfGoesToTheEvenNeighbour) {
    // Ties go to the even side, so 599.5 and 600.5 both become 600.
    struct Case { double x; double r; } cases[] = {
        {2.5, 2}, {3.5, 4}, {599.5, 600}, {600.5, 600}, {-2.5, -2}, {-3.5, -4}, {0.49999, 0}, {1.5000001, 2}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.r) << c.x;
    EXPECT_EQ(RoundToInteger(2.5), 2);
    std::int16_t v = 0;
    // The range is judged after rounding: 32767.4 still fits because it rounds down to the largest
    // 16-bit value.
    EXPECT_TRUE(RoundToInt16(32767.4, v));
    EXPECT_EQ(v, 32767);
    EXPECT_FALSE(RoundToInt16(32767.5, v));  // rounds to 32768
    // Fix cuts toward zero while Int goes down to the next lower integer, so they differ for
    // negative fractions.
    EXPECT_EQ(Fix(-2.7), -2);
    EXPECT_EQ(Int(-2.5), -3);
}

TEST(Log10, ZeroForNonPositive) {
    EXPECT_DOUBLE_EQ(Log10(1000), 3);
    EXPECT_EQ(Log10(0), 0);
    EXPECT_EQ(Log10(-5), 0);
    EXPECT_EQ(Log10(std::nan("")), 0);
}

TEST(NumberText, PlainFormOfDoublesAndSingles) {
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(10370), "10370");
    EXPECT_EQ(NumberText(1.5), "1.5");
    EXPECT_EQ(NumberText(0.5), ".5");
    EXPECT_EQ(NumberText(-0.5), "-.5");
    EXPECT_EQ(NumberText(0.25, 15, true), "0.25");
    // Fifteen significant digits are kept, so the sixteenth digit of the input is dropped.
    EXPECT_EQ(NumberText(9.395833333333333), "9.39583333333333");
    EXPECT_EQ(NumberText(12.4455555555556), "12.4455555555556");
    // 1e15 would need sixteen digits in plain form and therefore switches to an exponent, which
    // has at least two digits.
    EXPECT_EQ(NumberText(1e15), "1E+15");
    EXPECT_EQ(NumberText(0.0001), ".0001");
    EXPECT_EQ(NumberText(0.00001), "1E-05");
    EXPECT_EQ(NumberTextSingle(63.523412f), "63.52341");
    EXPECT_EQ(NumberTextSingle(152.33333f), "152.3333");
}

TEST(PrintLayout, SignPositionDigitsAndTrailingBlank) {
    EXPECT_EQ(PrintNumber(0), " 0 ");
    EXPECT_EQ(PrintNumber(-1), "-1 ");
    EXPECT_EQ(PrintNumber(90), " 90 ");
    EXPECT_EQ(PrintSingle(19.5f), " 19.5 ");
    EXPECT_EQ(PrintSingle(1.1f), " 1.1 ");  // 7 digits: no binary noise of the float
}

TEST(PrintLayout, CommaItemsStartAtTheNextZone) {
    // Threshold and colour of a level-scale line: colour digits begin in column 16.
    EXPECT_EQ(PrintLine().Item(PrintNumber(90)).Item(PrintNumber(255)).Text(), " 90" + std::string(12, ' ') + "255 ");
    // Zones are 14 columns wide. "-15 " takes four, ten blanks fill the zone, and the sign blank
    // of 65280 makes up the twelfth blank between the digits.
    EXPECT_EQ(PrintLine().Item(PrintNumber(-15)).Item(PrintNumber(65280)).Text(),
              "-15" + std::string(12, ' ') + "65280 ");
    // An item that fills its zone pushes the next one a whole zone further.
    EXPECT_EQ(PrintLine().Item(std::string(14, 'x')).Item("y").Text(), std::string(14, 'x') + std::string(14, ' ') + "y");
}

TEST(FormatNumber, PatternsOfTheWindowsAndReports) {
    // A comma asks for grouping by thousands wherever it stands ("#,#0.0" gives "1 500.5"),
    // whereas blanks, dashes and colons are literals at fixed places, filled from the right: 512
    // in "00:00" gives "05:12". A percent sign multiplies by 100. A # standing between zeros
    // behaves like a zero, and a minus sign goes before everything, even a literal plus.
    struct Case { double v; const char* pattern; const char* text; } cases[] = {
        {504015, "0 00 000", "5 04 015"},
        {504015, "# ## ###", "5 04 015"},
        {1452.96, "##,##0.000", "1 452.960"},
        {98.5, "##,##0.000", "98.500"},
        {1234567.5, "###,##0.000 ", "1 234 567.500 "},
        {-0.25, "#.0000000", "-.2500000"},
        {0.125, "#0.0 %", "12.5 %"},
        {0.5, "#0.00%", "50.00%"},
        {200, "#0.0", "200.0"},
        {0.04, "#0.0", "0.0"},
        {-0.04, "#0.0", "0.0"},   // no "-0.0"
        {2.25, "#0.0", "2.3"},    // half away from zero at the last place
        {-2.25, "#0.0", "-2.3"},
        {9, "00", "09"},
        {123, "00", "123"},
        {59.96, "00.0", "60.0"},
        {7, "##00\xC2\xB0", "07\xC2\xB0"},
        {45.5, "#0.0 \xC2\xB0N", "45.5 \xC2\xB0N"},
        {12, "0000", "0012"},
        {3.14159, "0.0#", "3.14"},
        {3.1, "0.0#", "3.1"},
        {0, "#", ""},
        {1500.5, "#,#0.0", "1 500.5"},
        {504015, "0-00-000", "5-04-015"},
        {45, "#0.0 m. agl", "45.0 m. agl"},  // only the first point is the decimal point
        {-1.5, "#0.0 \xC2\xB0N", "-1.5 \xC2\xB0N"},
        {1234.5, "##,###,##0.0 \xC2\xB5S", "1 234.5 \xC2\xB5S"},
        {0.5, "#0 %", "50 %"},
        {0.995, "##0.0 %", "99.5 %"},
        {98.5, "#00.000", "98.500"},
        {0.5, "#.000 MHz", ".500 MHz"},
        {12.345678, "000.0#####", "012.345678"},
        {45.12, "00.0#####", "45.12"},
        {0, "##,###,###", ""},
        {1234567, "###,###,##0", "1 234 567"},
        {512, "00:00", "05:12"},
        {12.3456785, "+000.000000", "+012.345679"},
        {-12.3456785, "+000.000000", "-+012.345679"},
        {1, "0,000,000,000", "0 000 000 001"},
        {1, "1#####0000", "10001"},
        {17, ".00", "17.00"},       // no whole places: the whole digits still show
        {0, "#.#", "."},
        {1.2, "0#.0#0#0#0#0", "01.200000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.pattern), c.text) << c.v << " " << c.pattern;
}

// Unused # places print nothing, but the two blanks between them stay, which keeps the width of
// the literals.
TEST(FormatNumber, LiteralsBetweenEmptyPlacesAreKept) {
    EXPECT_EQ(FormatNumber(15, "# ## ###"), "  15");
    EXPECT_EQ(FormatNumber(15, "0 00 000"), "0 00 015");
    EXPECT_EQ(FormatNumber(15, "0-00-000"), "0-00-015");
}

TEST(FormatNumber, RoundsTheDecimalTextHalfAwayFromZero) {
    // The binary values lie just below the half; their plain text does not.
    struct Case { double v; const char* pattern; const char* text; } cases[] = {
        {1.005, "0.00", "1.01"}, {0.285, "#0.00", "0.29"}, {2.675, "#0.00", "2.68"},
        {-1.005, "0.00", "-1.01"}, {0.125, "#0.0 %", "12.5 %"}, {0.0049, "#.##", "."},
        {9.9999999, "#0.000000", "10.000000"}, {999.96, "#0.0", "1000.0"}, {0.00000008, "#0.#0#0#0#0#0", "0.0000000800"},
    };
    // A carry may add a whole digit, as 9.9999999 becoming 10.000000. 0.0049 rounds to zero at two
    // places, and "#.##" then leaves just the point.
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.pattern), c.text) << c.v << " " << c.pattern;
    EXPECT_EQ(FormatSingle(2.675f, "#0.00"), "2.68");  // seven digits of a Single: 2.675
}

TEST(NumberTextTest, IgnoresTheProcessLocale) {
    const char* names[] = {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
    // The name is copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* n : names)
        if (std::setlocale(LC_ALL, n)) { found = n; break; }
    // Skipping here needs no restore, since a failed setlocale leaves the locale unchanged.
    if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
    // Results are collected first and compared after the locale is restored, so the checks and
    // their messages run under the original one.
    const double read = LeadingNumber("12.5");
    const std::string text = NumberText(12.5);
    const std::string formatted = FormatNumber(1452.96, "##,##0.000");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(read, 12.5) << found;
    EXPECT_EQ(text, "12.5") << found;
    EXPECT_EQ(formatted, "1 452.960") << found;
}

TEST(FormatNumber, TextWrittenIsReadBackByTheLeadingNumberRule) {
    // These values have at most three decimals, so the pattern loses nothing and equality can be
    // expected.
    for (double v : {1452.96, 1234567.125, 0.5, 98.0})
        EXPECT_DOUBLE_EQ(LeadingNumber(FormatNumber(v, "##,##0.000")), v);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
