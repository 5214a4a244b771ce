#include "multiproject/RegisterImport.h"

#include "core/FileFields.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/PatternFileText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

namespace nebw {

namespace {

constexpr int kSectors = 12;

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

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

std::string PointDecimal(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), ',', '.');
    return out;
}

// The number of columns that may use "," as decimal point; blank columns read as `blank`. Letters
// or a cut number damage the line.
double DecimalColumns(std::string_view line, std::size_t from, std::size_t to, double blank = 0) {
    const std::optional<double> value = FieldNumberOr(PointDecimal(Columns(line, from, to)), blank);
    if (!value) throw RegisterNotValid();
    return *value;
}

// The number of columns that must hold one.
double RequiredDecimalColumns(std::string_view line, std::size_t from, std::size_t to) {
    const std::optional<double> value = FieldNumberDecimalComma(Columns(line, from, to));
    if (!value) throw RegisterNotValid();
    return *value;
}

// The power in kW, which alone must be a number.
double PowerKw(std::string_view line) {
    const double kW = RequiredDecimalColumns(line, 261, 270);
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
    const double degrees = LeadingNumber(Columns(line, 235, 236));
    return degrees >= 6 && degrees <= 19;
}

RegisterAntenna RegisterLineAntenna(std::string_view line, double powerW) {
    RegisterAntenna a;
    a.directional = Upper(Columns(line, 460, 460)) == "D";
    if (a.directional) {
        if (!(powerW > 0)) throw RegisterNotValid();
        std::array<double, kSectors> sector{};
        double M = 0;
        for (std::size_t k = 0; k < kSectors; ++k) {
            const double dB = DecimalColumns(line, 478 + 3 * k, 480 + 3 * k);
            sector[k] = std::pow(10.0, dB / 10);
            M = std::max(M, sector[k]);
        }
        a.gain = 10 * std::log10(M * 1000 / powerW);
        if (!std::isfinite(a.gain)) throw RegisterNotValid();
        for (int z = 0; z < kPatternSamples; ++z) a.field.push_back(sector[static_cast<std::size_t>(z * 5 / 30)] / M);
    } else {
        double g = DecimalColumns(line, 461, 463, 1);
        if (!(g > 0)) g = 1;
        // The gain is kept as its text with two decimals.
        a.gain = LeadingNumber(FormatNumber(10 * std::log10(g), "#.00"));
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

ImportedStation ImportRegisterLine(std::string_view line, int number, const std::string& antennaFolder) {
    const std::string code = Trimmed(Columns(line, 20, 28));
    std::string site = code + "-" + Trimmed(Columns(line, 83, 102));
    site.erase(std::remove_if(site.begin(), site.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; }),
               site.end());
    const double powerW = PowerKw(line) * 1000;
    if (!std::isfinite(powerW)) throw RegisterNotValid();
    const RegisterAntenna antenna = RegisterLineAntenna(line, powerW);
    // The position is copied without the blanks around it: it must be a packed coordinate.
    if (!PackedCoordField(Columns(line, 235, 240)) || !PackedCoordField(Columns(line, 241, 246)))
        throw RegisterNotValid();
    const std::string name = RegisterPatternName(code);
    const std::string polarisation = Upper(Columns(line, 464, 464));

    const std::vector<std::string> fields = {
        std::to_string(number),
        code,
        site,
        TablePackedCoord(Columns(line, 235, 240)),
        TablePackedCoord(Columns(line, 241, 246)),
        "0",
        "200",
        Trimmed(Columns(line, 29, 48)),
        DefaultText(RequiredDecimalColumns(line, 254, 260)),
        "FM",
        "0",
        DefaultText(powerW),
        "0",
        LeadingNumber(Columns(line, 598, 598)) == 1 ? "0" : "1",
        "0",
        antennaFolder,
        name,
        FormatNumber(antenna.gain, "#0.00"),
        polarisation == "V" ? "0" : polarisation == "H" ? "1" : "2",
        "0",
        "0",
        DefaultText(DecimalColumns(line, 417, 420)),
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

ImportedRegister ImportRegister(std::string_view text, const std::string& antennaFolder) {
    std::vector<std::string_view> lines = SplitCrLf(text);
    ImportedRegister out;
    // Text after the last line end is no line: the file was cut inside it.
    if (!lines.empty() && !lines.back().empty()) out.damaged.Add(static_cast<int>(lines.size()));
    if (!lines.empty()) lines.pop_back();
    // A text with no line (empty, or without any CRLF) would write an empty table over the old one.
    if (lines.empty()) throw RegisterNotValid();
    for (const std::string_view line : lines)
        if (!RegisterLineValid(line)) throw RegisterNotValid();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ImportedStation station;
        try {
            station = ImportRegisterLine(lines[i], static_cast<int>(i) + 1, antennaFolder);
        } catch (const RegisterNotValid&) {
            out.damaged.Add(static_cast<int>(i) + 1);
            continue;
        }
        ++out.written;
        out.table += station.record + "\r\n";
        // Two lines of one code share a pattern file: the later line's text is written.
        const auto same = std::find_if(out.patterns.begin(), out.patterns.end(),
                                       [&](const ImportedPattern& p) { return p.name == station.pattern.name; });
        if (same != out.patterns.end()) same->text = std::move(station.pattern.text);
        else out.patterns.push_back(std::move(station.pattern));
    }
    if (out.written == 0) throw RegisterNotValid();
    return out;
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

}  // namespace nebw
