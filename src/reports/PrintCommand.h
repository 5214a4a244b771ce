#pragma once
// How a window prints itself as a page, shared by the print commands of the result windows:
//
//   1. the printer current now is recorded in AppSavedPrinter (the installed printer of that
//      device name; when none is installed under that name, AppSavedPrinter keeps what it held);
//   2. the printer selection window is shown modally with the paper size hidden
//      (UserInteraction::ChoosePrinter(CurrentPrinter, false));
//   3. Exit: the command ends there: nothing is rendered or printed, the current printer is
//      unchanged;
//   4. otherwise the chosen printer becomes CurrentPrinter, the page(s) are rendered (the caller's
//      callback runs now, between "chosen" and "printed": it may hide the window's buttons, redraw
//      on a print copy, take the picture and put everything back before it returns) and printed
//      in landscape (or the orientation asked) as one job on the chosen printer, with the
//      printer's own copies setting;
//   5. the command's document ends (UserInteraction::EndPrintCommand) and AppSavedPrinter becomes
//      CurrentPrinter again, also when rendering throws (the exception then goes on to the
//      caller's command scope); a command that asks for it keeps the chosen printer current
//      instead (PrinterAfterPrint::Chosen).
//
// The orientation belongs to the job, so no printer setting needs to be put back afterwards.

#include "core/Interaction.h"

#include <functional>
#include <string>
#include <vector>

namespace nebw {

struct StartupState;

enum class PrintOutcome {
    Cancelled,   // Exit in the printer selection window (nothing rendered), or the PDF file dialog
                 // cancelled: nothing printed
    Printed,     // the job went to the printer
    NotPrinted,  // a printer was chosen, but no page was rendered or the printer could not be used
};

// Which printer is current when the command ends.
enum class PrinterAfterPrint {
    Saved,   // AppSavedPrinter, as it was before the command
    Chosen,  // the printer chosen for the job stays current
};

// Renders the pages to print, called once the printer is chosen.
using PageRenderer = std::function<std::vector<PrintedPage>()>;

// The whole command; `title` names the job in the printer queue. Listings print in portrait.
PrintOutcome PrintWindowPage(UserInteraction& ui, StartupState& startup, const std::string& title,
                             const PageRenderer& render,
                             PageOrientation orientation = PageOrientation::Landscape,
                             PrinterAfterPrint after = PrinterAfterPrint::Saved);
// The same for pages already rendered.
PrintOutcome PrintWindowPage(UserInteraction& ui, StartupState& startup, const std::string& title,
                             std::vector<PrintedPage> pages);

}  // namespace nebw
