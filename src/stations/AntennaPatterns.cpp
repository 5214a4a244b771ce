#include "stations/AntennaPatterns.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/Quantities.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/PatternFileText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

namespace nebw {

namespace {

namespace fs = std::filesystem;

constexpr double kZeroFieldPower = 1E-8;

// The pattern file as the table reader takes it. Line 1 is the header (a name, the gain, the
// type; more fields may follow), lines 2 to 73 the horizontal samples (azimuth, relative field).
// A type-1 file goes on with a skipped line, the sizes R,C and R blocks, each of a line naming
// the block's azimuth ("AZ,10") and C samples (the angle below the horizontal, relative field).
// Every sample line holds its two fields and nothing more: a field shifted by a separator would
// otherwise be read from the wrong column. After the last line of the pattern only empty lines
// may follow: a line written twice would otherwise move every sample after it without a word.
// A line says where it stands: a sample's azimuth or angle, and a block's azimuth, must be the
// one of its place, so that two lines swapped or a line too many or too few is no other pattern.
// A left-out sample would change the pattern, so a damaged line refuses the whole file. Every
// writer ends the last line too, so a last line without its line end is a file cut inside it
// ("0.695" cut to "0.6" still reads as a number).
enum PatternLineKind { kHeaderLine, kHorizontalLine, kSizesLine, kBlockLine, kVerticalLine };
constexpr int kSkippedLine = kPatternSamples + 2;        // "VERTICAL": not read
constexpr int kSizesLineNumber = kPatternSamples + 3;    // R,C
constexpr int kFirstVerticalLine = kPatternSamples + 4;  // the first block's azimuth line

// What is known of the pattern when its lines are read: the type decides whether a vertical
// table follows, its sizes which lines it takes. The lines after those not yet known are passed
// over.
struct PatternShape {
    bool known = false;     // the type (and, for type 1, the sizes) read: every line has its kind
    bool vertical = false;  // type 1
    int blocks = -1;        // R and C once read
    int samples = -1;
};

// Where a line of the vertical table stands: its block and, for a sample line, its row (-1 on
// the block's azimuth line).
struct VerticalPlace {
    int block;
    int row;
};
VerticalPlace VerticalPlaceOf(int line, const PatternShape& shape) {
    const int at = line - kFirstVerticalLine;
    const int blockLines = shape.samples + 1;
    return {at / blockLines, at % blockLines - 1};
}

bool WholeWithin(double v, int most) { return v >= 1 && v <= most && v == std::floor(v); }

// Whether a line's fields that name its place name the place it stands at.
bool HoldsItsPlace(const TableRecord& r, const PatternShape& shape) {
    switch (r.kind) {
        case kHorizontalLine: return r.Number(0) == 5.0 * (r.line - 2);
        case kSizesLine:
            return WholeWithin(r.Number(0), VerticalFieldMatrix::kAzimuths) && WholeWithin(r.Number(1), VerticalFieldMatrix::kRows);
        case kBlockLine: return r.Number(1) == 10.0 * VerticalPlaceOf(r.line, shape).block;
        case kVerticalLine: return r.Number(0) == VerticalRowDepression(VerticalPlaceOf(r.line, shape).row);
        default: return true;
    }
}

TableLayout PatternLayout(PatternShape shape) {
    TableLayout layout;
    layout.name = "antenna pattern";
    layout.utf8 = true;  // the pattern text is held as UTF-8
    layout.onDamaged = OnDamagedLine::Refuse;
    layout.skipBlankLines = false;
    layout.programWrites = true;
    // The type is a code the reading reads itself: 1 means a vertical table follows, anything else
    // none. A type of the wrong kind is caught by the lines that follow (a vertical table after a
    // type 2, none after a type 1). The sizes are counts HoldsItsPlace holds to the table's; the
    // vertical samples' angle is below the horizontal, held to the range of an elevation angle,
    // which is the same both ways.
    layout.kinds = {
        DelimitedLine("header", ',',
                      {{"name", TableField::Text, true}, QuantityField("gain", Quantity::AntennaGain), {"type", TableField::Text, true}},
                      std::nullopt, true),
        DelimitedLine("horizontal sample", ',',
                      {QuantityField("azimuth", Quantity::Azimuth), QuantityField("field", Quantity::RelativeField)}),
        DelimitedLine("sizes", ',', {QuantityField("blocks", Quantity::Count), QuantityField("samples", Quantity::Count)}),
        DelimitedLine("block", ',', {{"label", TableField::Text, true}, QuantityField("azimuth", Quantity::Azimuth)}),
        DelimitedLine("vertical sample", ',',
                      {QuantityField("angle", Quantity::ElevationAngle), QuantityField("field", Quantity::RelativeField)}),
    };
    layout.kindOf = [shape](std::string_view text, int line) {
        if (line == 1) return static_cast<int>(kHeaderLine);
        if (line <= 1 + kPatternSamples) return static_cast<int>(kHorizontalLine);
        if (shape.vertical) {
            if (line == kSkippedLine) return kTableSkip;
            if (line == kSizesLineNumber) return static_cast<int>(kSizesLine);
            if (shape.known && line - kFirstVerticalLine < shape.blocks * (shape.samples + 1))
                return static_cast<int>(VerticalPlaceOf(line, shape).row < 0 ? kBlockLine : kVerticalLine);
        }
        if (!shape.known) return kTableSkip;
        return TrimBlanks(text, " \t").empty() ? kTableSkip : kTableDamaged;
    };
    layout.check = [shape](const TableRecord& r) { return HoldsItsPlace(r, shape); };
    return layout;
}

// What belongs at a line, as a refusal says it.
std::string ExpectedAt(int line, const PatternShape& shape) {
    const auto range = [](Quantity q) { return RangeText(RangeOf(q)); };
    const std::string field = "a relative field " + range(Quantity::RelativeField);
    if (line == 1) return "a name, a gain " + range(Quantity::AntennaGain) + " and the type expected";
    if (line <= 1 + kPatternSamples) return "azimuth " + std::to_string(5 * (line - 2)) + " and " + field + " expected";
    if (shape.vertical && line == kSizesLineNumber)
        return "the number of azimuth blocks, 1 to " + std::to_string(VerticalFieldMatrix::kAzimuths) +
               ", and of samples per block, 1 to " + std::to_string(VerticalFieldMatrix::kRows) + ", expected";
    if (shape.vertical && shape.known && line - kFirstVerticalLine < shape.blocks * (shape.samples + 1)) {
        const VerticalPlace at = VerticalPlaceOf(line, shape);
        if (at.row < 0) return "the line of the block at azimuth " + std::to_string(10 * at.block) + " expected";
        return "angle " + NumberText(VerticalRowDepression(at.row), 15, true) + " and " + field + " expected";
    }
    return "the pattern ended on an earlier line";
}

// The records of the text read with the shape, or the error naming the first damaged or
// missing line and what belongs there.
std::vector<TableRecord> PatternRecords(std::string_view text, const PatternShape& shape, int wanted) {
    TableRead read = ReadTableBytes(text, PatternLayout(shape), "pattern");
    if (read.damaged.Any()) {
        const int line = read.damaged.first;
        if (read.lastLineUnended && line == read.lines)
            throw AntennaPatternError("line " + std::to_string(line) + " has no line end: the file is cut");
        throw AntennaPatternError("line " + std::to_string(line) + " not correct (" + ExpectedAt(line, shape) + ")");
    }
    if (static_cast<int>(read.records.size()) < wanted)
        throw AntennaPatternError("line " + std::to_string(read.records.empty() ? 1 : read.records.back().line + 1) +
                                  " missing");
    return std::move(read.records);
}

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), FoldCase);
    return out;
}

// The file a station's pattern path names: the path itself, or the file of its folder whose name
// differs only in ASCII letter case (the first by name when there are several). Names are taken
// literally: "*" and "?" are characters here.
std::optional<std::string> FindPatternFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string wanted = Folded(slash == std::string::npos ? path : path.substr(slash + 1));
    std::optional<std::string> best;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (Folded(name) != wanted || !it->is_regular_file(typeEc)) continue;
        if (!best || name < *best) best = name;
    }
    if (!best) return std::nullopt;
    return slash == std::string::npos ? *best : folder + *best;
}

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s, " ")); }

}  // namespace

AntennaPatternData ParseAntennaPattern(std::string_view text) {
    AntennaPatternData data;
    PatternShape shape;
    std::vector<TableRecord> records = PatternRecords(text, shape, 1 + kPatternSamples);
    data.gain = records[0].Number(1);
    data.hasVerticalTable = FieldNumber(records[0].fields[2]) == 1.0;
    shape.vertical = data.hasVerticalTable;
    if (data.hasVerticalTable) {
        // The sizes say which lines hold the vertical samples.
        const TableRecord sizes = PatternRecords(text, shape, 2 + kPatternSamples).at(1 + kPatternSamples);
        data.azimuthBlocks = static_cast<int>(sizes.Number(0));
        data.rowSamples = static_cast<int>(sizes.Number(1));
        shape.blocks = data.azimuthBlocks;
        shape.samples = data.rowSamples;
    }
    // Read again knowing every line's kind and place.
    shape.known = true;
    records = PatternRecords(text, shape,
                             1 + kPatternSamples + (data.hasVerticalTable ? 1 + data.azimuthBlocks * (1 + data.rowSamples) : 0));

    std::size_t k = 1;
    for (double& field : data.horizontalField) field = records.at(k++).Number(1);
    if (data.hasVerticalTable) ++k;  // the sizes
    for (; k < records.size(); ++k)
        if (records[k].kind == kVerticalLine) data.verticalField.push_back(records[k].Number(1));
    return data;
}

std::string IsotropicPatternText() {
    PatternFileLines lines;
    lines.name = "ISO";
    lines.gain = "0.0";
    lines.field.fill("1");
    return WritePatternFileText(lines);
}

void ExpandHorizontalPattern(const std::array<double, kPatternSamples>& field, HorizontalPowerTable& table) {
    for (int d = 0; d < HorizontalPowerTable::kDegrees; ++d) {
        const int j = d / 5;
        const double a = field[static_cast<std::size_t>(j)];
        const double b = field[static_cast<std::size_t>((j + 1) % kPatternSamples)];
        const double v = a + (d - 5 * j) * (b - a) / 5;
        const double power = v * v;
        // A field so small that its square is 0 counts as a null too.
        table.AtDegree(d) = power == 0 ? kZeroFieldPower : power;
    }
}

void ApplyAntennaPattern(const AntennaPatternData& data, StationRecord& station, AntennaPattern& tables) {
    station.TxGain = data.gain;
    auto& matrix = tables.AntennaMatrix;
    // The whole table is written: no cell keeps what an earlier pattern put there.
    for (int a = 0; a < VerticalFieldMatrix::kAzimuths; ++a)
        for (int e = 0; e < VerticalFieldMatrix::kRows; ++e) matrix.AtAzimuthRow(a, e) = kVerticalFieldNotGiven;
    if (data.hasVerticalTable) {
        std::size_t k = 0;
        for (int b = 0; b < data.azimuthBlocks; ++b)
            for (int s = 0; s < data.rowSamples; ++s) matrix.AtAzimuthRow(b, s) = data.verticalField.at(k++);
    }
    station.TxGainIsDbi = data.hasVerticalTable ? 1 : 0;
    ExpandHorizontalPattern(data.horizontalField, tables.HorizontalPatternTable);
}

std::string AntennaPatternPath(const std::string& folder, const std::string& name) {
    return JoinPath(folder, name + ".pat");
}

std::shared_ptr<const AntennaPatternCache::Pattern> AntennaPatternCache::Find(const std::string& file) const {
    const auto it = std::find_if(kept_.begin(), kept_.end(), [&](const auto& p) { return p->file == file; });
    if (it == kept_.end() || FileStampOf(file) != (*it)->stamp) return nullptr;
    return *it;
}

void AntennaPatternCache::Keep(const std::string& file, const FileStamp& before, std::string text,
                               const AntennaPatternData& data) {
    // A file written while it was read may hold neither text: it is read again next time.
    if (FileStampOf(file) != before) return;
    std::erase_if(kept_, [&](const auto& p) { return p->file == file; });
    if (kept_.size() >= kKept) kept_.pop_front();
    kept_.push_back(std::make_shared<const Pattern>(Pattern{file, before, std::move(text), data}));
}

AntennaLoadResult LoadAntenna(StationSlots& stations, int pl, const std::string& appPath, bool mpActive,
                              UserInteraction& ui, AntennaPatternCache* cache) {
    StationRecord& station = stations.Slot(pl);
    AntennaPattern& tables = stations.Pattern(pl);
    stations.AntLoadError.clear();

    // One message naming the file; the editor's slot is no station of the user's.
    const auto fail = [&](const char* what, const std::string& reason = {}) {
        const std::string file = AntennaPatternPath(station.TxAntennaDir, station.TxAntennaName);
        const std::string who =
            pl == kAntennaScratchSlot ? std::string() : "TX Station n. " + std::to_string(pl + 1) + ": ";
        ui.Message(who + what + "\n[" + file + "]" + (reason.empty() ? "" : "\n" + reason), "NEBW",
                   MessageIcon::None);
        return AntennaLoadResult::Failed;
    };

    // The text is read and checked whole before anything of the slot changes.
    std::string text = station.TxPatternText;
    AntennaLoadResult result = AntennaLoadResult::Loaded;
    AntennaPatternData data;
    bool parsed = false;
    std::optional<std::string> readFile;  // the file the text was read from, when one was
    std::optional<FileStamp> readStamp;   // its stamp before it was read
    if (text == kPatternNotLoaded || text.empty()) {
        const std::string path = AntennaPatternPath(station.TxAntennaDir, station.TxAntennaName);
        // A folder of the file's name is no missing file: it is named as unreadable.
        if (FileExists(path) || FolderExists(path)) {
            const auto found = FindPatternFile(path);
            if (const auto kept = cache && found ? cache->Find(*found) : nullptr) {
                text = kept->text;
                data = kept->data;
                parsed = true;
            } else {
                if (found) {
                    // A file written just before it is read may be written again unseen: not kept.
                    const std::int64_t readAt = FileClockNow();
                    readStamp = FileStampOf(*found);
                    if (readStamp && !StampSettled(*readStamp, readAt)) readStamp.reset();
                }
                const auto bytes = found ? ReadFileBytes(*found) : std::nullopt;
                if (!bytes) return fail("unable to read Antenna file...");
                text = TableTextOf(*bytes, false);
                readFile = found;
            }
        } else {
            result = AntennaLoadResult::IsotropicFallback;
            text = IsotropicPatternText();
        }
    }

    if (!parsed) {
        try {
            data = ParseAntennaPattern(text);
        } catch (const AntennaPatternError& e) {
            // The file is there but is no pattern: named as damaged, with what is wrong in it.
            return fail("Antenna file not correct...", e.what());
        }
        if (cache && readFile && readStamp) cache->Keep(*readFile, *readStamp, text, data);
    }

    if (result == AntennaLoadResult::IsotropicFallback) {
        const std::string path = AntennaPatternPath(station.TxAntennaDir, station.TxAntennaName);
        stations.AntLoadError = path;
        // Asking for the isotropic pattern by name is no mistake worth a message; during a
        // multi-project run the caller collects AntLoadError instead.
        if (station.TxAntennaName.find(kIsotropicAntennaName) == std::string::npos && !mpActive)
            ui.Message("Unable to find antenna file [" + path + "]. Isotropic pattern will be set", "NEBW",
                       MessageIcon::None);
        station.TxAntennaDir = AntennaFolder(appPath);
        station.TxAntennaName = kIsotropicAntennaName;
    }
    station.TxPatternText = std::move(text);
    ApplyAntennaPattern(data, station, tables);
    return result;
}

void FixAntennaFileNames(const std::string& folder, UserInteraction& ui) {
    const std::string dir = Trimmed(folder);
    if (dir.empty() || !FolderExists(dir)) return;

    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    // Renaming while a listing is open may show an entry twice or not at all: list first, in a
    // fixed order.
    std::sort(names.begin(), names.end());
    std::set<std::string> taken;  // every entry, folded, so that no rename lands on a name in use
    for (const auto& n : names) taken.insert(Folded(n));

    for (const auto& name : names) {
        ui.Yield();
        const std::string folded = Folded(name);
        if (folded.size() < 5 || folded.compare(folded.size() - 5, 5, " .pat") != 0) continue;
        const std::string from = JoinPath(dir, name);
        std::error_code typeEc;
        if (!fs::is_regular_file(from, typeEc)) continue;
        std::string stem = name.substr(0, name.size() - 4);
        stem.erase(stem.find_last_not_of(' ') + 1);
        if (stem.empty()) continue;  // " .pat" would become the hidden ".pat"
        const std::string target = stem + ".pat";
        if (taken.count(Folded(target))) continue;
        std::error_code renameEc;
        fs::rename(from, JoinPath(dir, target), renameEc);
        if (renameEc) throw FileError(renameEc.message() + " [" + from + "]");
        taken.erase(folded);
        taken.insert(Folded(target));
    }
}

bool FixAntennaFileNamesAtStart(const std::string& folder, UserInteraction& ui) {
    try {
        FixAntennaFileNames(folder, ui);
        return true;
    } catch (const FileError& e) {
        ui.Message(std::string("Antenna file names... ") + e.what());
        return false;
    }
}

}  // namespace nebw
