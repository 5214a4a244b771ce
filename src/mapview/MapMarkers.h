#pragma once
// Where the markers over the map picture go: one per site of the site file on or near the map,
// and the numbered transmitter labels with the study settings' "outside the map" marks.

#include "core/MapWindow.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/GeoLayers.h"
#include "mapview/MainViewShown.h"
#include "mapview/StudyPolygon.h"

#include <array>
#include <string>
#include <vector>

namespace nebw {

struct StationSlots;
struct StudyColumns;
struct TableRead;

// Sites as far as this many cells beyond the map edge still get a marker; the picture clips them.
inline constexpr double kSiteMarkerMargin = 20;
inline constexpr int kSiteMarkerNameLength = 20;

struct SiteMarker {
    std::string name;      // first 20 characters of the site name, trimmed: the marker's tip
    double x = 0;          // map cells from the west edge
    double y = 0;          // map cells from the south edge
    std::string fullName;  // the whole site name, trimmed: what a click looks the site up by
    ArcSecondCoordinate lon = 0;  // where the site was when the marker was placed
    ArcSecondCoordinate lat = 0;
};

// A site at this map position gets a marker: up to, not including, 20 cells beyond every edge.
bool SiteMarkerWanted(GridPoint at, int MapGridSize);
// The markers of a site file read through its layout (SiteFileLayout), in file order; the lines
// the read left out (a coordinate that is no coordinate, a field missing) get none.
std::vector<SiteMarker> SiteMarkersOf(const TableRead& sites, const MapWindow& map);
// The same for the site file of the settings: none when it does not exist or the site layer is off,
// nor when it cannot be read or is refused. `message`, when given, receives the damaged lines left
// out, naming the file and the first of them, or why the file gave no marker; empty otherwise.
std::vector<SiteMarker> SiteMarkersOfFile(const std::string& sitePath, bool MapShowSites, const MapWindow& map,
                                          std::string* message = nullptr);

struct TxLabelPlace {
    bool inside = false;      // on the map, edges included
    bool shown = false;       // the label is shown: inside and taking part in studies
    bool interferer = false;  // shown blue rather than red
    double px = 0;            // centre in picture pixels
    double py = 0;
};

// Places the labels of slots 0..TxLast and sets each slot's outside-the-map mark in `columns`
// (inside clears it). Slots above TxLast are left as they are.
std::vector<TxLabelPlace> PlaceTxLabels(const StationSlots& stations, StudyColumns& columns, const MapWindow& map,
                                        double MapCellPixels);

// A numbered point marker (the point study's rows): its centre in map cells from the west and
// from the top edge.
struct MapPointMarker {
    bool shown = false;
    double x = 0;
    double r = 0;
    bool operator==(const MapPointMarker&) const = default;
};
inline constexpr int kMapPointMarkers = 20;

// The markers the main map shows, as placed at its last refresh, in model terms. The window
// draws its markers from these and the printed page's record is computed from them, so neither
// depends on the window's controls.
struct MapMarkerRecords {
    std::vector<SiteMarker> sites;
    std::vector<TownLabel> printedTowns;     // town names of a printing redraw
    std::vector<GeoCityLabel> worldCities;   // city names abroad of a printing redraw
    std::array<MapPointMarker, kMapPointMarkers> points{};
    std::vector<TxLabelPlace> transmitters;  // slots 0..TxLast as last placed
};

// The marker part of the record of what the main window shows: each marker's centre in map
// pixels, caption and visibility, from the records, the polygon and the map window alone. A town
// is given by its point; its name stands where TownTextTopLeft puts it.
void FillShownMarkers(MainViewShown& shown, const MapMarkerRecords& markers, const StudyPolygon& polygon,
                      const MapWindow& map, double MapCellPixels);

}  // namespace nebw
