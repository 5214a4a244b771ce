// Form20: the study settings window ("Study Setting").
#include "studies/ui/StudySettingsWindow.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"
#include "core/ui/WindowOpeners.h"
#include "app/ProjectFlowsOf.h"
#include "project/ProjectFlows.h"
#include "stations/ui/StationEditor.h"
#include "stations/TxCard.h"
#include "studies/QualityStudies.h"
#include "stations/ui/TxCard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace nebw {

namespace {

constexpr int kMargin = 10;
constexpr int kCaptionWidth = 96;
constexpr int kColumnLeft = kMargin + kCaptionWidth;
constexpr int kColumnWidth = 26;
constexpr int kRowHeight = 22;
constexpr int kGridRows = 5;  // numbers, colours, study, interferent, out of map
constexpr int kGridWidth = kStudyColumns * kColumnWidth;
// Twenty columns of 26 take 520, so the window is 106 + 520 + 10 = 636 wide and follows a change
// of the column count.
constexpr int kWidth = kColumnLeft + kGridWidth + kMargin;
// The margin of 10, five rows of 22 and a gap of 12 put the frames at 132. With a frame height of
// 24 + 4 * 21 + 6 = 114 and the lower margin, the window is 256 high.
constexpr int kFramesTop = kMargin + kGridRows * kRowHeight + 12;
constexpr int kOptionHeight = 21;
constexpr int kFrameHeight = 24 + 4 * kOptionHeight + 6;
constexpr int kHeight = kFramesTop + kFrameHeight + kMargin;

// Column 2 in row 1 starts at x = 106 + 2 * 26 = 158 and y = 10 + 22 = 32. The indexes are not
// checked.
QRect CellRect(int column, int row) {
    return {kColumnLeft + column * kColumnWidth, kMargin + row * kRowHeight, kColumnWidth, kRowHeight};
}

QLabel* RowCaption(const char* name, const char* text, int row, QWidget* window) {
    QLabel* label = Caption(name, text, QRect(kMargin, kMargin + row * kRowHeight, kCaptionWidth, kRowHeight), window);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* Cell(const QString& name, const QString& text, int column, int row, QWidget* window) {
    QLabel* label = Caption(name, text, CellRect(column, row), window);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The box keeps its natural size and is centred in the cell, so a click in the rest of the cell
// does not reach it.
QCheckBox* CellBox(const QString& name, int column, int row, QWidget* window) {
    auto* box = new QCheckBox(window);
    box->setObjectName(name);
    const QSize size = box->sizeHint();
    const QRect cell = CellRect(column, row);
    box->setGeometry(cell.x() + (cell.width() - size.width()) / 2, cell.y() + (cell.height() - size.height()) / 2,
                     size.width(), size.height());
    return box;
}

// The button group, not the parent widget, decides which buttons exclude each other. The
// interference options depend on that, because their parent is the window and not their frame.
QRadioButton* OptionButton(const QString& name, const char* caption, QPoint at, QWidget* parent, QButtonGroup* group) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    // Only the circle and the caption take a click: the button is no wider than they are.
    button->setGeometry(at.x(), at.y(), button->sizeHint().width(), kOptionHeight);
    group->addButton(button);
    return button;
}

QToolButton* ImageButton(const char* name, const char* caption, QStyle::StandardPixmap picture, QRect where,
                         QWidget* window) {
    auto* button = new QToolButton(window);
    button->setObjectName(name);
    button->setToolTip(caption);
    button->setText(caption);
    button->setIcon(window->style()->standardIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setGeometry(where);
    return button;
}

// Writes only a real difference, because ShowRecord passes through here for many controls after
// each click.
void SetBox(QWidget* w, bool enabled) {
    if (w->isEnabled() != enabled) w->setEnabled(enabled);
}

}  // namespace

// Builds the controls at fixed positions, connects them and fills them from the record. A control
// that changes a setting takes one route: its clicked signal calls Change, the work inside makes a
// fresh Context, runs the matching function of the study settings and calls ShowRecord. The
// widgets hold no settings of their own; the record in state_.studies is what counts.
Form20::Form20(AppState& state, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), ui_(ui) {
    setObjectName("Form20");
    setWindowTitle("Study Setting");
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
    // not hide the site name tip when the pointer leaves the numbers.
    setMouseTracking(true);

    RowCaption("Label1_0", "TX Station n.", 0, this);
    RowCaption("Label1_1", "Color", 1, this);
    // The caption is cut to 40 so that it ends at x = 50, where the "All" button starts.
    RowCaption("Label1_2", "Study", 2, this)->setFixedWidth(40);
    RowCaption("Label1_3", "Interferent", 3, this);
    RowCaption("Label1_4", "Out of Map", 4, this);
    QFont bold("DejaVu Sans", 8);
    bold.setBold(true);
    for (int i = 0; i < kStudyColumns; ++i) {
        const auto n = static_cast<std::size_t>(i);
        Label2[n] = Cell(QString("Label2_%1").arg(i), QString::number(i + 1), i, 0, this);
        Label2[n]->setFont(bold);
        Label2[n]->setMouseTracking(true);
        // The labels have no click signal of their own here; eventFilter turns their mouse events
        // into the card, the editor and the tip.
        Label2[n]->installEventFilter(this);

        txCol[n] = Cell(QString("txCol_%1").arg(i), "", i, 1, this);
        // The swatch is the 26 x 22 cell shrunk to 18 x 16, which keeps neighbouring colours
        // apart.
        txCol[n]->setGeometry(CellRect(i, 1).adjusted(4, 3, -4, -3));
        // ShowRecord sets the colour as the palette's Window role, which a label paints only with
        // its background filled.
        txCol[n]->setAutoFillBackground(true);
        txCol[n]->setFrameShape(QFrame::Box);
        txCol[n]->installEventFilter(this);

        txEnable[n] = CellBox(QString("txEnable_%1").arg(i), i, 2, this);
        // The clicked signal comes from the user and not from setChecked, so ShowRecord can set
        // the boxes without starting another change. The column is captured by value because the
        // handler outlives the loop.
        connect(txEnable[n], &QCheckBox::clicked, this, [this, i](bool checked) {
            Change("TX Enable", [&] {
                StudySettingsContext ctx = Context();
                ClickTxEnable(ctx, i, checked);
                ShowRecord();
            });
        });
        txInterf[n] = CellBox(QString("txInterf_%1").arg(i), i, 3, this);
        connect(txInterf[n], &QCheckBox::clicked, this, [this, i](bool checked) {
            Change("TX Interference", [&] {
                StudySettingsContext ctx = Context();
                ClickTxInterf(ctx, i, checked);
                ShowRecord();
            });
        });

        txOutMap[n] = Cell(QString("txOutMap_%1").arg(i), "X", i, 4, this);
        txOutMap[n]->setFont(bold);
        txOutMap[n]->setStyleSheet("color: red;");
        txOutMap[n]->hide();
    }

    // "All" and "No" beside the row of boxes they set.
    SelAll = Button("SelAll", "All", this);
    SelAll->setToolTip("Study every transmitter");
    // "All" spans x = 50 to 76 and "No" 78 to 104, which fits both before the first column at 106.
    SelAll->setGeometry(kMargin + 40, CellRect(0, 2).y() + 1, 26, kRowHeight - 2);
    SelNone = Button("SelNone", "No", this);
    SelNone->setToolTip("Study no transmitter");
    SelNone->setGeometry(kMargin + 68, CellRect(0, 2).y() + 1, 26, kRowHeight - 2);

    // The option groups under the columns.
    int x = kMargin;
    // The interference options are placed in window coordinates: 132 + 22 = 154 lines them up with
    // the options at y = 22 inside the other frames.
    const int optionTop = kFramesTop + 22;
    Frame1 = Frame("Frame1", "Network Study", QRect(x, kFramesTop, 140, kFrameHeight), this);
    auto* network = new QButtonGroup(this);
    vistaottica = OptionButton("vistaottica", "Line of Sight", QPoint(10, 22), Frame1, network);
    stCover = OptionButton("stCover", "Field Strength", QPoint(10, 22 + kOptionHeight), Frame1, network);
    stInterf = OptionButton("stInterf", "Interference", QPoint(10, 22 + 2 * kOptionHeight), Frame1, network);
    stBestSvr = OptionButton("stBestSvr", "Best Server", QPoint(10, 22 + 3 * kOptionHeight), Frame1, network);

    x += 150;
    Frame3 = Frame("Frame3", "Interference Study", QRect(x, kFramesTop, 150, kFrameHeight), this);
    auto* interference = new QButtonGroup(this);
    // As children of the window these three do not inherit the disabled state of Frame3, so
    // ShowRecord sets each of them itself.
    stRapProt = OptionButton("stRapProt", "Protection Ratio", QPoint(x + 10, optionTop), this, interference);
    stQuality = OptionButton("stQuality", "Quality", QPoint(x + 10, optionTop + kOptionHeight), this, interference);
    stDiffDB = OptionButton("stDiffDB", "Field Difference", QPoint(x + 10, optionTop + 2 * kOptionHeight), this,
                            interference);

    x += 160;
    QGroupBox* resolution = Frame("Frame2", "Study Resol.", QRect(x, kFramesTop, 104, kFrameHeight), this);
    auto* step = new QButtonGroup(this);
    // The array index follows the option's number, so StResolut starts at 1 here while
    // stPopResolut below starts at 0.
    StResolut[1] = OptionButton("StResolut_1", "Draft", QPoint(10, 22), resolution, step);
    StResolut[2] = OptionButton("StResolut_2", "Fine", QPoint(10, 22 + kOptionHeight), resolution, step);
    x += 114;
    QGroupBox* demographic = Frame("Frame4", "Demographic Resol.", QRect(x, kFramesTop, 124, kFrameHeight), this);
    auto* population = new QButtonGroup(this);
    stPopResolut[0] = OptionButton("stPopResolut_0", "Draft", QPoint(10, 22), demographic, population);
    stPopResolut[1] = OptionButton("stPopResolut_1", "Detailed", QPoint(10, 22 + kOptionHeight), demographic, population);

    x += 134;
    // The frames and gaps move x from 10 through 160, 320 and 434 to 568, which leaves 636 - 10 -
    // 568 = 58 for the two buttons.
    const int buttonWidth = kWidth - kMargin - x;
    Image6 = ImageButton("Image6", "Run Study", QStyle::SP_MediaPlay, QRect(x, kFramesTop + 2, buttonWidth, 54), this);
    Image1 = ImageButton("Image1", "Exit", QStyle::SP_DialogCloseButton,
                         QRect(x, kFramesTop + kFrameHeight - 54, buttonWidth, 54), this);

    Text1 = new QLabel(this);
    Text1->setObjectName("Text1");
    Text1->setTextFormat(Qt::PlainText);  // site names come from files and users
    Text1->setStyleSheet("QLabel { background-color: rgb(255, 255, 225); border: 1px solid black; padding: 1px 3px; }");
    Text1->setMouseTracking(true);
    Text1->installEventFilter(this);
    Text1->hide();

    // Pairs each radio button with the option it selects, so that one loop connects them all. A
    // new button needs an entry here, and its state also has to be shown in ShowRecord.
    options_ = {{{vistaottica, StudyOption::vistaottica},
                 {stCover, StudyOption::stCover},
                 {stInterf, StudyOption::stInterf},
                 {stBestSvr, StudyOption::stBestSvr},
                 {stRapProt, StudyOption::stRapProt},
                 {stQuality, StudyOption::stQuality},
                 {stDiffDB, StudyOption::stDiffDB},
                 {StResolut[1], StudyOption::StResolutDraft},
                 {StResolut[2], StudyOption::StResolutFine},
                 {stPopResolut[0], StudyOption::stPopResolutDraft},
                 {stPopResolut[1], StudyOption::stPopResolutDetailed}}};
    for (const auto& [button, option] : options_) Option(button, option);

    connect(SelAll, &QPushButton::clicked, this, [this] {
        Change("Select All", [&] {
            StudySettingsContext ctx = Context();
            // The qualified name is needed because inside the class SelAll means the button.
            nebw::SelAll(ctx);
            ShowRecord();
        });
    });
    connect(SelNone, &QPushButton::clicked, this, [this] {
        Change("Select None", [&] {
            StudySettingsContext ctx = Context();
            nebw::SelNone(ctx);
            ShowRecord();
        });
    });
    connect(Image6, &QToolButton::clicked, this, [this] {
        RunCommand(Commands(), UserCommand::RunStudy, "Run Study", [this] { Image6_Click(); });
    });
    // Exit has nothing to store or undo, since each click has already gone into the record.
    connect(Image1, &QToolButton::clicked, this, [this] { hide(); });

    ShowRecord();
    CentreOnScreen(*this);
}

void Form20::Option(QRadioButton* button, StudyOption option) {
    connect(button, &QRadioButton::clicked, this, [this, option] {
        Change("Study Option", [&] {
            StudySettingsContext ctx = Context();
            ClickOption(ctx, option);
            ShowRecord();
        });
    });
}

CommandEnv Form20::Commands() { return WindowCommands(windows_, state_, ui_); }

// The work runs as a settings command, which can be refused. Qt has already flipped the clicked
// box by then, so the redraw after the command is needed even where the work itself calls
// ShowRecord.
void Form20::Change(const char* name, const std::function<void()>& work) {
    RunCommand(Commands(), UserCommand::StudySettingsChange, name, work);
    // Refused during a study, or failed half-way: the screen shows the settings the model holds.
    ShowRecord();
}

// Gathers what the study settings functions read and write. Most members refer to the live state,
// but TxLast is copied, so a context is made for each use and not kept. The values must stand in
// the order in which StudySettingsContext declares its members.
StudySettingsContext Form20::Context() {
    StudyState& studies = state_.studies;
    return {studies.columns,
            studies.options,
            studies.previousSelection,
            studies.newSelection,
            studies.StudyResolution,
            state_.stations.TxCurrent,
            state_.stations.TxLast,
            state_.project.PrjService,
            [this] {
                // A refresh calls this in each pass that finds an enabled transmitter, so one
                // click can announce the stations more than once.
                state_.bus.Announce(ViewChanges{}.Add(ViewChange::Stations));
            }};
}

// Clears the marks on screen alone; txOutMap in the record is not touched.
void Form20::ResetForNewProgram() {
    for (QLabel* mark : txOutMap) mark->hide();
}

// The slot goes straight into the array and must lie in 0..19.
void Form20::ShowOutsideMapMark(int slot, bool outside) { txOutMap[slot]->setVisible(outside); }

void Form20::ShowOutsideMapMarks(const std::array<bool, kStudyColumns>& outside) {
    for (std::size_t i = 0; i < txOutMap.size(); ++i) txOutMap[i]->setVisible(outside[i]);
}

// A null pointer is accepted and leaves the window without a new subscription; the members that
// open other windows test windows_ before using it.
void Form20::SetWindows(WindowOpeners* windows) {
    windows_ = windows;
    if (!windows_) return;
    changesShown_ = state_.bus.Subscribe(this, [this](const ViewChanges& changes) {
        if (changes.Has(ViewChange::OutsideMapMarks)) ShowOutsideMapMarks(state_.studies.columns.txOutMap);
    });
    // The subscription reports only later changes, so the marks that already hold are shown once
    // here.
    ShowOutsideMapMarks(state_.studies.columns.txOutMap);
}

// Takes the two snapshots from the record as it stands, without a refresh and without touching the
// controls.
void Form20::Form_Load() {
    StudySettingsContext ctx = Context();
    StudySettingsLoad(ctx);
}

void Form20::SetPreviousValue() {
    StudySettingsContext ctx = Context();
    nebw::SetPreviousValue(ctx);
}

// Refreshes the record and redraws, but does not go through RunCommand itself; Image6_Click calls
// it while its own command is already running.
void Form20::chkf7() {
    StudySettingsContext ctx = Context();
    nebw::chkf7(ctx);
    ShowRecord();
}

// Copies the record into the controls, in that direction only. It can be called at any time, also
// in the middle of a change, because the calls used here do not emit clicked.
void Form20::ShowRecord() {
    const StudyColumns& columns = state_.studies.columns;
    const StudyOptions& o = state_.studies.options;
    for (std::size_t i = 0; i < kStudyColumns; ++i) {
        QPalette palette = txCol[i]->palette();
        palette.setColor(QPalette::Window, ToQColor(state_.stations.Slot(static_cast<int>(i)).TxColour));
        txCol[i]->setPalette(palette);
        const bool enabled = o.columnEnabled[i];
        SetBox(Label2[i], enabled);
        SetBox(txEnable[i], enabled);
        SetBox(txInterf[i], enabled);
        txEnable[i]->setChecked(columns.txEnable[i]);
        txInterf[i]->setChecked(columns.txInterf[i]);
    }
    const auto showChoice = [](QRadioButton* button, const StudyChoice& choice) {
        // Only the selected button is set. In an exclusive group, checking one button unchecks the
        // others, while unchecking the checked one has no effect.
        if (choice.value) button->setChecked(true);
        SetBox(button, choice.enabled);
    };
    showChoice(vistaottica, o.vistaottica);
    showChoice(stCover, o.stCover);
    showChoice(stInterf, o.stInterf);
    showChoice(stBestSvr, o.stBestSvr);
    showChoice(stRapProt, o.stRapProt);
    showChoice(stQuality, o.stQuality);
    showChoice(stDiffDB, o.stDiffDB);
    SetBox(Frame3, o.Frame3Enabled);
    // The frame's options lie over it: keep them above its painting (raised).
    stRapProt->raise();
    stQuality->raise();
    stDiffDB->raise();
    (o.StResolutDraft ? StResolut[1] : StResolut[2])->setChecked(true);
    (o.stPopResolutDetailed ? stPopResolut[1] : stPopResolut[0])->setChecked(true);
    SelAll->setVisible(o.SelAllVisible);
    SelNone->setVisible(o.SelAllVisible);
}

// Each time the window is shown, the snapshots are taken again, so changes are measured from this
// moment. "All" and "No" are decided here too, which is why ShowRecord follows the activation.
void Form20::showEvent(QShowEvent* event) {
    StudySettingsContext ctx = Context();
    StudySettingsActivate(ctx);
    ShowRecord();
    QWidget::showEvent(event);
}

// Reached when the pointer moves over the bare window, which means it has left the number labels.
void Form20::mouseMoveEvent(QMouseEvent* event) {
    Text1->hide();
    QWidget::mouseMoveEvent(event);
}

bool Form20::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == Text1) {
        // The tip lies under the number row and can come under the pointer; hiding it on a move
        // uncovers the controls below.
        if (type == QEvent::MouseMove) Text1->hide();
        return QWidget::eventFilter(watched, event);
    }
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove;
    if (!mouse) return QWidget::eventFilter(watched, event);
    const auto* e = static_cast<const QMouseEvent*>(event);
    for (int i = 0; i < kStudyColumns; ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (watched == Label2[n]) {
            // Any button shows the card while it is held, and the release hides it again.
            if (type == QEvent::MouseButtonPress) Label2_MouseDown(i, e->button());
            else if (type == QEvent::MouseButtonRelease && windows_) windows_->TxCard().hide();
            else if (type == QEvent::MouseMove) Label2_MouseMove(i, e->position().toPoint());
            return true;  // the window under it would hide the tip again
        }
        if (watched == txCol[n]) {
            // The label keeps receiving the mouse until the button is released, even outside its
            // area. Testing the position lets the user drag off the swatch to call the choice off.
            if (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton &&
                txCol[n]->rect().contains(e->position().toPoint()))
                txCol_Click(i);
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Numbers above TxLast have no transmitter and do nothing. The right button opens the editor on
// the slot; any other shows the card, unless the editor is the active window.
void Form20::Label2_MouseDown(int i, Qt::MouseButton button) {
    if (i > state_.stations.TxLast || !windows_) return;
    // Read before the editor may be shown below. With no active window the cast gives null, which
    // counts as not active.
    bool editorActive = qobject_cast<Form05*>(QApplication::activeWindow()) != nullptr;
    if (button == Qt::RightButton) {
        Form05& editor = windows_->StationEditor();
        editor.ShowSlot(i);
        editor.show();
        editor.raise();
        editor.activateWindow();
        editorActive = true;  // shown, it is the active window
    }
    Form11& card = windows_->TxCard();
    if (editorActive) {
        card.hide();
        return;
    }
    // The card is filled before it is shown, so it does not appear with the data of another slot.
    windows_->FillTxCard(i);
    card.move(pos());
    card.show();
    card.raise();
}

// For column 3 the label starts at x = 184 and is 26 wide, so a pointer at 5 puts the tip at 215,
// unless the right edge of the window pushes it left. The top is 10 + 22 + 2 = 34.
void Form20::Label2_MouseMove(int i, QPoint at) {
    if (i > state_.stations.TxLast) return;
    const QLabel* label = Label2[i];
    Text1->setText(QString::fromStdString(state_.stations.Slot(i).TxSiteName));
    // The size has to follow the new text first, because the clamp below uses the width of the
    // tip.
    Text1->adjustSize();
    // Beside the pointer, just under the numbers, and always inside the window.
    const int left = std::clamp(at.x() + label->x() + label->width(), 0, std::max(0, width() - Text1->width()));
    const int top = label->y() + label->height() + 2;
    Text1->move(left, top);
    Text1->show();
    Text1->raise();
}

// Needs a defined transmitter and a colour chooser that can be opened now. The result goes
// directly into the station record, where PlanRunStudy looks for it before a best-server study.
void Form20::txCol_Click(int i) {
    if (i > state_.stations.TxLast || !windows_ || !windows_->CanChooseColour()) return;
    StationRecord& station = state_.stations.Slot(i);
    const std::optional<std::int32_t> chosen = windows_->ChooseColour(station.TxColour);
    if (!chosen) return;  // cancelled: nothing changes
    station.TxColour = *chosen;
    ShowRecord();
}

// Runs the chosen study in a fixed order: refresh the settings, plan, hide the window, prepare the
// map, run, then take the snapshot. The plan depends on the enabled flags, so chkf7 comes before
// PlanRunStudy. A missing colour ends the run while the window is still open.
void Form20::Image6_Click() {
    // A protection-point result leaves the map.
    state_.bus.Announce(DropProtectionResult(state_.protection));
    chkf7();
    const RunStudyPlan plan = PlanRunStudy(state_.studies.columns, state_.studies.options, state_.stations,
                                           state_.stations.TxLast, state_.project.PrjService);
    if (plan.colourMissing) {
        ui_.Message(kSetColourMessage);
        return;
    }
    hide();
    if (windows_) {
        // The map made ready: printed town names off, the terrain loaded and the elevation map
        // painted when none is shown.
        if (!state_.mapView.MapDemLoaded)
            if (std::optional<ProjectFlowState> flows = windows_->ProjectFlows()) nebw::LoadDEM(*flows);
        // Announced after the terrain load, so the elevation map is asked for once that call is
        // done. A map already shown is kept, and only the town markers go.
        ViewChanges ready;
        ready.Add(ViewChange::TownMarkersOff);
        if (!state_.mapView.MapShown) ready.Add(ViewChange::ElevationMap);
        state_.bus.Announce(ready);
    }
    // The study flow itself, its progress and stop button on the main window's seam.
    RunStudyOnMap(state_, windows_ ? windows_->MapSeam() : ui_, AreaStudyOf(plan.study));
    // Taken after the study call returns. After line of sight it is skipped, and the old snapshot
    // stays until showEvent takes a new one.
    if (plan.SetPreviousValueAfter) SetPreviousValue();
}

}  // namespace nebw
