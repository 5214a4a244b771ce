/*
 * Checks the map's popup menu, the commands that move a transmitter or recentre the map, and the
 * lookup that turns a pressed marker into a place. A press is converted once by MapMenuPoint from
 * window cells to arc-seconds, and spostatx and spostacc then work from that place. Press rows
 * count from the top of the map and grid rows from the south, which is why 200 - y recurs. The
 * commands write into the station slots, corner caches and view state passed to them, so the tests
 * fill these with non-zero values first and then look for what was cleared and what stayed.
 * Questions and messages go to a scripted interaction that records them.
 */
#include "mapview/MapPopupMenu.h"

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "stations/StationSlots.h"
#include "studies/CornerGrids.h"
#include "support/TempFolder.h"
#include "support/MessinaMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// Arc-seconds in a degree: positions are held in arc-seconds, so 15.5 degrees becomes 55800.
constexpr double kS = 3600;

using test::MessinaMap;

// The same ground height everywhere, so expected heights do not depend on where a press lands.
// 412.5 and its sum with the 30 m mast are exact in a float, which allows exact comparison.
const TerrainHeightFunction kTerrain = [](ArcSecondCoordinate, ArcSecondCoordinate) { return 412.5f; };

// Every cache of every slot set at a few corners, those beyond N included.
void FillCaches(TxCornerGrids& g) {
    // Slot 0 has its own panel, and 4 and 5 are neighbours, so clearing one slot too many shows
    // up. Corner 205 lies past the 200-cell map: a clear that stopped at the map's size would
    // leave it set.
    for (int slot : {0, 4, 5})
        for (int at : {0, 100, 199, 200, 205}) {
            g.TxCornerValid.At(slot, at, at) = 1;
            g.TxCornerDone.At(slot, at, at) = 1;
            g.TxCornerField.At(slot, at, at) = 55;
            g.TxCornerLoss1.At(slot, at, at) = 10;
            g.TxCornerLoss2.At(slot, at, at) = 2;
            g.TxCornerDelay.At(slot, at, at) = 7;
            g.TxCornerAzimuth.At(slot, at, at) = 90;
        }
}

// The 6 in the loop is an index into the shown flags, not a row on the menu. Rows come from
// MapMenuRow, which puts PolygonDemography on row 5 and Exit on row 6.
TEST(MapMenu, OffersPolygonDemographyOnlyInsideThePolygon) {
    const auto outside = MapMenuShown(false);
    const auto inside = MapMenuShown(true);
    for (int i = 0; i < kMapMenuEntries; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outside[static_cast<std::size_t>(i)], i != 6);
        EXPECT_TRUE(inside[static_cast<std::size_t>(i)]);
    }
    // Exit stays at the bottom: a hidden entry leaves its gap.
    EXPECT_EQ(MapMenuRow(MapMenuEntry::MoveTx), 0);
    EXPECT_EQ(MapMenuRow(MapMenuEntry::PolygonDemography), 5);
    EXPECT_EQ(MapMenuRow(MapMenuEntry::Exit), 6);
    // The three leading spaces are part of the caption and are compared too.
    EXPECT_EQ(MapMenuCaption(MapMenuEntry::PolygonDemography), "   Polygon Demograph.");
    EXPECT_EQ(MapMenuCaption(MapMenuEntry::CentreMap), "   Center Map here");
    const PopupPlace place = PopupPlaceFor(10, 20, 4);
    EXPECT_EQ(place.left, 48);
    EXPECT_EQ(place.top, 48);
}

// Fresh state for one move: filled corner caches and six slots in use, numbered 0 to 5. A test
// picks the slot to move through TxCurrent before it calls spostatx.
struct MoveFixture {
    MapWindow map = MessinaMap();
    std::unique_ptr<StationSlots> stations = std::make_unique<StationSlots>();
    std::unique_ptr<TxCornerGrids> corners = std::make_unique<TxCornerGrids>();
    ScriptedInteraction ui;
    MoveFixture() {
        FillCaches(*corners);
        // The slots start out identical, so a change in a slot other than the current one stands
        // out. The ground elevation of 120 is there to be reset, and the 30 m mast height enters
        // the expected height above sea level.
        for (int i = 0; i < 6; ++i) {
            StationRecord& tx = stations->Slot(i);
            tx.TxSiteName = "OLD SITE";
            tx.TxLon = 15 * kS;
            tx.TxLat = 38 * kS;
            tx.TxGroundElev = 120;
            tx.TxHeightAgl = 30;
        }
        stations->TxLast = 5;
    }
};

// The answer is scripted as No, and spostatx must then return no move and leave both the slot and
// its caches as they were. Slots count from 0 but the question counts from 1, so slot 4 is asked
// about as n. 5.
TEST(MoveTxHere, NoChangesNothing) {
    MoveFixture f;
    f.stations->TxCurrent = 4;
    f.ui.answers = {Answer::No};
    EXPECT_FALSE(spostatx("", *f.stations, *f.corners, MapMenuPoint(f.map, 60.5, 70.25), kTerrain, f.ui));
    ASSERT_EQ(f.ui.shown.size(), 1u);
    EXPECT_EQ(f.ui.shown[0].kind, "yesno");
    EXPECT_EQ(f.ui.shown[0].text, "Move TX n. 5 to this coordinates ?");
    EXPECT_EQ(f.stations->Slot(4).TxSiteName, "OLD SITE");
    EXPECT_EQ(f.stations->Slot(4).TxLon, 15 * kS);
    EXPECT_EQ(f.corners->TxCornerDone.At(4, 100, 100), 1);
}

TEST(MoveTxHere, MovesTheCurrentSlotAndForgetsItsCornersEverywhere) {
    MoveFixture f;
    f.stations->TxCurrent = 4;
    // No answer is scripted here, yet the move must go through: the scripted interaction lets an
    // unanswered question pass as a Yes.
    const std::optional<TxMove> move = spostatx("", *f.stations, *f.corners, MapMenuPoint(f.map, 60.5, 70.25), kTerrain, f.ui);
    ASSERT_TRUE(move);
    const ArcSecondPoint p = PixelToGeo(f.map, 60.5, 200 - 70.25);
    const StationRecord& tx = f.stations->Slot(4);
    // Exact equality is meant: the slot must hold the very coordinates the press converts to, not
    // ones rounded through their text form.
    EXPECT_EQ(tx.TxLon, p.lon);
    EXPECT_EQ(tx.TxLat, p.lat);
    EXPECT_EQ(tx.TxSiteName, "");
    EXPECT_EQ(tx.TxGroundElev, 0);
    // Terrain plus mast: 412.5 + 30 = 442.5. The terrain goes into this sum even though the slot's
    // own ground elevation was just reset to 0.
    EXPECT_EQ(tx.TxHeightAsl, 442.5f);
    EXPECT_EQ(move->lonText, FormatCoord(p.lon, 0));
    EXPECT_EQ(move->latText, FormatCoord(p.lat, 1));
    EXPECT_FALSE(move->panelShown);  // only slot 0 has the one-transmitter panel

    for (int at : {0, 100, 199, 200, 205}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(f.corners->TxCornerValid.At(4, at, at), 0);
        EXPECT_EQ(f.corners->TxCornerDone.At(4, at, at), 0);
        EXPECT_EQ(f.corners->TxCornerField.At(4, at, at), 0);
        // The loss terms and the other slots stay.
        EXPECT_EQ(f.corners->TxCornerLoss1.At(4, at, at), 10);
        EXPECT_EQ(f.corners->TxCornerDone.At(5, at, at), 1);
        EXPECT_EQ(f.corners->TxCornerField.At(0, at, at), 55);
    }
    // The other slots keep their sites.
    EXPECT_EQ(f.stations->Slot(3).TxSiteName, "OLD SITE");
    EXPECT_EQ(f.stations->Slot(5).TxLon, 15 * kS);
}

// Only a move of slot 0 fills the panel texts. The elevation line gives the bare terrain, 412.5,
// and not the 442.5 that includes the mast.
TEST(MoveTxHere, SlotZeroUpdatesTheOneTransmitterPanel) {
    MoveFixture f;
    f.stations->TxCurrent = 0;
    const std::optional<TxMove> move = spostatx("", *f.stations, *f.corners, MapMenuPoint(f.map, 100, 100), kTerrain, f.ui);
    ASSERT_TRUE(move);
    EXPECT_EQ(f.ui.shown.at(0).text, "Move TX n. 1 to this coordinates ?");
    EXPECT_TRUE(move->panelShown);
    EXPECT_EQ(move->lav2, "Lon " + move->lonText + "  Lat " + move->latText);
    EXPECT_EQ(move->lav4, "Elev 412.5 m");
}

TEST(CenterMapHere, KeepsTheScaleAndCentresExactly) {
    MapWindow map = MessinaMap();
    MapViewState view;
    // The flags start as true and the content as coverage, so each reset checked below is a real
    // change.
    view.UiBusy = view.MapShown = view.MapDemLoaded = view.ZoomBusy = true;
    view.MapContentKind = MapContentKind::Coverage;
    auto corners = std::make_unique<TxCornerGrids>();
    FillCaches(*corners);
    std::int16_t TxCurrent = 4;
    // Worked out before the call because spostacc changes the map, after which the same cells
    // would stand for another place.
    const ArcSecondPoint target = PixelToGeo(map, 37.25, 200 - 150.5);

    const MapRecentre r = spostacc(map, MapMenuPoint(map, 37.25, 150.5), view, *corners, TxCurrent);
    // Recomputes the window from the centre, scale and size now stored in the map, so the edge
    // checks below rest on the centre that spostacc left there.
    SetMapWindowGeometry(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize);
    EXPECT_EQ(map.MapCentreLon, target.lon);
    EXPECT_EQ(map.MapCentreLat, target.lat);
    EXPECT_EQ(map.MapScale, 200000);
    // East and west the window reaches equally far; north and south too, on the ground.
    const GridPoint g = GeoToPixel(map, target.lon, target.lat);
    EXPECT_NEAR(g.x, 100, 1e-9);
    // North and south are compared as ground distances, since equal distances along a meridian are
    // not exactly equal arcs of latitude.
    EXPECT_NEAR(GeodesicDistance(target.lat, map.MapNorth, target.lon, target.lon),
                GeodesicDistance(target.lat, map.MapSouth, target.lon, target.lon), 1);
    EXPECT_TRUE(r.drawOverlays);
    // The zoom texts give the scale in thousands with one decimal: 200000 reads 200.0.
    EXPECT_EQ(r.lblZL, "Zoom Lev: 200.0");
    EXPECT_EQ(r.zoomBox, "200.0");
    EXPECT_EQ(r.lonText, FormatCoord(target.lon, 0));

    EXPECT_FALSE(view.UiBusy);
    EXPECT_FALSE(view.MapShown);
    EXPECT_FALSE(view.MapDemLoaded);
    EXPECT_FALSE(view.ZoomBusy);
    EXPECT_EQ(view.MapContentKind, MapContentKind::Nothing);
    EXPECT_EQ(TxCurrent, 0);
    // Unlike a transmitter move, recentring clears every filled slot, and the losses and delays
    // along with the fields. Only the azimuths keep their 90.
    for (int slot : {0, 4, 5}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(corners->TxCornerValid.At(slot, 205, 205), 0);
        EXPECT_EQ(corners->TxCornerDone.At(slot, 0, 0), 0);
        EXPECT_EQ(corners->TxCornerField.At(slot, 100, 100), 0);
        EXPECT_EQ(corners->TxCornerLoss1.At(slot, 100, 100), 0);
        EXPECT_EQ(corners->TxCornerLoss2.At(slot, 200, 200), 0);
        EXPECT_EQ(corners->TxCornerDelay.At(slot, 199, 199), 0);
        EXPECT_EQ(corners->TxCornerAzimuth.At(slot, 100, 100), 90);
    }

    // With UiSyncing set, the same command must not ask for the overlays to be drawn.
    view.UiSyncing = true;
    EXPECT_FALSE(spostacc(map, MapMenuPoint(map, 10, 10), view, *corners, TxCurrent).drawOverlays);
}

// The menu's point is taken at the press; a zoom or pan before an entry is pressed leaves the
// entries acting on the pressed place, while the pressed cells then show another one.
TEST(MapMenuPoint, StaysOnThePressedPlaceWhenTheMapZoomsOrPans) {
    struct Case {
        const char* name;
        double centreLonShift, centreLatShift;  // arc-seconds
        double scale;
    } cases[] = {
        {"zoom in", 0, 0, 40000},
        {"zoom out", 0, 0, 1000000},
        {"pan", 600, -300, 200000},
        {"pan and zoom", -900, 450, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapWindow map = MessinaMap();
        const double u = 37.25, v = 150.5;  // a press 63 cells west and 50 south of the centre
        MapViewState view;
        view.MapMenuPoint = MapMenuPoint(map, u, v);
        const ArcSecondPoint pressed = PixelToGeo(map, u, map.MapGridSize - v);
        EXPECT_EQ(view.MapMenuPoint, pressed);

        // From here the window differs from the one that was pressed. In the first case the scale
        // shrinks to a fifth around the same centre, so a place 62.75 cells west of the centre now
        // lies about 314 cells west, off the map.
        SetMapWindowGeometry(map, map.MapCentreLon + c.centreLonShift, map.MapCentreLat + c.centreLatShift,
                             c.scale, map.MapGridSize);
        // The same cells now lie more than a cell away from the pressed place ...
        const GridPoint cells{u, map.MapGridSize - v};
        const GridPoint place = GeoToPixel(map, pressed.lon, pressed.lat);
        EXPECT_GT(std::hypot(place.x - cells.x, place.y - cells.y), 1);
        // ... while the kept point, converted with the map of now, is the pressed place within a
        // cell, and the commands take the place itself.
        const GridPoint kept = GeoToPixel(map, view.MapMenuPoint.lon, view.MapMenuPoint.lat);
        EXPECT_LT(std::hypot(kept.x - place.x, kept.y - place.y), 1);
        // Converting to cells and back on the changed map must return the same place, even where
        // those cells fall outside the window.
        const ArcSecondPoint back = MapMenuPoint(map, kept.x, map.MapGridSize - kept.y);
        EXPECT_NEAR(back.lon, pressed.lon, 1e-6);
        EXPECT_NEAR(back.lat, pressed.lat, 1e-6);

        // A new fixture for each case, so the move starts from untouched slots and not from the
        // previous case's result.
        MoveFixture f;
        f.stations->TxCurrent = 1;
        ASSERT_TRUE(spostatx("", *f.stations, *f.corners, view.MapMenuPoint, kTerrain, f.ui));
        EXPECT_EQ(f.stations->Slot(1).TxLon, pressed.lon);
        EXPECT_EQ(f.stations->Slot(1).TxLat, pressed.lat);
        auto corners = std::make_unique<TxCornerGrids>();
        std::int16_t TxCurrent = 0;
        // Comes last in the loop because it recentres the map that the checks above still needed.
        spostacc(map, view.MapMenuPoint, view, *corners, TxCurrent);
        EXPECT_EQ(map.MapCentreLon, pressed.lon);
        EXPECT_EQ(map.MapCentreLat, pressed.lat);
    }
}

// The two names in the file differ only in their last two characters, so a match on a shortened
// name would stop at the first line and return the wrong site.
TEST(SiteMarker, FindsItsSiteByTheWholeName) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    const std::string longName = "MONTE DINNAMMARE RIPETITORE 30";  // 30 characters
    ASSERT_EQ(longName.size(), 30u);
    const ArcSecondCoordinate siteLon = 15.45 * kS, siteLat = 38.15 * kS;
    // A site whose first 20 characters are the same comes first and must not be taken.
    const std::string sites = "MONTE DINNAMMARE RIPETITORE 29\t" + FormatCoord(15.3 * kS, 0) + "\t" +
                              FormatCoord(38.3 * kS, 1) + "\t900.0\t0\r\n" + longName + "\t" +
                              FormatCoord(siteLon, 0) + "\t" + FormatCoord(siteLat, 1) + "\t1100.0\t0\r\n";
    // The coordinates contain a degree sign, which is two bytes in UTF-8 but one in the
    // Windows-1252 text of a site file.
    const std::string path = folder.Write("site.sit", Utf8ToCp1252(sites));
    // The marker was placed a little off, as if the site had been edited since.
    const SiteMarkerSite marker{"monte dinnammare ripetitore 30 ", 15.46 * kS, 38.16 * kS};

    ScriptedInteraction ui;
    const MarkerSite site = FindMarkerSite(path, marker, map, ui);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(site.fromFile);
    // The expected value goes through text as well, because the file holds the coordinate only as
    // precisely as FormatCoord writes it.
    EXPECT_EQ(site.ProbeLon, ParseCoord(FormatCoord(siteLon, 0)));
    EXPECT_EQ(site.ProbeLat, ParseCoord(FormatCoord(siteLat, 1)));
    EXPECT_EQ(site.profileName, " [" + longName + "]");
    const GridPoint g = GeoToPixel(map, site.ProbeLon, site.ProbeLat);
    EXPECT_EQ(site.MapMenuX, g.x);
    EXPECT_EQ(site.MapMenuY, 200 - g.y);

    // A right press: the question names the site, Yes moves the current transmitter onto it.
    auto stations = std::make_unique<StationSlots>();
    auto corners = std::make_unique<TxCornerGrids>();
    stations->TxCurrent = 2;
    // Given a site name, spostatx asks about the name instead of the slot number and stores it in
    // the slot.
    const std::optional<TxMove> move =
        spostatx(longName, *stations, *corners, {site.ProbeLon, site.ProbeLat}, kTerrain, ui);
    ASSERT_TRUE(move);
    EXPECT_EQ(ui.shown.at(0).text, "Move TX to " + longName + " ?");
    EXPECT_EQ(stations->Slot(2).TxSiteName, longName);
    EXPECT_EQ(stations->Slot(2).TxLon, site.ProbeLon);
    EXPECT_EQ(stations->Slot(2).TxLat, site.ProbeLat);
}

TEST(SiteMarker, FallsBackToTheMarkersOwnPosition) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    const SiteMarkerSite marker{"Gone", 15.46 * kS, 38.16 * kS};
    // The literals are split after \xB0 because a hex escape takes in every hex digit that
    // follows, and the zeros of the minutes would become part of it.
    const std::string path = folder.Write("site.sit", "OTHER\tE 15\xB0" "00'00.0''\tN 38\xB0" "00'00.0''\t1\t0\r\n"
                                                      "GONE\tE 15\xB0" "10'00.0''\r\n");  // no latitude
    ScriptedInteraction ui;
    // The name is found, but its line has no latitude, so the marker's own position is used
    // without a message. The name is still put in capitals for the profile.
    const MarkerSite stale = FindMarkerSite(path, marker, map, ui);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(stale.fromFile);
    EXPECT_EQ(stale.ProbeLon, marker.lon);
    EXPECT_EQ(stale.ProbeLat, marker.lat);
    EXPECT_EQ(stale.profileName, " [GONE]");

    const std::string missing = folder.File("none.sit");
    // A missing file also falls back to the marker's position, but this time the user is told,
    // with the path in the message.
    const MarkerSite noFile = FindMarkerSite(missing, marker, map, ui);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Unable to find site's dBase " + missing});
    EXPECT_EQ(noFile.ProbeLon, marker.lon);
    const GridPoint g = GeoToPixel(map, marker.lon, marker.lat);
    EXPECT_EQ(noFile.MapMenuX, g.x);
    EXPECT_EQ(noFile.MapMenuY, 200 - g.y);
}

TEST(PointMarker, GivesItsPointNameAndTip) {
    const MapWindow map = MessinaMap();
    const std::string lon = FormatCoord(15.52 * kS, 0), lat = FormatCoord(38.21 * kS, 1);
    // The index counts from 0 and the name shown from 1, so 2 becomes point n.3. The place is read
    // from the two coordinate texts, which is why the checks parse them again.
    const PointMarker m = PointMarkerAt(2, "Torre Faro", lon, lat, map);
    const GridPoint g = GeoToPixel(map, ParseCoord(lon), ParseCoord(lat));
    EXPECT_EQ(m.point, (ArcSecondPoint{ParseCoord(lon), ParseCoord(lat)}));
    EXPECT_EQ(m.MapMenuX, g.x);
    EXPECT_EQ(m.MapMenuY, 200 - g.y);
    EXPECT_EQ(m.profileName, "point n.3 - [TORRE FARO]");
    EXPECT_EQ(PointMarkerTip("Torre Faro"), "TORRE FARO");
    EXPECT_EQ(PointMarkerTip(""), std::nullopt);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
