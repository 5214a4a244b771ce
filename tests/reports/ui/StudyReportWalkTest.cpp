// The study report as a user prints it on the shipped sample: a Fine coverage of the first three
// sample FM stations, printed through the printer selection window to the desktop seam's "PDF
// file" printer with two copies and both pages, then read back with the poppler tools.

#include "reports/ui/PrinterSelectionWindow.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "reports/ui/ReportPageWindow.h"

#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/PdfPrinting.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::PdfPrinting;

// A poppler tool's standard output; empty when it could not run.
QString Poppler(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Acts on the printer selection window once it is shown modally, as the user does.
void WhenPrinterSelectionShows(const std::function<void(frmPrinterSelection&)>& act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<frmPrinterSelection*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            poll->stop();
            poll->deleteLater();
            act(*dialog);
            if (dialog->isVisible()) test::Click(&test::Control<QToolButton>(*dialog, "Image3"));  // never left waiting
            return;
        }
    });
    poll->start(10);
}

// Off until the PDF file printer draws page 1 at its size: today page 1 comes out magnified (only
// the map frame's corner shows) and its texts fall off the page, so pdftotext finds none of them.
TEST(StudyReportWalk, FineCoverageOfThreeSampleStationsPrintedToAPdfFile) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    PdfPrinting pdf(s.ui);
    pdf.choosePrinter = [&s](const std::string& current, bool showPaperSize) {
        return s.windows->ChoosePrinter(current, showPaperSize);
    };
    s.ui.printingSeam = &pdf;

    // The study: three stations ticked, Fine, coverage.
    Form05& editor = test::PickThreeSampleFmStations(s);
    ASSERT_EQ(s.state.stations.TxLast, 2);
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();
    Form20& settings = s.windows->StudySettings();
    for (int i = 0; i < 3; ++i)
        if (!test::Control<QCheckBox>(settings, "txEnable", i).isChecked())
            test::Control<QCheckBox>(settings, "txEnable", i).click();
    test::Control<QRadioButton>(settings, "StResolut", 2).click();  // "Fine"
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QToolButton>(settings, "Image6").click();  // Run Study
    QApplication::processEvents();
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    const QString legendTitle = test::Control<QLabel>(*s.main, "Label18").text();
    ASSERT_EQ(legendTitle, "Field Strength");
    QStringList stationTexts;
    for (int i = 0; i < 3; ++i) stationTexts << test::Control<QLabel>(*s.main, "Label48", i).text();
    for (const QString& text : stationTexts) ASSERT_FALSE(text.isEmpty());

    // Print: "PDF file", 2 copies, A4; the file chosen; Yes to "Print?" and to page 2.
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    const QString file = QString(NEBW_SCREENSHOT_DIR) + "/report-sample.pdf";
    QFile::remove(file);
    s.ui.files.push_back(file.toStdString());
    s.ui.answers = {Answer::Yes, Answer::Yes};
    bool chosen = false;
    WhenPrinterSelectionShows([&](frmPrinterSelection& dialog) {
        test::Pick(&test::Control<QComboBox>(dialog, "cStampanti"), kPdfFilePrinter);
        test::TypeInto(&test::Control<QLineEdit>(dialog, "txnrCopie"), "2");
        EXPECT_TRUE(test::Control<QComboBox>(dialog, "cmbSize").isVisible());
        EXPECT_EQ(test::Control<QComboBox>(dialog, "cmbSize").currentText(), "A4");
        test::Screenshot(&dialog, "printer-selection");
        chosen = true;
        test::Click(&test::Control<QToolButton>(dialog, "Image1"));  // Print
    });
    bool previewTaken = false;
    s.ui.onYield = [&] {
        PrintA4* page = s.windows->ReportPageIfLoaded();
        if (previewTaken || !page || page->Layout().S == 0) return;
        previewTaken = true;
        EXPECT_EQ(test::Control<QLabel>(*page, "lblTx", 0).text(), "1");
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(test::Control<QLabel>(*page, "lblTx", i).isHidden()) << i;
        test::Screenshot(page, "print-preview");
    };
    s.main->Bar().Entry("stacopefin")->trigger();  // Print (Ctrl+P)
    s.ui.onYield = nullptr;
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(previewTaken);
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    ASSERT_EQ(s.ui.printed.size(), 4u);  // page 1 twice, then page 2 twice
    int fileQuestions = 0;  // the file is asked for once for the whole command
    for (const auto& shown : s.ui.shown) fileQuestions += shown.kind == "save" ? 1 : 0;
    EXPECT_EQ(fileQuestions, 1);
    EXPECT_EQ(s.windows->ReportPageIfLoaded(), nullptr);

    // Read back: four pages, page 1 with the legend and the stations, page 2 the station table.
    ASSERT_TRUE(QFile::exists(file));
    const QString info = Poppler("pdfinfo", {file});
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo (poppler-utils, scripts/deps) did not run";
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+4\\n"))) << info.toStdString();
    const QString page1 = Poppler("pdftotext", {"-f", "1", "-l", "1", file, "-"});
    EXPECT_TRUE(page1.contains(legendTitle)) << page1.toStdString();
    for (const QString& text : stationTexts) EXPECT_TRUE(page1.contains(text)) << text.toStdString();
    const QString page2 = Poppler("pdftotext", {"-f", "2", "-l", "2", file, "-"});
    EXPECT_EQ(page2, page1);  // the second copy
    const QString page3 = Poppler("pdftotext", {"-f", "3", "-l", "3", file, "-"});
    EXPECT_TRUE(page3.contains("TX Nr.")) << page3.toStdString();
    EXPECT_TRUE(page3.contains("NEBW [Ver. 5-04-015]")) << page3.toStdString();
    EXPECT_EQ(Poppler("pdftotext", {"-f", "4", "-l", "4", file, "-"}), page3);
    // The pages as pictures, to be looked at.
    Poppler("pdftoppm", {"-png", "-r", "80", file, QString(NEBW_SCREENSHOT_DIR) + "/report-sample"});
    EXPECT_TRUE(QFile::exists(QString(NEBW_SCREENSHOT_DIR) + "/report-sample-1.png"));
}

// Two prints to "PDF file" with a study between, as the user tried them: each first page shows the
// map of its own study. The pages as pictures are kept to be looked at.
TEST(StudyReportWalk, TwoPrintsWithAStudyBetweenEachShowTheirOwnMap) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("200", "", "MESSINA");
    PdfPrinting pdf(s.ui);
    pdf.choosePrinter = [&s](const std::string& current, bool showPaperSize) {
        return s.windows->ChoosePrinter(current, showPaperSize);
    };
    s.ui.printingSeam = &pdf;
    Form05& editor = test::PickThreeSampleFmStations(s);
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();
    Form20& settings = s.windows->StudySettings();
    test::Control<QRadioButton>(settings, "StResolut", 2).click();  // "Fine"

    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    const QString dir = QString(NEBW_SCREENSHOT_DIR);
    // A coverage of the ticked transmitters (bit i: slot i).
    auto study = [&](int stations) {
        for (int i = 0; i < 3; ++i)
            if (test::Control<QCheckBox>(settings, "txEnable", i).isChecked() != (((stations >> i) & 1) != 0))
                test::Control<QCheckBox>(settings, "txEnable", i).click();
        test::Control<QRadioButton>(settings, "stCover").click();
        test::Control<QToolButton>(settings, "Image6").click();  // Run Study
        QApplication::processEvents();
    };
    auto print = [&](const QString& name) {
        const QString file = dir + "/" + name + ".pdf";
        QFile::remove(file);
        s.ui.files.push_back(file.toStdString());
        s.ui.answers = {Answer::Yes, Answer::No};  // print page 1, not page 2
        WhenPrinterSelectionShows([&](frmPrinterSelection& dialog) {
            test::Pick(&test::Control<QComboBox>(dialog, "cStampanti"), kPdfFilePrinter);
            test::TypeInto(&test::Control<QLineEdit>(dialog, "txnrCopie"), "1");
            test::Click(&test::Control<QToolButton>(dialog, "Image1"));  // Print
        });
        s.main->Bar().Entry("stacopefin")->trigger();  // Print (Ctrl+P)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        Poppler("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", file, dir + "/" + name});
        return QImage(dir + "/" + name + ".png").convertToFormat(QImage::Format_RGB32);
    };
    study(0b111);
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    const QImage first = print("report-walk-first");
    study(0b100);  // PEAK SCILLA alone
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    const QImage second = print("report-walk-second");
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(first.size(), second.size());
    // The maps differ over the studied area, not only in the legend's captions.
    int differing = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) differing += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
    EXPECT_GT(differing, first.width() * first.height() / 30);
    test::Screenshot(s.main, "map-after-two-prints");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
