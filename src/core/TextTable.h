#pragma once
// The one reader of the text tables a user gives or the program reads from its folder: registers,
// plants, population and municipality tables, stations and site files, patterns, point lists,
// logs, protection and tender lists, option files. A table is declared by its layout (line kinds,
// each field's type, whether it may be blank, whether more fields may follow) and read here, so
// that every file takes CRLF, LF or CR line ends, a byte-order mark and a last line without its
// line end alike, and every line is checked against the layout, none padded.
//
// A line the layout refuses is left out and counted (the file and its first such line named), or,
// for a layout whose left-out line would change the result, the whole file is refused. A file with
// no record is refused. A reader applies nothing before the read is whole, so a refused file
// changes nothing loaded or written.

#include "core/FileFields.h"
#include "core/Quantities.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

enum class TableField {
    Text,          // any text; kept as written, blanks at either end trimmed by Text()
    Number,        // one whole decimal number ("12.5", "-3", "1e3"), FieldNumber
    CommaNumber,   // the same, "," also taken as decimal point
    PackedCoord,   // [-]DDDMMSS[.f], in seconds of arc
    Longitude,     // "E 15°30'00.0''", in seconds of arc
    Latitude,      // "N 38°10'00.0''", in seconds of arc
};

struct TableFieldSpec {
    TableFieldSpec() = default;
    constexpr TableFieldSpec(std::string_view name_, TableField type_ = TableField::Text, bool mayBeBlank_ = false, double blank_ = 0,
                   std::optional<Quantity> quantity_ = std::nullopt)
        : name(name_), type(type_), mayBeBlank(mayBeBlank_), blank(blank_), quantity(quantity_) {}

    std::string_view name;
    TableField type = TableField::Text;
    bool mayBeBlank = false;  // a blank field reads as `blank` (numbers) or "" (texts)
    double blank = 0;
    // What a number field holds: a value outside the quantity's range damages the line. A
    // Longitude or Latitude field is always held to its globe; a PackedCoord field names which
    // of the two it is. A number field that names none is a count or code the layout's own check
    // reads.
    std::optional<Quantity> quantity;
    // What a text field may hold, when it is a code ("RADIO", "TV"): anything else (blanks at
    // either end aside) damages the line; a blank field is left to `mayBeBlank`.
    std::vector<std::string_view> codes;
};

// A number field of a quantity; blank only where `mayBeBlank`, then read as `blank`.
TableFieldSpec QuantityField(std::string_view name, Quantity quantity, bool mayBeBlank = false, double blank = 0,
                             TableField type = TableField::Number);
// A text field that holds one of `codes`.
TableFieldSpec CodeField(std::string_view name, std::vector<std::string_view> codes, bool mayBeBlank = false);

// One kind of line: delimited by `separator`, or cut at fixed `columns` (start, width, counted in
// characters) when the separator is '\0' and columns are given, or one Text field holding the
// whole line otherwise.
struct TableLineKind {
    std::string_view name;
    char separator = ';';
    std::vector<std::pair<std::size_t, std::size_t>> columns;
    std::vector<TableFieldSpec> fields;
    // Fields a line must hold; the rest of `fields` may be missing (read as blank). Defaults to
    // every field.
    std::optional<std::size_t> required;
    bool moreFieldsMayFollow = false;
    // Fields parted by runs of blanks (spaces or tabs), blanks at either end of the line ignored.
    bool blankRuns = false;
};

// A kind of ';'-like delimited lines; `required` defaults to every field.
TableLineKind DelimitedLine(std::string_view name, char separator, std::vector<TableFieldSpec> fields,
                            std::optional<std::size_t> required = std::nullopt, bool moreFieldsMayFollow = false);
// A kind of lines whose fields are parted by runs of blanks (spaces or tabs).
TableLineKind BlankSeparatedLine(std::string_view name, std::vector<TableFieldSpec> fields,
                                 std::optional<std::size_t> required = std::nullopt, bool moreFieldsMayFollow = false);
// A kind of fixed-column lines: field i is cut at columns[i] (start, width).
TableLineKind FixedColumnLine(std::string_view name, std::vector<std::pair<std::size_t, std::size_t>> columns,
                              std::vector<TableFieldSpec> fields, std::optional<std::size_t> required = std::nullopt);
// A kind of lines read whole as one text.
TableLineKind WholeLine(std::string_view name, bool mayBeBlank = false);
// A kind of lines read whole as one field of the given type.
TableLineKind OneFieldLine(std::string_view name, TableField type, bool mayBeBlank = false);

// What a line is: the index of its kind in TableLayout::kinds, or one of these.
inline constexpr int kTableSkip = -1;     // a line the format holds but that carries no record
inline constexpr int kTableDamaged = -2;  // a line of no kind the format knows

enum class OnDamagedLine {
    LeaveOut,  // left out and counted
    Refuse,    // the whole file refused: a left-out line would change the result
};

struct TableRecord;

struct TableLayout {
    std::string_view name;  // the file kind, as the readers' registry names it
    std::vector<TableLineKind> kinds;
    // The kind of each line (1-based number); by default a blank line is skipped and every other
    // line is of kind 0.
    std::function<int(std::string_view line, int lineNumber)> kindOf;
    // Lines at the top read as they stand (a title, column headings), whatever they hold.
    int headerLines = 0;
    bool skipBlankLines = true;
    OnDamagedLine onDamaged = OnDamagedLine::LeaveOut;
    bool utf8 = false;  // UTF-8 text (KML); otherwise Windows-1252, read into UTF-8
    // With utf8: fixed columns count the file's bytes, not its characters (a format whose columns
    // are 8-bit bytes, read without recoding).
    bool columnsAreBytes = false;
    // Each record keeps its whole line (TableRecord::text), for formats whose lines are copied
    // into a report as they stand.
    bool keepLineText = false;
    // A further check of a record the fields passed (a range, a field that depends on another):
    // false makes the line damaged.
    std::function<bool(const TableRecord&)> check;
    // A file with no record is refused; some formats (an empty list the program itself keeps)
    // allow it.
    bool mayBeEmpty = false;
    // A format the program itself writes ends its last line: an unended last line is a file cut
    // inside that line, and the line is damaged. In a file a user makes it reads as any other.
    bool programWrites = false;
    std::size_t longestLine = 64 * 1024;
};

struct TableRecord {
    int line = 0;  // 1-based line number in the file
    int kind = 0;
    std::vector<std::string> fields;  // as written (UTF-8), one per declared field, "" when missing
    std::vector<double> numbers;      // the number fields' values; NaN for text fields
    std::vector<std::string> extra;   // the fields after the declared ones, where allowed
    std::string text;                 // the whole line as written (UTF-8), with keepLineText

    // The field trimmed of blanks.
    std::string Text(std::size_t i) const;
    double Number(std::size_t i) const { return numbers.at(i); }
    bool Blank(std::size_t i) const;
};

struct TableRead {
    std::string path;
    std::vector<std::string> headers;  // the header lines as written
    std::vector<TableRecord> records;
    DamagedLines damaged;
    int lines = 0;  // the file's lines, headers and skipped ones included
    bool lastLineUnended = false;
    // The refusal's message ("File not correct...\n<name>"); empty when the file was read.
    std::string refusal;

    bool Refused() const { return !refusal.empty(); }
    // The damaged-lines message of a read that left lines out; empty otherwise.
    std::string DamagedMessage() const { return DamagedLinesMessage(path, damaged); }
};

// Reads the file's bytes (Windows-1252 or UTF-8, as TableTextOf takes them).
TableRead ReadTableBytes(std::string_view bytes, const TableLayout& layout, const std::string& path);
// Reads the file; a missing or unreadable file, a folder and an empty file are refused naming it.
TableRead ReadTableFile(const std::string& path, const TableLayout& layout);

// The lines of a text the same way the table reader cuts them (CRLF, LF or CR; a byte-order mark
// dropped; a last line without line end kept), for formats read line by line as free text.
std::vector<std::string_view> TextLinesOf(std::string_view text, bool* lastLineUnended = nullptr);

// A file's bytes as the reader takes them, the byte-order mark dropped: UTF-8 when `utf8` or
// when a mark stands before well-formed UTF-8, else Windows-1252 read into UTF-8. For a text kept whole before it
// is read as a table (a pattern a project holds).
std::string TableTextOf(std::string_view bytes, bool utf8);

// The value of one field of the given type; nullopt when it is no such value. A blank field is
// nullopt too.
std::optional<double> TableFieldValue(std::string_view text, TableField type);
// The value of one field as its spec reads it: of its type, and inside its quantity's range (a
// Longitude or Latitude field on the globe); nullopt otherwise. A blank field is nullopt too.
std::optional<double> TableFieldValue(std::string_view text, const TableFieldSpec& field);
// Whether a text field holds one of its codes (any text when it names none).
bool TableFieldCodeHeld(std::string_view text, const TableFieldSpec& field);

}  // namespace nebw
