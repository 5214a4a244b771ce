/*
 * Drives the printer selection window as a user would and checks the choice it hands back, what it
 * remembers from one showing to the next, and how the shell and the Qt desktop seam pass that
 * choice on. Choosing blocks in a modal loop, so the window tests queue their clicks first and let
 * them run inside that loop. A Print leaves its choices in the window for the next showing, while
 * Exit or the close box wipes them, so the order of showings within a test matters. The last tests
 * need no user: they check picture scaling, page output to a PDF, and the conversion of a window
 * to PNG.
 */
#include "reports/ui/PrinterSelectionWindow.h"
#include "core/ui/WindowPage.h"

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/ScriptedInteraction.h"
#include "core/ui/QtInteraction.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::Click;
using test::Pick;
using test::TypeInto;

// Runs `act` while the modal window is shown by `show`, as a user acts on it; a window still
// open afterwards is left by Exit, so a failed expectation never leaves the test waiting.
std::optional<PrinterChoice> WhileShown(frmPrinterSelection& window, const std::function<void()>& act,
                                        const std::function<std::optional<PrinterChoice>()>& show) {
    bool acted = false;
    // The zero timer cannot fire until an event loop runs, so it must be queued before show(),
    // whose modal loop then delivers it. Queued after show(), it would come too late, as show()
    // returns only once the window is closed. The captures by reference hold because the action
    // runs while this function is still waiting in show().
    QTimer::singleShot(0, &window, [&] {
        acted = true;
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isModal());
        act();
        // An action that ended in an accepted Print has already closed the window, so this Exit is
        // clicked only when the window is still waiting.
        if (window.isVisible()) Click(&test::Control<QToolButton>(window, "Image3"));
    });
    std::optional<PrinterChoice> choice = show();
    // Guards against a show() that returns without running its loop: the expectations inside the
    // action would then be skipped without a word.
    EXPECT_TRUE(acted);
    EXPECT_FALSE(window.isVisible());
    return choice;
}

// Keeps order and duplicates, so a comparison with the result also checks how entries are sorted
// and repeated.
std::vector<std::string> Items(const QComboBox* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
    return items;
}

TEST(frmPrinterSelection, IsBuiltAsItsControlsAreNamed) {
    ScriptedInteraction ui;
    frmPrinterSelection window(ui);
    EXPECT_EQ(window.windowTitle(), "Printer Selection");
    EXPECT_TRUE(window.isModal());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(test::Control<QLabel>(window, "lbStampanti").text(), "Printer");
    EXPECT_EQ(test::Control<QLabel>(window, "lbNrCopie").text(), "Copy");
    EXPECT_EQ(test::Control<QLabel>(window, "lblSize").text(), "Size");
    EXPECT_EQ(test::Control<QToolButton>(window, "Image1").toolTip(), "Print");
    EXPECT_EQ(test::Control<QToolButton>(window, "Image3").toolTip(), "Exit");
    EXPECT_FALSE(test::Control<QComboBox>(window, "cStampanti").isEditable());
    // The size may be typed, unlike the printer, which has to come from the list; a later showing
    // relies on this to enter a size with blanks around it.
    EXPECT_TRUE(test::Control<QComboBox>(window, "cmbSize").isEditable());
    EXPECT_EQ(Items(&test::Control<QComboBox>(window, "cmbSize")), (std::vector<std::string>{"A4", "A3"}));
}

TEST(frmPrinterSelection, PrintKeepsTheChoiceForTheNextShowingAndExitStartsAfresh) {
    ScriptedInteraction ui;
    ui.printers = {"Office", "Plotter", "Office"};
    frmPrinterSelection window(ui);

    // First showing, paper size hidden: the later "Office" is selected.
    std::optional<PrinterChoice> choice = WhileShown(
        window,
        [&] {
            EXPECT_EQ(Items(&test::Control<QComboBox>(window, "cStampanti")), ui.printers);
            // "Office" stands at 0 and 2, and the wanted name lands on the last match, not the
            // first.
            EXPECT_EQ(test::Control<QComboBox>(window, "cStampanti").currentIndex(), 2);
            EXPECT_EQ(test::Control<QLineEdit>(window, "txnrCopie").text(), "1");
            EXPECT_EQ(test::Control<QComboBox>(window, "cmbSize").currentText(), "A4");
            EXPECT_TRUE(test::Control<QComboBox>(window, "cStampanti").isVisible());
            EXPECT_FALSE(test::Control<QLabel>(window, "lblSize").isVisible());
            EXPECT_FALSE(test::Control<QComboBox>(window, "cmbSize").isVisible());
            Pick(&test::Control<QComboBox>(window, "cStampanti"), "Plotter");
            // The count comes back as 2 while the box keeps the text "2.5" for the next showing.
            // Truncation and rounding half to even both give 2 here, so this value does not tell
            // them apart.
            TypeInto(&test::Control<QLineEdit>(window, "txnrCopie"), "2.5");
            Click(&test::Control<QToolButton>(window, "Image1"));
        },
        [&] { return window.Choose("Office", false); });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->printer, "Plotter");
    EXPECT_EQ(choice->NrCopie, 2);
    // The size is filled in even when its box was hidden.
    EXPECT_EQ(choice->PrSize, "A4");
    EXPECT_EQ(choice->Orientamento, 2);
    EXPECT_EQ(window.Selection().AppSelectedPrinter, "Plotter");

    // Second showing, paper size shown: the same list and choices; then a size typed with blanks.
    ui.printers = {"Other"};
    choice = WhileShown(
        window,
        [&] {
            // The scripted printers are now just "Other", so seeing the old three entries proves
            // that the list was kept and not read again.
            EXPECT_EQ(Items(&test::Control<QComboBox>(window, "cStampanti")), (std::vector<std::string>{"Office", "Plotter", "Office"}));
            // The kept choice wins over the "Office" passed to Choose for this showing.
            EXPECT_EQ(test::Control<QComboBox>(window, "cStampanti").currentText(), "Plotter");
            EXPECT_EQ(test::Control<QLineEdit>(window, "txnrCopie").text(), "2.5");
            EXPECT_TRUE(test::Control<QLabel>(window, "lblSize").isVisible());
            EXPECT_TRUE(test::Control<QComboBox>(window, "cmbSize").isVisible());
            test::Screenshot(&window, "frmPrinterSelection");
            // The padded text matches no list entry, so it stays in the edit box as typed; the
            // blanks are dropped only in the result, which is "A3".
            test::Control<QComboBox>(window, "cmbSize").setCurrentText("  A3 ");
            Click(&test::Control<QToolButton>(window, "Image1"));
        },
        [&] { return window.Choose("Office", true); });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->PrSize, "A3");
    EXPECT_EQ(window.Selection().PrSize, "A3");

    // Exit: nothing chosen.
    choice = WhileShown(window, [&] { Click(&test::Control<QToolButton>(window, "Image3")); }, [&] { return window.Choose("Office", false); });
    EXPECT_FALSE(choice);
    // The Print before this had left "Plotter" here, so an empty value shows that Exit clears the
    // selection as well as returning nothing.
    EXPECT_FALSE(window.Selection().AppSelectedPrinter);

    // After Exit the list is built anew with the current printer, copies "1" and size "A4".
    choice = WhileShown(
        window,
        [&] {
            EXPECT_EQ(Items(&test::Control<QComboBox>(window, "cStampanti")), (std::vector<std::string>{"Other"}));
            // "Office" is asked for but is no longer in the list, and the one entry there is
            // selected instead of none.
            EXPECT_EQ(test::Control<QComboBox>(window, "cStampanti").currentIndex(), 0);
            EXPECT_EQ(test::Control<QLineEdit>(window, "txnrCopie").text(), "1");
            EXPECT_EQ(test::Control<QComboBox>(window, "cmbSize").currentText(), "A4");
            Click(&test::Control<QToolButton>(window, "Image1"));
        },
        [&] { return window.Choose("Office", true); });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->printer, "Other");
    EXPECT_EQ(choice->NrCopie, 1);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(frmPrinterSelection, TheCloseBoxCountsAsExit) {
    ScriptedInteraction ui;
    ui.printers = {"Office", "Plotter"};
    frmPrinterSelection window(ui);
    // A successful Print comes first so that there is a kept printer for the close box to clear.
    std::optional<PrinterChoice> choice = WhileShown(
        window,
        [&] {
            Pick(&test::Control<QComboBox>(window, "cStampanti"), "Plotter");
            Click(&test::Control<QToolButton>(window, "Image1"));
        },
        [&] { return window.Choose("Office", false); });
    ASSERT_TRUE(choice);

    choice = WhileShown(
        window,
        [&] {
            TypeInto(&test::Control<QLineEdit>(window, "txnrCopie"), "7");
            // close() sends the window a close event, as its title bar box does, without going
            // through the Exit button.
            window.close();
        },
        [&] { return window.Choose("Office", false); });
    EXPECT_FALSE(choice);
    EXPECT_FALSE(window.Selection().AppSelectedPrinter);  // not the last Print's printer
    // Neither the "7" typed before closing nor the "Plotter" printed earlier may survive. This
    // action clicks nothing, so the helper leaves by Exit and the result is not needed.
    WhileShown(
        window,
        [&] {
            EXPECT_EQ(test::Control<QComboBox>(window, "cStampanti").currentText(), "Office");
            EXPECT_EQ(test::Control<QLineEdit>(window, "txnrCopie").text(), "1");
        },
        [&] { return window.Choose("Office", false); });
}

TEST(frmPrinterSelection, WithoutPrintersPrintAsksForOneAndStaysOpen) {
    ScriptedInteraction ui;
    frmPrinterSelection window(ui);
    const std::optional<PrinterChoice> choice = WhileShown(
        window,
        [&] {
            EXPECT_EQ(test::Control<QComboBox>(window, "cStampanti").count(), 0);
            Click(&test::Control<QToolButton>(window, "Image1"));
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Please select a Printer !"});
            Click(&test::Control<QToolButton>(window, "Image3"));
        },
        [&] { return window.Choose("", false); });
    EXPECT_FALSE(choice);

    // A copies count that is no count is refused naming the box; the window stays for the
    // correction and prints the corrected count.
    ui.printers = {"Office"};
    // Drops the "Please select a Printer !" message so that the final comparison sees only the
    // refusals of this showing.
    ui.shown.clear();
    const std::optional<PrinterChoice> corrected = WhileShown(
        window,
        [&] {
            // Each text fails in its own way: a whole number that is too large, exponent notation,
            // a blank between digits, letters, and zero.
            for (const char* text : {"40000", "1e4", "5 6", "abc", "0"}) {
                TypeInto(&test::Control<QLineEdit>(window, "txnrCopie"), text);
                Click(&test::Control<QToolButton>(window, "Image1"));
                EXPECT_TRUE(window.isVisible()) << text;
            }
            TypeInto(&test::Control<QLineEdit>(window, "txnrCopie"), "2");
            Click(&test::Control<QToolButton>(window, "Image1"));
        },
        [&] { return window.Choose("Office", false); });
    ASSERT_TRUE(corrected);
    EXPECT_EQ(corrected->NrCopie, 2);
    // One refusal per text, in the order typed, and none for the accepted "2".
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{CopiesRefusal("40000"), CopiesRefusal("1e4"), CopiesRefusal("5 6"),
                                                       CopiesRefusal("abc"), CopiesRefusal("0")}));
}

TEST(frmPrinterSelection, TheShellKeepsOneWindowForTheRun) {
    AppState state;
    ScriptedInteraction ui;
    ui.printers = {"Office", "Plotter"};
    AppWindows windows(state, ui);
    frmPrinterSelection& window = windows.PrinterSelection();
    EXPECT_EQ(&windows.PrinterSelection(), &window);
    // The helper watches the window taken above, so this also proves that the shell's
    // ChoosePrinter shows that same object.
    std::optional<PrinterChoice> choice = WhileShown(
        window,
        [&] {
            EXPECT_EQ(test::Control<QComboBox>(window, "cStampanti").currentText(), "Plotter");
            Click(&test::Control<QToolButton>(window, "Image1"));
        },
        [&] { return windows.ChoosePrinter("Plotter", false); });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->printer, "Plotter");
    choice = WhileShown(window, [&] { Click(&test::Control<QToolButton>(window, "Image3")); }, [&] { return windows.ChoosePrinter("Plotter", false); });
    EXPECT_FALSE(choice);
    EXPECT_EQ(&windows.PrinterSelection(), &window);  // Exit unloads what it shows, not the window
}

QByteArray Png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::white);
    QByteArray bytes;
    // The buffer writes straight into the byte array, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(QtInteraction, PrintsOnlyOnAnInstalledPrinterAndAsksThroughTheShell) {
    QtInteraction ui;
    // No printer of that name: nothing is printed.
    const QByteArray png = Png(40, 20);
    PrintJob job;
    job.printer = "NEBW test printer that is not installed";
    job.orientation = PageOrientation::Landscape;
    job.pages.push_back({png.toStdString(), 40, 20});
    EXPECT_EQ(ui.Print(job), PrintResult::Failed);
    // A page that is no picture prints nothing, whatever the printer.
    job.printer.clear();
    job.pages = {{"not a picture", 1, 1}};
    EXPECT_EQ(ui.Print(job), PrintResult::Failed);
    // A job with no pages counts as failed, not as a success with nothing to do.
    job.pages.clear();
    EXPECT_EQ(ui.Print(job), PrintResult::Failed);

    // Without the shell's window the choice is Exit; with it, the window answers.
    EXPECT_FALSE(ui.ChoosePrinter("Office", true));
    std::vector<std::pair<std::string, bool>> asked;
    ui.choosePrinter = [&](const std::string& current, bool showPaperSize) -> std::optional<PrinterChoice> {
        asked.emplace_back(current, showPaperSize);
        return PrinterChoice{"Plotter", 1, "A4", 2};
    };
    const std::optional<PrinterChoice> choice = ui.ChoosePrinter("Office", false);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->printer, "Plotter");
    // There is a single entry because the earlier call came before the callback was set; both
    // arguments arrive unchanged.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{"Office", false}}));
}

TEST(QtInteraction, DrawsEachPictureOnAPageOfItsOwnAsLargeAsItsShapeAllows) {
    // The smaller of the two side ratios sets the scale. For 1200x800 in 1000x1000 that is
    // 1000/1200, so the height is 666.67, expected as 666: fractions are cut, not rounded. For
    // 100x50 in 400x300 the ratios are 4 and 6, and 4 gives 400x200.
    const struct {
        QSize picture, printable, drawn;
    } cases[] = {
        {{1200, 800}, {1000, 1000}, {1000, 666}},  // wide: the width fills the area
        {{800, 1200}, {1000, 1000}, {666, 1000}},  // tall: the height does
        {{100, 50}, {400, 300}, {400, 200}},       // a small picture grows
        {{300, 200}, {300, 200}, {300, 200}},
    };
    // The picture starts at the top left corner of the printable area and is not centred.
    for (const auto& c : cases) EXPECT_EQ(PageTarget(c.picture, c.printable), QRect(QPoint(0, 0), c.drawn));

    // Two pictures on a PDF file printer in landscape: two landscape pages.
    test::TempFolder folder;
    const QString file = QString::fromStdString(folder.File("job.pdf"));
    // Output to a PDF file needs no installed printer, so the page drawing can be tested on any
    // machine.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrintJob job;
    job.orientation = PageOrientation::Landscape;
    job.title = "Radio Link";
    job.pages = {{Png(120, 80).toStdString(), 120, 80}, {Png(80, 120).toStdString(), 80, 120}};
    ASSERT_TRUE(PrintPages(printer, job));
    // Only the job asked for landscape; the printer was given just a paper size, so PrintPages
    // must have applied the orientation, and likewise the title as document name.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.docName(), "Radio Link");
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // search.
    const QString text = QString::fromLatin1(pdf.readAll());
    // The word boundary keeps the page tree's "/Type /Pages" entry out of the count.
    EXPECT_EQ(text.count(QRegularExpression("/Type /Page\\b")), 2);
    // A4 is about 595 by 842 points; the larger figure standing first means the page lies on its
    // side, and the pattern leaves room for rounding.
    EXPECT_TRUE(text.contains(QRegularExpression("/MediaBox \\[0 0 84[12][^ ]* 59[45]")));  // A4 lying
}

TEST(WindowPage, IsThePictureOfTheWindowAsPngBytes) {
    ScriptedInteraction ui;
    frmPrinterSelection window(ui);
    // The window has not been shown at this point, so taking its picture must not depend on it
    // being on the screen.
    const PrintedPage page = WindowPage(window);
    EXPECT_EQ(page.widthPx, window.width());
    EXPECT_EQ(page.heightPx, window.height());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(page.png), "PNG"));
    EXPECT_EQ(decoded.size(), window.size());
    // A null image gives a page with no bytes, which a caller can test for.
    EXPECT_TRUE(PictureToPage(QImage()).png.empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
