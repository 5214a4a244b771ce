/*
 * Turns the bytes of a text table into checked records, following a layout that describes each
 * kind of line. The bytes become UTF-8 text, the text is cut into lines, each line after the
 * headers gets a kind, and the line is cut into fields whose values, codes and ranges are tested.
 * A line that fails a test is noted by its number as damaged, and the layout decides whether that
 * refuses the whole file. The small builder functions make the line kinds and field specs that
 * this reading consumes. A per-thread watch, when set, is shown the outcome of each ReadTableBytes
 * call.
 */
#include "core/TextTable.h"

#include "core/TextFile.h"

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Well-formed UTF-8: every lead byte followed by its continuation bytes.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
        // continuation byte such as 0x80 matches no case and gets 0, which is refused below.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // Leads 0xC0 and 0xC1 could only encode ASCII in two bytes, which UTF-8 forbids. The last
        // test refuses a character cut off by the end of the text and keeps the loop below within
        // bounds.
        if (length == 0 || (length > 1 && lead < 0xC2) || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

bool IsBlank(std::string_view text) { return TrimBlanks(text, " \t").empty(); }

// Each thread has its own watch, so setting one does not affect tables read on other threads.
thread_local TableLayoutWatch layoutWatch;

// The byte where the character `chars` of a UTF-8 line starts (the line's end when it is shorter):
// the columns of a fixed-column line count characters, as the file's 8-bit text does.
std::size_t ByteOfChar(std::string_view line, std::size_t chars) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < chars && at < line.size(); ++n) at += Utf8Length(line[at]);
    // A character cut short at the line's end can carry the count past it, hence the limit. In
    // "aéb", character 2 starts at byte 3, because é takes two bytes.
    return std::min(at, line.size());
}

// The fields are views into the line, so the line's text must outlive them. The blank-run case has
// to be tested first, since BlankSeparatedLine also sets a separator.
std::vector<std::string_view> CutFields(std::string_view line, const TableLineKind& kind, bool columnsAreBytes) {
    std::vector<std::string_view> out;
    if (kind.blankRuns) {
        const auto blank = [](char c) { return c == ' ' || c == '\t'; };
        std::size_t k = 0;
        while (k < line.size()) {
            while (k < line.size() && blank(line[k])) ++k;
            const std::size_t start = k;
            while (k < line.size() && !blank(line[k])) ++k;
            // Blanks at the end of the line leave nothing after them, and this test keeps them
            // from adding an empty field.
            if (k > start) out.push_back(line.substr(start, k - start));
        }
        return out;
    }
    // Neighbouring separators enclose an empty field: "a;;b" cut at ";" gives "a", "" and "b". An
    // empty line gives one empty field.
    if (kind.separator != '\0') {
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = line.find(kind.separator, start);
            out.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
            if (at == std::string_view::npos) break;
            start = at + 1;
        }
        return out;
    }
    if (kind.columns.empty()) {
        out.push_back(line);
        return out;
    }
    const auto at = [&](std::size_t column) { return columnsAreBytes ? std::min(column, line.size()) : ByteOfChar(line, column); };
    for (const auto& [start, width] : kind.columns) {
        const std::size_t from = at(start);
        // A short line yields fewer fields, and the caller decides whether they suffice. The loop
        // stops at the first column past the end, so columns must be listed from left to right.
        if (from >= line.size()) break;
        out.push_back(line.substr(from, at(start + width) - from));
    }
    // Text beyond the last column is one more field.
    const auto& [lastStart, lastWidth] = kind.columns.back();
    const std::size_t beyond = at(lastStart + lastWidth);
    if (line.size() > beyond && !IsBlank(line.substr(beyond))) out.push_back(line.substr(beyond));
    return out;
}

// The record of a line of this kind, or nullopt when the line does not fit it.
std::optional<TableRecord> RecordOf(std::string_view line, int number, int kindIndex, const TableLineKind& kind,
                                    bool columnsAreBytes) {
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> cut = CutFields(line, kind, columnsAreBytes);
    const std::size_t declared = kind.fields.size();
    // Without a stated minimum, every declared field must be present.
    const std::size_t required = kind.required.value_or(declared);
    if (cut.size() < required) return std::nullopt;
    if (cut.size() > declared && !kind.moreFieldsMayFollow) {
        // Blank fields after the last one (a spreadsheet's trailing separators) hold nothing.
        for (std::size_t i = declared; i < cut.size(); ++i)
            if (!IsBlank(cut[i])) return std::nullopt;
    }
    TableRecord record;
    record.line = number;
    record.kind = kindIndex;
    record.fields.reserve(declared);
    record.numbers.reserve(declared);
    // Runs over the declared fields rather than the cut ones, so fields and numbers always have
    // the same length and share indexes. With five declared, three required and three found, the
    // last two are taken as blank and pass only if their specs allow it.
    for (std::size_t i = 0; i < declared; ++i) {
        const TableFieldSpec& field = kind.fields[i];
        const std::string_view text = i < cut.size() ? cut[i] : std::string_view{};
        record.fields.emplace_back(text);
        if (field.type == TableField::Text) {
            if (!field.mayBeBlank && IsBlank(text)) return std::nullopt;
            if (!IsBlank(text) && !TableFieldCodeHeld(text, field)) return std::nullopt;
            // Holds the place of a text field, so that numbers[i] still belongs to fields[i].
            record.numbers.push_back(std::nan(""));
            continue;
        }
        if (IsBlank(text)) {
            if (!field.mayBeBlank) return std::nullopt;
            // The substitute value is taken as it stands, without the range test that a written
            // value goes through.
            record.numbers.push_back(field.blank);
            continue;
        }
        const std::optional<double> value = TableFieldValue(text, field);
        if (!value) return std::nullopt;
        record.numbers.push_back(*value);
    }
    if (kind.moreFieldsMayFollow)
        for (std::size_t i = declared; i < cut.size(); ++i) record.extra.emplace_back(cut[i]);
    return record;
}

}  // namespace

TableLineKind DelimitedLine(std::string_view name, char separator, std::vector<TableFieldSpec> fields,
                            std::optional<std::size_t> required, bool moreFieldsMayFollow) {
    TableLineKind kind;
    kind.name = name;
    kind.separator = separator;
    kind.fields = std::move(fields);
    kind.required = required;
    kind.moreFieldsMayFollow = moreFieldsMayFollow;
    return kind;
}

// A run of blanks counts as one gap, so a field in the middle of a line cannot be left out: the
// later ones would move up one place.
TableLineKind BlankSeparatedLine(std::string_view name, std::vector<TableFieldSpec> fields,
                                 std::optional<std::size_t> required, bool moreFieldsMayFollow) {
    TableLineKind kind = DelimitedLine(name, ' ', std::move(fields), required, moreFieldsMayFollow);
    kind.blankRuns = true;
    return kind;
}

// Each column is a pair of start, counted from 0, and width. The pair (10, 5) covers positions 10
// to 14 and fills the field at the same index.
TableLineKind FixedColumnLine(std::string_view name, std::vector<std::pair<std::size_t, std::size_t>> columns,
                              std::vector<TableFieldSpec> fields, std::optional<std::size_t> required) {
    TableLineKind kind;
    kind.name = name;
    kind.separator = '\0';
    kind.columns = std::move(columns);
    kind.fields = std::move(fields);
    kind.required = required;
    return kind;
}

// With neither separator nor columns, CutFields hands back the line uncut as the single field.
TableLineKind WholeLine(std::string_view name, bool mayBeBlank) {
    TableLineKind kind;
    kind.name = name;
    kind.separator = '\0';
    kind.fields = {{"line", TableField::Text, mayBeBlank, 0}};
    return kind;
}

TableLineKind OneFieldLine(std::string_view name, TableField type, bool mayBeBlank) {
    TableLineKind kind = WholeLine(name, mayBeBlank);
    kind.fields[0].type = type;
    return kind;
}

// The stored field keeps its blanks; they are trimmed here on each call. An index past the last
// field throws std::out_of_range.
std::string TableRecord::Text(std::size_t i) const { return std::string(TrimBlanks(fields.at(i), " \t")); }

bool TableRecord::Blank(std::size_t i) const { return IsBlank(fields.at(i)); }

std::optional<double> TableFieldValue(std::string_view text, TableField type) {
    switch (type) {
        case TableField::Text: return std::nullopt;
        case TableField::Number: return FieldNumber(text);
        case TableField::CommaNumber: return FieldNumberDecimalComma(text);
        case TableField::PackedCoord: return PackedCoordField(text);
        case TableField::Longitude: return CoordinateField(text, 0);
        case TableField::Latitude: return CoordinateField(text, 1);
    }
    return std::nullopt;
}

// Parses by type first, then tests the range. A coordinate type brings its own range when the spec
// names no quantity; a quantity that is named takes precedence.
std::optional<double> TableFieldValue(std::string_view text, const TableFieldSpec& field) {
    const std::optional<double> value = TableFieldValue(text, field.type);
    if (!value) return std::nullopt;
    std::optional<Quantity> quantity = field.quantity;
    if (!quantity && field.type == TableField::Longitude) quantity = Quantity::Longitude;
    if (!quantity && field.type == TableField::Latitude) quantity = Quantity::Latitude;
    if (quantity && !InRange(*quantity, *value)) return std::nullopt;
    return value;
}

// An empty code list accepts any text. Otherwise the trimmed text must equal a code exactly,
// including upper and lower case.
bool TableFieldCodeHeld(std::string_view text, const TableFieldSpec& field) {
    if (field.codes.empty()) return true;
    const std::string_view held = TrimBlanks(text, " \t");
    return std::find(field.codes.begin(), field.codes.end(), held) != field.codes.end();
}

TableFieldSpec QuantityField(std::string_view name, Quantity quantity, bool mayBeBlank, double blank, TableField type) {
    return TableFieldSpec(name, type, mayBeBlank, blank, quantity);
}

// The codes are kept as views, so the characters they point to must live as long as the spec;
// string literals do.
TableFieldSpec CodeField(std::string_view name, std::vector<std::string_view> codes, bool mayBeBlank) {
    TableFieldSpec field(name, TableField::Text, mayBeBlank);
    field.codes = std::move(codes);
    return field;
}

// The lines are views into the caller's text, without their end characters. "a\r\nb" gives "a" and
// "b" with the last line unended; "a\r\nb\r\n" gives the same two lines, ended. An empty text has
// no lines.
std::vector<std::string_view> TextLinesOf(std::string_view text, bool* lastLineUnended) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise produce an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    const bool unended = start < text.size();
    if (unended) lines.push_back(text.substr(start));
    if (lastLineUnended) *lastLineUnended = unended;
    return lines;
}

// Bytes declared as UTF-8 are passed on unchecked. Without that declaration or a mark they are
// read as Windows-1252 even if they happen to be valid UTF-8, so the bytes C3 A9 become two
// characters.
std::string TableTextOf(std::string_view bytes, bool utf8) {
    const bool marked = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (marked) bytes.remove_prefix(kByteOrderMark.size());
    // Some editors put a mark before any file they save: 8-bit text after it stays 8-bit text.
    return utf8 || (marked && IsUtf8(bytes)) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

void WatchTableLayouts(TableLayoutWatch watch) { layoutWatch = std::move(watch); }

TableRead ReadTableBytes(std::string_view bytes, const TableLayout& layout, const std::string& path) {
    TableRead out;
    out.path = path;
    // The lines and the fields cut from them point into this string, so it must stay unchanged
    // until the last record is built.
    const std::string text = TableTextOf(bytes, layout.utf8);
    const std::vector<std::string_view> lines = TextLinesOf(text, &out.lastLineUnended);
    out.lines = static_cast<int>(lines.size());

    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line numbers start at 1 and include the headers: with two header lines, the first data
        // line is number 3.
        const int number = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        if (number <= layout.headerLines) {
            out.headers.emplace_back(line);
            continue;
        }
        // A file the program writes that was cut inside its last line.
        const bool cut = layout.programWrites && out.lastLineUnended && i + 1 == lines.size();
        // The length is measured in bytes after conversion to UTF-8. A cut last line is refused
        // even if it would parse, because a shortened number can still look like a valid one.
        if (line.size() > layout.longestLine || cut) {
            out.damaged.Add(number);
            continue;
        }
        int kind = 0;
        // When kindOf is set, skipBlankLines is not consulted, so kindOf itself must return
        // kTableSkip for blank lines to be passed over.
        if (layout.kindOf)
            kind = layout.kindOf(line, number);
        else if (layout.skipBlankLines && IsBlank(line))
            kind = kTableSkip;
        if (kind == kTableSkip) continue;
        if (kind < 0 || kind >= static_cast<int>(layout.kinds.size())) {
            out.damaged.Add(number);
            continue;
        }
        // Byte columns apply only to files that are UTF-8 on disk. Converting 8-bit text lengthens
        // some characters, so there a column is found by counting characters.
        std::optional<TableRecord> record = RecordOf(line, number, kind, layout.kinds[static_cast<std::size_t>(kind)],
                                                             layout.utf8 && layout.columnsAreBytes);
        // The layout's own check runs after the field tests and before the line text is stored, so
        // it cannot rely on that text.
        if (!record || (layout.check && !layout.check(*record))) {
            out.damaged.Add(number);
            continue;
        }
        if (layout.keepLineText) record->text = std::string(line);
        out.records.push_back(std::move(*record));
    }
    // Three things refuse a file: fewer lines than headers, a damaged line where the layout
    // demands refusal, or no records where some are required. Under another damage setting the
    // good records stay and the damaged numbers are still reported.
    if (static_cast<int>(lines.size()) < layout.headerLines ||
        (out.damaged.Any() && layout.onDamaged == OnDamagedLine::Refuse) ||
        (out.records.empty() && !layout.mayBeEmpty))
    {
        out.refusal = FileNotCorrectMessage(path);
        out.records.clear();  // nothing of a refused file may be applied
    }
    // Called for refused tables too, after their records have been cleared.
    if (layoutWatch) layoutWatch(layout, path, out);
    return out;
}

// A folder, an unreadable file and an unwelcome empty one all give the same refusal, without the
// watch being called. An allowed empty file goes on to ReadTableBytes, which still refuses it if
// the layout has header lines.
TableRead ReadTableFile(const std::string& path, const TableLayout& layout) {
    std::optional<std::string> bytes;
    if (!FolderExists(path)) bytes = ReadFileBytes(path);
    if (!bytes || (bytes->empty() && !layout.mayBeEmpty)) {
        TableRead out;
        out.path = path;
        out.refusal = FileNotCorrectMessage(path);
        return out;
    }
    return ReadTableBytes(*bytes, layout, path);
}

}  // namespace nebw
