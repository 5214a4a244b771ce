#include "multiproject/PlantsTable.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace nebw {

namespace {

constexpr std::size_t kPlantFields = 22;

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

[[noreturn]] void OutOfRange(std::size_t field) {
    throw std::invalid_argument("plants table field " + std::to_string(field) + " is out of range");
}

[[noreturn]] void NotANumber(std::size_t field) {
    throw std::invalid_argument("plants table field " + std::to_string(field) + " is not a number");
}

// The number of a field; an empty field reads as 0, letters or a cut number are refused.
double FieldValue(const std::vector<std::string>& f, std::size_t i) {
    const std::optional<double> value = FieldNumberOr(f[i], 0);
    if (!value) NotANumber(i);
    return *value;
}

// A packed coordinate; an empty field (of a line the listing does not list) reads as 0.
double Coordinate(const std::vector<std::string>& f, std::size_t i) {
    if (f[i].empty()) return 0;
    const std::optional<double> value = PackedCoordField(f[i]);
    if (!value) NotANumber(i);
    return *value;
}

// A whole number of the field, half to even; a value the station field cannot hold is refused.
template <typename T>
T Whole(const std::vector<std::string>& f, std::size_t i) {
    const double value = RoundHalfEven(FieldValue(f, i));
    if (!(value >= static_cast<double>(std::numeric_limits<T>::min()) &&
          value <= static_cast<double>(std::numeric_limits<T>::max())))
        OutOfRange(i);
    return static_cast<T>(value);
}

double Number(const std::vector<std::string>& f, std::size_t i) {
    const double value = FieldValue(f, i);
    if (!std::isfinite(value)) OutOfRange(i);
    return value;
}

float Single(const std::vector<std::string>& f, std::size_t i) {
    const double value = Number(f, i);
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) OutOfRange(i);
    return static_cast<float>(value);
}

}  // namespace

std::vector<std::string_view> PlantsTableLines(std::string_view text) {
    bool unended = false;
    std::vector<std::string_view> lines = TableLines(text, &unended);
    if (unended) lines.pop_back();
    return lines;
}

bool PlantLineListed(std::string_view line) {
    const std::vector<std::string> f = SplitText(line, ';');
    if (f.size() < 9) return false;
    for (const std::size_t i : {1u, 3u, 4u, 7u, 8u})
        if (f[i].empty()) return false;
    return true;
}

bool PlantLineDamaged(std::string_view line) {
    // A blank line, or one of empty fields only (a spreadsheet's empty row), is no station.
    if (line.find_first_not_of(" \t;") == std::string_view::npos) return false;
    const std::vector<std::string> f = SplitText(line, ';');
    if (f.size() < 9) return true;
    if (!PlantLineListed(line)) return false;
    try {
        (void)PlantStation(line, "", StationRecord{});
    } catch (const std::invalid_argument&) {
        return true;
    }
    return false;
}

PlantsTableListing ReadPlantsTable(std::string_view text) {
    PlantsTableListing out;
    bool unended = false;
    const std::vector<std::string_view> lines = TableLines(text, &unended);
    const std::size_t ended = unended ? lines.size() - 1 : lines.size();
    for (std::size_t i = 0; i < ended; ++i) {
        if (PlantLineDamaged(lines[i])) {
            out.damaged.Add(static_cast<int>(i) + 1);
            continue;
        }
        if (!PlantLineListed(lines[i])) continue;
        const std::vector<std::string> f = SplitText(lines[i], ';');
        out.rows.push_back({static_cast<int>(i), Trimmed(f[0]), Trimmed(f[2]), FormatNumber(FieldValue(f, 8), "0.000")});
    }
    if (unended && !TrimBlanks(lines.back(), " \t").empty()) out.damaged.Add(static_cast<int>(lines.size()));
    return out;
}

std::vector<ListedPlant> ListPlantsTable(std::string_view text) { return ReadPlantsTable(text).rows; }

std::string ProgramFolderPath(std::string_view folder, const std::string& appPath) {
    const std::string text = Trimmed(folder);
    constexpr std::string_view kProgramFolder = "c:\\nebw";
    if (text.size() < kProgramFolder.size()) return text;
    for (std::size_t i = 0; i < kProgramFolder.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kProgramFolder[i]) return text;
    std::string rest = text.substr(kProgramFolder.size());
    // "c:\nebwx" is another folder.
    if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') return text;
    for (char& c : rest)
        if (c == '\\') c = '/';
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    return appPath + rest;
}

StationRecord PlantStation(std::string_view line, const std::string& appPath, StationRecord s) {
    std::vector<std::string> f = SplitText(line, ';');
    if (f.size() < kPlantFields) f.resize(kPlantFields);
    s.TxStationName = Trimmed(f[1]);
    s.TxSiteName = Trimmed(f[2]);
    s.TxLon = Coordinate(f, 3);
    s.TxLat = Coordinate(f, 4);
    s.TxGroundElev = f[5].empty() ? 0.0f : Single(f, 5);
    s.TxRadiusKm = f[6].empty() ? 200 : Whole<std::int32_t>(f, 6);
    s.TxBroadcaster = Trimmed(f[7]);
    s.TxFreqMHz = Number(f, 8);
    s.TxChannel = f[9];
    s.TxOffsetClass = Whole<std::int16_t>(f, 10);
    s.TxPowerW = Number(f, 11);
    s.TxMiscLoss = Single(f, 12);
    s.TxStereo = f[13].empty() || Number(f, 13) != 0;
    s.TxDelayUs = Single(f, 14);
    s.TxAntennaDir = ProgramFolderPath(f[15], appPath);
    s.TxAntennaName = Trimmed(f[16]);
    s.TxGain = Number(f, 17);
    s.TxPolarization = f[18].empty() ? std::int16_t{1} : Whole<std::int16_t>(f, 18);
    s.TxRotation = Whole<std::int16_t>(f, 19);
    s.TxTilt = Number(f, 20);
    s.TxHeightAgl = Single(f, 21);
    s.TxPatternText = kPatternNotLoaded;
    s.TxColour = 0;
    return s;
}

}  // namespace nebw
