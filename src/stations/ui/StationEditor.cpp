#include "stations/ui/StationEditor.h"

#include "app/AppState.h"
#include "core/NumberText.h"
#include "core/ui/SortedComboBox.h"
#include "startup/ChannelPlans.h"
#include "startup/ui/AboutBox.h"      // ClickablePicture
#include "startup/ui/LoadingWindow.h"  // CentreOnScreen

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace nebw {

namespace {

constexpr int kWidth = 410;
constexpr int kHeight = 180;
constexpr int kLedSize = 24;

QLabel* Caption(const char* name, const char* text, QRect where, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(where);
    return label;
}

// A round lamp with its two letters, standing in for the mono and stereo pictures.
QPixmap LedPicture(const QColor& colour, const QString& text) {
    QPixmap picture(kLedSize, kLedSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(160), 1.5));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5, 1.5, kLedSize - 3, kLedSize - 3));
    QFont font("DejaVu Sans", 6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

ClickablePicture* Led(const char* name, const QColor& colour, const char* text, QWidget* parent) {
    auto* led = new ClickablePicture(parent);
    led->setObjectName(name);
    led->setPixmap(LedPicture(colour, text));
    led->setToolTip("Toggle Mono/Stereo");
    led->setCursor(Qt::PointingHandCursor);
    led->setGeometry(372, 138, kLedSize, kLedSize);
    return led;
}

}  // namespace

Form05::Form05(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state) {
    setObjectName("Form05");
    setWindowTitle("Station Parameter");
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);

    Caption("Label2_0", "Station TX N.", QRect(10, 10, 88, 20), this);
    Text2 = new QLineEdit("1", this);
    Text2->setObjectName("Text2");
    Text2->setReadOnly(true);
    Text2->setAlignment(Qt::AlignCenter);
    Text2->setGeometry(100, 10, 36, 20);

    Caption("Label1_9", "Stations dB", QRect(10, 40, 88, 20), this);
    cmbStation = new SortedComboBox(this);
    cmbStation->setObjectName("cmbStation");
    cmbStation->setGeometry(100, 40, 300, 22);

    Caption("Label1_8", "Sites dB", QRect(10, 70, 88, 20), this);
    Combo2 = new SortedComboBox(this);
    Combo2->setObjectName("Combo2");
    Combo2->setEditable(true);
    Combo2->setGeometry(100, 70, 300, 22);

    Caption("Label1_15", "Site Name", QRect(10, 100, 88, 20), this);
    Text1[8] = new QLineEdit(this);
    Text1[8]->setObjectName("Text1_8");
    Text1[8]->setGeometry(100, 100, 300, 20);

    Caption("Label1_1", "Frequency", QRect(10, 140, 88, 20), this);
    Text1[1] = new QLineEdit(this);
    Text1[1]->setObjectName("Text1_1");
    Text1[1]->setAlignment(Qt::AlignRight);
    Text1[1]->setGeometry(100, 140, 80, 20);
    Caption("Label14_2", "MHz", QRect(184, 140, 30, 20), this);

    Caption("lblCh", "Ch.", QRect(222, 140, 24, 20), this)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->addItem("FM");  // the list of a radio project until the service set-up fills it
    Combo1->setGeometry(250, 139, 64, 22);
    // activated, not currentIndexChanged: the service set-up refilling the list must not
    // overwrite a frequency the slot holds.
    connect(Combo1, &QComboBox::activated, this, [this](int index) { Combo1_Click(index); });

    Caption("lblSte", "Stereo", QRect(326, 140, 44, 20), this);
    LED_MO = Led("LED_MO", QColor(230, 150, 0), "MO", this);
    LED_ST = Led("LED_ST", QColor(0, 160, 60), "ST", this);
    LED_MO->hide();  // a new station is stereo

    CentreOnScreen(*this);
}

void Form05::Combo1_Click(int index) {
    if (index < 0) return;
    const double frequency = Ch2Freq(Combo1->itemText(index).toStdString(), state_.project.PrjService);
    Text1[1]->setText(QString::fromStdString(FormatNumber(frequency, "##,##0.000")));
}

}  // namespace nebw
