#pragma once
// The site file (site.sit and the files the user picks instead): one site a line, five fields
// separated by TAB: name, longitude text, latitude text, elevation in m above sea level, marker
// colour. Windows-1252 with CRLF; names are found trimmed and without regard to case, the first
// record of a name wins.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

inline constexpr const char* kDefaultSiteFileName = "site.sit";

// One record as the file holds it; fields the line lacks are empty.
struct SiteRecord {
    std::string Name;
    std::string Longitude;  // CoordinateText, read with ParseCoord
    std::string Latitude;
    std::string Elevation;  // "123.0"
    std::string Colour;     // red + 256 green + 65536 blue, as a whole number
};

// Site and station names are compared and listed in capitals: ASCII letters and the other
// letters of Windows-1252 (a-grave to A-grave, y-diaeresis to Y-diaeresis, s-caron to S-caron);
// sharp s and everything else stay as they are. Locale-free, whatever the user's settings.
std::string UpperCaseName(std::string_view name);

// The names the site lists of the start-up show, in file order: the first field, trimmed, of
// every line with at least five fields; the text after the last line end is not a line. Throws
// FileError when the file cannot be read.
std::vector<std::string> ReadStartupSiteNames(const std::string& path);
// The first record with at least two fields whose name, trimmed and in upper case, equals
// `wanted` trimmed and in upper case; nullopt when none does. Throws FileError when the file
// cannot be read.
std::optional<SiteRecord> FindSite(const std::string& path, std::string_view wanted);

}  // namespace nebw
