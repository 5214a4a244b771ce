#include "stations/SiteListConversion.h"

#include "core/Coordinates.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/Quantities.h"
#include "core/FileHelpers.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "startup/SettingsFile.h"
#include "stations/SiteFile.h"

#include <algorithm>
#include <cctype>

namespace nebw {

namespace {

// The old list's columns, counted from 0: the name, longitude and latitude degrees, minutes and
// seconds, elevation, colour, and what follows the colour, which is not read.
enum PosField { kName, kLonDeg, kLonMin, kLonSec, kLatDeg, kLatMin, kLatSec, kElevation, kColour, kRest };

// A number field: blanks anywhere in it are read past, and a blank field reads 0. Anything else
// than a number is no number.
std::optional<double> PosNumber(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    if (digits.empty()) return 0.0;
    return TableFieldValue(digits, TableField::Number);
}

bool PosBlank(std::string_view text) { return TrimBlanks(text, " ").empty(); }

// Characters of a UTF-8 text: the list's 8-bit characters, one each.
std::size_t Utf8Characters(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += Utf8Length(text[i])) ++n;
    return n;
}

// The last column a line is read to (the colour's): every column up to it must stand, so that a
// line cut anywhere after its name is damaged, never a site at 0° E 0° N.
constexpr std::size_t kLastColumn = 60;

// The numbers of a line are texts read by PosNumber (blanks inside a number are read past), so the
// check holds each to its quantity: longitude and latitude degrees, minutes and seconds below 60
// (the coordinates written, never blank), the place on the globe, the elevation, and the colour
// within the 24-bit RGB values.
bool PosRecordHolds(const TableRecord& r) {
    // Characters of the line: the last field's text stands whole only when the line reaches it.
    if (Utf8Characters(r.fields[kColour]) != 8) return false;
    for (int f = kLonDeg; f <= kColour; ++f)
        if (!PosNumber(r.fields[static_cast<std::size_t>(f)])) return false;
    const auto number = [&](PosField f) { return *PosNumber(r.fields[static_cast<std::size_t>(f)]); };
    for (const PosField degrees : {kLonDeg, kLatDeg}) {
        for (int f = degrees; f < degrees + 3; ++f)
            if (PosBlank(r.fields[static_cast<std::size_t>(f)])) return false;
        if (!InRange(degrees == kLonDeg ? Quantity::LongitudeDegrees : Quantity::LatitudeDegrees, number(degrees)))
            return false;
        for (const PosField part : {static_cast<PosField>(degrees + 1), static_cast<PosField>(degrees + 2)})
            if (!(number(part) >= 0 && number(part) < 60)) return false;
    }
    if (!InRange(Quantity::Longitude, number(kLonDeg) * 3600 + number(kLonMin) * 60 + number(kLonSec)) ||
        !InRange(Quantity::Latitude, number(kLatDeg) * 3600 + number(kLatMin) * 60 + number(kLatSec)))
        return false;
    if (!InRange(Quantity::GroundElevation, number(kElevation))) return false;
    const double colour = number(kColour);
    return colour >= 0 && colour <= 0xFFFFFF;
}

const TableLayout& PosListLayout() {
    static const TableLayout made = [] {
        const auto number = [](std::string_view name) { return TableFieldSpec{name, TableField::Text, true, 0}; };
        TableLayout layout;
        layout.name = "old site list";
        layout.kinds = {FixedColumnLine("site",
                                        {{0, 20}, {26, 3}, {29, 3}, {32, 3}, {35, 3}, {38, 3}, {41, 3}, {44, 5},
                                         {52, kLastColumn - 52}, {kLastColumn, layout.longestLine}},
                                        {{"name", TableField::Text, true}, number("longitude degrees"),
                                         number("longitude minutes"), number("longitude seconds"),
                                         number("latitude degrees"), number("latitude minutes"),
                                         number("latitude seconds"), number("elevation"), number("colour"),
                                         {"not read", TableField::Text, true}},
                                        kColour + 1)};
        // A TAB has no width of its own: the columns after it are not where the list put them.
        layout.kindOf = [](std::string_view line, int) {
            if (TrimBlanks(line, " \t").empty()) return kTableSkip;
            return line.find('\t') == std::string_view::npos ? 0 : kTableDamaged;
        };
        layout.check = PosRecordHolds;
        return layout;
    }();
    return made;
}

double Number(const TableRecord& r, PosField f) { return PosNumber(r.fields[static_cast<std::size_t>(f)]).value_or(0); }

double Seconds(const TableRecord& r, PosField deg, PosField min, PosField sec) {
    return Number(r, deg) * 3600 + Number(r, min) * 60 + Number(r, sec);
}

// One site record line (UTF-8) of a checked line of the list.
std::string SiteLineOf(const TableRecord& r) {
    const SiteRecord record{r.fields[kName], FormatCoord(Seconds(r, kLonDeg, kLonMin, kLonSec), 0),
                            FormatCoord(Seconds(r, kLatDeg, kLatMin, kLatSec), 1), NumberText(Number(r, kElevation)),
                            NumberText(Number(r, kColour))};
    return SiteRecordLine(record);
}

// Converts the whole list before writing anything: a list the reader refuses (empty, or with no
// site line) throws its refusal and leaves the target as it was. Returns the damaged-lines message
// of the lines left out, empty when none was.
std::string ConvertFile(const std::string& from, const std::string& to) {
    const TableRead list = ReadTableFile(from, PosListLayout());
    if (list.Refused()) throw FileError(list.refusal);
    std::string out;
    for (const TableRecord& r : list.records) out += Utf8ToCp1252(SiteLineOf(r)) + "\r\n";
    try {
        ReplaceFileContents(to, out);
    } catch (const FileError& e) {
        throw FileError("Unable to write " + to + " (" + e.what() + ")");
    }
    return list.DamagedMessage();
}

std::string UpperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::optional<std::string> ConvertPosLine(std::string_view bytes) {
    const TableRead line = ReadTableBytes(bytes, PosListLayout(), {});
    if (line.records.size() != 1 || line.damaged.Any()) return std::nullopt;
    return Utf8ToCp1252(SiteLineOf(line.records[0]));
}

bool ConvertSiteList(Settings& settings, const std::string& appPath, UserInteraction& ui) {
    const std::string& setting = settings.DbSiteSetting;
    const std::size_t slash = setting.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? setting : setting.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    const std::string extension = dot == std::string::npos ? file : file.substr(dot + 1);
    if (UpperAscii(extension) != "POS" || !FileExists(settings.DbSitePath)) return false;

    const std::string target = JoinPath(appPath, kDefaultSiteFileName);
    if (FileExists(target) &&
        ui.AskYesNo("Site dBase [" + settings.DbSitePath + "] will be converted in new format, overwriting file [" +
                        target + "]. Proceed ?",
                    "Warning") != Answer::Yes)
        return false;
    const std::string leftOut = ConvertFile(settings.DbSitePath, target);
    settings.DbSitePath = target;
    settings.DbSiteSetting = target;
    if (!leftOut.empty()) ui.Message(leftOut);
    return true;
}

std::string ConvertPostcomList(const std::string& appPath) {
    const std::string list = JoinPath(appPath, kPostcomListName);
    // A folder of the list's name is there but cannot be read: refused like an unreadable list.
    if (!FileExists(list) && !FolderExists(list)) return {};
    return ConvertFile(list, JoinPath(appPath, kPostcomOutputName));
}

}  // namespace nebw
