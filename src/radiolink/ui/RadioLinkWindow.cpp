#include "radiolink/ui/RadioLinkWindow.h"

#include "app/AppState.h"
#include "core/ui/SortedComboBox.h"
#include "core/ui/WindowKit.h"
#include "core/ui/ClickablePicture.h"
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

// A number box of the left column with its caption and unit.
QLineEdit* NumberRow(const char* caption, const char* name, const char* unit, int row, QWidget* side) {
    Caption(caption, side, 10, RowY(row), kValueLeft - 14);
    QLineEdit* box = Box(name, QRect(kValueLeft, RowY(row), 80, 20), side);
    box->setAlignment(Qt::AlignRight);
    Caption(unit, side, kValueLeft + 86, RowY(row), 60);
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
    return Frame(name, title, QRect(10, top, kWidth - 20, kSideHeight), window);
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
    Caption("TX Site Name", tx, 10, RowY(0), kValueLeft - 14);
    tr_nometx = Box("tr_nometx", QRect(kValueLeft, RowY(0), 156, 20), tx);
    Combo1 = SiteList("Combo1", tx);
    Caption("Longitude", tx, 10, RowY(1), kValueLeft - 14);
    tr_lotx = Box("tr_lotx", QRect(kValueLeft, RowY(1), 156, 20), tx);
    Caption("Latitude", tx, 10, RowY(2), kValueLeft - 14);
    tr_latx = Box("tr_latx", QRect(kValueLeft, RowY(2), 156, 20), tx);
    tr_altslmtx = NumberRow("Elevation", "tr_altslmtx", "m asl", 3, tx);
    tr_altantx = NumberRow("Antenna Height", "tr_altantx", "mt. agl", 4, tx);
    tr_gatx = NumberRow("Antenna Gain", "tr_gatx", "dBi", 5, tx);
    tr_attx = NumberRow("Misc Loss", "tr_attx", "dB", 6, tx);

    Caption("Frequency", tx, kRightLeft, RowY(3), kRightValueLeft - kRightLeft - 4);
    tr_freq = Box("tr_freq", QRect(kRightValueLeft, RowY(3), 70, 20), tx);
    tr_freq->setAlignment(Qt::AlignRight);
    Caption("MHz", tx, kRightValueLeft + 74, RowY(3), 30);
    Caption("TX Power", tx, kRightLeft, RowY(4), kRightValueLeft - kRightLeft - 4);
    tr_ptx = Box("tr_ptx", QRect(kRightValueLeft, RowY(4), 70, 20), tx);
    tr_ptx->setAlignment(Qt::AlignRight);
    Caption("W", tx, kRightValueLeft + 74, RowY(4), 30);
    Caption("Polarization", tx, kRightLeft, RowY(5), kRightValueLeft - kRightLeft - 4);
    tr_pol = new ClickablePicture(tx);
    tr_pol->setObjectName("tr_pol");
    tr_pol->setTextFormat(Qt::PlainText);  // a caption from a file is shown as it is
    tr_pol->setFrameShape(QFrame::Box);
    tr_pol->setAlignment(Qt::AlignCenter);
    tr_pol->setCursor(Qt::PointingHandCursor);
    tr_pol->setGeometry(kRightValueLeft, RowY(5), 70, 20);
    connect(tr_pol, &ClickablePicture::clicked, this, [this] { tr_pol_Click(); });

    QGroupBox* rx = Side("FrameRx", "Receiver Side", kSideTop + kSideHeight + 10, this);
    Caption("RX Site Name", rx, 10, RowY(0), kValueLeft - 14);
    tr_nomerx = Box("tr_nomerx", QRect(kValueLeft, RowY(0), 156, 20), rx);
    Combo2 = SiteList("Combo2", rx);
    Caption("Longitude", rx, 10, RowY(1), kValueLeft - 14);
    tr_lorx = Box("tr_lorx", QRect(kValueLeft, RowY(1), 156, 20), rx);
    Caption("Latitude", rx, 10, RowY(2), kValueLeft - 14);
    tr_larx = Box("tr_larx", QRect(kValueLeft, RowY(2), 156, 20), rx);
    tr_altslmrx = NumberRow("Elevation", "tr_altslmrx", "m asl", 3, rx);
    tr_altanrx = NumberRow("Antenna Height", "tr_altanrx", "mt. agl", 4, rx);
    tr_garx = NumberRow("Antenna Gain", "tr_garx", "dBi", 5, rx);
    tr_atrx = NumberRow("Misc Loss", "tr_atrx", "dB", 6, rx);

    for (QLineEdit* box : {tr_nometx, tr_lotx, tr_latx, tr_altslmtx, tr_freq, tr_ptx, tr_attx, tr_gatx, tr_altantx,
                           tr_nomerx, tr_lorx, tr_larx, tr_altslmrx, tr_atrx, tr_garx, tr_altanrx})
        connect(box, &QLineEdit::textChanged, this, &Form04::TakeBoxes);
    ShowLinkParameters(state_.settings.Link);
    CentreOnScreen(*this);
}

void Form04::ShowLinkParameters(LinkParameters link) {
    const auto show = [](QLineEdit* box, const std::string& text) { box->setText(Qs(text)); };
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
    LinkParameters link;
    link.TxSiteName = Text(tr_nometx);
    link.TxLongitude = Text(tr_lotx);
    link.TxLatitude = Text(tr_latx);
    link.TxSiteElevation = Text(tr_altslmtx);
    link.FrequencyMHz = Text(tr_freq);
    link.TxPowerW = Text(tr_ptx);
    link.TxMiscLoss = Text(tr_attx);
    link.TxAntennaGain = Text(tr_gatx);
    link.TxAntennaHeight = Text(tr_altantx);
    link.Polarisation = tr_pol->text().toStdString();
    link.RxSiteName = Text(tr_nomerx);
    link.RxLongitude = Text(tr_lorx);
    link.RxLatitude = Text(tr_larx);
    link.RxSiteElevation = Text(tr_altslmrx);
    link.RxMiscLoss = Text(tr_atrx);
    link.RxAntennaGain = Text(tr_garx);
    link.RxAntennaHeight = Text(tr_altanrx);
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

void Form04::TrattaSingola_GPT() {}
void Form04::SaveRadioLink() {}
void Form04::ExportLinkKml() {}

void Form04::TakeBoxes() { state_.settings.Link = TakeLinkParameters(); }

}  // namespace nebw
