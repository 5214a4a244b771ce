#include "stations/DatabaseChoice.h"

#include "core/FileFields.h"
#include "core/TextFile.h"
#include "startup/SettingsFile.h"
#include "stations/SiteFile.h"
#include "stations/StationsFile.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace nebw {

void Image1_Choice(Settings& settings, const std::string& chosen) {
    settings.DbSiteSetting = chosen;
    settings.DbSitePath = chosen;
}

void Image2_Choice(Settings& settings, const std::string& chosen) { settings.DbStationPath = chosen; }

void Image4_Choice(Settings& settings, const std::string& chosen, const std::string& appPath) {
    settings.DbDemographicPath = chosen;
    TownBase base = TownBaseOf(chosen, appPath);
    settings.DbTownCountry = std::move(base.DbTownCountry);
    settings.DbTownPath = std::move(base.DbTownPath);
}

namespace {

// How a database file's line is checked. The lists take a line of two fields or more (a name and
// what follows), so such a line is a record; a line of one field is listed by no one. A field the
// format holds as a number or position must read as one where the line has it. The text after
// the last line end (the file's writers end every line) must be a whole record: a file cut inside
// a line ends in a piece that is not.
struct LineFormat {
    char separator;
    std::size_t wholeRecordFields;  // the fields of a whole record
    const char* (*damage)(const std::vector<std::string>& fields);
};

// The refusal of a file read whole into lines: the first damaged line named, or the file refused
// for holding no record.
template <typename ReadLines>
std::optional<std::string> RefusalOfFile(const std::string& path, ReadLines read, const LineFormat& format) {
    std::vector<std::string> lines;
    try {
        lines = read(path);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    int records = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (TrimBlanks(lines[i], " \t").empty()) continue;
        const std::vector<std::string> fields = SplitText(lines[i], format.separator);
        const char* what = format.damage(fields);
        if (!what && i + 1 == lines.size() && fields.size() < format.wholeRecordFields) what = "cut short";
        if (what) return FileNotCorrectMessage(path) + "\nLine " + std::to_string(i + 1) + ": " + what + ".";
        if (fields.size() >= 2) ++records;
    }
    if (records == 0) return FileNotCorrectMessage(path);
    return std::nullopt;
}

// Name, longitude, latitude, elevation, colour.
const char* SiteLineDamage(const std::vector<std::string>& f) {
    if (f.size() > 1 && !CoordinateField(f[1], 0)) return "a longitude that is no coordinate";
    if (f.size() > 2 && !CoordinateField(f[2], 1)) return "a latitude that is no coordinate";
    for (std::size_t i = 3; i < std::min<std::size_t>(f.size(), 5); ++i)
        if (!FieldNumberOr(f[i], 0)) return "an elevation or colour that is no number";
    return nullptr;
}

// Position, elevation, radius, frequency, offset, power, loss, delay, gain, polarisation,
// rotation, tilt and height: numbers, or blank where a box was left empty.
const char* StationLineDamage(const std::vector<std::string>& f) {
    constexpr std::array<std::size_t, 14> kNumberFields = {3, 4, 5, 6, 8, 10, 11, 12, 14, 17, 18, 19, 20, 21};
    for (const std::size_t i : kNumberFields)
        if (i < f.size() && !FieldNumberOr(f[i], 0)) return "a number field that is no number";
    return nullptr;
}

}  // namespace

std::optional<std::string> SiteFileRefusal(const std::string& sitePath) {
    if (!FileExists(sitePath)) return "Unable to find site's dBase " + sitePath;
    return RefusalOfFile(sitePath, ReadSiteFileLines, LineFormat{'\t', 5, SiteLineDamage});
}

std::optional<std::string> StationsFileRefusal(const std::string& stationsPath) {
    if (!FileExists(stationsPath)) return FileNotCorrectMessage(stationsPath);
    return RefusalOfFile(stationsPath, ReadStationLines, LineFormat{';', kStationLineFields, StationLineDamage});
}

std::vector<std::string> ChosenSiteNames(const std::string& sitePath) {
    // Unlike the other readers there is no existence test: a missing file is a failure here.
    if (!FileExists(sitePath)) throw FileError("Unable to find site's dBase " + sitePath);
    return SiteListNames(sitePath, SiteListRule::TwoFields);
}

}  // namespace nebw
