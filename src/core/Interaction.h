#pragma once
// The one seam between model code and the person at the screen. Model code never talks to a
// window system directly: it asks this interface, so the same code runs behind the Qt windows,
// headless in tests (ScriptedInteraction) and in batch runs.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nebw {

enum class Answer { Yes, No, Ok, Cancel };

enum class MessageIcon { None, Information, Warning, Critical, Question };

enum class PageOrientation { Portrait, Landscape };

// How a print job ended. A cancel is the user's own choice (the PDF file dialog closed without a
// file) and ends the print command quietly; a failure is reported.
enum class PrintResult {
    Printed,
    Cancelled,  // nothing printed, the user declined
    Failed,     // nothing printed, the printer could not be used
};

// One printed page, printed as large as the page allows with its shape kept: either a picture of
// it (PNG bytes) or a recorded drawing (`drawing`, the window system's own recording of the page's
// paint calls), which the printer renders at its own resolution with its texts kept as text.
// widthPx and heightPx are the page's size in screen pixels (1/96 inch).
struct PrintedPage {
    std::string png;
    int widthPx = 0;
    int heightPx = 0;
    std::string drawing = {};
};

// Paper size codes of the printer settings.
inline constexpr int kPaperA3 = 8;
inline constexpr int kPaperA4 = 9;

// One print job on a printer named by its device name.
struct PrintJob {
    std::string printer;  // device name; empty: the system's default printer
    PageOrientation orientation = PageOrientation::Portrait;
    int copies = 0;  // 0: as many as the printer's own copies setting says
    int paperSize = 0;  // kPaperA3, kPaperA4; 0: the printer's own
    int dpi = 0;  // print quality in dots per inch; 0: the printer's own
    std::string title;  // the job's name in the printer queue
    std::vector<PrintedPage> pages;
};

// The part of a sheet a printer can print on, in twips (1/1440 inch).
struct PrintableArea {
    int widthTwips = 0;
    int heightTwips = 0;
};

// The pseudo-printer of the desktop seam that prints into a PDF file (where no print queue exists).
inline constexpr const char* kPdfFilePrinter = "PDF file";

// What the printer selection window hands back after Print.
struct PrinterChoice {
    std::string printer;  // device name
    int NrCopie = 1;
    std::string PrSize = "A4";
    int Orientamento = 2;  // 2: landscape
};

// A file filter as "description" + patterns ("Project files", {"*.NEB"}).
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};

class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // Message box with an OK button.
    virtual void Message(const std::string& text, const std::string& title = "NEBW",
                         MessageIcon icon = MessageIcon::None) = 0;
    // Yes/No question; returns Answer::Yes or Answer::No.
    virtual Answer AskYesNo(const std::string& text, const std::string& title = "NEBW") = 0;
    // OK/Cancel question; returns Answer::Ok or Answer::Cancel.
    virtual Answer AskOkCancel(const std::string& text, const std::string& title = "NEBW") = 0;
    // Text input box; nullopt when cancelled.
    virtual std::optional<std::string> InputText(const std::string& prompt, const std::string& title,
                                                 const std::string& initial) = 0;
    // File dialogs; nullopt when cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                                      const std::vector<FileFilter>& filters) = 0;
    // The save dialog: the path chosen, nullopt when cancelled. A name no file can be saved under
    // (SaveNameRefusal: empty, blanks only, too long) is refused with a message and the dialog
    // asks again from it, so that no save starts with one.
    std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& suggested,
                                              const std::vector<FileFilter>& filters);
    // The window system's save dialog itself, the path as the user closed it on; commands call
    // ChooseSaveFile.
    virtual std::optional<std::string> AskSaveFile(const std::string& title, const std::string& suggested,
                                                   const std::vector<FileFilter>& filters) = 0;
    // Opens a file or address with the program the desktop associates with it.
    virtual bool OpenWithDefaultProgram(const std::string& pathOrUrl) = 0;
    // Puts the picture of an image file (PNG, BMP) on the clipboard as a bitmap; false when the
    // file cannot be read as a picture. The file is read at once and may be deleted afterwards.
    virtual bool CopyImageToClipboard(const std::string& imagePath) = 0;
    // Replaces the clipboard's content by a plain text (UTF-8).
    virtual void CopyTextToClipboard(const std::string& text) = 0;
    // Status strip text of the main window.
    virtual void SetStatus(const std::string& text) = 0;
    // Progress of a long operation, 0..1; HideProgress when it ends.
    virtual void SetProgress(double fraction) = 0;
    virtual void HideProgress() = 0;
    // Lets the window system repaint and deliver input (the Stop button, Esc) during long loops.
    virtual void Yield() = 0;
    // Yield from a loop that yields many times a second (a study's rows and blocks, the terrain's
    // and the elevation map's rows, the count's towns): the window system's turn only when one is
    // due. A yield before a long step that does not yield is a plain Yield, which always has it.
    void YieldInLoop() {
        if (TurnDue()) Yield();
    }
    // Whether a loop's yield has its turn now: always, unless the seam keeps a loop's turns apart.
    virtual bool TurnDue() const { return true; }
    // A long operation with a progress of its own: the progress shown at 0, the pointer busy and,
    // when `stoppable`, the stop control offered in place of what it stands for (its press sets the
    // operation's stop flag during a Yield). EndProgress puts all of it back; the operation calls it
    // on every way out, and the status line shows its last text at once.
    virtual void BeginProgress(bool stoppable) = 0;
    virtual void EndProgress() = 0;
    // The busy pointer over every window for as long as a user command runs (the command scope
    // holds it from the outermost command's start to its end). Each Begin is ended by one End;
    // pairs nest.
    virtual void BeginBusyPointer() = 0;
    virtual void EndBusyPointer() = 0;

    // Printing. Installed printers by device name, in the system's order.
    virtual std::vector<std::string> InstalledPrinters() = 0;
    // The printer selection window, modal; `current` is the device name selected when its list is
    // built. The paper-size choice is shown only when asked. nullopt: the user chose Exit.
    virtual std::optional<PrinterChoice> ChoosePrinter(const std::string& current, bool showPaperSize) = 0;
    // Prints the pages.
    virtual PrintResult Print(const PrintJob& job) = 0;
    // The printable area of a printer for a paper size (kPaperA3, kPaperA4; 0 the printer's own)
    // and orientation; nullopt when the printer is not there.
    virtual std::optional<PrintableArea> Printable(const std::string& printer, int paperSize,
                                                   PageOrientation orientation) = 0;
    // A print command ends: the pages it printed since it began form one document (the PDF file
    // pseudo-printer writes them into one file). Every print command calls it on every way out.
    virtual void EndPrintCommand() = 0;

    // How many turns of the window system are under way on this seam. A command that starts while
    // one is came from the user during another command's yield, not from that command itself.
    int YieldDepth() const { return yieldDepth_; }

    // Held on the seam by whatever gives the window system its turn (an implementation's Yield, a
    // window's own turn during a run), so that a command the user starts then is checked as one.
    class YieldMark {
    public:
        explicit YieldMark(UserInteraction& ui) : ui_(ui) { ++ui_.yieldDepth_; }
        ~YieldMark() { --ui_.yieldDepth_; }
        YieldMark(const YieldMark&) = delete;
        YieldMark& operator=(const YieldMark&) = delete;

    private:
        UserInteraction& ui_;
    };

private:
    int yieldDepth_ = 0;
};

// A progress begun and not ended yet, handed on to whoever finishes the work it shows (a study's
// overlay refresh and population count, which its stop control still stops); it ends when
// dropped, on every way out.
class OpenProgress {
public:
    OpenProgress() = default;
    explicit OpenProgress(UserInteraction& ui) : ui_(&ui) {}
    OpenProgress(OpenProgress&& other) noexcept : ui_(std::exchange(other.ui_, nullptr)) {}
    OpenProgress& operator=(OpenProgress&& other) noexcept {
        if (this != &other) {
            End();
            ui_ = std::exchange(other.ui_, nullptr);
        }
        return *this;
    }
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;
    ~OpenProgress() { End(); }

    bool IsOpen() const { return ui_ != nullptr; }
    void End() noexcept {
        if (UserInteraction* ui = std::exchange(ui_, nullptr)) {
            try {
                ui->EndProgress();
            } catch (...) {
                // Dropped on a way out: the progress is gone either way.
            }
        }
    }

private:
    UserInteraction* ui_ = nullptr;
};

}  // namespace nebw
