/*
 * Joins two logs of one service into a single file. MergeLogFiles picks the merge by service, has
 * ReadInput pass each input through its viewer's table layout, joins the two texts in memory and
 * writes the result last. FM lines go one by one through MergedFmLine, which shares one
 * FmMergeCounter between both files; DAB lines are copied as they are. Problems found on the way
 * are thrown as LogMergeError before the output is replaced.
 */
#include "measurements/LogMerge.h"

#include "core/TextFile.h"
#include "core/TextTable.h"
#include "measurements/DabLogReader.h"
#include "measurements/FmDriveTestLog.h"

#include <filesystem>
#include <system_error>

namespace nebw {

namespace {

constexpr std::size_t kShortestFmLine = 50;
constexpr int kDabHeaderLines = 5;

void Append(std::string& out, std::string_view line) {
    out.append(line);
    out += "\r\n";
}

void AppendFmLines(std::string& out, const std::vector<std::string_view>& lines, FmMergeCounter& counter) {
    counter.last = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (const std::optional<std::string> line = MergedFmLine(lines[i], counter)) Append(out, *line);
}

// An input as its viewer reads it, through the viewer's own layout: its lines whichever their line
// ends, back to CR LF lines of 8-bit text. Only the lines the viewer reads are kept (the header
// lines, and the FM log's first line or two, then every record), so that the merged file holds no
// line the viewer would not read in an input; the damaged ones are left out and counted. An input
// the viewer refuses is refused, before anything is written.
std::string ReadInput(const std::string& path, const char* which, LogMergeKind kind, DamagedLines& damaged) {
    if (path.empty()) throw LogMergeError(std::string(which) + " not chosen");
    // A folder is treated like a file that cannot be read, so both end in the same message.
    const std::optional<std::string> bytes = FolderExists(path) ? std::nullopt : ReadFileBytes(path);
    if (!bytes) throw LogMergeError("Unable to read " + path);
    std::vector<std::string> head;
    TableRead read;
    if (kind == LogMergeKind::Fm) {
        bool stc = false;
        TableLayout layout = DriveTestLogLayout(stc);
        layout.keepLineText = true;
        // A copy, because the wrapper below replaces layout.kindOf and would otherwise call itself
        // without end.
        const auto kindOf = layout.kindOf;
        layout.kindOf = [&](std::string_view line, int number) {
            const int k = kindOf(line, number);
            // stc is captured by reference and tested after the layout's own kindOf has seen the
            // line, so a value set during the read counts.
            if (number == 1 || (number == 2 && stc)) head.emplace_back(line);
            return k;
        };
        read = ReadTableBytes(*bytes, layout, path);
    } else if (kind == LogMergeKind::Dab) {
        bool qirx = false;
        read = ReadDabLogTable(*bytes, path, qirx, true);
        head = read.headers;
    } else {
        // A service without a merge gives an empty text, but only after the file was read, so a
        // bad path is still reported.
        return {};
    }
    if (read.Refused()) throw LogMergeError(read.refusal);
    damaged = read.damaged;
    std::string text;
    // Back to one byte per character, so the length test in MergedFmLine counts characters.
    for (const std::string& line : head) Append(text, Utf8ToCp1252(line));
    for (const TableRecord& r : read.records) Append(text, Utf8ToCp1252(r.text));
    return text;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Catches two names of one existing file, such as links. It cannot match an output that does
    // not exist yet, so the resolved paths are compared next; a path that cannot be resolved
    // counts as different.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    const std::filesystem::path pb = std::filesystem::weakly_canonical(b, ec);
    return !ec && pa == pb;
}

}  // namespace

std::vector<std::string_view> LogMergeLines(std::string_view text) {
    return TextLinesOf(text);
}

std::optional<std::string> MergedFmLine(std::string_view line, FmMergeCounter& counter) {
    if (line.size() < kShortestFmLine) return std::nullopt;
    // Positions from 0: the two coordinates' "''" marks, then the TAB that ends the sample number.
    const std::size_t first = line.find("''");
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = line.find("''", first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // Steps over the two marks and the one character after them. A line that ends at the marks
    // finds no TAB and is dropped.
    const std::size_t tab = line.find('\t', second + 3);
    if (tab == std::string_view::npos) return std::nullopt;

    const std::string_view head = line.substr(0, second + 2);
    // A line the log's layout passed holds the sample number alone between the TABs; any other is
    // no sample.
    const double value = TableFieldValue(line.substr(second + 3, tab - second - 3), TableField::Number).value_or(0);
    // Only a new highest number moves the counter, so lines of one sample keep sharing a number
    // and gaps close: with the counter at 10, samples 1, 2, 2, 5 become 11, 12, 12, 13.
    if (value > counter.last) {
        ++counter.counter;
        counter.last = value;
    }
    // Written as a negation so that a NaN would be cut as well. Such a line has not moved the
    // counter.
    if (!(value > 0)) return std::string(head);
    std::string merged(head);
    merged += '\t';
    merged += std::to_string(counter.counter);
    merged += '\t';
    merged.append(line.substr(tab + 1));
    return merged;
}

std::string MergeFmLogs(std::string_view file1, std::string_view file2) {
    const std::vector<std::string_view> first = LogMergeLines(file1);
    const std::vector<std::string_view> second = LogMergeLines(file2);
    if (first.empty()) throw LogMergeError("File 1 is empty");
    if (second.empty()) throw LogMergeError("File 2 is empty");
    std::string out;
    Append(out, first[0]);
    FmMergeCounter counter;
    // A second header line gets no special treatment: it stays only if it has the marks, TAB and
    // length of a sample line.
    AppendFmLines(out, first, counter);
    AppendFmLines(out, second, counter);
    return out;
}

std::string MergeDabLogs(std::string_view file1, std::string_view file2) {
    // Only File 2 needs the header, as its first five lines are skipped; with exactly five it adds
    // nothing.
    const std::vector<std::string_view> second = LogMergeLines(file2);
    if (second.size() < static_cast<std::size_t>(kDabHeaderLines))
        throw LogMergeError("File 2 has fewer than " + std::to_string(kDabHeaderLines) + " lines");
    std::string out;
    for (std::string_view line : LogMergeLines(file1)) Append(out, line);
    for (std::size_t i = kDabHeaderLines; i < second.size(); ++i) Append(out, second[i]);
    return out;
}

// The match is exact, case included.
LogMergeKind LogMergeKindOf(const std::string& service) {
    if (service == "RADIO") return LogMergeKind::Fm;
    if (service == "DAB VHF") return LogMergeKind::Dab;
    return LogMergeKind::None;
}

LogMergeOutcome MergeLogFiles(const std::string& service, const std::string& file1, const std::string& file2,
                              const std::string& merged) {
    LogMergeOutcome outcome;
    const LogMergeKind kind = LogMergeKindOf(service);
    const std::string first = ReadInput(file1, "File 1", kind, outcome.file1);
    const std::string second = ReadInput(file2, "File 2", kind, outcome.file2);
    if (merged.empty()) throw LogMergeError("Merged File not chosen");
    // Stops the merge from replacing one of its own inputs.
    if (SameFile(merged, file1) || SameFile(merged, file2))
        throw LogMergeError("The merged file is one of the files to merge");
    std::string text;
    switch (kind) {
        case LogMergeKind::Fm: text = MergeFmLogs(first, second); break;
        case LogMergeKind::Dab: text = MergeDabLogs(first, second); break;
        // The text stays empty, and the empty file is still written below.
        case LogMergeKind::None: break;
    }
    // Rethrown as LogMergeError, so a failed write reaches the caller in the same type as the
    // other refusals.
    try {
        ReplaceFileContents(merged, text);
    } catch (const std::exception& e) {
        throw LogMergeError(e.what());
    }
    return outcome;
}

std::string LogMergeOutcome::Message(const std::string& path1, const std::string& path2) const {
    std::string text = DamagedLinesMessage(path1, file1);
    const std::string second = DamagedLinesMessage(path2, file2);
    // The line break is wanted only between two messages, not after a single one.
    if (!text.empty() && !second.empty()) text += "\n";
    return text + second;
}

}  // namespace nebw
