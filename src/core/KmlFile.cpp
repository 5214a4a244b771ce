#include "core/KmlFile.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace nebw {

namespace {

constexpr const char* kTempFolderName = "temp";
constexpr const char* kSiteViewFileName = "tempge.kml";
constexpr const char* kKmlNamespace = "http://earth.google.com/kml/2.2";
constexpr const char* kShadedDotIcon = "http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png";
constexpr int kDegreeDigits = 15;

// The code point of a well-formed UTF-8 sequence at `at`, with its length; -1 for a malformed one.
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = Utf8Length(text[at]);
    if (lead < 0x80) return lead;
    if (lead < 0xC2 || lead > 0xF4 || at + length > text.size()) {
        length = 1;
        return char32_t(-1);
    }
    char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[at + k]);
        if ((c & 0xC0) != 0x80) {
            length = 1;
            return char32_t(-1);
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        length = 1;
        return char32_t(-1);
    }
    return cp;
}

// The characters XML 1.0 allows in a document.
bool IsXmlChar(char32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Degrees as a plain decimal: an earth viewer does not read the exponent form that the shortest
// text takes for positions within a few metres of the equator or the prime meridian.
std::string DegreeText(double degrees, bool leadingZero = true) {
    std::string text = NumberText(degrees, kDegreeDigits, leadingZero);
    if (text.find('E') == std::string::npos || !std::isfinite(degrees)) return text;
    const int decimals = kDegreeDigits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(degrees))));
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, degrees, std::chars_format::fixed, decimals);
    text.assign(buf, res.ptr);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (!leadingZero) {
        if (text.rfind("0.", 0) == 0) text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    }
    return text;
}

}  // namespace

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t cp = DecodeUtf8(text, i, length);
        switch (cp) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (IsXmlChar(cp)) out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string ProgramTempFolder(const std::string& appPath) {
    const std::string folder = JoinPath(appPath, kTempFolderName);
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    if (!FolderExists(folder))
        throw FileError((ec ? ec.message() : std::string("Not a folder")) + " [" + folder + "]");
    return folder;
}

std::string SiteViewKml(std::string_view name, double lonDeg, double latDeg) {
    const std::string shownName = XmlEscape(name);
    const std::string lines[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        std::string(R"(<kml xmlns=")") + kKmlNamespace + R"(">)",
        "<Document>",
        R"(    <Style id="default_copy0">)",
        "        <IconStyle>",
        "            <Icon>",
        std::string("                <href>") + kShadedDotIcon + "</href>",
        "            </Icon>",
        "        </IconStyle>",
        "    </Style>",
        "<Placemark>",
        "        <styleUrl>#default_copy0</styleUrl>",
        "        <name>" + shownName + "</name>",
        "        <description>" + shownName + "</description>",
        "        <Point>",
        "            <extrude>1</extrude>",
        "            <altitudeMode>relativeToGround</altitudeMode>",
        "            <coordinates>" + DegreeText(lonDeg) + "," + DegreeText(latDeg) + ",15m </coordinates>",
        "        </Point>",
        "</Placemark>",
        "</Document>",
        "</kml>",
        " ",
    };
    std::string kml;
    for (const std::string& line : lines) kml += line + "\r\n";
    return kml;
}

std::string WriteSiteViewFile(const std::string& appPath, std::string_view name, double lonDeg, double latDeg) {
    const std::string path = JoinPath(ProgramTempFolder(appPath), kSiteViewFileName);
    ReplaceFileContents(path, SiteViewKml(name, lonDeg, latDeg));
    return path;
}

std::string StationViewKml(std::string_view name, double lonDeg, double latDeg, double heightM) {
    const std::string shownName = XmlEscape(name);
    std::string kml = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    kml += std::string(R"(<kml xmlns=")") + kKmlNamespace + R"(">)";
    kml += "<Document>";
    kml += R"(    <Style id="default_copy0">)";
    kml += "        <IconStyle>";
    kml += "            <Icon>";
    kml += std::string("                <href>") + kShadedDotIcon + "</href>";
    kml += "            </Icon>";
    kml += "        </IconStyle>";
    kml += "    </Style>";
    kml += "    <Placemark>";
    kml += "        <styleUrl>#default_copy0</styleUrl>";
    kml += "        <name>" + shownName + "</name>";
    kml += "        <description>" + shownName + "</description>";
    kml += "        <Point>";
    kml += "            <extrude>1</extrude>";
    kml += "            <altitudeMode>relativeToGround</altitudeMode>";
    kml += "            <coordinates>" + DegreeText(lonDeg, false) + "," + DegreeText(latDeg, false) + "," +
           DegreeText(heightM, false) + "m </coordinates>";
    kml += "        </Point>";
    kml += "    </Placemark>";
    kml += "</Document>";
    kml += "</kml>";
    kml += " \r\n";
    return kml;
}

std::string WriteStationViewFile(const std::string& appPath, std::string_view name, double lonDeg, double latDeg,
                                 double heightM) {
    const std::string path = JoinPath(ProgramTempFolder(appPath), kSiteViewFileName);
    ReplaceFileContents(path, StationViewKml(name, lonDeg, latDeg, heightM));
    return path;
}

}  // namespace nebw
