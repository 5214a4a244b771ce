#pragma once
// frmPrinterSelection: the modal "Printer Selection" window every print command asks for its
// printer: the installed printers, the copies box, the paper size (which a caller may hide), and
// the Print and Exit pictures. Print hides it and keeps what it shows for the next print command;
// Exit and the close box unload it, so its next showing starts afresh.

#include "reports/PrinterSelection.h"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nebw {

class UserInteraction;

class frmPrinterSelection : public QDialog {
    Q_OBJECT
public:
    explicit frmPrinterSelection(UserInteraction& ui, QWidget* parent = nullptr);

    // Shows the window modally, loading it first when it is not loaded (its list then selects
    // `currentPrinter`), with the paper size and its caption shown or hidden as asked. The
    // choice of Print, or nullopt after Exit or the close box.
    std::optional<PrinterChoice> Choose(const std::string& currentPrinter, bool showPaperSize);

    // The choices kept by the last Print (AppSelectedPrinter, NrCopie, PrSize, Orientamento).
    const PrinterSelection& Selection() const { return selection_; }

public slots:
    // Esc and the close box end here: both count as Exit.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lbStampanti;     // "Printer"
    QComboBox* cStampanti;   // installed printers by device name
    QLabel* lbNrCopie;       // "Copy"
    QLineEdit* txnrCopie;    // copies
    QLabel* lblSize;         // "Size"
    QComboBox* cmbSize;      // "A4", "A3" or a typed size
    QToolButton* Image1;     // Print
    QToolButton* Image3;     // Exit

    void ShowControls();
    void Image1_Click();
    void Image3_Click();

    PrinterSelection selection_;
    std::optional<PrinterChoice> choice_;
};

}  // namespace nebw
