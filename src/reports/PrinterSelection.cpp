/*
 * Builds what the printer window shows and turns its state into a PrinterChoice when Print is
 * clicked. Show fills controls only while loaded_ is false, Image1_Click reads back whatever the
 * user left in them, and Image3_Click clears loaded_ so that the next Show starts afresh. Messages
 * and the printer list go through ui_.
 */
#include "reports/PrinterSelection.h"

#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/Numeric.h"

#include <cstddef>
#include <cstdint>

namespace nebw {

int CurrentPrinterPosition(const std::vector<std::string>& printers, const std::string& current) {
    int position = 0;
    for (std::size_t i = 0; i < printers.size(); ++i)
        if (printers[i] == current) position = static_cast<int>(i);
    return position;
}

std::optional<int> CopiesCount(const std::string& text) {
    const std::optional<double> value = BoxValue({kCopiesCaption, text, Quantity::PrintCopies});
    if (!value) return std::nullopt;
    const double copies = RoundHalfEven(*value);
    // Tested after rounding: 0.5 rounds half to even to 0 and is refused, while 0.6 becomes 1.
    if (copies < 1) return std::nullopt;
    return static_cast<int>(copies);
}

std::string CopiesRefusal(const std::string& text) {
    // The fallback covers a text BoxRefusal has no objection to although CopiesCount refused it,
    // as rounding down to 0 can cause.
    return BoxRefusal({kCopiesCaption, text, Quantity::PrintCopies})
        .value_or("\"" + std::string(kCopiesCaption) + "\": \"" + text + "\" is out of range. Type a number from 1 to " +
                  std::to_string(static_cast<int>(kMostCopies)) + ".");
}

namespace {

// Strips spaces only, so a tab stays; a text of nothing but spaces becomes empty.
std::string WithoutBlanksAround(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

void PrinterSelection::Show(const std::string& currentPrinter) {
    if (loaded_) return;
    controls = PrinterSelectionControls{};
    ListPrinters(currentPrinter);
    controls.txnrCopie = "1";
    controls.cmbSize = "A4";
    loaded_ = true;
}

void PrinterSelection::ListPrinters(const std::string& currentPrinter) {
    controls.cStampanti = ui_.InstalledPrinters();
    // The -1 needs its own case because CurrentPrinterPosition returns 0 for an empty list too.
    controls.cStampantiIndex =
        controls.cStampanti.empty() ? -1 : CurrentPrinterPosition(controls.cStampanti, currentPrinter);
}

std::optional<PrinterChoice> PrinterSelection::Image1_Click() {
    const int index = controls.cStampantiIndex;
    if (index < 0 || index >= static_cast<int>(controls.cStampanti.size())) {
        ui_.Message(kSelectPrinterMessage, "NEBW", MessageIcon::Information);
        return std::nullopt;
    }
    AppSelectedPrinter = controls.cStampanti[static_cast<std::size_t>(index)];
    const std::optional<int> copies = CopiesCount(controls.txnrCopie);
    if (!copies) {
        ui_.Message(CopiesRefusal(controls.txnrCopie), "NEBW", MessageIcon::Warning);
        return std::nullopt;
    }
    NrCopie = *copies;
    PrSize = WithoutBlanksAround(controls.cmbSize);
    Orientamento = 2;
    return PrinterChoice{*AppSelectedPrinter, NrCopie, PrSize, Orientamento};
}

void PrinterSelection::Image3_Click() {
    AppSelectedPrinter.reset();
    // The controls keep their old contents until the next Show resets them.
    loaded_ = false;
}

}  // namespace nebw
