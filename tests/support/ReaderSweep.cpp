#include "support/ReaderSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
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
    if (entry.binary) return {{}, good, {}};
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

// The line end that follows the line starting at `from` ("" at the file's end).
std::string LineEndAfter(const std::string& text, std::size_t from) {
    const std::size_t at = text.find_first_of("\r\n", from);
    if (at == std::string::npos) return {};
    return text.compare(at, 2, "\r\n") == 0 ? "\r\n" : text.substr(at, 1);
}

// Where each field of a line stands, as the line's kind cuts it.
std::vector<std::pair<std::size_t, std::size_t>> FieldSpans(const TableLineKind& kind, const std::string& line) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    if (kind.blankRuns) {
        std::size_t k = 0;
        while (k < line.size()) {
            while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
            const std::size_t start = k;
            while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
            if (k > start) spans.emplace_back(start, k - start);
        }
    } else if (kind.separator != '\0') {
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = line.find(kind.separator, start);
            spans.emplace_back(start, (at == std::string::npos ? line.size() : at) - start);
            if (at == std::string::npos) break;
            start = at + 1;
        }
    } else if (!kind.columns.empty()) {
        for (const auto& [start, width] : kind.columns)
            if (start < line.size()) spans.emplace_back(start, std::min(width, line.size() - start));
    } else {
        spans.emplace_back(0, line.size());
    }
    return spans;
}

std::string Formatted(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Texts the field cannot hold, the first that fits its place to be taken: just outside its
// range, or a value no such field can have; none when the field has no such value.
std::vector<std::string> OutsideTexts(const SweepField& f, const std::string& original, bool impossible) {
    if (f.code) return impossible ? std::vector<std::string>{} : std::vector<std::string>{"ZZZ"};
    if (f.type == TableField::Longitude || f.type == TableField::Latitude) {
        const std::size_t digits = original.find_first_of("0123456789");
        if (digits == std::string::npos) return {};
        const std::size_t end = original.find_first_not_of("0123456789", digits);
        const std::string degrees = impossible ? "999" : f.type == TableField::Longitude ? "181" : "91";
        return {original.substr(0, digits) + degrees + (end == std::string::npos ? "" : original.substr(end))};
    }
    if (!f.quantity) return {};
    if (f.type == TableField::PackedCoord) {
        if (impossible) return {"9999999"};
        return {*f.quantity == Quantity::Latitude ? "0900001" : "1800001"};
    }
    const QuantityRange& range = RangeOf(*f.quantity);
    std::vector<std::string> texts;
    if (impossible) {
        if (range.highest < 1e30) texts.push_back("1e30");
        else if (range.lowest > -1e30) texts.push_back("-1e30");
        // A field too narrow for that: all nines, where that is outside.
        const std::string nines(std::max<std::size_t>(f.width, 1), '9');
        if (std::stod(nines) > range.highest) texts.push_back(nines);
        return texts;
    }
    const auto step = [](double end) { return std::max(std::fabs(end) * 1e-3, 0.01); };
    if (std::isfinite(range.highest)) {
        if (range.highest == std::floor(range.highest)) texts.push_back(Formatted(range.highest + 1));
        texts.push_back(Formatted(range.highest + step(range.highest)));
    } else if (std::isfinite(range.lowest)) {
        if (range.lowest == std::floor(range.lowest)) texts.push_back(Formatted(range.lowest - 1));
        texts.push_back(Formatted(range.lowest - step(range.lowest)));
    }
    return texts;
}

// The line with the field's text replaced; a fixed-column field keeps its width (nullopt when the
// text does not fit it).
std::optional<std::string> WithField(const ReaderEntry& entry, const std::string& line, const SweepField& f,
                                     const std::string& text) {
    std::string put = text;
    if (entry.binary || (entry.table && entry.table->fixedColumns)) {
        if (put.size() > f.width) return std::nullopt;
        const bool right = f.width > 0 && line[f.start] == ' ';
        const std::string pad(f.width - put.size(), ' ');
        put = right ? pad + put : put + pad;
    }
    return line.substr(0, f.start) + put + line.substr(std::min(line.size(), f.start + f.width));
}

int LastLineOf(const std::string& good) { return static_cast<int>(LinesOf(good).size()); }

bool ProgramWrites(const ReaderEntry& e) { return e.programWrites || (e.table && e.table->programWrites); }

// The span of the entry's field `field` between its separators.
std::pair<std::size_t, std::size_t> FieldSpan(const ReaderEntry& e, const std::string& line, int field) {
    ReaderEntry at = e;
    at.numberField = field;
    return NumberSpan(at, line);
}

}  // namespace

std::optional<ReaderEntry::Layout> LayoutOfReader(const ReaderEntry& entry, const std::string& goodPath) {
    std::optional<ReaderEntry::Layout> found;
    const std::string line = TargetOf(entry, entry.sample).line;
    WatchTableLayouts([&](const TableLayout& layout, const std::string& path, const TableRead& read) {
        // The layout of the entry's name, else the first the good file is read with (a reader may
        // read the file's text under another name).
        const bool named = layout.name == entry.layout;
        if ((found && found->name == entry.layout) || (!named && (path != goodPath || found))) return;
        ReaderEntry::Layout facts;
        facts.name = std::string(layout.name);
        facts.headerLines = layout.headerLines;
        facts.programWrites = layout.programWrites;
        // The kind the reader took the damaged line for.
        const auto record = std::find_if(read.records.begin(), read.records.end(),
                                         [&](const TableRecord& r) { return r.line == entry.line; });
        if (record != read.records.end() && record->kind >= 0 && record->kind < static_cast<int>(layout.kinds.size())) {
            const TableLineKind& kind = layout.kinds[static_cast<std::size_t>(record->kind)];
            facts.fixedColumns = kind.separator == '\0' && !kind.blankRuns && !kind.columns.empty();
            const auto spans = FieldSpans(kind, line);
            for (std::size_t i = 0; i < kind.fields.size() && i < spans.size(); ++i) {
                const TableFieldSpec& spec = kind.fields[i];
                const bool coordinate = spec.type == TableField::Longitude || spec.type == TableField::Latitude;
                const bool text = spec.type == TableField::Text && spec.codes.empty();
                if (text && !facts.textField && kind.separator != '\0' && !kind.blankRuns &&
                    line.substr(spans[i].first, spans[i].second).find_first_not_of(" \t") != std::string::npos)
                    facts.textField = spans[i];
                if (spec.type != TableField::Text) facts.numbers = true;
                if (!spec.quantity && spec.codes.empty() && !coordinate) continue;
                SweepField f;
                f.name = std::string(spec.name);
                f.start = spans[i].first;
                f.width = spans[i].second;
                f.type = spec.type;
                f.quantity = spec.quantity;
                f.code = !spec.codes.empty();
                facts.fields.push_back(f);
            }
        }
        if (!found || facts.name == entry.layout) found = facts;
    });
    entry.read(goodPath, goodPath);
    WatchTableLayouts({});
    return found;
}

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
        // A file passed twice through a line-end converter.
        {"CR CR LF", Harm::ReadOrRefused, [](const ReaderEntry&, const std::string& good) { return LineEnds(good, "\r\r\n", false); }},
        {"a blank line mid-file", Harm::ExtraLine, [](const ReaderEntry& e, const std::string& good) {
             const Target t = TargetOf(e, good);
             const std::string end = LineEndAfter(good, t.before.size());
             return t.before + t.line + end + end + t.after.substr(end.size());
         }},
        {"the header repeated", Harm::ExtraLine,
         [](const ReaderEntry& e, const std::string& good) {
             const std::vector<Line> lines = LinesOf(good);
             const std::size_t headers = static_cast<std::size_t>(e.table->headerLines);
             const std::size_t after = headers < lines.size() ? lines[headers].start : good.size();
             return good.substr(0, after) + good.substr(0, after) + good.substr(after);
         },
         false, [](const ReaderEntry& e) { return e.table && e.table->headerLines > 0; }},
        {"a quoted field holding the separator", Harm::Damaging,
         [](const ReaderEntry& e, const std::string& good) {
             const Target t = TargetOf(e, good);
             const auto [start, width] = *e.table->textField;
             const std::string quoted = "\"" + t.line.substr(start, width) + e.separator + "X\"";
             return t.With(t.line.substr(0, start) + quoted + t.line.substr(start + width));
         },
         false, [](const ReaderEntry& e) { return e.table && e.table->textField.has_value(); }},
        {"two keyed lines swapped", Harm::DamagingAnyLine,
         [](const ReaderEntry& e, const std::string& good) {
             const std::vector<Line> lines = LinesOf(good);
             const Line& a = lines.at(static_cast<std::size_t>(e.line - 1));
             const Line& b = lines.at(static_cast<std::size_t>(e.line));
             return good.substr(0, a.start) + good.substr(b.start, b.end - b.start) + good.substr(a.end, b.start - a.end) +
                    good.substr(a.start, a.end - a.start) + good.substr(b.end);
         },
         false, [](const ReaderEntry& e) { return e.keyedField >= 0; }},
        {"a keyed field changed", Harm::DamagingAnyLine,
         [](const ReaderEntry& e, const std::string& good) {
             const std::vector<Line> lines = LinesOf(good);
             const Line& b = lines.at(static_cast<std::size_t>(e.line));
             const std::string next = good.substr(b.start, b.end - b.start);
             const auto [ns, nw] = FieldSpan(e, next, e.keyedField);
             const Target t = TargetOf(e, good);
             const auto [start, width] = FieldSpan(e, t.line, e.keyedField);
             return t.With(t.line.substr(0, start) + next.substr(ns, nw) + t.line.substr(start + width));
         },
         false, [](const ReaderEntry& e) { return e.keyedField >= 0; }},
        {"a file cut inside its last number", Harm::Damaging,
         [](const ReaderEntry&, const std::string& good) {
             std::string out = good;
             while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
             const std::size_t last = out.find_last_of("0123456789");
             if (last == std::string::npos) return out;
             std::size_t first = last;
             while (first > 0 && std::string_view("0123456789.").find(out[first - 1]) != std::string_view::npos) --first;
             const std::size_t length = last + 1 - first;
             return out.substr(0, length > 1 ? first + std::max<std::size_t>(1, length / 2) : first);
         },
         false, ProgramWrites, [](const ReaderEntry&, const std::string& good) { return LastLineOf(good); }},
        {"a duplicated name", Harm::Told,
         [](const ReaderEntry& e, const std::string& good) {
             const Target t = TargetOf(e, good);
             std::string copy = t.line;
             const auto [start, width] = NumberSpan(e, copy);
             const std::size_t digit = copy.substr(start, width).find_last_of("0123456789");
             if (digit != std::string::npos) {
                 char& c = copy[start + digit];
                 c = c == '1' ? '2' : '1';
             }
             const std::string end = LineEndAfter(good, t.before.size());
             return t.before + t.line + end + copy + t.after;
         },
         false, [](const ReaderEntry& e) { return e.nameField >= 0; }},
    };
}

namespace {

// Checks one damaged file's outcome against what the damage may do; returns the outcome's cell.
std::string CheckOutcome(const ReaderEntry& entry, const Damage& damage, const ReaderOutcome& r, const ReaderOutcome& good,
                         const std::string& path, int lineHit) {
    const std::string cell = Cell(r, good);
    const std::string name = FileNameOf(path);
    if (r.refused) {
        EXPECT_NE(r.message.find(name), std::string::npos) << "the refusal names no file: " << r.message;
        EXPECT_TRUE(r.kept) << "a refused file changed what was loaded or written before";
    }
    const bool named = r.message.find(name) != std::string::npos;
    switch (damage.harm) {
        case Harm::Harmless: EXPECT_EQ(cell, "good") << r.message; return cell;
        case Harm::ReadOrRefused:
            EXPECT_TRUE(cell == "good" || cell == "refused") << "read as another file: " << cell << " " << r.message;
            return cell;
        case Harm::ExtraLine:
            if (cell == "good" || cell == "refused") return cell;
            EXPECT_EQ(r.records, good.records) << "an added line changed the records read: " << r.message;
            EXPECT_TRUE(named) << "the added line is not told: " << r.message;
            return cell;
        case Harm::Told:
            EXPECT_TRUE(r.refused || named) << "read without a word: " << cell;
            return r.refused ? cell : named ? "told" : cell;
        case Harm::DamagingAnyLine:
            if (cell == "refused") return cell;
            EXPECT_LT(r.records, good.records) << "read as another file without a word: " << r.message;
            EXPECT_TRUE(named) << "the damaged line is not reported: " << r.message;
            return cell;
        case Harm::Damaging:
        case Harm::Duplicate: break;
    }
    if (cell == "good" || cell == "refused") return cell;
    if (std::find(entry.readAsWritten.begin(), entry.readAsWritten.end(), damage.name) != entry.readAsWritten.end())
        return cell;
    if (cell == "twice" && damage.harm == Harm::Duplicate) {
        if (!entry.duplicateIsTwice) ADD_FAILURE() << "a line written twice is not two records here";
        return cell;
    }
    // Anything else must be the damaged line left out and counted, file and line named.
    EXPECT_EQ(r.records, good.records - 1) << "read as another file without a word: " << r.message;
    EXPECT_TRUE(named) << "the damaged line is not reported: " << r.message;
    EXPECT_NE(r.message.find("line " + std::to_string(lineHit)), std::string::npos)
        << "the damaged line is not named: " << r.message;
    return cell;
}

// The outcomes of a set of damages as one cell: each distinct outcome once.
std::string Summary(const std::set<std::string>& cells) {
    if (cells.empty()) return "-";
    std::string out;
    for (const std::string& c : cells) out += (out.empty() ? "" : "/") + c;
    return out;
}

}  // namespace

std::vector<std::string> SweepReader(const ReaderEntry& given) {
    std::vector<std::string> row;
    TempFolder folder;
    ReaderEntry entry = given;
    const std::string goodPath = folder.Write("good/" + entry.fileName, entry.sample);
    if (!entry.table) entry.table = LayoutOfReader(entry, goodPath);
    const ReaderOutcome good = entry.read(goodPath, goodPath);
    EXPECT_FALSE(good.refused) << entry.layout << ": the good file is refused: " << good.message;
    EXPECT_GT(good.records, 0) << entry.layout;
    int n = 0;
    const auto readDamaged = [&](const Damage& damage, const std::string& bytes) {
        const std::string path = folder.File("d" + std::to_string(n++) + "/" + entry.fileName);
        if (damage.folder) std::filesystem::create_directories(path);
        else folder.Write(path.substr(folder.Path().size() + 1), bytes);
        return std::make_pair(entry.read(goodPath, path), path);
    };
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(entry.layout + ", " + damage.name);
        const bool needsNoLine = damage.folder || std::string_view(damage.name) == "0 bytes";
        if ((damage.appliesTo && !damage.appliesTo(entry)) || (entry.binary && !needsNoLine)) {
            row.push_back("-");
            continue;
        }
        const auto [r, path] = readDamaged(damage, damage.folder ? std::string() : damage.apply(entry, entry.sample));
        int lineHit = damage.lineHit ? damage.lineHit(entry, entry.sample) : entry.line;
        // In a format the program writes, a last line without its line end is a cut.
        Damage judged = damage;
        if (std::string_view(damage.name) == "no final line end" && ProgramWrites(entry)) {
            judged.harm = Harm::Damaging;
            lineHit = LastLineOf(entry.sample);
        }
        row.push_back(CheckOutcome(entry, judged, r, good, path, lineHit));
    }
    // Each field of the damaged line set to a value just outside its quantity's range, and to one
    // no such field can hold: the line is damaged.
    const std::vector<SweepField> fields = !entry.fields.empty() ? entry.fields : entry.table ? entry.table->fields : std::vector<SweepField>{};
    EXPECT_TRUE(!fields.empty() || !entry.table || !entry.table->numbers)
        << entry.layout << ": the damaged line's numbers name no quantity";
    const Target t = TargetOf(entry, entry.sample);
    for (const bool impossible : {false, true}) {
        std::set<std::string> cells;
        for (const SweepField& f : fields) {
            const std::string original = t.line.substr(f.start, f.width);
            std::optional<std::string> line, text;
            for (const std::string& candidate : OutsideTexts(f, original, impossible))
                if ((line = WithField(entry, t.line, f, candidate))) {
                    text = candidate;
                    break;
                }
            if (!line) continue;
            const Damage damage{impossible ? "an impossible value" : "a value just outside its range", Harm::Damaging, {}};
            SCOPED_TRACE(entry.layout + ", field \"" + f.name + "\" set to " + *text);
            const auto [r, path] = readDamaged(damage, t.With(*line));
            cells.insert(CheckOutcome(entry, damage, r, good, path, entry.line));
        }
        row.push_back(Summary(cells));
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
