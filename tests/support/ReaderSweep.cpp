#include "support/ReaderSweep.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace nebw::test {

namespace {

struct Line {
    std::size_t start = 0, end = 0;  // the line's text, without its line end
};

// The lines of the good file (CRLF, LF or CR ends).
std::vector<Line> LinesOf(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back({start, i});
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back({start, text.size()});
    return lines;
}

// The damaged line's text, and a function putting a new text in its place.
struct Target {
    std::string before, line, after;
    std::string With(const std::string& text) const { return before + text + after; }
};

Target TargetOf(const ReaderEntry& entry, const std::string& good) {
    const std::vector<Line> lines = LinesOf(good);
    const Line& l = lines.at(static_cast<std::size_t>(entry.line - 1));
    return {good.substr(0, l.start), good.substr(l.start, l.end - l.start), good.substr(l.end)};
}

// Where the entry's number stands in the line.
std::pair<std::size_t, std::size_t> NumberSpan(const ReaderEntry& entry, const std::string& line) {
    if (entry.separator == '\0') return {entry.numberStart, entry.numberWidth};
    std::size_t start = 0;
    for (int f = 0; f < entry.numberField; ++f) start = line.find(entry.separator, start) + 1;
    std::size_t end = line.find(entry.separator, start);
    if (end == std::string::npos) end = line.size();
    // Blanks around the number are not the number.
    while (start < end && line[start] == ' ') ++start;
    while (end > start && line[end - 1] == ' ') --end;
    return {start, end - start};
}

std::string Number(const ReaderEntry& entry, const std::string& line) {
    const auto [start, width] = NumberSpan(entry, line);
    return line.substr(start, width);
}

std::string ReplaceNumber(const ReaderEntry& entry, const std::string& line, const std::string& number) {
    const auto [start, width] = NumberSpan(entry, line);
    return line.substr(0, start) + number + line.substr(start + width);
}

std::string LineEnds(const std::string& good, const char* end, bool everyOther) {
    std::string out;
    const std::vector<Line> lines = LinesOf(good);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += good.substr(lines[i].start, lines[i].end - lines[i].start);
        out += everyOther && i % 2 == 1 ? "\r\n" : end;
    }
    return out;
}

std::string Cell(const ReaderOutcome& r, const ReaderOutcome& good) {
    if (r.refused) return "refused";
    if (r.taken == good.taken) return "good";
    if (r.records == good.records + 1) return "twice";
    return "left out";
}

}  // namespace

std::vector<Damage> Damages() {
    const auto onLine = [](std::function<std::string(const ReaderEntry&, const std::string&)> f) {
        return [f](const ReaderEntry& e, const std::string& good) {
            const Target t = TargetOf(e, good);
            return t.With(f(e, t.line));
        };
    };
    return {
        {"letters inside a number", Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) {
             std::string n = Number(e, line);
             const std::size_t digit = n.find_first_of("0123456789");
             n.insert(digit == std::string::npos ? 0 : digit + 1, "x");
             return ReplaceNumber(e, line, n);
         })},
        {"a decimal comma", Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) {
             std::string n = Number(e, line);
             const std::size_t point = n.find('.');
             if (point == std::string::npos) n += ",5";
             else n[point] = ',';
             return ReplaceNumber(e, line, n);
         })},
        {"a word where a number stands",
         Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) { return ReplaceNumber(e, line, "n.d."); })},
        {"a number cut, the rest of its line lost", Harm::Damaging,
         onLine([](const ReaderEntry& e, const std::string& line) {
             const auto [start, width] = NumberSpan(e, line);
             return line.substr(0, start + std::max<std::size_t>(1, width / 2));
         })},
        {"a field shifted by a column", Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) {
             const auto [start, width] = NumberSpan(e, line);
             (void)width;
             return line.substr(0, start) + (e.separator == '\0' ? std::string("   ") : std::string(1, e.separator)) +
                    line.substr(start);
         })},
        {"the last field missing", Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) {
             if (e.separator == '\0') return line.substr(0, e.numberStart + e.numberWidth);
             std::string cut = line;
             while (!cut.empty() && cut.back() == e.separator) cut.pop_back();
             const std::size_t last = cut.rfind(e.separator);
             return last == std::string::npos ? std::string() : cut.substr(0, last);
         })},
        {"an extra field", Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) {
             return line + (e.separator == '\0' ? std::string(" ") : std::string(1, e.separator)) + "9";
         })},
        {"a duplicated line", Harm::Duplicate, [](const ReaderEntry& e, const std::string& good) {
             const Target t = TargetOf(e, good);
             const std::vector<Line> lines = LinesOf(good);
             const Line& l = lines.at(static_cast<std::size_t>(e.line - 1));
             const std::size_t next = e.line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(e.line)].start : good.size();
             const std::string withEnd = good.substr(l.start, next - l.start);
             return t.before + withEnd + t.line + t.after;
         }},
        {"a byte-order mark", Harm::Harmless, [](const ReaderEntry&, const std::string& good) { return "\xEF\xBB\xBF" + good; }},
        {"CR line ends", Harm::Harmless, [](const ReaderEntry&, const std::string& good) { return LineEnds(good, "\r", false); }},
        {"mixed CRLF and LF", Harm::Harmless, [](const ReaderEntry&, const std::string& good) { return LineEnds(good, "\n", true); }},
        {"tabs for the separator", Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) {
             std::string out = line;
             if (e.separator == '\0') return out.insert(0, "\t"), out;
             std::replace(out.begin(), out.end(), e.separator, '\t');
             return out;
         })},
        {"a NUL byte", Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) {
             const auto [start, width] = NumberSpan(e, line);
             std::string out = line;
             out.insert(start + width / 2, 1, '\0');
             return out;
         })},
        {"a 1 MB line", Harm::Damaging, onLine([](const ReaderEntry& e, const std::string& line) {
             const auto [start, width] = NumberSpan(e, line);
             return line.substr(0, start + width) + std::string(1 << 20, '7') + line.substr(start + width);
         })},
        {"no final line end", Harm::Harmless, [](const ReaderEntry&, const std::string& good) {
             std::string out = good;
             while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
             return out;
         }},
        {"a folder of the file's name", Harm::Damaging, [](const ReaderEntry&, const std::string&) { return std::string(); }, true},
        {"0 bytes", Harm::Damaging, [](const ReaderEntry&, const std::string&) { return std::string(); }},
    };
}

std::vector<std::string> SweepReader(const ReaderEntry& entry) {
    std::vector<std::string> row;
    TempFolder folder;
    const std::string goodPath = folder.Write("good/" + entry.fileName, entry.sample);
    const ReaderOutcome good = entry.read(goodPath, goodPath);
    EXPECT_FALSE(good.refused) << entry.layout << ": the good file is refused: " << good.message;
    EXPECT_GT(good.records, 0) << entry.layout;
    int n = 0;
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(entry.layout + ", " + damage.name);
        const std::string path = folder.File("d" + std::to_string(n++) + "/" + entry.fileName);
        if (damage.folder) std::filesystem::create_directories(path);
        else folder.Write(path.substr(folder.Path().size() + 1), damage.apply(entry, entry.sample));
        const ReaderOutcome r = entry.read(goodPath, path);
        const std::string cell = Cell(r, good);
        row.push_back(cell);
        const std::string name = FileNameOf(path);
        if (r.refused) {
            EXPECT_NE(r.message.find(name), std::string::npos) << "the refusal names no file: " << r.message;
            EXPECT_TRUE(r.kept) << "a refused file changed what was loaded or written before";
        }
        if (damage.harm == Harm::Harmless) {
            EXPECT_EQ(cell, "good") << r.message;
            continue;
        }
        if (cell == "good" || cell == "refused") continue;
        if (std::find(entry.readAsWritten.begin(), entry.readAsWritten.end(), damage.name) != entry.readAsWritten.end())
            continue;
        if (cell == "twice" && damage.harm == Harm::Duplicate) {
            if (!entry.duplicateIsTwice) ADD_FAILURE() << "a line written twice is not two records here";
            continue;
        }
        // Anything else must be the damaged line left out and counted, file and line named.
        EXPECT_EQ(r.records, good.records - 1) << "read as another file without a word: " << r.message;
        EXPECT_NE(r.message.find(name), std::string::npos) << "the damaged line is not reported: " << r.message;
        EXPECT_NE(r.message.find("line " + std::to_string(entry.line)), std::string::npos)
            << "the damaged line is not named: " << r.message;
    }
    return row;
}

void AppendReaderRow(const std::string& name, const std::vector<std::string>& row) {
    const char* table = std::getenv("NEBW_READER_TABLE");
    if (!table) return;
    std::ofstream out(table, std::ios::app);
    out << "| " << name << " |";
    for (const std::string& cell : row) out << ' ' << cell << " |";
    out << '\n';
}

}  // namespace nebw::test
