#include "multiproject/PlantsTable.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "multiproject/LineRecords.h"
#include "stations/StationRanges.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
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

bool OneOf(double value, std::initializer_list<double> codes) {
    return std::find(codes.begin(), codes.end(), value) != codes.end();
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
        // A quantity that must stand, or that has its default when blank (elevation 0 m, radius
        // 200 km); a blank frequency or position leaves the line unlisted.
        const auto number = [](std::string_view name, Quantity q) { return QuantityField(name, q); };
        const auto blankAs = [](std::string_view name, Quantity q, double blank) { return QuantityField(name, q, true, blank); };
        // Codes the check reads: offset class, stereo flag, polarisation.
        // A numeric code the check holds to its values (offset class, stereo, polarisation).
        const auto code = [](std::string_view name, bool mayBeBlank, double blank) {
            return TableFieldSpec{name, TableField::Number, mayBeBlank, blank, Quantity::Unbounded};
        };
        TableLayout layout;
        layout.name = "plants table";
        layout.kinds = {DelimitedLine(
            "station", ';',
            {text("service"), text("name"), text("site"),
             QuantityField("longitude", Quantity::Longitude, true, 0, TableField::PackedCoord),
             QuantityField("latitude", Quantity::Latitude, true, 0, TableField::PackedCoord),
             blankAs("elevation", Quantity::GroundElevation, 0), blankAs("radius", Quantity::StudyRadius, 200),
             text("broadcaster"),
             // Held to every service's band here; the check holds it to the line's own service.
             blankAs("frequency", Quantity::FrequencyAnyService, 0), text("channel"), code("offset class", false, 0),
             number("power", Quantity::TxPower), number("extra loss", Quantity::Loss), code("stereo", true, 1),
             number("delay", Quantity::LocalDelay), text("antenna folder"), text("antenna name"),
             number("gain", Quantity::AntennaGain), code("polarisation", true, 1), number("rotation", Quantity::Rotation),
             number("tilt", Quantity::Tilt), number("height", Quantity::AntennaHeight)})};
        // A spreadsheet's empty row (blanks and separators only) is no station.
        layout.kindOf = [](std::string_view line, int) {
            return line.find_first_not_of(" \t;") == std::string_view::npos ? kTableSkip : 0;
        };
        layout.check = [](const TableRecord& r) { return PlantRecordFault(r).empty(); };
        return layout;
    }();
    return made;
}

std::string PlantRecordFault(const TableRecord& r) {
    const std::optional<std::string_view> service = PlantService(r.fields[0]);
    if (!service) return "service";
    for (const std::size_t i : {3u, 4u})
        if (!r.Blank(i) && !PackedMinutesAndSecondsHold(r.fields[i])) return i == 3 ? "longitude" : "latitude";
    if (!r.Blank(8) && !InRange(FrequencyQuantityOf(*service), r.Number(8))) return "frequency";
    if (!OneOf(r.Number(10), {0, 1, 2})) return "offset class";
    if (!OneOf(r.Number(13), {0, 1, -1})) return "stereo";
    if (!OneOf(r.Number(18), {0, 1, 2})) return "polarisation";
    StationRecord station;
    try {
        station = PlantStation(r, "", StationRecord{});
    } catch (const std::invalid_argument&) {
        return "number";
    }
    // A listed station is saved as a project of its own by the run: every number must be one a
    // project holds, or the project would be written and then refused when opened.
    if (PlantRecordListed(r))
        if (const std::optional<StationValueFault> fault = FindStationValueFault(StationNumbersOf(station)))
            return fault->field;
    return {};
}

std::optional<std::string_view> PlantService(std::string_view field) {
    static constexpr std::string_view kServices[] = {"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"};
    const std::string_view held = TrimBlanks(field, " \t");
    for (const std::string_view s : kServices)
        if (held == s) return s;
    // The imports write a sequence number in its place: the station's number among the lines. A
    // blank field names no service either.
    if (held.empty()) return std::string_view{};
    double number = 0;
    if (ParseWholeNumber(held, number) && number == std::floor(number) && InRange(Quantity::Count, number))
        return std::string_view{};
    return std::nullopt;
}

bool PackedMinutesAndSecondsHold(std::string_view packed) {
    std::string_view t = TrimBlanks(packed, " \t\r");
    if (!t.empty() && t[0] == '-') t.remove_prefix(1);
    t = t.substr(0, t.find('.'));
    if (t.size() < 4 || t.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto two = [&](std::size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
    return two(t.size() - 4) <= 59 && two(t.size() - 2) <= 59;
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
