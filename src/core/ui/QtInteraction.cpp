#include "core/ui/QtInteraction.h"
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
#include <QPrinter>
#include <QPrinterInfo>
#include <QRect>
#include <QSize>
#include <QUrl>

#include <cstddef>
#include <utility>

namespace nebw {

namespace {

QString FilterText(const std::vector<FileFilter>& filters) {
    QStringList parts;
    for (const auto& f : filters) {
        QStringList patterns;
        for (const auto& p : f.patterns) patterns << Qs(p);
        parts << Qs(f.description) + " (" + patterns.join(' ') + ")";
    }
    return parts.join(";;");
}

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

}  // namespace

void QtInteraction::Message(const std::string& text, const std::string& title, MessageIcon icon) {
    QMessageBox box(ToQt(icon), Qs(title), Qs(text), QMessageBox::Ok, parent_);
    box.exec();
}

Answer QtInteraction::AskYesNo(const std::string& text, const std::string& title) {
    auto r = QMessageBox::question(parent_, Qs(title), Qs(text), QMessageBox::Yes | QMessageBox::No);
    return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtInteraction::AskOkCancel(const std::string& text, const std::string& title) {
    auto r = QMessageBox::question(parent_, Qs(title), Qs(text), QMessageBox::Ok | QMessageBox::Cancel);
    return r == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

std::optional<std::string> QtInteraction::InputText(const std::string& prompt, const std::string& title,
                                                    const std::string& initial) {
    bool ok = false;
    QString s = QInputDialog::getText(parent_, Qs(title), Qs(prompt), QLineEdit::Normal, Qs(initial), &ok);
    if (!ok) return std::nullopt;
    return s.toStdString();
}

std::optional<std::string> QtInteraction::ChooseOpenFile(const std::string& title, const std::string& folder,
                                                         const std::vector<FileFilter>& filters) {
    QString s = QFileDialog::getOpenFileName(parent_, Qs(title), Qs(folder), FilterText(filters));
    if (s.isEmpty()) return std::nullopt;
    return s.toStdString();
}

std::optional<std::string> QtInteraction::ChooseSaveFile(const std::string& title, const std::string& suggested,
                                                         const std::vector<FileFilter>& filters) {
    QString s = QFileDialog::getSaveFileName(parent_, Qs(title), Qs(suggested), FilterText(filters), nullptr,
                                             QFileDialog::DontConfirmOverwrite);
    if (s.isEmpty()) return std::nullopt;
    return s.toStdString();
}

bool QtInteraction::OpenWithDefaultProgram(const std::string& pathOrUrl) {
    // Only local files and web addresses are handed to the desktop: a text from a file must not
    // be able to start anything else.
    const QString s = Qs(pathOrUrl);
    const QUrl url(s);
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https") return QDesktopServices::openUrl(url);
    if (!QFileInfo::exists(s)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(s).absoluteFilePath()));
}

bool QtInteraction::CopyImageToClipboard(const std::string& imagePath) {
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

void QtInteraction::Yield() {
    YieldMark mark(*this);
    QApplication::processEvents();
}

std::vector<std::string> QtInteraction::InstalledPrinters() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(Std(name));
    return names;
}

std::optional<PrinterChoice> QtInteraction::ChoosePrinter(const std::string& current, bool showPaperSize) {
    if (!choosePrinter) return std::nullopt;
    return choosePrinter(current, showPaperSize);
}

bool QtInteraction::Print(const PrintJob& job) {
    const QPrinterInfo info =
        job.printer.empty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(Qs(job.printer));
    if (info.isNull()) return false;
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) return false;
    return PrintPages(printer, job);
}

bool PrintPages(QPrinter& printer, const PrintJob& job) {
    // Every page is decoded first: a job with a page that is no picture prints nothing.
    std::vector<QImage> pictures;
    for (const PrintedPage& page : job.pages) {
        QImage picture;
        if (!picture.loadFromData(reinterpret_cast<const uchar*>(page.png.data()), static_cast<int>(page.png.size()),
                                  "PNG"))
            return false;
        pictures.push_back(std::move(picture));
    }
    if (pictures.empty()) return false;

    printer.setPageOrientation(job.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    if (job.copies > 0) printer.setCopyCount(job.copies);
    printer.setDocName(Qs(job.title));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        painter.drawImage(PageTarget(pictures[i].size(), painter.viewport().size()), pictures[i]);
    }
    return painter.end();
}

QRect PageTarget(QSize picture, QSize printable) {
    return QRect(QPoint(0, 0), picture.scaled(printable, Qt::KeepAspectRatio));
}

}  // namespace nebw
