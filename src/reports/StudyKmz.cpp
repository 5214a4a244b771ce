/*
 * Builds the KML text of a study as one string, piece by piece and without touching a file.
 * StudyKmzDocument sets the order: head, icon style, screen overlays and tiles run together in one
 * line, then comes a line per station slot and the closing tags. Text from the project or a
 * station passes through XmlEscape on its way in, and the HTML description also through CdataText,
 * so that a name cannot break the markup around it.
 */
#include "reports/StudyKmz.h"

#include "core/KmlFile.h"
#include "core/NumberText.h"
#include "stations/StationSlots.h"

#include <cctype>

namespace nebw {

namespace {

constexpr const char* kCrLf = "\r\n";

// A path without a slash comes back whole; one that ends in a slash gives an empty name.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Upper(std::string text) {
    // toupper is undefined for negative values, so a UTF-8 byte above 127 has to become unsigned
    // first.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

std::string Replaced(std::string text, char from, std::string_view to) {
    std::string out;
    for (char ch : text) {
        if (ch == from) out += to;
        else out += ch;
    }
    return out;
}

constexpr const char* kFractionUnits = R"( xunits="fraction" yunits="fraction"/>)";

// The anchor is a height on the picture and screenY the height on the screen it is pinned to, both
// as fractions counted from the bottom. The pair 0 and 0.05 holds the picture's lower edge 5%
// above the screen's; 1 and 1 hang it from the top.
std::string ScreenOverlay(std::string_view name, std::string_view href, std::string_view anchorY,
                          std::string_view screenY) {
    std::string text = "    <ScreenOverlay>         <name>";
    text += name;
    text += "</name>         <Icon><href>";
    text += href;
    text += "</href></Icon> ";
    text += std::string(R"(       <overlayXY x="0" y=")") + std::string(anchorY) + "\"" + kFractionUnits + " ";
    text += std::string(R"(       <screenXY x="0" y=")") + std::string(screenY) + "\"" + kFractionUnits;
    text += std::string(R"(       <rotationXY x="0" y="0")") + kFractionUnits;
    // KML takes a size of 0 as "keep the proportions": the picture is 15% of the screen wide and
    // its height follows.
    text += std::string(R"(       <size x="0.15" y="0")") + kFractionUnits + " ";
    text += "    </ScreenOverlay>";
    return text;
}

}  // namespace

std::string KmzArchiveBase(std::string_view fileName) {
    // A name of four characters or fewer gives an empty base; the test keeps the unsigned
    // subtraction from wrapping round.
    std::string base(fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0));
    for (char& ch : base)
        if (ch == ' ' || ch == '/' || ch == '\'') ch = '_';
    return base;
}

std::string CdataText(std::string_view text) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("]]>"); at != std::string_view::npos; at = text.find("]]>", from)) {
        out += text.substr(from, at - from);
        // The cut falls after the two brackets: they end one section and the ">" opens the next,
        // so neither holds the whole terminator.
        out += "]]]]><![CDATA[>";
        from = at + 3;
    }
    out += text.substr(from);
    return out;
}

std::string StudyKmzGroundOverlay(std::string_view PrjName, const OverlayTile& tile) {
    std::string text = "    <GroundOverlay>";
    // Column and row follow without a separator: project "My Study" with tile 1, 2 is named
    // "My_Study12".
    text += "       <name>" + XmlEscape(Replaced(std::string(PrjName), ' ', "_") + std::to_string(tile.tx) +
                                        std::to_string(tile.ty)) +
            "</name>";
    // KML orders a colour as alpha, blue, green, red; alpha 6b is 107 of 255, so the map is about
    // 42% opaque.
    text += "       <color>6bffffff</color>";
    text += "       <Icon>";
    // A tile that was not made keeps its overlay, with an empty href.
    text += "           <href>" + (tile.made ? XmlEscape(FileName(tile.png)) : std::string()) + "</href>";
    text += "           <viewBoundScale>1.0</viewBoundScale>";
    text += "       </Icon>";
    text += "       <gx:LatLonQuad> ";
    text += "            <coordinates>";
    for (const GeoPointDeg& corner : tile.corners) text += KmlNumber(corner.lon) + "," + KmlNumber(corner.lat) + ",0 ";
    text += "            </coordinates> ";
    text += "       </gx:LatLonQuad>";
    text += "   </GroundOverlay>";
    return text;
}

std::string StudyKmzPlacemark(const StationRecord& station) {
    std::string description = "<font face='Geneva' size='1'><b><i>Operator: </i></font><br>";
    // The "&" is replaced before the escaping; afterwards the "&" of each entity would turn into
    // "e" as well.
    description += "<font face='Geneva' color='blue' size='3'><b>" +
                   XmlEscape(Replaced(Upper(station.TxBroadcaster), '&', "e")) + "</b></font><p>";
    description += "<i>Freq.: </i><b>" + FormatNumber(station.TxFreqMHz, "#0.000") + "</b> MHz<br>";
    description += "<i>Pwr.: </i><b>" + FormatNumber(station.TxPowerW, "#0.0") + "</b> W <br>";
    description += "<i>H.Ant.: </i><b>" + FormatSingle(station.TxHeightAgl, "#0.0") + "</b> m agl <br>";
    std::string text = "   <Placemark>";
    text += "        <styleUrl>#default_copy0</styleUrl>";
    text += "        <name>" + XmlEscape(station.TxSiteName) + "</name>";
    text += "<description><![CDATA[" + CdataText(description) + "]]></description>";
    text += "        <Point>";
    text += "            <extrude>1</extrude>";
    text += "            <altitudeMode>relativeToGround</altitudeMode>";
    // KML wants degrees, longitude first, and the station holds seconds of arc: 54000 becomes 15.
    text += "            <coordinates>" + KmlNumber(station.TxLon / 3600) + "," + KmlNumber(station.TxLat / 3600) + "," +
            NumberText(station.TxHeightAgl, 7, false) + "</coordinates>";
    text += "        </Point>";
    text += "   </Placemark>";
    return text;
}

std::string StudyKmzDocument(const StudyKmzInput& input) {
    std::string first;
    for (const std::string& piece : KmlHeadLines(input.documentName)) first += piece;
    first += "    <open>1</open>";
    for (const std::string& piece : KmlIconStyleLines("default_copy0", kShadedDotIconPath)) first += piece;
    first += ScreenOverlay("Legend", kKmzLegendName, "0", "0.05");
    if (input.logo) first += ScreenOverlay("NEBW", kKmzLogoName, "1", "1");
    for (const OverlayTile& tile : input.tiles) first += StudyKmzGroundOverlay(input.PrjName, tile);
    std::string text = first + kCrLf;
    // An empty slot still adds its line end, so station lines keep the position of their slot.
    if (!input.MpActive)
        for (const StationRecord* station : input.stations) text += (station ? StudyKmzPlacemark(*station) : "") + kCrLf;
    text += std::string("</Document>") + kCrLf + "</kml>" + kCrLf + " " + kCrLf;
    return text;
}

}  // namespace nebw
