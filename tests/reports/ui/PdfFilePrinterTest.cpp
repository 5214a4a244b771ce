/*
 * Checks printing into a PDF file through the real Qt seam, with just the save dialog replaced. A
 * print command may consist of several Print calls: the first asks for the file, the later ones
 * share that answer, and EndPrintCommand finishes the command so that the next one asks anew. The
 * tests count the questions asked and search the bytes of the finished PDF for pages, fonts and
 * sizes.
 */
#include "core/ui/WindowPage.h"

#include "core/ui/QtInteraction.h"
#include "support/TempFolder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The Qt seam with its file question answered from a list, as a user answers the save dialog.
class AnsweredQtInteraction : public QtInteraction {
public:
    // Answers are used up from the front, one for each dialog. An empty list answers as a
    // cancelled dialog does, and the recorded titles let the tests count how often the user was
    // asked.
    std::optional<std::string> AskSaveFile(const std::string& title, const std::string&,
                                           const std::vector<FileFilter>&) override {
        asked.push_back(title);
        if (files.empty()) return std::nullopt;
        std::optional<std::string> file = files.front();
        files.pop_front();
        return file;
    }
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> asked;
};

QString PdfText(const std::string& path) {
    QFile pdf(QString::fromStdString(path));
    if (!pdf.open(QIODevice::ReadOnly)) return {};
    // Latin-1 turns each byte into one character, so binary parts of the PDF cannot upset the
    // search.
    return QString::fromLatin1(pdf.readAll());
}

// The word boundary leaves out "/Type /Pages", the node that holds the page list, which would
// otherwise be counted too.
int PageCount(const QString& pdf) { return static_cast<int>(pdf.count(QRegularExpression("/Type /Page\\b"))); }

PrintedPage PngPage() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    return PictureToPage(image);
}

TEST(PdfFilePrinter, IsListedLastAndHasThePrintableAreaOfItsPaper) {
    AnsweredQtInteraction ui;
    const std::vector<std::string> printers = ui.InstalledPrinters();
    ASSERT_FALSE(printers.empty());
    EXPECT_EQ(printers.back(), kPdfFilePrinter);

    const std::optional<PrintableArea> a4 = ui.Printable(kPdfFilePrinter, kPaperA4, PageOrientation::Landscape);
    const std::optional<PrintableArea> a3 = ui.Printable(kPdfFilePrinter, kPaperA3, PageOrientation::Landscape);
    const std::optional<PrintableArea> tall = ui.Printable(kPdfFilePrinter, kPaperA4, PageOrientation::Portrait);
    ASSERT_TRUE(a4 && a3 && tall);
    // A4 lying is 16838 x 11906 twips; the printable area lies within it, a margin around.
    EXPECT_LE(a4->widthTwips, 16838);
    EXPECT_GT(a4->widthTwips, 15000);
    EXPECT_LE(a4->heightTwips, 11906);
    EXPECT_GT(a4->heightTwips, 10000);
    // The long side of A3 is about 1.41 times that of A4, so a factor of 1.3 leaves room for the
    // margins.
    EXPECT_GT(a3->widthTwips, a4->widthTwips * 13 / 10);
    // Standing and lying paper must have the same margins, turned with the page.
    EXPECT_EQ(tall->widthTwips, a4->heightTwips);
    EXPECT_FALSE(ui.Printable("NEBW test printer that is not installed", kPaperA4, PageOrientation::Landscape));
}

TEST(PdfFilePrinter, PutsEveryPageOfOneCommandIntoOneFileAskedForOnce) {
    test::TempFolder folder;
    AnsweredQtInteraction ui;
    const std::string first = folder.File("report.pdf");
    const std::string second = folder.File("again.pdf");
    ui.files = {first, second};

    QWidget page;
    page.resize(300, 200);
    auto* label = new QLabel("Station table NEBW", &page);
    label->move(10, 10);
    label->adjustSize();

    PrintJob drawing;
    drawing.printer = kPdfFilePrinter;
    drawing.orientation = PageOrientation::Landscape;
    drawing.copies = 2;
    drawing.title = "Report";
    drawing.pages = {DrawingPage(page)};
    // A widget is kept as drawing commands and not as a picture; that is why its text can reach
    // the PDF as text.
    ASSERT_FALSE(drawing.pages[0].drawing.empty());
    EXPECT_TRUE(drawing.pages[0].png.empty());
    ASSERT_EQ(ui.Print(drawing), PrintResult::Printed);
    PrintJob picture = drawing;
    picture.copies = 1;
    picture.paperSize = kPaperA3;
    picture.dpi = 1200;
    picture.pages = {PngPage()};
    ASSERT_EQ(ui.Print(picture), PrintResult::Printed);
    EXPECT_EQ(ui.asked.size(), 1u);
    // The pages are read after this call because the file is complete only once the command has
    // ended.
    ui.EndPrintCommand();

    const QString pdf = PdfText(first);
    EXPECT_EQ(PageCount(pdf), 3);  // two copies of the drawing, then the picture
    EXPECT_TRUE(pdf.contains("/FontFile"));  // the drawing's text is text, with its font
    // A3 lying is 420 x 297 mm, that is 1190.55 x 841.89 points at 72 to the inch. The pattern
    // allows for rounding, while an A4 page, 842 points wide, cannot match.
    EXPECT_TRUE(pdf.contains(QRegularExpression("/MediaBox \\[0 0 11(89|9[01])[^ ]* 84[12]")));  // the A3 page

    // The next command asks again and writes a file of its own.
    ASSERT_EQ(ui.Print(picture), PrintResult::Printed);
    ui.EndPrintCommand();
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(PageCount(PdfText(second)), 1);
    // The second command must leave the first file as it was.
    EXPECT_EQ(PageCount(PdfText(first)), 3);
}

TEST(PdfFilePrinter, ACancelledFileChoicePrintsNothingAndIsNotAskedAgainInThatCommand) {
    AnsweredQtInteraction ui;
    PrintJob job;
    job.printer = kPdfFilePrinter;
    job.pages = {PngPage()};
    // No answers are listed, so the dialog counts as cancelled. The second Print must remember
    // that without asking, and after EndPrintCommand the question comes again, which makes two.
    EXPECT_EQ(ui.Print(job), PrintResult::Cancelled);
    EXPECT_EQ(ui.Print(job), PrintResult::Cancelled);
    EXPECT_EQ(ui.asked.size(), 1u);
    ui.EndPrintCommand();
    EXPECT_EQ(ui.Print(job), PrintResult::Cancelled);
    EXPECT_EQ(ui.asked.size(), 2u);
    // A job that is no page asks nothing.
    ui.EndPrintCommand();
    // The bytes are no readable picture. A new command has begun, yet the count stays at 2: the
    // page is checked before the user is asked for a file.
    job.pages = {{"not a picture", 1, 1}};
    EXPECT_EQ(ui.Print(job), PrintResult::Failed);
    EXPECT_EQ(ui.asked.size(), 2u);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
