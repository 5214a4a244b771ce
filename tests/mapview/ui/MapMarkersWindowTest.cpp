/*
 * Drives the main window through its layer switch and marker calls, then compares the markers with
 * positions worked out from map coordinates. Three tests read the label controls of the running
 * sample program, where a control sits on whole pixels and a deviation of one pixel is allowed.
 * The last test builds its own state and windows, never shows them, and reads the record that
 * PublishShown leaves in state.mapView.shown, to a millionth of a pixel. In each test the state is
 * filled first, then the switch or the placing call runs, and only then are the results read.
 */
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/Coordinates.h"
#include "mapview/MapMarkers.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/NamedControl.h"
#include "support/ProgramFolder.h"
#include "support/SampleProgram.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

// The centre of a marker control, picture pixels.
QPointF CentreOf(const QWidget* w) { return {w->x() + w->width() / 2.0, w->y() + w->height() / 2.0}; }

// While the layer is on, name k in MapSiteMarkerName belongs to control k of "shSite". The click
// handlers are given that same index, so the two must not drift apart.
TEST(Form01Markers, SiteMarkersFollowTheSiteLayerAndStayPairedWithTheirNames) {
    Sample s("500");
    Form01& w = *s.main;
    // Off first, so that the second call is a real change: a box that is already checked emits no
    // toggled signal when it is checked again.
    w.Bar().LayerBox(5)->setChecked(false);  // the "Site" layer switch, off then on
    w.Bar().LayerBox(5)->setChecked(true);
    QApplication::processEvents();
    const std::vector<std::string>& names = s.state.mapView.MapSiteMarkerName;
    ASSERT_FALSE(names.empty());
    ASSERT_EQ(test::Controls<QLabel>(w, "shSite").size(), names.size());
    // The 100 km map around Casalvecchio reaches Messina and Etna; the Madonie are too far west.
    const auto index = [&](const std::string& name) {
        // The first exact match counts, and its distance from the start is also the index of the
        // marker's control; -1 stands for a name that is not there.
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    };
    EXPECT_GE(index("CASALVECCHIO SICULO"), 0);
    EXPECT_GE(index("PEAK MESSINA"), 0);
    EXPECT_EQ(index("PIZZO CARBONARA"), -1);
    const int peak = index("PEAK MESSINA");
    // Fatal, unlike the checks above, because -1 would next be used as a control index.
    ASSERT_GE(peak, 0);
    const QLabel* marker = &test::Control<QLabel>(w, "shSite", peak);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->size(), QSize(20, 20));
    // ParseCoord gives arc seconds and PixelOf takes degrees, hence the division: 15°31'54'' is
    // 55914 seconds, about 15.5317 degrees, and 38°14'18'' is 137658 seconds, about 38.2383
    // degrees.
    const QPointF at = s.PixelOf(ParseCoord("E 15°31'54.0''") / 3600, ParseCoord("N 38°14'18.0''") / 3600);
    EXPECT_NEAR(CentreOf(marker).x(), at.x(), 1.0);
    EXPECT_NEAR(CentreOf(marker).y(), at.y(), 1.0);
    test::Screenshot(&w, "Form01_SiteMarkers");

    w.Bar().LayerBox(5)->setChecked(false);
    QApplication::processEvents();
    EXPECT_TRUE(names.empty());
    // The names are gone but control 0 stays, hidden: with the layer off, no names go with one
    // control, so the sizes match only while the layer shows sites.
    ASSERT_EQ(test::Controls<QLabel>(w, "shSite").size(), 1u);
    EXPECT_FALSE(test::Control<QLabel>(w, "shSite", 0).isVisible());
}

// The markers' site file with a damaged line: each load of the markers tells the planner once,
// naming the file and the line, and still places the good sites; a good file tells nothing.
TEST(Form01Markers, ADamagedSiteFileIsToldOnceALoad) {
    Sample s("500");
    Form01& w = *s.main;
    test::TempFolder folder;
    // The literal is cut after \xB0 because a hex escape takes in every hex digit that follows:
    // "\xB031" would be read as one escape, not as the degree byte and the digits 31.
    const std::string good = "PEAK MESSINA\tE 15\xB0" "31'54.0''\tN 38\xB0" "14'18.0''\t1100.0\t0\r\n";
    const std::string damaged = folder.Write("damaged.sit", good + "BROKEN\tE 15\xB0" "3x'00.0''\tN 38\xB0" "10'00.0''\t10.0\t0\r\n");
    const std::string whole = folder.Write("whole.sit", good);
    struct Case {
        std::string path;
        std::vector<std::string> told;
    } cases[] = {
        {damaged, {"damaged.sit: 1 damaged line left out (the first is line 2)."}},
        {whole, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        s.state.settings.DbSitePath = c.path;
        // The second pass reads the same file again, to show that the message returns with each
        // load. Clearing the shown messages first makes c.told hold for one load by itself.
        for (int load = 0; load < 2; ++load) {
            s.ui.shown.clear();
            w.Bar().LayerBox(5)->setChecked(false);
            w.Bar().LayerBox(5)->setChecked(true);
            QApplication::processEvents();
            EXPECT_EQ(s.ui.Messages(), c.told) << "load " << load;
            EXPECT_EQ(s.state.mapView.MapSiteMarkerName, std::vector<std::string>{"PEAK MESSINA"});
        }
    }
}

// PlaceTxLabels combines three sources: the position from the station slot, the showing from
// txEnable and the colour from txInterf. The three slots differ so that each source decides one
// outcome.
TEST(Form01Markers, TxLabelsShowEnabledSlotsAndMarkTheOnesOffTheMap) {
    Sample s("500");
    Form01& w = *s.main;
    StationSlots& st = s.state.stations;
    // TxLast is the highest slot in use, not a count: 2 means slots 0, 1 and 2, which is why both
    // columns below get three entries.
    st.TxLast = 2;
    st.Slot(0).TxLon = ParseCoord("E 15°31'54.0''");  // PEAK MESSINA
    st.Slot(0).TxLat = ParseCoord("N 38°14'18.0''");
    st.Slot(1).TxLon = ParseCoord("E 15°18'00.0''");  // the map centre, as an interferer
    st.Slot(1).TxLat = ParseCoord("N 37°58'12.0''");
    st.Slot(2).TxLon = ParseCoord("E 13°21'00.0''");  // Palermo: off this map
    st.Slot(2).TxLat = ParseCoord("N 38°07'00.0''");
    StudyColumns& columns = s.state.studies.columns;
    columns.txEnable = {true, true, true};
    columns.txInterf = {false, true, false};
    w.Canvas().PlaceTxLabels();
    Form20& settings = s.windows->StudySettings();
    EXPECT_TRUE(test::Control<QLabel>(w, "lblTx", 0).isVisible());
    EXPECT_TRUE(test::Control<QLabel>(w, "lblTx", 0).styleSheet().contains("rgb(255, 0, 0)"));
    EXPECT_TRUE(test::Control<QLabel>(w, "lblTx", 1).styleSheet().contains("rgb(0, 0, 255)"));
    // Slot 2 is enabled, so its position alone keeps the label away.
    EXPECT_FALSE(test::Control<QLabel>(w, "lblTx", 2).isVisible());
    // isVisibleTo asks whether the mark would show if the settings window did; isVisible would be
    // false for every child of a window that is not on screen.
    EXPECT_FALSE(test::Control<QLabel>(settings, "txOutMap", 0).isVisibleTo(&settings));
    EXPECT_TRUE(test::Control<QLabel>(settings, "txOutMap", 2).isVisibleTo(&settings));
    const QPointF at = s.PixelOf(ParseCoord("E 15°31'54.0''") / 3600, ParseCoord("N 38°14'18.0''") / 3600);
    EXPECT_NEAR(CentreOf(&test::Control<QLabel>(w, "lblTx", 0)).x(), at.x(), 1.0);
    EXPECT_NEAR(CentreOf(&test::Control<QLabel>(w, "lblTx", 0)).y(), at.y(), 1.0);

    // Leaving the study: the label goes, the mark stays with the position.
    columns.txEnable[0] = false;
    w.Canvas().PlaceTxLabels();
    EXPECT_FALSE(test::Control<QLabel>(w, "lblTx", 0).isVisible());
    // The mark depends on the position, not on txEnable: slot 0 is still on the map, so it stays
    // unmarked.
    EXPECT_FALSE(test::Control<QLabel>(settings, "txOutMap", 0).isVisibleTo(&settings));
}

// The record the printed page is composed from places the markers by the model alone: a main
// window that was never shown (its controls never laid out) gives every marker at its map point.
TEST(Form01Markers, TheShownRecordPlacesTheMarkersWithTheWindowNeverShown) {
    test::TempFolder app;
    test::CopyProgramTables(app);
    AppState state;
    ScriptedInteraction ui;
    state.program.AppPath = app.Path();
    state.stations.SetStartValues(app.Path());
    // Declared after state and ui, so it is destroyed before them; the windows are built on both.
    auto windows = std::make_unique<AppWindows>(state, ui);
    Form01& w = windows->Main();
    SetMapWindowGeometry(state.map, 15.6 * 3600, 38.2 * 3600, 200000, 200);
    state.mapView.MapCellPixels = 3;
    // Grid rows count upwards from the south and picture rows downwards from the top, so y is
    // flipped before scaling by the 3 pixels of a cell: grid row 150 lands at (200 - 150) * 3 =
    // 150.
    const auto pixel = [&](double lonDeg, double latDeg) {
        const GridPoint g = GeoToPixel(state.map, lonDeg * 3600, latDeg * 3600);
        return QPointF(g.x * 3, (200 - g.y) * 3);
    };

    StationSlots& st = state.stations;
    st.TxLast = 1;
    st.Slot(0).TxLon = 15.55 * 3600;
    st.Slot(0).TxLat = 38.22 * 3600;
    st.Slot(1).TxLon = 15.65 * 3600;
    st.Slot(1).TxLat = 38.15 * 3600;
    state.studies.columns.txEnable = {true, true};
    state.studies.columns.txInterf = {false, true};
    w.Canvas().PlaceTxLabels();
    // The braces clear every place, so only index 4, which people see as point 5, gets a position.
    PointMarkerPlaces points{};
    points[4] = PointMarkerPlaceAt(state.map, 15.58 * 3600, 38.18 * 3600);
    w.Canvas().ShowPointMarkers(points);
    MakeRegularPolygon(state.mapView.polygon, 4, state.map);
    w.Canvas().PoligonalDraw();
    // The record is filled here, so this has to follow the placing calls and be repeated after any
    // later change.
    w.PublishShown();
    ASSERT_FALSE(w.isVisible());

    const MainViewShown& shown = state.mapView.shown;
    const auto expectAt = [](const ShownMarker& m, QPointF at, const std::string& what) {
        EXPECT_NEAR(m.x, at.x(), 1e-6) << what;
        EXPECT_NEAR(m.y, at.y(), 1e-6) << what;
    };
    ASSERT_EQ(shown.transmitters.size(), 2u);
    expectAt(shown.transmitters[0], pixel(15.55, 38.22), "transmitter 1");
    expectAt(shown.transmitters[1], pixel(15.65, 38.15), "transmitter 2");
    EXPECT_TRUE(shown.transmitters[0].visible && shown.transmitters[1].visible);
    EXPECT_NE(shown.txMarkerStyle.find("rgb(255, 0, 0)"), std::string::npos);
    ASSERT_EQ(shown.points.size(), 20u);
    EXPECT_TRUE(shown.points[4].visible);
    EXPECT_FALSE(shown.points[3].visible);
    expectAt(shown.points[4], pixel(15.58, 38.18), "point 5");
    const StudyPolygon& polygon = state.mapView.polygon;
    ASSERT_EQ(shown.corners.size(), 4u);
    // The stored corners are arc seconds, while pixel takes degrees and multiplies by 3600 again.
    for (std::size_t i = 0; i < 4; ++i)
        expectAt(shown.corners[i], pixel(polygon.StudyPolygonLon[i] / 3600, polygon.StudyPolygonLat[i] / 3600),
                 "corner " + std::to_string(i + 1));

    // Leaving them: the next record says so, whatever the controls held.
    w.Canvas().HidePointMarkers();
    state.studies.columns.txEnable[1] = false;
    w.Canvas().PlaceTxLabels();
    w.PublishShown();
    EXPECT_FALSE(state.mapView.shown.points[4].visible);
    // The entry of a disabled slot stays in the list and is only marked as not visible, so index
    // and slot still agree.
    EXPECT_FALSE(state.mapView.shown.transmitters[1].visible);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
