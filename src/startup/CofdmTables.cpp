/*
 * Reads the COFDM parameter tables of the DAB and DVB-T services from text files, checks them, and
 * works out guard-interval time and C/N from the chosen list items. Loading picks the file by
 * service, splits it into lines and fields, then takes the lists first, since their item counts
 * say how many values the later lines must hold. A table is handed out only after these checks
 * have passed, and the DVB-T2 computation relies on that when it reads fractions without testing
 * them. The remaining functions tidy, check and store the box texts and supply service defaults.
 */
#include "startup/CofdmTables.h"

#include "core/FileFields.h"
#include "core/FileHelpers.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <limits>

namespace nebw {

namespace {

// Used both to find a list by its name and to test that a DVB-T2 choice covers the six lists; a
// list left out here could be neither read from a file nor required.
constexpr std::array<CofdmListId, kCofdmListCount> kAllLists = {CofdmListId::Mod, CofdmListId::Fec, CofdmListId::GI,
                                                                CofdmListId::CBW, CofdmListId::FFS, CofdmListId::PP};

// Line numbers of the table files.
constexpr int kDabGiTimeLine = 4;
constexpr int kDabCnLine = 5;
constexpr int kT2PeriodLine = 7;
// DVB-T2 splits C/N into terms that are added: the rows from here and from kT2Term5Line go by
// modulation and Fec, the three pilot lines by PP item.
constexpr int kT2Term1Line = 8;
constexpr std::array<int, 3> kT2PilotTermLines = {12, 13, 14};
constexpr int kT2Term5Line = 15;
constexpr int kT2ExtraLine = 19;
constexpr double kT2ExtraFrom = 15;  // dB of field 2 of the extra line
// Fields 0 and 1 hold label and caption, so the value for list position p is in field p + 2.
constexpr int kFirstValueField = 2;

// The casts to unsigned char are needed because std::tolower is undefined for a negative char,
// which an accented letter can be.
bool SameNameIgnoringCase(const std::string& a, const char* b) {
    const std::string_view bv(b);
    if (a.size() != bv.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bv[i])))
            return false;
    return true;
}

// Sums of decimal table values, taken to the nearest 1e-9 so that a decimal total is exact.
// Beyond a million the steps of a double are already coarser than that (and x * 1e9 could
// overflow), so such a value is left as it is.
double Settled(double x) { return std::fabs(x) < 1e6 ? std::nearbyint(x * 1e9) / 1e9 : x; }

// A fraction "a/b" of the table (guard interval, elementary period); nullopt without "/" or with
// a zero denominator.
std::optional<double> Fraction(std::string_view text) {
    // Both parts must be numbers by themselves: "1/32" gives 0.03125, while "0.03125" has no slash
    // and gives nullopt.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<double> num = FieldNumber(text.substr(0, slash));
    const std::optional<double> den = FieldNumber(text.substr(slash + 1));
    if (!num || !den || *den == 0) return std::nullopt;
    return *num / *den;
}

// A value field the reader checked as a number.
double ValueOf(std::string_view text) { return FieldNumber(text).value_or(0); }

// A table file: a title line, then lines of a label, a caption and the values (list items, GI
// times, C/N terms). The lines of GI times and C/N terms hold numbers of their quantities, as many as
// their lists have items (a list holds nine at most); how many each must hold follows from the lists,
// so the reader of the table counts them. A left-out line would shift every line after it, so a
// damaged line refuses the file.
TableLayout CofdmTableLayout(CofdmTableKind kind, bool utf8) {
    TableLayout layout;
    layout.name = "COFDM table";
    layout.utf8 = utf8;
    layout.onDamaged = OnDamagedLine::Refuse;
    const auto valuesLine = [](std::string_view name, Quantity quantity) {
        std::vector<TableFieldSpec> fields = {{"label", TableField::Text, true}, {"caption", TableField::Text, true}};
        for (int i = 0; i < kCofdmMaxListItems; ++i) fields.push_back(QuantityField(name, quantity, true));
        return DelimitedLine(name, ',', std::move(fields), 1, true);
    };
    // The values are positions in layout.kinds below and kindOf returns them, so enum and list
    // must keep the same order.
    enum Kind { kText, kGiTimes, kCn };
    layout.kinds = {DelimitedLine("line", ',', {{"label", TableField::Text, true}, {"caption", TableField::Text, true}}, 1,
                                  true),
                    valuesLine("GI time", Quantity::GuardInterval), valuesLine("C/N", Quantity::CofdmCn)};
    // Lines counted from 1 here, from 0 by the reader of the table.
    layout.kindOf = [kind](std::string_view line, int number) {
        if (TrimBlanks(line, " \t").empty()) return kTableSkip;
        const int at = number - 1;
        if (kind == CofdmTableKind::DvbT2) {
            const bool term = (at >= kT2Term1Line && at < kT2Term1Line + kCofdmMaxDvbT2Modulations) ||
                              (at >= kT2PilotTermLines.front() && at <= kT2PilotTermLines.back()) ||
                              (at >= kT2Term5Line && at < kT2Term5Line + kCofdmMaxDvbT2Modulations);
            return term ? static_cast<int>(kCn) : static_cast<int>(kText);
        }
        if (at == kDabGiTimeLine) return static_cast<int>(kGiTimes);
        if (at >= kDabCnLine && at < kDabCnLine + kCofdmMaxListItems) return static_cast<int>(kCn);
        return static_cast<int>(kText);
    };
    return layout;
}

int ListLineCount(CofdmTableKind kind) { return kind == CofdmTableKind::DvbT2 ? 6 : 3; }

bool Inside(int position, int count) { return position >= 0 && position < count; }

}  // namespace

// Every text beginning "DAB" shares one table, so "DAB VHF" and "DAB L" both read it, while the
// two DVB-T services must match exactly: "DVBT-3" gives None.
CofdmTableKind CofdmTableKindFor(std::string_view prjService) {
    if (prjService.substr(0, 3) == "DAB") return CofdmTableKind::Dab;
    if (prjService == "DVBT") return CofdmTableKind::DvbT;
    if (prjService == "DVBT-2") return CofdmTableKind::DvbT2;
    return CofdmTableKind::None;
}

std::string CofdmTableFileName(CofdmTableKind kind) {
    switch (kind) {
        case CofdmTableKind::Dab: return "dabtab.txt";
        case CofdmTableKind::DvbT: return "ttab.txt";
        case CofdmTableKind::DvbT2: return "t2tab.txt";
        case CofdmTableKind::None: break;
    }
    return "";
}

std::string CofdmMissingTableMessage(CofdmTableKind kind, CofdmTableUse use) {
    const std::string name =
        kind == CofdmTableKind::Dab && use == CofdmTableUse::FillLists ? "DABtab.txt" : CofdmTableFileName(kind);
    return "Unable to find file [" + name + "]. NEBW will be closed";
}

const char* CofdmListName(CofdmListId id) {
    switch (id) {
        case CofdmListId::Mod: return "Mod";
        case CofdmListId::Fec: return "Fec";
        case CofdmListId::GI: return "GI";
        case CofdmListId::CBW: return "CBW";
        case CofdmListId::FFS: return "FFS";
        case CofdmListId::PP: return "PP";
    }
    return "";
}

// Gives nullptr when the table holds no such list, as with CBW, FFS and PP in a DAB or DVB-T
// table. The pointer leads into the table and must not outlive it.
const CofdmList* CofdmTable::List(CofdmListId id) const {
    for (const auto& l : lists_)
        if (l.Id == id) return &l;
    return nullptr;
}

int CofdmTable::ItemCount(CofdmListId id) const {
    const CofdmList* l = List(id);
    return l ? static_cast<int>(l->Items.size()) : 0;
}

// A place outside the table gives a reference to one shared empty string instead of failing.
// Negative indices are tested before the casts, which would turn them into huge positions.
const std::string& CofdmTable::Field(int line, int field) const {
    static const std::string kNone;
    if (line < 0 || field < 0 || static_cast<std::size_t>(line) >= fields_.size()) return kNone;
    const auto& f = fields_[static_cast<std::size_t>(line)];
    return static_cast<std::size_t>(field) < f.size() ? f[static_cast<std::size_t>(field)] : kNone;
}

// Builds the table in place and checks it; a check that fails leaves its reason in `problem` and
// returns false. ReadLists must succeed before ReadDabOrDvbT or ReadDvbT2 is called, as both take
// their expected counts from the lists.
struct CofdmTableReader {
    CofdmTable table;
    std::string problem;

    CofdmTableReader(CofdmTableKind kind, const TableRead& read) {
        table.kind_ = kind;
        for (const TableRecord& r : read.records) {
            table.fields_.resize(static_cast<std::size_t>(r.line));
            std::vector<std::string>& f = table.fields_.back();
            f = r.fields;
            // Fields beyond those of the layout are kept, so that HasValues can notice a surplus
            // and the extra line can be as long as it needs.
            f.insert(f.end(), r.extra.begin(), r.extra.end());
            // Separators after the last value (a spreadsheet's) hold nothing.
            while (f.size() > 1 && TrimBlanks(f.back(), " \t").empty()) f.pop_back();
        }
    }

    bool Fail(std::string why) {
        problem = std::move(why);
        return false;
    }

    // The line holds a number of the quantity for every position 0..count-1 and no more: a value in
    // excess (a decimal comma, a separator too many) would move every value after it.
    bool HasValues(int line, int count, const char* what, Quantity quantity, bool moreMayFollow = false) {
        const auto& f = table.fields_;
        if (static_cast<std::size_t>(line) >= f.size() || f[static_cast<std::size_t>(line)].empty())
            return Fail("line " + std::to_string(line) + " (" + what + ") is missing");
        const std::size_t have = f[static_cast<std::size_t>(line)].size();
        // A count of 4 wants 6 fields, label and caption included. The constructor has already
        // dropped trailing blank fields, so a surplus ends in a field that holds something.
        const std::size_t wanted = static_cast<std::size_t>(count + kFirstValueField);
        if (have < wanted)
            return Fail("line " + std::to_string(line) + " (" + what + ") has fewer than " + std::to_string(count) +
                        " values");
        if (have > wanted && !moreMayFollow)
            return Fail("line " + std::to_string(line) + " (" + what + ") has more than " + std::to_string(count) +
                        " values");
        // With moreMayFollow the loop runs over the values present, which lets a count of 0 check
        // a line of open length.
        for (std::size_t i = kFirstValueField; i < (moreMayFollow ? have : wanted); ++i) {
            const std::string& value = f[static_cast<std::size_t>(line)][i];
            const std::optional<double> number = FieldNumber(value);
            if (!number)
                return Fail("line " + std::to_string(line) + " (" + what + ") holds a value that is no number: " + value);
            if (!InRange(quantity, *number))
                return Fail("line " + std::to_string(line) + " (" + what + ") holds " + value + ", not a " +
                            RangeOf(quantity).name + " " + RangeText(RangeOf(quantity)));
        }
        return true;
    }

    double Value(int line, int position) const { return ValueOf(table.Field(line, position + kFirstValueField)); }

    // Takes the list lines in any order, but each name once. As there are as many lines as allowed
    // names, success means that every list of this kind of table is present, which ReadDvbT2
    // counts on when it dereferences List().
    bool ReadLists(int count) {
        std::array<bool, kCofdmListCount> seen{};
        for (int n = 1; n <= count; ++n) {
            if (static_cast<std::size_t>(n) >= table.fields_.size())
                return Fail("list line " + std::to_string(n) + " is missing");
            const auto& f = table.fields_[static_cast<std::size_t>(n)];
            if (f.size() < 3) return Fail("list line " + std::to_string(n) + " has no item count");
            const std::string name(TrimBlanks(f[0]));
            const auto id = std::find_if(kAllLists.begin(), kAllLists.end(), [&](CofdmListId i) {
                return SameNameIgnoringCase(name, CofdmListName(i));
            });
            const bool allowed = id != kAllLists.end() &&
                                 (table.kind_ == CofdmTableKind::DvbT2 || *id == CofdmListId::Mod ||
                                  *id == CofdmListId::Fec || *id == CofdmListId::GI);
            if (!allowed) return Fail("line " + std::to_string(n) + " names no list of this table: " + f[0]);
            if (seen[static_cast<std::size_t>(*id)]) return Fail("list " + name + " appears twice");
            seen[static_cast<std::size_t>(*id)] = true;
            double items = 0;
            // The bounds are tested on the double, before the cast to an unsigned size, in which a
            // negative count could not be represented.
            if (!ParseWholeNumber(f[2], items) || items != std::floor(items) || items < 1 ||
                items > kCofdmMaxListItems)
                return Fail("list " + name + ": the item count is not a whole number 1.." +
                            std::to_string(kCofdmMaxListItems));
            const auto itemCount = static_cast<std::size_t>(items);
            if (f.size() < itemCount + 3) return Fail("list " + name + " has fewer items than its count");
            CofdmList list;
            list.Id = *id;
            list.Caption = f[1];
            // A line with count 3 needs at least 6 fields and takes fields 3, 4 and 5; whatever
            // follows them is ignored.
            list.Items.assign(f.begin() + 3, f.begin() + 3 + static_cast<std::ptrdiff_t>(itemCount));
            table.lists_.push_back(std::move(list));
        }
        return true;
    }

    bool ReadDabOrDvbT() {
        if (!HasValues(kDabGiTimeLine, table.ItemCount(CofdmListId::GI), "GI times", Quantity::GuardInterval)) return false;
        const int mods = table.ItemCount(CofdmListId::Mod);
        for (int m = 0; m < mods; ++m)
            if (!HasValues(kDabCnLine + m, table.ItemCount(CofdmListId::Fec), "C/N", Quantity::CofdmCn)) return false;
        return true;
    }

    bool ReadDvbT2() {
        const int mods = table.ItemCount(CofdmListId::Mod);
        const int fecs = table.ItemCount(CofdmListId::Fec);
        const int pilots = table.ItemCount(CofdmListId::PP);
        if (mods > kCofdmMaxDvbT2Modulations)
            return Fail("more than " + std::to_string(kCofdmMaxDvbT2Modulations) + " modulations");
        // A guard interval is a part of the symbol, an elementary period a time in µs.
        for (const auto& gi : table.List(CofdmListId::GI)->Items) {
            // ComputeCofdmParameters dereferences this fraction and the elementary periods below
            // without a test, so a text that does not parse must be refused here. "1/16" passes as
            // 0.0625; "0/16" and "5/4" do not.
            const std::optional<double> part = Fraction(gi);
            if (!part || !(*part > 0 && *part <= 1)) return Fail("guard interval " + gi + " is not a fraction p/q of 0 to 1");
        }
        const int bandwidths = table.ItemCount(CofdmListId::CBW);
        const auto& lines = table.fields_;
        // HasValues wants plain numbers and cannot check this line. The exact size matters,
        // because a field too many could shift the periods to other bandwidths.
        if (static_cast<std::size_t>(kT2PeriodLine) >= lines.size() ||
            lines[static_cast<std::size_t>(kT2PeriodLine)].size() != static_cast<std::size_t>(bandwidths + kFirstValueField))
            return Fail("line " + std::to_string(kT2PeriodLine) + " (elementary periods) holds not " +
                        std::to_string(bandwidths) + " values");
        for (int b = 0; b < bandwidths; ++b) {
            const std::optional<double> period = Fraction(table.Field(kT2PeriodLine, b + kFirstValueField));
            if (!period || !(*period > 0 && InRange(Quantity::GuardInterval, *period)))
                return Fail("elementary period " + table.Field(kT2PeriodLine, b + kFirstValueField) +
                            " is not a fraction a/b of more than 0 to 1000 µs");
        }
        for (int m = 0; m < mods; ++m) {
            if (!HasValues(kT2Term1Line + m, fecs, "C/N term 1", Quantity::CofdmCn)) return false;
            if (!HasValues(kT2Term5Line + m, fecs, "C/N term 5", Quantity::CofdmCn)) return false;
        }
        for (int line : kT2PilotTermLines)
            if (!HasValues(line, pilots, "C/N pilot-pattern term", Quantity::CofdmCn)) return false;

        // Every sum a choice gives is a number, and the extra line reaches the largest.
        constexpr double kInf = std::numeric_limits<double>::infinity();
        // Starting at the infinities lets negative sums count. ReadLists has made sure of at least
        // one item in each list, so the loops replace both values.
        double largestModFec = -kInf, smallestModFec = kInf;
        for (int m = 0; m < mods; ++m)
            for (int f = 0; f < fecs; ++f) {
                const double sum = Value(kT2Term1Line + m, f) + Value(kT2Term5Line + m, f);
                largestModFec = std::max(largestModFec, sum);
                smallestModFec = std::min(smallestModFec, sum);
            }
        // The pilot part depends on the PP choice alone, so its extremes can be found apart from
        // those of modulation and Fec: the largest total is the sum of the two largest parts,
        // without trying each combination.
        double largestPilot = -kInf, smallestPilot = kInf;
        for (int p = 0; p < pilots; ++p) {
            double sum = 0;
            for (int line : kT2PilotTermLines) sum += Value(line, p);
            largestPilot = std::max(largestPilot, sum);
            smallestPilot = std::min(smallestPilot, sum);
        }
        // Settled as in ComputeCofdmParameters, so that this check and the later lookup agree on
        // which side of a whole dB a sum lies.
        const double largest = Settled(largestModFec + largestPilot);
        if (!std::isfinite(largest) || !std::isfinite(Settled(smallestModFec + smallestPilot)))
            return Fail("the C/N terms add up to more than a number can hold");
        // Values on the extra line are checked even when no sum reaches 15 dB, though the line may
        // then be absent.
        if (static_cast<std::size_t>(kT2ExtraLine) < table.fields_.size() &&
            table.fields_[static_cast<std::size_t>(kT2ExtraLine)].size() > kFirstValueField && !HasValues(kT2ExtraLine, 0, "extra term", Quantity::CofdmCn, true))
            return false;
        if (largest >= kT2ExtraFrom) {
            // Compared as a number first: a sum far beyond the line fits no field count.
            const auto& f = table.fields_;
            const std::size_t have = static_cast<std::size_t>(kT2ExtraLine) < f.size()
                                         ? f[static_cast<std::size_t>(kT2ExtraLine)].size()
                                         : 0;
            const double values = have > kFirstValueField ? static_cast<double>(have - kFirstValueField) : 0.0;
            // The first value serves sums from 15 dB and each further value the next whole dB: a
            // largest sum of 18.6 needs 18 - 15 + 1 = 4 values.
            if (Int(largest) - kT2ExtraFrom + 1 > values)
                return Fail("line " + std::to_string(kT2ExtraLine) + " (extra term) stops before the largest C/N sum, " +
                            NumberText(largest) + " dB");
        }
        return true;
    }
};

namespace {

// Runs the checks in the order in which they depend on each other and stops at the first failure.
// `problem` may be null and is written only on failure.
std::optional<CofdmTable> ParseCofdmRead(CofdmTableKind kind, const TableRead& read, std::string* problem) {
    CofdmTableReader r(kind, read);
    bool ok = kind != CofdmTableKind::None || r.Fail("no COFDM table for this service");
    // The reader of the table counts lines from 1; subtracting 1 gives the numbering from 0 that
    // the other messages use.
    if (ok && read.Refused())
        ok = r.Fail(read.damaged.Any() ? "line " + std::to_string(read.damaged.first - 1) + " is damaged"
                                       : "the file holds no line");
    ok = ok && r.ReadLists(ListLineCount(kind));
    if (ok) ok = kind == CofdmTableKind::DvbT2 ? r.ReadDvbT2() : r.ReadDabOrDvbT();
    if (!ok) {
        if (problem) *problem = r.problem;
        return std::nullopt;
    }
    // The move is written out because a member of a local object is not moved implicitly on
    // return, and the table would be copied.
    return std::move(r.table);
}

}  // namespace

std::optional<CofdmTable> ParseCofdmTable(CofdmTableKind kind, const std::vector<std::string>& lines,
                                          std::string* problem) {
    // Joined back into one text so that lines held in memory pass through the same layout and
    // checks as a file. They are read as UTF-8, whereas LoadCofdmTable turns that off for the
    // file.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return ParseCofdmRead(kind, ReadTableBytes(text, CofdmTableLayout(kind, true), "table"), problem);
}

CofdmTableLoad LoadCofdmTable(const std::string& appPath, std::string_view prjService, CofdmTableUse use) {
    CofdmTableLoad load;
    const CofdmTableKind kind = CofdmTableKindFor(prjService);
    // A service without a table is not treated as an error: the result goes back as initialised,
    // with no status or message set here.
    if (kind == CofdmTableKind::None) return load;
    const std::string name = CofdmTableFileName(kind);
    const std::string path = JoinPath(appPath, name);
    if (!FileExists(path)) {
        load.status = CofdmTableStatus::Missing;
        load.message = CofdmMissingTableMessage(kind, use);
        return load;
    }
    // The exact reason goes to load.problem, while load.message below gets only a general text
    // naming the file.
    load.table = ParseCofdmRead(kind, ReadTableFile(path, CofdmTableLayout(kind, false)), &load.problem);
    if (!load.table) {
        load.status = CofdmTableStatus::Invalid;
        load.message = "Error while loading " + name;
        return load;
    }
    load.status = CofdmTableStatus::Loaded;
    return load;
}

// Stored positions count from 1, with 0 for nothing chosen, and choices count from 0; a stored 0
// thus becomes -1, which Inside refuses.
CofdmChoice CofdmChoiceOf(const CofdmParameterSet& set) {
    CofdmChoice c;
    c[CofdmListId::Mod] = set.CofdmModulation - 1;
    c[CofdmListId::Fec] = set.CofdmFec - 1;
    c[CofdmListId::GI] = set.CofdmGuard - 1;
    c[CofdmListId::CBW] = set.CofdmBandwidth - 1;
    c[CofdmListId::FFS] = set.CofdmFftSize - 1;
    c[CofdmListId::PP] = set.CofdmPilot - 1;
    return c;
}

// DAB and DVB-T results are copied from the table as text, each on its own, and Complete is set
// even when a choice is missing. DVB-T2 results are calculated and need all six choices; otherwise
// the result goes back as initialised.
CofdmComputation ComputeCofdmParameters(const CofdmTable& table, const CofdmChoice& choice) {
    CofdmComputation out;
    auto chosen = [&](CofdmListId id) { return Inside(choice[id], table.ItemCount(id)); };
    const int m = choice[CofdmListId::Mod], f = choice[CofdmListId::Fec], g = choice[CofdmListId::GI];

    if (table.Kind() == CofdmTableKind::Dab || table.Kind() == CofdmTableKind::DvbT) {
        if (chosen(CofdmListId::GI)) out.GiText = table.Field(kDabGiTimeLine, g + kFirstValueField);
        if (chosen(CofdmListId::Mod) && chosen(CofdmListId::Fec))
            out.CnText = table.Field(kDabCnLine + m, f + kFirstValueField);
        out.Complete = true;
        return out;
    }
    if (table.Kind() != CofdmTableKind::DvbT2) return out;
    for (CofdmListId id : kAllLists)
        if (!chosen(id)) return out;

    const int b = choice[CofdmListId::CBW], fft = choice[CofdmListId::FFS], p = choice[CofdmListId::PP];
    const double T = *Fraction(table.Field(kT2PeriodLine, b + kFirstValueField));  // µs
    const double G = *Fraction(table.List(CofdmListId::GI)->Items[static_cast<std::size_t>(g)]);
    // The FFS position is a power of two above 1024, so the items must stand in that order without
    // gaps. Position 5 gives 32768 carriers; with a period of 7/64 µs and a guard interval of 1/16
    // the time is 32768 x 7/64 / 16 = 224 µs.
    const double carriers = std::ldexp(1.0, fft + 10);
    out.GiText = NumberText(RoundHalfEven(Settled(carriers * T * G)));

    auto value = [&](int line, int position) { return ValueOf(table.Field(line, position + kFirstValueField)); };
    double S = value(kT2Term1Line + m, f);
    for (int line : kT2PilotTermLines) S += value(line, p);
    // Settling comes before the comparison with 15 dB: binary noise could leave a sum at
    // 14.999999999999998, which would miss the extra term that 15 takes.
    S = Settled(S + value(kT2Term5Line + m, f));
    if (!std::isfinite(S)) return out;  // the reader refuses such tables
    // The reader saw to it that the extra line reaches every sum; the position is still compared
    // before it becomes an integer.
    const double extraPosition = Int(S) - kT2ExtraFrom;
    // S = 18.6 gives position 3, the fourth value of the extra line; below 15 dB nothing is added.
    const double X = S >= kT2ExtraFrom && extraPosition < static_cast<double>(std::numeric_limits<int>::max())
                         ? value(kT2ExtraLine, static_cast<int>(extraPosition))
                         : 0.0;
    out.CnText = FormatNumber(Settled(S + X), "#0.0");
    out.ShowWarning = true;
    out.Complete = true;
    return out;
}

namespace {

// Leaving the box and the refusal on storing share this description, so both judge a text by the
// same quantity and number type.
NumberBoxText CnBox(std::string_view text) {
    return {"C/N Ricean", std::string(text), Quantity::CofdmCn, false, BoxType::Single};
}
NumberBoxText GiBox(std::string_view text) { return {"GI Time", std::string(text), Quantity::GuardInterval}; }

}  // namespace

// A text Store refuses is never rewritten: it stays as typed for the refusal to quote.
std::string CofdmGiTextOnLeave(std::string_view text) {
    // A readable time is cut to its whole part, so 62.7 is shown as "62".
    const std::optional<double> gi = BoxValue(GiBox(text));
    return gi ? NumberText(Int(*gi) + 0.0) : std::string(text);  // + 0.0 writes a negative zero as "0"
}

std::string CofdmCnTextOnLeave(std::string_view text) {
    const std::optional<double> cn = BoxValue(CnBox(text));
    return cn ? FormatNumber(*cn, "#0.0") : std::string(text);
}

std::optional<std::string> CofdmBoxesRefusal(std::string_view cnText, std::string_view giText) {
    return NotANumberMessage({CnBox(cnText), GiBox(giText)});
}

CofdmParameterSet StoreCofdmParameters(std::string_view cnText, std::string_view giText, bool rxToBestServer,
                                       const CofdmChoice& choice) {
    CofdmParameterSet set;
    const double cn = BoxNumber(cnText).value_or(0);
    // Converting a double beyond the float range is undefined, so such a number is stored as 0; so
    // is a NaN, for which the comparison is false.
    set.CofdmCN = std::fabs(cn) <= FLT_MAX ? static_cast<float>(cn) : 0.0f;
    // A typed time beyond 16 bits is held at the nearest value the option file can carry.
    const double gi = std::clamp(RoundHalfEven(BoxNumber(giText).value_or(0)), -32768.0, 32767.0);
    set.CofdmGiTime = static_cast<std::int16_t>(gi);
    set.CofdmRxToBestServer = rxToBestServer ? 1 : 0;
    // The reverse of CofdmChoiceOf: nothing chosen (-1) is stored as 0, position 2 as 3.
    auto index = [&](CofdmListId id) { return static_cast<std::int16_t>(choice[id] >= 0 ? choice[id] + 1 : 0); };
    set.CofdmModulation = index(CofdmListId::Mod);
    set.CofdmFec = index(CofdmListId::Fec);
    set.CofdmGuard = index(CofdmListId::GI);
    set.CofdmBandwidth = index(CofdmListId::CBW);
    set.CofdmFftSize = index(CofdmListId::FFS);
    set.CofdmPilot = index(CofdmListId::PP);
    return set;
}

// Only C/N, guard time and the best-server setting count: another modulation that leaves these
// three equal does not make the population stale.
bool CofdmStoreMakesPopulationStale(const CofdmParameterSet& atActivation, const CofdmParameterSet& stored) {
    return atActivation.CofdmCN != stored.CofdmCN || atActivation.CofdmGiTime != stored.CofdmGiTime ||
           atActivation.CofdmRxToBestServer != stored.CofdmRxToBestServer;
}

// Goes by the exact service name, so "DAB" alone gives nullopt although CofdmTableKindFor finds a
// table for it.
std::optional<CofdmParameterSet> CofdmServiceDefaults(std::string_view prjService, const CofdmParameterSet& current) {
    struct Default {
        std::string_view service;
        std::int16_t mod, fec, guard;
        bool dvbt2;
        float cn;
        std::int16_t gi;
    };
    // The mod, fec and guard figures are stored positions counted from 1, so they must follow any
    // change in the order of the table files' items.
    static constexpr std::array<Default, 4> kDefaults = {{
        {"DAB VHF", 1, 1, 1, false, 12.1f, 246},
        {"DAB L", 1, 3, 2, false, 13.3f, 62},
        {"DVBT", 3, 3, 1, false, 21.7f, 224},
        {"DVBT-2", 4, 4, 3, true, 22.0f, 224},
    }};
    for (const auto& d : kDefaults) {
        if (d.service != prjService) continue;
        // Starting from the current set keeps bandwidth, FFT size and pilot pattern as they were
        // for the services that do not use them.
        CofdmParameterSet set = current;
        set.CofdmModulation = d.mod;
        set.CofdmFec = d.fec;
        set.CofdmGuard = d.guard;
        if (d.dvbt2) {
            set.CofdmBandwidth = 5;  // 8 MHz
            // Stored 6 is choice position 5, for which ComputeCofdmParameters takes 2^15 = 32768
            // carriers.
            set.CofdmFftSize = 6;    // 32K
            set.CofdmPilot = 7;      // PP7
        }
        set.CofdmCN = d.cn;
        set.CofdmGiTime = d.gi;
        set.CofdmRxToBestServer = 0;
        return set;
    }
    return std::nullopt;
}

}  // namespace nebw
