/*
 * Puts a Qt dialog in front of a PrinterSelection object, which holds the state and makes the
 * decisions. Choose lets that object prepare its controls, copies them into the widgets and blocks
 * in exec. The Print button copies the widgets back and asks the object for a choice, while every
 * form of cancelling runs through reject. The widgets are therefore only a view: a value counts
 * once it has been copied back.
 */
#include "reports/ui/PrinterSelectionWindow.h"

#include "core/Interaction.h"
#include "core/ui/WindowKit.h"

#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace nebw {

namespace {

// 5475 by 1305 twips at 15 twips a pixel.
constexpr int kWidth = 365;
constexpr int kHeight = 87;
constexpr int kButton = 40;  // 600 twips
constexpr int kIcon = 32;

QFont Bold(double points) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Right-aligned, so a caption ends at the right edge of its rectangle, next to the box it names,
// whatever its text's width.
QLabel* BoxCaption(const char* name, const char* text, QRect where, double points, QWidget* parent) {
    QLabel* label = Caption(name, text, where, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(Bold(points));
    return label;
}

}  // namespace

frmPrinterSelection::frmPrinterSelection(UserInteraction& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      selection_(ui) {
    setObjectName("frmPrinterSelection");
    setWindowTitle("Printer Selection");
    setModal(true);
    setFixedSize(kWidth, kHeight);
    QFont font("DejaVu Sans");
    font.setPointSizeF(8.25);
    setFont(font);

    lbStampanti = BoxCaption("lbStampanti", "Printer", QRect(8, 13, 41, 17), 8.25, this);
    cStampanti = new QComboBox(this);
    cStampanti->setObjectName("cStampanti");
    cStampanti->setEditable(false);
    cStampanti->setFont(Bold(9));
    cStampanti->setGeometry(56, 8, 305, 23);

    // The rectangle starts 24 pixels left of the window so that it ends at 49 (-24 + 73), like the
    // "Printer" caption above (8 + 41).
    lbNrCopie = BoxCaption("lbNrCopie", "Copy", QRect(-24, 48, 73, 17), 8.25, this);
    txnrCopie = Box("txnrCopie", QRect(56, 43, 33, 22), this);
    txnrCopie->setAlignment(Qt::AlignCenter);
    txnrCopie->setFont(Bold(9.75));

    lblSize = BoxCaption("lblSize", "Size", QRect(104, 48, 33, 17), 8.25, this);
    cmbSize = new QComboBox(this);
    cmbSize->setObjectName("cmbSize");
    cmbSize->setEditable(true);
    // A typed size counts for this choice but is not added to the list.
    cmbSize->setInsertPolicy(QComboBox::NoInsert);
    cmbSize->addItems({"A4", "A3"});
    cmbSize->setFont(Bold(9.75));
    cmbSize->setGeometry(144, 43, 56, 25);

    Image1 = Picture("Image1", "Print", QStyle::SP_DialogApplyButton, QRect(264, 37, kButton, kButton), this, kIcon);
    // The theme's printer icon if there is one, otherwise the icon the button already has.
    Image1->setIcon(QIcon::fromTheme("document-print", Image1->icon()));
    Image3 = Picture("Image3", "Exit", QStyle::SP_DialogCloseButton, QRect(320, 37, kButton, kButton), this, kIcon);
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });

    CentreOnScreen(*this);
}

std::optional<PrinterChoice> frmPrinterSelection::Choose(const std::string& currentPrinter, bool showPaperSize) {
    // Asked before Show, which does the loading: afterwards the answer would no longer tell
    // whether the printer list has to be refilled.
    const bool reload = !selection_.Loaded();
    selection_.Show(currentPrinter);
    if (reload) {
        cStampanti->clear();
        for (const std::string& name : selection_.controls.cStampanti) cStampanti->addItem(Qs(name));
    }
    // Comes after the refill, since the index it sets refers to the new list.
    ShowControls();
    lblSize->setVisible(showPaperSize);
    cmbSize->setVisible(showPaperSize);
    // Forgets the choice of an earlier showing, so that only a Print in this one can return a
    // value.
    choice_.reset();
    exec();
    return choice_;
}

void frmPrinterSelection::ShowControls() {
    const PrinterSelectionControls& shown = selection_.controls;
    cStampanti->setCurrentIndex(shown.cStampantiIndex);
    txnrCopie->setText(Qs(shown.txnrCopie));
    cmbSize->setCurrentText(Qs(shown.cmbSize));
}

// The model must see the current widget values before it decides. When it gives no choice the
// dialog stays open with the user's entries in place.
void frmPrinterSelection::Image1_Click() {
    PrinterSelectionControls& shown = selection_.controls;
    shown.cStampantiIndex = cStampanti->currentIndex();
    shown.txnrCopie = Text(txnrCopie);
    shown.cmbSize = Text(cmbSize);
    choice_ = selection_.Image1_Click();
    if (choice_) accept();
}

void frmPrinterSelection::Image3_Click() { reject(); }

// Tells the model first, then drops the choice, then closes; Choose therefore returns nullopt. The
// Exit button arrives here too, through Image3_Click.
void frmPrinterSelection::reject() {
    selection_.Image3_Click();
    choice_.reset();
    QDialog::reject();
}

void frmPrinterSelection::paintEvent(QPaintEvent* event) {
    // The background picture: a pale blue sheen stretched over the whole window.
    QPainter painter(this);
    QLinearGradient sheen(0, 0, 0, height());
    sheen.setColorAt(0, QColor(236, 242, 250));
    sheen.setColorAt(1, QColor(198, 214, 236));
    painter.fillRect(rect(), sheen);
    QDialog::paintEvent(event);
}

}  // namespace nebw
