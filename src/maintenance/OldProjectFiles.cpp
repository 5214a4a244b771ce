#include "maintenance/OldProjectFiles.h"

#include "core/FileFields.h"
#include "core/Quantities.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace nebw {

namespace fs = std::filesystem;

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// An error's description with the file it is about on a line of its own.
std::string NamedError(int number, const std::string& path) {
    return OldErrorDescription(number) + "\n" + FileNameOf(path);
}

struct WholeFile {
    std::string path;  // as found, in its own letter case
    std::string bytes;
};

WholeFile ReadWhole(const std::string& wanted) {
    WholeFile file{FindFileAnyCase(wanted), {}};
    if (file.path.empty()) {
        // Something of that name that is no file (a folder) is there, but cannot be read.
        std::error_code ec;
        if (fs::exists(wanted, ec)) throw OldFileError(kOldErrPathAccess, NamedError(kOldErrPathAccess, wanted));
        throw OldFileError(kOldErrFileNotFound, OldErrorDescription(kOldErrFileNotFound));
    }
    auto bytes = ReadFileBytes(file.path);
    if (!bytes) throw OldFileError(kOldErrPathAccess, NamedError(kOldErrPathAccess, file.path));
    file.bytes = std::move(*bytes);
    return file;
}

[[noreturn]] void OutOfRange() { throw OldFileError(kOldErrSubscript, OldErrorDescription(kOldErrSubscript)); }

}  // namespace

std::string OldErrorDescription(int number) {
    switch (number) {
    case kOldErrInvalidArgument: return "Invalid procedure call or argument";
    case kOldErrSubscript: return "Subscript out of range";
    case kOldErrFileNotFound: return "File not found";
    case kOldErrPastEnd: return "Input past end of file";
    case kOldErrPathAccess: return "Path/File access error";
    case kOldErrCancel: return "Cancel was selected.";
    default: return "Application-defined or object-defined error";
    }
}

OldProjectLayout OldProjectLayoutOf(std::string_view mark) {
    struct Row {
        std::string_view mark;
        int h, s;
    };
    static constexpr Row rows[] = {{"** ", 9, 13},  {"***", 11, 13}, {"**n", 11, 14}, {"**o", 11, 16},
                                   {"**p", 11, 17}, {"**q", 12, 17}, {"**r", 12, 17}, {"**s", 12, 20}};
    OldProjectLayout layout;
    for (std::size_t g = 0; g < std::size(rows); ++g) {
        if (rows[g].mark != mark) continue;
        layout.generation = static_cast<int>(g) + 1;
        layout.lastHeaderRecord = rows[g].h;
        layout.blockSize = rows[g].s;
        break;
    }
    layout.lastRecord = layout.lastHeaderRecord + 10 * layout.blockSize;
    return layout;
}

OldProjectSummary ReadOldProjectFile(const std::string& path) {
    const std::string bytes = ReadWhole(path).bytes;
    std::vector<std::string> records(kOldRecords, std::string(kOldRecordSize, ' '));
    auto readRecord = [&](int k) {
        const std::size_t from = static_cast<std::size_t>(k) * kOldRecordSize;
        if (from >= bytes.size()) return;  // past the end: blank
        const std::string part = bytes.substr(from, kOldRecordSize);
        records[static_cast<std::size_t>(k)].replace(0, part.size(), part);
    };
    // Records are written whole: an empty file, or one cut inside a record, is no project.
    if (bytes.empty() || bytes.size() % kOldRecordSize != 0) throw OldProjectNotCorrect();
    readRecord(0);
    const OldProjectLayout layout = OldProjectLayoutOf(std::string_view(records[0]).substr(0, 3));
    // Every project of a generation holds its header and its ten blocks: a file cut at a record
    // boundary would read its missing records as blanks.
    if (bytes.size() < static_cast<std::size_t>(layout.lastRecord + 1) * kOldRecordSize) throw OldProjectNotCorrect();
    for (int k = 0; k <= layout.lastRecord && k < kOldRecords; ++k) readRecord(k);
    // A number record holds one number (a blank one reads 0); letters or a cut number mean the
    // file is no project.
    auto number = [&](int k) {
        const std::optional<double> value = FieldNumberOr(records[static_cast<std::size_t>(k)], 0);
        if (!value) throw OldProjectNotCorrect();
        return *value;
    };

    OldProjectSummary summary;
    summary.generation = layout.generation;
    const int header = layout.generation == 0 ? 4 : 5;
    summary.populationFlag = number(header);
    summary.lastTransmitter = number(header + 1);
    for (int i = 0; i <= summary.lastTransmitter; ++i) {
        if (i >= kOldTransmitters) OutOfRange();
        const int s = layout.lastHeaderRecord + i * layout.blockSize;
        if (s + layout.blockSize >= kOldRecords) OutOfRange();
        const auto t = static_cast<std::size_t>(i);
        // A frequency is blank (0) where a block holds none, else one a station has.
        summary.frequency[t] = number(s + 4);
        if (summary.frequency[t] != 0 && !InRange(Quantity::FrequencyAnyService, summary.frequency[t]))
            throw OldProjectNotCorrect();
        summary.broadcaster[t] = Cp1252ToUtf8(records[static_cast<std::size_t>(s + 7)]);
        summary.site[t] = Cp1252ToUtf8(records[static_cast<std::size_t>(s + 8)]);
    }
    return summary;
}

std::string PopulationFilePath(const std::string& folder, const std::string& fileName) {
    const std::size_t at = Folded(fileName).find(".neb");
    if (at == std::string::npos)
        throw OldFileError(kOldErrInvalidArgument, OldErrorDescription(kOldErrInvalidArgument));
    return JoinPath(folder, fileName.substr(0, at) + ".NEP");
}

std::string_view NepField(std::string_view line, NepColumn column) {
    const std::size_t from = static_cast<std::size_t>(column.first - 1);
    if (from >= line.size()) return {};
    return line.substr(from, static_cast<std::size_t>(column.width));
}

namespace {

std::pair<std::size_t, std::size_t> Columns(NepColumn c) {
    return {static_cast<std::size_t>(c.first - 1), static_cast<std::size_t>(c.width)};
}

// The fields of a municipality record, in column order.
constexpr std::size_t kNepNameField = 1;
constexpr std::size_t kNepRegionField = 2;
constexpr std::size_t kNepProvinceField = 3;
constexpr std::size_t kNepResidentsField = 4;

}  // namespace

const TableLayout& NepPopulationLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "NEP population file";
        // The area is in hundredths of a square kilometre: hectares.
        layout.kinds = {FixedColumnLine("municipality",
                                        {Columns(kNepFrequency), Columns(kNepName), Columns(kNepRegion),
                                         Columns(kNepProvince), Columns(kNepPopulation), Columns(kNepArea),
                                         Columns(kNepFieldStrength), Columns(kNepQuality)},
                                        {QuantityField("frequency", Quantity::FrequencyAnyService),
                                         {"name", TableField::Text, true},
                                         {"region", TableField::Text, true},
                                         {"province", TableField::Text, true},
                                         QuantityField("residents", Quantity::Population, true),
                                         QuantityField("area", Quantity::AreaHectares, true),
                                         QuantityField("field strength", Quantity::FieldStrength, true),
                                         {"quality", TableField::Text, true}},
                                        7)};
        // A line of blanks carries nothing; one with blank frequency columns but text after them is
        // a municipality line that lost its frequency.
        layout.kindOf = [](std::string_view line, int) {
            if (TrimBlanks(line).empty()) return kTableSkip;
            return TrimBlanks(NepField(line, kNepFrequency), " ") == "Freq." ? kTableSkip : 0;
        };
        layout.check = [](const TableRecord& r) {
            // Columns are padded with blanks: a tab moves every later column.
            for (const std::string& f : r.fields)
                if (f.find('\t') != std::string::npos) return false;
            return true;
        };
        // A file of its title alone is the population file of a project that serves no one.
        layout.mayBeEmpty = true;
        return layout;
    }();
    return made;
}

TableRead ReadNepPopulationTable(std::string_view bytes, const std::string& path) {
    TableRead read = ReadTableBytes(bytes, NepPopulationLayout(), path);
    // A file of blanks is refused, with or without a byte-order mark before them.
    if (TrimBlanks(TableTextOf(bytes, false), " \t\r\n").empty() || (read.records.empty() && read.damaged.Any())) {
        read.records.clear();
        read.refusal = FileNotCorrectMessage(path);
    }
    return read;
}

PopulationSummary ReadOldPopulationFile(const std::string& path) {
    const WholeFile file = ReadWhole(path);
    // The whole file is read before anything is summed: a refused one gives no summary.
    const TableRead read = ReadNepPopulationTable(file.bytes, file.path);
    if (read.Refused()) throw OldFileError(kOldErrPastEnd, NamedError(kOldErrPastEnd, file.path));

    PopulationSummary summary;
    summary.damagedMessage = read.DamagedMessage();
    double largest = 0;
    std::set<std::string> seen;
    DamagedLines repeated;
    for (const TableRecord& municipality : read.records) {
        // A municipality is served once, however often its line is written.
        if (!seen.insert(MunicipalityKey(municipality)).second) {
            repeated.Add(municipality.line);
            continue;
        }
        const double population = municipality.Number(kNepResidentsField);
        summary.servedPopulation += population;
        if (population > largest) {
            largest = population;
            summary.mainMunicipality = municipality.Text(kNepNameField);
        }
    }
    summary.repeatedMessage = RepeatedMunicipalitiesMessage(file.path, repeated);
    return summary;
}

std::string MunicipalityKey(const TableRecord& municipality) {
    return municipality.Text(kNepNameField) + '\t' + municipality.Text(kNepRegionField) + '\t' +
           municipality.Text(kNepProvinceField);
}

std::string RepeatedMunicipalitiesMessage(const std::string& path, const DamagedLines& repeated) {
    if (!repeated.Any()) return {};
    const std::string lines =
        repeated.count == 1 ? "1 line repeats" : std::to_string(repeated.count) + " lines repeat";
    return FileNameOf(path) + ": " + lines + " a municipality written before, counted once (the first is line " +
           std::to_string(repeated.first) + ").";
}

std::string FindFileAnyCase(const std::string& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string wanted = Folded(slash == std::string::npos ? path : path.substr(slash + 1));
    std::string best;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (Folded(name) != wanted || !it->is_regular_file(typeEc)) continue;
        if (best.empty() || name < best) best = name;
    }
    if (best.empty()) return {};
    return slash == std::string::npos ? best : JoinPath(folder, best);
}

}  // namespace nebw
