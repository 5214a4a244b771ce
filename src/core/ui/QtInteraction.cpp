/*
 * Carries out the program's requests to the user and the desktop through Qt: modal dialogs,
 * clipboard, status and progress sinks, event turns and printing. A print job is decoded
 * completely before anything is drawn; it then goes to a printer as a document of its own or, for
 * the PDF printer, is appended to a file that stays open between Print calls. That open file is
 * shared state: the first job asks for its name, later jobs add pages, and EndPrintCommand closes
 * it and resets the state for the next command.
 */
#include "core/ui/QtInteraction.h"
#include "core/ExportedFile.h"
#include "core/FileFields.h"
#include "core/SaveNames.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WindowKit.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QUrl>

#include <QRegularExpression>

#include <cstddef>
#include <utility>
#include <vector>

namespace nebw {

namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// One page of a job, decoded: a picture or a recorded drawing.
struct PageContent {
    QImage picture;
    QPicture drawing;
    // The size the page is fitted by: the picture's own, or for a drawing the one the job states.
    QSize size;
    bool isDrawing = false;
};

// A page that carries both forms is taken as a drawing; its PNG is not looked at.
bool Decode(const PrintedPage& page, PageContent& out) {
    if (!page.drawing.empty()) {
        QByteArray bytes = QByteArray::fromStdString(page.drawing);
        out.drawing.setData(bytes.constData(), static_cast<uint>(bytes.size()));
        if (out.drawing.isNull()) return false;
        out.isDrawing = true;
        out.size = QSize(page.widthPx, page.heightPx);
        // A drawing without a width or height is refused here because DrawPage divides by both.
        return !out.size.isEmpty();
    }
    if (!out.picture.loadFromData(reinterpret_cast<const uchar*>(page.png.data()), static_cast<int>(page.png.size()),
                                  "PNG"))
        return false;
    out.size = out.picture.size();
    return true;
}

bool DecodeAll(const PrintJob& job, std::vector<PageContent>& pages) {
    for (const PrintedPage& page : job.pages) {
        PageContent content;
        if (!Decode(page, content)) return false;
        pages.push_back(std::move(content));
    }
    // A job without pages counts as a failure, so no empty document is begun and no file name is
    // asked for.
    return !pages.empty();
}

void DrawPage(QPainter& painter, PageContent& page) {
    const QRect target = PageTarget(page.size, painter.viewport().size());
    if (!page.isDrawing) {
        painter.drawImage(target, page.picture);
        return;
    }
    // The drawing is played in its own pixels, scaled onto the printer's: lines and texts are
    // rendered by the printer at its resolution. Playing a recorded drawing already scales it by
    // the device's resolution over the recording's, so only the rest of the fit is ours.
    painter.save();
    painter.translate(target.topLeft());
    // Example: a drawing recorded at 96 dpi and played at 1200 dpi is enlarged 12.5 times by play
    // itself. If its 800 pixels are to fill a target 8000 wide, the whole factor is 10, so the
    // scale set here is 10 / 12.5 = 0.8.
    const double dpiX = static_cast<double>(painter.device()->logicalDpiX()) / page.drawing.logicalDpiX();
    const double dpiY = static_cast<double>(painter.device()->logicalDpiY()) / page.drawing.logicalDpiY();
    painter.scale(static_cast<double>(target.width()) / page.size.width() / dpiX,
                  static_cast<double>(target.height()) / page.size.height() / dpiY);
    // The clip is given in the scaled coordinates, before play adds its own factor: in the example
    // 800 * 12.5 = 10000 units, which at 0.8 are the target's 8000. It keeps strokes outside the
    // recorded page off the paper.
    painter.setClipRect(QRectF(0, 0, page.size.width() * dpiX, page.size.height() * dpiY));
    page.drawing.play(&painter);
    painter.restore();
}

// Any size other than A3 becomes A4. Zero, for no size given, is held back by ApplyJobSettings.
QPageSize::PageSizeId PaperId(int paperSize) {
    return paperSize == kPaperA3 ? QPageSize::A3 : QPageSize::A4;
}

}  // namespace

QString FileFilterText(const std::vector<FileFilter>& filters) {
    // A description that already ends in its patterns ("File NEB (*.NEB)") has them replaced by
    // the whole list rather than a second list appended: the dialog shows each filter's patterns
    // once. Words in brackets ("Log (tab separated)") are not patterns and stay.
    static const QRegularExpression trailingPatterns(R"(\s*\([^()]*[*?][^()]*\)\s*$)");
    QStringList parts;
    for (const auto& f : filters) {
        QStringList patterns;
        for (const auto& p : f.patterns) patterns << Qs(p);
        QString description = Qs(f.description);
        // "File NEB (*.NEB)" with the patterns *.NEB and *.TXT becomes "File NEB (*.NEB *.TXT)".
        // Only a last bracket holding * or ? is removed.
        description.remove(trailingPatterns);
        parts << description + " (" + patterns.join(' ') + ")";
    }
    return parts.join(";;");
}

QtInteraction::QtInteraction(QWidget* parent) : parent_(parent) {}

QtInteraction::~QtInteraction() {
    // A document still open is finished quietly: there is no one left to tell.
    if (pdfPainter_) pdfPainter_->end();
}

void QtInteraction::Message(const std::string& text, const std::string& title, MessageIcon icon) {
    const NormalPointer pointer;
    QMessageBox box(ToQt(icon), Qs(title), Qs(text), QMessageBox::Ok, parent_);
    box.exec();
}

Answer QtInteraction::AskYesNo(const std::string& text, const std::string& title) {
    const NormalPointer pointer;
    auto r = QMessageBox::question(parent_, Qs(title), Qs(text), QMessageBox::Yes | QMessageBox::No);
    return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtInteraction::AskOkCancel(const std::string& text, const std::string& title) {
    const NormalPointer pointer;
    auto r = QMessageBox::question(parent_, Qs(title), Qs(text), QMessageBox::Ok | QMessageBox::Cancel);
    return r == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

std::optional<std::string> QtInteraction::InputText(const std::string& prompt, const std::string& title,
                                                    const std::string& initial) {
    const NormalPointer pointer;
    bool ok = false;
    QString s = QInputDialog::getText(parent_, Qs(title), Qs(prompt), QLineEdit::Normal, Qs(initial), &ok);
    // ok tells Cancel from an empty text that was accepted, which is returned as an empty string.
    if (!ok) return std::nullopt;
    return s.toStdString();
}

std::optional<std::string> QtInteraction::ChooseOpenFile(const std::string& title, const std::string& folder,
                                                         const std::vector<FileFilter>& filters) {
    const NormalPointer pointer;
    QString s = QFileDialog::getOpenFileName(parent_, Qs(title), Qs(folder), FileFilterText(filters));
    if (s.isEmpty()) return std::nullopt;
    return s.toStdString();
}

std::optional<std::string> QtInteraction::AskSaveFile(const std::string& title, const std::string& suggested,
                                                      const std::vector<FileFilter>& filters) {
    const NormalPointer pointer;
    QString start = Qs(suggested);
    for (;;) {
        // The dialog asks no overwrite question, so the path returned may name an existing file.
        const QString s = QFileDialog::getSaveFileName(parent_, Qs(title), start, FileFilterText(filters), nullptr,
                                                       QFileDialog::DontConfirmOverwrite);
        if (s.isEmpty()) return std::nullopt;
        // A name with a wildcard (the suggested "*.CSV" saved as it stands) is a pattern, not a
        // file: the dialog opens again on it for a name.
        const QString name = QFileInfo(s).fileName();
        if (!name.contains(u'*') && !name.contains(u'?')) return s.toStdString();
        start = s;
    }
}

bool QtInteraction::OpenWithDefaultProgram(const std::string& pathOrUrl) {
    // Only local files and web addresses are handed to the desktop: a text from a file must not
    // be able to start anything else.
    const QString s = Qs(pathOrUrl);
    const QUrl url(s);
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https") return QDesktopServices::openUrl(url);
    // Any other scheme falls through to this test, the drive letter of a Windows path included,
    // and is opened only if a file of that name exists.
    if (!QFileInfo::exists(s)) return false;
    // The path is made absolute because fromLocalFile turns a relative one into a relative URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(s).absoluteFilePath()));
}

bool QtInteraction::CopyImageToClipboard(const std::string& imagePath) {
    // The picture is read into memory here, so the caller may delete the file afterwards, as
    // CopyPictureToClipboard does with its temporary folder.
    const QImage image(Qs(imagePath));
    if (image.isNull()) return false;
    QApplication::clipboard()->setImage(image);
    return true;
}

void QtInteraction::CopyTextToClipboard(const std::string& text) {
    QApplication::clipboard()->setText(Qs(text));
}

void QtInteraction::SetStatus(const std::string& text) {
    if (statusSink) statusSink(text);
}

void QtInteraction::SetProgress(double fraction) {
    if (progressSink) progressSink(fraction);
}

void QtInteraction::HideProgress() {
    if (progressSink) progressSink(-1);
}

void QtInteraction::BeginProgress(bool) {
    // Override cursors form a stack: each Begin needs exactly one End, or the hourglass stays or
    // an outer caller's cursor is taken away.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (progressSink) progressSink(0);
}

void QtInteraction::EndProgress() {
    if (progressSink) progressSink(-1);
    QApplication::restoreOverrideCursor();
}

void QtInteraction::BeginBusyPointer() {
    // Without an application object there is no cursor to set, and the call does nothing.
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtInteraction::EndBusyPointer() {
    if (qApp) QApplication::restoreOverrideCursor();
}

// Before the first turn there is no mark, so a turn is due at once. After a turn that ended at 100
// ms, a yield at 108 ms is not due and one at 110 ms is.
bool QtInteraction::TurnDue() const { return !lastTurn_ || clock() - *lastTurn_ >= kTurnGap; }

void QtInteraction::Yield() {
    YieldMark mark(*this);
    QApplication::processEvents();
    // The time is read after the events are handled, so even a slow repaint is followed by a full
    // gap for the work.
    lastTurn_ = clock();
}

std::vector<std::string> QtInteraction::InstalledPrinters() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(Std(name));
    // This entry is no printer Qt knows: Print and Printable compare the name with it before they
    // ask for a QPrinterInfo.
    names.push_back(kPdfFilePrinter);
    return names;
}

std::optional<PrinterChoice> QtInteraction::ChoosePrinter(const std::string& current, bool showPaperSize) {
    if (!choosePrinter) return std::nullopt;
    const NormalPointer pointer;
    return choosePrinter(current, showPaperSize);
}

PrintResult QtInteraction::Print(const PrintJob& job) {
    if (job.printer == kPdfFilePrinter) return PrintToPdfFile(job);
    const QPrinterInfo info =
        job.printer.empty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(Qs(job.printer));
    // An unknown name ends here, and so does an empty one on a system without a default printer.
    if (info.isNull()) return PrintResult::Failed;
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) return PrintResult::Failed;
    return PrintPages(printer, job) ? PrintResult::Printed : PrintResult::Failed;
}

std::optional<PrintableArea> QtInteraction::Printable(const std::string& printerName, int paperSize,
                                                      PageOrientation orientation) {
    std::unique_ptr<QPrinter> printer;
    if (printerName == kPdfFilePrinter) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        const QPrinterInfo info =
            printerName.empty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(Qs(printerName));
        if (info.isNull()) return std::nullopt;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    PrintJob job;
    job.orientation = orientation;
    job.paperSize = paperSize;
    // The same settings as for a real job are applied first, since paper and orientation decide
    // the paint rectangle.
    ApplyJobSettings(*printer, job);
    const QRectF area = printer->pageLayout().paintRect(QPageLayout::Point);
    // Points times 20 gives twentieths of a point, and the added 0.5 rounds to the nearest: a
    // width of 559.28 points becomes 11185.6 and then 11186.
    return PrintableArea{static_cast<int>(area.width() * 20 + 0.5), static_cast<int>(area.height() * 20 + 0.5)};
}

PrintResult QtInteraction::PrintToPdfFile(const PrintJob& job) {
    std::vector<PageContent> pages;
    // Decoding comes before the file choice, so a bad job opens no dialog and adds nothing to a
    // file already open.
    if (!DecodeAll(job, pages)) return PrintResult::Failed;
    // After one cancelled choice the command's remaining jobs are turned away without asking
    // again.
    if (pdfRefused_) return PrintResult::Cancelled;
    const int copies = job.copies > 1 ? job.copies : 1;
    if (!pdf_) {
        // A name typed without ".pdf" gets it, as the dialog's filter promises.
        const std::optional<std::string> file = ChooseSaveFileWithExtension(
            *this, "Print to PDF file", job.title + ".pdf", {{"PDF files", {"*.pdf"}}}, ".pdf");
        if (!file) {
            pdfRefused_ = true;
            return PrintResult::Cancelled;
        }
        pdfPath_ = *file;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(Qs(pdfPath_));
        printer->setResolution(1200);  // fixed for the whole file; drawings stay vector
        PrintJob layout = job;
        // A resolution of 0 makes ApplyJobSettings leave the 1200 set above.
        layout.dpi = 0;
        ApplyJobSettings(*printer, layout);
        printer->setDocName(Qs(job.title));
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(printer.get())) return PrintResult::Failed;
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The members are set together and only once painting has begun, so a set pdf_ means a
        // usable pdfPainter_.
        pdf_ = std::move(printer);
        pdfPainter_ = std::move(painter);
    } else {
        PrintJob layout = job;
        layout.dpi = 0;
        // Paper size and orientation take effect with the next page, so they are set before
        // newPage; a landscape job can thus follow a portrait one in the same file.
        ApplyJobSettings(*pdf_, layout);
        if (!pdf_->newPage()) return PrintResult::Failed;
    }
    // The first page is already open, through the painter's begin or the newPage above; another
    // newPage would leave a blank one.
    bool first = true;
    // Copies are written out as repeated sets: two copies of pages A and B give A, B, A, B.
    for (int copy = 0; copy < copies; ++copy) {
        for (PageContent& page : pages) {
            if (!first && !pdf_->newPage()) return PrintResult::Failed;
            first = false;
            DrawPage(*pdfPainter_, page);
        }
    }
    return PrintResult::Printed;
}

void QtInteraction::EndPrintCommand() {
    // The file is whole only once its painter ends: then the strip says where it is, as after
    // every export (the dialog may have been answered with its suggestion, unread).
    const bool open = pdfPainter_ != nullptr;
    // A command without an open PDF leaves both flags false and so reports nothing.
    const bool written = open && pdfPainter_->end();
    pdfPainter_.reset();
    pdf_.reset();
    // The refusal lasts for one command; kept longer, it would cancel every later PDF job unasked.
    pdfRefused_ = false;
    const std::string path = std::exchange(pdfPath_, std::string());
    if (written) SetStatus(kExportedFileStatus + QFileInfo(Qs(path)).absoluteFilePath().toStdString());
    else if (open) Message("Printing on " + std::string(kPdfFilePrinter) + " failed\n" + path, "NEBW", MessageIcon::Critical);
}

void ApplyJobSettings(QPrinter& printer, const PrintJob& job) {
    // Zero keeps the paper size the printer already has. The orientation has no such value and is
    // set each time.
    if (job.paperSize != 0) printer.setPageSize(QPageSize(PaperId(job.paperSize)));
    printer.setPageOrientation(job.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    if (job.dpi > 0) printer.setResolution(job.dpi);
}

bool PrintPages(QPrinter& printer, const PrintJob& job) {
    // Every page is decoded first: a job with a page that is neither prints nothing.
    std::vector<PageContent> pages;
    if (!DecodeAll(job, pages)) return false;

    // The settings must precede begin: a resolution set while a painter is active has no effect.
    ApplyJobSettings(printer, job);
    // Here the copies are left to the printer, so each page is drawn once, unlike in
    // PrintToPdfFile.
    if (job.copies > 0) printer.setCopyCount(job.copies);
    printer.setDocName(Qs(job.title));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // begin has opened the first page, so only the later ones ask for a new one.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        DrawPage(painter, pages[i]);
    }
    return painter.end();
}

QRect PageTarget(QSize picture, QSize printable) {
    // A picture of 800 by 600 on an area of 9000 by 12000 is limited by the width: the factor is
    // 11.25 and the result 9000 by 6750. Small pictures are enlarged in the same way.
    return QRect(QPoint(0, 0), picture.scaled(printable, Qt::KeepAspectRatio));
}

}  // namespace nebw
