#include "stations/StationsFile.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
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

std::vector<std::string> ReadStationLines(const std::string& path) {
    const std::string bytes = ReadStationBytes(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(Cp1252ToUtf8(std::string_view(bytes).substr(start)));
            return lines;
        }
        lines.push_back(Cp1252ToUtf8(std::string_view(bytes).substr(start, end - start)));
        start = end + 2;
    }
}

std::vector<std::string> StationNamesOfService(const std::string& path, std::string_view service) {
    std::vector<std::string> names;
    if (!FileExists(path)) return names;
    for (const std::string& line : ReadStationLines(path)) {
        if (line.empty()) continue;
        const std::vector<std::string> fields = SplitText(line, kSeparator);
        // A line of the service without a name (never written by the program) adds nothing.
        if (fields.size() < 2 || TrimBlanks(fields[0], " ") != service) continue;
        names.push_back(UpperCaseName(Trimmed(fields[1])));
    }
    return names;
}

std::vector<std::string> FillStationList(const std::string& path, std::string_view service) {
    std::vector<std::string> names = StationNamesOfService(path, service);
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
        if (!bytes.empty() && !(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0)) bytes += "\r\n";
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
    for (const std::string& line : ReadStationLines(path)) {
        if (line.empty()) continue;
        std::vector<std::string> fields = SplitText(line, kSeparator);
        if (fields.size() < 2 || fields[1] != key) continue;
        // Lines end at CR LF only: a lone line break inside a field becomes a blank here, or the
        // editor's boxes and the files written from them would gain lines.
        for (std::string& field : fields)
            std::replace_if(field.begin(), field.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        if (fields[0] != service) {
            pick.kind = StationPick::OtherService;
            pick.fields = std::move(fields);
        } else if (fields.size() >= kStationLoadedFields) {
            pick.kind = StationPick::Found;
            pick.fields = std::move(fields);
        }
        return pick;
    }
    return pick;
}

}  // namespace nebw
