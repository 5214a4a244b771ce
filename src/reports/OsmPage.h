#pragma once
// The OpenLayers page of the map: OpenStreetMap as base layer, the map picture's tiles laid over
// it as half-transparent image layers, and a marker at every transmitter that takes part in the
// study. OpenLayers 4.6.4 and proj4js 2.4.4 are read from their copies in the program folder and
// the marker icon is the program folder's 3.png: the page loads no remote script. Lines end in
// CR LF.

#include "core/Geodesy.h"
#include "reports/OverlayTiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// The page's name in its folder, and its tiles' base ("eosm" then column and row).
inline constexpr const char* kOsmPageName = "eosm.htm";
// The library copies and the marker icon, under the program folder.
inline constexpr const char* kOpenLayersScript = "openlayers/ol.js";
inline constexpr const char* kOpenLayersStyle = "openlayers/ol.css";
inline constexpr const char* kProj4Script = "proj4/proj4.js";
inline constexpr const char* kMarkerIcon = "3.png";

struct OsmPageInput {
    std::string appPath;         // the program folder
    GeoPointDeg centre;          // the map window's centre
    std::vector<OverlayTile> tiles;
    std::vector<GeoPointDeg> markers;  // the ticked transmitters in slot order; none in multi-project mode
};

// The whole page.
std::string OsmPageText(const OsmPageInput& input);

// A file's address: "file://" and the absolute path with every byte other than letters, digits,
// "-", ".", "_", "~" and "/" percent-encoded ("/a b/x.png" -> "file:///a%20b/x.png").
std::string FileAddress(std::string_view path);
// Text for a JavaScript string in single quotes: backslash, quotes, "<", ">", "&" and control
// characters written as \xHH escapes.
std::string JsEscape(std::string_view text);

}  // namespace nebw
