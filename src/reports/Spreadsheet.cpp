/*
 * Collects texts, styles, column widths and merges in memory, and produces an .xlsx file through
 * libxlsxwriter only when Write runs. The format setters hand a small change to Apply, which runs
 * it on the CellStyle of each cell in the range, so the order of calls decides the result. Write
 * replays the collected data into a Workbook, which owns the library's handle and shares one
 * format among cells of equal style. Positions count from 1 here and from 0 in the library, so
 * Write subtracts 1 wherever it passes a row or column.
 */
#include "reports/Spreadsheet.h"

#include "core/FileHelpers.h"
#include "core/KmlFile.h"  // ProgramTempFolder
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <tuple>

namespace nebw {

namespace {

// "AB" -> 28; 0 when the text holds no column letters.
int ColumnNumber(std::string_view letters) {
    int column = 0;
    // Base 26 with digits 1 to 26 and no zero: "AB" gives 1, then 1 * 26 + 2 = 28. Lower-case
    // letters count the same.
    for (const char c : letters) column = column * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    return column;
}

// "B12" -> row 12, column 2.
std::pair<int, int> CellAddress(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    const std::string_view letters = text.substr(0, i);
    const std::string_view digits = text.substr(i);
    // At most seven digits, so std::stoi below cannot overflow an int.
    bool allDigits = !digits.empty() && digits.size() < 8;
    for (const char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (letters.empty() || letters.size() > 3 || !allDigits)
        throw std::invalid_argument("Not a cell address: " + std::string(text));
    const int row = std::stoi(std::string(digits));
    // "A0" passes the digit test, but there is no row 0.
    if (row < 1) throw std::invalid_argument("Not a cell address: " + std::string(text));
    return {row, ColumnNumber(letters)};
}

std::uint8_t BorderStyle(int lineStyle, int weight) {
    // Decided before the weight is looked at, so kLineNone goes with any weight.
    if (lineStyle == kLineNone) return LXW_BORDER_NONE;
    if (lineStyle != kLineContinuous) throw std::invalid_argument("Unknown border line style");
    switch (weight) {
        case kWeightHairline: return LXW_BORDER_HAIR;
        case kWeightThin: return LXW_BORDER_THIN;
        case kWeightMedium: return LXW_BORDER_MEDIUM;
        case kWeightThick: return LXW_BORDER_THICK;
        default: throw std::invalid_argument("Unknown border weight");
    }
}

std::uint8_t XlsxAlignment(int alignment) {
    switch (alignment) {
        case kAlignLeft: return LXW_ALIGN_LEFT;
        case kAlignCenter: return LXW_ALIGN_CENTER;
        case kAlignRight: return LXW_ALIGN_RIGHT;
        default: return LXW_ALIGN_NONE;
    }
}

using StyleKey = std::tuple<std::string, double, bool, bool, bool, std::uint32_t, int, std::string, std::uint8_t,
                            std::uint8_t, std::uint8_t, std::uint8_t>;

// Each field of CellStyle has to be part of the key. With a field left out, two styles differing
// only there would share one format, and the later cell would be written with the earlier cell's
// look.
StyleKey KeyOf(const Spreadsheet::CellStyle& s) {
    return {s.fontName,  s.fontSize, s.bold, s.italic, s.filled, s.fillRgb,
            s.alignment, s.numberFormat, s.left, s.top,    s.bottom, s.right};
}

// One workbook being written; closed (and so written out) exactly once.
class Workbook {
public:
    explicit Workbook(const std::string& path) : book_(workbook_new(path.c_str())) {
        if (book_ == nullptr) throw FileError("Cannot create the workbook [" + path + "]");
        sheet_ = workbook_add_worksheet(book_, nullptr);
        if (sheet_ == nullptr) Fail("Cannot add a worksheet");
    }
    // Reached with an open book only when an exception skipped Close. workbook_close is also what
    // frees the library's memory; its error is dropped because a destructor must not throw.
    ~Workbook() {
        if (book_ != nullptr) workbook_close(book_);
    }
    // A copy would hold the same handle and close the book twice.
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* Sheet() { return sheet_; }

    // Returns one format for each distinct style, created on first use. The formats belong to the
    // workbook, so the pointers are dead once it is closed. Only properties that differ from the
    // CellStyle defaults are set, which leaves the workbook's own defaults in force for the rest.
    lxw_format* Format(const Spreadsheet::CellStyle& style) {
        const StyleKey key = KeyOf(style);
        const auto found = formats_.find(key);
        if (found != formats_.end()) return found->second;
        lxw_format* format = workbook_add_format(book_);
        if (!style.fontName.empty()) format_set_font_name(format, style.fontName.c_str());
        if (style.fontSize > 0) format_set_font_size(format, style.fontSize);
        if (style.bold) format_set_bold(format);
        if (style.italic) format_set_italic(format);
        if (style.filled) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, style.fillRgb);
        }
        if (style.alignment != 0) format_set_align(format, XlsxAlignment(style.alignment));
        if (!style.numberFormat.empty()) format_set_num_format(format, style.numberFormat.c_str());
        if (style.left != 0) format_set_left(format, style.left);
        if (style.top != 0) format_set_top(format, style.top);
        if (style.bottom != 0) format_set_bottom(format, style.bottom);
        if (style.right != 0) format_set_right(format, style.right);
        formats_.emplace(key, format);
        return format;
    }

    void Check(lxw_error error, const char* what) {
        if (error != LXW_NO_ERROR) Fail(std::string(what) + ": " + lxw_strerror(error));
    }

    [[noreturn]] void Fail(const std::string& what) { throw FileError(what); }

    void Close(const std::string& path) {
        const lxw_error error = workbook_close(book_);
        // workbook_close frees the book even when it reports an error, so the handle is cleared
        // before the throw; otherwise the destructor would close it again.
        book_ = nullptr;
        // `path` is the caller's final name for the message, not the temporary file actually
        // written.
        if (error != LXW_NO_ERROR) throw FileError(std::string(lxw_strerror(error)) + " [" + path + "]");
    }

private:
    lxw_workbook* book_;
    lxw_worksheet* sheet_ = nullptr;
    std::map<StyleKey, lxw_format*> formats_;
};

}  // namespace

SheetRange Cells(std::string_view address) {
    const std::size_t colon = address.find(':');
    // Without a colon, substr(0, npos) takes the whole text, and the single cell serves as both
    // corners. "A1:" throws, because its second address is empty.
    const auto first = CellAddress(address.substr(0, colon));
    const auto last = colon == std::string_view::npos ? first : CellAddress(address.substr(colon + 1));
    // The corners may come in any order: "F3:A1" gives rows 1 to 3 and columns 1 to 6.
    return {std::min(first.first, last.first), std::min(first.second, last.second),
            std::max(first.first, last.first), std::max(first.second, last.second)};
}

// Runs `change` on the style of each cell in the range, row by row. styles_[] creates a missing
// entry, so a cell touched here is written to the file even if the change leaves its style at the
// defaults. A range whose last row or column lies before its first touches nothing.
template <class Change>
void Spreadsheet::Apply(const SheetRange& range, Change change) {
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            change(styles_[{row, column}], row, column);
}

void Spreadsheet::SetCell(int row, int column, std::string text) {
    // A 0 would turn into a huge unsigned index when Write subtracts 1.
    if (row < 1 || column < 1) throw std::invalid_argument("Cells count from 1");
    values_[{row, column}] = std::move(text);
}

std::string Spreadsheet::Value(int row, int column) const {
    const auto at = values_.find({row, column});
    return at == values_.end() ? std::string() : at->second;
}

// Only recorded here; Write performs the merges, so calls made afterwards still set the merged
// cell's value and style.
void Spreadsheet::Merge(const SheetRange& range) { merges_.push_back(range); }

void Spreadsheet::SetColumnWidth(const SheetRange& range, double width) {
    for (int column = range.firstColumn; column <= range.lastColumn; ++column) columnWidths_[column] = width;
}

void Spreadsheet::SetFill(const SheetRange& range, int red, int green, int blue) {
    // Packed as 0xRRGGBB: 255, 204, 0 becomes 0xFFCC00. The mask keeps the low eight bits, so 256
    // counts as 0.
    const std::uint32_t rgb = (static_cast<std::uint32_t>(red & 0xFF) << 16) |
                              (static_cast<std::uint32_t>(green & 0xFF) << 8) | static_cast<std::uint32_t>(blue & 0xFF);
    Apply(range, [rgb](CellStyle& s, int, int) {
        // A flag of its own is needed because fillRgb 0 is black, a valid fill.
        s.filled = true;
        s.fillRgb = rgb;
    });
}

void Spreadsheet::SetFontName(const SheetRange& range, const std::string& name) {
    Apply(range, [&name](CellStyle& s, int, int) { s.fontName = name; });
}

void Spreadsheet::SetFontSize(const SheetRange& range, double points) {
    Apply(range, [points](CellStyle& s, int, int) { s.fontSize = points; });
}

void Spreadsheet::SetBold(const SheetRange& range, bool bold) {
    Apply(range, [bold](CellStyle& s, int, int) { s.bold = bold; });
}

void Spreadsheet::SetItalic(const SheetRange& range, bool italic) {
    Apply(range, [italic](CellStyle& s, int, int) { s.italic = italic; });
}

void Spreadsheet::SetHorizontalAlignment(const SheetRange& range, int alignment) {
    // General is stored as 0, the value of an untouched cell, so both share a format and Format
    // sets no alignment.
    Apply(range, [alignment](CellStyle& s, int, int) { s.alignment = alignment == kAlignGeneral ? 0 : alignment; });
}

void Spreadsheet::SetNumberFormat(const SheetRange& range, const std::string& pattern) {
    Apply(range, [&pattern](CellStyle& s, int, int) { s.numberFormat = pattern; });
}

void Spreadsheet::SetBorder(const SheetRange& range, int edge, int lineStyle, int weight, int colorIndex) {
    // The colour is checked but not stored: CellStyle has no field for it.
    if (colorIndex != kColorIndexAutomatic && colorIndex != 1)
        throw std::invalid_argument("Only the automatic border colour is written");
    // The line style and weight are checked before the switch, and an unknown edge throws from it,
    // so a refused call changes no cell.
    const std::uint8_t style = BorderStyle(lineStyle, weight);
    const SheetRange r = range;
    switch (edge) {
        case kEdgeLeft:
            // Apply visits the whole range, but only its first column gets the line; the cells
            // further in keep their own left border.
            Apply(r, [&](CellStyle& s, int, int c) { if (c == r.firstColumn) s.left = style; });
            break;
        case kEdgeTop:
            Apply(r, [&](CellStyle& s, int row, int) { if (row == r.firstRow) s.top = style; });
            break;
        case kEdgeBottom:
            Apply(r, [&](CellStyle& s, int row, int) { if (row == r.lastRow) s.bottom = style; });
            break;
        case kEdgeRight:
            Apply(r, [&](CellStyle& s, int, int c) { if (c == r.lastColumn) s.right = style; });
            break;
        case kInsideVertical:
            // An inner line is stored on both cells that share it: for A1:C1, A gets a right side,
            // B both sides, C a left side. The range's outer sides stay as they were, and a range
            // one column wide is unchanged. Clearing with kLineNone removes both halves in the
            // same way.
            Apply(r, [&](CellStyle& s, int, int c) {
                if (c > r.firstColumn) s.left = style;
                if (c < r.lastColumn) s.right = style;
            });
            break;
        case kInsideHorizontal:
            // The same by rows: neighbours above and below share the line, and the first row's top
            // and last row's bottom are left alone.
            Apply(r, [&](CellStyle& s, int row, int) {
                if (row > r.firstRow) s.top = style;
                if (row < r.lastRow) s.bottom = style;
            });
            break;
        default: throw std::invalid_argument("Unknown border edge");
    }
}

void Spreadsheet::Write(const std::string& path) const {
    // Placed beside the target, so the rename stays within one folder.
    const std::string temporary = path + ".~tmp";
    // Clears a leftover of an interrupted run; the result is ignored because the file is normally
    // absent.
    std::remove(temporary.c_str());
    try {
        // Declared inside the try block so that, on an exception, its destructor closes the file
        // before the handler removes it.
        Workbook book(temporary);
        lxw_worksheet* sheet = book.Sheet();
        for (const auto& [column, width] : columnWidths_)
            book.Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(column - 1),
                                            static_cast<lxw_col_t>(column - 1), width, nullptr),
                       "Column width");
        const CellStyle plain;
        // Merges come before the cells because worksheet_merge_range fills its whole range with an
        // empty text and blanks, which would wipe out values written earlier. The merged area
        // takes the style of its top-left cell; its other cells get their own styles again in the
        // loop below.
        for (const SheetRange& m : merges_) {
            const auto style = styles_.find({m.firstRow, m.firstColumn});
            book.Check(worksheet_merge_range(sheet, static_cast<lxw_row_t>(m.firstRow - 1),
                                             static_cast<lxw_col_t>(m.firstColumn - 1),
                                             static_cast<lxw_row_t>(m.lastRow - 1),
                                             static_cast<lxw_col_t>(m.lastColumn - 1), "",
                                             book.Format(style == styles_.end() ? plain : style->second)),
                       "Merge");
        }
        // Every cell with a value or a format of its own; a later write replaces a merge's blank.
        std::map<std::pair<int, int>, bool> cells;
        // The keys of both maps are united, so a cell with a value and a style is written once.
        // The map's order makes the writing go row by row.
        for (const auto& entry : values_) cells[entry.first] = true;
        for (const auto& entry : styles_) cells[entry.first] = true;
        for (const auto& [cell, unused] : cells) {
            (void)unused;
            const auto style = styles_.find(cell);
            const auto value = values_.find(cell);
            // A cell without a style can only have come from values_, so `value` is a valid
            // iterator here.
            if (style == styles_.end() && value->second.empty()) continue;  // nothing to show
            lxw_format* format = book.Format(style == styles_.end() ? plain : style->second);
            const auto row = static_cast<lxw_row_t>(cell.first - 1);
            const auto column = static_cast<lxw_col_t>(cell.second - 1);
            // A styled cell without text is written blank to carry its fill and borders. A text
            // ParseWholeNumber accepts is stored as a number, which is what lets a number format
            // act on it; the rest stays text.
            double number = 0;
            if (value == values_.end() || value->second.empty())
                book.Check(worksheet_write_blank(sheet, row, column, format), "Cell");
            else if (ParseWholeNumber(value->second, number))
                book.Check(worksheet_write_number(sheet, row, column, number, format), "Cell");
            else
                book.Check(worksheet_write_string(sheet, row, column, value->second.c_str(), format), "Cell");
        }
        // The library writes the file out only on closing, so this has to succeed before the
        // rename. Inside the try block, a failure here also removes the temporary file.
        book.Close(path);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    std::error_code ec;
    // Replaces an existing file at `path`, which stays untouched up to this point. The error_code
    // overload lets a failure be reported as FileError after the temporary file is removed.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw FileError(ec.message() + " [" + path + "]");
    }
}

std::string Spreadsheet::WriteNew(const std::string& appPath, const std::string& baseName) const {
    const std::string folder = ProgramTempFolder(appPath);
    // Takes the lowest free number, gaps included: with -1 and -3 present, the new file is -2. An
    // exception from Write leaves the loop; no further number is tried.
    for (int k = 1;; ++k) {
        const std::string path = JoinPath(folder, baseName + "-" + std::to_string(k) + ".xlsx");
        if (FileExists(path)) continue;
        Write(path);
        return path;
    }
}

}  // namespace nebw
