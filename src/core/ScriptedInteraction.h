#pragma once
// UserInteraction for tests and headless runs: records everything shown and answers
// questions from queues. An empty queue answers Yes / Ok / cancel (nullopt).

#include "core/Interaction.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace nebw {

class ScriptedInteraction : public UserInteraction {
public:
    struct Shown {
        std::string kind;  // "message", "yesno", "okcancel", "input", "open", "save", "launch",
                           // "clipboard", "clipboard text"
        std::string text;
        std::string title;
    };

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
    void Yield() override;
    void BeginProgress(bool stoppable) override;
    void EndProgress() override;
    void BeginBusyPointer() override { ++busyPointers; }
    void EndBusyPointer() override { --busyPointers; }
    std::vector<std::string> InstalledPrinters() override;
    std::optional<PrinterChoice> ChoosePrinter(const std::string& current, bool showPaperSize) override;
    PrintResult Print(const PrintJob& job) override;
    std::optional<PrintableArea> Printable(const std::string& printer, int paperSize,
                                           PageOrientation orientation) override;
    void EndPrintCommand() override;

    // What was shown, in order.
    std::vector<Shown> shown;
    // Only the message-box texts, in order.
    std::vector<std::string> Messages() const;
    std::vector<std::string> statusTexts;
    std::vector<double> progress;
    // Each long operation's progress as it began and ended: "begin", "begin stop" (the stop
    // control offered) and "end", in order.
    std::vector<std::string> progressFrames;
    int yields = 0;
    // Busy pointers begun and not ended yet.
    int busyPointers = 0;
    // Called at every yield after counting it: a test acts here as a user acts while long work
    // yields (presses a button during a study).
    std::function<void()> onYield;
    std::vector<std::string> launched;
    // Bytes of each image file put on the clipboard, read at the call (the file may be temporary).
    std::vector<std::string> clipboardImages;
    // Each text put on the clipboard, in order.
    std::vector<std::string> clipboardTexts;

    std::deque<Answer> answers;                          // for AskYesNo / AskOkCancel
    std::deque<std::optional<std::string>> inputs;       // for InputText
    std::deque<std::optional<std::string>> files;        // for ChooseOpenFile / AskSaveFile
    // When set, answers ChooseOpenFile in place of `files` (a file of the kind the dialog asks).
    std::function<std::optional<std::string>(const std::string& folder, const std::vector<FileFilter>& filters)> openAnswer;

    std::vector<std::string> printers;                   // what InstalledPrinters answers
    std::deque<std::optional<PrinterChoice>> printerChoices;  // for ChoosePrinter; empty: Exit
    std::vector<PrintJob> printed;                        // every job printed, in order
    // Print fails (prints nothing) from this job on, counted from 0 over the jobs asked for;
    // -1: never. A failed job is not recorded in `printed`.
    int failPrintFrom = -1;
    // The same for a cancel (the user closing the PDF file dialog): Print answers Cancelled.
    int cancelPrintFrom = -1;
    int printAsked = 0;
    // The printable area of every listed printer, landscape, by paper size (A3 for kPaperA3,
    // the A4 one for any other); portrait swaps the sides. 1100 x 760 and 1560 x 1100 pixels.
    PrintableArea printableA4{16500, 11400};
    PrintableArea printableA3{23400, 16500};
    int printCommandsEnded = 0;
    // Printing handed to another seam (a desktop seam printing into a PDF file): when set, the
    // printer list, the printer choice, the printable area, the printing and the end of a print
    // command are its answers; they are still recorded here.
    UserInteraction* printingSeam = nullptr;
};

}  // namespace nebw
