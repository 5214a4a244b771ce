// The map's mouse tools on the sample program: read-out, pan, study polygon, pop-up menu.

#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "core/Coordinates.h"
#include "mapview/MapPopupMenu.h"
#include "mapview/StudyPolygon.h"
#include "mapview/ui/MapPopupMenuWindow.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "app/ui/AppWindows.h"
#include "stations/ui/StationEditor.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

// Like the other pointer helpers it takes picture pixels, not map cells; the tests multiply a cell
// by MapCellPixels to get them.
void Release(Sample& s, double x, double y) { s.Release(x, y); }
void RightPress(Sample& s, double x, double y) { s.Press(x, y, Qt::RightButton); }

// No elevation map is loaded in this test, so the position labels fill while Label14 and Label56
// keep their dashes. ScreenshotPolygonPopupAndReadout covers the other case, where Label14 gets a
// value.
TEST(MapMouse, ReadoutFollowsThePointerAndShowsDashesWithoutAMap) {
    Sample s("200");
    Form01& w = *s.main;
    const double c = s.state.mapView.MapCellPixels;
    s.Move(100 * c, 100 * c);
    EXPECT_FALSE(test::Control<QLabel>(w, "Label10").text().isEmpty());
    EXPECT_FALSE(test::Control<QLabel>(w, "Label11").text().isEmpty());
    EXPECT_EQ(test::Control<QLabel>(w, "Label14").text(), "---");
    EXPECT_EQ(test::Control<QLabel>(w, "Label56").text(), "---");
    // The first column leaves the labels as they are.
    const QString kept = test::Control<QLabel>(w, "Label10").text();
    // Half a cell from the left edge is still in column 0. The row is a new one, so a read-out
    // that did react would show another text than the kept one.
    s.Move(0.5 * c, 50 * c);
    EXPECT_EQ(test::Control<QLabel>(w, "Label10").text(), kept);
    // While a project opens, moves are ignored.
    s.state.project.PrjLoading = true;
    s.Move(150 * c, 150 * c);
    EXPECT_EQ(test::Control<QLabel>(w, "Label10").text(), kept);
}

TEST(MapMouse, PanReleaseOnThePressPixelMovesNothingAndEndsTheTool) {
    Sample s("200");
    Form01& w = *s.main;
    // Any slot but 0, so that the reset to 0 at the end of the pan can be seen.
    s.state.stations.TxCurrent = 3;
    w.Canvas().imgPan_Click();
    ASSERT_TRUE(s.state.mapView.PanMode);
    const double lon = s.state.map.MapCentreLon, lat = s.state.map.MapCentreLat;
    s.Press(300, 300);
    Release(s, 300, 300);
    // Compared exactly, not within a tolerance: a release on the press pixel must leave the centre
    // as it is, without even the rounding of a conversion to pixels and back.
    EXPECT_EQ(s.state.map.MapCentreLon, lon);
    EXPECT_EQ(s.state.map.MapCentreLat, lat);
    // Both flags have to fall even when nothing moved, or the map would stay in the pan tool and
    // the window busy.
    EXPECT_FALSE(s.state.mapView.PanMode);
    EXPECT_FALSE(s.state.mapView.UiBusy);
    EXPECT_EQ(s.state.stations.TxCurrent, 0);
}

TEST(MapMouse, PanPutsTheGrabbedGroundUnderTheRelease) {
    Sample s("200");
    Form01& w = *s.main;
    const double c = s.state.mapView.MapCellPixels;
    const int n = s.state.map.MapGridSize;
    // Taken before the pan, which changes the map that PixelToGeo reads. Picture row 70 is grid
    // row n - 70, since grid rows count from the south.
    const ArcSecondPoint grabbed = PixelToGeo(s.state.map, 60, n - 70.0);
    w.Canvas().imgPan_Click();
    s.Press(60 * c, 70 * c);
    // The drag runs from cell (60, 70) to cell (110, 90), so the ground should shift 50 cells
    // right and 20 down.
    s.Move(110 * c, 90 * c);
    Release(s, 110 * c, 90 * c);
    // The same ground point, converted with the new map, has to lie at the release cell, give or
    // take half a cell.
    const GridPoint now = GeoToPixel(s.state.map, grabbed.lon, grabbed.lat);
    EXPECT_NEAR(now.x, 110, 0.5);
    EXPECT_NEAR(n - now.y, 90, 0.5);
}

TEST(MapMouse, PolygonNewSaveOpenAndDrag) {
    Sample s("200");
    Form01& w = *s.main;
    StudyPolygon& p = s.state.mapView.polygon;
    // Each of these counts is refused and leaves the polygon off: too few corners, a fraction, too
    // many, letters, and an empty entry.
    for (const char* refused : {"2", "2.5", "100", "abc", ""}) {
        s.ui.inputs.push_back(std::string(refused));
        w.Canvas().vispolig_Click();
        EXPECT_FALSE(p.PolygonOn) << refused;
    }
    s.ui.inputs.push_back(std::string("12"));
    w.Canvas().vispolig_Click();
    ASSERT_TRUE(p.PolygonOn);
    ASSERT_EQ(p.PolygonCount, 12);
    // The corners lie on a circle of 80 cells around cell (100, 100), starting at the top and
    // going clockwise, with y counted downwards. With 12 corners the step is 30 degrees, so corner
    // 0 is at (100, 20) and corner 3, a quarter turn on, at (180, 100).
    EXPECT_NEAR(p.StudyPolygonX[0], 100, 1e-6);
    EXPECT_NEAR(p.StudyPolygonY[0], 20, 1e-6);
    EXPECT_NEAR(p.StudyPolygonX[3], 180, 1e-6);
    EXPECT_NEAR(p.StudyPolygonY[3], 100, 1e-6);
    EXPECT_TRUE(test::Control<QLabel>(w, "lblP", 11).isVisible());
    // The label text counts from 1 and the index from 0.
    EXPECT_EQ(test::Control<QLabel>(w, "lblP", 11).text(), "12");

    // Drag vertex 0: edge 0's start and edge 11's end follow.
    w.Canvas().lblP_Click(0);
    // A vertex is moved by click, move, click rather than by holding the button: lblP_Click picks
    // it up, each move carries it along, and the next press on the map drops it.
    EXPECT_TRUE(w.Canvas().PoligMov);
    const double c = s.state.mapView.MapCellPixels;
    s.Move(90 * c, 30 * c);
    // The vertex follows at the move, before the drop, and its stored position is in cells, not in
    // pixels.
    EXPECT_NEAR(p.StudyPolygonX[0], 90, 1e-6);
    EXPECT_NEAR(p.StudyPolygonY[0], 30, 1e-6);
    s.Press(90 * c, 30 * c);
    EXPECT_FALSE(w.Canvas().PoligMov);
    EXPECT_TRUE(test::Control<QLabel>(w, "lblP", 0).isVisible());

    test::TempFolder folder;
    const std::string path = folder.File("ring.pol");
    // A copy, since p refers to the live polygon, which is read from the file again further down.
    // It is taken after the drag, so the moved corner has to survive the round trip as well.
    const auto saved = p;
    s.ui.files.push_back(path);
    w.Canvas().savepolig_Click();
    // Saving also closes the polygon, so what is on the map after the opening below comes from the
    // file.
    EXPECT_FALSE(p.PolygonOn);
    EXPECT_FALSE(test::Control<QLabel>(w, "lblP", 0).isVisible());
    ASSERT_TRUE(std::filesystem::exists(path));
    s.ui.files.push_back(path);
    w.Canvas().openpolig_Click();
    ASSERT_TRUE(p.PolygonOn);
    ASSERT_EQ(p.PolygonCount, 12);
    // The tolerance is in arc seconds: 0.06 is less than two metres on the ground.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(p.StudyPolygonLon[i], saved.StudyPolygonLon[i], 0.06) << i;
    EXPECT_TRUE(test::Control<QLabel>(w, "lblP", 11).isVisible());
}

TEST(MapMouse, PopupOpensOnlyInsideAndMovesTheTransmitter) {
    Sample s("200");
    const double c = s.state.mapView.MapCellPixels;
    // Set by hand, because this test loads no elevation map.
    s.state.mapView.MapShown = true;
    // x = 0 lies on the left edge, which does not count as inside the map.
    RightPress(s, 0, 50 * c);
    EXPECT_EQ(s.windows->MapMenuIfLoaded(), nullptr);
    // While a study runs the map takes no press: its workers read the window and the stations.
    s.state.studies.StudyRunning = true;
    RightPress(s, 80 * c, 60 * c);
    EXPECT_EQ(s.windows->MapMenuIfLoaded(), nullptr);
    s.state.studies.StudyRunning = false;
    RightPress(s, 80 * c, 60 * c);
    Form21* menu = s.windows->MapMenuIfLoaded();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(test::Control<QLabel>(*menu, "Menu", 6).isVisible());  // not inside a polygon
    // Chosen after the pop-up opened: the command looks up the current transmitter when it runs.
    // The question counts from 1, so slot 4 is asked about as number 5.
    s.state.stations.TxCurrent = 4;
    // The answer has to be waiting before the command, which asks its question and acts on the
    // reply within the same call.
    s.ui.answers.push_back(Answer::No);
    const double lon = s.state.stations.Slot(4).TxLon;
    menu->Menu_MouseDown(1);
    EXPECT_EQ(s.ui.shown.back().text, "Move TX n. 5 to this coordinates ?");
    EXPECT_EQ(s.state.stations.Slot(4).TxLon, lon);
    QApplication::processEvents();
    // Center Map here keeps the scale and centres exactly.
    RightPress(s, 80 * c, 60 * c);
    // Fetched again instead of reusing the earlier pointer, as the first pop-up may have gone with
    // its command and the events processed since.
    menu = s.windows->MapMenuIfLoaded();
    ASSERT_NE(menu, nullptr);
    const double scale = s.state.map.MapScale;
    // Worked out before the command moves the centre, since afterwards cell (80, 60) means another
    // place.
    const ArcSecondPoint target = PixelToGeo(s.state.map, 80, s.state.map.MapGridSize - 60.0);
    menu->Menu_MouseDown(3);
    EXPECT_EQ(s.state.map.MapScale, scale);
    EXPECT_DOUBLE_EQ(s.state.map.MapCentreLon, target.lon);
    EXPECT_DOUBLE_EQ(s.state.map.MapCentreLat, target.lat);
}

TEST(MapMouse, RenameAndPopulationCaption) {
    Sample s("200");
    Form01& w = *s.main;
    // The entry is trimmed and put in capitals. An empty optional, as from Cancel, keeps the name,
    // while an entry of blanks only is accepted and clears it.
    s.ui.inputs.push_back(std::string("  abc "));
    w.Side().Label23_Click(1);
    EXPECT_EQ(test::Control<QLabel>(w, "Label23", 1).text(), "Project:  ABC");
    s.ui.inputs.push_back(std::nullopt);  // Cancel keeps the name
    w.Side().Label23_Click(1);
    EXPECT_EQ(test::Control<QLabel>(w, "Label23", 1).text(), "Project:  ABC");
    EXPECT_EQ(s.state.project.PrjName, "ABC");
    s.ui.inputs.push_back(std::string("   "));
    w.Side().Label23_Click(1);
    EXPECT_EQ(test::Control<QLabel>(w, "Label23", 1).text(), "Project:  ");
    // A click on the population label launches nothing while the map holds one of these kinds of
    // content.
    for (int kind : {0, 1, 7, 8}) {
        s.state.mapView.MapContentKind = static_cast<MapContentKind>(kind);
        w.Side().Label29_Click();
    }
    EXPECT_TRUE(s.ui.launched.empty());
}

// A click on one of the main window's labels is a command: the current transmitter, which a
// running study reads, waits for the study's end; the project name, no study input, does not.
TEST(MapMouse, TheLabelClicksAreCommandsAndTheCurrentTransmitterWaitsForTheStudy) {
    Sample s("200");
    Form01& w = *s.main;
    // The event is sent to the label itself instead of calling the handler, so the click passes
    // through the check that refuses commands during a study. A direct call such as
    // Label48_Click(1) would not prove that check.
    const auto releaseOn = [](QWidget* label) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    };
    s.state.stations.TxLast = 2;
    s.state.stations.TxCurrent = 0;
    s.state.studies.StudyRunning = true;
    releaseOn(&test::Control<QLabel>(w, "Label48", 1));
    EXPECT_EQ(s.state.stations.TxCurrent, 0);
    ASSERT_FALSE(s.ui.statusTexts.empty());
    // A refused click is not silent: the reason goes to the status text, and the current
    // transmitter stays at 0.
    EXPECT_EQ(s.ui.statusTexts.back(), std::string(kRefusedDuringStudyText));
    s.ui.inputs.push_back(std::string("abc"));
    releaseOn(&test::Control<QLabel>(w, "Label23", 1));
    EXPECT_EQ(test::Control<QLabel>(w, "Label23", 1).text(), "Project:  ABC");
    s.state.studies.StudyRunning = false;
    // The same click as the refused one, so only StudyRunning accounts for the different result.
    releaseOn(&test::Control<QLabel>(w, "Label48", 1));
    EXPECT_EQ(s.state.stations.TxCurrent, 1);
    EXPECT_FALSE(s.state.mapView.UiBusy);
    // overrideCursor returns null once each cursor that was set has been restored, so the command
    // left no wait cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The point markers read the points the point-study window holds: typed into its boxes, they are
// in the state, and the marker's tip and profile follow them.
TEST(MapMouse, PointMarkersReadThePointStudyPoints) {
    Sample s("200");
    Form01& w = *s.main;
    Form24& study = s.windows->PointStudy();
    const std::string lon = FormatCoord(s.state.map.MapCentreLon, 0);
    const std::string lat = FormatCoord(s.state.map.MapCentreLat, 1);
    test::Control<QLineEdit>(study, "Text1", 2).setText("monte");
    test::Control<QLineEdit>(study, "Text2", 2).setText(QString::fromStdString(lon));
    test::Control<QLineEdit>(study, "Text3", 2).setText(QString::fromStdString(lat));
    // The state follows the boxes at once, without leaving a field or pressing a button, and keeps
    // the name as typed; only the tip shows it in capitals.
    EXPECT_EQ(s.state.pointStudy.Point(2), (StudyPoint{"monte", lon, lat}));
    EXPECT_EQ(s.state.pointStudy.Point(3), StudyPoint{});

    w.Canvas().pmpix_MouseMove(2);
    EXPECT_FALSE(test::Control<QLineEdit>(w, "sito").isHidden());
    EXPECT_EQ(test::Control<QLineEdit>(w, "sito").text(), "MONTE");
    w.Canvas().pmpix_MouseMove(3);  // no name: no tip
    EXPECT_TRUE(test::Control<QLineEdit>(w, "sito").isHidden());

    // The press opens the profile towards the point. The expected name and map position come from
    // PointMarkerAt, given the same texts as the boxes.
    w.Canvas().pmpix_MouseDown(2, Qt::LeftButton);
    const PointMarker marker = PointMarkerAt(2, "monte", lon, lat, s.state.map);
    const std::string caption = s.windows->Profile().windowTitle().toStdString();
    // The 4 is the length of " to ": for a name of 5 letters the last 9 characters of the title
    // are compared, whatever stands before them.
    EXPECT_EQ(caption.substr(caption.size() - marker.profileName.size() - 4), " to " + marker.profileName);
    // The end of the profile is the ground point under the marker's cell, converted back from the
    // map, which need not equal the typed coordinates to the last digit.
    const ArcSecondPoint point = PixelToGeo(s.state.map, marker.MapMenuX, s.state.map.MapGridSize - marker.MapMenuY);
    EXPECT_EQ(s.state.mapView.Long2, point.lon);
    EXPECT_EQ(s.state.mapView.Lati2, point.lat);

    test::Control<QLineEdit>(study, "Text1", 2).clear();
    EXPECT_EQ(s.state.pointStudy.Point(2).Name, "");
}

TEST(MapMouse, ScreenshotPolygonPopupAndReadout) {
    Sample s("200");
    Form01& w = *s.main;
    s.Button("imgDta")->click();
    QApplication::processEvents();
    s.ui.inputs.push_back(std::string("12"));
    w.Canvas().vispolig_Click();
    const double c = s.state.mapView.MapCellPixels;
    s.Move(100 * c, 100 * c);
    // Cell (100, 100) is the centre of the new polygon, so the move sets the flag and the pop-up
    // opened there offers its polygon entry. Without a polygon the same entry is hidden.
    EXPECT_TRUE(s.state.mapView.CursorInPolygon);
    EXPECT_NE(test::Control<QLabel>(w, "Label14").text(), "---");
    RightPress(s, 100 * c, 100 * c);
    Form21* menu = s.windows->MapMenuIfLoaded();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(test::Control<QLabel>(*menu, "Menu", 6).isVisible());
    EXPECT_EQ(test::Control<QLabel>(*menu, "Menu", 6).text(), "   Polygon Demograph.");
    menu->Menu_MouseMove(6);
    QApplication::processEvents();
    test::Screenshot(&w, "MapMouse_Polygon_Readout");
    test::Screenshot(menu, "MapMouse_Popup");
    // The pop-up is a window of its own: put it over the map where it opened, as the user sees it.
    QPixmap both = w.grab();
    QPainter painter(&both);
    // A top-level window reports its position in screen coordinates, so it is converted to those
    // of the main window before drawing.
    painter.drawPixmap(w.mapFromGlobal(menu->pos()), menu->grab());
    // Painting has to be finished before the pixmap is saved.
    painter.end();
    EXPECT_TRUE(both.save(QString(NEBW_SCREENSHOT_DIR) + "/map-polygon-popup-readout.png"));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT

namespace nebw::NEBW_UNIT {
namespace {

// Three ways of clicking a transmitter are told apart here: a marker on the map opens the editor
// without changing the current slot, a row name selects and recolours, and a row number selects
// and opens the editor but leaves the colours.
TEST(MapMarkerClicks, SiteMarkerMovesTheTransmitterAndRowsKeepTheirSlots) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    Sample s("500", "", "MESSINA");
    Form01& w = *s.main;
    const auto& names = s.state.mapView.MapSiteMarkerName;
    int k = -1;
    // rfind with position 0 tests for a prefix only. A later match replaces an earlier one, and
    // the index found serves the marker as well as the name.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].rfind("PEAK MESSINA", 0) == 0) k = static_cast<int>(i);
    ASSERT_GE(k, 0) << "no marker for PEAK MESSINA";

    // A left press without the elevation map shows no profile.
    s.state.mapView.MapShown = false;
    w.Canvas().shSite_MouseDown(k, Qt::LeftButton);
    // Two outcomes are fine: the profile window was never made, or it exists but is hidden.
    EXPECT_EQ(s.windows->ProfileIfLoaded() == nullptr || !s.windows->ProfileIfLoaded()->isVisible(), true);

    // A right press asks to move the current transmitter to the site, and Yes moves it there.
    s.ui.answers.push_back(Answer::Yes);
    w.Canvas().shSite_MouseDown(k, Qt::RightButton);
    ASSERT_FALSE(s.ui.shown.empty());
    EXPECT_EQ(s.ui.shown.back().text, "Move TX to PEAK MESSINA ?");
    // A reference to the slot, read after the move. The position is in arc seconds, so the values
    // below are 55914 and 137658.
    const StationRecord& tx = s.state.stations.Slot(s.state.stations.TxCurrent);
    EXPECT_NEAR(tx.TxLon, 15 * 3600 + 31 * 60 + 54, 1);
    EXPECT_NEAR(tx.TxLat, 38 * 3600 + 14 * 60 + 18, 1);

    // A right press on a transmitter marker opens the editor on it and keeps the current slot.
    s.state.stations.TxLast = 2;
    s.state.stations.TxCurrent = 0;
    w.Canvas().lblTx_MouseDown(2, Qt::RightButton);
    // The editor counts from 1, so slot 2 shows as 3.
    EXPECT_EQ(test::Control<QLineEdit>(s.windows->StationEditor(), "Text2").text(), "3");
    EXPECT_EQ(s.state.stations.TxCurrent, 0);

    // Selecting a row recolours rows 0..TxLast only.
    test::Control<QLabel>(w, "Label48", 4).setStyleSheet("color: #00ff00;");
    // Row 4 lies beyond TxLast = 2 and was given a colour the program does not use here. If the
    // recolouring ran over all the rows, that green would be lost.
    w.Side().Label48_Click(1);
    EXPECT_EQ(s.state.stations.TxCurrent, 1);
    EXPECT_EQ(test::Control<QLabel>(w, "Label48", 1).styleSheet(), "color: #ff0000;");
    EXPECT_EQ(test::Control<QLabel>(w, "Label48", 0).styleSheet(), "color: #000000;");
    EXPECT_EQ(test::Control<QLabel>(w, "Label48", 4).styleSheet(), "color: #00ff00;");

    // A right press on a row number makes its transmitter current and opens the editor on it,
    // leaving the row colours as they were.
    w.Side().Label71_MouseDown(2, Qt::RightButton);
    EXPECT_EQ(s.state.stations.TxCurrent, 2);
    EXPECT_EQ(test::Control<QLineEdit>(s.windows->StationEditor(), "Text2").text(), "3");
    // Row 1 stays red although slot 2 is now current: the row number does not repaint, unlike the
    // click on a name.
    EXPECT_EQ(test::Control<QLabel>(w, "Label48", 1).styleSheet(), "color: #ff0000;");
    EXPECT_EQ(test::Control<QLabel>(w, "Label48", 2).styleSheet(), "color: #000000;");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
