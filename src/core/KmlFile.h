#pragma once
// KML files the program writes for an earth viewer (UTF-8, CRLF), and the program folder's
// temporary folder they go to.

#include <string>
#include <string_view>

namespace nebw {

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

}  // namespace nebw
