/*
 * Runs one print command from the printer choice to the outcome. The current printer is noted as
 * the saved one, the user's choice replaces it for the job, and a guard object ends the command
 * and, if asked, puts the saved printer back. Pages are rendered only after a printer is chosen.
 */
#include "reports/PrintCommand.h"

#include "startup/StartupSequence.h"

#include <optional>
#include <utility>

namespace nebw {

namespace {

// Ends the print command's document and makes the saved printer current again however the command
// ends, unless the chosen one stays.
class SavedPrinterBack {
public:
    SavedPrinterBack(UserInteraction& ui, StartupState& startup, PrinterAfterPrint after)
        : ui_(ui), startup_(startup), after_(after) {}
    // Runs on every way out of PrintWindowPage once the guard exists, including an exception from
    // rendering or printing.
    ~SavedPrinterBack() {
        ui_.EndPrintCommand();
        if (after_ == PrinterAfterPrint::Saved) startup_.CurrentPrinter = startup_.AppSavedPrinter;
    }
    SavedPrinterBack(const SavedPrinterBack&) = delete;
    SavedPrinterBack& operator=(const SavedPrinterBack&) = delete;

private:
    UserInteraction& ui_;
    StartupState& startup_;
    PrinterAfterPrint after_;
};

}  // namespace

PrintOutcome PrintWindowPage(UserInteraction& ui, StartupState& startup, const std::string& title,
                             const PageRenderer& render, PageOrientation orientation, PrinterAfterPrint after) {
    // When no match is found, the printer saved earlier is kept.
    if (const std::optional<std::string> saved = FindSavedPrinter(ui.InstalledPrinters(), startup.CurrentPrinter))
        startup.AppSavedPrinter = *saved;
    const std::optional<PrinterChoice> choice = ui.ChoosePrinter(startup.CurrentPrinter, false);
    // Cancelling here leaves before the guard is made, so the current printer is unchanged and
    // EndPrintCommand is not called.
    if (!choice) return PrintOutcome::Cancelled;

    SavedPrinterBack back(ui, startup, after);
    startup.CurrentPrinter = choice->printer;
    PrintJob job;
    job.printer = startup.CurrentPrinter;
    job.orientation = orientation;
    job.copies = 0;  // the printer's own copies setting
    job.title = title;
    if (render) job.pages = render();
    // A missing renderer also ends here, as the page list then stays empty.
    if (job.pages.empty()) return PrintOutcome::NotPrinted;
    switch (ui.Print(job)) {
        case PrintResult::Printed: return PrintOutcome::Printed;
        case PrintResult::Cancelled: return PrintOutcome::Cancelled;
        case PrintResult::Failed: break;
    }
    return PrintOutcome::NotPrinted;
}

PrintOutcome PrintWindowPage(UserInteraction& ui, StartupState& startup, const std::string& title,
                             std::vector<PrintedPage> pages) {
    // The pages are moved out, so the callback can deliver them once; the function above calls it
    // a single time.
    return PrintWindowPage(ui, startup, title, [&pages] { return std::move(pages); });
}

}  // namespace nebw
