#include "multiproject/PlantsTable.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "multiproject/LineRecords.h"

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

const TableLayout& PlantsTableLayout() {
    static const TableLayout made = [] {
        const auto text = [](std::string_view name) { return TableFieldSpec{name, TableField::Text, true, 0}; };
        // Elevation, radius, stereo and polarisation have their defaults when blank; the other numbers
        // must stand (a blank height or gain would be studied as 0).
        const auto optional = [](std::string_view name) { return TableFieldSpec{name, TableField::Number, true, 0}; };
        const auto number = [](std::string_view name) { return TableFieldSpec{name, TableField::Number, false, 0}; };
        const auto coord = [](std::string_view name) { return TableFieldSpec{name, TableField::PackedCoord, true, 0}; };
        TableLayout layout;
        layout.name = "plants table";
        layout.kinds = {DelimitedLine("station", ';',
                                 {text("service"), text("name"), text("site"), coord("longitude"), coord("latitude"),
                                  optional("elevation"), optional("radius"), text("broadcaster"),
                                  optional("frequency"), text("channel"), number("offset class"), number("power"),
                                  number("extra loss"), optional("stereo"), number("delay"), text("antenna folder"),
                                  text("antenna name"), number("gain"), optional("polarisation"), number("rotation"),
                                  number("tilt"), number("height")})};
        // A spreadsheet's empty row (blanks and separators only) is no station.
        layout.kindOf = [](std::string_view line, int) {
            return line.find_first_not_of(" \t;") == std::string_view::npos ? kTableSkip : 0;
        };
        // A number its station field cannot hold damages the line too.
        layout.check = ConvertsWithoutError([](const TableRecord& r) { return PlantStation(r, "", StationRecord{}); });
        return layout;
    }();
    return made;
}

bool PlantRecordListed(const TableRecord& record) {
    for (const std::size_t i : {1u, 3u, 4u, 7u, 8u})
        if (record.fields[i].empty()) return false;
    return true;
}

namespace {

PlantsTableListing ListingOf(TableRead read) {
    PlantsTableListing out;
    out.damaged = read.damaged;
    out.refusal = read.refusal;
    for (const TableRecord& r : read.records) {
        if (!PlantRecordListed(r)) continue;
        out.rows.push_back({r.line - 1, r.Text(0), r.Text(2), FormatNumber(r.Number(8), "0.000")});
    }
    out.records = std::move(read.records);
    return out;
}

}  // namespace

PlantsTableListing ReadPlantsTable(std::string_view bytes, const std::string& path) {
    return ListingOf(ReadTableBytes(bytes, PlantsTableLayout(), path));
}

PlantsTableListing ReadPlantsTableFile(const std::string& path) {
    return ListingOf(ReadTableFile(path, PlantsTableLayout()));
}

std::vector<ListedPlant> ListPlantsTable(std::string_view bytes) { return ReadPlantsTable(bytes).rows; }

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

StationRecord PlantStation(const TableRecord& record, const std::string& appPath, StationRecord s) {
    const std::vector<std::string>& f = record.fields;
    if (f.size() != kPlantFields) throw std::invalid_argument("a plants table line holds 22 fields");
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

StationRecord PlantStation(std::string_view line, const std::string& appPath, StationRecord slot) {
    const std::optional<TableRecord> record = ReadOneLine(line, PlantsTableLayout(), "");
    if (!record) throw std::invalid_argument("a damaged plants table line");
    return PlantStation(*record, appPath, slot);
}

}  // namespace nebw
