#include "radiolink/ui/RadioLinkWindow.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "project/ProjectFlows.h"
#include "app/CommandScope.h"
#include "core/ExportedFile.h"
#include "core/Interaction.h"
#include "core/MissingTerrain.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/NumberBoxes.h"
#include "core/ui/SortedComboBox.h"
#include "core/ui/WindowKit.h"
#include "radiolink/LinkChart.h"
#include "radiolink/LinkComputation.h"
#include "radiolink/LinkFile.h"
#include "radiolink/LinkKmlFiles.h"
#include "radiolink/LinkMissingTerrain.h"
#include "stations/SiteFile.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/LinkRun.h"
#include "radiolink/ui/PathFinderWindow.h"
#include "stations/StationsFile.h"  // StationSaveDate, StationSaveTime

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <ctime>
#include <optional>
#include <utility>

namespace nebw {

namespace {

constexpr int kWidth = 500;
constexpr int kMenuHeight = 22;
constexpr int kSideTop = kMenuHeight + 36;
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

// A site list picks a site only when an entry of its open list is chosen. QComboBox also takes
// Enter in the typed text, and leaving a typed text that names a site, as a choice ("activated"),
// which replaced that side's name, coordinates and elevation: Enter is eaten here, and a choice
// counts only when a click or Enter inside the open list has just made it.
class SitePickGuard : public QObject {
public:
    static constexpr const char* kName = "SitePickGuard";
    // What it watches is kept here: events still arrive while the list is taken down, when it can
    // no longer be asked for its parts.
    explicit SitePickGuard(QComboBox* list)
        : QObject(list), view_(list->view()), viewport_(list->view()->viewport()), popup_(list->view()->window()) {
        setObjectName(kName);
        list->installEventFilter(this);  // the list passes its keys on to its typed text itself
        list->lineEdit()->installEventFilter(this);
        for (QObject* part : {view_, viewport_, popup_}) part->installEventFilter(this);
    }
    // True, once, when the list's "activated" comes from a choice in its open list.
    bool ChosenFromList() { return std::exchange(chosen_, false); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == popup_) {
            // A list closed without a choice leaves nothing armed for a later leaving of the text;
            // the choice itself is reported before the closing's queued events run.
            if (type == QEvent::Show) chosen_ = false;
            if (type == QEvent::Hide) QTimer::singleShot(0, this, [this] { chosen_ = false; });
        } else if (watched == view_ || watched == viewport_) {
            if (type == QEvent::MouseButtonRelease) chosen_ = true;
            if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) chosen_ = true;
            }
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;  // in the typed text
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QObject* view_;
    QObject* viewport_;
    QObject* popup_;
    bool chosen_ = false;
};

bool ChosenFromList(QComboBox* list) {
    // Found by name: the guard has no meta-object of its own to be found by its type.
    auto* guard = static_cast<SitePickGuard*>(list->findChild<QObject*>(SitePickGuard::kName, Qt::FindDirectChildrenOnly));
    return guard && guard->ChosenFromList();
}

SortedComboBox* SiteList(const char* name, QWidget* side) {
    auto* list = new SortedComboBox(side);
    list->setObjectName(name);
    list->setEditable(true);
    // What is typed stays as typed: no completion into a site's name, no new entry from it.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    new SitePickGuard(list);
    list->setGeometry(kRightLeft, RowY(0) - 1, kWidth - 20 - kRightLeft - 10, 22);
    return list;
}

constexpr int kButtonBarHeight = 44;

// The names and captions of one side's controls: the two sides are mirror images.
struct SideNames {
    const char* frame;
    const char* title;
    const char* siteCaption;
    const char* site;
    const char* list;
    const char* longitude;
    const char* latitude;
    const char* elevation;
    const char* antennaHeight;
    const char* gain;
    const char* loss;
    const char* add;
    const char* view;
    const char* pathFinder;
};

constexpr SideNames kTxNames{"FrameTx", "Transmitter Side", "TX Site Name", "tr_nometx", "Combo1", "tr_lotx",
                             "tr_latx", "tr_altslmtx", "tr_altantx", "tr_gatx", "tr_attx", "Image8", "Image2",
                             "Command3"};
constexpr SideNames kRxNames{"FrameRx", "Receiver Side", "RX Site Name", "tr_nomerx", "combo2", "tr_lorx",
                             "tr_larx", "tr_altslmrx", "tr_altanrx", "tr_garx", "tr_atrx", "Image9", "Image4",
                             "Command1"};

// Where one side's controls go: the window's members of that side.
struct SideControls {
    QLineEdit*& site;
    SortedComboBox*& list;
    QLineEdit*& longitude;
    QLineEdit*& latitude;
    QLineEdit*& elevation;
    QLineEdit*& antennaHeight;
    QLineEdit*& gain;
    QLineEdit*& loss;
    QToolButton*& add;
    QToolButton*& view;
    QPushButton*& pathFinder;
};

// One side's frame at `top` with its site, coordinates, number rows and commands, in the order the
// focus passes through them.
QGroupBox* BuildSide(const SideNames& n, int top, const SideControls& out, QWidget* window) {
    QGroupBox* side = Frame(n.frame, n.title, QRect(10, top, kWidth - 20, kSideHeight), window);
    Caption(n.siteCaption, side, 10, RowY(0), kValueLeft - 14);
    out.site = Box(n.site, QRect(kValueLeft, RowY(0), 156, 20), side);
    out.list = SiteList(n.list, side);
    Caption("Longitude", side, 10, RowY(1), kValueLeft - 14);
    out.longitude = Box(n.longitude, QRect(kValueLeft, RowY(1), 156, 20), side);
    Caption("Latitude", side, 10, RowY(2), kValueLeft - 14);
    out.latitude = Box(n.latitude, QRect(kValueLeft, RowY(2), 156, 20), side);
    out.elevation = NumberRow("Elevation", n.elevation, "m asl", 3, side);
    out.antennaHeight = NumberRow("Antenna Height", n.antennaHeight, "mt. agl", 4, side);
    out.gain = NumberRow("Antenna Gain", n.gain, "dBi", 5, side);
    out.loss = NumberRow("Misc Loss", n.loss, "dB", 6, side);
    // Add site, view site and PathFinder, under the site list.
    out.add = Picture(n.add, "Add Site to dBase", QStyle::SP_FileDialogNewFolder, QRect(kRightLeft, RowY(1) - 4, 28, 28),
                      side, 20);
    out.view = Picture(n.view, "View Site on Google Earth", QStyle::SP_DriveNetIcon,
                       QRect(kRightLeft + 32, RowY(1) - 4, 28, 28), side, 20);
    out.pathFinder = Button(n.pathFinder, "PathFinder", side);
    out.pathFinder->setToolTip("Check all possible Link");
    out.pathFinder->setGeometry(kRightLeft + 70, RowY(1) - 2, kWidth - 20 - kRightLeft - 80, 24);
    return side;
}

// Typing stops at a number of characters; a text the program puts in the box (the settings file's)
// stays whole.
class TypedLength : public QValidator {
public:
    TypedLength(int length, QObject* parent) : QValidator(parent), length_(length) {}
    State validate(QString& input, int&) const override { return input.size() <= length_ ? Acceptable : Invalid; }

private:
    int length_;
};

// A button hidden for as long as its command runs, so that a second click cannot start it again.
class HiddenWhileRunning {
public:
    explicit HiddenWhileRunning(QWidget* button) : button_(button) { button_->hide(); }
    ~HiddenWhileRunning() { button_->show(); }
    HiddenWhileRunning(const HiddenWhileRunning&) = delete;
    HiddenWhileRunning& operator=(const HiddenWhileRunning&) = delete;

private:
    QWidget* button_;
};

}  // namespace

Form04::Form04(AppState& state, UserInteraction& ui, WindowOpeners* windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      ui_(ui),
      windows_(windows) {
    setObjectName("Form04");
    setWindowTitle("Radio Link Parameters");
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kSideTop + 2 * kSideHeight + 20 + kButtonBarHeight);

    menuBar = new QMenuBar(this);
    menuBar->setObjectName("menuBar");
    menuBar->setGeometry(0, 0, kWidth, kMenuHeight);
    QMenu* file = menuBar->addMenu("File");
    file->setObjectName("mnuFile");
    QAction* open = file->addAction("Open Link");
    open->setObjectName("apritrt");
    connect(open, &QAction::triggered, this, [this] { imgOpn_Click(); });
    QAction* quit = file->addAction("Quit");
    quit->setObjectName("escitrt");
    connect(quit, &QAction::triggered, this, [this] { Image5_Click(); });

    auto* heading = new QLabel("RadioLink Parameters", this);
    QFont headingFont("DejaVu Sans", 10);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setGeometry(10, kMenuHeight + 8, kWidth - 20, 22);

    QGroupBox* tx = BuildSide(kTxNames, kSideTop,
                              {tr_nometx, Combo1, tr_lotx, tr_latx, tr_altslmtx, tr_altantx, tr_gatx, tr_attx, Image8,
                               Image2, Command3},
                              this);
    // The transmitter's side alone has the link's frequency, power and polarisation.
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

    BuildSide(kRxNames, kSideTop + kSideHeight + 10,
              {tr_nomerx, combo2, tr_lorx, tr_larx, tr_altslmrx, tr_altanrx, tr_garx, tr_atrx, Image9, Image4, Command1},
              this);

    const int barTop = kSideTop + 2 * kSideHeight + 20;
    imgOpn = Picture("imgOpn", "Open Radio Link", QStyle::SP_DialogOpenButton, QRect(kWidth - 150, barTop, 40, 40),
                     this, 30);
    Image6 = Picture("Image6", "Run Study", QStyle::SP_MediaPlay, QRect(kWidth - 100, barTop, 40, 40), this, 30);
    Image5 = Picture("Image5", "Exit", QStyle::SP_DialogCloseButton, QRect(kWidth - 50, barTop, 40, 40), this, 30);

    connect(Combo1, &QComboBox::activated, this, [this] {
        if (ChosenFromList(Combo1)) Combo1_Click();
    });
    connect(combo2, &QComboBox::activated, this, [this] {
        if (ChosenFromList(combo2)) combo2_Click();
    });
    connect(Image8, &QToolButton::clicked, this, [this] { Image8_Click(); });
    connect(Image9, &QToolButton::clicked, this, [this] { Image9_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2_Click(); });
    connect(Image4, &QToolButton::clicked, this, [this] { Image4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Image6, &QToolButton::clicked, this, [this] { Image6_Click(); });
    connect(imgOpn, &QToolButton::clicked, this, [this] { imgOpn_Click(); });
    connect(Image5, &QToolButton::clicked, this, [this] { Image5_Click(); });
    for (QLineEdit* box : {tr_freq, tr_ptx, tr_gatx, tr_garx, tr_attx, tr_atrx, tr_altantx, tr_altanrx, tr_lotx, tr_latx,
                           tr_lorx, tr_larx})
        box->installEventFilter(this);
    for (QLineEdit* box : {tr_lotx, tr_latx, tr_lorx, tr_larx}) box->setValidator(new TypedLength(20, box));
    for (QLineEdit* box : {tr_altslmtx, tr_altslmrx}) box->setValidator(new TypedLength(6, box));

    for (QLineEdit* box : {tr_nometx, tr_lotx, tr_latx, tr_altslmtx, tr_freq, tr_ptx, tr_attx, tr_gatx, tr_altantx,
                           tr_nomerx, tr_lorx, tr_larx, tr_altslmrx, tr_atrx, tr_garx, tr_altanrx})
        connect(box, &QLineEdit::textChanged, this, &Form04::TakeBoxes);
    ShowLinkParameters(state_.settings.Link);
    CentreOnScreen(*this);
}

std::vector<std::pair<QLineEdit*, std::string LinkParameters::*>> Form04::LinkBoxes() const {
    return {{tr_nometx, &LinkParameters::TxSiteName},        {tr_lotx, &LinkParameters::TxLongitude},
            {tr_latx, &LinkParameters::TxLatitude},          {tr_altslmtx, &LinkParameters::TxSiteElevation},
            {tr_freq, &LinkParameters::FrequencyMHz},        {tr_ptx, &LinkParameters::TxPowerW},
            {tr_attx, &LinkParameters::TxMiscLoss},          {tr_gatx, &LinkParameters::TxAntennaGain},
            {tr_altantx, &LinkParameters::TxAntennaHeight},  {tr_nomerx, &LinkParameters::RxSiteName},
            {tr_lorx, &LinkParameters::RxLongitude},         {tr_larx, &LinkParameters::RxLatitude},
            {tr_altslmrx, &LinkParameters::RxSiteElevation}, {tr_atrx, &LinkParameters::RxMiscLoss},
            {tr_garx, &LinkParameters::RxAntennaGain},       {tr_altanrx, &LinkParameters::RxAntennaHeight}};
}

void Form04::ShowLinkParameters(LinkParameters link) {
    tr_pol->setText(QString::fromStdString(link.Polarisation));
    for (const auto& [box, field] : LinkBoxes()) box->setText(Qs(link.*field));
    Combo1->setEditText(tr_nometx->text());
    combo2->setEditText(tr_nomerx->text());
    TakeBoxes();  // the polarisation caption has no change signal
}

LinkParameters Form04::TakeLinkParameters() const {
    LinkParameters link;
    for (const auto& [box, field] : LinkBoxes()) link.*field = Text(box);
    link.Polarisation = tr_pol->text().toStdString();
    return link;
}

void Form04::ListSiteNames(const std::vector<std::string>& names) {
    for (SortedComboBox* list : {Combo1, combo2}) list->ShowSorted(names);
}

void Form04::tr_pol_Click() {
    tr_pol->setText(Qs(NextPolarisation(Std(tr_pol->text()))));
    TakeBoxes();
}

void Form04::Command(UserCommand command, const char* name, const std::function<void()>& work) {
    RunCommand(WindowCommands(windows_, state_, ui_), command, name, work);
}

bool Form04::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return QWidget::eventFilter(watched, event);
    const bool coordinate = box == tr_lotx || box == tr_latx || box == tr_lorx || box == tr_larx;
    switch (event->type()) {
        case QEvent::FocusOut: {
            // Left for another control of this window. Focus that goes to a message box (the
            // Run's own refusal of this box) or another window leaves the text for the Run to
            // judge, so one bad value gives one message.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) BoxLeft(box);
            break;
        }
        case QEvent::FocusIn:
            // After the press that gave the focus has placed the cursor.
            if (coordinate) QTimer::singleShot(0, box, [box] { box->selectAll(); });
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (coordinate && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                focusNextChild();  // Enter moves on as Tab does
                return true;
            }
            break;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form04::BoxLeft(QLineEdit* box) {
    Command(UserCommand::LinkBoxLeft, "Radio Link", [&] {
        const std::string text = Text(box);
        if (box == tr_lotx || box == tr_lorx) return SetBoxText(box, NormaliseLinkCoordinate(text, false, ui_));
        if (box == tr_latx || box == tr_larx) return SetBoxText(box, NormaliseLinkCoordinate(text, true, ui_));
        const char* format = box == tr_freq                            ? kLinkFrequencyFormat
                             : (box == tr_altantx || box == tr_altanrx) ? kLinkHeightFormat
                                                                        : kLinkGainLossFormat;
        SetBoxText(box, FormatLinkNumber(text, format));
    });
}

std::optional<std::string> Form04::NormaliseCoordinates(bool tx, bool rx) {
    LinkParameters link = state_.settings.Link;
    std::optional<std::string> refusal = NormaliseLinkCoordinates(link, tx, rx);
    SetBoxText(tr_lotx, link.TxLongitude);
    SetBoxText(tr_latx, link.TxLatitude);
    SetBoxText(tr_lorx, link.RxLongitude);
    SetBoxText(tr_larx, link.RxLatitude);
    return refusal;
}

void Form04::Combo1_Click() { SitePick(LinkSide::Tx); }
void Form04::combo2_Click() { SitePick(LinkSide::Rx); }

void Form04::SitePick(LinkSide side) {
    Command(UserCommand::LinkSitePick, "Site Pick", [&] {
        SortedComboBox* list = side == LinkSide::Tx ? Combo1 : combo2;
        const std::optional<PickedLinkSite> site = PickLinkSite(state_.settings.DbSitePath, Std(list->currentText()), ui_);
        if (!site) return;
        LinkParameters link = state_.settings.Link;
        ApplyPickedSite(link, side, *site);
        const bool tx = side == LinkSide::Tx;
        SetBoxText(tx ? tr_lotx : tr_lorx, tx ? link.TxLongitude : link.RxLongitude);
        SetBoxText(tx ? tr_latx : tr_larx, tx ? link.TxLatitude : link.RxLatitude);
        SetBoxText(tx ? tr_altslmtx : tr_altslmrx, tx ? link.TxSiteElevation : link.RxSiteElevation);
        SetBoxText(tx ? tr_nometx : tr_nomerx, tx ? link.TxSiteName : link.RxSiteName);
    });
}

void Form04::Image8_Click() { AddSideSite(LinkSide::Tx); }
void Form04::Image9_Click() { AddSideSite(LinkSide::Rx); }

void Form04::AddSideSite(LinkSide side) {
    Command(UserCommand::LinkAddSite, "Add Site", [&] {
        const bool tx = side == LinkSide::Tx;
        LinkParameters link = state_.settings.Link;
        AddLinkSiteHooks hooks;
        hooks.RefillSiteLists = [this] {
            if (windows_) windows_->RefillSiteLists(SiteListRule::EveryLine);
        };
        hooks.DrawSiteMarkers = [this] {
            state_.bus.Announce(ViewChanges{}.Add(ViewChange::SiteMarkers));
        };
        QToolButton* button = tx ? Image8 : Image9;
        {
            HiddenWhileRunning hidden(button);
            const bool added = AddLinkSite(link, side, state_.settings.DbSitePath, ui_, hooks);
            SetBoxText(tx ? tr_lotx : tr_lorx, tx ? link.TxLongitude : link.RxLongitude);
            SetBoxText(tx ? tr_latx : tr_larx, tx ? link.TxLatitude : link.RxLatitude);
            if (added) {
                SetBoxText(tx ? tr_nometx : tr_nomerx, tx ? link.TxSiteName : link.RxSiteName);
                Combo1->setEditText(tr_nometx->text());
                combo2->setEditText(tr_nomerx->text());
            }
        }
        ui_.Yield();
    });
}

void Form04::Image2_Click() { ViewSite(LinkSide::Tx); }
void Form04::Image4_Click() { ViewSite(LinkSide::Rx); }

void Form04::ViewSite(LinkSide side) {
    Command(UserCommand::LinkSiteView, "View Site", [&] {
        HiddenWhileRunning hidden(side == LinkSide::Tx ? Image2 : Image4);
        // The view places the end its boxes give: a box that holds no coordinate is refused.
        if (const std::optional<std::string> refusal = NormaliseCoordinates(side == LinkSide::Tx, side == LinkSide::Rx))
            return ui_.Message(*refusal, "NEBW");
        ShowSiteView(side);
    });
}

void Form04::Command3_Click() { PathFinder(LinkSide::Tx); }
void Form04::Command1_Click() { PathFinder(LinkSide::Rx); }

std::optional<LinkInput> Form04::ReadBoxes(bool txPosition, bool rxPosition) {
    return ReadLinkBoxes(state_, ui_, txPosition, rxPosition);
}

void Form04::PathFinder(LinkSide side) {
    Command(UserCommand::LinkPathFinder, "PathFinder", [&] {
        const std::optional<LinkInput> input = ReadBoxes(side == LinkSide::Tx, side == LinkSide::Rx);
        if (!input) return;
        NormaliseCoordinates();
        const PathFinderOrigin origin = PathFinderOriginOf(*input, side);
        if (windows_) windows_->PathFinder().calcolatratte_pathfinder(origin.Lat, origin.Lon, origin.AntennaHeight, origin.Name);
    });
}

void Form04::Image6_Click() {
    Command(UserCommand::LinkRunStudy, "Run Study", [&] {
        if (!ReadBoxes(true, true)) return;
        HiddenWhileRunning hidden(Image6);
        NormaliseCoordinates();
        if (windows_) windows_->SaveINI();  // the link is kept even when the run then refuses it
        state_.radioLink.LinkFromPathFinder = 0;
        TrattaSingola_GPT();
    });
}

void Form04::imgOpn_Click() {
    Command(UserCommand::LinkOpen, "Open Radio Link", [&] { OpenLinkFile(); });
}

void Form04::Image5_Click() { hide(); }

const LinkRunResult* Form04::CurrentLinkResult(LinkOfNow which) const {
    return state_.radioLink.Results.Current(LinkKeyOfNow(state_, which).Key);
}

void Form04::TrattaSingola_GPT() {
    if (windows_) nebw::TrattaSingola_GPT(state_, ui_, *windows_);
}

void Form04::SaveRadioLink() {
    // A box that holds no number is named first: the file would be one Open refuses.
    if (std::optional<std::string> refusal = LinkFileRefusal(state_.settings.Link)) return ui_.Message(*refusal);
    // The file holds the boxes with the date of their result: never another link's date.
    const LinkRunResult* shown = CurrentLinkResult(LinkOfNow::Boxes);
    if (!shown) return ui_.Message(LinkResultOutOfDateMessage("Save"));
    const std::optional<std::string> folder = SaveRadioLinkFile(
        state_.settings.Link, shown->StudyDate, shown->StudyTime, state_.settings.LinkFolder, state_.program.AppPath, ui_);
    if (!folder) return;
    state_.settings.LinkFolder = *folder;
    if (windows_) windows_->SaveINI();
}

void Form04::ExportLinkKml() {
    // The document places the boxes' link: only while the result window shows that very link.
    const LinkRunResult* run = CurrentLinkResult(LinkOfNow::Boxes);
    if (!run) return ui_.Message(LinkResultOutOfDateMessage("Export in GoogleEarth"));
    OpenExportedFile(ui_, WriteLinkExport(state_.settings.Link, state_.program.AppPath, run->MissingTerrain));
}

void Form04::ShowSiteView(LinkSide side) {
    if (std::optional<std::string> refusal = LinkKmlRefusal(state_.settings.Link, side)) return ui_.Message(*refusal);
    OpenExportedFile(ui_, WriteLinkSiteView(state_.settings.Link, side, state_.program.AppPath));
}

void Form04::OpenLinkFile() {
    const std::optional<LinkFileOpened> opened =
        OpenRadioLinkFile(state_.settings.LinkFolder, state_.program.AppPath, ui_);
    if (!opened) return;
    state_.settings.LinkFolder = opened->LinkFolder;
    ShowLinkParameters(opened->Link);  // the site lists' texts with it
    // The file's date goes with the link the file holds, as the boxes read it now.
    state_.radioLink.Results.Opened(LinkKeyOfNow(state_, LinkOfNow::Boxes).Key, {opened->StudyDate, opened->StudyTime});
}

void Form04::TakeBoxes() {
    state_.settings.Link = TakeLinkParameters();
    // The result window shows no result of other inputs than these.
    if (Form08* result = windows_ ? windows_->LinkResultIfLoaded() : nullptr; result && !CurrentLinkResult())
        result->LinkOutOfDate();
}

}  // namespace nebw
