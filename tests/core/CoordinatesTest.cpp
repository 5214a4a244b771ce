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
        {"S 12,5", 1, "S 12,5", false},  // refused: kept as typed
        {"", 1, "", false},
        {"S 009\xC2\xB0" "23'00''", 0, "W 09" + kDeg + "23'00.0''", true},  // the flag gives the letter
        {"452759.97", 1, "N 45" + kDeg + "28'00.0''", true},
        {"1805959.97", 0, "1805959.97", false},
        {"1800000", 0, "E 180" + kDeg + "00'00.0''", true},  // the globe's edge, whatever the form
        {"1800001", 0, "1800001", false},
        {"1800000.0", 0, "E 180" + kDeg + "00'00.0''", true},
        {"-1790000.5", 0, "W 179" + kDeg + "00'00.5''", true},
        {"-1800000.5", 0, "-1800000.5", false},
        {"01012301", 1, "01012301", false},
        {"01012301", 0, "E 10" + kDeg + "12'30.0''", true},
        {"N 45" "\xC2\xB0" "27'34.5''", 1, "N 45" + kDeg + "27'34.5''", true},
        {"45" "\xC2\xB0" "5'3''", 1, "45" "\xC2\xB0" "5'3''", false},
        {"4560000", 1, "4560000", false},        // minutes above 59
        {"0810000", 1, "N 81" + kDeg + "00'00.0''", true},  // a latitude reaches the pole
        {"0900000", 1, "N 90" + kDeg + "00'00.0''", true},
        {"0910000", 1, "0910000", false},        // beyond the pole
        {"-0900000.5", 1, "-0900000.5", false},
        {"-0800000.5", 1, "S 80" + kDeg + "00'00.5''", true},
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

// The one reader of what a box or a file field holds: the forms each source takes, the globe's
// ranges, and minutes and seconds below 60.
TEST(ReadCoordinate, ReadsTheFormsOfItsSourceOnTheGlobe) {
    using F = CoordinateForm;
    constexpr std::optional<double> kNo = std::nullopt;
    struct Case {
        std::string text;
        int flag;
        F form;
        std::optional<double> seconds;
        bool offTheGlobe = false;
    } const cases[] = {
        // The program's own text, both sources.
        {"N 38" + kDeg + "10'00.0''", 1, F::Typed, 38 * 3600 + 600},
        {"N 38" + kDeg + "10'00.0''", 1, F::Stored, 38 * 3600 + 600},
        {"W 123" + kDeg + "00'00.0''", 0, F::Stored, -123 * 3600},
        {" s 38" + kDeg + " 11 ' 00 ''\r", 1, F::Stored, -(38 * 3600 + 660)},
        // What a box takes besides: packed digits, blanks between the parts, a decimal comma.
        {"0153317", 0, F::Typed, 15 * 3600 + 33 * 60 + 17},
        {"E 12 26 44", 0, F::Typed, 12 * 3600 + 26 * 60 + 44},
        {"452734,56", 1, F::Typed, 45 * 3600 + 27 * 60 + 34.6},  // the value of the text the box shows
        {"0153317", 0, F::Stored, kNo},
        {"E 12 26 44", 0, F::Stored, kNo},
        // A stored text keeps its precision; one the formatter wrote as 60.0 seconds is the next minute.
        {"N 45" + kDeg + "27'34.56''", 1, F::Stored, 45 * 3600 + 27 * 60 + 34.56},
        {"N 45" + kDeg + "00'60.0''", 1, F::Stored, 45 * 3600 + 60},
        // Ranges: a latitude within 90°, a longitude within 180°, minutes and seconds below 60.
        {"E 180" + kDeg + "00'00.0''", 0, F::Typed, 180 * 3600},
        {"W 180" + kDeg + "00'00.0''", 0, F::Stored, -180 * 3600},
        {"S 90" + kDeg + "00'00.0''", 1, F::Typed, -90 * 3600},
        {"E 180" + kDeg + "00'00.1''", 0, F::Typed, kNo, true},
        {"E 180" + kDeg + "00'00.1''", 0, F::Stored, kNo, true},
        {"N 91" + kDeg + "00'00.0''", 1, F::Typed, kNo, true},
        {"N 91" + kDeg + "00'00.0''", 1, F::Stored, kNo, true},
        {"N 91" + kDeg, 1, F::Typed, kNo},
        {"N 91" + kDeg, 1, F::Stored, kNo},
        {"N 38" + kDeg + "60'00.0''", 1, F::Typed, kNo},
        {"N 38" + kDeg + "60'00.0''", 1, F::Stored, kNo},
        {"N 38" + kDeg + "10'61.0''", 1, F::Stored, kNo},
        // Texts that are no coordinate.
        {"N 38" + kDeg + "2x'00.0''", 1, F::Typed, kNo},
        {"N 38" + kDeg + "2x'00.0''", 1, F::Stored, kNo},
        {"", 0, F::Typed, kNo},
        {"", 0, F::Stored, kNo},
        {"abc", 1, F::Typed, kNo},
        {"abc", 1, F::Stored, kNo},
        {"E 15" + kDeg + "33'17.0''", 1, F::Stored, kNo},  // a longitude where a latitude stands
    };
    for (const Case& c : cases) {
        const CoordinateReading r = ReadCoordinate(c.text, c.flag, c.form);
        const std::string what = c.text + (c.form == F::Typed ? " typed" : " stored");
        ASSERT_EQ(r.seconds.has_value(), c.seconds.has_value()) << what;
        if (c.seconds) {
            EXPECT_NEAR(*r.seconds, *c.seconds, 1e-9) << what;
            if (c.form == F::Typed) {
                EXPECT_EQ(ParseCoord(r.text), *r.seconds) << what << ": the box shows the value";
            }
        }
        EXPECT_EQ(r.offTheGlobe, c.offTheGlobe) << what;
    }
}

TEST(ReadCoordinate, ABoxIsRefusedByItsCaption) {
    struct Case {
        std::string text;
        int flag;
        std::string refusal;
    } const cases[] = {
        {"N 38" + kDeg + "10'00.0''", 1, ""},
        {"0153317", 0, ""},
        {"abc", 0, "\"Longitude\": \"abc\" is not a coordinate."},
        {"", 1, "\"Latitude\": \"\" is not a coordinate."},
        {"0910000", 1, "\"Latitude\": \"0910000\" is out of range. Type a latitude from S 90" + kDeg + " to N 90" + kDeg + "."},
        {"1800001", 0, "\"Longitude\": \"1800001\" is out of range. Type a longitude from W 180" + kDeg + " to E 180" + kDeg + "."},
    };
    for (const Case& c : cases) {
        const std::string caption = c.flag == 0 ? "Longitude" : "Latitude";
        const CoordinateBoxReading box = ReadCoordinateBox(caption, c.text, c.flag);
        EXPECT_EQ(box.refusal, c.refusal) << c.text;
        std::string text = c.text;
        EXPECT_EQ(TidyCoordinateBox(caption, text, c.flag).value_or(""), c.refusal) << c.text;
        // A box that reads shows its CoordinateText; one that does not stays as typed.
        EXPECT_EQ(text, c.refusal.empty() ? box.text : c.text) << c.text;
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
