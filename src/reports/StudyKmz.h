#pragma once
// The KMZ archive of the map: a KML 2.2 document with the legend and the maker's logo as screen
// overlays, the map picture's tiles as ground overlays and a placemark for every transmitter that
// takes part in the study. The document is UTF-8 with CR LF line ends; its first line holds the
// whole head and every ground overlay.

#include "reports/OverlayTiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace nebw {

struct StationRecord;

// The entries of the archive beside the document and the tiles.
inline constexpr const char* kKmzLegendName = "lgd.bmp";
inline constexpr const char* kKmzLogoName = "nelog.log";
// The logo on the maker's update area, under its address.
inline constexpr const char* kKmzLogoFile = "000000.jpg";

// The archive's base name: the file name without its last four characters, every blank, "/" and
// "'" replaced by "_" ("New Project.KMZ" -> "New_Project").
std::string KmzArchiveBase(std::string_view fileName);

// What the document shows.
struct StudyKmzInput {
    std::string documentName;  // the file name the user saved under, extension included
    bool logo = false;         // the logo was downloaded: its screen overlay is written
    std::string PrjName;       // names the ground overlays (blanks as "_"), followed by tile column and row
    std::vector<OverlayTile> tiles;
    bool MpActive = false;     // multi-project map: no transmitter lines
    // Slots 0..TxLast: the station of a slot whose box is ticked, nullptr for an empty line.
    std::vector<const StationRecord*> stations;
};

// The whole document. Texts are XML-escaped; a broadcaster's "&" becomes "e" and the description
// is kept as one CDATA section (split where "]]>" would end it).
std::string StudyKmzDocument(const StudyKmzInput& input);

// Pieces of the document, for the tests.
std::string StudyKmzGroundOverlay(std::string_view PrjName, const OverlayTile& tile);
std::string StudyKmzPlacemark(const StationRecord& station);

// Text inside a CDATA section, with every "]]>" split over two sections.
std::string CdataText(std::string_view text);

}  // namespace nebw
