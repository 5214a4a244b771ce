#pragma once
// UserInteraction on Qt: message boxes, input and file dialogs, the desktop's default programs.
// Status text and progress go to whatever the main window connects. Printing goes to the printers
// Qt's print support lists; the printer selection window is the application shell's, shown
// through the choosePrinter hook.

#include "core/Interaction.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class QRect;
class QSize;
class QWidget;

namespace nebw {

class QtInteraction : public UserInteraction {
public:
    explicit QtInteraction(QWidget* parent = nullptr);
    ~QtInteraction() override;
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Message(const std::string& text, const std::string& title, MessageIcon icon) override;
    Answer AskYesNo(const std::string& text, const std::string& title) override;
    Answer AskOkCancel(const std::string& text, const std::string& title) override;
    std::optional<std::string> InputText(const std::string& prompt, const std::string& title,
                                         const std::string& initial) override;
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                              const std::vector<FileFilter>& filters) override;
    std::optional<std::string> AskSaveFile(const std::string& title, const std::string& suggested,
                                           const std::vector<FileFilter>& filters) override;
    bool OpenWithDefaultProgram(const std::string& pathOrUrl) override;
    bool CopyImageToClipboard(const std::string& imagePath) override;
    void CopyTextToClipboard(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void SetProgress(double fraction) override;
    void HideProgress() override;
    // The window system's turn: its events handled and what changed repainted.
    void Yield() override;
    // A loop's yield has its turn once kTurnGap has passed since the last turn ended. A study yields
    // some thousand times a second, and each turn repaints whatever changed since the last (the
    // status line, the progress bar, the map), which takes longer than the work between two yields;
    // what a yield without its turn would have shown shows at the next turn.
    bool TurnDue() const override;
    static constexpr std::chrono::milliseconds kTurnGap{10};
    // Where Yield reads the time (tests set their own).
    std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
    // The pointer is busy from BeginProgress to EndProgress; the progress goes to progressSink.
    void BeginProgress(bool stoppable) override;
    void EndProgress() override;
    // The busy pointer is the application's override cursor, an hourglass.
    void BeginBusyPointer() override;
    void EndBusyPointer() override;
    std::vector<std::string> InstalledPrinters() override;
    std::optional<PrinterChoice> ChoosePrinter(const std::string& current, bool showPaperSize) override;
    PrintResult Print(const PrintJob& job) override;
    std::optional<PrintableArea> Printable(const std::string& printer, int paperSize,
                                           PageOrientation orientation) override;
    void EndPrintCommand() override;

    std::function<void(const std::string&)> statusSink;
    std::function<void(double)> progressSink;  // negative: hide
    // Shows the printer selection window modally (ChoosePrinter's arguments and answer); without
    // it ChoosePrinter answers nullopt, as Exit does.
    std::function<std::optional<PrinterChoice>(const std::string& current, bool showPaperSize)> choosePrinter;

private:
    PrintResult PrintToPdfFile(const PrintJob& job);

    QWidget* parent_;
    // The PDF file of the print command under way, open from its first page to EndPrintCommand.
    std::unique_ptr<QPrinter> pdf_;
    std::unique_ptr<QPainter> pdfPainter_;
    bool pdfRefused_ = false;  // the command's file choice was cancelled: its pages print nowhere
    std::string pdfPath_;      // the file of pdf_
    std::optional<std::chrono::steady_clock::time_point> lastTurn_;  // the end of Yield's last turn
};

// Print's work once the printer is chosen (tests hand it a PDF file printer): the job's
// orientation, paper size and resolution (each only when given), copies (only when above 0) and
// name, then one page per picture or drawing, each placed by PageTarget. False, with nothing
// printed, when a page is neither a PNG picture nor a drawing, or there is none.
bool PrintPages(QPrinter& printer, const PrintJob& job);
// The job's paper size, orientation and resolution set on a printer.
void ApplyJobSettings(QPrinter& printer, const PrintJob& job);
// The dialog's filter text: "description (patterns)" per filter, joined by ";;".
QString FileFilterText(const std::vector<FileFilter>& filters);
// Where a picture goes on a page: from the printable area's corner, as large as the area allows
// with the picture's shape kept.
QRect PageTarget(QSize picture, QSize printable);

}  // namespace nebw
