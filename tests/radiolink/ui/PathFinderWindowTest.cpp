// The path finder on the sample program: the scan from the link window lists the reachable sites
// nearest first; a click on a name shows that link in the result window, which keeps it through a
// sort, Exit and Print; Exit during a scan closes the window after the line in progress; a missing
// site file or a frequency of 0 ends with its message.

#include "radiolink/ui/PathFinderWindow.h"

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <fstream>
#include <iterator>
#include "core/TextFile.h"
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The link window's box of that name.
QLineEdit* LinkBox(const Form04& link, const char* name) { return &test::Control<QLineEdit>(link, name); }

constexpr double kS = 3600;

std::string Label(QWidget& window, const char* name) {
    auto* label = window.findChild<QLabel*>(name);
    EXPECT_NE(label, nullptr) << name;
    return label ? label->text().toStdString() : std::string();
}

std::vector<std::string> Names(const Form16& finder) {
    std::vector<std::string> names;
    for (const auto& row : finder.ListedRows()) names.push_back(row[0]);
    return names;
}

int RowOf(const Form16& finder, const std::string& name) {
    const std::vector<std::string> names = Names(finder);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i) + 1;
    return -1;
}

bool AllButtonsShown(const Form16& finder) {
    for (const char* button : {"i_prn", "Image1", "Image2", "i_out"})
        if (!test::Control<QToolButton>(finder, button).isVisible()) return false;
    return true;
}

TEST(PathFinderWindow, TheSampleScanListsTheReachableSitesAndAClickedLinkStaysThroughSortExitAndPrint) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    ASSERT_EQ(LinkBox(link, "tr_nometx")->text(), "DINNAMMARE");
    LinkBox(link, "tr_altantx")->setText("25.0");
    LinkBox(link, "tr_freq")->setText("10370");
    // A second scan asked for while this one runs (from the RX side) is refused.
    int yields = 0;
    s.ui.onYield = [&] {
        if (++yields == 3) test::Control<QPushButton>(link, "Command1").click();
    };
    test::Control<QPushButton>(link, "Command3").click();  // PathFinder from the TX side
    s.ui.onYield = nullptr;
    Form16& finder = s.windows->PathFinder();
    ASSERT_TRUE(finder.isVisible());
    EXPECT_FALSE(finder.RunningCalc);
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(Label(finder, "Label1"), "All possible link from DINNAMMARE");
    EXPECT_TRUE(AllButtonsShown(finder));
    EXPECT_FALSE(test::Control<QFrame>(finder, "pgc").isVisible());

    EXPECT_EQ(Names(finder), (std::vector<std::string>{"MESSINA", "PEAK MESSINA", "PEAK SCILLA", "MONTALTO", "ETNA",
                                                       "MONTE SORO", "PIZZO CARBONARA"}));
    const double lat0 = 38 * kS + 9 * 60 + 30, lon0 = 15 * kS + 27 * 60 + 42;
    const double messina = GeodesicDistance(lat0, 38 * kS + 11 * 60 + 33, lon0, 15 * kS + 33 * 60 + 17) / 1000;
    const std::vector<double> km = {messina, 10.8, 24.7, 39.9, 61.2, 72.3, 129.8};
    const auto rows = finder.ListedRows();
    for (std::size_t i = 0; i < rows.size() && i < km.size(); ++i)
        EXPECT_NEAR(LeadingNumber(rows[i][3]), km[i], 0.1) << rows[i][0];
    EXPECT_NEAR(messina, 9.0, 0.1);
    EXPECT_EQ(rows[3][1], "E 15\u00B055'00.0''");
    EXPECT_EQ(rows[3][4], "90.0");
    test::Screenshot(&finder, "Form16-sample");

    // The four exports of the list: a right press copies it, Print lists it, the two buttons write
    // the workbook and the KML document and open them.
    const QPointF at(20, 20);
    QWidget* list = test::Control<QTableWidget>(finder, "fg1").viewport();
    QMouseEvent right(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list, &right);
    ASSERT_EQ(s.ui.clipboardTexts.size(), 1u);
    EXPECT_NE(s.ui.clipboardTexts[0].find("MONTALTO\t"), std::string::npos);
    {
        std::ofstream out(std::string(NEBW_SCREENSHOT_DIR) + "/pathfinder-sample.txt", std::ios::binary);
        out << s.ui.clipboardTexts[0];
    }
    EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{"Copied in Clipboard"});
    s.ui.printers = {"Office"};
    PrinterChoice listingPrinter;
    listingPrinter.printer = "Office";
    s.ui.printerChoices.push_back(listingPrinter);
    test::Control<QToolButton>(finder, "i_prn").click();
    ASSERT_EQ(s.ui.printed.size(), 1u);
    EXPECT_FALSE(s.ui.printed[0].pages.empty());
    test::Control<QToolButton>(finder, "Image1").click();
    test::Control<QToolButton>(finder, "Image2").click();
    ASSERT_EQ(s.ui.launched.size(), 2u);
    ASSERT_FALSE(s.ui.statusTexts.empty());
    EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + s.ui.launched[1]) << "named on the status strip";
    EXPECT_EQ(s.ui.launched[0].substr(s.ui.launched[0].size() - 5), ".xlsx");
    const auto kml = ReadFileBytes(s.ui.launched[1]);
    ASSERT_TRUE(kml.has_value());
    EXPECT_NE(kml->find("<name>PIZZO CARBONARA</name>"), std::string::npos);
    EXPECT_TRUE(AllButtonsShown(finder));
    EXPECT_EQ(s.ui.Messages().size(), 1u);
    s.ui.printed.clear();
    s.ui.launched.clear();
    s.ui.shown.clear();

    // A click on MONTALTO shows that link from the origin, 10 m at the site.
    finder.fg1_Click(RowOf(finder, "MONTALTO"), 0);
    QApplication::processEvents();
    Form08& result = s.windows->LinkResult();
    ASSERT_TRUE(result.isVisible()) << (s.ui.Messages().empty() ? "" : s.ui.Messages().front());
    EXPECT_EQ(s.state.radioLink.LinkFromPathFinder, 1);
    EXPECT_EQ(Label(result, "txn"), "DINNAMMARE");
    EXPECT_EQ(Label(result, "rxn"), "MONTALTO");
    EXPECT_EQ(Label(result, "lorx"), "E 15\u00B055'00.0''");
    EXPECT_EQ(Label(result, "alatx"), "25.0 m. agl");
    EXPECT_EQ(Label(result, "alarx"), "10.0 m. agl");

    // Sorted by name (twice: the same order), then Exit: the list goes, the link stays.
    finder.fg1_Click(0, 0);
    const std::vector<std::string> byName = Names(finder);
    EXPECT_EQ(byName, (std::vector<std::string>{"ETNA", "MESSINA", "MONTALTO", "MONTE SORO", "PEAK MESSINA",
                                                "PEAK SCILLA", "PIZZO CARBONARA"}));
    finder.fg1_Click(0, 0);
    EXPECT_EQ(Names(finder), byName);
    test::Control<QToolButton>(finder, "i_out").click();
    EXPECT_FALSE(finder.isVisible());

    s.ui.printers = {"Office"};
    PrinterChoice office;
    office.printer = "Office";
    s.ui.printerChoices.push_back(office);
    result.findChild<QAction*>("statrsi")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(s.ui.printed.size(), 1u);
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(Label(result, "rxn"), "MONTALTO");
    EXPECT_EQ(Label(result, "lorx"), "E 15\u00B055'00.0''");
    EXPECT_EQ(Label(result, "alarx"), "10.0 m. agl");
}

TEST(PathFinderWindow, ExitOrTheWindowCloseDuringAScanClosesTheWindowAfterTheLineInProgress) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    for (bool windowClose : {false, true}) {
        SCOPED_TRACE(windowClose);
        test::SampleProgram s;
        Form04& link = s.windows->RadioLink();
        Form16& finder = s.windows->PathFinder();
        std::size_t linesBegun = 0;
        int yields = 0;
        s.ui.onYield = [&] {
            if (++yields != 4) return;
            linesBegun = s.ui.progress.size();
            if (windowClose)
                finder.close();
            else
                test::Control<QToolButton>(finder, "i_out").click();
            EXPECT_TRUE(finder.RequestToStop);
        };
        test::Control<QPushButton>(link, "Command3").click();
        s.ui.onYield = nullptr;
        ASSERT_GT(linesBegun, 0u);
        EXPECT_EQ(s.ui.progress.size(), linesBegun);  // no line begun after the press
        EXPECT_FALSE(finder.isVisible());
        EXPECT_FALSE(finder.RunningCalc);
        EXPECT_EQ(finder.Riga, 0);
        EXPECT_FALSE(s.windows->LinkResult().isVisible());
        EXPECT_TRUE(s.ui.Messages().empty());
    }
}

TEST(PathFinderWindow, TheDamagedSiteFileEndsItsScanAndTheCaptionCountsTheSitesLeftOut) {
    // The site file that once kept the scan from DINNAMMARE (35 m, 7000 MHz) running for ever.
    test::SampleProgram s;
    std::ifstream damaged(std::string(NEBW_SHARED_DATA_DIR) + "/regression/pathfinder-site-file-hang", std::ios::binary);
    ASSERT_TRUE(damaged);
    const std::string bytes((std::istreambuf_iterator<char>(damaged)), std::istreambuf_iterator<char>());
    s.state.settings.DbSitePath = s.app.Write("damaged.sit", bytes);
    s.state.settings.Link.FrequencyMHz = "7000";
    Form16& finder = s.windows->PathFinder();
    finder.calcolatratte_pathfinder(38 * kS + 9 * 60 + 30, 15 * kS + 27 * 60 + 42, 35, "DINNAMMARE");
    // No damaged line is studied at 0°/0° or at its parts' leading digits: no tile is asked for
    // far away, none is listed. The file's lone CR and LF end lines, which leaves no piece of it
    // five fields: the site file holds no usable line, and the scan says so naming it.
    EXPECT_EQ(s.ui.Messages(), (std::vector<std::string>{"File not correct...\ndamaged.sit"}));
    EXPECT_FALSE(finder.RunningCalc);
    EXPECT_EQ(Label(finder, "Label1"), "All possible link from DINNAMMARE");
    EXPECT_EQ(finder.Riga, 0);
    EXPECT_TRUE(AllButtonsShown(finder));
    test::Screenshot(&finder, "Form16-off-globe");
}

TEST(PathFinderWindow, WithoutASiteFileTheMapScanShowsTheMessageAnEmptyListAndEveryButton) {
    test::SampleProgram s;
    s.state.settings.DbSitePath = s.app.File("missing.sit");
    Form16& finder = s.windows->PathFinder();
    const double lon = 9 * kS + 23 * 60 + 45, lat = 45 * kS + 57 * 60 + 36;
    finder.calcolatratte_pathfinder(lat, lon, 20, FormatCoord(lon, 0) + "\r\n" + FormatCoord(lat, 1));
    EXPECT_EQ(s.ui.Messages(), (std::vector<std::string>{"Unable to find site's dBase"}));
    EXPECT_TRUE(finder.isVisible());
    EXPECT_EQ(Label(finder, "Label1"), "All possible link from E 09\u00B023'45.0'' - N 45\u00B057'36.0''");
    const QTableWidget& fg1 = test::Control<QTableWidget>(finder, "fg1");
    ASSERT_EQ(fg1.rowCount(), 2);
    ASSERT_EQ(fg1.columnCount(), 6);
    const std::vector<std::string> header = {"Site Name", "Long (\u00B0)", "Latit (\u00B0)",
                                             "Dist.(Km)", "Azm.(\u00B0)", "Znt.(\u00B0)"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(fg1.item(0, c)->text().toStdString(), header[static_cast<std::size_t>(c)]);
        EXPECT_TRUE(!fg1.item(1, c) || fg1.item(1, c)->text().isEmpty());
    }
    EXPECT_EQ(finder.Riga, 0);
    EXPECT_TRUE(AllButtonsShown(finder));
    EXPECT_DOUBLE_EQ(s.state.radioLink.PathFinderTxHeight, 20);

    // A frequency reading 0: the message and no scan.
    test::Control<QToolButton>(finder, "i_out").click();
    EXPECT_FALSE(finder.isVisible());
    s.state.settings.Link.FrequencyMHz = "0";
    finder.calcolatratte_pathfinder(lat, lon, 20, "X");
    EXPECT_EQ(s.ui.Messages().back(), "Check Frequency value");
    EXPECT_FALSE(finder.isVisible());
}

TEST(PathFinderWindow, TheWindowKeepsPaintingThroughTheScanAndShowsEveryRowAtItsEnd) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    LinkBox(link, "tr_altantx")->setText("25.0");
    LinkBox(link, "tr_freq")->setText("10370");
    Form16& finder = s.windows->PathFinder();
    // Updates switched off at a yield may never be switched on in time for the last paint: the
    // list then shows only after a resize.
    int yields = 0;
    int paintingOff = 0;
    const QTableWidget& fg1 = test::Control<QTableWidget>(finder, "fg1");
    s.ui.onYield = [&] {
        ++yields;
        if (!finder.updatesEnabled() || !fg1.viewport()->updatesEnabled()) ++paintingOff;
    };
    test::Control<QPushButton>(link, "Command3").click();  // PathFinder from the TX side
    s.ui.onYield = nullptr;
    ASSERT_TRUE(finder.isVisible());
    ASSERT_GT(yields, 10);
    EXPECT_EQ(paintingOff, 0);
    EXPECT_TRUE(finder.updatesEnabled());
    ASSERT_GT(finder.Riga, 0);
    EXPECT_EQ(fg1.rowCount(), finder.Riga + 1);
    EXPECT_EQ(finder.ListedRows().size(), static_cast<std::size_t>(finder.Riga));
    test::Screenshot(&finder, "path-finder-after-scan");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
