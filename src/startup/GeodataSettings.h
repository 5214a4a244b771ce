#pragma once
// How the vector geodata layers of the map are drawn: a colour and one of four line sizes for each
// of eight layers, and the switches of the national border and the coastline. The settings window
// `FormGeoDet` shows and edits them; the map's geodata painter draws with them; they are kept in
// optiongeodet.txt in the program folder:
//   lines 1-8   colour (red + 256 green + 65536 blue) "," size position 0..3, no blanks
//   line 9      national border switch, 0 or 1
//   line 10     coastline switch, 0 or 1
// every line ended by CR LF, the last one too.

#include <array>
#include <cstdint>
#include <string>

namespace nebw {

inline constexpr const char* kGeoDetailFileName = "optiongeodet.txt";
inline constexpr int kGeoDetailRows = 8;
inline constexpr int kGeoDetailSizes = 4;

// Rows top to bottom: the layer of each line of the file.
enum GeoDetailRow {
    kGeoRoad = 0,
    kGeoHighway = 1,
    kGeoAdminBorder1 = 2,
    kGeoAdminBorder2 = 3,
    kGeoAdminBorder3 = 4,
    kGeoNationalBorder = 5,
    kGeoCoastline = 6,
    kGeoTown = 7,
};

// Caption of a row as the window shows it ("Road", ..., "Natonal Border", ..., "Town").
// Throws std::out_of_range outside 0..7, as every row accessor here does.
const char* GeoDetailCaption(int r);
// Size in pixels of size position p (0..3) of row r: 1..4 px, Town 6..9 px (label text size).
int GeoDetailSizePx(int r, int p);

struct GeoDetailSettings {
    std::array<std::int32_t, kGeoDetailRows> geocol{};   // colour of each row
    std::array<int, kGeoDetailRows> SizePosition{};      // selected size 0..3 of each row
    int ChkNation = 0;                                   // national border drawn: 1
    int ChkCost = 0;                                     // coastline drawn: 1

    // Index of the selected option button of row r, `optChoice(4r + p)`.
    int optChoiceIndex(int r) const;
    // Pixels of the selected size of row r.
    int SizePx(int r) const;

    bool operator==(const GeoDetailSettings&) const = default;
};

// The program's own settings, as the default file holds them (both switches on).
GeoDetailSettings DefaultGeoDetailSettings();
// What a first start shows, when the file is missing: the default rows with both switches off.
// The default file written at the same time switches both on from the next start.
GeoDetailSettings FirstStartGeoDetailSettings();

std::string GeoDetailSettingsPath(const std::string& appPath);

// The file text of the settings (ten CRLF lines); the default text for DefaultGeoDetailSettings().
std::string GeoDetailSettingsText(const GeoDetailSettings& s);

// Settings from a file text. Line r + 1 sets row r only when a line break follows it; a row line
// that is missing or unusable (a colour that is not a whole number 0..16777215, a size position
// that is not 0..3, no ",") takes that row's default, and so does a switch line that is not 0 or
// 1. Never fails.
GeoDetailSettings ParseGeoDetailSettings(const std::string& text);

// Loads the settings of the program folder. When the file is missing it writes the default file
// and returns FirstStartGeoDetailSettings(). Throws FileError ("Error while loading
// optiongeodet.txt") when the file is there but cannot be read, and FileError when the default file
// cannot be written; the caller's settings are untouched either way.
GeoDetailSettings LoadGeoDetailSettings(const std::string& appPath);

// Writes the settings as the whole file ("Save Setting"); throws FileError, the old file staying whole.
void SaveGeoDetailSettings(const std::string& appPath, const GeoDetailSettings& s);

}  // namespace nebw
