#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <optional>

namespace nebw::NEBW_UNIT {
namespace {

const std::string kDeg = "\xC2\xB0";

TEST(FormatCoord, WritesTheCoordinateText) {
    struct Case { double v; int flag; std::string text; } cases[] = {
        {163654.5, 1, "N 45" + kDeg + "27'34.5''"},
        {-33780, 0, "W 09" + kDeg + "23'00.0''"},
        {0, 0, "E 00" + kDeg + "00'00.0''"},
        {161999.9999, 1, "N 45" + kDeg + "00'00.0''"},  // the 0.001 s lifts it to 45°
        {-121928.4, 7, "S 33" + kDeg + "52'08.4''"},
        {442800, 0, "E 123" + kDeg + "00'00.0''"},
        {162059.96, 1, "N 45" + kDeg + "00'60.0''"},  // minutes are not carried
    };
    for (const auto& c : cases) EXPECT_EQ(FormatCoord(c.v, c.flag), c.text) << c.v;
}

TEST(ParseCoord, ReadsTheCoordinateText) {
    struct Case { std::string text; double v; } cases[] = {
        {"S 33" + kDeg + "52'08.4''", -121928.4},
        {"x 33" + kDeg + "52'08.4''", 121928.4},
        {"N 45" + kDeg + "27'34.5''", 163654.5},
        {"w 09" + kDeg + "23'00.0''", -33780},
        {"N 45" + kDeg + "27'34.5", 0},        // no closing ''
        {"N 45 27'34.5''", 0},                  // no degree sign
        {"N 45" + kDeg + "2734.5''", 0},        // no minute mark before the seconds' end
        {"", 0},
        {"N 1" + kDeg + "999'00''", 0},         // minutes x 60 beyond 16 bits
        {kDeg + "45" + kDeg + "00'00.0''", 162000},  // a two-byte first character is one character
        {"s45" + kDeg + "00'00''", -162000},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseCoord(c.text), c.v) << c.text;
}

TEST(ParseCoord, ReadsBackWhatFormatCoordWrites) {
    for (double v : {0.0, 163654.5, -33780.0, 647999.9, -323999.9, 1.25})
        EXPECT_NEAR(ParseCoord(FormatCoord(v, 1)), v, 0.051 + 1e-9) << v;  // one decimal, +0.001 s
}

TEST(ParsePackedCoord, ReadsDddmmssWithFraction) {
    struct Case { const char* text; double v; } cases[] = {
        {"451230", 162750}, {"0092300", 33780}, {"92300", 33780}, {"-0740530.25", -266730.25},
        {"4512", 0}, {"", 0}, {"45x230", 0}, {"0092300.5", 33780.5}, {"00923001", 33780},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParsePackedCoord(c.text), c.v) << c.text;
}

struct NormCase {
    const char* typed;
    int flag;
    std::string result;  // expected text
    bool valid;
};

TEST(NormaliseCoordText, CleansValidatesAndCarries) {
    const NormCase cases[] = {
        {"0092300", 0, "E 09" + kDeg + "23'00.0''", true},
        {"S 12,5", 1, "-12.5", false},
        {"", 1, "", false},
        {"S 009\xC2\xB0" "23'00''", 0, "W 09" + kDeg + "23'00.0''", true},  // the flag gives the letter
        {"452759.97", 1, "N 45" + kDeg + "28'00.0''", true},
        {"1805959.97", 0, "1805959.97", false},
        {"1800000", 0, "1800000", false},
        {"1800000.0", 0, "E 180" + kDeg + "00'00.0''", true},
        {"-1790000.5", 0, "W 179" + kDeg + "00'00.5''", true},
        {"-1800000.5", 0, "-1800000.5", false},
        {"01012301", 1, "01012301", false},
        {"01012301", 0, "E 10" + kDeg + "12'30.0''", true},
        {"N 45" "\xC2\xB0" "27'34.5''", 1, "N 45" + kDeg + "27'34.5''", true},
        {"45" "\xC2\xB0" "5'3''", 1, "4553", false},
        {"4560000", 1, "4560000", false},        // minutes above 59
        {"0810000", 1, "0810000", false},        // latitude above 80
        {"-0800000.5", 1, "-0800000.5", false},  // S with a point stops at 79
        {"-0790000.5", 1, "S 79" + kDeg + "00'00.5''", true},
        {"0452399", 1, "0452399", false},        // seconds 99
        {"-.5", 0, "-.5", false},
        {".12345", 0, ".12345", false},
        {"452734", 1, "N 45" + kDeg + "27'34.0''", true},
    };
    for (const auto& c : cases) {
        ScriptedInteraction ui;
        EXPECT_EQ(NormaliseCoordText(c.typed, c.flag, ui), c.result) << c.typed;
        EXPECT_EQ(ui.Messages(), c.valid ? std::vector<std::string>{} : std::vector<std::string>{"Invalid Coodinates"})
            << c.typed;
        // The silent check reads the same texts the same way.
        EXPECT_EQ(CheckedCoordText(c.typed, c.flag), c.valid ? std::optional<std::string>(c.result) : std::nullopt)
            << c.typed;
    }
}

TEST(TileName, NamesTheOneDegreeSquare) {
    EXPECT_EQ(TileName(9, 45), "E009N45");
    EXPECT_EQ(TileName(-1, -1), "W001S01");
    EXPECT_EQ(TileName(0, 0), "E000N00");
    EXPECT_EQ(TileName(-74, -13), "W074S13");
    EXPECT_EQ(TileName(12, 8), "E012N08");
    EXPECT_EQ(TileName(1234, 123), "E1234N123");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
