/*
 * Formats the map's layer settings as ten lines of text, parses them back, and reads or replaces
 * the file that holds them. Loading goes from the path to the raw bytes to the parser, which
 * starts from the defaults and overwrites what a usable line gives. One row number indexes the
 * colours, sizes, captions and file lines alike, so their order has to change together.
 */
#include "startup/GeodataSettings.h"

#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace nebw {

namespace {

// Red, green and blue at 255 in the file's layout: 255 + 256 * 255 + 65536 * 255 = 16777215.
constexpr std::int32_t kLargestColour = 0xFFFFFF;

// Grey roads, dark red highways, grey / pale blue / pink administrative borders, a purple national
// border, a blue coastline and black town names.
constexpr std::array<std::int32_t, kGeoDetailRows> kDefaultColours = {
    6250335, 128, 13158600, 16435400, 14786815, 6698624, 16724736, 0};
// Positions, not pixels: the 1 of the highway row means 2 px, the 1 of the town row 7 px.
constexpr std::array<int, kGeoDetailRows> kDefaultSizes = {0, 1, 0, 1, 3, 2, 0, 1};

constexpr std::array<const char*, kGeoDetailRows> kCaptions = {
    "Road", "Highway", "Admin Border 1", "Admin Border 2", "Admin Border 3", "Natonal Border",
    "Coastline", "Town"};

std::size_t RowIndex(int r) {
    if (r < 0 || r >= kGeoDetailRows)
        throw std::out_of_range("geodata row " + std::to_string(r) + " outside 0.." +
                                std::to_string(kGeoDetailRows - 1));
    return static_cast<std::size_t>(r);
}

struct TextLine {
    std::string_view text;
    bool ended;  // a line break follows it
};

// Lines split at CR LF; a lone LF or CR also ends a line, so a file saved by another editor still
// reads.
std::vector<TextLine> SplitTextLines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back({text.substr(start, i - start), true});
        // CR LF counts as one break; without this skip an empty line would follow each row and
        // shift the rows below it.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back({text.substr(start), false});
    return lines;
}

// A whole number within lo..hi; fractions round half to even as the program's number fields do.
std::optional<std::int64_t> WholeNumberIn(std::string_view text, std::int64_t lo, std::int64_t hi) {
    double v = 0;
    if (!ParseWholeNumber(text, v)) return std::nullopt;
    const double rounded = RoundHalfEven(v);
    // The rounded value must lie in range: for 0..3, a parsed 3.4 passes as 3 and 3.5 is refused
    // as 4. The test precedes the cast because converting a double too large for the integer is
    // undefined.
    if (rounded < static_cast<double>(lo) || rounded > static_cast<double>(hi)) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

const char* GeoDetailCaption(int r) { return kCaptions[RowIndex(r)]; }

int GeoDetailSizePx(int r, int p) {
    if (p < 0 || p >= kGeoDetailSizes)
        throw std::out_of_range("geodata size position " + std::to_string(p) + " outside 0..3");
    return (RowIndex(r) == kGeoTown ? 6 : 1) + p;
}

int GeoDetailSettings::optChoiceIndex(int r) const {
    return kGeoDetailSizes * r + SizePosition[RowIndex(r)];
}

int GeoDetailSettings::SizePx(int r) const { return GeoDetailSizePx(r, SizePosition[RowIndex(r)]); }

GeoDetailSettings DefaultGeoDetailSettings() {
    GeoDetailSettings s;
    s.geocol = kDefaultColours;
    s.SizePosition = kDefaultSizes;
    s.ChkNation = 1;
    s.ChkCost = 1;
    return s;
}

GeoDetailSettings FirstStartGeoDetailSettings() {
    GeoDetailSettings s = DefaultGeoDetailSettings();
    s.ChkNation = 0;
    s.ChkCost = 0;
    return s;
}

std::string GeoDetailSettingsPath(const std::string& appPath) {
    return JoinPath(appPath, kGeoDetailFileName);
}

std::string GeoDetailSettingsText(const GeoDetailSettings& s) {
    std::string text;
    for (std::size_t r = 0; r < kGeoDetailRows; ++r)
        text += std::to_string(s.geocol[r]) + "," + std::to_string(s.SizePosition[r]) + "\r\n";
    text += std::to_string(s.ChkNation) + "\r\n" + std::to_string(s.ChkCost) + "\r\n";
    return text;
}

GeoDetailSettings ParseGeoDetailSettings(const std::string& text) {
    GeoDetailSettings s = DefaultGeoDetailSettings();
    const std::vector<TextLine> lines = SplitTextLines(text);
    for (std::size_t r = 0; r < kGeoDetailRows && r < lines.size() && lines[r].ended; ++r) {
        const std::string_view line = lines[r].text;
        const std::size_t comma = line.find(',');
        // Going on instead of stopping keeps line r tied to row r, so one bad line costs no other
        // row its values.
        if (comma == std::string_view::npos) continue;
        const std::string_view size = line.substr(comma + 1);
        const auto colour = WholeNumberIn(line.substr(0, comma), 0, kLargestColour);
        // A second comma ends the position, so "128,1,9" reads as colour 128 at position 1.
        const auto position = WholeNumberIn(size.substr(0, size.find(',')), 0, kGeoDetailSizes - 1);
        // Colour and position are taken together or not at all: "255,7" leaves the default colour
        // too.
        if (!colour || !position) continue;
        s.geocol[r] = static_cast<std::int32_t>(*colour);
        s.SizePosition[r] = static_cast<int>(*position);
    }
    // Unlike a row line, a switch line counts even without a line break after it; an unusable one
    // leaves the default 1.
    const auto switchAt = [&](std::size_t index, int& value) {
        if (index >= lines.size()) return;
        if (const auto v = WholeNumberIn(lines[index].text, 0, 1)) value = static_cast<int>(*v);
    };
    // These indices follow the eight row lines and have to move if kGeoDetailRows changes.
    switchAt(8, s.ChkNation);
    switchAt(9, s.ChkCost);
    return s;
}

GeoDetailSettings LoadGeoDetailSettings(const std::string& appPath) {
    const std::string path = GeoDetailSettingsPath(appPath);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Defaults are written just for a missing file. If the status cannot be determined, or the
    // name belongs to a folder, bytes stays empty and the load ends in the throw below.
    if (status.type() == std::filesystem::file_type::not_found) {
        ReplaceFileContents(path, GeoDetailSettingsText(DefaultGeoDetailSettings()));
        return FirstStartGeoDetailSettings();
    }
    std::optional<std::string> bytes;
    if (std::filesystem::is_regular_file(status)) bytes = ReadFileBytes(path);
    if (!bytes) throw FileError(std::string("Error while loading ") + kGeoDetailFileName);
    return ParseGeoDetailSettings(*bytes);
}

void SaveGeoDetailSettings(const std::string& appPath, const GeoDetailSettings& s) {
    ReplaceFileContents(GeoDetailSettingsPath(appPath), GeoDetailSettingsText(s));
}

}  // namespace nebw
