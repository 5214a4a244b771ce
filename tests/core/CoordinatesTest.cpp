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
        {"S 009\xC2\xB0" "23'00''", 0, "S 009\xC2\xB0" "23'00''", false},  // a latitude's letter
        {"W 009\xC2\xB0" "23'00''", 0, "W 09" + kDeg + "23'00.0''", true},
        {"452759.97", 1, "N 45" + kDeg + "28'00.0''", true},
        {"1805959.97", 0, "1805959.97", false},
        {"1800000", 0, "E 180" + kDeg + "00'00.0''", true},  // the globe's edge, whatever the form
        {"1800001", 0, "1800001", false},
        {"1800000.0", 0, "E 180" + kDeg + "00'00.0''", true},
        {"-1790000.5", 0, "W 179" + kDeg + "00'00.5''", true},
        {"-1800000.5", 0, "-1800000.5", false},
        {"01012301", 1, "01012301", false},
        {"01012301", 0, "01012301", false},  // eight digits are no DDDMMSS
        {"N 45" "\xC2\xB0" "27'34.5''", 1, "N 45" + kDeg + "27'34.5''", true},
        {"45" "\xC2\xB0" "5'3''", 1, "N 45" + kDeg + "05'03.0''", true},  // marks tell the parts apart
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
        {"N 91" + kDeg, 1, F::Typed, kNo, true},  // a box reads the degrees alone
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

// What a planner types into a coordinate box is read by its marks or blanks, never as packed
// digits once the marks are dropped: "E 15°20'5''" is 15°20'05'', not 1°52'05''.
TEST(ReadCoordinate, ATypedTextIsReadByItsMarksOrBlanks) {
    constexpr std::optional<double> kNo = std::nullopt;
    const auto dms = [](double d, double m, double s) { return d * 3600 + m * 60 + s; };
    struct Case {
        std::string text;
        int flag;
        std::optional<double> seconds;
    } const cases[] = {
        {"E 15" + kDeg + "20'5''", 0, dms(15, 20, 5)},
        {"E 15" + kDeg + "3'25''", 0, dms(15, 3, 25)},
        {"E 15 30 5", 0, dms(15, 30, 5)},
        {"E 12" + kDeg + "6'44''", 0, dms(12, 6, 44)},
        {"N 38" + kDeg + "5'30''", 1, dms(38, 5, 30)},
        {"15" + kDeg + "20.5'", 0, dms(15, 20, 30)},
        {"38.5" + kDeg, 1, dms(38, 30, 0)},
        {"15 20", 0, dms(15, 20, 0)},
        {"15" + kDeg + " 20' 5\" E", 0, dms(15, 20, 5)},
        {"15\xC2\xBA" "20'5''", 0, dms(15, 20, 5)},                    // the masculine ordinal as degree sign
        {"15" + kDeg + "20\xE2\x80\xB2" "5\xE2\x80\xB3", 0, dms(15, 20, 5)},  // primes
        {"-15 20 5", 0, -dms(15, 20, 5)},
        {"W 15" + kDeg + "20'5''", 0, -dms(15, 20, 5)},
        {"s 38" + kDeg + "5'30''", 1, -dms(38, 5, 30)},
        {"38" + kDeg + "5'30'' S", 1, -dms(38, 5, 30)},
        {"N 38 5 30,5", 1, dms(38, 5, 30.5)},
        // The packed form: no marks and no blank between digits.
        {"152742.0", 0, dms(15, 27, 42)},
        {"-0740530.25", 0, -dms(74, 5, 30.3)},  // the value of the text the box shows
        {"0092300", 0, dms(9, 23, 0)},
        // 60.0 seconds, as FormatCoord writes them, carry; beyond is refused, as are 60 minutes.
        {"N 45" + kDeg + "27'60.0''", 1, dms(45, 28, 0)},
        {"N 45" + kDeg + "27'60.1''", 1, kNo},
        {"N 45" + kDeg + "60'00''", 1, kNo},
        {"N 45 60 0", 1, kNo},
        // A hemisphere letter of the other axis, two letters, a letter between the numbers.
        {"N 37" + kDeg + "58'12''", 0, kNo},
        {"E 15" + kDeg + "18'00''", 1, kNo},
        {"-N 38 5 30", 1, kNo},
        {"N 38 5 30 S", 1, kNo},
        {"38 N 5 30", 1, kNo},
        // Marks out of order, decimals before the last part, a fourth part, a mark with no number.
        {"15'20" + kDeg, 0, kNo},
        {"15.5 20", 0, kNo},
        {"15 20 5 3", 0, kNo},
        {kDeg + "15", 0, kNo},
        {"15" + kDeg + kDeg, 0, kNo},
        {"15 20 5.", 0, kNo},
        {"1e39", 0, kNo},
        {"5d3", 0, kNo},
    };
    for (const Case& c : cases) {
        const CoordinateReading r = ReadCoordinate(c.text, c.flag, CoordinateForm::Typed);
        ASSERT_EQ(r.seconds.has_value(), c.seconds.has_value()) << c.text;
        if (c.seconds) {
            EXPECT_NEAR(*r.seconds, *c.seconds, 1e-9) << c.text;
        }
    }
    EXPECT_EQ(ReadCoordinateBox("Longitude", "N 37" + kDeg + "58'12''", 0).refusal,
              "\"Longitude\": \"N 37" + kDeg + "58'12''\" is a latitude. Type a longitude, E or W.");
    EXPECT_EQ(ReadCoordinateBox("Latitude", "E 15 18 0", 1).refusal,
              "\"Latitude\": \"E 15 18 0\" is a longitude. Type a latitude, N or S.");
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
