// Form11: the transmitter hover card.
#include "stations/ui/TxCard.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"

#include "stations/TxCard.h"

#include <QEvent>
#include <QLabel>

namespace nebw {

namespace {

// Pixels: a caption starts at 8 and is 60 wide, ending at 68, so values at 72 clear it; the last
// value line, 154 + 16 = 170, fits within 174.
constexpr int kWidth = 430;
constexpr int kHeight = 174;
constexpr int kTextLeft = 72;
constexpr int kLine = 16;

const QColor kDesignColour(224, 224, 224);
const QColor kActiveColour(250, 250, 240);

// A value label that stays blank until Fill; its width, 430 - 72 - 8 = 350, leaves an 8-pixel
// margin on the right.
QLabel* Line(const char* name, int top, QWidget* parent) {
    return PlainCaption(name, "", QRect(kTextLeft, top, kWidth - kTextLeft - 8, kLine), parent);
}


// Only the Window role changes. It is painted across the widget because the constructor turns on
// auto-fill for both users of this helper, the card and the swatch.
void SetBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

}  // namespace

Form11::Form11(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName("Form11");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    SetBackground(this, kDesignColour);

    Label7 = PlainCaption("Label7", "", QRect(8, 8, 14, 14), this);
    Label7->setAutoFillBackground(true);
    Label7->setFrameShape(QFrame::Box);
    lblTxn = PlainCaption("lblTxn", "TX Station n. 01 ", QRect(30, 6, kWidth - 38, 18), this);
    QFont bold = font();
    bold.setBold(true);
    lblTxn->setFont(bold);

    // Rows within a group are 16 pixels apart and a new captioned group starts 20 below the last
    // row, as in 50, 66, 86.
    Label1[7] = PlainCaption("Label1_7", "Bcaster", QRect(8, 30, 60, kLine), this);
    lblBrc = Line("lblBrc", 30, this);
    Label1[8] = PlainCaption("Label1_8", "Site", QRect(8, 50, 60, kLine), this);
    lblSiteName = Line("lblSiteName", 50, this);
    lblTxGeo = Line("lblTxGeo", 66, this);
    Label1[1] = PlainCaption("Label1_1", "TX", QRect(8, 86, 60, kLine), this);
    lblFreq = Line("lblFreq", 86, this);
    lblPwr = Line("lblPwr", 102, this);
    Label1[2] = PlainCaption("Label1_2", "Antenna", QRect(8, 122, 60, kLine), this);
    lblAntName = Line("lblAntName", 122, this);
    lblAnt1 = Line("lblAnt1", 138, this);
    lblAnt2 = Line("lblAnt2", 154, this);
    // Only these four elements hold labels, so a loop over the whole array would dereference null.
    for (int i : {1, 2, 7, 8}) Label1[i]->setFont(bold);
}

// Replaces every value and the swatch colour, but leaves the card's own background alone, so an
// ivory card stays ivory for the next slot.
void Form11::Fill(const TxCardTexts& t) {
    SetBackground(Label7, ToQColor(t.swatchColour));
    lblTxn->setText(QString::fromStdString(t.lblTxn));
    lblBrc->setText(QString::fromStdString(t.lblBrc));
    lblSiteName->setText(QString::fromStdString(t.lblSiteName));
    lblTxGeo->setText(QString::fromStdString(t.lblTxGeo));
    lblFreq->setText(QString::fromStdString(t.lblFreq));
    lblPwr->setText(QString::fromStdString(t.lblPwr));
    lblAntName->setText(QString::fromStdString(t.lblAntName));
    lblAnt1->setText(QString::fromStdString(t.lblAnt1));
    lblAnt2->setText(QString::fromStdString(t.lblAnt2));
}

// ActivationChange arrives on losing activation as well as on gaining it, hence the isActiveWindow
// test.
void Form11::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void Form11::Form_Activate() { SetBackground(this, kActiveColour); }

}  // namespace nebw
