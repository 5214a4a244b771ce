/*
 * Supplies the map menu's texts, rows and position, and carries out its two commands on a point
 * fixed when the mouse was pressed. MapMenuPoint turns the pressed cell into arc-seconds; spostatx
 * moves the current station there after a confirmation, and spostacc makes it the map's centre.
 * Both change the state passed in, clear the corner grids that no longer apply, and return the
 * texts for the caller to show. The marker functions go the other way, from a site or a
 * point-study row to its coordinates and its cell on the present map.
 */
#include "mapview/MapPopupMenu.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "stations/SiteFile.h"
#include "stations/StationSlots.h"
#include "studies/CornerGrids.h"

namespace nebw {

std::string MapMenuCaption(MapMenuEntry entry) {
    switch (entry) {
        case MapMenuEntry::Exit: return "   Exit";
        case MapMenuEntry::MoveTx: return "   Move TX here";
        case MapMenuEntry::PathFinder: return "   Pathfinder";
        case MapMenuEntry::CentreMap: return "   Center Map here";
        case MapMenuEntry::PointStudy: return "   Point Study";
        case MapMenuEntry::EchoPattern: return "   Echoes Pattern";
        case MapMenuEntry::PolygonDemography: return "   Polygon Demograph.";
    }
    // Reached only by a value outside the enumeration, as each entry returns above.
    return {};
}

int MapMenuRow(MapMenuEntry entry) {
    const int index = static_cast<int>(entry);
    // Exit, index 0, goes to row 6; the others move up by one, so Move TX (1) takes row 0 and the
    // polygon entry (6) row 5.
    return index == 0 ? kMapMenuEntries - 1 : index - 1;
}

std::array<bool, kMapMenuEntries> MapMenuShown(bool CursorInPolygon) {
    // Indexed by entry, not by row; MapMenuRow gives the row.
    std::array<bool, kMapMenuEntries> shown{};
    shown.fill(true);
    shown[static_cast<std::size_t>(MapMenuEntry::PolygonDemography)] = CursorInPolygon;
    return shown;
}

PopupPlace PopupPlaceFor(double MapMenuX, double MapMenuY, double MapCellPixels) {
    // At 4 pixels a cell, a press at (100, 50) gives left 408 and top 168. A press less than eight
    // cells from the top gives a negative top, which is not clamped here.
    return {MapCellPixels * (MapMenuX + 2), MapCellPixels * (MapMenuY - 8)};
}

ArcSecondPoint MapMenuPoint(const MapWindow& map, double MapMenuX, double MapMenuY) {
    // The press counts rows from the top and PixelToGeo from the south: row 50 of 200 becomes 150.
    return PixelToGeo(map, MapMenuX, map.MapGridSize - MapMenuY);
}

std::string MoveTxQuestion(std::string_view siteName, int TxCurrent) {
    if (siteName.empty()) return "Move TX n. " + std::to_string(TxCurrent + 1) + " to this coordinates ?";
    return "Move TX to " + std::string(siteName) + " ?";
}

std::optional<TxMove> spostatx(std::string_view siteName, StationSlots& stations, TxCornerGrids& corners,
                               const ArcSecondPoint& p, const TerrainHeightFunction& terrainHeight,
                               UserInteraction& ui) {
    const int t = stations.TxCurrent;
    const std::string question = MoveTxQuestion(siteName, t);
    // Asked before anything is touched, so a refusal leaves station and grids as they were.
    if (ui.AskYesNo(question) != Answer::Yes) return std::nullopt;

    StationRecord& tx = stations.Slot(t);
    // Every corner, not only 0..N - 1: the studies read corners from N upward as well.
    corners.ClearMovedSlot(t, CornerGrid<float>::kSize - 1);

    TxMove move;
    move.lon = p.lon;
    move.lat = p.lat;
    move.lonText = FormatCoord(p.lon, 0);
    move.latText = FormatCoord(p.lat, 1);
    // An empty name replaces the old one too, so a station moved to a plain point doesn't keep the
    // name of its former site.
    tx.TxSiteName = std::string(siteName);
    tx.TxLon = p.lon;
    tx.TxLat = p.lat;
    tx.TxGroundElev = 0;
    const float h = terrainHeight(p.lon, p.lat);
    move.DemPointHeight = h;
    // Sea-level height follows the new terrain while the height above ground is kept: terrain
    // 120.5 and antenna 30 give 150.5.
    tx.TxHeightAsl = h + tx.TxHeightAgl;
    move.panelShown = t == 0;
    move.lav2 = "Lon " + move.lonText + "  Lat " + move.latText;
    move.lav4 = "Elev " + FormatSingle(h, "#0.0") + " m";
    return move;
}

MapRecentre spostacc(MapWindow& map, const ArcSecondPoint& p, MapViewState& view, TxCornerGrids& corners,
                     std::int16_t& TxCurrent) {
    // Only the centre changes here; MapScale stays, and the zoom texts below are formatted from
    // it, 40000 giving "40.0".
    map.MapCentreLat = p.lat;
    map.MapCentreLon = p.lon;

    MapRecentre r;
    r.drawOverlays = !view.UiSyncing;
    r.lblZL = "Zoom Lev: " + FormatNumber(map.MapScale / 1000, "#0.0");
    r.zoomBox = FormatNumber(map.MapScale / 1000, "#,#0.0");
    r.lonText = FormatCoord(p.lon, 0);
    r.latText = FormatCoord(p.lat, 1);

    // The cleared flags and content kind describe the picture and terrain of the old centre; left
    // set, they would pass off old data as belonging to the new window.
    view.UiBusy = false;
    view.MapShown = false;
    view.MapDemLoaded = false;
    corners.ClearAllButAzimuth();
    view.MapContentKind = MapContentKind::Nothing;
    view.ZoomBusy = false;
    TxCurrent = 0;
    return r;
}

MarkerSite FindMarkerSite(const std::string& DbSitePath, const SiteMarkerSite& marker, const MapWindow& map,
                          UserInteraction& ui) {
    MarkerSite site;
    // The marker's own values go in first and are replaced only by a usable record, so each
    // failure below still returns a complete site.
    site.ProbeLon = marker.lon;
    site.ProbeLat = marker.lat;
    site.profileName = " [" + UpperCaseName(TrimBlanks(marker.name)) + "]";

    std::optional<SiteRecord> record;
    if (FileExists(DbSitePath)) {
        try {
            record = FindSite(DbSitePath, marker.name);
        } catch (const FileError&) {
            // A file that exists but fails to read gets the same message as a missing one, and the
            // lookup goes on without a record. A site merely not found raises no message here.
            ui.Message(kSiteFileMissing + DbSitePath);
        }
    } else {
        ui.Message(kSiteFileMissing + DbSitePath);
    }
    // A record without its latitude holds no position: the marker's own serves better than 0.
    if (record && !TrimBlanks(record->Latitude).empty()) {
        // The site file's reader took only sites whose positions read.
        site.ProbeLon = CoordinateField(record->Longitude, 0).value_or(0);
        site.ProbeLat = CoordinateField(record->Latitude, 1).value_or(0);
        site.profileName = " [" + UpperCaseName(TrimBlanks(record->Name)) + "]";
        site.fromFile = true;
    }
    // Computed from the final coordinates, so a site whose record has moved since the marker was
    // placed is reported at its new cell.
    const GridPoint g = GeoToPixel(map, site.ProbeLon, site.ProbeLat);
    site.MapMenuX = g.x;
    site.MapMenuY = map.MapGridSize - g.y;
    return site;
}

PointMarker PointMarkerAt(int row, std::string_view name, std::string_view lonText, std::string_view latText,
                          const MapWindow& map) {
    // The row's boxes as Field read them when it placed the marker.
    const ArcSecondPoint point{ReadCoordinate(lonText, 0, CoordinateForm::Typed).seconds.value_or(0),
                               ReadCoordinate(latText, 1, CoordinateForm::Typed).seconds.value_or(0)};
    // Boxes that don't read as coordinates have become 0 by now, without any message, and are
    // placed like any other point.
    const GridPoint g = GeoToPixel(map, point.lon, point.lat);
    return {point, g.x, map.MapGridSize - g.y,
            "point n." + std::to_string(row + 1) + " - [" + UpperCaseName(name) + "]"};
}

std::optional<std::string> PointMarkerTip(std::string_view name) {
    std::string tip = UpperCaseName(name);
    if (tip.empty()) return std::nullopt;
    return tip;
}

}  // namespace nebw
