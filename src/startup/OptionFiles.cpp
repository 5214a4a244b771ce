#include "startup/OptionFiles.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/OwnCurves.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "startup/CofdmTables.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace nebw {

namespace {

constexpr std::size_t kModelLine = 43;  // 1-based line numbers of the layout
constexpr std::size_t kCofdmIndicesLine = 50;
constexpr std::size_t kTransparencyLine = 51;
constexpr std::size_t kToolbarLine = 52;

constexpr int kMinTransparency = 70;
constexpr int kMaxTransparency = 100;
constexpr int kMaxClutter = 5;  // ClutterType 1..5; 0 leaves the dialog's list alone

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view s) { return std::string(TrimBlanks(s)); }

// The values of one line, read the way the program has always read its option files: blanks
// before a value are skipped, a number ends at a blank, a comma or the line end, a text at a comma
// or the line end, and a comma after a value is passed over.
class LineValues {
public:
    explicit LineValues(std::string_view line) : line_(line) {}

    std::optional<std::string_view> NumberToken() {
        SkipBlanks();
        const std::size_t start = pos_;
        while (pos_ < line_.size() && !IsBlank(line_[pos_]) && line_[pos_] != ',') ++pos_;
        if (pos_ == start) return std::nullopt;
        const std::string_view token = line_.substr(start, pos_ - start);
        PassSeparator();
        return token;
    }

    std::string Text() {
        SkipBlanks();
        const std::size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ',') ++pos_;
        const std::string text = Trim(line_.substr(start, pos_ - start));
        PassSeparator();
        return text;
    }

    std::optional<double> Number() {
        const auto token = NumberToken();
        double v = 0;
        if (!token || !ParseWholeNumber(*token, v)) return std::nullopt;
        return v;
    }

    // Nothing but blanks is left: a value in excess (a decimal comma, a value too many) would
    // otherwise be read as the next value or not at all.
    bool AtEnd() {
        SkipBlanks();
        return pos_ == line_.size();
    }

    // The line's only value, a number; nullopt when it is no number or more follows.
    std::optional<double> OnlyNumber() {
        const std::optional<double> v = Number();
        return AtEnd() ? v : std::nullopt;
    }

private:
    void SkipBlanks() {
        while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    }
    void PassSeparator() {
        SkipBlanks();
        if (pos_ < line_.size() && line_[pos_] == ',') ++pos_;
    }

    std::string_view line_;
    std::size_t pos_ = 0;
};

std::optional<std::int16_t> ToInt16(std::optional<double> v) {
    std::int16_t out = 0;
    if (!v || !RoundToInt16(*v, out)) return std::nullopt;
    return out;
}

std::optional<std::int32_t> ToInt32(std::optional<double> v) {
    if (!v) return std::nullopt;
    const double r = RoundHalfEven(*v);
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::optional<float> ToSingle(std::optional<double> v) {
    if (!v || !(std::fabs(*v) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*v);
}

// A value of its quantity; nullopt for none or one outside the range.
std::optional<double> Of(Quantity quantity, std::optional<double> v) {
    if (!v || !InRange(quantity, *v)) return std::nullopt;
    return v;
}

// A one-based position in a COFDM table's list, 0 for none chosen.
std::optional<double> ListPosition(std::optional<double> v) {
    if (!v || !(*v >= 0 && *v <= kCofdmMaxListItems)) return std::nullopt;
    return v;
}

// A check box's value: 0 or 1.
std::optional<double> Flag(std::optional<double> v) {
    if (!v || !(*v == 0 || *v == 1)) return std::nullopt;
    return v;
}

std::optional<std::int16_t> WholeText(std::string_view text) {
    double v = 0;
    if (!ParseWholeNumber(text, v)) return std::nullopt;
    return ToInt16(v);
}

// Line 43 into the propagation settings; false when the line cannot be used.
bool ReadModelLine(std::string_view line, PropagationSettings& prop) {
    const std::string text = LineValues(line).Text();
    if (text.find('|') == std::string::npos) {
        prop.PropModelName = text;
        PropModelSetup(prop);
        return true;
    }
    const std::vector<std::string> parts = SplitText(text, '|');
    if (parts.size() < 3) return false;
    prop.PropModelName = Trim(parts[0]);
    PropModelSetup(prop);
    const auto time = WholeText(parts[1]);
    const auto location = WholeText(parts[2]);
    const auto clutter = parts.size() < 4 ? std::optional<std::int16_t>(2) : WholeText(parts[3]);
    if (!time || !location || !clutter || *clutter < 0 || *clutter > kMaxClutter) return false;
    // The own curves and free space keep no percentage (0).
    if ((*time != 0 && !InRange(Quantity::TimePercent, *time)) ||
        (*location != 0 && !InRange(Quantity::LocationPercent, *location)))
        return false;
    prop.PropTimePercent = *time;
    prop.PropLocationPercent = *location;
    prop.PropClutter = *clutter;
    return true;
}

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// Line 50: four one-digit indices, or (older files) the guard index alone. The digits are taken
// from the text, so a set whose guard index is 0 ("0567") reads back as it was written.
bool ReadCofdmIndices(std::string_view line, CofdmParameterSet& cofdm) {
    LineValues values(line);
    const auto token = values.NumberToken();
    if (!token || !values.AtEnd()) return false;
    if (AllDigits(*token) && token->size() >= 4) {
        cofdm.CofdmGuard = static_cast<std::int16_t>((*token)[0] - '0');
        cofdm.CofdmBandwidth = static_cast<std::int16_t>((*token)[1] - '0');
        cofdm.CofdmFftSize = static_cast<std::int16_t>((*token)[2] - '0');
        cofdm.CofdmPilot = static_cast<std::int16_t>((*token)[3] - '0');
        return true;
    }
    double v = 0;
    if (!ParseWholeNumber(*token, v) || v != std::floor(v) || v < 0 || v > 9) return false;
    cofdm.CofdmGuard = static_cast<std::int16_t>(v);
    return true;
}

// Lines 51 and 52; false leaves the caller to apply the defaults of a file without them.
bool ReadTail(const std::vector<std::string>& lines, OptionSet& set) {
    if (lines.size() < kToolbarLine) return false;
    const auto transparency = ToInt16(LineValues(lines[kTransparencyLine - 1]).Number());
    if (!transparency || *transparency < kMinTransparency || *transparency > kMaxTransparency) return false;
    const std::string suffix = LineValues(lines[kToolbarLine - 1]).Text();
    if (!suffix.empty() && suffix != kVerticalToolbarSuffix) return false;
    set.MapTransparency = *transparency;
    set.UiToolbarSuffix = suffix;
    return true;
}

char IndexDigit(std::int16_t index) {
    if (index < 0 || index > 9) throw std::out_of_range("COFDM list position " + std::to_string(index) +
                                                        " does not fit the option file's one digit");
    return static_cast<char>('0' + index);
}

}  // namespace

bool OptionSet::operator==(const OptionSet& other) const {
    const PropagationSettings& a = propagation;
    const PropagationSettings& b = other.propagation;
    return levels == other.levels && a.PropModelName == b.PropModelName && a.PropTimePercent == b.PropTimePercent &&
           a.PropLocationPercent == b.PropLocationPercent && a.PropClutter == b.PropClutter &&
           a.PropRxHeight == b.PropRxHeight && PropStudyOnSea == other.PropStudyOnSea && cofdm == other.cofdm &&
           MapTransparency == other.MapTransparency && UiToolbarSuffix == other.UiToolbarSuffix;
}

std::string OptionFileDigit(const std::string& service) {
    auto has = [&](const char* word) { return service.find(word) != std::string::npos; };
    std::string digit;
    if (has("RADIO")) digit = "0";
    if (has("DVB")) digit = "1";
    if (has("DAB")) digit = "2";
    if (has("TV")) digit = "3";
    return digit;
}

std::string OptionFilePath(const std::string& appPath, const std::string& fil,
                           const std::optional<std::string>& srv) {
    const std::string digit = srv ? OptionFileDigit(*srv) : "0";
    return JoinPath(appPath, fil + digit + ".txt");
}

namespace {

// The model labels of older files and lists, with the model and percentages each stands for.
struct OldModelLabel {
    const char* label;
    const char* model;
    int time;
    int location;
};
constexpr OldModelLabel kOldModelLabels[] = {
    {"NEB Curves", kOwnCurvesModelName, 0, 0},   {"ITU 1546 50%", kModelP1546Vkq, 50, 50},
    {"ITU 1546 10%", kModelP1546Vkq, 10, 50},    {"ITU 1546 1%", kModelP1546Vkq, 1, 50},
    {"Free Space", kModelFreeSpace, 0, 0},
};

}  // namespace

bool IsKnownModelName(const std::string& name) {
    for (const char* entry : kPropagationModelList)
        if (name == entry) return true;
    for (const OldModelLabel& old : kOldModelLabels)
        if (name == old.label) return true;
    return name == kModelP1546Vkq;
}

void PropModelSetup(PropagationSettings& settings) {
    const std::string prmo = settings.PropModelName;
    auto become = [&](const std::string& name, int time, int location) {
        settings.PropModelName = name;
        settings.PropTimePercent = time;
        settings.PropLocationPercent = location;
        settings.PropClutter = 2;
    };
    // Labels of older files and lists first, then today's names.
    for (const OldModelLabel& old : kOldModelLabels) {
        if (prmo != old.label) continue;
        become(old.model, old.time, old.location);
        return;
    }
    if (prmo == kOwnCurvesModelName || prmo == kModelFreeSpace) become(prmo, 0, 0);
    else if (prmo == kModelP1546 || prmo == kModelP1812) {
        if (settings.PropTimePercent == 0) settings.PropTimePercent = 50;
        if (settings.PropLocationPercent == 0) settings.PropLocationPercent = 50;
        if (settings.PropClutter == 0) settings.PropClutter = 2;
    }
}

std::vector<std::string> OptionFileLines(const OptionSet& set) {
    const CofdmParameterSet& c = set.cofdm;
    const PropagationSettings& p = set.propagation;
    // "INF" or "NaN" on a line would make the file unreadable at the next load.
    if (!std::isfinite(c.CofdmCN)) throw std::domain_error("the C/N is not a finite number");
    if (!std::isfinite(p.PropRxHeight)) throw std::domain_error("the RX antenna height is not a finite number");
    std::vector<std::string> lines;
    lines.reserve(kToolbarLine);
    for (int i = 1; i <= kLevelScaleEntries; ++i)
        lines.push_back(PrintLine()
                            .Item(PrintNumber(set.levels.LevelScaleValue(i)))
                            .Item(PrintNumber(set.levels.LevelScaleColour(i)))
                            .Text());
    lines.push_back(p.PropModelName + "|" + std::to_string(p.PropTimePercent) + "|" +
                    std::to_string(p.PropLocationPercent) + "|" + std::to_string(p.PropClutter));
    lines.push_back(PrintSingle(c.CofdmCN));
    lines.push_back(PrintNumber(c.CofdmRxToBestServer));
    lines.push_back(PrintNumber(c.CofdmGiTime));
    lines.push_back(PrintSingle(p.PropRxHeight));
    lines.push_back(PrintNumber(c.CofdmModulation));
    lines.push_back(PrintNumber(c.CofdmFec));
    lines.push_back({IndexDigit(c.CofdmGuard), IndexDigit(c.CofdmBandwidth), IndexDigit(c.CofdmFftSize),
                     IndexDigit(c.CofdmPilot)});
    lines.push_back(PrintNumber(set.MapTransparency));
    lines.push_back(set.UiToolbarSuffix);
    return lines;
}

std::optional<OptionSet> ReadOptionSet(const std::vector<std::string>& lines, const OptionSet& current,
                                       std::size_t* badLine) {
    // Which line could not be read, for the message; the first line after the file when it is short.
    auto bad = [badLine](std::size_t line) -> std::optional<OptionSet> {
        if (badLine) *badLine = line;
        return std::nullopt;
    };
    if (lines.size() < kCofdmIndicesLine) return bad(lines.size() + 1);
    OptionSet set = current;
    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        LineValues values(lines[static_cast<std::size_t>(i - 1)]);
        const auto threshold = ToInt16(Of(Quantity::ScaleThreshold, values.Number()));
        const auto colour = ToInt32(Of(Quantity::Colour, values.Number()));
        if (!threshold || !colour || !values.AtEnd()) return bad(static_cast<std::size_t>(i));
        set.levels.LevelScaleValue(i) = *threshold;
        set.levels.LevelScaleColour(i) = *colour;
    }
    set.PropStudyOnSea = set.levels.LevelScaleValue(kScaleStudyOnSea) == 1;

    if (!ReadModelLine(lines[kModelLine - 1], set.propagation)) return bad(kModelLine);

    auto number = [&](std::size_t lineNumber) { return LineValues(lines[lineNumber - 1]).OnlyNumber(); };
    const auto cn = ToSingle(Of(Quantity::CofdmCn, number(44)));
    const auto toBestServer = ToInt16(Flag(number(45)));
    const auto giTime = ToInt16(Of(Quantity::GuardInterval, number(46)));
    const auto rxHeight = ToSingle(Of(Quantity::RxAntennaHeight, number(47)));
    const auto modulation = ToInt16(ListPosition(number(48)));
    const auto fec = ToInt16(ListPosition(number(49)));
    const std::pair<bool, std::size_t> read[] = {{cn.has_value(), 44},         {toBestServer.has_value(), 45},
                                                 {giTime.has_value(), 46},     {rxHeight.has_value(), 47},
                                                 {modulation.has_value(), 48}, {fec.has_value(), 49}};
    for (const auto& [ok, line] : read)
        if (!ok) return bad(line);
    set.cofdm.CofdmCN = *cn;
    set.cofdm.CofdmRxToBestServer = *toBestServer;
    set.cofdm.CofdmGiTime = *giTime;
    set.propagation.PropRxHeight = *rxHeight;
    set.cofdm.CofdmModulation = *modulation;
    set.cofdm.CofdmFec = *fec;
    if (!ReadCofdmIndices(lines[kCofdmIndicesLine - 1], set.cofdm)) return bad(kCofdmIndicesLine);

    if (!ReadTail(lines, set)) {
        set.MapTransparency = kDefaultMapTransparency;
        set.UiToolbarSuffix.clear();
    }
    return set;
}

TableLayout OptionFileLayout() {
    TableLayout layout;
    layout.name = "option file";
    const TableFieldSpec threshold = QuantityField("threshold", Quantity::ScaleThreshold);
    const TableFieldSpec colour = QuantityField("colour", Quantity::Colour);
    std::vector<std::string_view> positions;
    for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) positions.push_back(digit);
    enum Kind { kLine, kScaleBlanks, kScaleComma, kCn, kBestServer, kGiTime, kRxHeight, kListPosition };
    layout.kinds = {WholeLine("line", true),
                    BlankSeparatedLine("scale entry", {threshold, colour}),
                    DelimitedLine("scale entry", ',', {threshold, colour}),
                    OneFieldLine("C/N", TableField::Number),
                    TableLineKind{},
                    OneFieldLine("GI time", TableField::Number),
                    OneFieldLine("RX antenna height", TableField::Number),
                    TableLineKind{}};
    layout.kinds[kCn].fields[0].quantity = Quantity::CofdmCn;
    layout.kinds[kGiTime].fields[0].quantity = Quantity::GuardInterval;
    layout.kinds[kRxHeight].fields[0].quantity = Quantity::RxAntennaHeight;
    layout.kinds[kBestServer] = OneFieldLine("best server", TableField::Text);
    layout.kinds[kBestServer].fields[0] = CodeField("best server", {"0", "1"});
    layout.kinds[kListPosition] = OneFieldLine("list position", TableField::Text);
    layout.kinds[kListPosition].fields[0] = CodeField("list position", positions);
    // Each line by its place: the scale entries (a threshold and a colour, parted by blanks or a
    // comma), the numbers of lines 44 to 49; the model line, the COFDM digits and the tail are read
    // by ReadOptionSet from the line's text.
    layout.kindOf = [](std::string_view line, int number) {
        if (number >= 1 && number <= kLevelScaleEntries)
            return line.find(',') == std::string_view::npos ? static_cast<int>(kScaleBlanks) : static_cast<int>(kScaleComma);
        switch (number) {
            case 44: return static_cast<int>(kCn);
            case 45: return static_cast<int>(kBestServer);
            case 46: return static_cast<int>(kGiTime);
            case 47: return static_cast<int>(kRxHeight);
            case 48:
            case 49: return static_cast<int>(kListPosition);
            default: return static_cast<int>(kLine);
        }
    };
    layout.skipBlankLines = false;
    layout.keepLineText = true;
    layout.mayBeEmpty = true;  // ReadOptionSet names the line that is missing
    // The program writes the file: a last line without its line end is a file cut inside a value.
    layout.programWrites = true;
    layout.onDamaged = OnDamagedLine::Refuse;
    return layout;
}

std::vector<std::string> OptionFileLinesOf(const TableRead& read) {
    std::vector<std::string> lines;
    for (const TableRecord& r : read.records) lines.push_back(r.text);
    return lines;
}

bool SaveFileOption(const OptionSet& set, const std::string& appPath, const std::string& fil,
                    const std::optional<std::string>& srv) {
    WriteTextLines(OptionFilePath(appPath, fil, srv), OptionFileLines(set));
    return true;
}

bool LoadFileOption(OptionSet& set, const std::string& appPath, const std::string& fil,
                    const std::optional<std::string>& srv, UserInteraction& ui) {
    const std::string path = OptionFilePath(appPath, fil, srv);
    // A folder of the file's name is no missing file: it is named as unreadable below.
    if (!FileExists(path) && !FolderExists(path)) {
        ui.Message("Unable to find " + fil + " file");
        return false;
    }
    const TableRead file = ReadTableFile(path, OptionFileLayout());
    std::size_t badLine = 0;
    std::optional<OptionSet> read = file.Refused() ? std::nullopt : ReadOptionSet(OptionFileLinesOf(file), set, &badLine);
    if (!read) {
        std::string where = path;
        if (file.Refused() && file.damaged.Any()) badLine = static_cast<std::size_t>(file.damaged.first);
        if (badLine > 0) where += ", line " + std::to_string(badLine);
        ui.Message("Error while loading " + fil + " file (" + where + ")");
        return false;
    }
    set = std::move(*read);
    return true;
}

void SpreadBaseOptionFiles(const std::string& appPath) {
    for (const char* base : {"option", "default"}) {
        const std::string source = JoinPath(appPath, std::string(base) + ".txt");
        for (int digit = 0; digit <= 3; ++digit) {
            const std::string target = JoinPath(appPath, base + std::to_string(digit) + ".txt");
            if (FileExists(source) && !FileExists(target)) CopyFileIfExists(source, target);
        }
    }
}

OptionChanges CompareOptionSets(const OptionSet& before, const OptionSet& after) {
    const PropagationSettings& then = before.propagation;
    const PropagationSettings& now = after.propagation;
    OptionChanges changes;
    changes.pathsChanged = now.PropModelName != then.PropModelName || now.PropTimePercent != then.PropTimePercent ||
                           now.PropLocationPercent != then.PropLocationPercent ||
                           now.PropClutter != then.PropClutter || now.PropRxHeight != then.PropRxHeight;
    const auto entryChanged = [&](int i) { return after.levels.LevelScaleValue(i) != before.levels.LevelScaleValue(i); };
    changes.setChanged = changes.pathsChanged || entryChanged(kScaleFieldDemographic) ||
                         entryChanged(kScaleInterferenceDemographic) || entryChanged(kScaleQualityDemographic);
    changes.layoutChanged = after.UiToolbarSuffix != before.UiToolbarSuffix;
    return changes;
}

namespace {

bool AnyChange(const OptionChanges& c) { return c.setChanged || c.pathsChanged || c.layoutChanged; }

}  // namespace

void OptionSetInForce::Activated(const OptionSet& now) {
    if (!inForce_ || (left_ && AnyChange(CompareOptionSets(*left_, now)))) inForce_ = now;
    left_.reset();
}

bool OptionSetInForce::NewOwnCurveModel(const OptionSet& now) const {
    return now.propagation.PropModelName == kOwnCurvesModelName &&
           (!inForce_ || inForce_->propagation.PropModelName != kOwnCurvesModelName);
}

OptionChanges OptionSetInForce::Take(const OptionSet& now) {
    // Nothing known: what the studies were made with is unknown, so they count as stale; the
    // layout is the window's own.
    const OptionChanges changes = inForce_ ? CompareOptionSets(*inForce_, now) : OptionChanges{true, true, false};
    inForce_ = now;
    left_.reset();
    return changes;
}

}  // namespace nebw
