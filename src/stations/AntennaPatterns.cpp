#include "stations/AntennaPatterns.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/PatternFileText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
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
// A type-1 file goes on with a skipped line, the sizes R,C and R blocks of a skipped line and C
// samples. Every sample line holds its azimuth and its field and nothing more: a field shifted by
// a separator would otherwise be read from the wrong column. After the last line of the pattern
// only empty lines may follow: a line written twice would otherwise move every sample after it
// by 5 degrees without a word. A left-out sample would change the pattern, so a damaged line
// refuses the whole file.
enum PatternLineKind { kHeaderLine, kSampleLine, kSizesLine };
constexpr int kFirstVerticalLine = kPatternSamples + 4;  // after the header, the samples, the skip and the sizes

// What is known of the pattern when its lines are read: the type decides whether a vertical
// table follows, its sizes which lines it takes. The lines after those not yet known are passed
// over.
struct PatternShape {
    bool known = false;     // the type (and, for type 1, the sizes) read: every line has its kind
    bool vertical = false;  // type 1
    int blocks = -1;        // R and C once read
    int samples = -1;
};

TableLayout PatternLayout(PatternShape shape) {
    TableLayout layout;
    layout.name = "antenna pattern";
    layout.utf8 = true;  // the pattern text is held as UTF-8
    layout.onDamaged = OnDamagedLine::Refuse;
    layout.skipBlankLines = false;
    layout.kinds = {
        DelimitedLine("header", ',', {{"name", TableField::Text, true}, {"gain", TableField::Number}, {"type", TableField::Text, true}},
                      std::nullopt, true),
        DelimitedLine("sample", ',', {{"azimuth", TableField::Number}, {"field", TableField::Number}}),
        DelimitedLine("sizes", ',', {{"blocks", TableField::Number}, {"samples", TableField::Number}}),
    };
    layout.kindOf = [shape](std::string_view text, int line) {
        if (line == 1) return static_cast<int>(kHeaderLine);
        if (line <= 1 + kPatternSamples) return static_cast<int>(kSampleLine);
        if (shape.vertical) {
            if (line == kFirstVerticalLine - 2) return kTableSkip;
            if (line == kFirstVerticalLine - 1) return static_cast<int>(kSizesLine);
            const int at = line - kFirstVerticalLine;  // 0 = the first block's skipped line
            const int blockLines = shape.samples + 1;
            if (shape.known && at < shape.blocks * blockLines)
                return at % blockLines == 0 ? kTableSkip : static_cast<int>(kSampleLine);
        }
        if (!shape.known) return kTableSkip;
        return TrimBlanks(text, " \t").empty() ? kTableSkip : kTableDamaged;
    };
    return layout;
}

// The records of the text read with the shape, or the error naming the first damaged or
// missing line.
std::vector<TableRecord> PatternRecords(std::string_view text, const PatternShape& shape, int wanted) {
    TableRead read = ReadTableBytes(text, PatternLayout(shape), "pattern");
    if (read.damaged.Any()) throw AntennaPatternError("line " + std::to_string(read.damaged.first) + " not correct");
    if (static_cast<int>(read.records.size()) < wanted)
        throw AntennaPatternError("line " + std::to_string(read.records.empty() ? 1 : read.records.back().line + 1) +
                                  " missing");
    return std::move(read.records);
}

int CountOf(const TableRecord& r, std::size_t field, int most) {
    const double v = r.Number(field);
    if (v < 0 || v > most || v != std::floor(v))
        throw AntennaPatternError("line " + std::to_string(r.line) + " field " + std::to_string(field + 1) +
                                  " not a count of 0.." + std::to_string(most));
    return static_cast<int>(v);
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
        data.azimuthBlocks = CountOf(sizes, 0, VerticalFieldMatrix::kAzimuths);
        data.rowSamples = CountOf(sizes, 1, VerticalFieldMatrix::kRows);
        shape.blocks = data.azimuthBlocks;
        shape.samples = data.rowSamples;
    }
    // Read again knowing every line's kind.
    shape.known = true;
    const int vertical = data.azimuthBlocks * data.rowSamples;
    records = PatternRecords(text, shape, 1 + kPatternSamples + (data.hasVerticalTable ? 1 + vertical : 0));

    // A field whose square overflows would turn the table into infinities.
    const double largestField = std::sqrt(std::numeric_limits<double>::max());
    for (int i = 0; i < kPatternSamples; ++i) {
        const TableRecord& r = records[static_cast<std::size_t>(i) + 1];
        const double v = r.Number(1);
        if (v < 0 || v > largestField)
            throw AntennaPatternError("line " + std::to_string(r.line) + " relative field out of range");
        data.horizontalField[static_cast<std::size_t>(i)] = v;
    }
    data.verticalField.reserve(static_cast<std::size_t>(vertical));
    for (int k = 0; k < vertical; ++k)
        data.verticalField.push_back(records[static_cast<std::size_t>(2 + kPatternSamples + k)].Number(1));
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
    if (data.hasVerticalTable) {
        std::size_t k = 0;
        for (int b = 0; b < data.azimuthBlocks; ++b)
            for (int s = 0; s < data.rowSamples; ++s) matrix.AtAzimuthRow(b, s) = data.verticalField.at(k++);
        station.TxGainIsDbi = 1;
    } else {
        for (int a = 0; a < VerticalFieldMatrix::kAzimuths; ++a)
            for (int e = 0; e < VerticalFieldMatrix::kRows - 1; ++e) matrix.AtAzimuthRow(a, e) = 1.0;
        station.TxGainIsDbi = 0;
    }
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
