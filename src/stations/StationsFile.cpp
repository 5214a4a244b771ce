/*
 * Reads, lists, searches and saves stations kept as semicolon-separated lines. Listing and picking
 * go through the table reader, which checks each line against the layout and drops damaged ones.
 * Saving works on the raw lines instead, so damaged lines survive a save. StationKey is the one
 * form in which names are compared, for listing, picking and overwriting alike. The layout and the
 * line writer must keep the same field order, since other code here reaches fields by position.
 */
#include "stations/StationsFile.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/SiteFile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace nebw {

namespace {

constexpr char kSeparator = ';';

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text, " ")); }

std::string ReadStationBytes(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) throw FileError("Unable to read stations dBase " + path);
    // The move hands over the file's contents; returning the dereferenced value alone would copy
    // them.
    return std::move(*bytes);
}

void ReplaceStationFile(const std::string& path, const std::string& bytes) {
    try {
        ReplaceFileContents(path, bytes);
    } catch (const FileError& e) {
        // Rethrown as the same type, so callers still catch one kind of error, now with the path
        // and the underlying reason.
        throw FileError("Unable to write stations dBase " + path + " (" + e.what() + ")");
    }
}

// Each offending character is replaced one for one: "A;B" becomes "A,B", and a CRLF becomes two
// blanks. A raw separator would shift every later field by one place, and a raw line break would
// split the station in two.
std::string Field(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == kSeparator) c = ',';
        else if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

}  // namespace

TableLayout StationsFileLayout() {
    TableLayout layout;
    layout.name = "stations file";
    // Blank texts and numbers (other than the station's place and frequency) are boxes another
    // tool left empty; a number left empty reads as 0.
    const auto text = [](std::string_view name) { return TableFieldSpec{name, TableField::Text, true}; };
    const auto number = [](std::string_view name, Quantity quantity) { return QuantityField(name, quantity, true); };
    // The offset class and the polarisation are list indexes of the editor's lists.
    const auto index = [](std::string_view name) { return CodeField(name, {"0", "1", "2"}, true); };
    // The order here is the order in the file: service is field 0, name 1 and frequency 8, the
    // indexes used elsewhere in this code. The minimum of 22 fields lets a line without date and
    // time through.
    layout.kinds = {DelimitedLine(
        "station", kSeparator,
        {CodeField("service", {"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"}), {"name"}, text("site"),
         QuantityField("longitude", Quantity::Longitude), QuantityField("latitude", Quantity::Latitude),
         number("elevation", Quantity::GroundElevation), number("radius", Quantity::StudyRadius), text("broadcaster"),
         // Any service's frequency here; the check holds it to the line's own service.
         QuantityField("frequency", Quantity::FrequencyAnyService), text("channel"), index("offset"),
         number("power", Quantity::TxPower), number("loss", Quantity::Loss), text("stereo"),
         number("delay", Quantity::LocalDelay), text("antenna folder"), text("antenna"),
         number("gain", Quantity::AntennaGain), index("polarisation"), number("rotation", Quantity::Rotation),
         // A tilt beyond the editor's -40..+10 loads and is warned of there, as typing it would be.
         number("tilt", Quantity::ElevationAngle), number("height", Quantity::AntennaHeight), text("date"),
         text("time")},
        kStationLoadedFields)};
    // Second half of the frequency test: the field itself accepts a value from any service's band,
    // and this narrows it to the band of the service in field 0.
    layout.check = [](const TableRecord& r) { return InRange(FrequencyQuantityOf(r.Text(0)), r.Number(8)); };
    return layout;
}

TableRead ReadStationsFile(const std::string& path) {
    return ReadTableBytes(ReadStationBytes(path), StationsFileLayout(), path);
}

std::vector<std::string> ReadStationLines(const std::string& path) {
    const std::string text = TableTextOf(ReadStationBytes(path), false);
    std::vector<std::string> lines;
    // The views point into the local text, so each line is copied before the function returns.
    for (const std::string_view line : TextLinesOf(text)) lines.emplace_back(line);
    return lines;
}

std::string StationKey(std::string_view name) { return UpperCaseName(TrimBlanks(name, " \t")); }

namespace {

// The stations of a service as its list shows them: each name once, for the first line of the
// service that holds it; `duplicates` tells the names held by more than one line of the service.
struct ServiceStations {
    // These point into the records of the TableRead passed in, which must outlive this struct and
    // stay unmodified.
    std::vector<const TableRecord*> listed;
    std::string duplicates;
};

ServiceStations StationsOfService(const TableRead& read, std::string_view service) {
    ServiceStations out;
    ListedNames names;
    // The service is tested first, so a name shared with another service is not registered and
    // does not count as a duplicate.
    for (const TableRecord& station : read.records)
        if (station.Text(0) == service && names.Add(StationKey(station.fields[1]), station.line))
            out.listed.push_back(&station);
    out.duplicates = names.DuplicatesMessage(read.path, "station", " (" + std::string(service) + ")");
    return out;
}

}  // namespace

std::vector<std::string> StationNamesOfService(const std::string& path, std::string_view service,
                                               std::string* message) {
    std::vector<std::string> names;
    // A missing file returns before message is touched, so it keeps whatever the caller had in it.
    if (!FileExists(path)) return names;
    const TableRead read = ReadStationsFile(path);
    const ServiceStations stations = StationsOfService(read, service);
    // A refusal stands alone; otherwise the damaged lines and the duplicates are reported
    // together.
    if (message)
        *message = read.Refused() ? read.refusal : JoinedMessages(read.DamagedMessage(), stations.duplicates);
    for (const TableRecord* station : stations.listed) names.push_back(StationKey(station->fields[1]));
    return names;
}

std::vector<std::string> FillStationList(const std::string& path, std::string_view service, std::string* message) {
    std::vector<std::string> names = StationNamesOfService(path, service, message);
    // The stable sort keeps file order between names whose sort keys are equal.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return ListSortKey(a) < ListSortKey(b); });
    return names;
}

bool ReadsAsStereo(std::string_view field) {
    const std::string_view f = TrimBlanks(field, " ");
    // The comparison is exact after trimming blanks: "true" in lower case, an empty field and any
    // other word read as mono.
    return f == "Vero" || f == "True" || f == "-1" || f == "1";
}

std::string StationSaveDate(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    char text[64];  // room for three fields of any int, as the compiler counts them
    // tm_mon counts from 0 and tm_year from 1900, so month 2 and year 124 with day 5 give
    // "05/03/2024".
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    return text;
}

std::string StationSaveTime(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    char text[64];  // room for three fields of any int, as the compiler counts them
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string StationFieldsLine(std::string_view service, std::string_view name, const StationRecord& s,
                              const StationFieldWords& words) {
    // Exactly the first 22 fields of StationsFileLayout, in its order; a field added or moved here
    // needs the same change there. Free texts pass through Field, while numbers and the stereo
    // words are written as they come.
    const std::vector<std::string> fields{
        Field(service),
        Field(UpperCaseName(name)),
        Field(UpperCaseName(s.TxSiteName)),
        NumberText(s.TxLon),
        NumberText(s.TxLat),
        NumberTextSingle(s.TxGroundElev),
        NumberText(s.TxRadiusKm),
        Field(s.TxBroadcaster),
        NumberText(s.TxFreqMHz),
        Field(s.TxChannel),
        NumberText(s.TxOffsetClass),
        NumberText(s.TxPowerW),
        NumberTextSingle(s.TxMiscLoss),
        s.TxStereo ? words.stereo : words.mono,
        NumberTextSingle(s.TxDelayUs),
        Field(s.TxAntennaDir),
        Field(s.TxAntennaName),
        NumberText(s.TxGain, words.gainDigits),
        NumberText(s.TxPolarization),
        NumberText(s.TxRotation),
        NumberText(s.TxTilt),
        NumberTextSingle(s.TxHeightAgl),
    };
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A separator goes before every field but the first, so 22 fields carry 21 separators and
        // none trails. StationLineText adds two more with the date and time, which makes 24
        // fields.
        if (i > 0) line += kSeparator;
        line += fields[i];
    }
    return line;
}

std::string StationLineText(std::string_view service, std::string_view name, const StationRecord& s,
                            std::string_view date, std::string_view time) {
    // The editor holds the gain in single precision.
    return StationFieldsLine(service, Trimmed(name), s, {kStereoWord, kMonoWord, 7}) + kSeparator + Field(date) +
           kSeparator + Field(time);
}

long FindStationLine(const std::vector<std::string>& lines, std::string_view name) {
    const std::string key = StationKey(name);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Empty lines are skipped but still counted, so the result indexes the caller's vector
        // directly.
        if (lines[i].empty()) continue;
        const std::vector<std::string> fields = SplitText(lines[i], kSeparator);
        // Only the name is looked at, so a line the table reader would drop as damaged can still
        // match and be overwritten. Lines with fewer than two fields have no name to compare.
        if (fields.size() >= 2 && StationKey(fields[1]) == key) return static_cast<long>(i);
    }
    return -1;
}

// The search uses name, while line is stored as given, so the caller must build line with that
// same name.
bool SaveStationLine(const std::string& path, std::string_view name, const std::string& line, UserInteraction& ui) {
    const bool exists = FileExists(path);
    std::vector<std::string> lines;
    long at = -1;
    if (exists) {
        lines = ReadStationLines(path);
        at = FindStationLine(lines, name);
        if (at >= 0 && ui.AskYesNo("Station Name already exist in dBase. Overwrite ?", "Warning") != Answer::Yes)
            return false;
    }
    if (at < 0) {
        // Appending starts from the raw bytes rather than the split lines, so what is already in
        // the file, empty lines included, stays byte for byte.
        std::string bytes = exists ? ReadStationBytes(path) : std::string();
        // A last line without its end keeps its own line.
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
        bytes += Utf8ToCp1252(line) + "\r\n";
        ReplaceStationFile(path, bytes);
        return true;
    }
    // Here at is 0 or more, because the append branch has returned. The station keeps its place in
    // the file, and all lines are encoded again and end in CRLF.
    lines[static_cast<std::size_t>(at)] = line;
    std::string bytes;
    for (const std::string& l : lines)
        if (!l.empty()) bytes += Utf8ToCp1252(l) + "\r\n";
    ReplaceStationFile(path, bytes);
    return true;
}

StationPick PickStation(const std::string& path, std::string_view entry, std::string_view service) {
    StationPick pick;
    if (!FileExists(path)) return pick;
    const std::string key = StationKey(entry);
    // Only whole stations are listed, so only whole stations are picked: the line the list holds
    // for the service, or else the first line of that name, which belongs to another service.
    const TableRead read = ReadStationsFile(path);
    const ServiceStations listed = StationsOfService(read, service);
    const TableRecord* found = nullptr;
    // Listed names are unique by key, so at most one entry matches and the loop needs no early
    // exit.
    for (const TableRecord* station : listed.listed)
        if (StationKey(station->fields[1]) == key) found = station;
    // Reached only when the service does not list the name. The test on found keeps the first
    // match in file order.
    if (!found)
        for (const TableRecord& station : read.records)
            if (!found && StationKey(station.fields[1]) == key) found = &station;
    if (!found) return pick;
    // A name stored only under RADIO but asked for under TV gives OtherService, with its fields
    // filled in all the same.
    pick.kind = found->Text(0) != service ? StationPick::OtherService : StationPick::Found;
    pick.line = found->line;
    // Copied because found points into read, which ends with this function.
    pick.fields = found->fields;
    pick.fields[0] = found->Text(0);
    pick.numbers = found->numbers;
    return pick;
}

}  // namespace nebw
