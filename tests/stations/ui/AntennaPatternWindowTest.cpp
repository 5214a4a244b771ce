/*
 * Drives the antenna pattern window, the ERP tables and the transmitter card as real Qt widgets
 * and reads back their labels, fields, cursors and painted pixels. Program supplies the whole set
 * of windows over a temporary program folder; tests that need only one window build it directly on
 * their own station slots. Slots are filled first, then the window is asked to draw, then its
 * controls are looked up by object name. Plot geometry is in twips while widgets and images are in
 * pixels, so positions are divided by kTwipsPerPixel before they are compared or clicked.
 */
#include "stations/ui/AntennaPatternWindow.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "mapview/ui/MainWindow.h"
#include "startup/ui/AboutBox.h"
#include "app/ui/AppWindows.h"
#include "stations/AntennaPatterns.h"
#include "stations/ErpTables.h"
#include "stations/TxCard.h"
#include "stations/ui/ErpWindow.h"
#include "stations/ui/StationEditor.h"
#include "stations/ui/TxCard.h"
#include "support/ProgramFolder.h"
#include "support/Screenshot.h"
#include "support/ShellOnTables.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

const QString kDeg = QString::fromUtf8("\xC2\xB0");
// The pixel checks compare with this exact colour, so it must stay equal to the one the plots draw
// their curves with.
const QColor kCurve(128, 0, 0);

using test::Screenshot;

// The program's windows over a program folder with the shipped antenna patterns.
struct Program {
    // The order of these members matters: windows is built from state and ui, so they must be
    // declared before it. Destruction runs backwards, so the windows go first and the folder last.
    test::TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    AppWindows windows{state, ui};

    Program() {
        test::CopyProgramTables(app);
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        // Answers at once that no colour was picked, so no test waits for a user to choose one.
        windows.chooseColour = [](std::int32_t) { return std::nullopt; };
    }
    // Loads a shipped pattern into slot pl as the station editor does.
    void Load(int pl, const std::string& name) {
        // Name and folder tell LoadAntenna which pattern to read, and the text is reset to
        // kPatternNotLoaded so that the slot counts as not yet loaded.
        StationRecord& s = state.stations.Slot(pl);
        s.TxAntennaName = name;
        s.TxAntennaDir = app.File("antenne");
        s.TxPatternText = kPatternNotLoaded;
        // ASSERT_EQ leaves only this function. After a failed load the calling test is marked as
        // failed but still runs on.
        ASSERT_EQ(LoadAntenna(state.stations, pl, app.Path(), false, ui), AntennaLoadResult::Loaded) << name;
    }
};

// A press of the left button at (x, y) pixels of a widget.
void Press(QWidget* w, QPointF at) {
    // The event takes the position twice, relative to the widget and on the screen. sendEvent
    // delivers it before returning, so callers can check the result on the next line; no release
    // follows.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Counts exact matches only. Pixels blended with the background, as smoothed line edges are, do
// not count, so tests ask for a minimum or for zero rather than for an exact length.
int CurvePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == kCurve) ++n;
    return n;
}

// Returns the first top-level window with this object name, or null if there is none or if it is
// not a W. Callers must check for null before using it.
template <class W>
W* TopLevel(const char* name) {
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == name) return qobject_cast<W*>(t);
    return nullptr;
}

// Pixels of a point given in twips.
QPointF Pixels(double x, double y) { return {x / kTwipsPerPixel, y / kTwipsPerPixel}; }

TEST(Form17, DirectionalPatternWithBothCursors) {
    Program p;
    p.Load(kAntennaScratchSlot, "FM-4DIPOLE-DIR");
    p.windows.ShowAntennaPattern(kAntennaScratchSlot);
    QApplication::processEvents();
    auto* w = TopLevel<Form17>("Form17");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Antenna Pattern");
    EXPECT_FALSE(w->isModal());
    PlotPicture& picH = test::Control<PlotPicture>(*w, "picH");
    PlotPicture& picV = test::Control<PlotPicture>(*w, "picV");
    EXPECT_EQ(test::Control<QLabel>(*w, "fileant").text(), "FM-4DIPOLE-DIR");
    EXPECT_EQ(test::Control<QLabel>(*w, "guadant").text(), "9.96");  // 12.1 dBi
    EXPECT_EQ(test::Control<QLabel>(*w, "Label3").text(), "Max Gain");
    EXPECT_EQ(test::Control<QLabel>(*w, "Label4").text(), "dBd");
    EXPECT_EQ(test::Control<QLabel>(*w, "lblH").text(), "Azimuth Pattern at tilt 0.0 " + kDeg);
    EXPECT_EQ(test::Control<QLabel>(*w, "lblV").text(), "Vertical Pattern at azimuth 0.0 " + kDeg + "N");
    EXPECT_EQ(test::Control<QLineEdit>(*w, "aV").text(), "0");
    EXPECT_EQ(test::Control<QLineEdit>(*w, "aH").text(), "0");
    EXPECT_FALSE(test::Control<QLineEdit>(*w, "aV").isVisible());
    // The yields counted by the scripted interaction serve as a trace of drawing: showing the
    // pattern adds two, and later checks use an unchanged count to show that nothing was drawn.
    EXPECT_EQ(p.ui.yields, 2);
    EXPECT_GT(CurvePixels(picH.Image()), 300);
    EXPECT_GT(CurvePixels(picV.Image()), 300);
    // The azimuth cursor points up, the tilt cursor stands at 0 degrees, a quarter into the frame.
    const PolarPlotGeometry polar = PolarGeometryOf(picH.ScaleWidth(), picH.ScaleHeight());
    // Azimuth 0 points straight up, so the cursor ends at the centre's x and one radius above it.
    EXPECT_NEAR(picH.Cursor().p2().x(), polar.cx / kTwipsPerPixel, 1e-6);
    EXPECT_NEAR(picH.Cursor().p2().y(), (polar.cy - polar.R) / kTwipsPerPixel, 1e-6);
    const CartesianPlotGeometry frame = CartesianGeometryOf(picV.ScaleWidth(), picV.ScaleHeight());
    // The tilt axis spans 40 degrees starting at -10, which puts 0 at 10/40 of the width.
    EXPECT_NEAR(picV.Cursor().p1().x(), frame.X(0) / kTwipsPerPixel, 1e-6);
    Screenshot(w, "Form17_FM-4DIPOLE-DIR_at_0_0");

    // A click right of the centre chooses azimuth 90 for the vertical cut.
    Press(&picH, QPointF(330, picH.height() / 2.0));
    EXPECT_NEAR(test::Control<QLineEdit>(*w, "aH").text().toDouble(), 90, 1e-6);  // on the centre line: a hair above it
    EXPECT_EQ(test::Control<QLabel>(*w, "lblV").text(), "Vertical Pattern at azimuth 90.0 " + kDeg + "N");
    // Azimuths run clockwise from the top, so 90 degrees puts the cursor's end one radius to the
    // right of the centre.
    EXPECT_NEAR(picH.Cursor().p2().x(), (polar.cx + polar.R) / kTwipsPerPixel, 1e-3);

    // A click three eighths into the frame chooses tilt 5 for the horizontal cut.
    Press(&picV, Pixels(frame.ox + frame.W9 * 15 / 40, frame.oy + frame.H9 / 2));
    // The click at 15/40 of the width means -10 + 15 = 5 degrees. The tilt picture sets the tilt
    // for the azimuth plot, just as the azimuth picture sets the azimuth for the vertical one.
    EXPECT_NEAR(test::Control<QLineEdit>(*w, "aV").text().toDouble(), 5, 1e-9);
    EXPECT_EQ(test::Control<QLabel>(*w, "lblH").text(), "Azimuth Pattern at tilt 5.0 " + kDeg);
    EXPECT_NEAR(picV.Cursor().p1().x(), frame.X(5) / kTwipsPerPixel, 1e-6);
    EXPECT_NEAR(test::Control<QLineEdit>(*w, "aH").text().toDouble(), 90, 1e-6);  // the other angle stays
    Screenshot(w, "Form17_FM-4DIPOLE-DIR_tilt_5_azimuth_90");

    // A click on the frame's edge or outside it does nothing.
    const QString tilt = test::Control<QLineEdit>(*w, "aV").text();
    // Taken after the two valid clicks, so that any redraw caused by the next two would show as a
    // higher count.
    const int yields = p.ui.yields;
    Press(&picV, Pixels(frame.ox, frame.oy + frame.H9 / 2));
    Press(&picV, QPointF(2, 2));
    EXPECT_EQ(test::Control<QLineEdit>(*w, "aV").text(), tilt);
    EXPECT_EQ(p.ui.yields, yields);

    // Exit unloads the window; the next view creates it again.
    QPointer<Form17> closing(w);
    test::Click(&test::Control<ClickablePicture>(*w, "Image3"));
    // Deferred deletions normally wait for the event loop, which does not run here, so they are
    // delivered by hand. Afterwards the QPointer is null, and w, picH and picV must not be used
    // any more.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

TEST(Form17, IsotropicPatternFillsTheOuterRingAndTheFrameTop) {
    StationSlots stations;
    // The pattern comes from text made in memory, so this test needs no program folder or pattern
    // file.
    ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), stations.Slot(20), stations.Pattern(20));
    stations.Slot(20).TxAntennaName = "ISOTROPIC";
    ScriptedInteraction ui;
    Form17 w(stations, ui);
    PlotPicture& picH = test::Control<PlotPicture>(w, "picH");
    PlotPicture& picV = test::Control<PlotPicture>(w, "picV");
    w.show();
    w.DrawAntenna(20, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(test::Control<QLabel>(w, "guadant").text(), "0.00");
    const PolarPlotGeometry polar = PolarGeometryOf(picH.ScaleWidth(), picH.ScaleHeight());
    // An isotropic antenna radiates the full field in every direction, so each sampled point at
    // relative field 1 must lie on the curve.
    for (int d : {45, 135, 200, 300}) {
        const PlotPoint q = polar.At(1, d);
        EXPECT_EQ(picH.Image().pixelColor(static_cast<int>(q.x / kTwipsPerPixel), static_cast<int>(q.y / kTwipsPerPixel)),
                  kCurve) << d;
    }
    const CartesianPlotGeometry frame = CartesianGeometryOf(picV.ScaleWidth(), picV.ScaleHeight());
    // Full field is the top edge of the frame, and 10 degrees is the middle of the -10 to 30 axis.
    // The edge is rounded to the nearest pixel row, while x is cut to a whole pixel.
    EXPECT_EQ(picV.Image().pixelColor(static_cast<int>(frame.X(10) / kTwipsPerPixel),
                                      static_cast<int>(std::lround(frame.oy / kTwipsPerPixel))),
              kCurve);
    Screenshot(&w, "Form17_isotropic");
}

TEST(Form17, NeverLoadedSlotKeepsTheVerticalPictureAndDrawsNoCurve) {
    StationSlots stations;
    ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), stations.Slot(20), stations.Pattern(20));
    ScriptedInteraction ui;
    Form17 w(stations, ui);
    PlotPicture& picH = test::Control<PlotPicture>(w, "picH");
    PlotPicture& picV = test::Control<PlotPicture>(w, "picV");
    w.show();
    w.DrawAntenna(20, 0, 0);
    // A deep copy, independent of whatever the window paints into its own image later.
    const QImage before = picV.Image().copy();
    const QLineF cursor = picV.Cursor();
    // Drops the yields of the first drawing, so that the check below counts the second one alone.
    ui.yields = 0;
    // The arguments are slot, tilt and azimuth. The first drawing left curves in both pictures:
    // the horizontal one must lose its curve, while the vertical picture and its cursor stay as
    // they were.
    w.DrawAntenna(3, 2, 45);  // slot 3 was never loaded
    EXPECT_EQ(CurvePixels(picH.Image()), 0);
    EXPECT_EQ(picV.Image(), before);
    EXPECT_EQ(picV.Cursor(), cursor);
    EXPECT_EQ(ui.yields, 0);
    // The label already names the new azimuth, although the vertical picture was not redrawn.
    EXPECT_EQ(test::Control<QLabel>(w, "lblV").text(), "Vertical Pattern at azimuth 45.0 " + kDeg + "N");
    QApplication::processEvents();
    Screenshot(&w, "Form17_never_loaded");
}

TEST(frmEirp, ShowsTheTablesOfTheEditorsSlot) {
    Program p;
    p.Load(1, "FM-4DIPOLE-DIR");
    StationRecord& s = p.state.stations.Slot(1);
    s.TxRotation = 90;
    s.TxTilt = 1;
    s.TxPowerW = 2000;
    s.TxMiscLoss = 1;
    // The editor's field holds the station number counted from 1, so "2" selects slot 1, the one
    // filled above.
    test::Control<QLineEdit>(p.windows.StationEditor(), "Text2").setText("2");
    p.windows.ShowErpTables();
    QApplication::processEvents();
    auto* w = TopLevel<frmEirp>("frmEirp");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "ERP Patterns");
    EXPECT_EQ(test::Control<QLabel>(*w, "Label1").text(), " Station ERP Pattern Tables");

    // The expected texts come from the same calculation the window relies on, so these checks
    // cover whether each text reaches the right field, not whether the figures are right.
    const ErpTableTexts t = ComputeErpTables(s, p.state.stations.Pattern(1));
    // Twelve values in steps of 30 degrees, the last at 330; the tables of 36 go in steps of 10,
    // the last at 350.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(test::Control<QLineEdit>(*w, "dbKH", i).text().toStdString(), t.dbKH[i]) << i;
    for (std::size_t i = 0; i < 36; ++i) {
        EXPECT_EQ(test::Control<QLineEdit>(*w, "dbwH", i).text().toStdString(), t.dbwH[i]) << i;
        EXPECT_EQ(test::Control<QLineEdit>(*w, "dbwM", i).text().toStdString(), t.dbwM[i]) << i;
        EXPECT_EQ(test::Control<QLineEdit>(*w, "dbwT", i).text().toStdString(), t.dbwT[i]) << i;
        EXPECT_TRUE(test::Control<QLineEdit>(*w, "dbwH", i).isReadOnly());
    }
    EXPECT_EQ(test::Control<QLineEdit>(*w, "erpmax").text().toStdString(), t.erpmax);
    // The unrotated pattern has its maximum at 0 degrees, and the rotation of 90 moves it to 90.
    EXPECT_EQ(test::Control<QLineEdit>(*w, "angmax").text(), "90 " + kDeg + "N");  // the pattern's maximum, turned by the rotation
    EXPECT_EQ(test::Control<QLineEdit>(*w, "tiltmax").text().toStdString(), t.tiltmax);
    EXPECT_EQ(test::Control<QLabel>(*w, "lblkh", 11).text(), "330");
    EXPECT_EQ(test::Control<QLabel>(*w, "lblwh", 35).text(), "350");

    // Two lines of 18 columns, the second 500 twips lower, all from the left edge of dbKH(0).
    EXPECT_EQ(test::Control<QLineEdit>(*w, "dbKH", 0).width(), 40);
    EXPECT_EQ(test::Control<QLineEdit>(*w, "dbwH", 18).x(), test::Control<QLineEdit>(*w, "dbKH", 0).x());
    // 500 twips at 15 to the pixel are 33.3, which lands on 33 whole pixels.
    EXPECT_EQ(test::Control<QLineEdit>(*w, "dbwH", 18).y() - test::Control<QLineEdit>(*w, "dbwH", 0).y(), 33);
    EXPECT_EQ(test::Control<QLineEdit>(*w, "dbwM", 17).x(), test::Control<QLineEdit>(*w, "dbKH", 0).x() + 17 * 40);
    // Index 20 is the third column of the second line: 20 - 18 = 2 columns of 40 pixels from the
    // left edge.
    EXPECT_EQ(test::Control<QLabel>(*w, "lblwt", 20).x(), test::Control<QLineEdit>(*w, "dbKH", 0).x() + 2 * 40);
    Screenshot(w, "frmEirp_FM-4DIPOLE-DIR_rotation_90");

    // The editor moved on to a never-loaded slot: pressing ERP TABLE again recomputes.
    test::Control<QLineEdit>(p.windows.StationEditor(), "Text2").setText("5");
    p.windows.ShowErpTables();
    // w is still valid because the second call refills the open window instead of making another.
    // Station 5 is slot 4, which holds no pattern, so the table shows its floor of -99.0.
    EXPECT_EQ(test::Control<QLineEdit>(*w, "dbwH", 0).text(), "-99.0");
    EXPECT_EQ(test::Control<QLineEdit>(*w, "erpmax").text(), "0.0000 KW    (-69.0 dBW)");
    QApplication::processEvents();
    Screenshot(w, "frmEirp_never_loaded");
    w->close();
}

TEST(Form11, MainWindowFillsTheCardWithoutShowingIt) {
    Program p;
    // Must come before slot 2 is filled, since creating the main window later would put the
    // default transmitters over the values set below.
    Form01& main = p.windows.Main();  // its load sets the default transmitters
    p.state.project.PrjService = "DAB VHF";
    StationRecord& s = p.state.stations.Slot(2);
    s.TxSiteName = "CAMARO";
    // The angle brackets look like a markup tag. A label left to detect rich text by itself could
    // swallow them, which is why the plain text format is checked further down.
    s.TxBroadcaster = "RAI <WAY>";
    s.TxLon = 15.5 * 3600;
    s.TxLat = 38.2 * 3600;
    s.TxHeightAgl = 40;
    s.TxHeightAsl = 640;
    s.TxChannel = "12D";
    s.TxFreqMHz = 229.072;
    s.TxDelayUs = 25;
    s.TxPowerW = 5000;
    s.TxMiscLoss = 2;
    s.TxGain = 11;
    s.TxGainIsDbi = 1;
    s.TxAntennaName = "DAB-VHF-2DIPOLE-PANEL";
    s.TxPolarization = 0;
    s.TxRotation = 45;
    s.TxTilt = 0.5;
    s.TxColour = 0x00C000;  // green

    // This is the main window's method, which puts the texts into the card's labels. The free
    // function of the same name, called below, only computes them for comparison.
    EXPECT_TRUE(main.FillForm11(2));
    Form11& card = p.windows.TxCard();
    EXPECT_FALSE(card.isVisible());
    const TxCardTexts t = FillForm11(s, 2, "DAB VHF");
    EXPECT_EQ(test::Control<QLabel>(card, "lblTxn").text(), "TX Station n. 3");
    EXPECT_EQ(test::Control<QLabel>(card, "lblBrc").text(), "RAI <WAY>");
    EXPECT_EQ(test::Control<QLabel>(card, "lblBrc").textFormat(), Qt::PlainText);
    EXPECT_EQ(test::Control<QLabel>(card, "lblTxGeo").text().toStdString(), t.lblTxGeo);
    EXPECT_EQ(test::Control<QLabel>(card, "lblFreq").text(), "Ch. 12D - 229.072 MHz - Loc Delay 25 \u00b5S");
    EXPECT_EQ(test::Control<QLabel>(card, "lblPwr").text().toStdString(), t.lblPwr);
    EXPECT_EQ(test::Control<QLabel>(card, "lblAntName").text(), "DAB-VHF-2DIPOLE-PANEL");
    // 11 dBi less 2.14 is 8.86, shown as 8.9 dBd.
    EXPECT_EQ(test::Control<QLabel>(card, "lblAnt1").text(), "Gain 8.9 dBd - Pol.V - Height 40.0 m agl");
    EXPECT_EQ(test::Control<QLabel>(card, "lblAnt2").text(), "Rotation 45.0 " + kDeg + "N - Tilt 0.5 " + kDeg);
    // The middle byte of the station colour 0x00C000 is green, and 0xC0 is 192.
    EXPECT_EQ(test::Control<QLabel>(card, "Label7").palette().color(QPalette::Window), QColor(0, 192, 0));
    EXPECT_EQ(test::Control<QLabel>(card, "Label1", 7).text(), "Bcaster");
    EXPECT_EQ(test::Control<QLabel>(card, "Label1", 8).text(), "Site");
    EXPECT_EQ(test::Control<QLabel>(card, "Label1", 1).text(), "TX");
    EXPECT_EQ(test::Control<QLabel>(card, "Label1", 2).text(), "Antenna");

    // Shown beside the pointer it takes no focus (the offscreen platform activates it all the
    // same, so the activation colour is not looked at here).
    EXPECT_EQ(card.palette().color(QPalette::Window), QColor(224, 224, 224));
    EXPECT_TRUE(card.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(card.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(card.windowFlags() & Qt::FramelessWindowHint);
    card.show();
    QApplication::processEvents();
    Screenshot(&card, "Form11_DAB_VHF");
    card.hide();
}

TEST(Form11, ActivatedCardTurnsIvory) {
    Form11 card;
    EXPECT_EQ(card.palette().color(QPalette::Window), QColor(224, 224, 224));
    // Called directly, so the change of colour is tested without depending on when the platform
    // activates a window.
    card.Form_Activate();
    EXPECT_EQ(card.palette().color(QPalette::Window), QColor(250, 250, 240));
}

TEST(Form11, MainWindowFillsTheCardOfTheDefaultSystem) {
    test::ShellOnTables shell;
    EXPECT_TRUE(shell.windows->Main().FillForm11(0));
    EXPECT_EQ(test::Control<QLabel>(shell.windows->TxCard(), "lblTxn").text(), "TX Station n. 1");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
