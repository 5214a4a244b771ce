#include "stations/SiteListConversion.h"

#include "core/Coordinates.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "startup/SettingsFile.h"
#include "stations/SiteFile.h"

#include <algorithm>
#include <cctype>

namespace nebw {

namespace {

// 1-based first column and width of the old list's fields.
struct Columns {
    std::size_t first;
    std::size_t width;
};
constexpr Columns kName{1, 20};
constexpr Columns kLonDeg{27, 3}, kLonMin{30, 3}, kLonSec{33, 3};
constexpr Columns kLatDeg{36, 3}, kLatMin{39, 3}, kLatSec{42, 3};
constexpr Columns kElevation{45, 5};
constexpr Columns kColour{53, 8};

std::string_view Cut(std::string_view line, Columns c) {
    if (c.first - 1 >= line.size()) return {};
    return line.substr(c.first - 1, c.width);
}

double Number(std::string_view line, Columns c) { return LeadingNumber(Cut(line, c)); }

double Seconds(std::string_view line, Columns deg, Columns min, Columns sec) {
    return Number(line, deg) * 3600 + Number(line, min) * 60 + Number(line, sec);
}

// The list's lines: pieces between CR LF pairs; the text after the last line end is a line only
// when it is not empty. Empty lines name no site and are left out.
std::vector<std::string_view> PosLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        if (end > start) lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void ConvertFile(const std::string& from, const std::string& to) {
    const auto bytes = ReadFileBytes(from);
    if (!bytes) throw FileError("Unable to read " + from);
    std::string out;
    for (std::string_view line : PosLines(*bytes)) out += ConvertPosLine(line) + "\r\n";
    try {
        ReplaceFileContents(to, out);
    } catch (const FileError& e) {
        throw FileError("Unable to write " + to + " (" + e.what() + ")");
    }
}

std::string UpperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::string ConvertPosLine(std::string_view bytes) {
    // The name keeps its bytes; the rest is plain ASCII but for the degree sign.
    const SiteRecord record{Cp1252ToUtf8(Cut(bytes, kName)),
                            FormatCoord(Seconds(bytes, kLonDeg, kLonMin, kLonSec), 0),
                            FormatCoord(Seconds(bytes, kLatDeg, kLatMin, kLatSec), 1),
                            NumberText(Number(bytes, kElevation)), NumberText(Number(bytes, kColour))};
    return Utf8ToCp1252(SiteRecordLine(record));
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
    ConvertFile(settings.DbSitePath, target);
    settings.DbSitePath = target;
    settings.DbSiteSetting = target;
    return true;
}

void ConvertPostcomList(const std::string& appPath) {
    const std::string list = JoinPath(appPath, kPostcomListName);
    if (!FileExists(list)) return;
    ConvertFile(list, JoinPath(appPath, kPostcomOutputName));
}

}  // namespace nebw
