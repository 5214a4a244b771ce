#include "stations/StationsFile.h"

#include "core/Coordinates.h"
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
    return std::move(*bytes);
}

void ReplaceStationFile(const std::string& path, const std::string& bytes) {
    try {
        ReplaceFileContents(path, bytes);
    } catch (const FileError& e) {
        throw FileError("Unable to write stations dBase " + path + " (" + e.what() + ")");
    }
}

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
    // Blank texts and numbers are boxes the editor saved empty; a number box left empty reads as 0.
    const auto text = [](std::string_view name) { return TableFieldSpec{name, TableField::Text, true}; };
    const auto number = [](std::string_view name) { return TableFieldSpec{name, TableField::Number, true}; };
    layout.kinds = {DelimitedLine(
        "station", kSeparator,
        {{"service"}, {"name"}, text("site"), number("longitude"), number("latitude"), number("elevation"),
         number("radius"), text("broadcaster"), number("frequency"), text("channel"), number("offset"),
         number("power"), number("loss"), text("stereo"), number("delay"), text("antenna folder"),
         text("antenna"), number("gain"), number("polarisation"), number("rotation"), number("tilt"),
         number("height"), text("date"), text("time")},
        kStationLoadedFields)};
    // A station off the globe is no station a study can place.
    layout.check = [](const TableRecord& r) {
        return CoordinateInRange(r.Number(3), 0) && CoordinateInRange(r.Number(4), 1);
    };
    return layout;
}

TableRead ReadStationsFile(const std::string& path) {
    return ReadTableBytes(ReadStationBytes(path), StationsFileLayout(), path);
}

std::vector<std::string> ReadStationLines(const std::string& path) {
    const std::string text = TableTextOf(ReadStationBytes(path), false);
    std::vector<std::string> lines;
    for (const std::string_view line : TextLinesOf(text)) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> StationNamesOfService(const std::string& path, std::string_view service,
                                               std::string* message) {
    std::vector<std::string> names;
    if (!FileExists(path)) return names;
    const TableRead read = ReadStationsFile(path);
    if (message) *message = read.Refused() ? read.refusal : read.DamagedMessage();
    for (const TableRecord& station : read.records)
        if (station.Text(0) == service) names.push_back(UpperCaseName(station.Text(1)));
    return names;
}

std::vector<std::string> FillStationList(const std::string& path, std::string_view service, std::string* message) {
    std::vector<std::string> names = StationNamesOfService(path, service, message);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return ListSortKey(a) < ListSortKey(b); });
    return names;
}

bool ReadsAsStereo(std::string_view field) {
    const std::string_view f = TrimBlanks(field, " ");
    return f == "Vero" || f == "True" || f == "-1" || f == "1";
}

std::string StationSaveDate(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    char text[64];  // room for three fields of any int, as the compiler counts them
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
    const std::string key = UpperCaseName(Trimmed(name));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string> fields = SplitText(lines[i], kSeparator);
        if (fields.size() >= 2 && UpperCaseName(fields[1]) == key) return static_cast<long>(i);
    }
    return -1;
}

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
        std::string bytes = exists ? ReadStationBytes(path) : std::string();
        // A last line without its end keeps its own line.
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
        bytes += Utf8ToCp1252(line) + "\r\n";
        ReplaceStationFile(path, bytes);
        return true;
    }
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
    const std::string key = Trimmed(entry);
    // Only whole stations are listed, so only whole stations are picked.
    for (TableRecord& station : ReadStationsFile(path).records) {
        if (station.fields[1] != key) continue;
        pick.kind = station.fields[0] != service ? StationPick::OtherService : StationPick::Found;
        pick.fields = std::move(station.fields);
        pick.numbers = std::move(station.numbers);
        return pick;
    }
    return pick;
}

}  // namespace nebw
