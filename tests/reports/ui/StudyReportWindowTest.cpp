#include "reports/ui/ReportPageWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "reports/ui/StationTableWindow.h"

#include "core/Coordinates.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/NotesBox.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/StudyPolygon.h"
#include "mapview/ui/MainWindowShown.h"
#include "mapview/ui/MapLine.h"
#include "measurements/DabMapDrawing.h"
#include "measurements/FmMeasureMap.h"
#include "measurements/MeasureCaptions.h"
#include "core/ui/WindowPage.h"
#include "support/SampleProgram.h"
#include "support/ShellOnTables.h"
#include "support/Screenshot.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The sample program with three stations on its map (two ticked, the second an interferer) and
// two printers, the current one listed second.
struct Report : test::SampleProgram {
    Report() : test::SampleProgram("500") {
        StationSlots& st = state.stations;
        st.TxLast = 2;
        st.Slot(0).TxLon = ParseCoord("E 15°31'54.0''");
        st.Slot(0).TxLat = ParseCoord("N 38°14'18.0''");
        st.Slot(0).TxSiteName = "PEAK MESSINA";
        st.Slot(1).TxLon = ParseCoord("E 15°18'00.0''");
        st.Slot(1).TxLat = ParseCoord("N 37°58'12.0''");
        st.Slot(1).TxSiteName = "CENTRE";
        st.Slot(2).TxLon = ParseCoord("E 13°21'00.0''");  // off this map
        st.Slot(2).TxLat = ParseCoord("N 38°07'00.0''");
        state.studies.columns.txEnable = {true, true, false};
        state.studies.columns.txInterf = {false, true, false};
        main->Canvas().PlaceTxLabels();
        ui.printers = {"Office", "Plotter"};
        state.startup.CurrentPrinter = "Plotter";
        state.startup.AppSavedPrinter = "Plotter";
        ui.shown.clear();
    }
    void Choose(int copies, const char* size = "A4") { ui.printerChoices.push_back(PrinterChoice{"Office", copies, size, 2}); }
    void Print() { main->Bar().Entry("stacopefin")->trigger(); }
    std::vector<std::string> Questions() const {
        std::vector<std::string> asked;
        for (const auto& s : ui.shown)
            if (s.kind == "yesno") asked.push_back(s.text);
        return asked;
    }
    // Every clean-up of the command has run.
    void ExpectPutBack() const {
        EXPECT_FALSE(state.mapView.MapPrinting);
        EXPECT_TRUE(test::Controls<QLabel>(*main, "lblTown").empty());
        EXPECT_EQ(windows->ReportPageIfLoaded(), nullptr);
        EXPECT_EQ(state.startup.CurrentPrinter, "Plotter");
        EXPECT_EQ(ui.printCommandsEnded, 1);
        EXPECT_TRUE(test::Control<QLabel>(*main, "Label10").isVisibleTo(main));
    }
};

TEST(StudyReport, ExitInThePrinterWindowPrintsAndChangesNothing) {
    Report r;
    r.Print();
    ASSERT_EQ(r.ui.shown.size(), 1u);
    EXPECT_EQ(r.ui.shown[0].kind, "printer");
    EXPECT_EQ(r.ui.shown[0].text, "Plotter");
    EXPECT_EQ(r.ui.shown[0].title, "size");  // the paper size is offered
    EXPECT_TRUE(r.ui.printed.empty());
    EXPECT_EQ(r.state.startup.CurrentPrinter, "Plotter");
    EXPECT_FALSE(r.state.mapView.MapPrinting);
    EXPECT_EQ(r.windows->ReportPageIfLoaded(), nullptr);
}

TEST(StudyReport, PrintsPageOneAndPageTwoOncePerCopy) {
    Report r;
    r.Choose(3);
    r.ui.answers = {Answer::Yes, Answer::Yes};
    r.Print();
    EXPECT_EQ(r.Questions(), (std::vector<std::string>{"Print?", "Would you like to print Page 2 ?"}));
    ASSERT_EQ(r.ui.printed.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const PrintJob& job = r.ui.printed[static_cast<std::size_t>(i)];
        EXPECT_EQ(job.printer, "Office");
        EXPECT_EQ(job.orientation, PageOrientation::Landscape);
        EXPECT_EQ(job.paperSize, kPaperA4);
        EXPECT_EQ(job.dpi, i < 3 ? 0 : 1200) << i;
        ASSERT_EQ(job.pages.size(), 1u);
        EXPECT_FALSE(job.pages[0].drawing.empty());  // drawn, not a bitmap
        EXPECT_TRUE(job.pages[0].png.empty());
    }
    EXPECT_EQ(r.ui.printed[0].pages[0].widthPx, 1100);  // the printable area of the scripted A4
    EXPECT_EQ(r.ui.printed[3].pages[0].widthPx, 1124);  // Form19
    r.ExpectPutBack();
}

TEST(StudyReport, CopiesNoAnswersAndOneTickedTransmitter) {
    const struct {
        int copies;
        std::vector<Answer> answers;
        int ticked;
        std::vector<std::string> questions;
        std::size_t pages;
    } cases[] = {
        {0, {Answer::Yes, Answer::Yes}, 2, {"Print?", "Would you like to print Page 2 ?"}, 0},
        {2, {Answer::No}, 2, {"Print?"}, 0},
        {2, {Answer::Yes}, 1, {"Print?"}, 2},
        {1, {Answer::Yes, Answer::No}, 2, {"Print?", "Would you like to print Page 2 ?"}, 1},
    };
    for (const auto& c : cases) {
        Report r;
        r.state.studies.columns.txEnable = {true, c.ticked > 1, false};
        r.Choose(c.copies);
        r.ui.answers.assign(c.answers.begin(), c.answers.end());
        r.Print();
        EXPECT_EQ(r.Questions(), c.questions) << c.copies;
        EXPECT_EQ(r.ui.printed.size(), c.pages) << c.copies;
        r.ExpectPutBack();
    }
}

TEST(StudyReport, APrinterFailingMidRunIsReportedAndEverythingIsPutBack) {
    Report r;
    r.Choose(2, "A3");
    r.ui.failPrintFrom = 1;
    r.Print();
    ASSERT_EQ(r.ui.printed.size(), 1u);
    EXPECT_EQ(r.ui.printed[0].paperSize, kPaperA3);
    EXPECT_EQ(r.ui.printed[0].pages[0].widthPx, 1560);
    EXPECT_EQ(r.ui.Messages(), std::vector<std::string>{"Printing on Office failed"});
    r.ExpectPutBack();
}

// A page larger than the screen's free area is previewed in a window that fits that area, its
// page kept whole at the printed size and reached to its far corner by scrolling.
TEST(StudyReport, ThePreviewFitsTheScreenAndScrollsItsPage) {
    Report r;
    for (const QSize paper : {QSize(1100, 760), QSize(1560, 1100)}) {
        PrintA4 page(r.state, r.ui, *r.main);
        page.ComposeReportPage(paper.width() * 15, paper.height() * 15);
        page.ShowPreview();
        QApplication::processEvents();
        ASSERT_NE(page.screen(), nullptr);
        const QRect room = page.screen()->availableGeometry();
        EXPECT_TRUE(room.contains(page.frameGeometry())) << paper.width();
        EXPECT_EQ(page.Page()->size(), paper);
        QScrollArea* scroll = page.PreviewScroll();
        const QWidget* view = scroll->viewport();
        if (paper.height() > room.height()) {
            EXPECT_GT(page.Page()->y() + paper.height(), view->height()) << "the bottom is cut before scrolling";
        }
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        EXPECT_LE(page.Page()->y() + paper.height(), view->height()) << paper.width();
        EXPECT_LE(page.Page()->x() + paper.width(), view->width()) << paper.width();
        if (paper.width() == 1100) test::Screenshot(&page, "print-preview-fits-the-screen");
    }
}

// The captions of page 1's panels (the map's markers apart) that do not fit their boxes, as
// "name: text"; a caption of several lines is measured line by line.
std::vector<std::string> CaptionsCut(const PrintA4& page) {
    std::vector<std::string> cut;
    const QFrame& map = test::Control<QFrame>(page, "Picture1");
    for (const QLabel* label : page.Page()->findChildren<QLabel*>()) {
        if (map.isAncestorOf(label) || label->wordWrap() || label->text().isEmpty()) continue;
        if (Qt::mightBeRichText(label->text())) continue;
        const QFontMetricsF metrics(label->font());
        double widest = 0;
        for (const QString& line : label->text().split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest > label->contentsRect().width())
            cut.push_back(label->objectName().toStdString() + ": " + label->text().toStdString());
    }
    return cut;
}

// Every caption of page 1's panels shows whole inside its box: the measurement panel as the FM
// and the DAB viewers fill it ("Offset Field (K Rx Ant) :" was cut at its left edge) and the
// protection-point panel ("Modello Propagazione" was cut at its right).
TEST(StudyReport, EveryCaptionOfPageOneFitsItsBox) {
    Report r;
    r.state.protection.PdvShown = true;
    DabMeasurePanel dab;
    dab.tiiShown = true;
    const std::function<void(MainViewCaptions&)> panels[] = {
        [](MainViewCaptions& c) { SetMeasureCaptions(c, FmPanelTexts{"tour.txt", "95.200", "ALL", "Off", "0 dB"}); },
        [&dab](MainViewCaptions& c) { SetMeasureCaptions(c, dab); },
    };
    for (const auto& fill : panels) {
        fill(r.state.mainView.captions);
        r.main->Side().PaintCaptions();
        r.main->RefreshView();
        PrintA4 page(r.state, r.ui, *r.main);
        page.ComposeReportPage(1100 * 15, 760 * 15);
        EXPECT_EQ(CaptionsCut(page), std::vector<std::string>{});
        // Each value keeps its place beside its caption, inside the panel.
        QFrame& picMeasure = test::Control<QFrame>(page, "picMeasure");
        for (int row = 41; row <= 44; ++row) {
            auto* caption = picMeasure.findChild<QLabel*>(QString("lac_%1").arg(row));
            auto* value = picMeasure.findChild<QLabel*>(QString("lav_%1").arg(row));
            ASSERT_TRUE(caption && value) << row;
            EXPECT_GT(value->x(), caption->geometry().right()) << row;
            EXPECT_LE(value->geometry().right(), picMeasure.width()) << row;
            EXPECT_GE(value->width(), kMeasureValueMinWidth) << row;
        }
        picMeasure.show();
        test::Screenshot(&picMeasure, (&fill == &panels[0] ? "print-measure-panel-fm" : "print-measure-panel-dab"));
        test::Screenshot(&test::Control<QFrame>(page, "picPdv"), "print-pdv-panel");
    }
}

TEST(StudyReport, PageOneMirrorsTheMainWindowOnTheLaidOutPage) {
    Report r;
    MainViewCaptions& captions = r.state.mainView.captions;
    captions.SetText("Label18", std::nullopt, "Field Strength");
    captions.SetText("Label1d", 0, "> 60 dBuV/m");
    captions.SetBackground("Label1", 0, 200 * 256);
    r.main->Side().PaintCaptions();
    r.main->ShowTransmitters();
    r.state.mapView.MapPrinting = true;
    r.main->RefreshView();
    const std::size_t towns = test::Controls<QLabel>(*r.main, "lblTown").size();

    PrintA4 page(r.state, r.ui, *r.main);
    page.ComposeReportPage(1100 * 15, 760 * 15);
    EXPECT_EQ(page.Page()->size(), QSize(1100, 760));
    EXPECT_EQ(test::Control<QFrame>(page, "Picture1").geometry(), QRect(31, 19, 722, 722));
    EXPECT_EQ(test::Control<QLabel>(page, "imgMain").geometry(), QRect(2, 2, 718, 718));
    EXPECT_EQ(test::Control<QFrame>(page, "picLgnd").geometry(), QRect(753, 455, 316, 286));
    EXPECT_EQ(test::Control<QFrame>(page, "picLogo").geometry(), QRect(753, 19, 316, 80));
    EXPECT_EQ(page.findChild<QLabel*>("Label18")->text(), "Field Strength");
    EXPECT_EQ(page.findChild<QLabel*>("Label1d_0")->text(), "> 60 dBuV/m");
    EXPECT_EQ(page.findChild<QLabel*>("Label1_0")->palette().color(QPalette::Window), QColor(0, 200, 0));
    EXPECT_EQ(page.findChild<QLabel*>("Label61")->text(), test::Control<QLabel>(*r.main, "Label61").text());
    for (const char* panel : {"picMTxPar", "picTxPar"}) {
        EXPECT_EQ(test::Control<QFrame>(page, panel).isHidden(), test::Control<QWidget>(*r.main, panel).isHidden()) << panel;
    }
    // Markers "1" and "2" on the map, the third off it.
    const std::vector<QLabel*> lblTx = test::Controls<QLabel>(page, "lblTx");
    ASSERT_EQ(lblTx.size(), 20u);
    EXPECT_EQ(lblTx[0]->text(), "1");
    EXPECT_EQ(lblTx[19]->text(), "20");
    EXPECT_FALSE(lblTx[0]->isHidden());
    EXPECT_FALSE(lblTx[1]->isHidden());
    EXPECT_TRUE(lblTx[2]->isHidden());
    // The printing-mode towns are on the page by name.
    if (towns > 0) {
        EXPECT_GE(test::Controls<QLabel>(page, "lblTown").size(), towns);
        EXPECT_EQ(test::Control<QLabel>(page, "lblTown", 0).text(), test::Control<QLabel>(*r.main, "lblTown", 0).text());
    }
    r.state.mapView.MapPrinting = false;
    r.main->RemoveTownMarkers();
    test::Screenshot(page.Page(), "print-preview-two-stations");

    // A protection-point result puts its panel over the legend.
    r.state.protection.PdvShown = true;
    PrintA4 pdv(r.state, r.ui, *r.main);
    pdv.ComposeReportPage(1100 * 15, 760 * 15);
    EXPECT_EQ(test::Control<QFrame>(pdv, "picPdv").geometry(), QRect(758, 547, 309, 115));
    EXPECT_FALSE(test::Control<QFrame>(pdv, "picPdv").isHidden());
    r.state.protection.PdvShown = false;

    // Multi-project mode: no transmitter marker.
    r.state.multiProject.MpActive = true;
    PrintA4 multi(r.state, r.ui, *r.main);
    multi.ComposeReportPage(1100 * 15, 760 * 15);
    for (QLabel* marker : test::Controls<QLabel>(multi, "lblTx")) EXPECT_TRUE(marker->isHidden());
    r.state.multiProject.MpActive = false;

    // Page 2: the ticked stations in blocks 0 and 1, the interferer marked.
    ASSERT_TRUE(page.FillStationTablePage());
    Form19& table = *page.StationTablePage();
    const std::vector<QLabel*> valori = test::Controls<QLabel>(table, "valori");
    EXPECT_EQ(valori[0]->text(), "1");
    EXPECT_EQ(valori[15]->text(), "2");
    EXPECT_EQ(valori[29]->text(), "INTERF");
    EXPECT_TRUE(test::Control<QLabel>(table, "desc", 29).isHidden());
    EXPECT_FALSE(valori[15]->isHidden());
    EXPECT_TRUE(valori[30]->isHidden());
    EXPECT_EQ(test::Control<QLabel>(table, "lblNEBW").text(), "NEBW [Ver. 5-04-015]");
    EXPECT_EQ(valori.size(), 21u * 15u);
    EXPECT_EQ(valori[15]->x(), valori[0]->x() + 2300 / 15);
    test::Screenshot(&table, "station-table");

    r.state.mapView.MapContentKind = MapContentKind::Elevation;
    PrintA4 elevation(r.state, r.ui, *r.main);
    EXPECT_FALSE(elevation.FillStationTablePage());
    EXPECT_EQ(elevation.StationTablePage(), nullptr);
}

TEST(StudyReport, TheStationPanelsTextsFitTheirPlaces) {
    Report r;
    r.state.studies.columns.txEnable = {true, false, false};
    r.main->ShowTransmitters();
    // The longest position and elevation the panel can show.
    r.main->Side().ShowPanelValue(2, "Lon W 179\u00B059'59.9''  Lat S 89\u00B059'59.9''");
    r.main->Side().ShowPanelValue(4, "Elev 4807.0 m");
    r.main->PublishShown();
    PrintA4 page(r.state, r.ui, *r.main);
    page.ComposeReportPage(1100 * 15, 760 * 15);
    auto label = [&](const char* name) { return test::Control<QFrame>(page, "picTxPar").findChild<QLabel*>(name); };
    auto advance = [](const QLabel* l) { return QFontMetrics(l->font()).horizontalAdvance(l->text()); };
    const QLabel* position = label("lav_2");
    const QLabel* elevation = label("lav_4");
    ASSERT_TRUE(position && elevation);
    EXPECT_LE(advance(position), position->width()) << position->text().toStdString();
    EXPECT_LE(advance(elevation), elevation->width());
    EXPECT_LE(position->x() + advance(position), elevation->x() + elevation->width() - advance(elevation) - 2);
    // Every caption whole, right of the badge and its rule.
    const QLabel* badge = test::Control<QFrame>(page, "picTxPar").findChild<QLabel*>("lblTx0");
    ASSERT_NE(badge, nullptr);
    for (const int k : {8, 9, 23, 10, 22, 13, 11, 12, 14, 21}) {
        const QLabel* caption = label(QString("lac_%1").arg(k).toLatin1().constData());
        ASSERT_NE(caption, nullptr) << k;
        EXPECT_FALSE(caption->text().isEmpty()) << k;
        EXPECT_LE(advance(caption), caption->width()) << caption->text().toStdString();
        EXPECT_GT(caption->x(), badge->x() + badge->width() + 2) << k;
    }
    test::Screenshot(&test::Control<QFrame>(page, "picTxPar"), "print-station-panel");
}

// A line of the panel as a printer renders it, rows `top` to `bottom` (page pixels): the panel's
// recorded drawing played `scale` times finer than the page's pixels (the drawing scales itself by
// the device's resolution).
QImage PanelLinePrintedAt(QWidget& panel, int scale, int top, int bottom) {
    const PrintedPage recorded = DrawingPage(panel);
    QPicture drawing;
    drawing.setData(recorded.drawing.data(), static_cast<uint>(recorded.drawing.size()));
    QImage image(panel.width() * scale, (bottom - top) * scale, QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::lround(drawing.logicalDpiX() * scale / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -top * scale);
    drawing.play(&painter);
    return image;
}

// The ink of a text line between the panel's two borders, in page pixels: how far its first dark
// column lies right of the left border and its last one left of the right border.
struct InkMargins {
    double left = 0;
    double right = 0;
};
InkMargins TextLineMargins(const QImage& line, int scale) {
    auto dark = [&](int x) {
        for (int y = 0; y < line.height(); ++y)
            if (qGray(line.pixel(x, y)) < 160) return true;
        return false;
    };
    int border = 0;
    while (border < line.width() && !dark(border)) ++border;
    while (border < line.width() && dark(border)) ++border;
    int first = border;
    while (first < line.width() && !dark(first)) ++first;
    int rightBorder = line.width() - 1;
    while (rightBorder > 0 && !dark(rightBorder)) --rightBorder;
    while (rightBorder > 0 && dark(rightBorder)) --rightBorder;
    int last = rightBorder;
    while (last > 0 && !dark(last)) --last;
    return {static_cast<double>(first - border) / scale, static_cast<double>(rightBorder - last) / scale};
}

// The elevation closes the position line on the right: on the screen and as a printer lays it out
// it stays whole and keeps from the panel's right border at least the room the position line
// keeps from the left one, for elevations up to the widest a station file holds.
TEST(StudyReport, TheElevationKeepsThePanelsMarginOnScreenAndInPrint) {
    Report r;
    r.state.studies.columns.txEnable = {true, false, false};
    r.main->ShowTransmitters();
    r.main->Side().ShowPanelValue(2, "Lon W 179\u00B059'59.9''  Lat S 89\u00B059'59.9''");
    const char* elevations[] = {"Elev 0.0 m",    "Elev -412.0 m",  "Elev 132.0 m",     "Elev 1061.0 m",
                                "Elev 4807.0 m", "Elev 8848.0 m", "Elev 999999.0 m", "Elev 1677721.5 m"};
    for (const char* elevation : elevations) {
        r.main->Side().ShowPanelValue(4, elevation);
        r.main->PublishShown();
        PrintA4 page(r.state, r.ui, *r.main);
        page.ComposeReportPage(1100 * 15, 760 * 15);
        const QLabel* label = test::Control<QFrame>(page, "picTxPar").findChild<QLabel*>("lav_4");
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->text(), elevation);
        for (const int scale : {1, 12}) {  // the screen's 96 dpi and a printer's 1152
            const QImage line = PanelLinePrintedAt(test::Control<QFrame>(page, "picTxPar"), scale, 41, 54);
            const InkMargins margins = TextLineMargins(line, scale);
            EXPECT_GE(margins.left, 1.5) << elevation << " x" << scale;
            EXPECT_GE(margins.right, margins.left) << elevation << " x" << scale;
            const double width = QFontMetricsF(label->font(), &line).horizontalAdvance(label->text()) / scale;
            EXPECT_LE(width, label->width()) << elevation << " x" << scale;
            if (scale > 1 && std::string(elevation) == "Elev 1677721.5 m") {
                QDir().mkpath(NEBW_SCREENSHOT_DIR);
                line.save(QString(NEBW_SCREENSHOT_DIR) + "/print-station-panel-position-line.png");
            }
        }
    }
}

TEST(StudyReport, ThePageShowsTheMainWindowsOwnCaptionsWhateverOtherWindowsName) {
    Report r;
    r.main->ShowTransmitters();
    r.main->Side().ShowPopulationCaption("Population (>= 54 dBuV/m)", std::nullopt);
    r.state.mainView.captions.SetText("Label18", std::nullopt, "Field Strength");
    r.state.mainView.captions.SetText("lav", 41, "98.10 MHz");
    r.main->Side().PaintCaptions();
    // A viewer over the main window (the measurement viewers are its children) with labels of the
    // same names as the legend's and the measurement panel's.
    auto* viewer = new QWidget(r.main, Qt::Tool);
    for (const auto& [name, text] : {std::pair{"Label29", "CNR"}, std::pair{"Label18", "Level Colors"},
                                     std::pair{"lav_41", "Field"}, std::pair{"Text4", "viewer notes"}}) {
        auto* label = new QLabel(text, viewer);
        label->setObjectName(name);
    }
    viewer->show();
    r.main->PublishShown();
    PrintA4 page(r.state, r.ui, *r.main);
    page.ComposeReportPage(1100 * 15, 760 * 15);
    const QFrame& legend = test::Control<QFrame>(page, "picLgnd");
    EXPECT_EQ(legend.findChild<QLabel*>("Label29")->text(), "Population (>= 54 dBuV/m)");
    EXPECT_EQ(legend.findChild<QLabel*>("Label18")->text(), "Field Strength");
    EXPECT_EQ(test::Control<QFrame>(page, "picMeasure").findChild<QLabel*>("lav_41")->text(), "98.10 MHz");
    EXPECT_NE(test::Control<NotesBox>(page, "Text4").text(), "viewer notes");
    delete viewer;
}

TEST(StudyReport, LongNotesShowWholeOnThePage) {
    Report r;
    QString note;
    while (note.size() < 240) note += "Coverage of the Strait from three sites, night check. ";
    note = note.left(240);
    const QString lines = "Demographic reference: towns.csv\nCoverd Population: 1163440\nNr. of Stations: 5";
    test::Control<NotesBox>(*r.main, "Text4").setText(note);
    const MainViewShown shown = MainWindowShown(r.state);
    ASSERT_NE(shown.Caption("Text4"), nullptr);
    EXPECT_EQ(shown.Caption("Text4")->text, note.toStdString());
    for (const QString& text : {note, lines}) {
        // The page from the record, with these notes (the multi-project runs write three lines).
        MainViewShown notes = shown;
        for (ShownCaption& c : notes.captions)
            if (c.name == "Text4") c.text = text.toStdString();
        PrintA4 page(r.state, r.ui, *r.main);
        page.ComposeReportPage(notes, r.main->MapImage(), 1100 * 15, 760 * 15);
        const NotesBox& notesBox = test::Control<NotesBox>(page, "Text4");
        EXPECT_EQ(notesBox.text(), text);
        EXPECT_EQ(notesBox.geometry(), QRect(2, 2, 310, 86));
        // All of it inside the box: wrapped at the box's width, its lines within its height.
        const int margin = static_cast<int>(std::ceil(notesBox.document()->documentMargin()));
        const QRect room = notesBox.contentsRect().adjusted(margin, margin, -margin, -margin);
        const QRect needed =
            QFontMetrics(notesBox.font()).boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text);
        EXPECT_LE(needed.height(), room.height()) << text.toStdString();
        if (text == lines) test::Screenshot(page.Page(), "print-preview-three-line-notes");
    }
}

TEST(StudyReport, PolygonEdgesAreOnThePageWhileThePolygonShows) {
    Report r;
    r.ui.inputs.push_back(std::string("6"));
    r.main->Canvas().vispolig_Click();
    ASSERT_TRUE(r.state.mapView.polygon.PolygonOn);
    const double cell = r.state.mapView.MapCellPixels;
    // Vertex 2 dragged 30 cells left of the map: edge 2 starts beyond the margin (left off the
    // page), edge 1 ends there (kept).
    DragVertex(r.state.mapView.polygon, 1, -30, 100, r.state.map);
    r.main->Canvas().PoligonalDraw();
    r.main->PublishShown();

    PrintA4 page(r.state, r.ui, *r.main);
    page.ComposeReportPage(1100 * 15, 760 * 15);
    const double scale = page.Layout().PageCellScale;
    ASSERT_GE(test::Controls<QFrame>(page, "LinP").size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const MapLine* edge = AsMapLine(&test::Control<QFrame>(page, "LinP", i));
        EXPECT_EQ(edge->objectName(), QString("LinP_%1").arg(i));
        EXPECT_EQ(edge->parentWidget(), &test::Control<QFrame>(page, "Picture1"));
        if (i == 1) {
            EXPECT_TRUE(edge->isHidden());
            continue;
        }
        EXPECT_FALSE(edge->isHidden()) << i;
        const MapLine* source = AsMapLine(&test::Control<QFrame>(*r.main, "LinP", i));
        EXPECT_NEAR(edge->Start().x(), source->Start().x() / cell * scale, 1e-9) << i;
        EXPECT_NEAR(edge->Start().y(), source->Start().y() / cell * scale, 1e-9) << i;
        EXPECT_NEAR(edge->End().x(), source->End().x() / cell * scale, 1e-9) << i;
        EXPECT_NEAR(edge->End().y(), source->End().y() / cell * scale, 1e-9) << i;
    }
    EXPECT_LT(AsMapLine(&test::Control<QFrame>(page, "LinP", 0))->End().x(), 0);
    // The vertex numbers show as the main window's do.
    EXPECT_EQ(test::Control<QLabel>(page, "lblP", 3).text(), "4");
    EXPECT_FALSE(test::Control<QLabel>(page, "lblP", 3).isHidden());

    // Hidden polygon: no edge and no vertex on the page.
    r.main->Canvas().hidepolig_Click();
    ASSERT_FALSE(r.state.mapView.polygon.PolygonOn);
    r.main->PublishShown();
    PrintA4 hidden(r.state, r.ui, *r.main);
    hidden.ComposeReportPage(1100 * 15, 760 * 15);
    for (const QFrame* edge : test::Controls<QFrame>(hidden, "LinP")) EXPECT_TRUE(edge->isHidden());
    for (const QLabel* vertex : test::Controls<QLabel>(hidden, "lblP")) EXPECT_TRUE(vertex->isHidden());
}

TEST(StudyReport, PointMarkersTownsAndTransmitterLookComeFromTheMainWindow) {
    Report r;
    r.state.mapView.MapPrinting = true;
    r.main->RefreshView();
    const double cell = r.state.mapView.MapCellPixels;
    // Point marker 5 shown with its centre on cell (50, 120), marker 6 placed but hidden.
    PointMarkerPlaces places{};
    places[4] = {true, 50, 120};
    places[5] = {false, 70, 140};
    r.main->Canvas().ShowPointMarkers(places);
    // The first transmitter an interferer: its marker blue.
    r.state.studies.columns.txInterf[0] = true;
    r.main->Canvas().PlaceTxLabels();
    const QString look = test::Control<QLabel>(*r.main, "lblTx", 0).styleSheet();
    ASSERT_TRUE(look.contains("rgb(0, 0, 255)"));
    const std::vector<ShownMarker> points = MainWindowShown(r.state).points;
    ASSERT_EQ(points.size(), 20u);
    r.main->PublishShown();

    PrintA4 page(r.state, r.ui, *r.main);
    page.ComposeReportPage(1100 * 15, 760 * 15);
    const double scale = page.Layout().PageCellScale;
    const std::vector<QLabel*> pmpix = test::Controls<QLabel>(page, "pmpix");
    ASSERT_GT(pmpix.size(), 4u);
    const QLabel* point = pmpix[4];
    EXPECT_FALSE(point->isHidden());
    EXPECT_NEAR(point->x() + point->width() / 2.0, 50 * scale, 1.0);
    EXPECT_NEAR(point->y() + point->height() / 2.0, 120 * scale, 1.0);
    EXPECT_NEAR(points[4].x, 50 * cell, 1e-9);
    EXPECT_NEAR(points[4].y, 120 * cell, 1e-9);
    // Only the markers the main window shows are on the page.
    EXPECT_TRUE(points[4].visible);
    EXPECT_FALSE(points[5].visible);
    const std::vector<QLabel*> pointsOnMain = test::Controls<QLabel>(*r.main, "pmpix");
    const auto shownOnMain = std::count_if(pointsOnMain.begin(), pointsOnMain.end(), [](const QLabel* l) { return !l->isHidden(); });
    const auto shownOnPage = std::count_if(pmpix.begin(), pmpix.end(), [](const QLabel* l) { return !l->isHidden(); });
    EXPECT_EQ(shownOnMain, 1);
    EXPECT_EQ(shownOnPage, shownOnMain);
    for (const QLabel* marker : test::Controls<QLabel>(page, "lblTx")) EXPECT_EQ(marker->styleSheet(), look);
    // The town names of the printing redraw: each where the main window put its label, in its size.
    const std::size_t towns = test::Controls<QLabel>(*r.main, "lblTown").size();
    ASSERT_EQ(r.state.mapView.markers.printedTowns.size(), towns);
    ASSERT_GE(test::Controls<QLabel>(page, "lblTown").size(), towns);
    for (std::size_t i = 0; i < towns; ++i) {
        const QLabel* source = &test::Control<QLabel>(*r.main, "lblTown", static_cast<int>(i));
        const QLabel* town = &test::Control<QLabel>(page, "lblTown", static_cast<int>(i));
        if (town->isHidden()) continue;  // beyond the page's margin
        EXPECT_EQ(town->text(), source->text()) << i;
        EXPECT_DOUBLE_EQ(town->font().pointSizeF(), source->font().pointSizeF() * 6.75 / 8.0) << i;
        EXPECT_NEAR(town->x() + town->width() / 2.0, (source->x() + source->width() / 2.0) / cell * scale, 1.5) << i;
        EXPECT_NEAR(town->y() + town->height() / 2.0, (source->y() + source->height() / 2.0) / cell * scale, 1.5) << i;
    }
    r.state.mapView.MapPrinting = false;
    r.main->RemoveTownMarkers();
    EXPECT_TRUE(r.state.mapView.markers.printedTowns.empty());
}

TEST(StudyReport, TheMirrorIsTheMainWindowsRecordsByNameAndIndex) {
    Report r;
    r.main->ShowTransmitters();
    MainViewCaptions& captions = r.state.mainView.captions;
    captions.SetText("lav", 41, "98.10 MHz");
    captions.SetVisible("lav", 41, true);
    captions.SetText("lav", 25, "drive-2026.csv");
    captions.SetVisible("lav", 25, false);
    captions.SetBackground("Label1", 1, 192 * 256);
    r.main->Side().PaintCaptions();

    // The records: name and index apart, text, own visibility, background.
    const MainViewShown records = MainWindowShown(r.state);
    auto find = [&](const char* name, std::optional<int> index) { return records.Caption(name, index); };
    const ShownCaption* lav41 = find("lav", 41);
    ASSERT_NE(lav41, nullptr);
    EXPECT_EQ(lav41->text, "98.10 MHz");
    EXPECT_TRUE(lav41->visible);  // its own visibility, though the panel is hidden
    ASSERT_NE(find("lav", 25), nullptr);
    EXPECT_FALSE(find("lav", 25)->visible);
    ASSERT_NE(find("Label18", std::nullopt), nullptr);
    EXPECT_EQ(find("Label18_0", std::nullopt), nullptr);
    const ShownCaption* swatch = find("Label1", 1);
    ASSERT_NE(swatch, nullptr);
    ASSERT_TRUE(swatch->background);
    EXPECT_EQ(swatch->background->rgb, 192 * 256);
    EXPECT_EQ(swatch->background->alpha, 255);
    ASSERT_NE(find("Label71", 0), nullptr);  // the table's row numbers are buttons here
    EXPECT_EQ(find("Label71", 0)->text, "1");

    for (const bool measuring : {false, true}) {
        captions.picMeasure = measuring;
        captions.picMTxPar = !measuring;
        r.main->Side().PaintCaptions();
        r.main->PublishShown();
        PrintA4 page(r.state, r.ui, *r.main);
        page.ComposeReportPage(1100 * 15, 760 * 15);
        EXPECT_EQ(test::Control<QFrame>(page, "picMeasure").isHidden(), !measuring);
        EXPECT_EQ(test::Control<QFrame>(page, "picMTxPar").isHidden(), measuring);
        QLabel* pageFrequency = test::Control<QFrame>(page, "picMeasure").findChild<QLabel*>("lav_41");
        ASSERT_NE(pageFrequency, nullptr);
        EXPECT_EQ(pageFrequency->text(), "98.10 MHz");
        EXPECT_FALSE(pageFrequency->isHidden());
        EXPECT_TRUE(test::Control<QFrame>(page, "picMeasure").findChild<QLabel*>("lav_25")->isHidden());
        EXPECT_EQ(page.findChild<QLabel*>("Label1_1")->palette().color(QPalette::Window), QColor(0, 192, 0));
        // Rows of the table: numbers only where the main window shows them.
        EXPECT_FALSE(page.findChild<QLabel*>("Label71_0")->isHidden());
        EXPECT_TRUE(page.findChild<QLabel*>("Label71_3")->isHidden());
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(page.findChild<QLabel*>(QString("Label71_%1").arg(i))->isHidden(), test::Control<QPushButton>(*r.main, "Label71", i).isHidden()) << i;
    }
}

// Notes typed after the last map refresh are on the page: the print command takes the record of
// what the window shows as it stands when it prints.
TEST(StudyReport, PrintTakesTheNotesTypedSinceTheLastRefresh) {
    test::SampleProgram s;
    test::Control<NotesBox>(*s.main, "Text4").setText("Typed after the map was drawn\nsecond line");
    s.main->Bar().Entry("stacopefin")->trigger();  // Print; the printer choice is cancelled
    QApplication::processEvents();
    const std::vector<ShownCaption>& captions = s.state.mapView.shown.captions;
    const auto notes = std::find_if(captions.begin(), captions.end(),
                                    [](const ShownCaption& c) { return c.name == "Text4"; });
    ASSERT_NE(notes, captions.end());
    EXPECT_EQ(notes->text, "Typed after the map was drawn\nsecond line");
}

// The page reads the record of what the main window shows, never the window: a record made by
// hand, with a main window that was never shown and shows neither the marker nor the notes, is
// what the page shows; the main window's next refresh puts its own record back.
TEST(StudyReport, ThePageIsComposedFromTheRecordWithTheMainWindowNeverShown) {
    test::ShellOnTables shell;
    AppState& state = shell.state;
    ScriptedInteraction& ui = shell.ui;
    state.program.AppLogoPath = shell.app.File("nelog.log");  // as the start-up sets it
    Form01& main = shell.windows->Main();
    ASSERT_FALSE(main.isVisible());
    ASSERT_TRUE(test::Control<QLabel>(main, "pmpix", 4).isHidden());
    ASSERT_TRUE(test::Control<NotesBox>(main, "Text4").text().isEmpty());

    const double cell = state.mapView.MapCellPixels;
    const QString notes = "Two sites over the Strait.\nNight check of the second one.";
    MainViewShown record;
    record.points.resize(20);
    record.points[4] = {50 * cell, 120 * cell, "5", 8.25, true};
    record.captions.push_back({"Text4", std::nullopt, notes.toStdString(), true, std::nullopt});
    record.captions.push_back({"Label29", std::nullopt, "Population (>= 54 dBuV/m)", true, std::nullopt});
    state.mapView.shown = record;

    PrintA4 page(state, ui, main);
    page.ComposeReportPage(1100 * 15, 760 * 15);
    const double scale = page.Layout().PageCellScale;
    const std::vector<QLabel*> pmpix = test::Controls<QLabel>(page, "pmpix");
    ASSERT_GT(pmpix.size(), 4u);
    const QLabel* point = pmpix[4];
    EXPECT_FALSE(point->isHidden());
    EXPECT_EQ(point->text(), "5");
    EXPECT_NEAR(point->x() + point->width() / 2.0, 50 * scale, 1.0);
    EXPECT_NEAR(point->y() + point->height() / 2.0, 120 * scale, 1.0);
    EXPECT_EQ(std::count_if(pmpix.begin(), pmpix.end(), [](const QLabel* l) { return !l->isHidden(); }), 1);
    EXPECT_EQ(test::Control<NotesBox>(page, "Text4").text(), notes);
    EXPECT_EQ(test::Control<QFrame>(page, "picLgnd").findChild<QLabel*>("Label29")->text(),
              "Population (>= 54 dBuV/m)");
    // The window itself was not touched by the page.
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(test::Control<QLabel>(main, "pmpix", 4).isHidden());
    EXPECT_TRUE(test::Control<NotesBox>(main, "Text4").text().isEmpty());

    // A refresh of the main window publishes what it shows: no point marker, its own notes.
    main.ShowNotes("After the refresh");
    main.RefreshView();
    ASSERT_EQ(state.mapView.shown.points.size(), 20u);
    EXPECT_FALSE(state.mapView.shown.points[4].visible);
    ASSERT_NE(state.mapView.shown.Caption("Text4"), nullptr);
    EXPECT_EQ(state.mapView.shown.Caption("Text4")->text, "After the refresh");
    PrintA4 again(state, ui, main);
    again.ComposeReportPage(1100 * 15, 760 * 15);
    const std::vector<QLabel*> pointsAgain = test::Controls<QLabel>(again, "pmpix");
    EXPECT_TRUE(std::none_of(pointsAgain.begin(), pointsAgain.end(), [](const QLabel* l) { return !l->isHidden(); }));
    EXPECT_EQ(test::Control<NotesBox>(again, "Text4").text(), "After the refresh");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
