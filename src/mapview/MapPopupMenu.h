#pragma once
// The map pop-up menu and the marker clicks that lead to it: the entries the menu offers, the
// map point it acts on (taken in arc-seconds at the press, from cells counted from the west edge
// and from the TOP edge), and its commands Move TX here (spostatx) and Center Map here
// (spostacc); the site and point markers' lookups of their position.

#include "core/MapWindow.h"
#include "mapview/MapViewState.h"
#include "mapview/MouseReadout.h"  // TerrainHeightFunction

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

class UserInteraction;
struct StationSlots;
struct TxCornerGrids;

// Menu(0..6), by element index.
enum class MapMenuEntry {
    Exit = 0,
    MoveTx = 1,
    PathFinder = 2,
    CentreMap = 3,
    PointStudy = 4,
    EchoPattern = 5,
    PolygonDemography = 6,
};
inline constexpr int kMapMenuEntries = 7;

std::string MapMenuCaption(MapMenuEntry entry);
// Row from the top, 0..6: Menu(1) .. Menu(6), then Exit. A hidden entry keeps its row.
int MapMenuRow(MapMenuEntry entry);
// Which entries the menu shows: all but Polygon Demograph., which needs the pointer inside the
// polygon when the menu opens.
std::array<bool, kMapMenuEntries> MapMenuShown(bool CursorInPolygon);

// The menu's top-left corner in picture pixels: two cells right of and eight cells above the
// pressed point. The window adds the picture's position on the screen.
struct PopupPlace {
    double left = 0;
    double top = 0;
};
PopupPlace PopupPlaceFor(double MapMenuX, double MapMenuY, double MapCellPixels);

// The map point of a press at (MapMenuX, MapMenuY), with the map as it is at the press:
// PixelToGeo(MapMenuX, N - MapMenuY). The menu keeps the point, not the cells, which lie on
// another place after a zoom or pan.
ArcSecondPoint MapMenuPoint(const MapWindow& map, double MapMenuX, double MapMenuY);

// ---- Move TX here ----

// "Move TX n. 5 to this coordinates ?" for an empty site name, else "Move TX to <name> ?".
std::string MoveTxQuestion(std::string_view siteName, int TxCurrent);

// What a confirmed move leaves for the windows to show.
struct TxMove {
    ArcSecondCoordinate lon = 0;
    ArcSecondCoordinate lat = 0;
    std::string lonText;      // the station editor's and the new-project dialog's boxes
    std::string latText;
    float DemPointHeight = 0; // terrain at the new site
    bool panelShown = false;  // slot 0 moved: the one-transmitter panel shows the new site
    std::string lav2;         // "Lon <lon>  Lat <lat>"
    std::string lav4;         // "Elev 123.4 m"
};

// spostatx: asks the question; on Yes moves slot TxCurrent to the menu's `point` with the site name
// `siteName` (empty for a plain point), no typed ground elevation and the antenna over the
// terrain there. The slot's Valid, Done and Field caches are cleared over the whole grid, so no
// corner keeps the old site's values. nullopt, with nothing changed, on any answer but Yes.
// The caller then places the transmitter labels and writes the settings file.
std::optional<TxMove> spostatx(std::string_view siteName, StationSlots& stations, TxCornerGrids& corners,
                               const ArcSecondPoint& point, const TerrainHeightFunction& terrainHeight,
                               UserInteraction& ui);

// ---- Center Map here ----

struct MapRecentre {
    bool drawOverlays = false;  // the overlay refresh runs on the cleared picture (not while UiSyncing)
    std::string lblZL;          // "Zoom Lev: 40.0"
    std::string zoomBox;        // the new-project dialog's zoom box, "#,#0.0"
    std::string lonText;        // its hidden centre boxes
    std::string latText;
};

// spostacc: the map centre moves exactly to the menu's `point` at the same scale; the painted map,
// the terrain and every slot's six corner caches are gone; TxCurrent 0; the zoom and busy flags
// cleared. The caller then runs SetMapWindow with the map's new centre, clears the picture and,
// when `drawOverlays`, the overlay refresh.
MapRecentre spostacc(MapWindow& map, const ArcSecondPoint& point, MapViewState& view, TxCornerGrids& corners,
                     std::int16_t& TxCurrent);

// ---- Markers ----

// What a site marker keeps of its site: the whole name and where the site was when the marker
// was placed.
struct SiteMarkerSite {
    std::string name;
    ArcSecondCoordinate lon = 0;
    ArcSecondCoordinate lat = 0;
};

inline constexpr const char* kSiteFileMissing = "Unable to find site's dBase ";

// The site under a marker click: looked up in the site file by the whole name (trimmed, without
// regard to case); a missing file (reported) or a site no longer in it falls back to the
// marker's own position.
struct MarkerSite {
    ArcSecondCoordinate ProbeLon = 0;
    ArcSecondCoordinate ProbeLat = 0;
    double MapMenuX = 0;       // cells from the west edge
    double MapMenuY = 0;       // cells from the top edge
    std::string profileName;   // " [NAME]": the profile window's name of the point
    bool fromFile = false;
};
MarkerSite FindMarkerSite(const std::string& DbSitePath, const SiteMarkerSite& marker, const MapWindow& map,
                          UserInteraction& ui);

// A point-study marker of row i (0..19): its point, where it lies on the map as it is now, and the
// profile's name "point n.1 - [NAME]".
struct PointMarker {
    ArcSecondPoint point;
    double MapMenuX = 0;       // cells from the west edge
    double MapMenuY = 0;       // cells from the top edge
    std::string profileName;
};
PointMarker PointMarkerAt(int row, std::string_view name, std::string_view lonText, std::string_view latText,
                          const MapWindow& map);
// The name tip of a marker: the name in capitals (point markers), nullopt for an empty name.
std::optional<std::string> PointMarkerTip(std::string_view name);

}  // namespace nebw
