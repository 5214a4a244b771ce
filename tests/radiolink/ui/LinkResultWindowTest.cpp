/*
 * Drives the link result window and its print copy, two instances of one form handed out by
 * AppWindows, and checks their labels, chart, menu, closing and printing. State set on AppState
 * and answers queued in ScriptedInteraction go in; widgets, pixels of the kept chart image,
 * printed pages and the same state are read back. Geometry is worked out in twips at 15 to the
 * pixel, then compared with rounded widget positions. A chart test calls PrepareLinkWindow before
 * it relies on the frame, because that call sizes the chart box. Printing needs a result kept
 * beforehand under the key of the current link settings.
 */
#include "radiolink/ui/LinkResultWindow.h"

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/ScriptedInteraction.h"
#include "core/ui/LoadedForms.h"
#include "radiolink/LinkResult.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "support/NamedControl.h"
#include "support/ProgramFolder.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::Screenshot;

// 500 twips at 15 to the pixel, about 33.33 pixels. It stays fractional because the chart frame is
// compared unrounded, while label widths are compared with its rounded value, 33.
constexpr double kMargin = 500.0 / 15;  // the height labels' width: the chart's left edge
// The colours are packed with red in the highest of the three bytes, the order Rgb takes apart.
constexpr std::uint32_t kLand = 0xFFF0DC;    // RGB(255,240,220)
constexpr std::uint32_t kBelow = 0xF0F8FF;   // RGB(240,248,255)
constexpr std::uint32_t kGreen = 0x008000;
constexpr std::uint32_t kCurve = 0x000080;
constexpr std::uint32_t kSight = 0x800000;

// qRgb sets the alpha to 255, so the result equals an opaque pixel read from an image; comparing
// the bare packed number would fail on the alpha byte.
QRgb Rgb(std::uint32_t rgb) { return qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The program's windows over a program folder with its tables and its logo.
struct Program {
    // The order of the members matters: windows works on state and ui, so it is built after them
    // and destroyed before them, and the temporary folder goes last.
    test::TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    AppWindows windows{state, ui};

    // The windows member is already built when this body runs, so the folder's path reaches the
    // windows through state. Tests ask for their first window after this, when the tables are in
    // place.
    Program() {
        test::CopyProgramTables(app);
        state.program.AppPath = app.Path();
    }
    // Looks the action up by its object name, not its caption. A missing one is recorded as a
    // failure under that name and comes back as null.
    QAction* Menu(Form08& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
};

// The search goes through all descendants and gives null when there is no such label; several
// tests use that null as proof that a label was removed.
QLabel* Named(QWidget& window, const QString& name) { return window.findChild<QLabel*>(name); }

// Delivers the event at once through sendEvent, so the handler has finished when this returns. The
// button that caused the event is the left one both times, but the set of buttons still held is
// empty on a release, as in a real click.
void Press(QWidget* box, QPointF at, QEvent::Type type) {
    const bool down = type == QEvent::MouseButtonPress;
    QMouseEvent event(type, at, box->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box, &event);
}

// Outline and fill share one colour, so a pixel on the polygon's edge can be checked against the
// same colour as one inside it.
ChartShape Polygon(std::vector<ChartPoint> points, std::uint32_t rgb) {
    return {ChartShape::Kind::Polygon, std::move(points), rgb, 1, false, rgb, {}};
}
// A stroke between two points, its colour and width being the pen's; the fill colour is left at 0
// because a polyline has no inside.
ChartShape Line(ChartPoint a, ChartPoint b, std::uint32_t rgb, int width) {
    return {ChartShape::Kind::Polyline, {a, b}, rgb, width, false, 0, {}};
}

// Counts exact matches, so a blended pixel would not count. Where a column crosses one horizontal
// line, the count is that line's thickness.
int CountInColumn(const QImage& image, int x, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) == colour;
    return n;
}

// The same count along a row: it gives the width of a vertical line, or the image's full width
// when the whole row has the colour.
int CountInRow(const QImage& image, int y, QRgb colour) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

// Object name of a label, then its text in UTF-8. The literals are split after the degree sign
// because a hex escape takes in every hex digit that follows, and the "28" would become part of
// it. The figures agree with each other: 1 W is 30 dBm, and 30 + 41 - 1.5 + 41 - 1.5 - 144.7 =
// -35.7 dBm.
const std::vector<std::pair<std::string, std::string>> kSampleLabels = {
    {"txn", "DINNAMMARE"},
    {"lotx", "E 15\xC2\xB0" "28'54.0''"},
    {"latx", "N 38\xC2\xB0" "09'42.0''"},
    {"rxn", "MONTALTO"},
    {"lorx", "E 15\xC2\xB0" "55'06.0''"},
    {"larx", "N 38\xC2\xB0" "09'36.0''"},
    {"altx", "1130.0 m. asl"},
    {"alrx", "1955.0 m. asl"},
    {"alatx", "25.0 m. agl"},
    {"alarx", "25.0 m. agl"},
    {"potx", "1.00 W"},
    {"gutx", "41.0 dBi"},
    {"gurx", "41.0 dBi"},
    {"attx", "1.5 dB"},
    {"atrx", "1.5 dB"},
    {"Label4", "90.0 \xC2\xB0N"},
    {"Label57", "270.0 \xC2\xB0N"},
    {"Label11", "-1.3 \xC2\xB0"},
    {"Label60", "0.9 \xC2\xB0"},
    {"Label49", "Path Loss 144.7 dB"},
    {"Label3", "Path Lenght: 39.8 Km"},
    {"lblDistTot", "39.79"},
    {"Label7", "133 \xC2\xB5S"},
    {"tx_pol", "Polarization: VERTICAL"},
    {"freq", "Frequency: 10 370.000 MHz"},
    {"Label51", "14/12/2026"},
    {"Label55", "12:00:00"},
    {"lblNEBW", "NEBW [Ver. 5-04-015]"},
    {"Label15", "LoS RX Level: -35.7dBm"},
    {"Label18", "Terrain Loss 0.0 dB"},
    {"Label5", "RX Level -35.7 dBm"},
    {"Label46", "Sea Path: 26.0 %"},
};

// What a run leaves for the link of now: the sample's figures over a flat 20 km profile of land at
// 500 m.
void KeepResult(AppState& state) {
    // A fatal assertion in here leaves just this helper, not the test that called it, so a refused
    // key shows up as a failure here followed by whatever the test then finds missing.
    LinkRunResult run;
    run.End = LinkRunEnd::Shown;
    run.Labels = kSampleLabels;
    run.StudyDate = "14/12/2026";
    run.StudyTime = "12:00:00";
    LinkChartInputs chart;
    chart.D = 20000;
    chart.f = 10370;
    // Ground of 500 m and antennas 25 m above it give the 525 m of the heights set two lines down;
    // the three pairs have to agree.
    chart.gTx = chart.gRx = 500;
    chart.aTx = chart.aRx = 25;
    chart.hTx = chart.hRx = 525;
    // Both ends are included: 21 points, 1000 m apart, from 0 to the 20000 m set as the path
    // length.
    for (int i = 0; i <= 20; ++i) chart.profile.push_back({i * 1000.0, 0, 0, 500});
    run.Chart = std::move(chart);
    // The key comes from the link settings as they are at this moment, so a test must have
    // finished changing them before it calls this, or the print command would look under another
    // key.
    const LinkKeyReading now = LinkKeyOfNow({state.settings.Link, nullptr, ""});  // no terrain loaded
    ASSERT_TRUE(now.Key.has_value()) << now.Refusal;
    state.radioLink.Results.Keep(*now.Key, std::move(run));
}

TEST(Form08Window, BothInstancesCarryTheFigurePanelAndTheMenuIsTheScreenWindowsOnly) {
    Program p;
    // The accessors load a window on first use and hand back the same one afterwards, which the
    // address comparison below confirms.
    Form08& screen = p.windows.LinkResult();
    Form08& print = p.windows.LinkPrint();
    EXPECT_EQ(&p.windows.LinkResult(), &screen);
    EXPECT_NE(&screen, &print);
    EXPECT_EQ(screen.windowTitle(), "Radio Link");
    EXPECT_EQ(print.windowTitle(), "Link Print");
    EXPECT_TRUE(IsFormLoaded("Form08"));
    EXPECT_TRUE(IsFormLoaded("Form08_Prt"));
    EXPECT_FALSE(screen.IsPrintCopy());
    EXPECT_TRUE(print.IsPrintCopy());
    EXPECT_EQ(print.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(print.autoFillBackground());

    const std::pair<const char*, const char*> menu[] = {
        {"salvatrt", "Save"}, {"statrsi", "Print"}, {"espgoo", "Export in GoogleEarth"}, {"Outts", "Quit"}};
    for (const auto& [name, text] : menu) {
        QAction* action = p.Menu(screen, name);
        // Menu records a missing action without stopping the test, so this stops it before the
        // pointer is used.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), text);
        EXPECT_EQ(print.findChild<QAction*>(name), nullptr) << name;
    }

    for (Form08* window : {&screen, &print}) {
        SCOPED_TRACE(window->objectName().toStdString());
        std::vector<std::pair<std::string, std::string>> labels = kSampleLabels;
        // A name the form has no label for must be passed over: no failure, and no label created
        // for it.
        labels.push_back({"NoSuchLabel", "ignored"});
        window->WriteLinkLabels(labels);
        for (const auto& [name, text] : kSampleLabels) {
            QLabel* label = Named(*window, QString::fromStdString(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->text().toStdString(), text) << name;
        }
        EXPECT_EQ(Named(*window, "NoSuchLabel"), nullptr);
        // The label still receives its text while hidden, since the distance read-out of a chart
        // press takes the path's total from it. isHidden asks about the label's own state, so it
        // can tell them apart even though the window was never shown.
        EXPECT_TRUE(Named(*window, "lblDistTot")->isHidden());
        EXPECT_EQ(Named(*window, "lblNEBW")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_TRUE(Named(*window, "lblNEBW")->alignment() & Qt::AlignHCenter);
        EXPECT_NE(Named(*window, "ZezuDU"), nullptr);
        // These captions are searched by text among all the labels, so the check does not depend
        // on their object names or their order.
        for (const char* caption : {"TX Site", "RX Site", "Azimut TX-RX", "Tilt RX-TX", "Delay", "TX Power"}) {
            bool found = false;
            for (QLabel* label : window->findChildren<QLabel*>()) found = found || label->text() == caption;
            EXPECT_TRUE(found) << caption;
        }
        // The panel's rows stand 240 twips (16 pixels) apart, the RX value column at 13500 twips.
        EXPECT_EQ(Named(*window, "Label11")->y() - Named(*window, "lotx")->y(), 8 * 16);
        // 13500 / 15 = 900 pixels.
        EXPECT_EQ(Named(*window, "lorx")->x(), 900);
    }
}

TEST(Form08Window, PreparationKeepsTheChartFrameOfEachInstance) {
    Program p;
    Form08& screen = p.windows.LinkResult();
    Form08& print = p.windows.LinkPrint();
    // The read-out is shown first so that finding it hidden afterwards proves that the preparation
    // hid it.
    test::Control<QLineEdit>(screen, "Text1").show();
    screen.PrepareLinkWindow();
    print.PrepareLinkWindow();
    EXPECT_TRUE(test::Control<QLineEdit>(screen, "Text1").isHidden());

    QWidget* box = screen.findChild<QWidget*>("Picture2");
    QWidget* panel = screen.findChild<QWidget*>("Picture1");
    QLabel* logo = Named(*box, "imgNeb");
    ASSERT_TRUE(box && panel && logo);
    EXPECT_EQ(panel->size(), QSize(1000, 144));
    EXPECT_EQ(box->width(), 1000);
    // The chart box starts exactly where the panel ends, with no gap and no overlap.
    EXPECT_EQ(box->y(), panel->y() + 144);

    // The window is 15250 twips wide and three quarters of that plus 900 high, no higher than the
    // work area; the window's frame takes 900 twips of it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Both limits are in twips, so the work area's pixels are multiplied by 15. The form's own
    // height is 11437.5 + 900 = 12337.5 twips, or 822.5 pixels; a work area 768 pixels high would
    // cap it at 11520 twips.
    const double heightTw = std::min(15250 * 3 / 4.0 + 900, area.height() * 15.0);
    const LinkChartFrame f = screen.ChartFrame();
    EXPECT_DOUBLE_EQ(f.x0, kMargin);
    EXPECT_DOUBLE_EQ(f.yOff, 0);
    // The margin is taken off on both sides, leaving about 933.33 of the 1000 pixels for the
    // chart.
    EXPECT_DOUBLE_EQ(f.W, 1000 - 2 * kMargin);
    // Without the cap this is 822.5 - 144 - 60 = 618.5 pixels, less the logo and a 10 pixel gap,
    // so the logo has room below the chart inside the same box.
    EXPECT_DOUBLE_EQ(f.H, heightTw / 15 - 144 - 60 - logo->height() - 10);
    // The box keeps the strip for the logo that the chart height leaves out. A half rounds away
    // from zero, so 618.5 becomes 619.
    EXPECT_EQ(box->height(), std::lround(heightTw / 15 - 144 - 60));
    EXPECT_DOUBLE_EQ(f.pictureWidth, 1000);
    EXPECT_FALSE(f.printCopy);
    // The labels numbered 0 exist before any chart is painted, and the frame reports their sizes
    // so that a drawing can be laid out around them.
    EXPECT_EQ(f.heightLabelHeight, Named(*box, "lblHSx_0")->height());
    EXPECT_EQ(f.distanceLabelWidth, Named(*box, "lblD_0")->width());
    EXPECT_EQ(Named(*box, "lblHDx_0")->width(), std::lround(kMargin));

    // The print copy: the panel 400 and 150 twips from the corner, the chart shifted under it and
    // sized without the work area; the chart box grows by the panel's height.
    QWidget* printBox = print.findChild<QWidget*>("Picture2");
    QWidget* printPanel = print.findChild<QWidget*>("Picture1");
    const LinkChartFrame pf = print.ChartFrame();
    // 400 / 15 is about 26.67 and rounds to 27; 150 / 15 is exactly 10.
    EXPECT_EQ(printPanel->pos(), QPoint(27, 10));
    // The frame keeps the unrounded shift: 26.67 + 33.33 = 60, whereas the widgets themselves
    // stand at whole pixels.
    EXPECT_DOUBLE_EQ(pf.x0, 400.0 / 15 + kMargin);
    EXPECT_DOUBLE_EQ(pf.yOff, 10 + 144);
    EXPECT_DOUBLE_EQ(pf.W, f.W);
    // 822.5 - 144 - 10 - 60 = 608.5 pixels, less the logo and its gap. The screen's height plays
    // no part, so a page comes out alike on every display.
    EXPECT_DOUBLE_EQ(pf.H, (15250 * 3 / 4.0 + 900) / 15 - 144 - 10 - 60 - logo->height() - 10);
    EXPECT_TRUE(pf.printCopy);
    EXPECT_EQ(printBox->pos(), QPoint(27, 154));
    // 822.5 - 10 - 60 = 752.5, rounded to 753. The panel's 144 pixels are not taken off here,
    // because the chart is drawn 154 pixels down inside the box.
    EXPECT_EQ(printBox->height(), std::lround((15250 * 3 / 4.0 + 900) / 15 - 10 - 60));
    // The page takes in the whole chart box.
    EXPECT_GE(print.height(), printBox->geometry().bottom());
    EXPECT_GE(print.width(), printBox->geometry().right());
}

TEST(Form08Window, PaintsTheChartIntoItsKeptDrawingAndPlacesTheScaleLabels) {
    Program p;
    Form08& window = p.windows.LinkResult();
    window.PrepareLinkWindow();
    LinkChartDrawing drawing;
    drawing.shapes = {
        Polygon({{100, 200}, {100, 100}, {200, 100}, {200, 200}}, kLand),
        Polygon({{100, 200}, {200, 200}, {200, 250}, {100, 250}}, kBelow),
        Line({50, 300}, {400, 300}, 0x000000, 2),
        Line({700, 20}, {700, 300}, kGreen, 2),
        Line({750, 20}, {750, 300}, kCurve, 1),
        Line({120, 150}, {180, 150}, kSight, 1),  // over the polygon: drawn later, on top
    };
    // Row, number, left, top and caption. Numbers from 1 are scale marks; number 0 is the
    // permanent element, used here for the unit "Km" in the distance row and left out in both
    // height rows.
    drawing.labels = {
        {ChartLabel::Row::HeightLeft, 1, -3, 200, "100"},
        {ChartLabel::Row::HeightRight, 1, 970, 200, "100"},
        {ChartLabel::Row::HeightLeft, 2, -3, 120, "200"},
        {ChartLabel::Row::HeightRight, 2, 970, 120, "200"},
        {ChartLabel::Row::Distance, 1, 200, 330, "2"},
        {ChartLabel::Row::Distance, 2, 400, 330, "4"},
        {ChartLabel::Row::Distance, 3, 600, 330, "6"},
        {ChartLabel::Row::Distance, 0, 975, 330, "Km"},
    };
    drawing.imgNeb = {3, 335};
    window.PaintChart(drawing);

    const QImage& image = window.ChartImage();
    QWidget* box = window.findChild<QWidget*>("Picture2");
    // The drawing is as large as its box, so widget and image coordinates are the same in the
    // checks below.
    EXPECT_EQ(image.size(), box->size());
    EXPECT_EQ(image.pixel(150, 180), Rgb(kLand));
    EXPECT_EQ(image.pixel(100, 120), Rgb(kLand));  // the outline in the fill's colour
    EXPECT_EQ(image.pixel(150, 230), Rgb(kBelow));
    EXPECT_EQ(image.pixel(150, 150), Rgb(kSight));
    // Column 250 lies right of both polygons, which end at 200, and crosses just the black line at
    // height 300, so the two matching pixels are its pen width.
    EXPECT_EQ(CountInColumn(image, 250, Rgb(0x000000)), 2);
    EXPECT_EQ(image.pixel(700, 100), Rgb(kGreen));
    EXPECT_EQ(image.pixel(750, 100), Rgb(kCurve));
    EXPECT_EQ(image.pixel(500, 50), qRgb(255, 255, 255));
    // Pens as wide as the shapes say.
    EXPECT_EQ(CountInRow(image, 100, Rgb(kGreen)), 2);
    EXPECT_EQ(CountInRow(image, 100, Rgb(kCurve)), 1);

    // The assertion leaves the lambda alone, so the remaining labels are still checked.
    // isVisibleTo asks whether the label would show if the box did, which works with the window
    // never shown.
    const auto expectLabel = [&](const char* name, QPoint at, const char* caption) {
        QLabel* label = Named(*box, name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->pos(), at) << name;
        EXPECT_EQ(label->text(), caption) << name;
        EXPECT_TRUE(label->isVisibleTo(box)) << name;
    };
    expectLabel("lblHSx_1", {-3, 200}, "100");
    expectLabel("lblHSx_2", {-3, 120}, "200");
    expectLabel("lblHDx_2", {970, 120}, "200");
    expectLabel("lblD_3", {600, 330}, "6");
    expectLabel("lblD_0", {975, 330}, "Km");
    // The drawing gave no height label numbered 0, so the permanent ones must stay out of sight
    // rather than appear with an old caption.
    EXPECT_FALSE(Named(*box, "lblHSx_0")->isVisibleTo(box));
    EXPECT_FALSE(Named(*box, "lblHDx_0")->isVisibleTo(box));
    // Labels made for a chart take the size of their row's number 0, the size the frame reported
    // for the layout.
    EXPECT_EQ(Named(*box, "lblD_2")->size(), Named(*box, "lblD_0")->size());
    EXPECT_EQ(Named(*box, "lblHSx_1")->size(), Named(*box, "lblHSx_0")->size());
    EXPECT_EQ(Named(*box, "imgNeb")->pos(), QPoint(3, 335));

    // The next chart: the elements above 0 are made anew, as many as it needs.
    LinkChartDrawing next;
    next.labels = {{ChartLabel::Row::Distance, 1, 300, 330, "5"}};
    window.PaintChart(next);
    expectLabel("lblD_1", {300, 330}, "5");
    // The lookup would find a hidden label too, so null means it is really gone from the box. No
    // events are processed in between, so the removal has to take effect within PaintChart.
    EXPECT_EQ(Named(*box, "lblD_2"), nullptr);
    EXPECT_EQ(Named(*box, "lblD_3"), nullptr);
    EXPECT_EQ(Named(*box, "lblHSx_1"), nullptr);
    EXPECT_EQ(Named(*box, "lblHDx_2"), nullptr);
    // The permanent element survives the repaint, but this chart brings no unit label, so it is
    // hidden.
    EXPECT_FALSE(Named(*box, "lblD_0")->isVisibleTo(box));

    // Cleared: a white drawing, no scale.
    window.ClearChart();
    EXPECT_EQ(window.ChartImage().pixel(150, 180), qRgb(255, 255, 255));
    EXPECT_EQ(CountInRow(window.ChartImage(), 100, qRgb(255, 255, 255)), window.ChartImage().width());
    EXPECT_EQ(Named(*box, "lblD_1"), nullptr);
}

TEST(Form08Window, APressOnTheChartShowsTheDistanceUntilTheButtonIsReleased) {
    Program p;
    Form08& window = p.windows.LinkResult();
    window.PrepareLinkWindow();
    // The read-out scales the press position by this text, so the 20 stands for the path's full
    // length in km.
    window.WriteLinkLabels({{"lblDistTot", "20"}});
    // isVisible is true just for a widget whose window is on screen, so unlike the painting tests
    // this one has to show it.
    window.show();
    QApplication::processEvents();
    QWidget* box = window.findChild<QWidget*>("Picture2");
    ASSERT_NE(box, nullptr);

    // With a box 1000 pixels wide this is 33.33 + 933.33 / 2 = 500, half the chart's width, and
    // half of 20 km reads "10.0 Km".
    const double middle = kMargin + (box->width() - 2 * kMargin) / 2;
    QLineEdit& readOut = test::Control<QLineEdit>(window, "Text1");
    Press(box, {middle, 120}, QEvent::MouseButtonPress);
    EXPECT_TRUE(readOut.isVisible());
    EXPECT_EQ(readOut.text(), "10.0 Km");
    // The read-out sits up and to the right of the pointer, one pixel clear of it each way.
    EXPECT_EQ(readOut.pos(), QPoint(std::lround(middle + 1), 120 - readOut.height() - 1));
    EXPECT_DOUBLE_EQ(window.LarGraf, box->width() - 2 * kMargin);
    Press(box, {middle, 120}, QEvent::MouseButtonRelease);
    EXPECT_FALSE(readOut.isVisible());

    // At or left of the margin, on the top edge, at the right margin: nothing.
    for (QPointF at : {QPointF(kMargin, 120), QPointF(5, 120), QPointF(middle, 0),
                       QPointF(box->width() - kMargin, 120)}) {
        // Both margins are themselves outside the chart: with a 1000 pixel box, presses at 33.33
        // and at 966.67 give nothing. Each press is released so that the next one starts from the
        // same state.
        Press(box, at, QEvent::MouseButtonPress);
        EXPECT_FALSE(readOut.isVisible()) << at.x() << ", " << at.y();
        Press(box, at, QEvent::MouseButtonRelease);
    }
    Screenshot(&window, "Form08-readout");
}

TEST(Form08Window, QuitShowsTheLinkWindowAgainUnlessTheLinkCameFromThePathFinder) {
    for (int fromPathFinder : {0, 1}) {
        SCOPED_TRACE(fromPathFinder);
        Program p;
        Form04& link = p.windows.RadioLink();
        Form08& window = p.windows.LinkResult();
        // Something is painted first so that the white pixel at (150, 75), inside this polygon,
        // proves that Quit cleared the chart.
        window.PaintChart({{Polygon({{100, 100}, {100, 50}, {200, 50}, {200, 100}}, kLand)}, {}, {}});
        window.show();
        // Hidden beforehand, so that finding it visible later can be put down to Quit.
        link.hide();
        p.state.radioLink.LinkFromPathFinder = fromPathFinder;
        p.Menu(window, "Outts")->trigger();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(link.isVisible(), fromPathFinder == 0);
        // The mark is reset in both cases; left at 1, it would keep the link window hidden after
        // the next, unrelated link.
        EXPECT_EQ(p.state.radioLink.LinkFromPathFinder, 0);
        EXPECT_EQ(window.ChartImage().pixel(150, 75), qRgb(255, 255, 255));
        EXPECT_TRUE(IsFormLoaded("Form08"));  // Quit keeps it loaded
        EXPECT_TRUE(p.ui.Messages().empty());
    }
}

TEST(Form08Window, TheCloseBoxQuitsAndUnloads) {
    for (int fromPathFinder : {0, 1}) {
        SCOPED_TRACE(fromPathFinder);
        Program p;
        Form04& link = p.windows.RadioLink();
        p.windows.LinkResult().show();
        link.hide();
        p.state.radioLink.LinkFromPathFinder = fromPathFinder;
        p.windows.LinkResult().close();
        // The closed window is deleted through a posted event, and no event loop runs here to
        // deliver it, so the test sends the pending deletions itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Asks without loading. LinkResult would create a new window and hide the fact that the
        // old one is gone.
        EXPECT_EQ(p.windows.LinkResultIfLoaded(), nullptr);
        EXPECT_FALSE(IsFormLoaded("Form08"));
        EXPECT_EQ(link.isVisible(), fromPathFinder == 0);
        EXPECT_EQ(p.state.radioLink.LinkFromPathFinder, 0);
        // The next use loads it again.
        EXPECT_EQ(p.windows.LinkResult().windowTitle(), "Radio Link");
    }
}

TEST(Form08Window, ActivationLoadsTheLogoIntoBothInstancesFallingBackToTheProgramsOwn) {
    Program p;
    p.state.program.AppLogoPath = p.app.File("missing-logo.png");
    // The print copy is loaded before the screen window is activated and is never shown itself, so
    // its logo has to come from the other window's activation.
    Form08& print = p.windows.LinkPrint();
    Form08& window = p.windows.LinkResult();
    window.show();
    QApplication::processEvents();
    // The fallback is written back to the state: the path that could not be loaded is replaced by
    // the logo in the program folder.
    EXPECT_EQ(p.state.program.AppLogoPath, p.app.File("nelog.log"));
    for (Form08* w : {&window, &print}) {
        QLabel* logo = Named(*w, "ZezuDU");
        ASSERT_NE(logo, nullptr);
        EXPECT_FALSE(logo->pixmap().isNull()) << w->objectName().toStdString();
    }
}

TEST(Form08Window, PrintCancelledPrintsNothingAndChangesNothing) {
    Program p;
    // No printer choice is queued, so the dialog ends as cancelled.
    p.ui.printers = {"Office", "Plotter"};
    p.state.startup.CurrentPrinter = "Office";
    Form08& window = p.windows.LinkResult();
    window.show();
    p.Menu(window, "statrsi")->trigger();
    EXPECT_TRUE(p.ui.printed.empty());
    EXPECT_EQ(p.state.startup.CurrentPrinter, "Office");
    // The printer in use is noted before the dialog opens, so it is recorded even though nothing
    // is printed.
    EXPECT_EQ(p.state.startup.AppSavedPrinter, "Office");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(p.state.radioLink.LinkPrintMode, 0);
    ASSERT_FALSE(p.ui.shown.empty());
    EXPECT_EQ(p.ui.shown.front().kind, "printer");
    EXPECT_EQ(p.ui.shown.front().text, "Office");   // the current printer selected
    EXPECT_EQ(p.ui.shown.front().title, "");        // the paper size hidden
    EXPECT_TRUE(p.ui.Messages().empty());
}

TEST(Form08Window, PrintPrintsThePrintCopyAsOneLandscapePageAndPutsEverythingBack) {
    Program p;
    p.ui.printers = {"Office", "Plotter"};
    p.state.startup.CurrentPrinter = "Office";
    PrinterChoice plotter;
    plotter.printer = "Plotter";
    // The queued choice differs from the current printer, so the test can tell the job's printer
    // from the one put back afterwards.
    p.ui.printerChoices.push_back(plotter);
    Form08& window = p.windows.LinkResult();
    window.show();

    // The result of the link of now, which the print copy is drawn from.
    KeepResult(p.state);
    // Taken before the command runs, because printing unloads the print copy and its frame with
    // it.
    const LinkChartFrame f = p.windows.LinkPrint().ChartFrame();

    p.Menu(window, "statrsi")->trigger();
    ASSERT_EQ(p.ui.printed.size(), 1u);
    const PrintJob& job = p.ui.printed.front();
    EXPECT_EQ(job.printer, "Plotter");
    EXPECT_EQ(job.orientation, PageOrientation::Landscape);
    EXPECT_EQ(job.copies, 0);  // the printer's own copies setting
    ASSERT_EQ(job.pages.size(), 1u);
    QImage page;
    // The page travels as PNG bytes. Decoding it checks the format, and its real size is then
    // compared with the size the job states.
    ASSERT_TRUE(page.loadFromData(reinterpret_cast<const uchar*>(job.pages[0].png.data()),
                                  static_cast<int>(job.pages[0].png.size()), "PNG"));
    // Saving an image does not create missing folders.
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(page.save(QString(NEBW_SCREENSHOT_DIR) + "/Form08_Prt-page.png"));
    EXPECT_EQ(page.width(), job.pages[0].widthPx);
    EXPECT_EQ(page.height(), job.pages[0].heightPx);
    // The page holds the panel (white, 400 twips from the left) and the chart under it.
    EXPECT_GT(page.width(), 1000);
    EXPECT_EQ(page.pixel(10, 5), qRgb(255, 255, 255));
    // The logo the screen window shows is on the page too.
    QLabel* logo = Named(window, "ZezuDU");
    ASSERT_FALSE(logo->pixmap().isNull());
    // The logo's geometry is relative to the panel, and both instances lay the panel out alike, so
    // moving it by the panel's position on the page gives the logo's place there.
    const QRect onPage = logo->geometry().translated(27, 10);  // the print copy's panel at (27, 10)
    int coloured = 0;
    for (int y = onPage.top(); y <= onPage.bottom(); ++y)
        for (int x = onPage.left(); x <= onPage.right(); ++x) coloured += page.pixel(x, y) != qRgb(255, 255, 255);
    // More than half the logo's area must differ from white, which an empty label or a stray line
    // would not reach.
    EXPECT_GT(coloured, onPage.width() * onPage.height() / 2);
    // The chart: land under the flat profile, from the chart's left edge to its right.
    for (const double at : {0.05, 0.5, 0.95}) {
        // The frame is relative to the chart box, which stands 27 pixels in on the page. The
        // samples keep a twentieth of the chart's width away from each side.
        const int x = 27 + static_cast<int>(std::lround(f.x0 + f.W * at));
        EXPECT_GT(CountInColumn(page, x, Rgb(kLand)), 10) << at;
    }

    EXPECT_EQ(p.state.startup.CurrentPrinter, "Office");
    EXPECT_EQ(p.state.startup.AppSavedPrinter, "Office");
    EXPECT_EQ(p.state.radioLink.LinkPrintMode, 0);
    EXPECT_TRUE(window.isVisible());
    // The command unloads the print copy even though the test had loaded it earlier.
    EXPECT_EQ(p.windows.LinkPrintIfLoaded(), nullptr);
    EXPECT_FALSE(IsFormLoaded("Form08_Prt"));
    EXPECT_TRUE(p.ui.Messages().empty());
}

// A printer that fails inside the job: the command ends as one message, with the printer, the
// print mode and the windows put back.
TEST(Form08Window, APrintThatThrowsEndsAsOneMessageWithEverythingPutBack) {
    // Everything but printing stays scripted, so the dialog still succeeds and the exception
    // arises when the job is handed over, with the printer and print mode already switched.
    struct FailingPrinter : ScriptedInteraction {
        PrintResult Print(const PrintJob&) override { throw std::runtime_error("printer on fire"); }
    };
    // Program holds a plain ScriptedInteraction, so its parts are set up by hand here, again with
    // the windows last.
    test::TempFolder app;
    test::CopyProgramTables(app);
    AppState state;
    state.program.AppPath = app.Path();
    FailingPrinter ui;
    AppWindows windows(state, ui);
    ui.printers = {"Office", "Plotter"};
    state.startup.CurrentPrinter = "Office";
    PrinterChoice plotter;
    plotter.printer = "Plotter";
    ui.printerChoices.push_back(plotter);
    Form08& window = windows.LinkResult();
    window.show();
    KeepResult(state);
    window.findChild<QAction*>("statrsi")->trigger();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages().front().find("printer on fire"), std::string::npos);
    EXPECT_EQ(state.startup.CurrentPrinter, "Office");
    EXPECT_EQ(state.radioLink.LinkPrintMode, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(windows.LinkPrintIfLoaded(), nullptr);
    // The busy mark has to be cleared on the way out of an exception as well, not just after a
    // normal print.
    EXPECT_FALSE(state.mapView.UiBusy);
}

// A painted window to look at: a made-up 20 km profile over a sea inlet, in the chart's colours.
TEST(Form08Window, PaintedScreenshot) {
    Program p;
    Form08& window = p.windows.LinkResult();
    window.PrepareLinkWindow();
    window.WriteLinkLabels(kSampleLabels);
    const LinkChartFrame f = window.ChartFrame();
    const double Y0 = f.H - 40;  // the zero line, 100 m above the bottom
    // Metres per pixel, with the chart's full height standing for 2000 m: at a height of 500
    // pixels, one pixel is 4 m.
    const double k = 2000.0 / f.H;
    const auto y = [&](double z) { return Y0 - z / k; };
    LinkChartDrawing d;
    const int n = 80;
    // Ground height along the path, t running from 0 to 1: -60 m at the start, 620 m in the middle
    // and about 140 m at the end. The stretch below zero is the sea inlet.
    const auto terrain = [](double t) { return 900 * std::sin(3.14159 * t) * (1 - 0.6 * t) - 60 + 200 * t * t; };
    // A parabola for the earth's curvature: zero at both ends and 60 m in the middle, added to the
    // terrain.
    const auto bulge = [](double t) { return 60 * t * (1 - t) * 4; };
    // The previous step's position, ground and bulge, from which each piece is drawn to the
    // current one. The bulge is zero at the start, so the bare terrain height serves there.
    double xp = f.x0, tp = terrain(0), bp = 0;
    const double hTx = terrain(0) + 300, hRx = terrain(1) + 300;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double x = f.x0 + f.W * t;
        const double tt = terrain(t) + bulge(t), bb = bulge(t);
        // Image rows grow downwards, so this asks whether the ground stands above the bulge. After
        // the first step the terrain is at about -25 m and no land is drawn; after the second it
        // is at about 10 m and land begins.
        if (y(bb) > y(tt)) d.shapes.push_back(Polygon({{xp, y(bp)}, {xp, y(tp)}, {x, y(tt)}, {x, y(bb)}}, kLand));
        // The larger row is the lower point, so this area starts at whichever of ground and bulge
        // is lower and reaches the bottom. Over the inlet it follows the sea bed.
        d.shapes.push_back(
            Polygon({{xp, f.H}, {xp, std::max(y(tp), y(bp))}, {x, std::max(y(tt), y(bb))}, {x, f.H}}, kBelow));
        // Height lines every 200 m, bent along with the bulge; those that would leave the top of
        // the chart are skipped.
        for (int j = -1; j <= 10; ++j)
            if (y(bb + j * 200) > 0) d.shapes.push_back(Line({xp, y(bp + j * 200)}, {x, y(bb + j * 200)}, 0xDCDCDC, 1));
        d.shapes.push_back(Line({xp, y(bp)}, {x, y(bb)}, kCurve, 2));
        d.shapes.push_back(Line({xp, y(tp)}, {x, y(tt)}, 0x000000, 2));
        // Half the width of the zone around the line of sight: zero at the antennas and 60 * 0.5 =
        // 30 m in the middle.
        const double r = 60 * std::sqrt(t * (1 - t));
        // Heights of the straight line between the antennas at the previous step and at this one,
        // so that successive pieces join.
        const double los0 = hTx + (hRx - hTx) * (t - 1.0 / n), los = hTx + (hRx - hTx) * t;
        const double r0 = 60 * std::sqrt((t - 1.0 / n) * (1 - t + 1.0 / n));
        d.shapes.push_back(Line({xp, y(los0 + r0)}, {x, y(los + r)}, kGreen, 2));
        d.shapes.push_back(Line({xp, y(los0 - r0)}, {x, y(los - r)}, kGreen, 2));
        xp = x;
        tp = tt;
        bp = bb;
    }
    // Drawn after the terrain so that it stays visible where the ground rises above it: 340 m
    // against 680 m in the middle.
    d.shapes.push_back(Line({f.x0, y(hTx)}, {f.x0 + f.W, y(hRx)}, kSight, 1));
    d.shapes.push_back(Line({f.x0, 0}, {f.x0, f.H}, 0, 1));
    d.shapes.push_back(Line({f.x0, f.H}, {f.x0 + f.W, f.H}, 0, 1));
    d.shapes.push_back(Line({f.x0 + f.W, f.H}, {f.x0 + f.W, 0}, 0, 1));
    // Label numbers start at 1 because 0 is the permanent element, while heights start at -200 m;
    // number 2 is therefore the label "0" checked at the end.
    int m = 1;
    for (int j = -1; y(j * 200) >= 0; ++j, ++m) {
        // Half the label's height is taken off so that the caption stands beside its mark rather
        // than below it.
        const double top = y(j * 200) + 2 - f.heightLabelHeight / 2;
        d.labels.push_back({ChartLabel::Row::HeightLeft, m, -3, top, std::to_string(j * 200)});
        d.labels.push_back({ChartLabel::Row::HeightRight, m, f.x0 + f.W + 3, top, std::to_string(j * 200)});
    }
    // Ten marks, numbered by half their distance: 10 km becomes number 5, and 20 km number 10.
    for (int km = 2; km <= 20; km += 2) {
        const double x = f.x0 + f.W * km / 20.0;
        d.shapes.push_back(Line({x, f.H + 2}, {x, f.H - 4}, 0, 1));
        d.labels.push_back({ChartLabel::Row::Distance, km / 2, x - f.distanceLabelWidth / 2, f.H, std::to_string(km)});
    }
    d.labels.push_back({ChartLabel::Row::Distance, 0, f.pictureWidth - f.distanceLabelWidth + 3, f.H, "Km"});
    d.imgNeb = {3, f.H + 5};
    window.PaintChart(d);
    window.show();
    QApplication::processEvents();
    Screenshot(&window, "Form08-painted");

    // What the chart shows, read back from its picture at the middle of the path (t = 0.5):
    // land from the bulge up to the terrain, the area under the bulge, the line of sight between
    // the two antennas, the terrain outline in black; the scale labels beside and under it.
    const QImage& image = window.ChartImage();
    // Step 40 of 80 ends exactly here, so the heights computed for t = 0.5 are corner points of
    // the drawn pieces, not values between them.
    const int xm = static_cast<int>(std::lround(f.x0 + f.W / 2));
    const double groundMid = terrain(0.5) + bulge(0.5), bulgeMid = bulge(0.5);
    const auto at = [&](double z) { return static_cast<int>(std::lround(y(z))); };
    EXPECT_EQ(image.pixel(xm, at(560)), Rgb(kLand)) << "between the grid lines at 460 and 660 m";
    EXPECT_EQ(image.pixel(xm, (at(bulgeMid) + static_cast<int>(f.H)) / 2 + 5), Rgb(kBelow));
    EXPECT_EQ(image.pixel(xm, at(groundMid + 150)), qRgb(255, 255, 255)) << "the sky above the terrain";
    // Allows two rows either way, since rounding and the pen's width can move a line slightly off
    // its computed row.
    const auto near = [&](int x, int yy, std::uint32_t colour) {
        for (int dy = -2; dy <= 2; ++dy)
            if (image.pixel(x, yy + dy) == Rgb(colour)) return true;
        return false;
    };
    // The antennas stand at 240 and 440 m, so the line passes the middle at 340 m.
    EXPECT_TRUE(near(xm, at((hTx + hRx) / 2), kSight)) << "the line of sight half-way between the antennas";
    EXPECT_TRUE(near(xm, at(groundMid), 0x000000)) << "the terrain outline";
    EXPECT_TRUE(near(xm, at(bulgeMid), kCurve)) << "the earth's bulge";
    // 340 + 30 = 370 m, the upper edge at its widest.
    EXPECT_TRUE(near(xm, at((hTx + hRx) / 2 + 60 * 0.5), kGreen)) << "the Fresnel zone above the sight";
    QWidget* box = window.findChild<QWidget*>("Picture2");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Named(*box, "lblD_5")->text(), "10");
    EXPECT_EQ(Named(*box, "lblD_0")->text(), "Km");
    EXPECT_EQ(Named(*box, "lblHSx_2")->text(), "0");
    EXPECT_EQ(Named(*box, "lblHDx_2")->text(), "0");
    EXPECT_TRUE(Named(*box, "lblD_10")->isVisibleTo(box));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
