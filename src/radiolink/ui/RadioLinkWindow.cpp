#include "radiolink/ui/RadioLinkWindow.h"

#include "app/AppState.h"
#include "core/ui/SortedComboBox.h"
#include "startup/ui/AboutBox.h"      // ClickablePicture
#include "startup/ui/LoadingWindow.h"  // CentreOnScreen

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace nebw {

namespace {

constexpr int kWidth = 500;
constexpr int kSideTop = 36;
constexpr int kSideHeight = 212;
constexpr int kRowTop = 22;
constexpr int kRowStep = 26;
constexpr int kValueLeft = 120;
constexpr int kRightLeft = 290;   // second column: site list, frequency, power, polarisation
constexpr int kRightValueLeft = 370;

int RowY(int row) { return kRowTop + row * kRowStep; }

void Caption(const char* text, int left, int row, int width, QWidget* side) {
    auto* label = new QLabel(text, side);
    label->setGeometry(left, RowY(row), width, 20);
}

QLineEdit* Box(const char* name, int left, int row, int width, QWidget* side) {
    auto* box = new QLineEdit(side);
    box->setObjectName(name);
    box->setGeometry(left, RowY(row), width, 20);
    return box;
}

// A number box of the left column with its caption and unit.
QLineEdit* NumberRow(const char* caption, const char* name, const char* unit, int row, QWidget* side) {
    Caption(caption, 10, row, kValueLeft - 14, side);
    QLineEdit* box = Box(name, kValueLeft, row, 80, side);
    box->setAlignment(Qt::AlignRight);
    Caption(unit, kValueLeft + 86, row, 60, side);
    return box;
}

SortedComboBox* SiteList(const char* name, QWidget* side) {
    auto* list = new SortedComboBox(side);
    list->setObjectName(name);
    list->setEditable(true);
    list->setGeometry(kRightLeft, RowY(0) - 1, kWidth - 20 - kRightLeft - 10, 22);
    return list;
}

QGroupBox* Side(const char* name, const char* title, int top, QWidget* window) {
    auto* side = new QGroupBox(title, window);
    side->setObjectName(name);
    side->setGeometry(10, top, kWidth - 20, kSideHeight);
    return side;
}

// "V" and "H" are the short forms an older settings file may hold.
QString NextPolarisation(const QString& shown) {
    if (shown == "Vertical" || shown == "V") return "Horizontal";
    if (shown == "Horizontal" || shown == "H") return "Dual";
    return "Vertical";
}

}  // namespace

Form04::Form04(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state) {
    setObjectName("Form04");
    setWindowTitle("Radio Link Parameters");
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kSideTop + 2 * kSideHeight + 20);

    auto* heading = new QLabel("RadioLink Parameters", this);
    QFont headingFont("DejaVu Sans", 10);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setGeometry(10, 8, kWidth - 20, 22);

    QGroupBox* tx = Side("FrameTx", "Transmitter Side", kSideTop, this);
    Caption("TX Site Name", 10, 0, kValueLeft - 14, tx);
    tr_nometx = Box("tr_nometx", kValueLeft, 0, 156, tx);
    Combo1 = SiteList("Combo1", tx);
    Caption("Longitude", 10, 1, kValueLeft - 14, tx);
    tr_lotx = Box("tr_lotx", kValueLeft, 1, 156, tx);
    Caption("Latitude", 10, 2, kValueLeft - 14, tx);
    tr_latx = Box("tr_latx", kValueLeft, 2, 156, tx);
    tr_altslmtx = NumberRow("Elevation", "tr_altslmtx", "m asl", 3, tx);
    tr_altantx = NumberRow("Antenna Height", "tr_altantx", "mt. agl", 4, tx);
    tr_gatx = NumberRow("Antenna Gain", "tr_gatx", "dBi", 5, tx);
    tr_attx = NumberRow("Misc Loss", "tr_attx", "dB", 6, tx);

    Caption("Frequency", kRightLeft, 3, kRightValueLeft - kRightLeft - 4, tx);
    tr_freq = Box("tr_freq", kRightValueLeft, 3, 70, tx);
    tr_freq->setAlignment(Qt::AlignRight);
    Caption("MHz", kRightValueLeft + 74, 3, 30, tx);
    Caption("TX Power", kRightLeft, 4, kRightValueLeft - kRightLeft - 4, tx);
    tr_ptx = Box("tr_ptx", kRightValueLeft, 4, 70, tx);
    tr_ptx->setAlignment(Qt::AlignRight);
    Caption("W", kRightValueLeft + 74, 4, 30, tx);
    Caption("Polarization", kRightLeft, 5, kRightValueLeft - kRightLeft - 4, tx);
    tr_pol = new ClickablePicture(tx);
    tr_pol->setObjectName("tr_pol");
    tr_pol->setTextFormat(Qt::PlainText);  // a caption from a file is shown as it is
    tr_pol->setFrameShape(QFrame::Box);
    tr_pol->setAlignment(Qt::AlignCenter);
    tr_pol->setCursor(Qt::PointingHandCursor);
    tr_pol->setGeometry(kRightValueLeft, RowY(5), 70, 20);
    connect(tr_pol, &ClickablePicture::clicked, this, [this] { tr_pol_Click(); });

    QGroupBox* rx = Side("FrameRx", "Receiver Side", kSideTop + kSideHeight + 10, this);
    Caption("RX Site Name", 10, 0, kValueLeft - 14, rx);
    tr_nomerx = Box("tr_nomerx", kValueLeft, 0, 156, rx);
    Combo2 = SiteList("Combo2", rx);
    Caption("Longitude", 10, 1, kValueLeft - 14, rx);
    tr_lorx = Box("tr_lorx", kValueLeft, 1, 156, rx);
    Caption("Latitude", 10, 2, kValueLeft - 14, rx);
    tr_larx = Box("tr_larx", kValueLeft, 2, 156, rx);
    tr_altslmrx = NumberRow("Elevation", "tr_altslmrx", "m asl", 3, rx);
    tr_altanrx = NumberRow("Antenna Height", "tr_altanrx", "mt. agl", 4, rx);
    tr_garx = NumberRow("Antenna Gain", "tr_garx", "dBi", 5, rx);
    tr_atrx = NumberRow("Misc Loss", "tr_atrx", "dB", 6, rx);

    for (QLineEdit* box : {tr_nometx, tr_lotx, tr_latx, tr_altslmtx, tr_freq, tr_ptx, tr_attx, tr_gatx, tr_altantx,
                           tr_nomerx, tr_lorx, tr_larx, tr_altslmrx, tr_atrx, tr_garx, tr_altanrx})
        connect(box, &QLineEdit::textChanged, this, &Form04::TakeBoxes);
    ShowLinkParameters(LinkParameters{});
    CentreOnScreen(*this);
}

void Form04::ShowLinkParameters(const LinkParameters& link) {
    const auto show = [](QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); };
    show(tr_nometx, link.TxSiteName);
    show(tr_lotx, link.TxLongitude);
    show(tr_latx, link.TxLatitude);
    show(tr_altslmtx, link.TxSiteElevation);
    show(tr_freq, link.FrequencyMHz);
    show(tr_ptx, link.TxPowerW);
    show(tr_attx, link.TxMiscLoss);
    show(tr_gatx, link.TxAntennaGain);
    show(tr_altantx, link.TxAntennaHeight);
    tr_pol->setText(QString::fromStdString(link.Polarisation));
    show(tr_nomerx, link.RxSiteName);
    show(tr_lorx, link.RxLongitude);
    show(tr_larx, link.RxLatitude);
    show(tr_altslmrx, link.RxSiteElevation);
    show(tr_atrx, link.RxMiscLoss);
    show(tr_garx, link.RxAntennaGain);
    show(tr_altanrx, link.RxAntennaHeight);
    Combo1->setEditText(tr_nometx->text());
    Combo2->setEditText(tr_nomerx->text());
    TakeBoxes();  // the polarisation caption has no change signal
}

LinkParameters Form04::TakeLinkParameters() const {
    const auto take = [](const QLineEdit* box) { return box->text().toStdString(); };
    LinkParameters link;
    link.TxSiteName = take(tr_nometx);
    link.TxLongitude = take(tr_lotx);
    link.TxLatitude = take(tr_latx);
    link.TxSiteElevation = take(tr_altslmtx);
    link.FrequencyMHz = take(tr_freq);
    link.TxPowerW = take(tr_ptx);
    link.TxMiscLoss = take(tr_attx);
    link.TxAntennaGain = take(tr_gatx);
    link.TxAntennaHeight = take(tr_altantx);
    link.Polarisation = tr_pol->text().toStdString();
    link.RxSiteName = take(tr_nomerx);
    link.RxLongitude = take(tr_lorx);
    link.RxLatitude = take(tr_larx);
    link.RxSiteElevation = take(tr_altslmrx);
    link.RxMiscLoss = take(tr_atrx);
    link.RxAntennaGain = take(tr_garx);
    link.RxAntennaHeight = take(tr_altanrx);
    return link;
}

void Form04::ListSiteNames(const std::vector<std::string>& names) {
    for (SortedComboBox* list : {Combo1, Combo2}) {
        const QString shown = list->currentText();
        list->clear();
        list->setEditText(shown);
    }
    for (const std::string& name : names) {
        const QString text = QString::fromStdString(name);
        Combo1->AddSorted(text);
        Combo2->AddSorted(text);
    }
}

void Form04::tr_pol_Click() {
    tr_pol->setText(NextPolarisation(tr_pol->text()));
    TakeBoxes();
}

void Form04::TakeBoxes() { state_.radioLink.Link = TakeLinkParameters(); }

}  // namespace nebw
