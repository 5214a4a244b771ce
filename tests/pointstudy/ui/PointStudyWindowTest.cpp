// The point study and the echo pattern on the sample program: the map pop-up's "   Point Study"
// shows the figures of the taking-part stations at the pressed point, copies them and opens the
// echo pattern there; the echo pattern of a small DVB-T network draws its bars, labels and bands,
// takes a right-pressed label as the reference, shows the transmitter card and prints.

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/Coordinates.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "mapview/MapPopupMenu.h"
#include "mapview/ui/MapPopupMenuWindow.h"
#include "pointstudy/EchoPatternAtPoint.h"
#include "pointstudy/MapPointStudy.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "stations/AntennaPatterns.h"
#include "stations/ui/TxCard.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/NamedControl.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

void PressOn(QWidget* w, Qt::MouseButton button) {
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void MoveOver(QWidget* w) {
    const QPointF at(3, 3);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// The map pop-up opened by a right press at a map position, and one of its entries pressed.
void PopupEntry(test::SampleProgram& s, double lonDeg, double latDeg, MapMenuEntry entry) {
    const QPointF at = s.PixelOf(lonDeg, latDeg);
    s.Press(at.x(), at.y(), Qt::RightButton);
    s.Release(at.x(), at.y(), Qt::RightButton);
    Form21* menu = s.windows->MapMenuIfLoaded();
    ASSERT_NE(menu, nullptr);
    PressOn(&test::Control<QLabel>(*menu, "Menu", static_cast<int>(entry)), Qt::LeftButton);
    QApplication::processEvents();
}

TEST(PointStudyWindow, ThePopupsPointStudyAtMessinaCopiesItsTableAndOpensTheEchoPattern) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    test::PickThreeSampleFmStations(s);
    s.windows->StationEditor().hide();
    s.Button("imgDta")->click();  // the elevation map
    QApplication::processEvents();
    ASSERT_TRUE(s.state.mapView.MapShown);
    s.state.studies.columns.txEnable = {};
    s.state.studies.columns.txEnable[0] = s.state.studies.columns.txEnable[2] = true;  // slot 1 takes no part

    PopupEntry(s, 15.55, 38.19, MapMenuEntry::PointStudy);
    Form26* study = s.windows->MapPointStudyIfLoaded();
    ASSERT_NE(study, nullptr);
    QTableWidget& fg1 = test::Control<QTableWidget>(*study, "fg1");
    QToolButton& exitButton = test::Control<QToolButton>(*study, "Image1");
    EXPECT_TRUE(study->isVisible());
    EXPECT_EQ(s.windows->MapMenuIfLoaded(), nullptr);
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages().front();
    EXPECT_EQ(study->windowTitle(), "Point Study");
    EXPECT_EQ(test::Control<QLabel>(*study, "Label1").text(), "Point study for each TX Station");

    const ArcSecondPoint point = s.state.mapView.MapMenuPoint;
    EXPECT_NEAR(point.lon, 15.55 * kS, 60);
    const std::vector<PointStudyCells> rows = study->ShownRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], PointStudyCaption(point.lon, point.lat));
    EXPECT_EQ(rows[0][kPointStudyFieldColumn], "FIELD");
    EXPECT_EQ(rows[1][0], "TX 01: DINNAMMARE");
    EXPECT_EQ(rows[2][0], "TX 03: PEAK SCILLA");
    // Each row is the model's row of its slot there, the field in bold red.
    const FieldContext ctx = PointFieldContext(s.state);
    for (int k : {1, 2}) {
        const int slot = k == 1 ? 0 : 2;
        const PointStudyRow expected = PointStudyRowAt(ctx, s.state.stations, point.lon, point.lat, slot);
        EXPECT_EQ(rows[static_cast<std::size_t>(k)], expected.cells) << slot;
        EXPECT_GT(LeadingNumber(expected.cells[kPointStudyFieldColumn]), 30) << slot;
        const QTableWidgetItem* field = fg1.item(k, kPointStudyFieldColumn);
        EXPECT_TRUE(field->font().bold());
        EXPECT_EQ(field->foreground().color(), QColor(255, 0, 0));
    }
    EXPECT_TRUE(fg1.item(0, 0)->font().bold());
    EXPECT_EQ(fg1.item(0, 1)->font().pointSizeF(), 10);
    EXPECT_TRUE(exitButton.isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(*study, "Image3").isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(*study, "Image5").isVisible());
    EXPECT_GT(exitButton.y() + exitButton.height(), fg1.y() + fg1.height());
    test::Screenshot(study, "Form26-sample");

    // A right press on the table copies it: the heading row first, TAB between cells, CR between rows.
    PressOn(fg1.viewport(), Qt::RightButton);
    ASSERT_EQ(s.ui.clipboardTexts.size(), 1u);
    const std::string& copy = s.ui.clipboardTexts[0];
    EXPECT_EQ(copy, PointStudyClipboardText(rows));
    EXPECT_EQ(copy.rfind("Point: " + FormatCoord(point.lon, 0) + " - " + FormatCoord(point.lat, 1) + "\tDist (Km)", 0),
              0u);
    EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{"Copied in Clipboard"});
    EXPECT_EQ(fg1.selectedItems().size(), 30);
    {
        std::ofstream out(std::string(NEBW_SCREENSHOT_DIR) + "/point-sample.txt", std::ios::binary);
        out << copy;
    }
    PressOn(fg1.viewport(), Qt::LeftButton);  // other buttons copy nothing
    EXPECT_EQ(s.ui.clipboardTexts.size(), 1u);
    test::Control<QToolButton>(*study, "Image5").click();
    EXPECT_EQ(s.ui.clipboardTexts.size(), 2u);

    // The echo pattern of the point the pop-up was last used at.
    PopupEntry(s, 15.65, 38.19, MapMenuEntry::Exit);
    ASSERT_NE(s.state.mapView.MapMenuPoint, point);
    test::Control<QToolButton>(*study, "Image3").click();
    Form28* echoes = s.windows->EchoPatternIfLoaded();
    ASSERT_NE(echoes, nullptr);
    EXPECT_EQ(echoes->Point(), s.state.mapView.MapMenuPoint);
    EXPECT_TRUE(echoes->isVisible());
    EXPECT_TRUE(study->isVisible());
    EXPECT_EQ(echoes->Chart().bars.size(), 3u);
    EXPECT_TRUE(echoes->Chart().bars[0].shown);
    EXPECT_FALSE(echoes->Chart().bars[1].shown);

    // Exit unloads the window.
    exitButton.click();
    QApplication::processEvents();
    EXPECT_EQ(s.windows->MapPointStudyIfLoaded(), nullptr);
    EXPECT_EQ(s.ui.Messages().size(), 2u);
}

// Four sample sites as a DVB-T network on channel 43: DINNAMMARE horizontal, PEAK SCILLA on
// channel 44, MONTALTO an interferer.
void FourSiteNetwork(test::SampleProgram& s) {
    struct Site {
        const char* name;
        double lon, lat, asl;
        const char* channel;
        int polarization;
    } sites[] = {{"DINNAMMARE", 55662, 137370, 1090, "43", 1},
                 {"PEAK MESSINA", 55914, 137658, 590, "43", 0},
                 {"PEAK SCILLA", 56616, 137646, 740, "44", 0},
                 {"MONTALTO", 57300, 137376, 1950, "43", 0}};
    StationSlots& st = s.state.stations;
    for (int i = 0; i < 4; ++i) {
        StationRecord& tx = st.Slot(i);
        ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), tx, st.Pattern(i));
        tx.TxSiteName = sites[i].name;
        tx.TxStationName = std::string("SFN ") + sites[i].name;
        tx.TxLon = sites[i].lon;
        tx.TxLat = sites[i].lat;
        tx.TxHeightAsl = static_cast<float>(sites[i].asl);
        tx.TxHeightAgl = 30;
        tx.TxFreqMHz = 650;
        tx.TxPowerW = 2000;
        tx.TxGain = 0;
        tx.TxChannel = sites[i].channel;
        tx.TxPolarization = static_cast<std::int16_t>(sites[i].polarization);
        tx.TxDelayUs = i == 0 ? 40 : 0;
    }
    st.TxLast = 3;
    s.state.studies.columns.txEnable = {true, true, true, true};
    s.state.studies.columns.txInterf = {};
    s.state.studies.columns.txInterf[3] = true;
    s.state.options.cofdm.CofdmGiTime = 224;
    s.state.options.cofdm.CofdmCN = 20;
    s.state.options.cofdm.CofdmRxToBestServer = 1;
    s.state.project.PrjService = "DVBT";
    s.state.mapView.MapMenuPoint = {15.555 * kS, 38.19 * kS};  // Messina
}

TEST(PointStudyWindow, AStudyOverMissingTerrainNamesItsTilesWithTheTableEveryTime) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    test::PickThreeSampleFmStations(s);
    s.windows->StationEditor().hide();
    s.Button("imgDta")->click();
    QApplication::processEvents();
    ASSERT_TRUE(s.state.mapView.MapShown);
    // The first station moved to Lecce, outside the sample terrain; it alone takes part.
    s.state.stations.Slot(0).TxLon = 18.17 * kS;
    s.state.stations.Slot(0).TxLat = 40.35 * kS;
    s.state.studies.columns.txEnable = {};
    s.state.studies.columns.txEnable[0] = true;
    for (int run = 0; run < 2; ++run) {
        const std::size_t before = s.ui.Messages().size();
        PopupEntry(s, 15.55, 38.19, MapMenuEntry::PointStudy);
        Form26* study = s.windows->MapPointStudyIfLoaded();
        ASSERT_NE(study, nullptr);
        EXPECT_EQ(study->ShownRows().size(), 2u);
        ASSERT_EQ(s.ui.Messages().size(), before + 1) << "run " << run;
        const std::string told = s.ui.Messages().back();
        EXPECT_NE(told.find("E018N40.dem] is missing or incomplete"), std::string::npos) << told;
        EXPECT_EQ(told.find("E015N38"), std::string::npos) << told;
    }
}

TEST(PointStudyWindow, TheEchoPatternOfAFourSiteNetworkAtMessina) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    FourSiteNetwork(s);
    Form28& window = s.windows->EchoPattern();
    window.echoes(s.state.mapView.MapMenuPoint);
    QApplication::processEvents();
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages().front();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Echoes Pattern");
    const EchoPatternChart& chart = window.Chart();
    EXPECT_EQ(chart.S, 224);
    EXPECT_NEAR(chart.k, 8000.0 / 240, 1e-9);
    ASSERT_EQ(test::Controls<QLabel>(window, "lblTx").size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(test::Controls<QLabel>(window, "lblTx")[static_cast<std::size_t>(i)]->text(), QString::number(i + 1));
    EXPECT_EQ(chart.ref, 1);  // PEAK MESSINA, the nearest
    // Channel 44 is pushed below the chart: its label sits on the bottom line.
    ASSERT_TRUE(chart.W[2]);
    EXPECT_EQ(chart.correction[2], 999);
    EXPECT_EQ(chart.bars[2].labelTop, 8700);
    EXPECT_EQ(test::Control<QLabel>(window, "lblTx", 2).y(), 580);
    EXPECT_TRUE(test::Control<QLabel>(window, "lblTx", 2).isVisibleTo(&window));
    EXPECT_EQ(chart.bars[0].colour, kEchoCrossPolarColour);
    EXPECT_NE(chart.F, 3);  // the interferer is no first arrival
    EXPECT_EQ(chart.bars[3].colour, kEchoInterfererColour);
    EXPECT_EQ(test::Control<QLabel>(window, "lblTx", 3).palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_TRUE(chart.bandsShown);
    test::Screenshot(&window, "Form28-sample");

    // Moving over a label shows the transmitter card, over the window hides it.
    MoveOver(&test::Control<QLabel>(window, "lblTx", 0));
    EXPECT_TRUE(s.windows->TxCard().isVisible());
    EXPECT_TRUE(s.windows->TxCard().testAttribute(Qt::WA_ShowWithoutActivating));
    MoveOver(&window);
    EXPECT_FALSE(s.windows->TxCard().isVisible());

    // A right press on the interferer's label takes it as the reference; a left press does nothing.
    PressOn(&test::Control<QLabel>(window, "lblTx", 3), Qt::LeftButton);
    EXPECT_EQ(window.Chart().ref, 1);
    PressOn(&test::Control<QLabel>(window, "lblTx", 3), Qt::RightButton);
    QApplication::processEvents();
    EXPECT_EQ(window.Chart().ref, 3);
    EXPECT_EQ(window.Chart().bars[0].colour, kEchoCrossPolarColour);
    ASSERT_EQ(test::Controls<QLabel>(window, "lblTx").size(), 4u);

    // Print: cancelled, nothing printed and both buttons back; then printed on the chosen printer,
    // which stays current.
    s.ui.printers = {"Office", "Plotter"};
    s.state.startup.CurrentPrinter = "Office";
    test::Control<QToolButton>(window, "Image1").click();
    EXPECT_TRUE(s.ui.printed.empty());
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image1").isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image3").isVisible());
    PrinterChoice plotter;
    plotter.printer = "Plotter";
    s.ui.printerChoices.push_back(plotter);
    test::Control<QToolButton>(window, "Image1").click();
    ASSERT_EQ(s.ui.printed.size(), 1u);
    EXPECT_EQ(s.ui.printed[0].orientation, PageOrientation::Landscape);
    EXPECT_EQ(s.ui.printed[0].copies, 0);
    ASSERT_EQ(s.ui.printed[0].pages.size(), 1u);
    EXPECT_FALSE(s.ui.printed[0].pages[0].png.empty());
    EXPECT_EQ(s.state.startup.CurrentPrinter, "Plotter");
    EXPECT_EQ(s.state.startup.AppSavedPrinter, "Office");
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image1").isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image3").isVisible());
    EXPECT_TRUE(s.ui.Messages().empty());

    test::Control<QToolButton>(window, "Image3").click();
    QApplication::processEvents();
    EXPECT_EQ(s.windows->EchoPatternIfLoaded(), nullptr);
}


// The echo pattern a fresh program computes at `point` with the inputs of now.
EchoPatternChart FreshEchoes(test::SampleProgram& s, ArcSecondPoint point, std::optional<int> reference) {
    EchoRequest request;
    request.point = point;
    request.reference = reference;
    request.txEnable = s.state.studies.columns.txEnable;
    request.txInterf = s.state.studies.columns.txInterf;
    const CofdmParameterSet& cofdm = s.state.options.cofdm;
    request.CofdmCN = cofdm.CofdmCN;
    request.CofdmGiTime = cofdm.CofdmGiTime;
    request.CofdmRxToBestServer = cofdm.CofdmRxToBestServer;
    request.PrjService = s.state.project.PrjService;
    request.rx = &s.state.propagation.RxDiscriminationTable;
    return EchoPatternAt(PointFieldContext(s.state), s.state.stations, request);
}

// The figures and bars of two charts, slot by slot.
void ExpectSameEchoes(const EchoPatternChart& shown, const EchoPatternChart& expected, const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(shown.ref, expected.ref);
    EXPECT_EQ(shown.L, expected.L);
    EXPECT_EQ(shown.D, expected.D);
    EXPECT_EQ(shown.W, expected.W);
    EXPECT_EQ(shown.F, expected.F);
    ASSERT_EQ(shown.bars.size(), expected.bars.size());
    for (std::size_t i = 0; i < shown.bars.size(); ++i) {
        EXPECT_EQ(shown.bars[i].shown, expected.bars[i].shown) << i;
        EXPECT_EQ(shown.bars[i].left, expected.bars[i].left) << i;
        EXPECT_EQ(shown.bars[i].top, expected.bars[i].top) << i;
        EXPECT_EQ(shown.bars[i].height, expected.bars[i].height) << i;
    }
}

TEST(PointStudyWindow, AfterAZoomTheEchoPatternIsStillThatOfThePointItIsCaptionedWith) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    FourSiteNetwork(s);
    s.Button("imgDta")->click();  // the elevation map
    QApplication::processEvents();
    ASSERT_TRUE(s.state.mapView.MapShown);

    // The pop-up's point study in the hills south-west of Messina, 15 km from the map centre.
    const QPointF at = s.PixelOf(15.45, 38.10);
    const double c = s.state.mapView.MapCellPixels;
    const ArcSecondPoint point = PixelToGeo(s.state.map, at.x() / c, s.state.map.MapGridSize - at.y() / c);
    PopupEntry(s, 15.45, 38.10, MapMenuEntry::PointStudy);
    Form26* study = s.windows->MapPointStudyIfLoaded();
    ASSERT_NE(study, nullptr);
    const std::string caption = study->ShownRows().at(0)[0];
    ASSERT_EQ(caption, PointStudyCaption(point.lon, point.lat));
    test::Control<QToolButton>(*study, "Image3").click();  // View Echoes Pattern
    Form28* echoes = s.windows->EchoPatternIfLoaded();
    ASSERT_NE(echoes, nullptr);
    const EchoPatternChart before = echoes->Chart();
    ExpectSameEchoes(before, FreshEchoes(s, point, std::nullopt), "before the zoom");
    ASSERT_GE(std::count(before.W.begin(), before.W.end(), true), 2);

    // One step in: the same cells now lie on another place.
    const double scale = s.state.map.MapScale;
    s.Button("imgZin")->click();
    QApplication::processEvents();
    ASSERT_LT(s.state.map.MapScale, scale);
    ASSERT_EQ(study->ShownRows().at(0)[0], caption);
    const ArcSecondPoint cellsNow = PixelToGeo(s.state.map, at.x() / c, s.state.map.MapGridSize - at.y() / c);
    const EchoPatternChart there = FreshEchoes(s, cellsNow, std::nullopt);
    ASSERT_TRUE(there.L != before.L || there.D != before.D) << "the pressed cells show other echoes now";
    test::Control<QToolButton>(*study, "Image3").click();
    ExpectSameEchoes(echoes->Chart(), before, "View Echoes Pattern after the zoom");
    EXPECT_EQ(echoes->Point(), point);

    // A right press on a label draws the same point with that reference.
    const int other = before.ref == 0 ? 1 : 0;
    PressOn(&test::Control<QLabel>(*echoes, "lblTx", other), Qt::RightButton);
    QApplication::processEvents();
    EXPECT_EQ(echoes->Chart().ref, other);
    ExpectSameEchoes(echoes->Chart(), FreshEchoes(s, point, other), "right press after the zoom");

    // A station changed after the drawing: the window's pattern is that of the inputs of now.
    s.state.stations.Slot(other).TxPowerW *= 10;
    ExpectSameEchoes(echoes->Chart(), FreshEchoes(s, point, other), "after a change of power");
}

TEST(PointStudyWindow, TheWidestEchoPatternKeepsItsDelayAxisReadableAndRepaintsTheSamePicture) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    FourSiteNetwork(s);
    // The editor's whole delay range: at a line every 20 µs, some two thousand to a pixel, the
    // plot was solid black.
    s.state.stations.Slot(0).TxDelayUs = -10000;
    s.state.stations.Slot(1).TxDelayUs = 16767215;
    Form28& window = s.windows->EchoPattern();
    window.echoes(s.state.mapView.MapMenuPoint);
    QApplication::processEvents();
    ASSERT_TRUE(window.Chart().W[0] && window.Chart().W[1]);
    EXPECT_LT(window.Chart().grid.size(), 21u + 60u);
    const QImage shown = window.grab().toImage();
    test::Screenshot(&window, "Form28-widest");
    // Near the bottom of the plot most pixel columns are white between the delay lines and bars.
    const int y = 8800 / 15;
    int white = 0;
    int columns = 0;
    for (int x = 1000 / 15 + 2; x < 9000 / 15 - 2; ++x, ++columns) white += shown.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, columns * 3 / 4);
    // Exposed again (the bands inverted anew over the kept picture), the window looks the same.
    window.repaint();
    EXPECT_TRUE(window.grab().toImage() == shown);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
