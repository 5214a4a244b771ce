#pragma once
// The printer selection window ("Printer Selection", frmPrinterSelection) apart from its widgets:
// the printer list it builds when it loads, its copies and paper-size boxes, and what its Print
// and Exit buttons hand back. Every print command asks for its printer through it.
//
// Lifecycle: the window loads on its first showing (the list is built, copies "1", size "A4").
// Print keeps it loaded, so the next showing offers the same printer, copies and size and does
// not rebuild the list. Exit (and the close box, which counts as Exit) unloads it: the next
// showing loads it anew.

#include "core/Interaction.h"

#include <optional>
#include <string>
#include <vector>

namespace nebw {

inline constexpr const char* kSelectPrinterMessage = "Please select a Printer !";

// The list position to select: the last printer whose device name equals `current` exactly;
// 0 when none does (also for an empty list).
int CurrentPrinterPosition(const std::vector<std::string>& printers, const std::string& current);

// The "Copy" box: a number of copies from 1 to kMostCopies, read as every number box reads a
// number and rounded half to even ("2.5" -> 2, "3.5" -> 4); nullopt for a text that is no number
// ("abc", "5 6", "2x") or a count outside the range ("0", "1e4").
inline constexpr const char* kCopiesCaption = "Copy";
inline constexpr double kMostCopies = 999;
std::optional<int> CopiesCount(const std::string& text);
// The refusal of a "Copy" box that CopiesCount refuses, naming the box.
std::string CopiesRefusal(const std::string& text);

// What the window's controls show, by their names.
struct PrinterSelectionControls {
    std::vector<std::string> cStampanti;  // device names, in the system's order
    int cStampantiIndex = -1;             // the selected position; -1: no selection
    std::string txnrCopie = "1";
    std::string cmbSize = "A4";           // the size box's text (typing allowed)
};

class PrinterSelection {
public:
    explicit PrinterSelection(UserInteraction& ui) : ui_(ui) {}

    PrinterSelectionControls controls;

    // The program-wide choice: the printer of the last Print; none after Exit.
    std::optional<std::string> AppSelectedPrinter;
    // Kept by the last Print, readable while the window stays loaded.
    int NrCopie = 0;
    std::string PrSize;
    int Orientamento = 0;

    bool Loaded() const { return loaded_; }

    // Before a showing: loads the window when it is not loaded (ListPrinters, copies "1", size
    // "A4"); a loaded window keeps what it shows.
    void Show(const std::string& currentPrinter);
    // Fills cStampanti with the installed printers and selects the current printer's position
    // (CurrentPrinterPosition); an empty list leaves nothing selected.
    void ListPrinters(const std::string& currentPrinter);

    // Print: the choice, after which the window hides and stays loaded; nullopt when it is refused
    // (no printer selected: kSelectPrinterMessage), the window then stays open and nothing else
    // changes.
    std::optional<PrinterChoice> Image1_Click();
    // Exit: no printer chosen, the window unloads.
    void Image3_Click();

private:
    UserInteraction& ui_;
    bool loaded_ = false;
};

}  // namespace nebw
