#pragma once
// One worksheet filled the way a spreadsheet program's automation fills it: cell values given as
// texts, then formats applied to ranges one call after the other, a later call winning cell by
// cell over an earlier one. The sheet is written as a new .xlsx workbook, which the caller then
// opens with the desktop's default program.
//
// Rows and columns count from 1 (A1 is row 1, column 1). The edge, alignment, line style, weight
// and colour numbers are the spreadsheet program's published constants, so a command reads like
// the automation calls it stands for.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nebw {

// A block of cells, corners included.
struct SheetRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
};

// "A1:F3", "B2" (one cell) -> the range. Throws std::invalid_argument for another text.
SheetRange Cells(std::string_view address);

// Edges of a range's borders.
enum SheetEdge : int {
    kEdgeLeft = 7,
    kEdgeTop = 8,
    kEdgeBottom = 9,
    kEdgeRight = 10,
    kInsideVertical = 11,
    kInsideHorizontal = 12,
};
inline constexpr int kLineContinuous = 1;
inline constexpr int kLineNone = -4142;
inline constexpr int kWeightHairline = 1;
inline constexpr int kWeightThin = 2;
inline constexpr int kWeightMedium = -4138;
inline constexpr int kWeightThick = 4;
inline constexpr int kColorIndexAutomatic = -4105;
// Horizontal alignment.
inline constexpr int kAlignGeneral = 1;
inline constexpr int kAlignLeft = -4131;
inline constexpr int kAlignCenter = -4108;
inline constexpr int kAlignRight = -4152;

class Spreadsheet {
public:
    // The cell's value. A text that reads whole as a decimal number ("12.3", " -4 ") is stored as
    // that number, any other as text; an empty text leaves the cell without a value.
    void SetCell(int row, int column, std::string text);
    // The text a cell was given; "" for a cell without one.
    std::string Value(int row, int column) const;
    // Merges the range into one cell showing the value of its first cell.
    void Merge(const SheetRange& range);
    // Width, in characters, of every column the range spans.
    void SetColumnWidth(const SheetRange& range, double width);
    // Solid fill of the cells in the colour red, green, blue (0..255 each).
    void SetFill(const SheetRange& range, int red, int green, int blue);
    void SetFontName(const SheetRange& range, const std::string& name);
    void SetFontSize(const SheetRange& range, double points);
    void SetBold(const SheetRange& range, bool bold);
    void SetItalic(const SheetRange& range, bool italic);
    // One of kAlignGeneral, kAlignLeft, kAlignCenter, kAlignRight.
    void SetHorizontalAlignment(const SheetRange& range, int alignment);
    // A number format pattern of the spreadsheet program ("#,##0.0").
    void SetNumberFormat(const SheetRange& range, const std::string& pattern);
    // Border of one edge of the range (7..12): kLineContinuous or kLineNone, one of the weights,
    // kColorIndexAutomatic (1, black, is taken too). Throws std::invalid_argument for other values.
    void SetBorder(const SheetRange& range, int edge, int lineStyle, int weight, int colorIndex);

    // Writes the workbook (one sheet, "Sheet1") to `path`, replacing it through a complete
    // temporary file renamed into place. Throws FileError.
    void Write(const std::string& path) const;
    // Writes the workbook as a new file "<baseName>-<k>.xlsx" (the first k from 1 that names no
    // file yet) in ProgramTempFolder(appPath) and returns its path. Throws FileError.
    std::string WriteNew(const std::string& appPath, const std::string& baseName) const;

    // Border side of a cell: 0 none, else the xlsx border style it is written with.
    struct CellStyle {
        std::string fontName;     // empty: the workbook's default
        double fontSize = 0;      // 0: the default
        bool bold = false;
        bool italic = false;
        bool filled = false;
        std::uint32_t fillRgb = 0;
        int alignment = 0;        // 0: general
        std::string numberFormat;  // empty: general
        std::uint8_t left = 0, top = 0, bottom = 0, right = 0;
    };

private:
    template <class Change>
    void Apply(const SheetRange& range, Change change);

    std::map<std::pair<int, int>, std::string> values_;
    std::map<std::pair<int, int>, CellStyle> styles_;
    std::map<int, double> columnWidths_;
    std::vector<SheetRange> merges_;
};

}  // namespace nebw
