/*
 * Drives the main window's commands as a user would, by clicking buttons, triggering menu entries
 * and pressing points on the map, then checks the shared state, the captions, neb.ini and the
 * messages. Answers and typed input are queued in the scripted interaction before the command that
 * asks for them, and what was shown is read back from it. Modes such as pan, multi-project and a
 * running study live in the shared state and make other commands refuse, so the order of steps
 * matters. Tests that set multi-project mode or a running study clear it before the steps that
 * need it off.
 */
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/Geodesy.h"
#include "core/NumberBox.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/ToolImage.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/NewProjectDialog.h"
#include "support/ProgramFolder.h"
#include "support/SampleProgram.h"
#include "support/Screenshot.h"
#include "core/ui/NotesBox.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

using test::Screenshot;

std::string SettingsLine(const std::string& app, int line) {
    const auto lines = ReadTextLines(JoinPath(app, "neb.ini"));
    return lines && static_cast<int>(lines->size()) >= line ? (*lines)[static_cast<std::size_t>(line - 1)] : "";
}

using Sample = test::SampleProgram;

TEST(Form01Zoom, StepsThroughTheZoomTableAndResetsTheMap) {
    Sample s("200");
    Form01& w = *s.main;
    ASSERT_EQ(s.state.map.MapScale, 200000);
    // Two values are planted at the same corner to tell the grids apart: the zoom must clear the
    // field, 60 to 0, and leave the azimuth at 45.
    s.state.studies.TxCornerGrids.TxCornerField.At(0, 5, 5) = 60;
    s.state.studies.TxCornerGrids.TxCornerAzimuth.At(0, 5, 5) = 45;
    s.state.stations.TxCurrent = 3;
    s.state.mapView.MapContentKind = MapContentKind::Elevation;
    s.Button("imgZin")->click();
    EXPECT_EQ(s.state.map.MapScale, 100000);
    EXPECT_EQ(test::Control<QLabel>(w, "lblZL").text(), "Zoom Lev: 100.0");
    EXPECT_EQ(s.state.mapView.TownDensityLevel, 0);
    EXPECT_FALSE(s.state.mapView.MapShown);
    EXPECT_FALSE(s.state.mapView.MapDemLoaded);
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Nothing);
    EXPECT_EQ(s.state.stations.TxCurrent, 0);
    EXPECT_EQ(s.state.studies.TxCornerGrids.TxCornerField.At(0, 5, 5), 0);
    EXPECT_EQ(s.state.studies.TxCornerGrids.TxCornerAzimuth.At(0, 5, 5), 45);
    EXPECT_FALSE(s.state.mapView.UiBusy);
    // Two steps out from 100 km: first back to 200, then 500.
    s.Button("imgZot")->click();
    s.Button("imgZot")->click();
    EXPECT_EQ(s.state.map.MapScale, 500000);
    // The new-project dialog follows the map: its field holds the current centre longitude as
    // FormatCoord writes it.
    EXPECT_EQ(test::Control<QLineEdit>(s.windows->NewProject(), "posta", 9).text().toStdString(), FormatCoord(s.state.map.MapCentreLon, 0));

    // 750 km: town level 3; 1000 -> 1500 switches the streets off without saving; In keeps them off.
    s.Button("imgZot")->click();
    EXPECT_EQ(s.state.mapView.TownDensityLevel, 3);
    s.state.settings.MapShowRoads = true;
    // The flag was set straight in the state, so the bar is brought in line with it before the
    // next click.
    w.Bar().ToolBarCk();
    s.Button("imgZot")->click();
    ASSERT_EQ(s.state.map.MapScale, 1000000);
    // The file's bytes at 1000 km, compared after the next step to show that switching the streets
    // off there leaves neb.ini untouched.
    const std::string before = *ReadFileBytes(s.app.File("neb.ini"));
    s.Button("imgZot")->click();
    EXPECT_EQ(s.state.map.MapScale, 1500000);
    EXPECT_FALSE(s.state.settings.MapShowRoads);
    EXPECT_FALSE(w.Bar().LayerBox(4)->isChecked());
    EXPECT_TRUE(w.Bar().Control("lblStr")->styleSheet().contains("#f0f0f0"));
    EXPECT_EQ(*ReadFileBytes(s.app.File("neb.ini")), before);
    s.Button("imgZin")->click();
    EXPECT_FALSE(s.state.settings.MapShowRoads);
    while (s.Button("imgZot")->isEnabled()) s.Button("imgZot")->click();
    // The loop above ends when the button disables itself, which happens at the widest step, 5000
    // km, with the town level at 7.
    EXPECT_EQ(s.state.map.MapScale, 5000000);
    EXPECT_EQ(s.state.mapView.TownDensityLevel, 7);

    // Refused in multi-project mode and during a study.
    s.state.multiProject.MpActive = true;
    s.Button("imgZin")->click();
    s.state.multiProject.MpActive = false;
    s.state.studies.StudyRunning = true;
    s.Button("imgZin")->click();
    s.state.studies.StudyRunning = false;
    // Both refused clicks leave the scale alone, and neither tells the user anything.
    EXPECT_EQ(s.state.map.MapScale, 5000000);
    EXPECT_TRUE(s.ui.Messages().empty());
}

TEST(Form01Zoom, PanStaysArmedAndZoomAreaToggles) {
    Sample s;
    s.Button("imgPan")->click();
    EXPECT_TRUE(s.state.mapView.PanMode);
    EXPECT_TRUE(s.state.mapView.UiBusy);
    s.Button("imgZin")->click();  // refused: the pan is waiting for its drag
    EXPECT_EQ(s.state.map.MapScale, 500000);
    s.Press(100, 100);  // grabs the ground; the drag ends the tool
    EXPECT_TRUE(s.state.mapView.PanMode);
    // Released where it was pressed: a drag of no length is enough to end the tool and free the
    // busy flag.
    s.Release(100, 100);
    EXPECT_FALSE(s.state.mapView.PanMode);
    EXPECT_FALSE(s.state.mapView.UiBusy);
    EXPECT_TRUE(s.ui.Messages().empty());

    s.Button("imgZwd")->click();
    EXPECT_TRUE(s.state.mapView.ZoomWindowMode);
    EXPECT_EQ(test::Control<MapPicture>(*s.main, "picMain").cursor().shape(), Qt::UpArrowCursor);
    // The second click cancels the tool without a rectangle, and the cursor goes back to the
    // arrow.
    s.Button("imgZwd")->click();
    EXPECT_FALSE(s.state.mapView.ZoomWindowMode);
    EXPECT_EQ(test::Control<MapPicture>(*s.main, "picMain").cursor().shape(), Qt::ArrowCursor);
}

TEST(Form01Zoom, ZoomAreaCentresTheMapOnTheRectangle) {
    Sample s;
    // A rectangle 2 km wide (a hair less, so that the width stays on the 10 km step) and 1 km tall
    // around 15.30 E 37.97 N.
    const double lon = 15.30 * 3600, lat = 37.97 * 3600;
    // The arguments are both latitudes, then both longitudes. Near 38 degrees north a second of
    // longitude is about 24.4 m and a second of latitude about 30.8 m, so each axis needs its own
    // factor.
    const double eastPerMetre = 1.0 / GeodesicDistance(lat, lat, lon, lon + 1);  // arc-seconds
    const double northPerMetre = 1.0 / GeodesicDistance(lat, lat + 1, lon, lon);
    // 999.9 m to either side make a width of 1999.8 m, which ends as a map 10 km wide, five times
    // the rectangle.
    const QPointF a = s.PixelOf((lon - 999.9 * eastPerMetre) / 3600, (lat - 500 * northPerMetre) / 3600);
    const QPointF b = s.PixelOf((lon + 999.9 * eastPerMetre) / 3600, (lat + 500 * northPerMetre) / 3600);
    s.main->Bar().imgDta_Click();
    s.Button("imgZwd")->click();
    // The tool works by two presses, one for each corner, with the frame following the pointer in
    // between; no release is needed.
    s.Press(a.x(), a.y());
    s.Move(b.x(), b.y());
    EXPECT_TRUE(test::Control<QFrame>(*s.main, "sh_zoom").isVisible());
    // Two pixels of slack, since the frame has whole-pixel edges while the corners are fractional.
    EXPECT_NEAR(test::Control<QFrame>(*s.main, "sh_zoom").width(), b.x() - a.x(), 2);
    Screenshot(s.main, "Form01-zoom-rectangle");
    s.Press(b.x(), b.y());
    EXPECT_NEAR(s.state.map.MapScale, 10000, 1);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lblZL").text(), "Zoom Lev: 10.0");
    EXPECT_NEAR(s.state.map.MapCentreLon / 3600, 15.30, 0.001);
    EXPECT_NEAR(s.state.map.MapCentreLat / 3600, 37.97, 0.001);
    EXPECT_EQ(s.state.mapView.ZoomLevelIndex, 0);
    EXPECT_FALSE(test::Control<QFrame>(*s.main, "sh_zoom").isVisible());
    EXPECT_FALSE(s.state.mapView.ZoomWindowMode);

    // A rectangle under 200 m gives a map 1 km wide.
    s.Button("imgZwd")->click();
    s.Press(300, 300);
    // On a map 10 km wide, two pixels by one cover only a few tens of metres at most, well under
    // the 200 m limit.
    s.Press(302, 301);
    EXPECT_EQ(s.state.map.MapScale, 1000);
}

TEST(Form01Zoom, FindMaxElevationOffersEtnasSummitAndMovesTheTransmitter) {
    Sample s;
    Form01& w = *s.main;
    w.Bar().imgDta_Click();  // loads the terrain
    // Nothing above 0 m: only a message.
    w.Canvas().visdett_Click();
    // Stops here if the tool did not arm, because the presses below would then mean something
    // else.
    ASSERT_TRUE(s.state.mapView.MaxElevMode);
    const QPointF sea = s.PixelOf(15.6, 37.6);
    // This tool also takes its area from two presses, here a square of 20 pixels.
    s.Press(sea.x(), sea.y());
    s.Press(sea.x() + 20, sea.y() + 20);
    ASSERT_EQ(s.ui.Messages().size(), 1u);
    EXPECT_EQ(s.ui.Messages()[0], "No terrain above 0 m in the selected area");

    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        // The record is copied and a grid corner marked as done in both rounds. No must leave both
        // as they are; Yes must move the station and clear the mark.
        const StationRecord before = s.state.stations.Slot(0);
        s.state.studies.TxCornerGrids.TxCornerDone.At(0, 3, 3) = 1;
        // Queued before the second corner is pressed, because that press raises the question.
        s.ui.answers = {answer};
        w.Canvas().visdett_Click();
        const QPointF a = s.PixelOf(14.96, 37.72);
        const QPointF b = s.PixelOf(15.03, 37.78);
        s.Press(a.x(), a.y());
        s.Press(b.x(), b.y());
        ASSERT_EQ(s.ui.shown.back().kind, "yesno");
        const std::string question = s.ui.shown.back().text;
        // A match at position 0 is a prefix test. Only the leading 3 of the height is fixed, so
        // any summit height from 3000 to 3999 m passes.
        EXPECT_EQ(question.rfind("Max elevation 3", 0), 0u) << question;
        EXPECT_NE(question.find(" mt found at Long=E 14\xC2\xB0"), std::string::npos) << question;
        // Slot 0 is shown to the user as station 1.
        EXPECT_NE(question.find("\r\nWould you like to move TX Station n.  1 to this position"), std::string::npos)
            << question;
        const StationRecord& after = s.state.stations.Slot(0);
        if (answer == Answer::No) {
            EXPECT_EQ(after.TxLon, before.TxLon);
            EXPECT_EQ(s.state.studies.TxCornerGrids.TxCornerDone.At(0, 3, 3), 1);
        } else {
            EXPECT_NEAR(after.TxLon / 3600, 14.99, 0.02);
            EXPECT_NEAR(after.TxLat / 3600, 37.75, 0.02);
            // The height above sea level includes the antenna's height above ground, so taking
            // that off leaves terrain above 3000 m.
            EXPECT_GT(after.TxHeightAsl, 3000 + after.TxHeightAgl);
            EXPECT_EQ(s.state.studies.TxCornerGrids.TxCornerDone.At(0, 3, 3), 0);
            EXPECT_TRUE(test::Control<QLabel>(w, "lav", 4).text().startsWith("Elev 3"));
            EXPECT_TRUE(test::Control<QLabel>(w, "lav", 2).text().startsWith(QString::fromUtf8("Lon E 14\u00b0")));
            EXPECT_EQ(SettingsLine(s.app.Path(), 2), FormatCoord(after.TxLon, 0));
        }
        // The frame around the searched area goes away after either answer.
        EXPECT_FALSE(test::Control<QFrame>(w, "Shape2").isVisible());
    }
}

TEST(Form01Layers, HighwayTwiceRepaintsAndSavesEachTime) {
    // The empty suffix stands for the horizontal toolbar, 2 for the vertical one.
    for (const char* suffix : {"", "2"}) {
        SCOPED_TRACE(suffix);
        Sample s("500", suffix);
        Form01& w = *s.main;
        w.Bar().imgDta_Click();
        const bool was = s.state.settings.MapShowHighways;
        QLabel* label = static_cast<QLabel*>(w.Bar().Control(QString("lblHwy") + suffix));
        // The same switch on the toolbar that is not in use, whose colours must stay as they are.
        QLabel* twin = static_cast<QLabel*>(w.Bar().Control(*suffix ? "lblHwy" : "lblHwy2"));
        const QString twinStyle = twin->styleSheet();
        // The labels act on the release, so no press has to be sent first.
        QMouseEvent click(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        for (int i = 1; i <= 2; ++i) {
            // Fills the map with plain green, so a different colour at one point afterwards proves
            // a repaint.
            test::Control<MapPicture>(*s.main, "picMain").Surface().Fill(0x00FF00);
            QApplication::sendEvent(label, &click);
            // The first click inverts the starting value and the second brings it back, so the
            // test holds whichever value the sample starts with.
            const bool on = i == 1 ? !was : was;
            EXPECT_EQ(s.state.settings.MapShowHighways, on);
            EXPECT_EQ(SettingsLine(s.app.Path(), 20), on ? "-1 " : " 0 ");
            EXPECT_NE(test::Control<MapPicture>(*s.main, "picMain").Surface().ColourAt(400, 400), 0x00FF00);  // painted again
            EXPECT_EQ(label->styleSheet().contains("#ffff90"), on);
            if (i == 1) Screenshot(&w, *suffix ? "Form01-layer-switch-vertical" : "Form01-layer-switch");
        }
        EXPECT_EQ(twin->styleSheet(), twinStyle);
        EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Elevation);
    }
}

TEST(Form01Layers, MultiProjectModeAndLevelBounds) {
    Sample s;
    Form01& w = *s.main;
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    s.state.multiProject.MpActive = true;
    const Settings before = s.state.settings;
    QApplication::sendEvent(w.Bar().Control("lblLic"), &click);
    QApplication::sendEvent(w.Bar().Control("lblSit"), &click);
    QApplication::sendEvent(w.Bar().Control("lblHwy"), &click);  // refused until the joined map is shown
    EXPECT_EQ(s.state.settings.MapShowTownBounds, before.MapShowTownBounds);
    EXPECT_EQ(s.state.settings.MapShowSites, before.MapShowSites);
    EXPECT_EQ(s.state.settings.MapShowHighways, before.MapShowHighways);
    // The highway switch is the one tried again here: once the joined map is what the window
    // shows, the same click is accepted although the mode is still active.
    s.state.mapView.MapContentKind = MapContentKind::MultiProjectMap;
    QApplication::sendEvent(w.Bar().Control("lblHwy"), &click);
    EXPECT_NE(s.state.settings.MapShowHighways, before.MapShowHighways);
    s.state.multiProject.MpActive = false;

    s.state.mapView.TownDensityLevel = 7;
    w.Bar().ToolBarCk();
    // Level 7 is the upper bound: this click keeps it and still frees the busy flag, while imgNop
    // steps down to 6, captioned City.
    w.Bar().imgNom_Click();
    EXPECT_EQ(s.state.mapView.TownDensityLevel, 7);
    EXPECT_FALSE(s.state.mapView.UiBusy);
    w.Bar().imgNop_Click();
    EXPECT_EQ(s.state.mapView.TownDensityLevel, 6);
    EXPECT_EQ(static_cast<QLabel*>(w.Bar().Control("lblNomi"))->text(), "City");
}

TEST(Form01Colours, DtmUserRangeAndItsRestore) {
    Sample s;
    Form01& w = *s.main;
    w.Bar().imgDta_Click();
    // The automatic range, kept to check that the toolbar button brings it back at the end.
    const double top = s.state.terrain.dem.MapElevTop;
    const double bottom = s.state.terrain.dem.MapElevBottom;
    // The second number is a step, not the bottom: twelve steps of 100 below 1500 put the bottom
    // at 300, and the legend's second label then reads 400.
    s.ui.inputs = {std::string("1500"), std::string("100")};
    w.Bar().scaluser_Click();
    EXPECT_EQ(s.state.terrain.dem.MapElevTop, 1500);
    EXPECT_EQ(s.state.terrain.dem.MapElevBottom, 300);
    EXPECT_EQ(qobject_cast<ToolImage*>(w.Bar().Control("imgDta"))->BorderStyle(), 1);
    EXPECT_EQ(qobject_cast<ToolImage*>(w.Bar().Control("imgDtm"))->BorderStyle(), 0);
    EXPECT_EQ(test::Control<QLabel>(w, "Label1d", 1).text().left(5), "400.0");
    // The second box cancelled: nothing changes.
    s.ui.inputs = {std::string("2000"), std::nullopt};
    w.Bar().scaluser_Click();
    EXPECT_EQ(s.state.terrain.dem.MapElevTop, 1500);
    // An answer that is no number is named, and nothing changes.
    for (const char* typed : {"12abc", "abc"}) {
        // Cleared in each round, so the list compared below holds this round's message alone.
        s.ui.shown.clear();
        s.ui.inputs = {std::string(typed), std::string("50")};
        w.Bar().scaluser_Click();
        // The expected text comes from the same helper, so this checks which box and which typed
        // text are named, not the wording.
        EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{*NotANumberMessage({{"Max Elevation", typed}})});
        EXPECT_EQ(s.state.terrain.dem.MapElevTop, 1500);
        EXPECT_EQ(s.state.terrain.dem.MapElevBottom, 300);
    }
    // 1500 and 50, then the menu "DTM Auto" keeps the typed range; the toolbar button restores.
    s.ui.inputs = {std::string("1500"), std::string("50")};
    w.Bar().scaluser_Click();
    w.Bar().Entry("autocar")->trigger();
    // Twelve steps of 50 below 1500 give 900.
    EXPECT_EQ(s.state.terrain.dem.MapElevBottom, 900);
    s.Button("imgDta")->click();
    EXPECT_EQ(s.state.terrain.dem.MapElevTop, top);
    EXPECT_EQ(s.state.terrain.dem.MapElevBottom, bottom);
    // Restoring uses up the saved range.
    EXPECT_FALSE(s.state.mapView.SavedElevValid);
}

TEST(Form01Commands, WarningsStopAndHandOvers) {
    Sample s;
    Form01& w = *s.main;
    // With nothing on the map, printing and exporting each have only a warning to give.
    s.state.mapView.MapContentKind = MapContentKind::Nothing;
    s.Button("imgPrn")->click();
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0].text, "No completed study to print...");
    EXPECT_EQ(s.ui.shown[0].title, "Warning");
    s.state.protection.PdvShown = true;
    w.Bar().Entry("kmlgen")->trigger();
    EXPECT_EQ(s.ui.shown.back().text, "Nothing to export ...");
    s.state.protection.PdvShown = false;

    // Counted before the two commands, which must end silently under the services set here and
    // start no study.
    const std::size_t shown = s.ui.shown.size();
    s.state.project.PrjService = "TV";
    w.Bar().Entry("misure")->trigger();
    s.state.project.PrjService = "RADIO";
    w.Bar().Entry("mpdv")->trigger();
    EXPECT_EQ(s.ui.shown.size(), shown);
    EXPECT_FALSE(s.state.studies.StudyRunning);
    EXPECT_TRUE(w.Bar().Control("imgExc")->isVisibleTo(&w));
    EXPECT_FALSE(w.Bar().Control("imgStop")->isVisibleTo(&w));

    // Esc in any control of the window asks, and Yes sets both stop requests.
    s.ui.answers = {Answer::Yes};
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&test::Control<NotesBox>(w, "Text4"), &esc);
    EXPECT_EQ(s.ui.shown.back().text, "Stop study?");
    EXPECT_TRUE(s.state.mapView.StudyStop);
    EXPECT_TRUE(s.state.mapView.PopStop);
    // The twins of the vertical toolbar run the same commands.
    s.state.mapView.MapContentKind = MapContentKind::Nothing;
    static_cast<QToolButton*>(w.Bar().Control("imgprn2"))->click();
    EXPECT_EQ(s.ui.shown.back().text, "No completed study to print...");
}

TEST(Form01Zoom, ZoomInOnTheSampleShowsThe200Step) {
    Sample s;
    // One step in from the sample's 500 km is 200. A zoom leaves the map without content, so the
    // elevation button is clicked to paint it again.
    s.Button("imgZin")->click();
    s.Button("imgDta")->click();
    QApplication::processEvents();
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lblZL").text(), "Zoom Lev: 200.0");
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Elevation);
    Screenshot(s.main, "Form01-zoom-in");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
