// The point study window on the sample program: "Point Study" shows it with point 1 at the map
// centre; Open reads the sample point list, Field fills the grid and puts a marker on every point
// inside the map, Delay is replaced by Field when the window comes back from another window, and
// nothing changes while a study runs; the boxes, the file commands, the exports and the print.

#include "pointstudy/ui/NamedPointsWindow.h"
#include "mapview/ui/MapCanvas.h"

#include "core/Coordinates.h"
#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "pointstudy/NamedPoints.h"
#include "pointstudy/PointListFile.h"
#include "pointstudy/ui/PointStudyWindow.h"
#include "project/ProjectFlows.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "support/XlsxReader.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

QAction* Entry(QWidget& window, const char* name) {
    auto* action = window.findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
}

// The name, longitude or latitude box ("Text1", "Text2", "Text3") of point row k.
QLineEdit* Box(const Form24& points, const char* column, int k) { return &test::Control<QLineEdit>(points, column, k); }

std::string CellText(const Form24& points, int k, int t) {
    return test::Control<QLabel>(points, "Label2", kPointTableSlots * k + t).text().toStdString();
}

std::vector<std::string> GridTexts(const Form24& points) {
    std::vector<std::string> texts;
    for (int i = 0; i < kPointTableCells; ++i) texts.push_back(CellText(points, 0, i));
    return texts;
}

// Switches to the main window and back, as a user does.
void AwayAndBack(test::SampleProgram& s, Form24& points) {
    s.main->activateWindow();
    QApplication::processEvents();
    points.activateWindow();
    QApplication::processEvents();
}

// Three sample stations, slots 0 and 2 ticked, and the main window's "Point Study".
Form24& PointStudyOfThreeStations(test::SampleProgram& s) {
    test::PickThreeSampleFmStations(s).hide();
    s.state.studies.columns.txEnable = {true, false, true};
    QApplication::processEvents();
    Entry(*s.main, "puntuale")->trigger();
    QApplication::processEvents();
    return s.windows->PointStudy();
}

TEST(NamedPointsWindow, TheSamplePointsGetFieldsDelaysAndMarkers) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("1000");  // 200 km across the Strait
    Form24& points = PointStudyOfThreeStations(s);
    ASSERT_TRUE(points.isVisible());
    EXPECT_EQ(Box(points, "Text1", 0)->text(), "Punto n. 01");
    EXPECT_EQ(Box(points, "Text2", 0)->text().toStdString(), FormatCoord(s.state.map.MapCentreLon, 0));
    EXPECT_EQ(Box(points, "Text3", 0)->text().toStdString(), FormatCoord(s.state.map.MapCentreLat, 1));

    // Open: the sample list, from the program folder; the grid waits for the next Field.
    s.ui.files.push_back(s.app.File("stretto.pdm"));
    Entry(points, "opencp")->trigger();
    EXPECT_EQ(Box(points, "Text1", 0)->text(), "MESSINA");
    EXPECT_EQ(Box(points, "Text1", 7)->text(), "CATANIA");
    EXPECT_EQ(s.state.pointStudy.Point(1).Longitude, FormatCoord(56585.2752, 0));
    EXPECT_TRUE(Box(points, "Text1", 8)->text().isEmpty());

    test::Control<QPushButton>(points, "Command1").click();  // Field
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(test::Control<QLabel>(points, "Label26").text().toStdString(), kFieldTableTitle);
    for (int k = 0; k < kStudyPointCount; ++k) {
        for (int t = 0; t < kPointTableSlots; ++t) {
            const bool value = k < 8 && (t == 0 || t == 2);
            EXPECT_EQ(!CellText(points, k, t).empty(), value) << k << " " << t;
        }
        EXPECT_EQ(test::Control<QLabel>(*s.main, "pmpix", k).isVisible(), k < 8) << k;
    }
    // Messina's cell is the received level of slot 0 there, and its marker stands on it.
    const double lon = ParseCoord(s.state.pointStudy.Point(0).Longitude);
    const double lat = ParseCoord(s.state.pointStudy.Point(0).Latitude);
    const PropagationTables& tables = s.state.propagation;
    const FieldContext context{*s.state.terrain.tiles, s.state.stations, s.state.options.propagation, s.state.map,
                               tables.P1546CurveTable.get(), tables.OwnCurveLoads > 0 ? &tables.OwnCurveTable : nullptr};
    EXPECT_EQ(CellText(points, 0, 0), FieldCellText(NamedPointLevel(context, lon, lat, 0)));
    const QPointF messina = s.PixelOf(lon / kS, lat / kS);
    const QRect marker = test::Control<QLabel>(*s.main, "pmpix", 0).geometry();
    EXPECT_LE(std::abs(marker.center().x() - messina.x()), 2.0);
    EXPECT_LE(std::abs(marker.center().y() - messina.y()), 2.0);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "pmpix", 0).text(), "1");
    test::Screenshot(&points, "Form24-sample");

    // Delay, then another window and back: Field again.
    test::Control<QPushButton>(points, "Command3").click();
    EXPECT_EQ(s.state.pointStudy.PointTableKind, PointTable::Delay);
    EXPECT_EQ(test::Control<QLabel>(points, "Label26").text().toStdString(), kDelayTableTitle);
    double delay = 0;
    EXPECT_TRUE(ParseWholeNumber(CellText(points, 0, 0), delay));
    EXPECT_EQ(CellText(points, 0, 0).find('.'), std::string::npos);
    EXPECT_GT(delay, 10);
    AwayAndBack(s, points);
    EXPECT_EQ(s.state.pointStudy.PointTableKind, PointTable::Field);
    EXPECT_EQ(test::Control<QLabel>(points, "Label26").text().toStdString(), kFieldTableTitle);
    EXPECT_NE(CellText(points, 0, 0).find('.'), std::string::npos);

    // While a study runs Field changes nothing, not even the markers.
    test::Control<QPushButton>(points, "Command3").click();
    s.state.pointStudy.Point(0).Longitude = "";
    points.ShowPoints();
    const std::vector<std::string> before = GridTexts(points);
    s.state.studies.StudyRunning = true;
    test::Control<QPushButton>(points, "Command1").click();
    AwayAndBack(s, points);
    EXPECT_EQ(s.state.pointStudy.PointTableKind, PointTable::Delay);
    EXPECT_EQ(GridTexts(points), before);
    EXPECT_FALSE(before[20].empty()) << "the other rows keep their delays";
    EXPECT_TRUE(test::Control<QLabel>(*s.main, "pmpix", 0).isVisible());
    s.state.studies.StudyRunning = false;
    // A row that loses a coordinate loses its values and its marker at the next Field.
    test::Control<QPushButton>(points, "Command1").click();
    EXPECT_TRUE(CellText(points, 0, 0).empty());
    EXPECT_FALSE(test::Control<QLabel>(*s.main, "pmpix", 0).isVisible());
    EXPECT_TRUE(test::Control<QLabel>(*s.main, "pmpix", 1).isVisible());

    // Open over computed rows: the list's points and no figure of the points before, until Field.
    s.ui.files.push_back(s.app.File("stretto.pdm"));
    Entry(points, "opencp")->trigger();
    EXPECT_EQ(Box(points, "Text1", 0)->text(), "MESSINA");
    for (int k = 0; k < kStudyPointCount; ++k)
        for (int t = 0; t < kPointTableSlots; ++t) EXPECT_TRUE(CellText(points, k, t).empty()) << k << " " << t;
    test::Screenshot(&points, "Form24-opened-over-figures");
    test::Control<QPushButton>(points, "Command1").click();
    const std::string computed = CellText(points, 0, 0);
    ASSERT_FALSE(computed.empty());
    // An empty file is no point list: it is said, and rows and figures stay.
    const std::size_t told = s.ui.Messages().size();
    s.ui.files.push_back(s.app.Write("empty.pdm", ""));
    Entry(points, "opencp")->trigger();
    ASSERT_EQ(s.ui.Messages().size(), told + 1);
    EXPECT_EQ(s.ui.Messages().back(), "File not correct...\nempty.pdm");
    EXPECT_EQ(Box(points, "Text1", 0)->text(), "MESSINA");
    EXPECT_EQ(CellText(points, 0, 0), computed);
}

// Row 1 on the transmitter, Field; then a longitude typed in: the row's figures of the point
// before are shown, exported and printed nowhere. The exports and Print run the table again
// first, and what they write is what the program computes for the points and stations of now.
TEST(NamedPointsWindow, TypedCoordinatesOrAStationEditTakeTheFiguresOfBeforeAwayEverywhere) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("1000");
    Form24& points = PointStudyOfThreeStations(s);
    const StationRecord& tx = s.state.stations.Slot(0);
    const QString onTx = QString::fromStdString(FormatCoord(tx.TxLon, 0));
    auto type = [&points](QLineEdit* box, const QString& text, bool leave) {
        box->setFocus();
        QApplication::processEvents();
        test::TypeInto(box, text);
        if (leave) test::Leave(box);
    };
    type(Box(points, "Text2", 0), onTx, true);
    type(Box(points, "Text3", 0), QString::fromStdString(FormatCoord(tx.TxLat, 1)), true);
    type(Box(points, "Text2", 1), "0153000", true);
    type(Box(points, "Text3", 1), "0380600", true);
    test::Control<QPushButton>(points, "Command1").click();  // Field
    const std::string before = CellText(points, 0, 0);
    const std::string second = CellText(points, 1, 0);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(second.empty());
    // What a fresh program computes for row 1 where it stands now.
    auto fresh = [&s](int slot) {
        const Form24& p = s.windows->PointStudy();
        return FieldCellText(NamedPointLevel(PointFieldContext(s.state),
                                             ParseCoord(Box(p, "Text2", 0)->text().toStdString()),
                                             ParseCoord(Box(p, "Text3", 0)->text().toStdString()), slot));
    };

    // Typing blanks the row at once, and only that row; the value typed back brings it back.
    type(Box(points, "Text2", 0), "0152500", false);
    for (int t = 0; t < kPointTableSlots; ++t) EXPECT_TRUE(CellText(points, 0, t).empty()) << t;
    EXPECT_EQ(CellText(points, 1, 0), second);
    test::Leave(Box(points, "Text2", 0));
    EXPECT_TRUE(CellText(points, 0, 0).empty()) << "the box left normalises the text, the point is still another";
    type(Box(points, "Text2", 0), onTx, true);
    EXPECT_EQ(CellText(points, 0, 0), before);
    type(Box(points, "Text2", 0), "0152500", true);

    // The KML view runs Field first: the point's value is the one of its new place.
    test::Control<QToolButton>(points, "imgGoo").click();
    ASSERT_EQ(s.ui.launched.size(), 1u);
    const std::string now = fresh(0);
    EXPECT_NE(now, before);
    EXPECT_EQ(CellText(points, 0, 0), now);
    const std::string kml = ReadFileBytes(s.ui.launched.back()).value_or("");
    EXPECT_EQ(kml.find("&nbsp;" + before + "<"), std::string::npos) << kml;
    EXPECT_NE(kml.find("<name>P1: Punto n. 01</name>\r\n        <description>\r\n<![CDATA[<font face='Geneva' size='1'><b><i>1:"),
              std::string::npos);
    EXPECT_NE(kml.find("&nbsp;" + FormatNumber(LeadingNumber(now), "#0.0") + "<"), std::string::npos);

    // A station edit blanks every row; the spreadsheet runs Field first and writes the new figures.
    s.state.stations.Slot(0).TxPowerW *= 4;
    s.state.bus.Announce(ViewChanges{}.Add(ViewChange::Stations));
    for (int k : {0, 1}) EXPECT_TRUE(CellText(points, k, 0).empty()) << k;
    test::Control<QToolButton>(points, "Image1").click();
    ASSERT_EQ(s.ui.launched.size(), 2u);
    const test::Xlsx book(s.ui.launched.back());
    const std::string stronger = fresh(0);
    EXPECT_EQ(LeadingNumber(book.Value("D3")), LeadingNumber(stronger));
    EXPECT_NE(LeadingNumber(book.Value("D3")), LeadingNumber(now));
    EXPECT_EQ(CellText(points, 0, 0), stronger);

    // Print after another edit: the window is printed with the figures of now.
    s.state.stations.Slot(0).TxPowerW /= 4;
    s.state.bus.Announce(ViewChanges{}.Add(ViewChange::Stations));
    EXPECT_TRUE(CellText(points, 0, 0).empty());
    PrinterChoice printer;
    printer.printer = "Office";
    s.ui.printers = {"Office"};
    s.ui.printerChoices.push_back(printer);
    Entry(points, "printCP")->trigger();
    EXPECT_EQ(s.ui.printed.size(), 1u);
    EXPECT_EQ(CellText(points, 0, 0), now);
    EXPECT_TRUE(s.ui.Messages().empty());
}

TEST(NamedPointsWindow, BoxesTheFileCommandsTheExportsAndThePrint) {
    test::SampleProgram s;
    Form24& points = s.windows->PointStudy();
    points.ShowStudy();
    QApplication::processEvents();

    // A coordinate typed in the packed form becomes a CoordinateText as the box is left; a comma is
    // read as the decimal point; Enter moves on.
    Box(points, "Text2", 1)->setFocus();
    QApplication::processEvents();
    test::TypeInto(Box(points, "Text2", 1), "0153317,5");
    test::Leave(Box(points, "Text2", 1));
    EXPECT_EQ(Box(points, "Text2", 1)->text().toStdString(), "E 15\u00B033'17.5''");
    EXPECT_EQ(s.state.pointStudy.Point(1).Longitude, "E 15\u00B033'17.5''");
    test::TypeInto(Box(points, "Text3", 1), "0381133");
    test::Leave(Box(points, "Text3", 1));
    Box(points, "Text1", 1)->setText("  Messina  ");
    EXPECT_TRUE(s.ui.Messages().empty());
    Box(points, "Text3", 2)->setFocus();
    QApplication::processEvents();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Box(points, "Text3", 2), &enter);
    QApplication::processEvents();
    EXPECT_FALSE(Box(points, "Text3", 2)->hasFocus());

    // Save: the rows up to the last one with a coordinate, the name trimmed.
    s.ui.files.push_back(s.app.File("two"));
    Entry(points, "savecp")->trigger();
    const std::string first =
        "Punto n. 01\r\nS" + NumberText(ParseCoord(Box(points, "Text2", 0)->text().toStdString()), 15, false);
    const std::optional<std::string> saved = ReadFileBytes(s.app.File("two.pdm"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rfind(first, 0), 0u);
    EXPECT_NE(saved->find("\r\nMessina\r\nS55997.5\r\nS137493\r\n"), std::string::npos);
    EXPECT_EQ(SplitLines(*saved).size(), 6u);

    // The exports: a workbook and a KML document, opened; the print keeps the chosen printer.
    test::Control<QToolButton>(points, "Image1").click();
    test::Control<QToolButton>(points, "imgGoo").click();
    ASSERT_EQ(s.ui.launched.size(), 2u);
    EXPECT_EQ(s.ui.launched[0].substr(s.ui.launched[0].size() - 5), ".xlsx");
    EXPECT_NE(ReadFileBytes(s.ui.launched[1]).value_or("").find("<name>P2:   Messina  </name>"), std::string::npos);
    EXPECT_TRUE(test::Control<QToolButton>(points, "Image1").isVisible());

    s.ui.printers = {"Office", "Plotter"};
    s.state.startup.CurrentPrinter = "Office";
    Entry(points, "printCP")->trigger();  // the choice cancelled
    EXPECT_TRUE(s.ui.printed.empty());
    PrinterChoice plotter;
    plotter.printer = "Plotter";
    s.ui.printerChoices.push_back(plotter);
    Entry(points, "printCP")->trigger();
    ASSERT_EQ(s.ui.printed.size(), 1u);
    EXPECT_EQ(s.ui.printed[0].orientation, PageOrientation::Landscape);
    EXPECT_EQ(s.ui.printed[0].copies, 0);
    EXPECT_EQ(s.state.startup.CurrentPrinter, "Plotter");
    EXPECT_EQ(s.state.startup.AppSavedPrinter, "Office");
    for (const char* name : {"Command1", "Command3", "Image3"})
        EXPECT_TRUE(test::Control<QAbstractButton>(points, name).isVisible()) << name;
    EXPECT_TRUE(s.ui.Messages().empty());

    // Open with a file that cannot be read keeps the rows; Quit hides the window and keeps them.
    s.ui.files.push_back(s.app.File("missing.pdm"));
    Entry(points, "opencp")->trigger();
    EXPECT_EQ(Box(points, "Text1", 1)->text(), "  Messina  ");
    test::Control<QToolButton>(points, "Image3").click();
    EXPECT_FALSE(points.isVisible());
    EXPECT_EQ(s.state.pointStudy.Point(1).Name, "  Messina  ");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
