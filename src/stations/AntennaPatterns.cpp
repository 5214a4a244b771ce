#include "stations/AntennaPatterns.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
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

// Field `index` (0-based) of a ","-separated line, or nullopt when the line has fewer fields.
std::optional<std::string_view> Field(std::string_view line, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) return std::nullopt;
        start = comma + 1;
    }
    const std::size_t comma = line.find(',', start);
    return line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
}

// Walks the lines of a pattern text in order; every read names the line (1-based) in its error.
class PatternReader {
public:
    // The pattern format knows only CR LF: a file with other line ends reads as one long line and
    // fails for want of lines, which is what tells the user that it is not a pattern file.
    explicit PatternReader(std::string_view text) : lines_(SplitCrLf(text)) {}

    void Skip() { ++next_; }
    std::string_view Next() {
        if (next_ >= lines_.size())
            throw AntennaPatternError("line " + std::to_string(next_ + 1) + " missing");
        return lines_[next_++];
    }
    int LineNumber() const { return static_cast<int>(next_); }  // of the line read last

    std::string_view FieldOf(std::string_view line, int index) const {
        const auto f = Field(line, index);
        if (!f) throw AntennaPatternError(Where(index) + " missing");
        return *f;
    }
    double NumberOf(std::string_view line, int index) const {
        double v = 0;
        if (!ParseWholeNumber(FieldOf(line, index), v)) throw AntennaPatternError(Where(index) + " not a number");
        return v;
    }
    int CountOf(std::string_view line, int index, int most) const {
        const double v = NumberOf(line, index);
        if (v < 0 || v > most || v != std::floor(v))
            throw AntennaPatternError(Where(index) + " not a count of 0.." + std::to_string(most));
        return static_cast<int>(v);
    }

private:
    std::string Where(int index) const {
        return "line " + std::to_string(LineNumber()) + " field " + std::to_string(index + 1);
    }
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
};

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
    PatternReader in(text);
    AntennaPatternData data;

    const std::string_view header = in.Next();
    data.gain = in.NumberOf(header, 1);
    double type = 0;
    data.hasVerticalTable = ParseWholeNumber(in.FieldOf(header, 2), type) && type == 1;

    // A field whose square overflows would turn the table into infinities.
    const double largestField = std::sqrt(std::numeric_limits<double>::max());
    for (int i = 0; i < kPatternSamples; ++i) {
        const std::string_view line = in.Next();
        const double v = in.NumberOf(line, 1);
        if (v < 0 || v > largestField)
            throw AntennaPatternError("line " + std::to_string(in.LineNumber()) + " relative field out of range");
        data.horizontalField[static_cast<std::size_t>(i)] = v;
    }

    if (data.hasVerticalTable) {
        in.Skip();
        const std::string_view sizes = in.Next();
        data.azimuthBlocks = in.CountOf(sizes, 0, VerticalFieldMatrix::kAzimuths);
        data.rowSamples = in.CountOf(sizes, 1, VerticalFieldMatrix::kRows);
        data.verticalField.reserve(static_cast<std::size_t>(data.azimuthBlocks) * data.rowSamples);
        for (int b = 0; b < data.azimuthBlocks; ++b) {
            in.Skip();
            for (int s = 0; s < data.rowSamples; ++s) {
                const std::string_view line = in.Next();
                data.verticalField.push_back(in.NumberOf(line, 1));
            }
        }
    }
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

AntennaLoadResult LoadAntenna(StationSlots& stations, int pl, const std::string& appPath, bool mpActive,
                              UserInteraction& ui) {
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
    if (text == kPatternNotLoaded || text.empty()) {
        const std::string path = AntennaPatternPath(station.TxAntennaDir, station.TxAntennaName);
        if (FileExists(path)) {
            const auto found = FindPatternFile(path);
            const auto bytes = found ? ReadFileBytes(*found) : std::nullopt;
            if (!bytes) return fail("unable to read Antenna file...");
            text = Cp1252ToUtf8(*bytes);
        } else {
            result = AntennaLoadResult::IsotropicFallback;
            text = IsotropicPatternText();
        }
    }

    AntennaPatternData data;
    try {
        data = ParseAntennaPattern(text);
    } catch (const AntennaPatternError& e) {
        // The file is there but is no pattern: named as damaged, with what is wrong in it.
        return fail("Antenna file not correct...", e.what());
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
