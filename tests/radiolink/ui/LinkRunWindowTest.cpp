// A link study from the link window on the sample program: Run Study computes the settings' link
// over the sample terrain, fills and shows the result window and hides the link window; Quit brings
// the link window back; a refused link shows its message and nothing else, with the settings file
// written all the same; a link file's date is shown for its link's own run; Print prints the link
// of now once, under its own date; Save and Export take no result of other inputs.

#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/TextFile.h"
#include "radiolink/LinkComputation.h"
#include "radiolink/LinkFile.h"
#include "radiolink/LinkResult.h"
#include "startup/SettingsFile.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/Screenshot.h"
#include "support/SampleStations.h"
#include "support/TempFolder.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// The link window's box of that name.
QLineEdit* LinkBox(const Form04& link, const char* name) { return &test::Control<QLineEdit>(link, name); }

std::string Label(Form08& window, const char* name) {
    auto* label = window.findChild<QLabel*>(name);
    EXPECT_NE(label, nullptr) << name;
    return label ? label->text().toStdString() : std::string();
}

// The lines of the settings file, split at CR LF.
std::vector<std::string> SettingsLines(const std::string& appPath) {
    const std::string bytes = *ReadFileBytes(SettingsFilePath(appPath));
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// The haversine length on 6371 km between two positions in arc-seconds, in km.
double HaversineKm(double lat1, double lon1, double lat2, double lon2) {
    const double r = 3.14159265358979 / (180 * 3600);
    const double a = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
                     std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    return 2 * 6371 * std::asin(std::sqrt(a));
}

// Prints the result window on the printer "Office" and returns the page.
QImage PrintedPage(test::SampleProgram& s) {
    s.ui.printers = {"Office"};
    PrinterChoice office;
    office.printer = "Office";
    s.ui.printerChoices.push_back(office);
    const std::size_t before = s.ui.printed.size();
    s.windows->LinkResult().findChild<QAction*>("statrsi")->trigger();
    QApplication::processEvents();
    QImage page;
    EXPECT_EQ(s.ui.printed.size(), before + 1);
    if (s.ui.printed.size() != before + 1 || s.ui.printed.back().pages.size() != 1) return page;
    const std::string& png = s.ui.printed.back().pages[0].png;
    EXPECT_TRUE(page.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    return page;
}

// Opens a link file through the link window's Open button.
void OpenLinkFile(test::SampleProgram& s, const std::string& path) {
    s.ui.files.push_back(path);
    test::Control<QToolButton>(s.windows->RadioLink(), "imgOpn").click();
    QApplication::processEvents();
}

std::string SampleLinkFile() { return (std::filesystem::path(NEBW_BUILT_APP_DIR) / "stretto.trt").string(); }

void RunStudy(test::SampleProgram& s) {
    test::Control<QToolButton>(s.windows->RadioLink(), "Image6").click();
    QApplication::processEvents();
}

TEST(LinkRun, RunStudyShowsTheSampleLinkAndQuitBringsTheLinkWindowBack) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    test::Control<QToolButton>(link, "Image6").click();  // Run Study
    QApplication::processEvents();

    Form08& result = s.windows->LinkResult();
    ASSERT_TRUE(result.isVisible()) << (s.ui.Messages().empty() ? "" : s.ui.Messages().front());
    EXPECT_FALSE(link.isVisible());
    EXPECT_FALSE(test::Control<QToolButton>(link, "Image6").isHidden());  // the button is back for the next time
    EXPECT_TRUE(s.ui.Messages().empty());

    // DINNAMMARE and MONTALTO of the site file, east of each other on almost one parallel.
    const double lat1 = 38 * 3600 + 9 * 60 + 30, lon1 = 15 * 3600 + 27 * 60 + 42;
    const double lat2 = 38 * 3600 + 9 * 60 + 36, lon2 = 15 * 3600 + 55 * 60;
    char expectedLength[64];
    std::snprintf(expectedLength, sizeof expectedLength, "Path Lenght: %.1f Km", HaversineKm(lat1, lon1, lat2, lon2));
    EXPECT_EQ(Label(result, "Label3"), expectedLength);
    EXPECT_EQ(Label(result, "Label4"), "90.0 \u00B0N");
    EXPECT_EQ(Label(result, "Label57"), "270.0 \u00B0N");
    EXPECT_EQ(Label(result, "Label18"), "Terrain Loss 0.0 dB");
    EXPECT_EQ(Label(result, "freq"), "Frequency: 10 370.000 MHz");
    EXPECT_EQ(Label(result, "txn"), "DINNAMMARE");
    EXPECT_EQ(Label(result, "rxn"), "MONTALTO");
    EXPECT_EQ(Label(result, "altx"), "1061.0 m. asl");  // the typed elevation stands above the terrain's
    const std::string sea = Label(result, "Label46");
    ASSERT_EQ(sea.rfind("Sea Path: ", 0), 0u) << sea;
    const double seaPercent = std::stod(sea.substr(10));
    EXPECT_GT(seaPercent, 20);
    EXPECT_LT(seaPercent, 30);
    const LinkRunResult* kept = link.CurrentLinkResult();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->StudyDate, Label(result, "Label51"));
    EXPECT_FALSE(kept->StudyDate.empty());
    EXPECT_FALSE(result.ChartImage().isNull());

    // What a user reads, for the record: every label as "name=text", and both windows.
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    {
        std::ofstream out(std::string(NEBW_SCREENSHOT_DIR) + "/link-sample.txt");
        for (QLabel* label : result.findChildren<QLabel*>())
            if (!label->objectName().isEmpty() && !label->text().isEmpty())
                out << label->objectName().toStdString() << "=" << label->text().toStdString() << "\n";
    }
    EXPECT_TRUE(result.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form08-sample.png"));
    EXPECT_TRUE(link.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form04-sample.png"));

    result.findChild<QAction*>("Outts")->trigger();  // Quit
    QApplication::processEvents();
    EXPECT_FALSE(result.isVisible());
    EXPECT_TRUE(link.isVisible());
}

TEST(LinkRun, ARefusedLinkShowsItsMessageOnlyAndTheSettingsAreWrittenAllTheSame) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    struct Case {
        QLineEdit* box;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {LinkBox(link, "tr_lorx"), "W 0100000", kLinkTooFarMessage},  // 25 degrees away
        {LinkBox(link, "tr_freq"), "0", kLinkCheckFrequencyMessage},
        {LinkBox(link, "tr_ptx"), "0", kLinkCheckPowerMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const LinkParameters before = s.state.settings.Link;
        c.box->setText(c.text);
        s.ui.shown.clear();
        test::Control<QToolButton>(link, "Image6").click();
        QApplication::processEvents();
        EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(link.isVisible());
        EXPECT_FALSE(s.windows->LinkResult().isVisible());
        // Lines 24 to 41 hold the link as it was run (normalised).
        const std::vector<std::string> lines = SettingsLines(s.app.Path());
        ASSERT_GE(lines.size(), 41u);
        EXPECT_EQ(lines[27], s.state.settings.Link.FrequencyMHz);
        EXPECT_EQ(lines[28], s.state.settings.Link.TxPowerW);
        EXPECT_EQ(lines[34], Utf8ToCp1252(s.state.settings.Link.RxLongitude));
        c.box->setText(QString::fromStdString(c.box == LinkBox(link, "tr_lorx") ? before.RxLongitude
                                                 : c.box == LinkBox(link, "tr_freq") ? before.FrequencyMHz
                                                                         : before.TxPowerW));
    }
}

TEST(LinkRun, ALinkOffTheSampleTerrainNamesItsMissingTilesWithEveryResult) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    // Lecce, outside the sample tiles: the path leaves them east of 17 E, where E017N39 and
    // E018N40 have no file and read as sea.
    LinkBox(link, "tr_lorx")->setText("E 18\u00B010'06.0''");
    LinkBox(link, "tr_larx")->setText("N 40\u00B021'09.0''");
    Form08& result = s.windows->LinkResult();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        s.ui.shown.clear();
        test::Control<QToolButton>(link, "Image6").click();  // Run Study
        QApplication::processEvents();
        ASSERT_TRUE(result.isVisible());
        EXPECT_EQ(Label(result, "Label3").rfind("Path Lenght: 33", 0), 0u) << Label(result, "Label3");
        const std::vector<std::string> messages = s.ui.Messages();
        ASSERT_EQ(messages.size(), 1u) << "the missing tiles, once, with the result";
        EXPECT_NE(messages[0].find("E018N40.dem] is missing or incomplete"), std::string::npos) << messages[0];
        EXPECT_EQ(messages[0].find("E015N38.dem"), std::string::npos) << "a tile that is there: " << messages[0];
        // The sheet itself says its figures were computed over the missing tiles.
        const std::string mark = Label(result, "lblTerrainMissing");
        EXPECT_EQ(mark.rfind("Computed over missing terrain (read as 0 m): ", 0), 0u) << mark;
        EXPECT_NE(mark.find("E018N40"), std::string::npos) << mark;
        EXPECT_EQ(mark.find("E015N38"), std::string::npos) << mark;
        // ... where it can be read: a whole line of its text below the logo, not under it.
        const auto* markLabel = result.findChild<QLabel*>("lblTerrainMissing");
        const auto* logo = result.findChild<QLabel*>("ZezuDU");
        EXPECT_GE(markLabel->height(), markLabel->fontMetrics().height());
        EXPECT_GE(markLabel->y(), logo->geometry().bottom());
        test::Screenshot(&result, "link-sheet-over-missing-terrain");
        result.findChild<QAction*>("Outts")->trigger();  // Quit, back to the link window
        QApplication::processEvents();
        ASSERT_TRUE(link.isVisible());
    }
    // Naples, in a square of the sample's rectangle whose land the sample's grids miss: no tile
    // ships for it, so the link names it instead of crossing the Campanian coast as sea.
    LinkBox(link, "tr_lorx")->setText("E 14\u00B015'00.0''");
    LinkBox(link, "tr_larx")->setText("N 40\u00B051'00.0''");
    s.ui.shown.clear();
    test::Control<QToolButton>(link, "Image6").click();
    QApplication::processEvents();
    ASSERT_TRUE(result.isVisible());
    {
        const std::vector<std::string> messages = s.ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("E014N40.dem] is missing or incomplete"), std::string::npos) << messages[0];
        EXPECT_NE(Label(result, "lblTerrainMissing").find("E014N40"), std::string::npos);
    }
    test::Screenshot(&result, "Form08-naples");
    result.findChild<QAction*>("Outts")->trigger();
    QApplication::processEvents();
    // The sample link, on the sample terrain, says nothing of tiles.
    LinkBox(link, "tr_lorx")->setText("E 15\u00B055'00.0''");
    LinkBox(link, "tr_larx")->setText("N 38\u00B009'36.0''");
    s.ui.shown.clear();
    test::Control<QToolButton>(link, "Image6").click();
    QApplication::processEvents();
    EXPECT_TRUE(result.isVisible());
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(Label(result, "lblTerrainMissing"), "") << "no mark left from the link before";
}

TEST(LinkRun, ALinkFileDateIsShownForOneRunAndPrintPrintsTheLinkOnce) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    OpenLinkFile(s, SampleLinkFile());
    RunStudy(s);
    Form08& result = s.windows->LinkResult();
    ASSERT_TRUE(result.isVisible());
    EXPECT_EQ(Label(result, "Label51"), "14/12/2026");
    EXPECT_EQ(Label(result, "Label55"), "12:00:00");
    EXPECT_EQ(Label(result, "txn"), "PEAK MESSINA");
    const std::optional<LinkResultKey> opened =
        LinkKeyOfNow({s.state.settings.Link, nullptr, s.state.terrain.tiles->GeoFolder()}).Key;
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(s.state.radioLink.Results.OpenedDate(*opened), std::nullopt) << "the file's link has had its own run";

    const QImage page = PrintedPage(s);
    ASSERT_EQ(s.ui.printed.size(), 1u);
    EXPECT_EQ(s.ui.printed.front().orientation, PageOrientation::Landscape);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page.save(QString(NEBW_SCREENSHOT_DIR) + "/Form08_Prt-sample.png"));
    // The page has the chart's sea-level blue and its land colour.
    bool sea = false, land = false;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) {
            sea = sea || page.pixel(x, y) == qRgb(240, 248, 255);
            land = land || page.pixel(x, y) == qRgb(255, 240, 220);
        }
    EXPECT_TRUE(sea && land);
    EXPECT_TRUE(result.isVisible());
    EXPECT_EQ(s.state.radioLink.LinkPrintMode, 0);
    // The printed result is the file's link's own run: it keeps its date.
    EXPECT_EQ(Label(result, "Label51") + Label(result, "Label55"), "14/12/202612:00:00");
    EXPECT_TRUE(s.ui.Messages().empty());

    // A cancelled choice prints nothing.
    result.findChild<QAction*>("statrsi")->trigger();
    EXPECT_EQ(s.ui.printed.size(), 1u);
}

TEST(LinkRun, ABoxHoldingNoNumberOrNoCoordinateIsNamedAndNothingRunsOrIsWritten) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    const std::optional<std::string> settings = ReadFileBytes(SettingsFilePath(s.app.Path()));
    struct Case {
        QLineEdit* box;
        const char* text;
        const char* message;  // its beginning
    } cases[] = {
        {LinkBox(link, "tr_lorx"), "nowhere", "\"RX Longitude\": \"nowhere\" is not a coordinate."},
        {LinkBox(link, "tr_latx"), "", "\"TX Latitude\": \"\" is not a coordinate."},
        {LinkBox(link, "tr_larx"), "0910000", "\"RX Latitude\": \"0910000\" is out of range."},
        {LinkBox(link, "tr_garx"), "41 dBi", "\"RX Antenna Gain\": \"41 dBi\" is not a number."},
        {LinkBox(link, "tr_freq"), "10,37", "\"Frequency\": \"10,37\" is not a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString before = c.box->text();
        c.box->setText(c.text);
        s.ui.shown.clear();
        test::Control<QToolButton>(link, "Image6").click();  // Run Study
        QApplication::processEvents();
        const std::vector<std::string> messages = s.ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        EXPECT_TRUE(link.isVisible());
        EXPECT_FALSE(test::Control<QToolButton>(link, "Image6").isHidden());
        EXPECT_FALSE(s.windows->LinkResult().isVisible());
        EXPECT_EQ(c.box->text().toStdString(), c.text) << "the box keeps what was typed";
        EXPECT_EQ(ReadFileBytes(SettingsFilePath(s.app.Path())), settings) << "nothing written";
        c.box->setText(before);
    }
    // The boxes as they were: the link runs.
    s.ui.shown.clear();
    test::Control<QToolButton>(link, "Image6").click();
    QApplication::processEvents();
    EXPECT_TRUE(s.windows->LinkResult().isVisible());
    EXPECT_TRUE(s.ui.Messages().empty());
}

// A bad coordinate left for another box of the window is said at once; the focus the Run's own
// refusal box takes away (or another window's) says nothing more, so one bad value gives one message.
TEST(LinkRun, ABadCoordinateIsSaidOnceWhenTheRunsRefusalTakesTheFocus) {
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    const struct {
        Qt::FocusReason reason;
        std::size_t messages;
    } cases[] = {{Qt::ActiveWindowFocusReason, 0}, {Qt::PopupFocusReason, 0}, {Qt::TabFocusReason, 1}, {Qt::MouseFocusReason, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        LinkBox(link, "tr_lorx")->setText("nowhere");
        s.ui.shown.clear();
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(LinkBox(link, "tr_lorx"), &out);
        QApplication::processEvents();
        const std::vector<std::string> messages = s.ui.Messages();
        ASSERT_EQ(messages.size(), c.messages);
        if (c.messages) EXPECT_EQ(messages[0], kInvalidCoordinatesMessage);
        else EXPECT_EQ(LinkBox(link, "tr_lorx")->text(), "nowhere") << "left for the Run to judge";
    }
}

TEST(LinkRun, TheResultWindowSavesAndExportsTheLinkOfTheLinkWindow) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    test::Control<QToolButton>(link, "Image6").click();
    QApplication::processEvents();
    Form08& result = s.windows->LinkResult();
    ASSERT_TRUE(result.isVisible());

    s.ui.files.push_back(s.app.File("links/strait"));  // no extension: ".trt" is added
    std::filesystem::create_directories(s.app.File("links"));
    result.findChild<QAction*>("salvatrt")->trigger();
    const std::string saved = s.app.File("links/strait.trt");
    const auto bytes = ReadFileBytes(saved);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->substr(0, 17), "**b\r\nDINNAMMARE\r\n");
    EXPECT_EQ(s.state.settings.LinkFolder, s.app.File("links"));
    const std::vector<std::string> lines = SettingsLines(s.app.Path());
    ASSERT_GE(lines.size(), 41u);
    EXPECT_EQ(lines[40], s.app.File("links"));  // stored at once

    result.findChild<QAction*>("espgoo")->trigger();
    ASSERT_EQ(s.ui.launched.size(), 1u);
    ASSERT_FALSE(s.ui.statusTexts.empty());
    EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + s.ui.launched.front()) << "named on the status strip";
    const auto kml = ReadFileBytes(s.ui.launched.front());
    ASSERT_TRUE(kml.has_value());
    EXPECT_NE(kml->find("Freq TX 10370 MHz</description>"), std::string::npos);
    EXPECT_NE(kml->find("<name>MONTALTO</name>"), std::string::npos);
    EXPECT_TRUE(s.ui.Messages().empty());

    // Save with a box that holds no number names the box and writes nothing: the file saved
    // before stays as it was and Open still reads it.
    for (const char* text : {"41 dBi", "5 6", "12abc", "12,5", "1e39", "1e300", "1e-400", "abc", "5d3", ""}) {
        SCOPED_TRACE(text);
        LinkBox(link, "tr_gatx")->setText(text);
        s.ui.shown.clear();
        s.ui.files = {saved};
        s.ui.answers = {Answer::Yes};
        result.findChild<QAction*>("salvatrt")->trigger();
        const std::vector<std::string> messages = s.ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("\"TX Antenna Gain\": ", 0), 0u) << messages[0];
        EXPECT_EQ(ReadFileBytes(saved), bytes);
        EXPECT_TRUE(DecodeLinkFile(*bytes).has_value());
    }
}

// A run, then a link file opened while its result is shown (Link Study, Open): the result window
// no longer shows the run, and Print prints the opened link's own result under the file's date,
// the page a fresh program prints for that file; printing again gives the same page. The run
// printed before the file was opened carries its own date.
TEST(LinkRun, APrintedPageIsTheLinkOfNowWithItsOwnDate) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    QImage reference;
    {
        test::SampleProgram fresh;
        fresh.windows->RadioLink().show();
        OpenLinkFile(fresh, SampleLinkFile());
        RunStudy(fresh);
        reference = PrintedPage(fresh);
        ASSERT_FALSE(reference.isNull());
        EXPECT_TRUE(fresh.ui.Messages().empty());
    }

    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    Form08& result = s.windows->LinkResult();
    link.show();
    RunStudy(s);  // DINNAMMARE to MONTALTO
    ASSERT_TRUE(result.isVisible());
    ASSERT_EQ(Label(result, "txn"), "DINNAMMARE");
    const std::string runDate = Label(result, "Label51") + " " + Label(result, "Label55");
    const QImage run = PrintedPage(s);
    EXPECT_EQ(PrintedPage(s), run) << "the same result twice";
    EXPECT_EQ(Label(result, "Label51") + " " + Label(result, "Label55"), runDate) << "the run keeps its date";
    EXPECT_NE(run, reference);

    link.show();  // Link Study
    OpenLinkFile(s, SampleLinkFile());
    ASSERT_EQ(LinkBox(link, "tr_nometx")->text(), "PEAK MESSINA");
    EXPECT_TRUE(result.isVisible());
    EXPECT_EQ(Label(result, "txn"), "") << "the run is no longer the link of now";
    EXPECT_EQ(Label(result, "Label51"), "");
    EXPECT_EQ(result.windowTitle().toStdString().rfind("Radio Link - out of date", 0), 0u);

    const QImage opened = PrintedPage(s);
    EXPECT_EQ(opened, reference) << "the opened link's own result under the file's date";
    EXPECT_EQ(PrintedPage(s), opened) << "printing again changes no date";
    EXPECT_EQ(Label(result, "txn"), "PEAK MESSINA");
    EXPECT_EQ(Label(result, "Label51") + " " + Label(result, "Label55"), "14/12/2026 12:00:00");
    EXPECT_EQ(result.windowTitle(), "Radio Link");
    EXPECT_TRUE(result.isVisible());
    EXPECT_TRUE(s.ui.Messages().empty());
}

// A box edited after a run: Save and Export refuse, naming the result and the run to do, and write
// nothing; Print computes the link again and prints the new result; then Save and Export take it.
TEST(LinkRun, AnEditedBoxIsNeverSavedPrintedOrExportedUnderTheOldResult) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    Form08& result = s.windows->LinkResult();
    link.show();
    RunStudy(s);
    ASSERT_EQ(Label(result, "freq"), "Frequency: 10 370.000 MHz");
    link.show();
    LinkBox(link, "tr_freq")->setText("7500.000");
    EXPECT_EQ(Label(result, "freq"), "");

    std::filesystem::create_directories(s.app.File("links"));
    const std::string saved = s.app.File("links/edited.trt");
    struct Refusal {
        const char* menu;
        const char* command;
    };
    for (const Refusal& r : {Refusal{"salvatrt", "Save"}, Refusal{"espgoo", "Export in GoogleEarth"}}) {
        SCOPED_TRACE(r.command);
        s.ui.shown.clear();
        result.findChild<QAction*>(r.menu)->trigger();
        EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{LinkResultOutOfDateMessage(r.command)});
        EXPECT_FALSE(std::filesystem::exists(saved));
        EXPECT_TRUE(s.ui.launched.empty());
    }

    s.ui.shown.clear();
    ASSERT_FALSE(PrintedPage(s).isNull());
    EXPECT_EQ(Label(result, "freq"), "Frequency: 7 500.000 MHz") << "the page's link, computed again";
    EXPECT_TRUE(s.ui.Messages().empty());

    s.ui.files.push_back(saved);
    result.findChild<QAction*>("salvatrt")->trigger();
    const std::optional<std::string> bytes = ReadFileBytes(saved);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_NE(bytes->find("\r\n7500.000\r\n"), std::string::npos);
    EXPECT_NE(bytes->find("\r\n" + Label(result, "Label51") + "\r\n" + Label(result, "Label55") + "\r\n"),
              std::string::npos);
    result.findChild<QAction*>("espgoo")->trigger();
    ASSERT_EQ(s.ui.launched.size(), 1u);
    EXPECT_NE(ReadFileBytes(s.ui.launched.front())->find("Freq TX 7500 MHz</description>"), std::string::npos);
    EXPECT_TRUE(s.ui.Messages().empty());
}

// A result saved as a link file and opened in a fresh program prints the same page.
TEST(LinkRun, ASavedLinkReopenedPrintsTheSamePage) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder files;
    const std::string saved = files.File("ab.trt");
    QImage page;
    {
        test::SampleProgram s;
        s.windows->RadioLink().show();
        RunStudy(s);
        page = PrintedPage(s);
        ASSERT_FALSE(page.isNull());
        s.ui.files.push_back(saved);
        s.windows->LinkResult().findChild<QAction*>("salvatrt")->trigger();
        ASSERT_TRUE(std::filesystem::exists(saved));
        EXPECT_TRUE(s.ui.Messages().empty());
    }
    test::SampleProgram again;
    again.windows->RadioLink().show();
    OpenLinkFile(again, saved);
    RunStudy(again);
    EXPECT_EQ(PrintedPage(again), page);
    EXPECT_TRUE(again.ui.Messages().empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
