#pragma once
// KML files the program writes for an earth viewer (UTF-8, CRLF), and the program folder's
// temporary folder they go to.

#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// The viewer maker's public server of its standard placemark icons, and the icons' paths on it.
inline constexpr const char* kKmlIconServer = "http://maps.google.com";
inline constexpr const char* kShadedDotIconPath = "/mapfiles/kml/shapes/shaded_dot.png";
inline constexpr const char* kYellowPushpinIconPath = "/mapfiles/kml/pushpin/ylw-pushpin.png";

// The file every site view and KML export writes into the program's temporary folder.
inline constexpr const char* kTempKmlFileName = "tempge.kml";

// Text made safe for an XML element or attribute: & < > " ' written as entities; characters
// outside the range XML allows (control characters other than TAB, CR, LF) dropped.
std::string XmlEscape(std::string_view text);

// appPath/temp, created when missing. Throws FileError when it cannot be created.
std::string ProgramTempFolder(const std::string& appPath);

// A one-placemark view of a site: the name as placemark name and description, the point at
// (lonDeg, latDeg) 15 m above ground, with the viewer's standard shaded dot. Lines end in CRLF;
// degrees are written with "." and up to 15 significant digits ("12.4455555555556").
std::string SiteViewKml(std::string_view name, double lonDeg, double latDeg);

// Writes SiteViewKml into ProgramTempFolder(appPath)/tempge.kml, replacing an earlier one, and
// returns its path. Throws FileError.
std::string WriteSiteViewFile(const std::string& appPath, std::string_view name, double lonDeg, double latDeg);

// The station editor's view of a site: the same placemark as SiteViewKml with the antenna height
// (metres above ground) as the point's height, all on one line ended by CRLF, its numbers without
// a 0 before the point (".5"). The height is written with an "m" after it.
std::string StationViewKml(std::string_view name, double lonDeg, double latDeg, double heightM);

// Writes StationViewKml into ProgramTempFolder(appPath)/tempge.kml, replacing an earlier one, and
// returns its path. Throws FileError.
std::string WriteStationViewFile(const std::string& appPath, std::string_view name, double lonDeg, double latDeg,
                                 double heightM);

// The absolute address of a standard icon: kKmlIconServer followed by the path.
std::string KmlIconAddress(std::string_view path);

// A number as the link documents write degrees and heights: up to 15 significant digits, "." as
// decimal point, no trailing zeros, no 0 before the point below 1 in magnitude, never the exponent
// form (45.96, 9.39583333333333, 25, .5, -.5).
std::string KmlNumber(double value);

// Building blocks of the KML documents, as lines without their CR LF.
// The head: the XML declaration, the kml start tag with the OGC KML 2.2 namespace and the gx, kml
// and atom prefixes, "<Document>" and the document's name (4 lines).
std::vector<std::string> KmlHeadLines(std::string_view documentName);
// A point style: Style `id` whose icon style shows the standard icon at iconPath (7 lines, indent 4).
std::vector<std::string> KmlIconStyleLines(std::string_view id, std::string_view iconPath);
// The yellow-pushpin styles of lines: "sn_ylw-pushpin" (icon scale 1.1, red line 3 wide), the
// StyleMap "msn_ylw-pushpin" (normal / highlight) and "sh_ylw-pushpin" (icon scale 1.3) (36 lines).
std::vector<std::string> KmlPushpinStyleLines();
// The lines joined, each ended by CR LF.
std::string KmlText(const std::vector<std::string>& lines);

// Writes a whole KML document into ProgramTempFolder(appPath)/tempge.kml through a complete
// temporary file renamed into place, replacing the earlier one, and returns its path. Throws
// FileError.
std::string WriteTempKmlFile(const std::string& appPath, std::string_view kml);

// The radio link window's view of one end of the link: the placemark of SiteViewKml (23 lines,
// the earlier namespace) with the antenna height (metres above ground) as the point's height,
// written plainly ("25", ".5"). Numbers as KmlNumber.
std::string LinkSiteViewKml(std::string_view name, double lonDeg, double latDeg, double heightM);

// Writes LinkSiteViewKml as the temporary KML file; returns its path. Throws FileError.
std::string WriteLinkSiteViewFile(const std::string& appPath, std::string_view name, double lonDeg, double latDeg,
                                  double heightM);

// One end of a radio link as the link document shows it.
struct KmlLinkEnd {
    std::string name;  // as the box holds it
    double lonDeg = 0;
    double latDeg = 0;
    double heightM = 0;  // antenna height above ground
};

// The document of a whole link (83 lines): head "link.kml", the shaded-dot and pushpin styles, a
// placemark at each end (the TX one described by the frequency text, the RX one by "Freq. RX: "
// and the text) and the line between them, described by the trimmed names and "Freq TX " with
// the frequency as a plain number. frequencyText is the frequency box as it stands. A non-empty
// `note` (the link's mark of missing terrain) ends the line's description on a line of its own.
std::string LinkKml(const KmlLinkEnd& tx, const KmlLinkEnd& rx, std::string_view frequencyText,
                    std::string_view note = {});

// Writes LinkKml as the temporary KML file; returns its path. Throws FileError.
std::string WriteLinkKmlFile(const std::string& appPath, const KmlLinkEnd& tx, const KmlLinkEnd& rx,
                             std::string_view frequencyText, std::string_view note = {});

}  // namespace nebw
