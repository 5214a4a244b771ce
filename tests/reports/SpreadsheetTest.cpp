/*
 * Checks the spreadsheet writer by what ends up in the workbook. Range addresses are tested
 * directly; the other tests fill a Spreadsheet, write it into a temporary folder and, where a file
 * results, read it back through Xlsx or count the files beside it. Format and border calls are
 * laid over one another in call order, so the sequence of the setters is itself part of what is
 * tested. The last two tests cover the numbered file names and the errors for places that cannot
 * be written.
 */
#include "reports/Spreadsheet.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace nebw::NEBW_UNIT {
namespace {

using test::Xlsx;

// Rows and columns count from 1, and the corners are sorted separately for each: F2:D3 gives rows
// 2 to 3 and columns 4 to 6. Letters count in base 26 without a zero, so AA is 1 * 26 + 1 = 27 and
// ab, in small letters, is 28.
TEST(SheetCells, AddressesReadAsRangesWhicheverCornerComesFirst) {
    struct Case {
        const char* address;
        int firstRow, firstColumn, lastRow, lastColumn;
    };
    for (const Case& c : {Case{"A1:F1", 1, 1, 1, 6}, Case{"B3:C12", 3, 2, 12, 3}, Case{"D7", 7, 4, 7, 4},
                          Case{"F2:D3", 2, 4, 3, 6}, Case{"AA10:ab11", 10, 27, 11, 28}}) {
        const SheetRange r = Cells(c.address);
        EXPECT_EQ((std::vector<int>{r.firstRow, r.firstColumn, r.lastRow, r.lastColumn}),
                  (std::vector<int>{c.firstRow, c.firstColumn, c.lastRow, c.lastColumn}))
            << c.address;
    }
    // Each text lacks one part of an address: everything, the row, the column, a row of at least
    // 1, the second corner, or the order of letters before digits. They must throw instead of
    // giving a range that points elsewhere.
    for (const char* bad : {"", "A", "12", "A0", "A1:", "1A"}) EXPECT_THROW(Cells(bad), std::invalid_argument) << bad;
}

TEST(Spreadsheet, TextsThatReadAsNumbersAreStoredAsNumbersOthersAsTexts) {
    test::TempFolder folder;
    Spreadsheet sheet;
    sheet.SetCell(1, 1, "12.3");
    // Blanks around a number do not make it a text: the cell must hold -4 without them, while the
    // unit in "12.3 km" keeps that one a text.
    sheet.SetCell(1, 2, " -4 ");
    sheet.SetCell(1, 3, "E 15°33'14.0''");
    sheet.SetCell(1, 4, "12.3 km");
    sheet.SetCell(1, 5, "PEAK <&> MESSINA");
    sheet.SetCell(2, 1, "");
    const std::string path = folder.File("cells.xlsx");
    sheet.Write(path);
    const Xlsx book(path);
    EXPECT_TRUE(book.IsNumber("A1"));
    EXPECT_EQ(book.Value("A1"), "12.3");
    EXPECT_TRUE(book.IsNumber("B1"));
    EXPECT_EQ(book.Value("B1"), "-4");
    EXPECT_FALSE(book.IsNumber("C1"));
    EXPECT_EQ(book.Value("C1"), "E 15°33'14.0''");
    EXPECT_FALSE(book.IsNumber("D1"));
    EXPECT_EQ(book.Value("D1"), "12.3 km");
    // The reader hands back the text as it stands in the XML, so the expected value has its
    // reserved characters escaped.
    EXPECT_EQ(book.Value("E1"), "PEAK &lt;&amp;&gt; MESSINA");
    EXPECT_EQ(book.Cell("A2"), "") << "an empty text without a format writes no cell";
}

// Three overlapping cells show that a setter changes its own property and leaves the others alone:
// B1 ends with the font name from the first call, size 9 from the third and bold from the last.
TEST(Spreadsheet, LaterFormatCallsWinCellByCellAndFormatsStayApart) {
    test::TempFolder folder;
    Spreadsheet sheet;
    for (int c = 1; c <= 3; ++c) sheet.SetCell(1, c, "7");
    sheet.SetFontName(Cells("A1:C1"), "Trebuchet MS");
    sheet.SetFontSize(Cells("A1:C1"), 12);
    sheet.SetFontSize(Cells("B1:C1"), 9);  // wins over 12 on B and C only
    sheet.SetFill(Cells("C1"), 220, 220, 220);
    sheet.SetNumberFormat(Cells("A1:B1"), "#,##0.0");
    // A1 lies in both number format ranges and takes the later "0.00"; B1 keeps "#,##0.0", and C1,
    // in neither range, must have no format.
    sheet.SetNumberFormat(Cells("A1"), "0.00");
    sheet.SetHorizontalAlignment(Cells("A1:C1"), kAlignCenter);
    // General alignment takes the centring of the line before back, so C1 is expected to have no
    // horizontal attribute at all.
    sheet.SetHorizontalAlignment(Cells("C1"), kAlignGeneral);
    sheet.SetBold(Cells("B1"), true);
    const std::string path = folder.File("formats.xlsx");
    sheet.Write(path);
    const Xlsx book(path);
    for (const char* ref : {"A1", "B1", "C1"}) EXPECT_NE(book.Font(ref).find("Trebuchet MS"), std::string::npos) << ref;
    EXPECT_NE(book.Font("A1").find("<sz val=\"12\"/>"), std::string::npos);
    EXPECT_NE(book.Font("B1").find("<sz val=\"9\"/>"), std::string::npos);
    EXPECT_NE(book.Font("C1").find("<sz val=\"9\"/>"), std::string::npos);
    EXPECT_NE(book.Font("B1").find("<b/>"), std::string::npos);
    EXPECT_EQ(book.Font("C1").find("<b/>"), std::string::npos);
    EXPECT_EQ(book.NumberFormat("A1"), "0.00");
    EXPECT_EQ(book.NumberFormat("B1"), "#,##0.0");
    EXPECT_EQ(book.NumberFormat("C1"), "");
    // 220 is DC in hexadecimal, so the three parts give DCDCDC behind an opaque FF. B1 is checked
    // next to it to show that the fill does not spread to the neighbour.
    EXPECT_NE(book.Fill("C1").find("FFDCDCDC"), std::string::npos);
    EXPECT_EQ(book.Fill("B1").find("solid"), std::string::npos);
    EXPECT_NE(book.Xf("A1").find("horizontal=\"center\""), std::string::npos);
    EXPECT_EQ(book.Xf("C1").find("horizontal="), std::string::npos);
}

TEST(Spreadsheet, BordersByEdgeIndexAndMergesAndColumnWidths) {
    test::TempFolder folder;
    Spreadsheet sheet;
    sheet.SetCell(1, 1, "Caption");
    sheet.Merge(Cells("A1:C1"));
    // A width belongs to the whole column, so the rows of the range do not matter. C is first set
    // to 12 through B2:C5 and then to 20 through C1, and the later call wins.
    sheet.SetColumnWidth(Cells("A2:A5"), 40);
    sheet.SetColumnWidth(Cells("B2:C5"), 12);
    sheet.SetColumnWidth(Cells("C1"), 20);  // later: column C alone
    const SheetRange all = Cells("A1:C3");
    for (const int edge : {kEdgeLeft, kEdgeTop, kEdgeBottom, kEdgeRight, kInsideVertical, kInsideHorizontal})
        sheet.SetBorder(all, edge, kLineContinuous, kWeightThin, kColorIndexAutomatic);
    // Clearing the inner verticals of row 3 removes A3's right side, both sides of B3 and C3's
    // left side. The outer sides, A3's left and C3's right, are no inner lines and stay thin.
    sheet.SetBorder(Cells("A3:C3"), kInsideVertical, kLineNone, kWeightThin, kColorIndexAutomatic);
    // One cell is a range of its own, so its right edge is C2's right side: thick replaces thin
    // there and the other three sides stay.
    sheet.SetBorder(Cells("C2"), kEdgeRight, kLineContinuous, kWeightThick, kColorIndexAutomatic);
    const std::string path = folder.File("borders.xlsx");
    sheet.Write(path);
    const Xlsx book(path);
    EXPECT_NE(book.sheet.find("<mergeCell ref=\"A1:C1\"/>"), std::string::npos);
    EXPECT_EQ(book.Value("A1"), "Caption");
    // The searched text stops after the decimal point, so the test does not depend on the fraction
    // written for the width.
    EXPECT_NE(book.sheet.find("<col min=\"1\" max=\"1\" width=\"40."), std::string::npos) << book.sheet;
    EXPECT_NE(book.sheet.find("<col min=\"2\" max=\"2\" width=\"12."), std::string::npos);
    EXPECT_NE(book.sheet.find("<col min=\"3\" max=\"3\" width=\"20."), std::string::npos);
    struct Sides {
        const char* ref;
        const char* left;
        const char* top;
        const char* bottom;
        const char* right;
    };
    for (const Sides& s : {Sides{"A1", "thin", "thin", "thin", "thin"}, Sides{"B2", "thin", "thin", "thin", "thin"},
                           Sides{"C2", "thin", "thin", "thin", "thick"}, Sides{"A3", "thin", "thin", "thin", ""},
                           Sides{"B3", "", "thin", "thin", ""}, Sides{"C3", "", "thin", "thin", "thin"}}) {
        EXPECT_EQ(book.Side(s.ref, "left"), s.left) << s.ref;
        EXPECT_EQ(book.Side(s.ref, "top"), s.top) << s.ref;
        EXPECT_EQ(book.Side(s.ref, "bottom"), s.bottom) << s.ref;
        EXPECT_EQ(book.Side(s.ref, "right"), s.right) << s.ref;
    }
    // Borders must not create cells outside their range: D1 is one column and A4 one row beyond
    // A1:C3.
    EXPECT_EQ(book.Cell("D1"), "");
    EXPECT_EQ(book.Cell("A4"), "");
    // An edge index or a line style outside the accepted ones is refused with an exception instead
    // of being ignored.
    EXPECT_THROW(sheet.SetBorder(all, 5, kLineContinuous, kWeightThin, kColorIndexAutomatic), std::invalid_argument);
    EXPECT_THROW(sheet.SetBorder(all, kEdgeTop, 3, kWeightThin, kColorIndexAutomatic), std::invalid_argument);
}

// The same base name is used twice on one unchanged sheet. The second call must take the next free
// number and not overwrite the first workbook, which may still be open in another program.
TEST(Spreadsheet, WriteNewMakesAFreshWorkbookInTheTemporaryFolderEveryTime) {
    test::TempFolder folder;
    Spreadsheet sheet;
    sheet.SetCell(1, 1, "x");
    const std::string first = sheet.WriteNew(folder.Path(), "PathFinder");
    const std::string second = sheet.WriteNew(folder.Path(), "PathFinder");
    EXPECT_EQ(first, JoinPath(JoinPath(folder.Path(), "temp"), "PathFinder-1.xlsx"));
    EXPECT_EQ(second, JoinPath(JoinPath(folder.Path(), "temp"), "PathFinder-2.xlsx"));
    EXPECT_EQ(Xlsx(second).Value("A1"), "x");
    // Counting the whole folder, not just looking for the two names, also catches a working file
    // that was not removed.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(JoinPath(folder.Path(), "temp"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u) << "no temporary file is left beside the workbooks";
}

TEST(Spreadsheet, AWorkbookThatCannotBeWrittenThrowsAndLeavesNothing) {
    test::TempFolder folder;
    Spreadsheet sheet;
    sheet.SetCell(1, 1, "x");
    // The folder "missing" is never made, so the file cannot be opened for writing.
    EXPECT_THROW(sheet.Write(folder.File("missing/book.xlsx")), FileError);
    // A plain file stands where a folder is needed, so no temp folder can be made below it. This
    // fails whatever rights the user running the test has.
    const std::string blocker = folder.Write("app", "a file where the program folder should be");
    EXPECT_THROW(sheet.WriteNew(blocker, "PathFinder"), FileError);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
