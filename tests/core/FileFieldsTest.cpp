/*
 * Checks how text from data files becomes numbers, arc-second coordinates and lines, and how file
 * names appear in messages and gain an extension. The parsers give std::nullopt for text that is
 * not wholly a value, so no case expects a partial result. The tests share no state and can run in
 * any order.
 */
#include "core/FileFields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Blanks around the number and a trailing \r are tolerated, but "12abc" is not read as 12, and
// 1e999, beyond the range of double, does not become infinity.
TEST(FileFields, NumberFieldIsOneWholeNumberOrNone) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } const cases[] = {
        {"98.5", 98.5}, {" -12 ", -12}, {"1E3", 1000}, {"7\r", 7}, {"12.", 12},
        {"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt},
        {"1e", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"1e999", std::nullopt},
        {"12,5", std::nullopt}, {"1 452", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FieldNumber(c.text), c.value) << c.text;
    EXPECT_EQ(FieldNumberDecimalComma("98,5"), 98.5);
    EXPECT_EQ(FieldNumberDecimalComma("AB,CD"), std::nullopt);
    // Only a blank field takes the default; "x" stays without a value, so damage is not hidden
    // behind 200.
    EXPECT_EQ(FieldNumberOr("  ", 200), 200);
    EXPECT_EQ(FieldNumberOr("150", 200), 150);
    EXPECT_EQ(FieldNumberOr("x", 200), std::nullopt);
}

TEST(FileFields, PackedCoordinateFieldTakesOnlyDigits) {
    // Counted from the right, two digits are seconds, two are minutes and the rest degrees:
    // 0153300 splits into 15, 33 and 00, which is 55980 arc-seconds.
    EXPECT_EQ(PackedCoordField("0153300"), 15 * 3600 + 33 * 60);
    EXPECT_EQ(PackedCoordField("381100.0"), 38 * 3600 + 11 * 60);
    EXPECT_EQ(PackedCoordField("-0740530.25"), -(74 * 3600 + 5 * 60 + 30.25));
    EXPECT_EQ(PackedCoordField(" 92300 "), 9 * 3600 + 23 * 60);
    for (const char* bad : {"", "ABCDEF", "15A300", "1533", "15330000", "153300-", "153300.x", "--153300"})
        EXPECT_EQ(PackedCoordField(bad), std::nullopt) << bad;
}

TEST(FileFields, CoordinateFieldTakesOnlyCoordinateText) {
    // The literal is split after \xB0 because the hex escape would take in the digits 33 as well.
    EXPECT_EQ(CoordinateField("E 15\xC2\xB0" "33'17.0''", 0), 15 * 3600 + 33 * 60 + 17.0);
    EXPECT_EQ(CoordinateField(" s 38\xC2\xB0" "11'00''", 1), -(38 * 3600 + 11 * 60));
    for (const char* bad : {"", "E abc\xC2\xB0" "33'17.0''", "N 15\xC2\xB0" "33'17.0''", "E 15\xC2\xB0" "3x'17.0''",
                            "E 15\xC2\xB0" "33'17.0", "E 15 33 17"})
        EXPECT_EQ(CoordinateField(bad, 0), std::nullopt) << bad;
}

TEST(FileFields, TableLinesTakeEveryLineEnd) {
    bool unended = false;
    // The \r\n pair is one line end, otherwise an empty line would follow "a"; "d" has no end,
    // which sets the flag.
    const std::vector<std::string_view> lines = TableLines("a\r\nb\nc\rd", &unended);
    EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_TRUE(unended);
    // The last \n closes "b" without starting a third line, and the flag left true above is set
    // back.
    EXPECT_EQ(TableLines("a\nb\n", &unended).size(), 2u);
    EXPECT_FALSE(unended);
    EXPECT_TRUE(TableLines("").empty());
}

TEST(FileFields, MessagesNameTheFile) {
    EXPECT_EQ(FileNotCorrectMessage("/data/in/pdvNaz.csv"), "File not correct...\npdvNaz.csv");
    DamagedLines damaged;
    EXPECT_EQ(DamagedLinesMessage("/x/t.csv", damaged), "");
    damaged.Add(7);
    damaged.Add(9);
    EXPECT_EQ(DamagedLinesMessage("/x/t.csv", damaged), "t.csv: 2 damaged lines left out (the first is line 7).");
}

// A name chosen in a save dialog keeps an extension typed in any letter case and gets the default
// one otherwise: never a second extension, never a lower-cased copy beside the typed name.
TEST(WithExtension, KeepsTheTypedExtensionInAnyCaseAndAppendsItOtherwise) {
    struct Case {
        const char* chosen;
        const char* extension;
        const char* written;
    };
    // A name that is only ".kmz" counts as having no extension, and a dot in a folder name does
    // not count either.
    for (const Case& c : {Case{"/a/link", ".trt", "/a/link.trt"}, Case{"/a/link.trt", ".trt", "/a/link.trt"},
                          Case{"/a/link.TRT", ".trt", "/a/link.TRT"}, Case{"/a/link.Trt", ".trt", "/a/link.Trt"},
                          Case{"/a/link.txt", ".trt", "/a/link.txt.trt"}, Case{"/a/myproject", ".kmz", "/a/myproject.kmz"},
                          Case{"/a/Study.KMZ", ".kmz", "/a/Study.KMZ"}, Case{"/a/my.project", ".NEB", "/a/my.project.NEB"},
                          Case{"/a/north.neb", ".NEB", "/a/north.neb"}, Case{"/a/.kmz", ".kmz", "/a/.kmz.kmz"},
                          Case{"/a.kmz/x", ".kmz", "/a.kmz/x.kmz"}, Case{"C:\\a\\r.PDF", ".pdf", "C:\\a\\r.PDF"}}) {
        EXPECT_EQ(WithExtension(c.chosen, c.extension), c.written) << c.chosen;
        EXPECT_TRUE(HasExtension(WithExtension(c.chosen, c.extension), c.extension)) << c.chosen;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
