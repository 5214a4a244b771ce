#include "multiproject/RegisterImport.h"

#include "core/FileFields.h"
#include "core/FileReplacement.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "multiproject/LineRecords.h"
#include "multiproject/PlantsTable.h"
#include "stations/AntennaPatterns.h"
#include "stations/PatternFileText.h"
#include "stations/StationSlots.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

namespace nebw {

namespace {

constexpr std::size_t kSectors = 12;

// Columns `from` to `to` (1-based, inclusive); shorter where the line ends.
std::string_view Columns(std::string_view line, std::size_t from, std::size_t to) {
    if (line.size() < from) return {};
    return line.substr(from - 1, std::min(to, line.size()) - (from - 1));
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The register record's fields, in the order of RegisterLayout's columns.
enum RegisterField : std::size_t {
    kValidity = 0,
    kCode,
    kName,
    kSite,
    kLongitude,
    kLatitude,
    kFrequency,
    kPower,
    kHeight,
    kDirectional,
    kGainFactor,
    kPolarisation,
    kFirstSector,
    kMono = kFirstSector + kSectors,
};

// The power in kW, which alone must be a number.
double PowerKw(const TableRecord& r) {
    const double kW = r.Number(kPower);
    if (kW < 0) throw RegisterNotValid();
    return kW;
}

std::string DefaultText(double value) { return NumberText(value, 15, true); }

}  // namespace

std::string RegisterPatternName(std::string_view code) {
    std::string name = "AGCOM_SR-";
    for (const char c : code) {
        const auto u = static_cast<unsigned char>(c);
        name += (u < 128 && (std::isalnum(u) || c == '-' || c == '_')) ? c : '_';
    }
    return name;
}

bool RegisterLineValid(std::string_view line) {
    if (Upper(Columns(line, 1, 2)) != "FM") return false;
    if (Upper(Columns(line, 20, 22)) != "CNF") return false;
    const std::optional<double> degrees = FieldNumber(Columns(line, 235, 236));
    return degrees && *degrees >= 6 && *degrees <= 19;
}

const TableLayout& RegisterLayout() {
    static const TableLayout made = [] {
        const auto text = [](std::string_view name, bool blank) { return TableFieldSpec{name, TableField::Text, blank, 0}; };
        // 1-based columns as the register's documentation counts them.
        const auto at = [](std::size_t from, std::size_t to) { return std::pair<std::size_t, std::size_t>{from - 1, to - from + 1}; };
        std::vector<std::pair<std::size_t, std::size_t>> columns = {
            at(1, 2),     at(20, 28),   at(29, 48),   at(83, 102),  at(235, 240), at(241, 246),
            at(254, 260), at(261, 270), at(417, 420), at(460, 460), at(461, 463), at(464, 464)};
        // The power is in kW, the gain factor a ratio (0 or less read as 1, so any number) and the
        // sectors dB relative to 1 kW; the check also holds what they give (the power in W, the
        // antenna gain) to their quantities.
        std::vector<TableFieldSpec> fields = {
            text("FM", false), text("code", false), text("name", true), text("site", true),
            QuantityField("longitude", Quantity::Longitude, false, 0, TableField::PackedCoord),
            QuantityField("latitude", Quantity::Latitude, false, 0, TableField::PackedCoord),
            QuantityField("frequency", Quantity::FrequencyFm, false, 0, TableField::CommaNumber),
            QuantityField("power", Quantity::TxPowerKw, false, 0, TableField::CommaNumber),
            QuantityField("height", Quantity::AntennaHeight, true, 0, TableField::CommaNumber),
            text("directional", true), QuantityField("gain factor", Quantity::Unbounded, true, 1, TableField::CommaNumber), text("polarisation", true)};
        for (std::size_t k = 0; k < kSectors; ++k) {
            columns.push_back(at(478 + 3 * k, 480 + 3 * k));
            fields.push_back(QuantityField("sector", Quantity::SectorLevel, true, 0, TableField::CommaNumber));
        }
        columns.push_back(at(598, 598));
        fields.push_back(text("mono", true));
        TableLayout layout;
        layout.name = "FM register";
        layout.kinds = {FixedColumnLine("station", columns, fields, kPolarisation + 1), WholeLine("no station")};
        layout.kindOf = [](std::string_view line, int) {
            if (TrimBlanks(line, " \t").empty()) return kTableSkip;
            // A line that ends before its validity columns was cut short: damaged, not invalid.
            if (line.size() < 22) return kTableDamaged;
            if (Upper(Columns(line, 1, 2)) != "FM" || Upper(Columns(line, 20, 22)) != "CNF") return 1;
            if (line.size() < 236) return kTableDamaged;
            return RegisterLineValid(line) ? 0 : 1;
        };
        // A line the import cannot form (a directional antenna of no power) is damaged too.
        layout.check = [](const TableRecord& r) {
            if (r.kind != 0) return true;
            try {
                (void)ImportRegisterLine(r, r.line, "");
            } catch (const RegisterNotValid&) {
                return false;
            }
            return true;
        };
        // Columns are 8-bit bytes: recoding would move every column after a letter such as "à".
        layout.utf8 = true;
        layout.columnsAreBytes = true;
        return layout;
    }();
    return made;
}

RegisterAntenna RegisterLineAntenna(const TableRecord& r, double powerW) {
    RegisterAntenna a;
    a.directional = Upper(r.fields[kDirectional]) == "D";
    if (a.directional) {
        if (!(powerW > 0)) throw RegisterNotValid();
        std::array<double, kSectors> sector{};
        double M = 0;
        for (std::size_t k = 0; k < kSectors; ++k) {
            const double dB = r.Number(kFirstSector + k);
            sector[k] = std::pow(10.0, dB / 10);
            M = std::max(M, sector[k]);
        }
        a.gain = 10 * std::log10(M * 1000 / powerW);
        if (!InRange(Quantity::AntennaGain, a.gain)) throw RegisterNotValid();
        for (int z = 0; z < kPatternSamples; ++z) a.field.push_back(sector[static_cast<std::size_t>(z * 5 / 30)] / M);
    } else {
        double g = r.Number(kGainFactor);
        if (!(g > 0)) g = 1;
        // The gain is kept as its text with two decimals.
        a.gain = FieldNumber(FormatNumber(10 * std::log10(g), "#.00")).value_or(0);
        if (!InRange(Quantity::AntennaGain, a.gain)) throw RegisterNotValid();
        a.field.assign(kPatternSamples, 1.0);
    }
    return a;
}

namespace {

// A packed coordinate of the register as the table keeps it: without the blanks around it and
// with a decimal ("153300" becomes "153300.0", "15314." becomes "15314.0").
std::string TablePackedCoord(std::string_view column) {
    // Trimmed as the reader trims it: a carriage return in the columns goes with the blanks.
    std::string t(TrimBlanks(column, " \t\r"));
    if (t.find('.') == std::string::npos) t += '.';
    if (t.back() == '.') t += '0';
    return t;
}

}  // namespace

ImportedStation ImportRegisterLine(const TableRecord& r, int number, const std::string& antennaFolder) {
    // Minutes and seconds of a packed position stop at 59.
    if (!PackedMinutesAndSecondsHold(r.fields[kLongitude]) || !PackedMinutesAndSecondsHold(r.fields[kLatitude]))
        throw RegisterNotValid();
    // A directional antenna's sector columns must all stand: a line cut inside them would give
    // its missing sectors 0 dB.
    if (Upper(r.fields[kDirectional]) == "D")
        for (std::size_t k = 0; k < kSectors; ++k)
            if (r.fields[kFirstSector + k].size() != 3) throw RegisterNotValid();
    const std::string code = r.Text(kCode);
    std::string site = code + "-" + r.Text(kSite);
    site.erase(std::remove_if(site.begin(), site.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; }),
               site.end());
    const double powerW = PowerKw(r) * 1000;
    if (!InRange(Quantity::TxPower, powerW)) throw RegisterNotValid();
    const RegisterAntenna antenna = RegisterLineAntenna(r, powerW);
    const std::string name = RegisterPatternName(code);
    const std::string polarisation = Upper(r.fields[kPolarisation]);

    const std::vector<std::string> fields = {
        std::to_string(number),
        code,
        site,
        TablePackedCoord(r.fields[kLongitude]),
        TablePackedCoord(r.fields[kLatitude]),
        "0",
        "200",
        r.Text(kName),
        DefaultText(r.Number(kFrequency)),
        "FM",
        "0",
        DefaultText(powerW),
        "0",
        r.Text(kMono) == "1" ? "0" : "1",
        "0",
        antennaFolder,
        name,
        FormatNumber(antenna.gain, "#0.00"),
        polarisation == "V" ? "0" : polarisation == "H" ? "1" : "2",
        "0",
        "0",
        DefaultText(r.Number(kHeight)),
    };
    ImportedStation out;
    // A field that held the separator or a line break would shift every column after it or split
    // the record: they become "," and blanks.
    for (std::string f : fields) {
        std::replace(f.begin(), f.end(), ';', ',');
        std::replace(f.begin(), f.end(), '\r', ' ');
        std::replace(f.begin(), f.end(), '\n', ' ');
        out.record += f + ";";
    }

    PatternFileLines pattern;
    pattern.name = "File_daV";
    pattern.gain = FormatNumber(antenna.gain + 2.15, "#0.0");
    for (std::size_t k = 0; k < static_cast<std::size_t>(kPatternSamples); ++k)
        pattern.field[k] = antenna.directional ? FormatNumber(antenna.field[k], "0.000") : "1.000";
    pattern.emptyLastLine = true;
    out.pattern = {name, WritePatternFileText(pattern)};
    return out;
}

ImportedStation ImportRegisterLine(std::string_view line, int number, const std::string& antennaFolder) {
    TableLayout one = RegisterLayout();
    one.kindOf = nullptr;  // validity is the whole register's test
    const std::optional<TableRecord> record = ReadOneLine(line, std::move(one), "");
    if (!record || record->kind != 0) throw RegisterNotValid();
    return ImportRegisterLine(*record, number, antennaFolder);
}

namespace {

// The number of each line (by its 1-based number) among the register's station lines: blank lines
// count for nothing, so that a blank line moves no station's number; a damaged line keeps its
// number, so the others do not depend on it.
std::vector<int> StationPlaces(std::string_view bytes) {
    const std::string text = TableTextOf(bytes, true);
    const std::vector<std::string_view> lines = TextLinesOf(text);
    std::vector<int> places(lines.size() + 1, 0);
    int place = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!TrimBlanks(lines[i], " \t").empty()) places[i + 1] = ++place;
    return places;
}

}  // namespace

ImportedRegister ImportRegister(std::string_view bytes, const std::string& antennaFolder, const std::string& path) {
    const TableRead read = ReadTableBytes(bytes, RegisterLayout(), path);
    // A text with no good line would write an empty table over the old one.
    if (read.Refused()) throw RegisterNotValid(path);
    for (const TableRecord& r : read.records)
        if (r.kind != 0) throw RegisterNotValid(path);
    ImportedRegister out;
    out.damaged = read.damaged;
    const std::vector<int> places = StationPlaces(bytes);
    for (const TableRecord& r : read.records) {
        ImportedStation station = ImportRegisterLine(r, places.at(static_cast<std::size_t>(r.line)), antennaFolder);
        ++out.written;
        out.table += station.record + "\r\n";
        // Two lines of one code share a pattern file: the later line's text is written.
        const auto same = std::find_if(out.patterns.begin(), out.patterns.end(),
                                       [&](const ImportedPattern& p) { return p.name == station.pattern.name; });
        if (same != out.patterns.end()) same->text = std::move(station.pattern.text);
        else out.patterns.push_back(std::move(station.pattern));
    }
    return out;
}

ImportedRegister ImportRegisterFile(const std::string& path, const std::string& antennaFolder) {
    std::optional<std::string> bytes;
    if (!FolderExists(path)) bytes = ReadFileBytes(path);
    if (!bytes) throw RegisterNotValid(path);
    return ImportRegister(*bytes, antennaFolder, path);
}

std::string ImportedRegisterMessage(const ImportedRegister& imported, const std::string& registerPath,
                                    const std::string& appPath) {
    std::string text = std::string("Completed!!.\nFile ") + kAgcomTableName + " is been saved in directory " + appPath;
    text += "\n" + std::to_string(imported.written) + (imported.written == 1 ? " station" : " stations") + " written.";
    if (imported.damaged.Any()) text += "\n" + DamagedLinesMessage(registerPath, imported.damaged);
    return text;
}

void WriteImportedRegister(const ImportedRegister& imported, const std::string& antennaFolder,
                           const std::string& tablePath) {
    std::filesystem::create_directories(antennaFolder);
    std::vector<std::pair<std::string, std::string>> files;
    try {
        for (const ImportedPattern& p : imported.patterns) {
            const std::string path = AntennaPatternPath(antennaFolder, p.name);
            files.emplace_back(WriteTemporaryFile(path, p.text), path);
        }
        files.emplace_back(WriteTemporaryFile(tablePath, imported.table), tablePath);
    } catch (...) {
        std::error_code ec;
        for (const auto& f : files) std::filesystem::remove(f.first, ec);
        throw;
    }
    ReplaceFilesTogether(files);
}

std::string FinishInterruptedRegisterImport(const std::string& appPath) noexcept {
    namespace fs = std::filesystem;
    const std::string antenna = fs::path(AntennaFolder(appPath)).filename().string() + "/";
    const auto importWrites = [&antenna](const std::string& name) {
        if (name == kAgcomTableName) return true;
        const std::string pattern = name.substr(std::min(name.size(), antenna.size()));
        return name.rfind(antenna, 0) == 0 && pattern.find('/') == std::string::npos && pattern.size() > 4 &&
               pattern.ends_with(".pat");
    };
    try {
        FinishInterruptedReplacement(JoinPath(appPath, kAgcomTableName), importWrites);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace nebw
