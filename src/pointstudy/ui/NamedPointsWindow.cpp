// Form24: the named points of the point study.

#include "pointstudy/ui/NamedPointsWindow.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "project/ProjectFlows.h"
#include "app/CommandScope.h"
#include "core/Interaction.h"
#include "core/MissingTerrain.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"
#include "pointstudy/NamedPoints.h"
#include "pointstudy/PointListFile.h"
#include "pointstudy/ui/PointStudyWindow.h"  // PointFieldContext
#include "reports/PointStudyExports.h"
#include "core/ui/WindowPage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <optional>

namespace nebw {

namespace {

// The layout is designed in twips, below the menu bar.
constexpr int kMenuHeight = 22;
// Converts a design row to a pixel row below the menu bar: Y(0) is 22.
constexpr int Y(int twips) { return kMenuHeight + Px(twips); }
constexpr int kWindowWidth = Px(15000);
constexpr int kWindowHeight = kMenuHeight + Px(7710);
constexpr int kRowTop = 1000;
constexpr int kRowStep = 300;
constexpr int kGridLeft = 5000;
// Smaller than the cell width of 500 used below, so neighbouring cells overlap by 20 twips and
// leave no gap between their borders.
constexpr int kGridStep = 480;
constexpr int kButtonsTop = 7080;
// A grid cell; red where its figure was computed over missing terrain.
constexpr const char* kCellStyle = "QLabel { border: 1px solid #a0a0a0; background: white; }";
constexpr const char* kCellOverMissingTerrainStyle = "QLabel { border: 1px solid #a0a0a0; background: white; color: red; }";

// A button hidden for as long as its command runs.
class HiddenWhileRunning {
public:
    // Does not own the widget, which must outlive the guard. The destructor shows it again after
    // an early return or an exception too.
    explicit HiddenWhileRunning(QWidget* widget) : widget_(widget) { widget_->hide(); }
    ~HiddenWhileRunning() { widget_->show(); }
    HiddenWhileRunning(const HiddenWhileRunning&) = delete;
    HiddenWhileRunning& operator=(const HiddenWhileRunning&) = delete;

private:
    QWidget* widget_;
};

}  // namespace

// Builds the menu, the rows of boxes and the grid, then loads the points, and only then connects
// to focus and view changes. Those handlers reach for boxes and cells, so they must not be
// connected before the controls exist.
Form24::Form24(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent)
    : QWidget(parent), state_(state), ui_(ui), windows_(windows) {
    setObjectName("Form24");
    setWindowTitle("Point Study");
    // Modeless, not maximisable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kWindowWidth, kWindowHeight);

    menu = new QMenuBar(this);
    menu->setObjectName("menu");
    menu->setGeometry(0, 0, kWindowWidth, kMenuHeight);
    filecp = menu->addMenu("File");
    filecp->setObjectName("filecp");
    // Ties a menu entry to a member function; the object name is set apart from the caption, so
    // the entry can be found whatever its text.
    auto entry = [this](const char* name, const char* caption, void (Form24::*handler)()) {
        QAction* action = filecp->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    entry("opencp", "Open", &Form24::opencp_Click);
    entry("savecp", "Save", &Form24::savecp_Click);
    entry("printCP", "Print", &Form24::printCP_Click);
    entry("exitcp", "Quit", &Form24::exitcp_Click);

    QLabel* title = Caption("Label1", "Point Study", QRect(Px(120), Y(60), Px(4000), 28), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 5);
    title->setFont(big);
    Caption("Label3", "Name", QRect(Px(350), Y(700), Px(2250), 18), this)->setAlignment(Qt::AlignCenter);
    Caption("Label4", "Long.", QRect(Px(2600), Y(700), Px(1200), 18), this)->setAlignment(Qt::AlignCenter);
    Caption("Label5", "Latit.", QRect(Px(3800), Y(700), Px(1200), 18), this)->setAlignment(Qt::AlignCenter);
    Label26 = Caption("Label26", kFieldTableTitle, QRect(Px(kGridLeft), Y(400), Px(7500), 18), this);
    Label26->setAlignment(Qt::AlignCenter);
    QFont bold = Label26->font();
    bold.setBold(true);
    Label26->setFont(bold);

    QFont small = font();
    small.setPointSize(7);
    for (int k = 0; k < kStudyPointCount; ++k) {
        const int top = Y(kRowTop + kRowStep * k), height = Px(kRowStep);
        QLabel* number = Caption(QString("Label6_%1").arg(k), QString::number(k + 1), QRect(0, top, Px(350) - 2, height), this);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Text1[k] = Box(QString("Text1_%1").arg(k), QRect(Px(350), top, Px(2250), height), this);
        Text2[k] = Box(QString("Text2_%1").arg(k), QRect(Px(2600), top, Px(1200), height), this);
        Text3[k] = Box(QString("Text3_%1").arg(k), QRect(Px(3800), top, Px(1200), height), this);
        for (QLineEdit* box : {Text1[k], Text2[k], Text3[k]}) {
            box->setFont(small);
            box->installEventFilter(this);
        }
        Text2[k]->setAlignment(Qt::AlignCenter);
        Text3[k]->setAlignment(Qt::AlignCenter);
        // One handler serves name, longitude and latitude through a pointer to the field. Each
        // change of text goes into the state as typed; coordinates are normalised later, when the
        // box is left.
        const auto follow = [this, k](QLineEdit* box, std::string StudyPoint::*text) {
            connect(box, &QLineEdit::textChanged, this, [this, k, text](const QString& shown) {
                // ShowPoints is filling the boxes from the state; writing back would be pointless
                // and would refresh the whole grid for each box.
                if (showing_) return;
                state_.pointStudy.Point(k).*text = Std(shown);
                ShowFigures();  // a figure of the coordinates before goes at once
            });
        };
        follow(Text1[k], &StudyPoint::Name);
        follow(Text2[k], &StudyPoint::Longitude);
        follow(Text3[k], &StudyPoint::Latitude);
    }
    for (int t = 0; t < kPointTableSlots; ++t) {
        PlNr[t] = Caption(QString("PlNr_%1").arg(t), QString::number(t + 1),
                          QRect(Px(kGridLeft + kGridStep * t), Y(700), Px(500), 18), this);
        PlNr[t]->setAlignment(Qt::AlignCenter);
    }
    for (int k = 0; k < kStudyPointCount; ++k) {
        for (int t = 0; t < kPointTableSlots; ++t) {
            QLabel* cell = Caption(QString("Label2_%1").arg(kPointTableSlots * k + t), "",
                                   QRect(Px(kGridLeft + kGridStep * t), Y(kRowTop + kRowStep * k), Px(500), Px(kRowStep)),
                                   this);
            cell->setAlignment(Qt::AlignCenter);
            cell->setFont(small);
            cell->setStyleSheet(kCellStyle);
            // The grid is one flat array, row by row: row 2, column 3 is element 2 *
            // kPointTableSlots + 3. ShowFigures uses the same formula, so both must change
            // together.
            Label2[kPointTableSlots * k + t] = cell;
        }
    }
    lblTerrainMissing = Caption("lblTerrainMissing", "", QRect(Px(2800), Y(kButtonsTop), Px(9500), 26), this);
    lblTerrainMissing->setWordWrap(true);
    lblTerrainMissing->setFont(small);
    lblTerrainMissing->setStyleSheet("QLabel { color: red; }");

    Command1 = Button("Command1", "Field", this);
    Command1->setToolTip("Field Strenghtr for each point");
    Command1->setGeometry(Px(350), Y(kButtonsTop), Px(1100), 26);
    Command3 = Button("Command3", "Delay", this);
    Command3->setToolTip("Delay for each point");
    Command3->setGeometry(Px(1600), Y(kButtonsTop), Px(1100), 26);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    Image1 = Picture("Image1", "Export to Excel", QStyle::SP_FileDialogListView,
                     QRect(Px(12400), Y(kButtonsTop) - 4, 32, 32), this, 26);
    imgGoo = Picture("imgGoo", "View Site on Google Earth", QStyle::SP_DriveNetIcon,
                     QRect(Px(13100), Y(kButtonsTop) - 4, 32, 32), this, 26);
    Image3 = Picture("Image3", "Exit", QStyle::SP_DialogCloseButton, QRect(0, Y(kButtonsTop) - 4, 32, 32), this, 26);
    // Placed by its right edge, which is possible once the button has its width.
    Image3->move(Px(14600) - Image3->width(), Image3->y());
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(imgGoo, &QToolButton::clicked, this, [this] { imgGoo_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { exitcp_Click(); });

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    const ProgramState& program = state_.program;
    // The fallback picture is used when no logo is configured. A configured one that cannot be
    // read leaves the label without a picture.
    const std::string logoPath =
        program.AppLogoPath.empty() ? JoinPath(program.AppPath, "nelog.log") : program.AppLogoPath;
    const QImage logo = QImageReader(Qs(logoPath)).read();
    if (!logo.isNull()) {
        // Scaled by height with the proportions kept: a logo of 400 by 100 brought to a height of
        // 40 becomes 160 wide. The label takes that size first, because the move below aligns its
        // right edge with the window.
        Image2->setPixmap(QPixmap::fromImage(logo.scaledToHeight(Px(600), Qt::SmoothTransformation)));
        Image2->resize(Image2->pixmap().size());
    }
    Image2->move(Px(15000) - Image2->width(), kMenuHeight);

    // Load: the defaults, the grid laid out empty.
    NamedPointsAtLoad(state_.pointStudy, state_.map.MapCentreLon, state_.map.MapCentreLat);
    ShowPoints();
    // Noted before the handler is connected, so that the first focus change already has a window
    // to compare with.
    lastFocusWindow_ = QGuiApplication::focusWindow();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { FocusWindowChanged(now); });
    // Stations, options and the map change elsewhere: the grid shows only what is still theirs.
    changesShown_ = state_.bus.Subscribe(this, [this](const ViewChanges&) { ShowFigures(); });
}

void Form24::Command(UserCommand command, const char* name, const std::function<void()>& work) {
    RunCommand(windows_.Commands(), command, name, work);
}

// Activating the window moves the focus to it, which FocusWindowChanged can take as an activation;
// opening the study may therefore start a field computation by itself.
void Form24::ShowStudy() {
    show();
    raise();
    activateWindow();
}

// Copies the points from the state into the boxes. showing_ is raised for the loop so that the
// text handlers stay quiet, and the grid is refreshed once at the end instead of once per box.
void Form24::ShowPoints() {
    const PointStudyState& study = state_.pointStudy;
    showing_ = true;
    for (int k = 0; k < kStudyPointCount; ++k) {
        const StudyPoint& point = study.Point(k);
        SetBoxText(Text1[k], point.Name);
        SetBoxText(Text2[k], point.Longitude);
        SetBoxText(Text3[k], point.Latitude);
    }
    showing_ = false;
    ShowFigures();
}

// Computes no figures: it shows what the study holds for the inputs of now. That keeps it cheap
// enough to run on each keystroke and on each announced change.
void Form24::ShowFigures() {
    const PointStudyState& study = state_.pointStudy;
    // Taken once for the whole grid, so that all rows and the note below are judged by the same
    // inputs.
    const PointSlotKeys now = SlotKeysOfNow();
    for (int k = 0; k < kStudyPointCount; ++k) {
        const PointRowFigures figures = study.Figures(k, now);
        const auto missing = study.RowCellsMissingTerrain(k, now);
        for (int t = 0; t < kPointTableSlots; ++t) {
            QLabel* cell = Label2[kPointTableSlots * k + t];
            cell->setText(Qs(figures[static_cast<std::size_t>(t)]));
            const std::string mark = MissingTerrainMark(missing[static_cast<std::size_t>(t)]);
            // Set in both cases, since a cell that was red before has to turn plain again once its
            // figure no longer rests on missing terrain.
            const QString style = mark.empty() ? kCellStyle : kCellOverMissingTerrainStyle;
            ApplyStyleSheet(cell, style);
            cell->setToolTip(Qs(mark));
        }
    }
    Label26->setText(Qs(PointTableTitle(study.PointTableKind)));
    lblTerrainMissing->setText(Qs(PointGridTerrainNote(study, now)));
}

// Gathers the inputs of now and hands them to work. Without terrain tiles it returns false and
// work is not called, so callers need a sensible result for that case. The inputs are built on a
// local context and must not be kept after the call.
bool Form24::WithInputs(const std::function<void(const NamedPointsInputs&)>& work) {
    if (!state_.terrain.tiles) return false;
    const FieldContext context = PointFieldContext(state_);
    NamedPointsInputs in{context};
    in.ownCurveLoads = state_.propagation.OwnCurveLoads;
    in.TxLast = state_.stations.TxLast;
    in.txEnable = state_.studies.columns.txEnable;
    in.StudyRunning = state_.studies.StudyRunning;
    work(in);
    return true;
}

PointSlotKeys Form24::SlotKeysOfNow() {
    PointSlotKeys now;  // none without terrain: nothing is current
    WithInputs([&now](const NamedPointsInputs& in) { now = PointSlotKeysOf(in); });
    return now;
}

// Computes the field or the delay table and then takes it over in one go. Without terrain nothing
// happens. The computation reads the study through a const reference; the state is changed
// afterwards, by ApplyNamedPointsTable.
void Form24::RunTable(bool field) {
    Command(UserCommand::PointStudyTable, field ? "Field" : "Delay", [this, field] {
        WithInputs([this, field](const NamedPointsInputs& in) {
            const PointStudyState& study = state_.pointStudy;
            const std::optional<NamedPointsTable> table =
                field ? NamedPointsField(study, in, ui_) : NamedPointsDelay(study, in, ui_);
            // Without a table the points, the figures and the markers stay as they were.
            if (!table) return;
            ApplyNamedPointsTable(state_.pointStudy, *table);
            // Refills the boxes as well as the grid, because the coordinates may have been
            // normalised on the way.
            ShowPoints();
            state_.mainView.pointMarkers.Place(table->markers, state_.map);
            // Announced after the markers are placed, so that listeners find the new ones.
            state_.bus.Announce(ViewChanges{}.Add(ViewChange::PointMarkersPlaced));
            // Comes last: the grid and the map already hold the new results when the user is told
            // about missing terrain.
            TellMissingTiles({}, *state_.terrain.tiles, ui_);
        });
    });
}

// Prepares the figures for printing and export. The table is computed again if a row up to the
// last one in use no longer fits the inputs, and in the kind on show, so a delay table stays a
// delay table. The run may end without a table, so the caller gets keys to judge the figures by,
// not a promise that they are current.
PointSlotKeys Form24::CurrentFigures() {
    const PointStudyState& study = state_.pointStudy;
    if (!study.RowsCurrent(LastPointRow(study.points), SlotKeysOfNow()))
        RunTable(study.PointTableKind == PointTable::Field);
    // Read again after the possible run, so that the keys belong to the moment of the export.
    return SlotKeysOfNow();
}

// Activation asks for the field table, even when the delays were on show before.
void Form24::Form_Activate() { RunTable(true); }
void Form24::Command1_Click() { RunTable(true); }
void Form24::Command3_Click() { RunTable(false); }

// Hears of each focus change in the program and picks out the real activations of this window.
// Coming from the main window recomputes the table; coming back from a message box of its own does
// not, as otherwise each message would start the next computation.
void Form24::FocusWindowChanged(QWindow* now) {
    // A guarded pointer: if the earlier window has been destroyed meanwhile it reads as null,
    // which counts as coming from nothing.
    const QPointer<QWindow> before = lastFocusWindow_;
    // Recorded before the tests below, so that changes between other windows are remembered too.
    lastFocusWindow_ = now;
    QWindow* own = windowHandle();
    if (!now || now != own || !isVisible()) return;
    // Returning from nothing (another program), from this window itself, from a modal box or
    // dialog (its own messages and file dialogs) or from a pop-up is no activation.
    if (!before || before == own || before->modality() != Qt::NonModal) return;
    if (before->type() == Qt::Popup || before->type() == Qt::ToolTip) return;
    Form_Activate();
}

// Brings a coordinate into its normal form when its box is left; the flag is 0 for a longitude and
// 1 for a latitude. showing_ is down here, so a text that changes is also stored in the state by
// the box's own handler.
void Form24::BoxLeft(QLineEdit* box, int latitudeFlag) {
    Command(UserCommand::PointStudyEdit, "Point Study", [&] {
        SetBoxText(box, NormaliseTypedPointCoord(Text(box), latitudeFlag, ui_));
    });
}

// Watches the boxes of all rows: selects the text on entry, normalises coordinates on leaving and
// lets Enter move on. Apart from Enter, the events still go to the box, which needs them for its
// cursor and its editing.
bool Form24::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            // After the press that gave the focus has placed the cursor.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
            break;
        case QEvent::FocusOut:
            // The row is found by comparing addresses. Name boxes match neither test and keep
            // their text as typed.
            for (int k = 0; k < kStudyPointCount; ++k) {
                if (box == Text2[k]) BoxLeft(box, 0);
                if (box == Text3[k]) BoxLeft(box, 1);
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Moving the focus makes the box lose it, so Enter normalises a coordinate just as
                // Tab does.
                focusNextChild();  // Enter moves on as Tab does
                return true;
            }
            break;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form24::Image1_Click() {
    Command(UserCommand::PointStudyExcel, "Export to Excel", [this] {
        HiddenWhileRunning hidden(Image1);
        // Declared after hidden and so destroyed before it: the boxes are refilled first, then the
        // button comes back.
        struct ShowAfter {
            Form24& window;
            ~ShowAfter() { window.ShowPoints(); }  // the normalised coordinates, also after a failure
        } showAfter{*this};
        // May run the table command inside this one, when the figures are out of date.
        const PointSlotKeys now = CurrentFigures();
        ExportPointsSheet(ui_, state_.pointStudy, now, state_.stations, state_.program.AppPath);
    });
}

void Form24::imgGoo_Click() {
    Command(UserCommand::PointStudyEarthView, "View Site on Google Earth", [this] {
        // Fetched before the export, so that the file is written from figures checked against the
        // inputs of now.
        const PointSlotKeys now = CurrentFigures();
        ExportPointsKml(ui_, state_.pointStudy, now, state_.stations, state_.program.AppPath);
    });
}

void Form24::opencp_Click() {
    Command(UserCommand::PointStudyFile, "Open", [this] {
        // The boxes are refilled only if a list was opened; otherwise they stay untouched. Coming
        // back from the file dialog is no activation, so opening a list does not start a
        // computation.
        if (OpenPointList(state_.pointStudy, state_.program.AppPath, ui_)) ShowPoints();
    });
}

// Hands over the points without their figures, which are computed again after opening.
void Form24::savecp_Click() {
    Command(UserCommand::PointStudyFile, "Save",
            [this] { SavePointList(state_.pointStudy.points, state_.program.AppPath, ui_); });
}

// Brings the figures up to date first, then prints the window itself as the page.
void Form24::printCP_Click() {
    Command(UserCommand::PointStudyPrint, "Print", [this] {
        const PointSlotKeys now = CurrentFigures();
        PrintPointStudy(ui_, state_.pointStudy, now, state_.startup, [this] {
            // Hides the controls just while the page is made. The returned pages are built before
            // this object is destroyed, so the controls are still hidden at that moment, and they
            // come back even if making the page throws.
            struct Hidden {
                Form24& window;
                explicit Hidden(Form24& w) : window(w) {
                    for (QWidget* control : Controls()) control->hide();
                }
                ~Hidden() {
                    for (QWidget* control : Controls()) control->show();
                }
                // One list for hiding and showing, so that the two cannot drift apart.
                std::array<QWidget*, 3> Controls() const { return {window.Command1, window.Command3, window.Image3}; }
            } hidden(*this);
            return std::vector<PrintedPage>{WindowPage(*this)};
        });
    });
}

void Form24::exitcp_Click() {
    // Hides the window instead of destroying it: the points stay, and ShowStudy brings the same
    // window back.
    Command(UserCommand::PointStudyQuit, "Quit", [this] { hide(); });
}

}  // namespace nebw
