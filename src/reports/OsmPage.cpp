/*
 * Assembles an HTML page with an inline script as one string. The script's order matters: the
 * vector source, icon style and map have to exist before the tile layers, the fit to their extent
 * and the marker calls that use them. While the tile layers are written, their corners are
 * gathered into the extent for that fit. File paths are percent-encoded first and, inside script
 * strings, escaped for JavaScript as well.
 */
#include "reports/OsmPage.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cstdio>

namespace nebw {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string Number(double value) { return NumberText(value, 15, true); }

// The buffer holds a two-character prefix, two digits and the terminating null with room to spare;
// a longer prefix needs a larger one. Byte 0x20 with the prefix % gives %20.
std::string Hex(unsigned char byte, const char* prefix) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%s%02X", prefix, byte);
    return buffer;
}

}  // namespace

std::string FileAddress(std::string_view path) {
    std::string out = "file://";
    for (char ch : path) {
        // The unsigned value keeps the bytes of a UTF-8 character above 0x7F, so they fail the
        // range tests and are encoded one by one: C3 A9 becomes %C3%A9.
        const unsigned char u = static_cast<unsigned char>(ch);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || ch == '-' ||
                           ch == '.' || ch == '_' || ch == '~' || ch == '/';
        out += plain ? std::string(1, ch) : Hex(u, "%");
    }
    return out;
}

std::string JsEscape(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const unsigned char u = static_cast<unsigned char>(ch);
        // Escaping the angle bracket keeps a text that contains a closing script tag from ending
        // the page's script element early. Bytes above 0x7F pass through unchanged.
        if (u < 0x20 || ch == '\\' || ch == '\'' || ch == '"' || ch == '<' || ch == '>' || ch == '&')
            out += Hex(u, "\\x");
        else out += ch;
    }
    return out;
}

std::string OsmPageText(const OsmPageInput& input) {
    const std::string appPath = input.appPath;
    const auto asset = [&](const char* name) { return FileAddress(JoinPath(appPath, name)); };
    std::string page;
    // Head, the scripts and the page's functions, the layers and the map.
    page += "<!DOCTYPE html><html><head><title>NEBW to OSM</title>";
    // The address can stand in a double-quoted attribute as it is, because FileAddress leaves no
    // quote, ampersand or angle bracket in it.
    page += "<link rel=\"stylesheet\" href=\"" + asset(kOpenLayersStyle) + "\" type=\"text/css\">";
    page += "<script src=\"" + asset(kOpenLayersScript) + "\"></script>";
    page += "<script src=\"" + asset(kProj4Script) + "\"></script>";
    page += "</head><body><div id=\"map\" class=\"map\"></div><script>";
    // iconStyle and vectorSource are declared further down the script. That works because the
    // function reads them when it is called, and the calls are written last.
    page += "function addmarker(lon,lat) {var geom, feature, features = [];var geom, feature, features = [];"
            "var thing = new ol.geom.Point(ol.proj.transform([lon,lat], 'EPSG:4326', 'EPSG:3857'));"
            "feature = new ol.Feature(thing);feature.setStyle(iconStyle);features.push(feature);"
            "vectorSource.addFeatures(features);return features;}";
    page += "function addpoly(pl) {var geom,feature,features = [];var thing = new ol.geom.Polygon([pl]);"
            "feature = new ol.Feature(thing);features.push(feature);vectorSource.addFeatures(features);"
            "return features;}";
    page += "var vectorSource = new ol.source.Vector({projection: 'EPSG:4326'});"
            "var vectorLayer = new ol.layer.Vector({source: vectorSource});";
    page += " var iconStyle = new ol.style.Style({image: new ol.style.Icon(/** @type {olx.style.IconOptions} */ ({"
            "anchor: [0.5, .5],anchorXUnits:'fraction',anchorYUnits:'fraction',opacity: 0.95,scale: 0.5,src:'" +
            JsEscape(asset(kMarkerIcon)) + "'}))});";
    // OpenLayers draws layers in the order they are held, so the tile images added later lie above
    // both the base map and the vector layer.
    page += "var map = new ol.Map({target: 'map', renderer: 'canvas', layers: [new ol.layer.Tile({"
            "source: new ol.source.OSM()}),vectorLayer ],";
    page += kCrLf;
    // Longitude comes before latitude, as OpenLayers expects. This centre and zoom are just the
    // starting view; the fit further down replaces them.
    page += "view: new ol.View({center: ol.proj.transform([" + Number(input.centre.lon) + "," +
            Number(input.centre.lat) + "], 'EPSG:4326', 'EPSG:3857'),zoom: 10})});";
    page += kCrLf;

    // Each bound starts beyond the opposite end of its range, so the first tile's corners replace
    // all four.
    double west = 181, east = -181, south = 90, north = -90;
    for (const OverlayTile& tile : input.tiles) {
        const std::string s = std::to_string(tile.s);
        // The corners run lower-left, lower-right, upper-right, upper-left, so index 3 is the
        // upper-left. The image extent needs the order west, south, east, north, which these three
        // corners supply.
        const GeoPointDeg& ll = tile.corners[0];
        const GeoPointDeg& lr = tile.corners[1];
        const GeoPointDeg& ul = tile.corners[3];
        page += "var imageLayer" + s + " = new ol.layer.Image({opacity: 0.45,source: new ol.source.ImageStatic({url: '" +
                JsEscape(FileAddress(tile.png)) + "',projection: map.getView().getProjection(),"
                "imageExtent: ol.extent.applyTransform([" +
                Number(ll.lon) + "," + Number(ll.lat) + "," + Number(lr.lon) + "," + Number(ul.lat) +
                "], ol.proj.getTransform(\"EPSG:4326\", \"EPSG:3857\"))})});map.addLayer(imageLayer" + s + ");";
        page += kCrLf;
        for (const GeoPointDeg& corner : tile.corners) {
            west = std::min(west, corner.lon);
            east = std::max(east, corner.lon);
        }
        // Two corners are enough for the latitudes, since OverlayTileCorners gives both lower
        // corners one latitude and both upper corners another.
        for (const GeoPointDeg& corner : {ll, ul}) {
            south = std::min(south, corner.lat);
            north = std::max(north, corner.lat);
        }
    }
    // EPSG:900913 is OpenLayers' older name for the EPSG:3857 projection used in the rest of the
    // page.
    page += "map.getView().fit(ol.proj.transformExtent( [" + Number(west) + "," + Number(south) + "," + Number(east) +
            "," + Number(north) + "], \"EPSG:4326\", \"EPSG:900913\"), map.getSize());";
    page += kCrLf;
    for (const GeoPointDeg& marker : input.markers) {
        page += "addmarker(" + Number(marker.lon) + "," + Number(marker.lat) + ");";
        page += kCrLf;
    }
    page += "</script></body></html>";
    page += kCrLf;
    return page;
}

}  // namespace nebw
