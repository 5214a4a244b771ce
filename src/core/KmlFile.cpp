/*
 * Builds KML documents as text for an earth viewer and writes them into the program's temp folder.
 * The builders for a site, a station and a link pass names through XmlEscape and numbers through
 * DegreeText or KmlNumber, and return the whole document; each writer hands that text to
 * ReplaceFileContents and returns the path. All writers share one file name, so a new view takes
 * the place of the previous one. A missing folder that cannot be created surfaces as a FileError
 * from ProgramTempFolder before the file is touched.
 */
#include "core/KmlFile.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace nebw {

namespace {

constexpr const char* kTempFolderName = "temp";
constexpr const char* kSiteViewFileName = kTempKmlFileName;
// KML 2.2 as first published by the viewer's maker, and as the OGC standard names it.
constexpr const char* kKmlNamespace = "http://earth.google.com/kml/2.2";
constexpr const char* kOgcKmlNamespace = "http://www.opengis.net/kml/2.2";
constexpr const char* kKmlExtensionNamespace = "http://www.google.com/kml/ext/2.2";
constexpr const char* kAtomNamespace = "http://www.w3.org/2005/Atom";
// Built when this file's statics are initialised, so SiteViewKml and StationViewKml must not be
// called from another file's static initialiser.
const std::string kShadedDotIcon = std::string(kKmlIconServer) + kShadedDotIconPath;
// Significant digits, not decimals: 15 is the most that a double keeps for any decimal value.
constexpr int kDegreeDigits = 15;

// The code point of a well-formed UTF-8 sequence at `at`, with its length; -1 for a malformed one.
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = Utf8Length(text[at]);
    if (lead < 0x80) return lead;
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong
    // two-byte forms, and leads above 0xF4 lie past U+10FFFF. The size test keeps the loop below
    // from reading past the end when a text was cut inside a character.
    if (lead < 0xC2 || lead > 0xF4 || at + length > text.size()) {
        // A length of 1 lets XmlEscape drop just this byte and try again at the next, so a broken
        // sequence does not swallow the valid text after it.
        length = 1;
        return char32_t(-1);
    }
    // Keeps the payload bits of the lead; each further byte adds six. For E2 82 AC the value goes
    // 0x2, 0x82, 0x20AC.
    char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[at + k]);
        if ((c & 0xC0) != 0x80) {
            length = 1;
            return char32_t(-1);
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Two-byte overlong forms need no test here, as their leads were turned away above. E0 80 80,
    // for instance, decodes to 0 in three bytes and is refused, as are the UTF-16 surrogates.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        length = 1;
        return char32_t(-1);
    }
    return cp;
}

// The characters XML 1.0 allows in a document.
bool IsXmlChar(char32_t cp) {
    // The -1 of DecodeUtf8 is 0xFFFFFFFF as a char32_t and fails every range, so malformed bytes
    // are dropped by the same test as control characters.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Degrees as a plain decimal: an earth viewer does not read the exponent form that the shortest
// text takes for positions within a few metres of the equator or the prime meridian.
std::string DegreeText(double degrees, bool leadingZero = true) {
    std::string text = NumberText(degrees, kDegreeDigits, leadingZero);
    // Most values leave here. The finite test also guards the next step, since converting an
    // infinite or NaN logarithm to int is undefined.
    if (text.find('E') == std::string::npos || !std::isfinite(degrees)) return text;
    // Counts the decimals that reach the 15th significant digit. For 0.00001234 the logarithm's
    // floor is -5, so 14 + 5 = 19 decimals are written, and the trailing zeros are then cut back
    // to 0.00001234.
    const int decimals = kDegreeDigits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(degrees))));
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, degrees, std::chars_format::fixed, decimals);
    text.assign(buf, res.ptr);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (!leadingZero) {
        // Only the zero before the point goes: 0.00001234 becomes .00001234. In a negative text
        // that zero is at index 1, so the sign stays.
        if (text.rfind("0.", 0) == 0) text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    }
    return text;
}

// The count must not be negative: the cast would turn it into a huge length.
std::string Indent(int blanks, std::string_view text) { return std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text); }

// The point of a placemark: extruded to the ground, height relative to it (5 lines at indent 8).
void AppendPoint(std::vector<std::string>& lines, const std::string& tuple) {
    // The tuple is inserted without escaping, so it must hold nothing but numbers and commas, as
    // Tuple produces.
    lines.push_back(Indent(8, "<Point>"));
    lines.push_back(Indent(12, "<extrude>1</extrude>"));
    lines.push_back(Indent(12, "<altitudeMode>relativeToGround</altitudeMode>"));
    lines.push_back(Indent(12, "<coordinates>" + tuple + "</coordinates>"));
    lines.push_back(Indent(8, "</Point>"));
}

// KML wants longitude before latitude, the reverse of the usual spoken order; swapping them puts
// the point elsewhere without any error. The name of the end is not used.
std::string Tuple(const KmlLinkEnd& end) {
    return KmlNumber(end.lonDeg) + "," + KmlNumber(end.latDeg) + "," + KmlNumber(end.heightM);
}

// One pushpin style (13 lines at indent 4).
void AppendPushpinStyle(std::vector<std::string>& lines, std::string_view id, std::string_view scale) {
    // Neither id nor scale is escaped here; KmlPushpinStyleLines passes literals that need none.
    lines.push_back(Indent(4, "<Style id=\"" + std::string(id) + "\">"));
    lines.push_back(Indent(8, "<IconStyle>"));
    lines.push_back(Indent(12, "<scale>" + std::string(scale) + "</scale>"));
    lines.push_back(Indent(12, "<Icon>"));
    lines.push_back(Indent(16, "<href>" + KmlIconAddress(kYellowPushpinIconPath) + "</href>"));
    lines.push_back(Indent(12, "</Icon>"));
    // Ties the pin's tip, rather than the middle of the picture, to the coordinate.
    lines.push_back(Indent(12, R"(<hotSpot x="20" y="2" xunits="pixels" yunits="pixels"/>)"));
    lines.push_back(Indent(8, "</IconStyle>"));
    lines.push_back(Indent(8, "<LineStyle>"));
    // KML colours run alpha, blue, green, red, so this is opaque red and not blue.
    lines.push_back(Indent(12, "<color>ff0000ff</color>"));
    lines.push_back(Indent(12, "<width>3</width>"));
    lines.push_back(Indent(8, "</LineStyle>"));
    lines.push_back(Indent(4, "</Style>"));
}

}  // namespace

std::string KmlIconAddress(std::string_view path) { return std::string(kKmlIconServer) + std::string(path); }

// Like DegreeText without the leading zero, but for any magnitude: large values also lose their
// exponent. For 1e20 the decimals come to 14 - 20 = -6, raised to 0, which gives a 1 followed by
// twenty zeros.
std::string KmlNumber(double value) {
    std::string text = NumberText(value, kDegreeDigits, false);
    if (text.find('E') == std::string::npos || !std::isfinite(value)) return text;
    // Beyond the plain range: fixed decimals to the 15th significant digit.
    const int decimals =
        std::max(0, kDegreeDigits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    // Holds both extremes: the largest double has 309 digits before the point, and the smallest
    // needs about 340 characters at this precision. Should the conversion fail all the same, the
    // exponent text is returned.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return text;
    text.assign(buf, res.ptr);
    // Without a point the trailing zeros belong to the whole number, and cutting them would turn
    // 1e20 into 1.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    return text;
}

// Leaves the kml and Document elements open; the caller adds its content and must close both, as
// LinkKml does. The XML declaration has to stay the very first text of the file, with no blank
// before it.
std::vector<std::string> KmlHeadLines(std::string_view documentName) {
    return {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        std::string(R"(<kml xmlns=")") + kOgcKmlNamespace + R"(" xmlns:gx=")" + kKmlExtensionNamespace +
            R"(" xmlns:kml=")" + kOgcKmlNamespace + R"(" xmlns:atom=")" + kAtomNamespace + R"(">)",
        "<Document>",
        Indent(4, "<name>" + XmlEscape(documentName) + "</name>"),
    };
}

// A placemark picks this style by a styleUrl of # plus the same id, so an id changed here must
// change there too.
std::vector<std::string> KmlIconStyleLines(std::string_view id, std::string_view iconPath) {
    return {
        Indent(4, "<Style id=\"" + XmlEscape(id) + "\">"),
        Indent(8, "<IconStyle>"),
        Indent(12, "<Icon>"),
        Indent(16, "<href>" + XmlEscape(KmlIconAddress(iconPath)) + "</href>"),
        Indent(12, "</Icon>"),
        Indent(8, "</IconStyle>"),
        Indent(4, "</Style>"),
    };
}

std::vector<std::string> KmlPushpinStyleLines() {
    std::vector<std::string> lines;
    AppendPushpinStyle(lines, "sn_ylw-pushpin", "1.1");
    lines.push_back(Indent(4, R"(<StyleMap id="msn_ylw-pushpin">)"));
    // The viewer switches between these two as the pointer rests on the item: scale 1.1 normally,
    // 1.3 when highlighted. The targets must match the ids given to the two AppendPushpinStyle
    // calls.
    const std::pair<const char*, const char*> pairs[] = {{"normal", "#sn_ylw-pushpin"}, {"highlight", "#sh_ylw-pushpin"}};
    for (const auto& [key, style] : pairs) {
        lines.push_back(Indent(8, "<Pair>"));
        lines.push_back(Indent(12, std::string("<key>") + key + "</key>"));
        lines.push_back(Indent(12, std::string("<styleUrl>") + style + "</styleUrl>"));
        lines.push_back(Indent(8, "</Pair>"));
    }
    lines.push_back(Indent(4, "</StyleMap>"));
    AppendPushpinStyle(lines, "sh_ylw-pushpin", "1.3");
    return lines;
}

std::string KmlText(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its line end as well, so the single blank that closes the documents is
    // followed by CR LF.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// ProgramTempFolder runs first because the folder may not exist yet; its FileError passes through
// to the caller.
std::string WriteTempKmlFile(const std::string& appPath, std::string_view kml) {
    const std::string path = JoinPath(ProgramTempFolder(appPath), kTempKmlFileName);
    ReplaceFileContents(path, kml);
    return path;
}

std::string LinkSiteViewKml(std::string_view name, double lonDeg, double latDeg, double heightM) {
    const std::string shownName = XmlEscape(name);
    std::vector<std::string> lines = {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        std::string(R"(<kml xmlns=")") + kKmlNamespace + R"(">)",
        "<Document>",
    };
    // The lines come from a temporary vector that lives until the loop ends, so each string can be
    // moved out instead of copied.
    for (std::string& line : KmlIconStyleLines("default_copy0", kShadedDotIconPath)) lines.push_back(std::move(line));
    lines.push_back("<Placemark>");
    lines.push_back(Indent(8, "<styleUrl>#default_copy0</styleUrl>"));
    lines.push_back(Indent(8, "<name>" + shownName + "</name>"));
    lines.push_back(Indent(8, "<description>" + shownName + "</description>"));
    // The braces fill KmlLinkEnd by position: name, longitude, latitude, height. Reordering its
    // fields would mix up the coordinates without a compile error.
    AppendPoint(lines, Tuple({std::string(name), lonDeg, latDeg, heightM}));
    lines.push_back("</Placemark>");
    lines.push_back("</Document>");
    lines.push_back("</kml>");
    lines.push_back(" ");
    return KmlText(lines);
}

std::string WriteLinkSiteViewFile(const std::string& appPath, std::string_view name, double lonDeg, double latDeg,
                                  double heightM) {
    return WriteTempKmlFile(appPath, LinkSiteViewKml(name, lonDeg, latDeg, heightM));
}

// Writes three placemarks: the two ends as points, then the line between them. The frequency
// appears as given, only escaped, at the ends, and as a number read from its start in the line's
// description.
std::string LinkKml(const KmlLinkEnd& tx, const KmlLinkEnd& rx, std::string_view frequencyText,
                    std::string_view note) {
    const std::string frequency = XmlEscape(frequencyText);
    std::vector<std::string> lines = KmlHeadLines("link.kml");
    auto append = [&lines](std::vector<std::string> more) {
        for (std::string& line : more) lines.push_back(std::move(line));
    };
    append(KmlIconStyleLines("default_copy0", kShadedDotIconPath));
    append(KmlPushpinStyleLines());

    lines.push_back("<Placemark>");
    lines.push_back(Indent(8, "<styleUrl>#default_copy0</styleUrl>"));
    lines.push_back(Indent(8, "<name>" + XmlEscape(tx.name) + "</name><description>" + frequency +
                                  " MHz</description>"));
    AppendPoint(lines, Tuple(tx));
    lines.push_back("</Placemark>");

    lines.push_back("<Placemark>");
    lines.push_back(Indent(8, "<styleUrl>#default_copy0</styleUrl>"));
    lines.push_back(Indent(8, "<name>" + XmlEscape(rx.name) + "</name>"));
    lines.push_back(Indent(8, "<description>Freq. RX: " + frequency + " MHz</description>"));
    AppendPoint(lines, Tuple(rx));
    lines.push_back("</Placemark>");

    lines.push_back(Indent(4, "<Placemark>"));
    lines.push_back(Indent(8, "<name>link</name>"));
    // Names are trimmed before they are escaped. The description opened here stays open over the
    // following lines and is closed in whichever branch comes next, so both branches must end with
    // the closing tag.
    lines.push_back(Indent(8, "<description>" + XmlEscape(TrimBlanks(tx.name, " ")) + "--> " +
                                  XmlEscape(TrimBlanks(rx.name, " "))));
    if (note.empty()) {
        lines.push_back("Freq TX " + KmlNumber(LeadingNumber(frequencyText)) + " MHz</description>");
    } else {
        lines.push_back("Freq TX " + KmlNumber(LeadingNumber(frequencyText)) + " MHz");
        lines.push_back(XmlEscape(note) + "</description>");
    }
    lines.push_back(Indent(8, "<styleUrl>#msn_ylw-pushpin</styleUrl>"));
    lines.push_back(Indent(8, "<LineString>"));
    lines.push_back(Indent(12, "<extrude>1</extrude>"));
    lines.push_back(Indent(12, "<tessellate>1</tessellate>"));
    lines.push_back(Indent(12, "<altitudeMode>relativeToGround</altitudeMode>"));
    lines.push_back(Indent(12, "<coordinates>"));
    // A blank separates the two points, so a tuple must not contain one itself. The line runs from
    // transmitter to receiver.
    lines.push_back(Indent(16, Tuple(tx) + " " + Tuple(rx)));
    lines.push_back(Indent(12, "</coordinates>"));
    lines.push_back(Indent(8, "</LineString>"));
    lines.push_back(Indent(4, "</Placemark>"));
    lines.push_back("</Document>");
    lines.push_back("</kml>");
    lines.push_back(" ");
    return KmlText(lines);
}

std::string WriteLinkKmlFile(const std::string& appPath, const KmlLinkEnd& tx, const KmlLinkEnd& rx,
                             std::string_view frequencyText, std::string_view note) {
    return WriteTempKmlFile(appPath, LinkKml(tx, rx, frequencyText, note));
}

// Serves element text and quoted attribute values alike, since both kinds of quotes are replaced.
// Escape a text once only: a second pass would escape the ampersands of the first.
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
                // Copies the original bytes of a valid character, so UTF-8 text passes unchanged.
                // Whatever XML 1.0 does not allow, such as byte 0x01, is left out, because a
                // single such character makes a parser reject the whole document.
                if (IsXmlChar(cp)) out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string ProgramTempFolder(const std::string& appPath) {
    const std::string folder = JoinPath(appPath, kTempFolderName);
    std::error_code ec;
    // Creates one level only, so appPath itself must exist. The error code form does not throw on
    // a file system error; the check below decides.
    std::filesystem::create_directory(folder, ec);
    // Tests the result rather than the return value, because a folder that is already there counts
    // as success. The fallback text covers the case where no error was reported and there is still
    // no folder.
    if (!FolderExists(folder))
        throw FileError((ec ? ec.message() : std::string("Not a folder")) + " [" + folder + "]");
    return folder;
}

// Differs from LinkSiteViewKml in that the height is fixed in the text and coordinates keep their
// leading zero.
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

// Unlike the other builders it puts the whole document on one line, with a single line end after
// the closing blank. The pieces are joined as they stand, so their indents remain as blanks
// between the tags.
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

// Takes the same steps as WriteSiteViewFile; the text is built only after the folder is known to
// exist.
std::string WriteStationViewFile(const std::string& appPath, std::string_view name, double lonDeg, double latDeg,
                                 double heightM) {
    const std::string path = JoinPath(ProgramTempFolder(appPath), kSiteViewFileName);
    ReplaceFileContents(path, StationViewKml(name, lonDeg, latDeg, heightM));
    return path;
}

}  // namespace nebw
