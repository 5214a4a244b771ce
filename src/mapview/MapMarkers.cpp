/*
 * Works out where markers stand over the map picture and gathers them for display.
 * SiteMarkersOfFile reads the site file and hands its records to SiteMarkersOf, which keeps those
 * SiteMarkerWanted accepts; PlaceTxLabels does the same job for stations and also writes their
 * outside-the-map marks into the study columns. FillShownMarkers later turns the stored records
 * into picture pixels. Geographic positions count cells from the south edge while the picture
 * counts from the top, so heights are flipped exactly once on the way, at a different stage for
 * each kind of marker.
 */
#include "mapview/MapMarkers.h"

#include "core/Coordinates.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/SiteFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <string_view>

namespace nebw {

namespace {

// The fields of a site record (SiteFileLayout).
constexpr std::size_t kSiteName = 0;
constexpr std::size_t kSiteLongitude = 1;
constexpr std::size_t kSiteLatitude = 2;

// The first n characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(std::string_view text, int n) {
    // Steps from one character's first byte to the next. A text that ends inside a multi-byte
    // character can carry the offset past the end, so it is clamped before the cut; substr itself
    // would accept the longer count, but the offset must not be used elsewhere unclamped.
    std::size_t at = 0;
    for (int k = 0; k < n && at < text.size(); ++k) at += Utf8Length(text[at]);
    return std::string(text.substr(0, std::min(at, text.size())));
}

}  // namespace

bool SiteMarkerWanted(GridPoint at, int MapGridSize) {
    // With a 200-cell map, -19.9 and 219.9 are accepted, while -20 and 220 are not.
    const double n = MapGridSize;
    return at.x > -kSiteMarkerMargin && at.x < n + kSiteMarkerMargin && at.y > -kSiteMarkerMargin &&
           at.y < n + kSiteMarkerMargin;
}

std::vector<SiteMarker> SiteMarkersOf(const TableRead& sites, const MapWindow& map) {
    std::vector<SiteMarker> markers;
    for (const TableRecord& site : sites.records) {
        const double lon = site.Number(kSiteLongitude);
        const double lat = site.Number(kSiteLatitude);
        const GridPoint at = GeoToPixel(map, lon, lat);
        if (!SiteMarkerWanted(at, map.MapGridSize)) continue;
        const std::string name(TrimBlanks(site.fields[kSiteName], " "));
        // Trimmed a second time because the cut at 20 characters can fall just after a blank
        // inside the name.
        markers.push_back({std::string(TrimBlanks(FirstCharacters(name, kSiteMarkerNameLength), " ")), at.x, at.y, name,
                           lon, lat});
    }
    return markers;
}

std::vector<SiteMarker> SiteMarkersOfFile(const std::string& sitePath, bool MapShowSites, const MapWindow& map,
                                          std::string* message) {
    // Cleared before the early return, so a caller never sees the text of a previous read.
    if (message) message->clear();
    // A folder of the file's name is there but cannot be read: said like an unreadable file.
    if (!MapShowSites || (!FileExists(sitePath) && !FolderExists(sitePath))) return {};
    TableRead sites;
    try {
        sites = ReadSiteFile(sitePath);
    } catch (const FileError& e) {
        if (message) *message = e.what();
        return {};
    }
    if (message) *message = sites.Refused() ? sites.refusal : sites.DamagedMessage();
    return SiteMarkersOf(sites, map);
}

std::vector<TxLabelPlace> PlaceTxLabels(const StationSlots& stations, StudyColumns& columns, const MapWindow& map,
                                        double MapCellPixels) {
    std::vector<TxLabelPlace> places;
    const double n = map.MapGridSize;
    for (int i = 0; i <= stations.TxLast && i < static_cast<int>(columns.txOutMap.size()); ++i) {
        const StationRecord& s = stations.Slot(i);
        const GridPoint at = GeoToPixel(map, s.TxLon, s.TxLat);
        const double yy = n - at.y;
        const auto k = static_cast<std::size_t>(i);
        TxLabelPlace place;
        // Both edges count as inside: on a 200-cell map a station at y 200 gets yy 0, the top row,
        // and is still on the map.
        place.inside = at.x >= 0 && at.x <= n && yy >= 0 && yy <= n;
        // Written for disabled stations too, since the mark speaks of position only; taking part
        // in studies affects just the label's visibility.
        columns.txOutMap[k] = !place.inside;
        place.shown = place.inside && columns.txEnable[k];
        place.interferer = columns.txInterf[k];
        place.px = at.x * MapCellPixels;
        place.py = yy * MapCellPixels;
        // Hidden labels are added as well, so the index in the result stays the slot number;
        // FillShownMarkers numbers the captions from it.
        places.push_back(place);
    }
    return places;
}

void FillShownMarkers(MainViewShown& shown, const MapMarkerRecords& markers, const StudyPolygon& polygon,
                      const MapWindow& map, double MapCellPixels) {
    const double c = MapCellPixels;
    const double n = map.MapGridSize;
    // Each list is emptied or replaced before filling, so repeated calls don't pile up markers.
    // Captions and panel flags of the record are left alone.
    shown.sites.clear();
    for (const SiteMarker& site : markers.sites) shown.sites.push_back({site.x * c, (n - site.y) * c, {}, 0, true});
    shown.towns.clear();
    for (const TownLabel& town : markers.printedTowns)
        shown.towns.push_back({town.px, town.py, town.caption, static_cast<double>(town.printFontSize), true});
    shown.worldCities = markers.worldCities;

    shown.corners.clear();
    shown.edges.clear();
    if (polygon.PolygonOn) {
        // The vertices as this window places them, whatever window they were last drawn for.
        StudyPolygon placed = polygon;
        // Done on a copy, which leaves the caller's polygon with the grid positions it had.
        PolygonGridPositions(placed, map);
        const int count = placed.Count();
        for (int i = 0; i < count; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            shown.corners.push_back(
                {placed.StudyPolygonX[k] * c, placed.StudyPolygonY[k] * c, std::to_string(i + 1), 7, true});
            const PolygonEdge e = EdgeOf(placed, i);
            shown.edges.push_back({e.x1 * c, e.y1 * c, e.x2 * c, e.y2 * c});
        }
    }

    shown.points.clear();
    for (int k = 0; k < kMapPointMarkers; ++k) {
        const MapPointMarker& point = markers.points[static_cast<std::size_t>(k)];
        // All rows are added, hidden ones included, so that caption k + 1 keeps matching its row.
        // r already counts from the top and needs no flip.
        shown.points.push_back({point.x * c, point.r * c, std::to_string(k + 1), 0, point.shown});
    }
    shown.transmitters.clear();
    for (std::size_t i = 0; i < markers.transmitters.size(); ++i) {
        const TxLabelPlace& place = markers.transmitters[i];
        // These places are already in pixels, scaled by the cell size PlaceTxLabels was given;
        // after a change of cell size it has to run again before this.
        shown.transmitters.push_back({place.px, place.py, std::to_string(i + 1), 7, place.shown});
    }
}

}  // namespace nebw
