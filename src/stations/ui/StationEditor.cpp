/*
 * Builds the station parameter window by hand and connects it to a model that decides what the
 * boxes contain, which controls are visible and how they are coloured. User actions pass through
 * Run: texts are gathered into the model's controls, one model method runs, and the controls are
 * shown again. Some actions are wrapped in the program's command scope as well. The model reaches
 * the map, the files and the other windows through hooks, which announce changes on the shared bus
 * or call the window openers. Other windows pick a slot by writing its number into the window and
 * then activating it.
 */
#include "stations/ui/StationEditor.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/ui/SortedComboBox.h"
#include "core/ui/ClickablePicture.h"
#include "startup/ChannelPlans.h"
#include "app/CommandScope.h"
#include "core/ui/WindowOpeners.h"
#include "project/ProjectFlows.h"
#include "stations/SiteFile.h"
#include "stations/StationsFile.h"
#include "studies/SlotCaches.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace nebw {

namespace {

constexpr int kWidth = 476;
constexpr int kHeight = 478;
constexpr int kLedSize = 24;
constexpr int kButton = 28;
constexpr int kRow = 22;
constexpr int kFieldX = 96;    // boxes of the left column
constexpr int kRightX = 236;   // captions of the right column
constexpr int kRightBoxX = 318;

constexpr int kIcon = 20;

// A round lamp with its two letters, standing in for the mono and stereo pictures.
QPixmap LedPicture(const QColor& colour, const QString& text) {
    QPixmap picture(kLedSize, kLedSize);
    // A new QPixmap has undefined content; the transparent fill keeps the corners outside the
    // circle clear.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(160), 1.5));
    p.setBrush(colour);
    // The inset makes room for the outline. With kLedSize 24 the circle spans 1.5 to 22.5, and
    // half of the 1.5 wide pen adds 0.75 on each side, so the lamp stays inside the pixmap.
    p.drawEllipse(QRectF(1.5, 1.5, kLedSize - 3, kLedSize - 3));
    QFont font("DejaVu Sans", 6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

ClickablePicture* Led(const char* name, const QColor& colour, const char* text, QPoint at, QWidget* parent) {
    auto* led = new ClickablePicture(parent);
    led->setObjectName(name);
    led->setPixmap(LedPicture(colour, text));
    led->setToolTip("Toggle Mono/Stereo");
    led->setCursor(Qt::PointingHandCursor);
    led->setGeometry(at.x(), at.y(), kLedSize, kLedSize);
    return led;
}


// Sets Button as well as Base, because line boxes are filled from Base while a combo box that
// cannot be edited may be painted from Button, depending on the style. An unchanged Base colour
// returns early and avoids a needless repaint.
void SetBack(QWidget* w, std::int32_t rgb) {
    const QColor colour = ToQColor(rgb);
    QPalette palette = w->palette();
    if (palette.color(QPalette::Base) == colour) return;
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    w->setPalette(palette);
}

}  // namespace

// The lambdas from Hooks() use widgets such as cmbStation, which the body creates only later, so
// the model must not call a hook while it is being constructed.
Form05::Form05(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      ui_(ui),
      windows_(&windows),
      model_({state.stations, SlotCachesOf(state.studies), state.mapView.MapDemLoaded,
              state.map, state.terrain.dem.DemMaxHeight, state.protection,
              state.settings, state.program.AppPath, state.project.PrjService, state.multiProject.MpActive, ui},
             Hooks()) {
    setObjectName("Form05");
    setWindowTitle("Station Parameter");
    // Code that changes or swaps the station file needs no pointer to this window: announcing
    // StationList on the bus makes it read the list again.
    changesShown_ = state_.bus.Subscribe(this, [this](const ViewChanges& changes) {
        if (changes.Has(ViewChange::StationList)) ShowStationFile();
    });
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);

    // Transmitter number and list commands.
    int y = 8;
    Caption("Label2_0", "Station TX N.", QRect(8, y, 86, kRow), this);
    // The transmitter number is also the window's record of the slot shown: PickSlot writes it,
    // ShownSlot reads it, and Gather hands it to the model. It counts from 1, while slots count
    // from 0.
    Text2 = Box("Text2", QRect(kFieldX, y, 34, kRow), this);
    Text2->setText("1");
    Text2->setReadOnly(true);
    Text2->setAlignment(Qt::AlignCenter);
    Command3 = new QToolButton(this);
    Command3->setObjectName("Command3");
    Command3->setArrowType(Qt::LeftArrow);
    Command3->setToolTip("Move to previus TX");
    Command3->setGeometry(kFieldX + 40, y - 1, 24, 24);
    Command5 = new QToolButton(this);
    Command5->setObjectName("Command5");
    Command5->setArrowType(Qt::RightArrow);
    Command5->setToolTip("Move to next TX");
    Command5->setGeometry(kFieldX + 66, y - 1, 24, 24);
    Image10 = Picture("Image10", "Add New Tx", QStyle::SP_FileDialogNewFolder, QRect(194, y - 3, kButton, kButton), this,
                      kIcon);
    Caption("Label1_11", "Add Tx", QRect(222, y, 44, kRow), this);
    Image11 = Picture("Image11", "Remove this TX", QStyle::SP_TrashIcon, QRect(264, y - 3, kButton, kButton), this,
                      kIcon);
    Caption("Label1_12", "Delete Tx", QRect(292, y, 56, kRow), this);
    dbkpattern = new QToolButton(this);
    dbkpattern->setObjectName("dbkpattern");
    dbkpattern->setText("ERP TABLE");
    dbkpattern->setGeometry(kWidth - 100, y - 1, 92, 24);

    // Station and site.
    y = 42;
    Caption("Label1_9", "Stations dB", QRect(8, y, 86, kRow), this);
    cmbStation = new SortedComboBox(this);
    cmbStation->setObjectName("cmbStation");
    cmbStation->setEditable(true);
    cmbStation->setGeometry(kFieldX, y, 340, kRow + 2);
    y += 28;
    Caption("Label1_14", "Stat. Name", QRect(8, y, 86, kRow), this);
    txt_StatName = Box("txt_StatName", QRect(kFieldX, y, 340, kRow), this);
    Image5 = Picture("Image5", "Add station in dataBase", QStyle::SP_DialogSaveButton,
                     QRect(kFieldX + 344, y - 3, kButton, kButton), this, kIcon);
    y += 30;
    Caption("Label1_8", "Sites dB", QRect(8, y, 86, kRow), this);
    Combo2 = new SortedComboBox(this);
    Combo2->setObjectName("Combo2");
    Combo2->setEditable(true);
    Combo2->setGeometry(kFieldX, y, 340, kRow + 2);
    y += 28;
    Caption("Label1_15", "Site Name", QRect(8, y, 86, kRow), this);
    Text1[kSiteNameBox] = Box("Text1_8", QRect(kFieldX, y, 340, kRow), this);
    Image6 = Picture("Image6", "Add station in dataBase", QStyle::SP_DialogSaveButton,
                     QRect(kFieldX + 344, y - 3, kButton, kButton), this, kIcon);

    // Position and radius.
    y += 32;
    Caption("Label3", "Longitude", QRect(8, y, 86, kRow), this);
    posta[0] = Box("posta_0", QRect(kFieldX, y, 124, kRow), this);
    Caption("Label4", "Latitude", QRect(kRightX, y, 80, kRow), this);
    posta[1] = Box("posta_1", QRect(kRightBoxX, y, 124, kRow), this);
    Image1 = Picture("Image1", "View Site on Google Earth", QStyle::SP_DriveNetIcon,
                     QRect(kFieldX + 344, y - 3, kButton, kButton), this, kIcon);
    y += 26;
    Caption("Label7", "Elevation", QRect(8, y, 86, kRow), this);
    posta[2] = Box("posta_2", QRect(kFieldX, y, 64, kRow), this, true);
    posta[2]->setMaxLength(6);
    Caption("Label8", "m asl", QRect(kFieldX + 68, y, 40, kRow), this);
    Caption("Label5", "Study Radius", QRect(kRightX, y, 80, kRow), this);
    rdc = Box("rdc", QRect(kRightBoxX, y, 54, kRow), this, true);
    Caption("Label6", "Km", QRect(kRightBoxX + 58, y, 30, kRow), this);

    // Emission.
    y += 34;
    Caption("Label1_7", "Broadcaster", QRect(8, y, 86, kRow), this);
    Text1[kBroadcasterBox] = Box("Text1_7", QRect(kFieldX, y, 340, kRow), this);
    y += 28;
    Caption("Label1_1", "Frequency", QRect(8, y, 86, kRow), this);
    Text1[kFrequencyBox] = Box("Text1_1", QRect(kFieldX, y, 84, kRow), this, true);
    Caption("Label14_2", "MHz", QRect(kFieldX + 88, y, 36, kRow), this);
    // Channel and stereo share a place: no service shows both.
    lblCh = Caption("lblCh", "Ch.", QRect(kRightX, y, 80, kRow), this);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->addItem("FM");  // the list of a radio project until the service set-up fills it
    Combo1->setGeometry(kRightBoxX, y - 1, 70, kRow + 2);
    lblSte = Caption("lblSte", "Stereo", QRect(kRightX, y, 80, kRow), this);
    // Both lamps sit at the same point, so no more than one of them should be visible at a time;
    // the upper one would cover the other.
    LED_MO = Led("LED_MO", QColor(230, 150, 0), "MO", QPoint(kRightBoxX, y - 1), this);
    LED_ST = Led("LED_ST", QColor(0, 160, 60), "ST", QPoint(kRightBoxX, y - 1), this);
    LED_MO->hide();  // a new station is stereo
    y += 28;
    // TV offset and local delay share a place too: TV has no local delay.
    lblOfs = Caption("lblOfs", "TV Offset", QRect(8, y, 86, kRow), this);
    cmbOffset = new QComboBox(this);
    cmbOffset->setObjectName("cmbOffset");
    cmbOffset->addItems({"None", "Non Precision", "Precision"});
    cmbOffset->setGeometry(kFieldX, y - 1, 124, kRow + 2);
    lblDly = Caption("lblDly", "Local Delay", QRect(8, y, 86, kRow), this);
    Text1[kDelayBox] = Box("Text1_9", QRect(kFieldX, y, 64, kRow), this, true);
    Label14_5 = Caption("Label14_5", "\u00b5S", QRect(kFieldX + 68, y, 30, kRow), this);
    y += 28;
    Caption("Label1_0", "TX Power", QRect(8, y, 86, kRow), this);
    Text1[kPowerBox] = Box("Text1_0", QRect(kFieldX, y, 84, kRow), this, true);
    Caption("Label14_1", "W", QRect(kFieldX + 88, y, 30, kRow), this);
    Caption("Label1_13", "MiscLoss", QRect(kRightX, y, 80, kRow), this);
    Text1[kMiscLossBox] = Box("Text1_10", QRect(kRightBoxX, y, 54, kRow), this, true);
    Caption("Label14_6", "dB", QRect(kRightBoxX + 58, y, 30, kRow), this);

    // Antenna.
    y += 36;
    Caption("Label1_2", "Antenna", QRect(8, y, 86, kRow), this);
    Text1[kAntennaBox] = Box("Text1_2", QRect(kFieldX, y, 276, kRow), this);
    Image8 = Picture("Image8", "Load Antenna", QStyle::SP_DialogOpenButton, QRect(kFieldX + 282, y - 3, kButton, kButton),
                     this, kIcon);
    Image9 = Picture("Image9", "View Antenna Diagram", QStyle::SP_FileDialogContentsView,
                     QRect(kFieldX + 312, y - 3, kButton, kButton), this, kIcon);
    // Lies exactly over the antenna box and is hidden at once. It still takes part in Gather and
    // ShowModel, so the folder travels with the other texts although the user does not see it.
    Text1[kAntennaFolderBox] = Box("Text1_11", QRect(kFieldX, y, 276, kRow), this);
    Text1[kAntennaFolderBox]->hide();
    y += 28;
    Caption("Label1_3", "Gain", QRect(8, y, 86, kRow), this);
    Text1[kGainBox] = Box("Text1_3", QRect(kFieldX, y, 64, kRow), this, true);
    Caption("Label14_3", "dBd", QRect(kFieldX + 68, y, 30, kRow), this);
    Caption("Label1_10", "Polarization", QRect(kRightX, y, 80, kRow), this);
    cmbPol = new QComboBox(this);
    cmbPol->setObjectName("cmbPol");
    cmbPol->addItems({"Vertical", "Horizontal", "Dual"});
    cmbPol->setGeometry(kRightBoxX, y - 1, 100, kRow + 2);
    y += 28;
    Caption("Label1_4", "Rotation", QRect(8, y, 86, kRow), this);
    Text1[kRotationBox] = Box("Text1_4", QRect(kFieldX, y, 44, kRow), this, true);
    Text1[kRotationBox]->setMaxLength(3);
    Caption("Label13", "\u00b0N", QRect(kFieldX + 48, y, 30, kRow), this);
    Caption("Label1_5", "Tilt ", QRect(kRightX, y, 80, kRow), this);
    Text1[kTiltBox] = Box("Text1_5", QRect(kRightBoxX, y, 54, kRow), this, true);
    Caption("Label14_0", "\u00b0", QRect(kRightBoxX + 58, y, 20, kRow), this);
    y += 28;
    Caption("Label1_6", "Height", QRect(8, y, 86, kRow), this);
    Text1[kHeightBox] = Box("Text1_6", QRect(kFieldX, y, 64, kRow), this, true);
    Caption("Label14_4", "m agl", QRect(kFieldX + 68, y, 40, kRow), this);

    // Store, study mask, exit.
    const int by = kHeight - kButton - 12;
    // The buttons are placed from the right edge in steps of 36, which gives x 364, 400 and 436 in
    // a window 476 wide and leaves 12 free after the last one.
    Image2 = Picture("Image2", "Store parameters", QStyle::SP_DialogApplyButton,
                     QRect(kWidth - 3 * (kButton + 8) - 4, by, kButton, kButton), this, kIcon);
    Image4 = Picture("Image4", "View Study Mask", QStyle::SP_FileDialogDetailedView,
                     QRect(kWidth - 2 * (kButton + 8) - 4, by, kButton, kButton), this, kIcon);
    Image3 = Picture("Image3", "Exit", QStyle::SP_DialogCloseButton, QRect(kWidth - (kButton + 8) - 4, by, kButton, kButton),
                     this, kIcon);
    Image2->hide();

    // What the user does, handed to the model.
    for (int i = 0; i < 12; ++i) {
        QLineEdit* box = Text1[i];
        box->installEventFilter(this);
        // textEdited is raised by typing but not by setText. This keeps ShowModel, which writes
        // the same boxes at the end of each Run, from starting the change command again.
        connect(box, &QLineEdit::textEdited, this, [this, i] { Run([this, i] { model_.Text1_Change(i); }); });
    }
    // The position boxes have no edit signal connected. What is typed there is handled when the
    // focus leaves them, through the event filter.
    for (int i = 0; i < 3; ++i) posta[i]->installEventFilter(this);
    rdc->installEventFilter(this);
    connect(rdc, &QLineEdit::textEdited, this, [this] { Run([this] { model_.rdc_Change(); }); });
    // Not a handler of its own in the form: a new name shows "Store parameters" at once.
    connect(txt_StatName, &QLineEdit::textEdited, this, [this] { Run([this] { model_.CheckChange(); }); });
    // activated, not currentIndexChanged: the service set-up refilling the list must not
    // overwrite a frequency the slot holds.
    connect(Combo1, &QComboBox::activated, this,
            [this](int index) { Run([this, index] { model_.Combo1_Click(Std(Combo1->itemText(index))); }); });
    // The chosen index goes along as an argument because Gather does not read this list, nor the
    // polarization and channel lists. Without it the model would not learn of the choice.
    connect(cmbOffset, &QComboBox::activated, this,
            [this](int index) { Run([this, index] { model_.cmbOffset_Click(index); }); });
    connect(cmbPol, &QComboBox::activated, this, [this](int index) { Run([this, index] { model_.cmbPol_Click(index); }); });
    // No argument is needed for the station and site lists: Gather copies their current text into
    // the controls before the model method runs.
    connect(cmbStation, &QComboBox::activated, this, [this] { Run([this] { model_.cmbStation_Click(); }); });
    connect(Combo2, &QComboBox::activated, this, [this] { Run([this] { model_.Combo2_Click(); }); });
    connect(LED_MO, &ClickablePicture::clicked, this, [this] { Run([this] { model_.LED_MO_Click(); }); });
    connect(LED_ST, &ClickablePicture::clicked, this, [this] { Run([this] { model_.LED_ST_Click(); }); });
    // The actions passed to Command run in the program's command scope under their own
    // UserCommand; those passed to Run work on the model directly.
    connect(Command3, &QToolButton::clicked, this,
            [this] { Command(UserCommand::StationPrevious, "Previous TX", [this] { model_.Command3_Click(); }); });
    connect(Command5, &QToolButton::clicked, this,
            [this] { Command(UserCommand::StationNext, "Next TX", [this] { model_.Command5_Click(); }); });
    connect(dbkpattern, &QToolButton::clicked, this, [this] { Run([this] { model_.dbkpattern_Click(); }); });
    connect(Image10, &QToolButton::clicked, this,
            [this] { Command(UserCommand::StationAdd, "Add TX", [this] { model_.Image10_Click(); }); });
    connect(Image11, &QToolButton::clicked, this,
            [this] { Command(UserCommand::StationRemove, "Delete TX", [this] { model_.Image11_Click(); }); });
    connect(Image2, &QToolButton::clicked, this,
            [this] { Command(UserCommand::StationStore, "Store", [this] { model_.Image2_Click(); }); });
    connect(Image3, &QToolButton::clicked, this,
            [this] { Command(UserCommand::StationExit, "Exit", [this] { model_.Image3_Click(); }); });
    connect(Image4, &QToolButton::clicked, this,
            [this] { Command(UserCommand::StationStudyMask, "View Study Mask", [this] { model_.Image4_Click(); }); });
    connect(Image1, &QToolButton::clicked, this, [this] { Run([this] { model_.Image1_Click(); }); });
    connect(Image5, &QToolButton::clicked, this, [this] { Run([this] { model_.Image5_Click(); }); });
    connect(Image6, &QToolButton::clicked, this, [this] { Run([this] { model_.Image6_Click(); }); });
    // The activation is called on the model here because Form_Activate(QWidget*) ignores focus
    // that comes back from a dialog. Keeping both calls in one Run means that the model sees its
    // own result of the first call, not texts gathered again in between.
    connect(Image8, &QToolButton::clicked, this, [this] {
        Run([this] {
            model_.Image8_Click();
            // The editor becomes the active window again as the file dialog closes.
            model_.Form_Activate();
        });
    });
    connect(Image9, &QToolButton::clicked, this, [this] { Run([this] { model_.Image9_Click(); }); });
    // The editor's activation: coming to it from another window of the program, not from a
    // message box or file dialog of its own.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // now is null when the focus leaves the program, and old is null when it returns from
        // another program; neither counts as an activation. Moves between two boxes of this window
        // are dropped by the last test.
        if (!now || now->window() != this || !old || old->window() == this) return;
        Form_Activate(old->window());
    });

    // The list is filled before ShowModel because refilling it disturbs its edit text, which
    // ShowModel then sets from the model. ShowModel also calls windows_, so the openers must
    // accept a call while this constructor is still running.
    ShowStationFile();
    ShowModel();
    CentreOnScreen(*this);
}

// Gives the model its effects outside the window. Map and panel updates go out as announcements on
// the bus, so this window does not need to know who draws them; opening other windows and saving
// settings go through windows_.
StationEditorHooks Form05::Hooks() {
    StationEditorHooks hooks;
    hooks.LoadDEM = [this] {
        // Without project flows from the openers, the request ends here and no terrain is loaded.
        if (std::optional<ProjectFlowState> flows = windows_->ProjectFlowsOnStrip()) nebw::LoadDEM(*flows);
    };
    hooks.TerrainHeight = [this](double lon, double lat) {
        // With no tiles the height is 0, which a caller cannot tell apart from ground at sea
        // level.
        return state_.terrain.tiles ? TerrainHeight(*state_.terrain.tiles, lon, lat) : 0.0f;
    };
    hooks.PlaceTxLabels = [this] {
        state_.bus.Announce(ViewChanges{}.Add(ViewChange::Stations));
    };
    hooks.ShowTransmitters = [this] {
        state_.bus.Announce(ViewChanges{}.Add(ViewChange::TxPanels));
    };
    hooks.StartDialogSiteChanged = [this] { windows_->ShowSiteInStartDialog(); };
    hooks.SaveINI = [this] {
        windows_->SaveINI();
    };
    hooks.chkf7 = [this] {
        windows_->StudySettingsFromSlots();
    };
    hooks.ShowStudySettings = [this] { windows_->ShowStudySettings(); };
    // Hidden and not closed, so the boxes and the model are kept as they are for the next time the
    // editor is shown.
    hooks.HideEditor = [this] { hide(); };
    hooks.ProtectionResultHidden = [this] {
        state_.bus.Announce(ViewChanges{}.Add(ViewChange::ProtectionResult));  // dropped by the store
    };
    hooks.ShowErpTables = [this] {
        windows_->ShowErpTables();
    };
    // The file is read before the list is cleared. If reading throws, the old names stay in the
    // list and the error passes up through the running model command. ShowStationFile differs in
    // both points: it swallows the error and shows an empty list.
    hooks.FillStationList = [this] {
        std::string damaged;
        const std::vector<std::string> names =
            FillStationList(state_.settings.DbStationPath, state_.project.PrjService, &damaged);
        if (!damaged.empty()) ui_.Message(damaged);
        // The text is saved and restored around the refill, so the user does not lose what the
        // list's box shows when only its entries change.
        const QString shown = cmbStation->currentText();
        cmbStation->clear();
        for (const std::string& name : names) cmbStation->AddSorted(Qs(name));
        cmbStation->setEditText(shown);
    };
    hooks.RefillSiteLists = [this] { windows_->RefillSiteLists(SiteListRule::EveryLine); };
    hooks.DrawSiteMarkers = [this] {
        state_.bus.Announce(ViewChanges{}.Add(ViewChange::SiteMarkers));
    };
    hooks.ShowAntennaPattern = [this](int slot) {
        windows_->ShowAntennaPattern(slot);
    };
    return hooks;
}

// The round trip behind the user actions. If command throws, ShowModel is skipped and the boxes
// keep their old content. A Run started inside command would gather those old box texts over
// values the model has changed but not yet shown, so hooks should not start one.
template <class F>
void Form05::Run(F&& command) {
    Gather();
    command();
    ShowModel();
}

// Adds the command scope around Run, so that gathering, the work and showing the result all happen
// inside it. work is captured by reference and has to be run before RunCommand returns.
template <typename F>
void Form05::Command(UserCommand command, const char* name, F&& work) {
    RunCommand(WindowCommands(windows_, state_, ui_), command, name, [this, &work] { Run(work); });
}

void Form05::Form_Load() {
    Run([this] { model_.Form_Load(); });
}

void Form05::FormActivate() {
    Run([this] { model_.FormActivate(); });
}

// slot counts from 0. The number is written first because FormActivate gathers it: for slot 2 the
// box gets "3", and the model then finds "3" in its controls.
void Form05::ShowSlot(int slot) {
    PickSlot(slot);
    FormActivate();
}

// Changes only the box. The model learns of the new slot at the next Gather, and until then a
// ShowModel would put the old number back.
void Form05::PickSlot(int slot) { Text2->setText(QString::number(slot + 1)); }

// Turns the number shown into a slot index, or -1 when there is none. "3" gives slot 2; text
// without a number counts as 0, becomes -1 and fails the range test.
int Form05::ShownSlot() const {
    const double s = std::nearbyint(BoxNumber(Text2->text().toStdString()).value_or(0)) - 1;
    // The range is tested on the double, so a value too large for int never reaches the cast.
    return s >= 0 && s < kStationSlotCount ? static_cast<int>(s) : -1;
}

// Writes the boxes directly, without a Run; the model takes the values at the next Gather. The
// elevation goes to 0 because the height shown until now belonged to the old position.
void Form05::ShowMovedPosition(const std::string& lon, const std::string& lat) {
    posta[0]->setText(Qs(lon));
    posta[1]->setText(Qs(lat));
    posta[2]->setText("0");
}

void Form05::ListSiteNames(const std::vector<std::string>& names) { Combo2->ShowSorted(names); }

// Used at construction and for each StationList announcement. It does not ask for the
// damaged-record text and does not keep the list's edit text, unlike the FillStationList hook.
void Form05::ShowStationFile() {
    // The file's own refusal is told by whoever chose it; the list is then empty.
    std::vector<std::string> names;
    try {
        names = FillStationList(state_.settings.DbStationPath, state_.project.PrjService);
    } catch (const FileError&) {
    }
    ListStations(names);
}

void Form05::ListStations(const std::vector<std::string>& names) {
    cmbStation->clear();
    for (const std::string& name : names) cmbStation->AddSorted(Qs(name));
}

// Each optional field that is empty leaves its control as it is. The next ShowModel sets the
// frequency box and the lamps from the model again, but it does not touch whether Combo1 is
// enabled.
void Form05::ApplyServiceSetup(const ServiceSetup& setup) {
    if (setup.ChannelListReplaced) {
        // Replacing the entries moves the current index but raises no activated signal, so
        // Combo1_Click does not run.
        Combo1->clear();
        for (const std::string& channel : setup.Combo1List) Combo1->addItem(Qs(channel));
    }
    if (setup.Combo1Enabled) Combo1->setEnabled(*setup.Combo1Enabled);
    if (setup.FrequencyEnabled) Text1[kFrequencyBox]->setEnabled(*setup.FrequencyEnabled);
    if (setup.LED_MOVisible) LED_MO->setVisible(*setup.LED_MOVisible);
    if (setup.LED_STVisible) LED_ST->setVisible(*setup.LED_STVisible);
}

// Sets the widgets without running the model. The frequency returned comes ready with the
// defaults; the text is not parsed here.
double Form05::ShowFirstChannel(const FirstChannelDefaults& first) {
    Combo1->setCurrentIndex(0);
    Text1[kFrequencyBox]->setText(Qs(first.FrequencyText));
    if (first.FrequencyEnabled) Text1[kFrequencyBox]->setEnabled(*first.FrequencyEnabled);
    return first.TxFreqMHz;  // the box's text read back
}

// previous serves only to decide whether this is a real activation. A hidden editor ignores the
// call as well.
void Form05::Form_Activate(QWidget* previous) {
    // Dialogs (message boxes, the file dialog) are the editor's own questions, and a list's popup
    // is part of the editor itself.
    const Qt::WindowType kind = previous->windowType();
    if (previous->inherits("QDialog") || kind == Qt::Popup || kind == Qt::ToolTip || !isVisible()) return;
    Run([this] { model_.Form_Activate(); });
}

// Combo1, cmbOffset and cmbPol are left out; their click commands pass the choice to the model
// themselves. A new editable control has to be added both here and in ShowModel, or its text will
// not reach the model.
void Form05::Gather() {
    StationEditorControls& c = model_.controls;
    c.Text2 = Std(Text2->text());
    c.cmbStation = Std(cmbStation->currentText());
    c.txt_StatName = Std(txt_StatName->text());
    c.Combo2 = Std(Combo2->currentText());
    for (std::size_t i = 0; i < posta.size(); ++i) c.posta[i] = Std(posta[i]->text());
    c.rdc = Std(rdc->text());
    for (std::size_t i = 0; i < Text1.size(); ++i) c.Text1[i] = Std(Text1[i]->text());
}

// Makes the widgets match the model's controls. The text is compared before it is set, because
// this also runs after each keystroke in a Text1 box and would otherwise move the cursor to the
// end while the user types.
void Form05::ShowModel() {
    const StationEditorControls& c = model_.controls;
    SetBoxText(Text2, c.Text2);
    if (cmbStation->currentText() != Qs(c.cmbStation)) cmbStation->setEditText(Qs(c.cmbStation));
    SetBoxText(txt_StatName, c.txt_StatName);
    if (Combo2->currentText() != Qs(c.Combo2)) Combo2->setEditText(Qs(c.Combo2));
    for (std::size_t i = 0; i < posta.size(); ++i) SetBoxText(posta[i], c.posta[i]);
    SetBoxText(rdc, c.rdc);
    for (std::size_t i = 0; i < Text1.size(); ++i) SetBoxText(Text1[i], c.Text1[i]);
    // findText returns -1 for a channel that is not in the list. The index then becomes -1 and the
    // list shows no selection, not a wrong channel.
    Combo1->setCurrentIndex(Combo1->findText(Qs(c.Combo1), Qt::MatchExactly));
    cmbOffset->setCurrentIndex(c.cmbOffset);
    cmbPol->setCurrentIndex(c.cmbPol);
    Text1[kFrequencyBox]->setEnabled(c.FrequencyEnabled);

    // The lamps have flags of their own, while StereoShown covers only their caption. Controls
    // that share a place, such as channel and stereo, depend on the model not showing both.
    LED_ST->setVisible(c.LED_ST);
    LED_MO->setVisible(c.LED_MO);
    lblSte->setVisible(c.StereoShown);
    lblOfs->setVisible(c.OffsetShown);
    cmbOffset->setVisible(c.OffsetShown);
    lblCh->setVisible(c.ChannelShown);
    Combo1->setVisible(c.ChannelShown);
    lblDly->setVisible(c.DelayShown);
    Text1[kDelayBox]->setVisible(c.DelayShown);
    Label14_5->setVisible(c.DelayShown);

    Image1->setVisible(c.Image1);
    Image2->setVisible(c.Image2);
    Image4->setVisible(c.Image4);
    Image5->setVisible(c.Image5);
    Image6->setVisible(c.Image6);

    SetBack(txt_StatName, c.txt_StatNameBack);
    for (std::size_t i = 0; i < Text1.size(); ++i) SetBack(Text1[i], c.Text1Back[i]);
    for (std::size_t i = 0; i < posta.size(); ++i) SetBack(posta[i], c.postaBack[i]);
    SetBack(rdc, c.rdcBack);
    SetBack(Combo1, c.Combo1Back);
    SetBack(cmbOffset, c.cmbOffsetBack);
    SetBack(cmbPol, c.cmbPolBack);

    // The study settings' outside-map marks follow the columns the commands moved or set.
    windows_->ShowOutsideMapMarks();
}

// Translates focus and key events of the line boxes into model commands. A box has a position
// index or a text index, never both; the radius box has neither and is recognised by its pointer.
bool Form05::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return QWidget::eventFilter(watched, event);
    int postaIndex = -1;
    for (std::size_t i = 0; i < posta.size(); ++i)
        if (box == posta[i]) postaIndex = static_cast<int>(i);
    int textIndex = -1;
    for (std::size_t i = 0; i < Text1.size(); ++i)
        if (box == Text1[i]) textIndex = static_cast<int>(i);

    switch (event->type()) {
        case QEvent::FocusIn: {
            // Focus coming back with the window (after a message box) is no entry into the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            // After the click that gave the focus has placed the cursor.
            if (postaIndex >= 0 || textIndex >= 0) QTimer::singleShot(0, box, &QLineEdit::selectAll);
            // The model command runs now, while the queued selectAll waits for the event loop, so
            // the selection covers the text as ShowModel left it.
            if (postaIndex >= 0) Run([this, postaIndex] { model_.posta_GotFocus(postaIndex); });
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Another window or a popup taking the focus is not the end of an entry. Otherwise a
            // message box opened by one command could start a second Run in the middle of the
            // first.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            if (postaIndex >= 0) Run([this, postaIndex] { model_.posta_LostFocus(postaIndex); });
            else if (textIndex >= 0) Run([this, textIndex] { model_.Text1_LostFocus(textIndex); });
            else if (box == rdc) Run([this] { model_.rdc_LostFocus(); });
            break;
        }
        case QEvent::KeyPress: {
            // focusNextChild sends the FocusOut before it returns, so posta_LostFocus has already
            // run when the key goes on to the box.
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter in a position box moves on, as a Tab would.
            if (postaIndex >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) focusNextChild();
            break;
        }
        default:
            break;
    }
    // The base class gets the event in every case, so the filter adds to the boxes' own handling
    // and does not replace it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace nebw
