// Form13 and FormQirx: the measurement viewers.

#include "measurements/ui/MeasurementViewers.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "app/CommandScope.h"
#include "core/ExportedFile.h"
#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"
#include "measurements/DabLogReader.h"
#include "measurements/DabMapOptions.h"
#include "measurements/FmDriveTestLog.h"
#include "measurements/FmMeasureExport.h"
#include "project/ProjectFlows.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace nebw {

namespace {

void Swatch(QLabel* box, std::int32_t colour) {
    box->setStyleSheet(QString("background-color: %1; border: 1px solid black;").arg(ToQColor(colour).name()));
}

// Starting colour of the DAB class swatches, used until the options file supplies others. Its
// three colour bytes are equal, so it is white whichever order they are read in.
constexpr std::int32_t kWindowBackground = 0xFFFFFF;

// The viewers' frame: the File menu (open, a disabled separator, merge) as menu, apri, bl1 and
// Joint, and the bold title line.
std::tuple<QMenuBar*, QAction*, QAction*, QAction*> FileMenu(QWidget* window, int width, const QString& open,
                                                              const QString& merge) {
    auto* menu = new QMenuBar(window);
    menu->setObjectName("menu");
    menu->setGeometry(0, 0, width, 22);
    QMenu* f = menu->addMenu("File");
    f->setObjectName("f");
    QAction* apri = f->addAction(open);
    apri->setObjectName("apri");
    QAction* bl1 = f->addAction("---------------------");
    bl1->setObjectName("bl1");
    bl1->setEnabled(false);
    QAction* Joint = f->addAction(merge);
    Joint->setObjectName("Joint");
    // Both constructors unpack this with std::tie into menu, apri, bl1 and Joint. The last three
    // have the same type, so a changed order here would still compile and connect the handlers to
    // the wrong entries.
    return {menu, apri, bl1, Joint};
}

// The viewers' button row under the title: five buttons side by side from the left, the exit at
// exitX.
struct RowButton {
    // Refers to the viewer's own pointer member, so ButtonRow fills that member although the array
    // it receives is const.
    QToolButton*& made;
    const char* name;
    const char* tip;
    QStyle::StandardPixmap icon;
};
void ButtonRow(QWidget* window, const std::array<RowButton, 6>& buttons, int exitX) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The first five buttons land at x = 10, 56, 102, 148 and 194, which leaves 6 pixels
        // between buttons 40 wide. The sixth ignores the step and goes to exitX.
        const int x = i + 1 < buttons.size() ? 10 + 46 * static_cast<int>(i) : exitX;
        buttons[i].made = Picture(buttons[i].name, buttons[i].tip, buttons[i].icon, QRect(x, 52, 40, 36), window, 28);
    }
}

QLabel* TitleLine(const QString& name, const QString& text, int width, QWidget* window) {
    QLabel* label = Caption(name, text, QRect(10, 26, width, 22), window);
    QFont title = label->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.2);
    label->setFont(title);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The map window of a loaded log: centred and zoomed on its route, the terrain loaded and painted
// with only the large towns named, the viewer in front.
void ShowRoute(AppState& state, WindowOpeners& windows, double centreLat, double centreLon, double MapScale) {
    // A protection-point result belongs to the map it was checked on; left shown, the closing
    // refresh of the drawing would paint it over the log's route.
    state.bus.Announce(DropProtectionResult(state.protection));
    MapWindow& map = state.map;
    map.MapCentreLat = centreLat;
    map.MapCentreLon = centreLon;
    map.MapScale = MapScale;
    SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, *state.terrain.tiles,
                 state.terrain.refractivity);
    state.bus.Announce(ViewChanges{}.Add(ViewChange::ZoomCaption).Add(ViewChange::Toolbar));
    // Callers show and raise their viewer after this function returns; doing it earlier would let
    // the main window come up over the viewer.
    windows.ShowMainWindow();
    // The terrain of the new window is loaded again, with only the large towns named.
    state.mapView.MapDemLoaded = false;
    // Set, like MapDemLoaded, before the announcement below, so that whoever answers ElevationMap
    // already reads the new values.
    state.mapView.TownDensityLevel = 7;
    state.bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar).Add(ViewChange::ElevationMap));
}

// The measurement panel hidden, the map out of the measurement view and its overlays redrawn.
void LeaveMeasureView(AppState& state) {
    // Changed before the announcement, so the overlays are redrawn with the map already out of the
    // measurement view.
    state.mapView.MapContentKind = MapContentKind::Nothing;
    state.bus.Announce(ViewChanges{}.Add(ViewChange::MeasurePanel).Add(ViewChange::Overlays));
}

// A viewer's Exit: its drawing dropped, the map out of the measurement view, the viewer unloaded.
template <class View>
void ExitViewer(QWidget* viewer, AppState& state, WindowOpeners* windows, View& drawing) {
    // Without window openers there is no command runner, so the viewer just closes and leaves the
    // drawing and the map state alone.
    if (!windows) {
        viewer->close();
        return;
    }
    // The lambda holds the viewer parameter by reference, so it may only run while this call is
    // still active.
    RunCommand(windows->Commands(), UserCommand::MeasureClose, "Exit", [&] {
        // Dropped before LeaveMeasureView asks for an overlay repaint, so that repaint no longer
        // finds the drawing of the viewer being closed.
        drawing.Drop();
        LeaveMeasureView(state);
        viewer->close();
    });
}

// What the map's colours for a drawing need before it is shown: an FM track is drawn in the
// legend colours of its kind.
void PrepareTrack(AppState& state, const FmMeasureDrawing& d) {
    // Chosen by the type of the drawing. The colours are written into the shared legend before
    // PaintMeasureView announces the drawing, because the kind of FM drawing can differ from the
    // one shown before.
    SetFmLegendColours(state.studies.LegendColour, d.drawing.kind, state.options.levels);
}

// DAB needs no preparation. The empty overload lets PaintMeasureView handle both services with the
// same code.
void PrepareTrack(AppState&, const DabDrawing&) {}

// Every measurement repaint around the drawing of now, which `drawingOfNow` gives (nullptr when
// there is none): the map out of the measurement view while it is repainted, then back in it with
// the drawing announced (`shown`), which the main window shows as its legend, its track under the
// overlays and its panel.
template <class DrawingOfNow>
auto PaintMeasureView(AppState& state, bool resetMap, ViewChange shown,
                      DrawingOfNow drawingOfNow) -> decltype(drawingOfNow()) {
    MapViewState& view = state.mapView;
    // Only tests whether there is anything to draw, before the map is touched. The pointer is not
    // kept, because the repaint below can change the map window the track is placed on.
    if (!drawingOfNow()) {
        LeaveMeasureView(state);
        return nullptr;
    }
    view.MapContentKind = MapContentKind::Nothing;
    state.bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar));
    // Without a reset the terrain picture already on the map stays, and the track goes over it.
    if (resetMap) {
        state.bus.Announce(ViewChanges{}.Add(ViewChange::MapCleared).Add(ViewChange::ElevationMap));
    }
    // Asked again: the track is placed on the map window as the repaint left it.
    const auto* d = drawingOfNow();
    if (!d) {
        LeaveMeasureView(state);
        return nullptr;
    }
    // The content kind and the legend colours are both in place before the announcement, since the
    // listeners draw legend, track and panel from them. The caller gets the same drawing that was
    // announced and must not free it.
    view.MapContentKind = MapContentKind::Measurements;
    PrepareTrack(state, *d);
    state.bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar).Add(shown).Add(ViewChange::Overlays));
    return d;
}

}  // namespace

// The store, the levels, the map window and the cell size are passed as they are at the moment of
// the call. The same request can therefore give another track after the map has moved, which is
// why repaints ask again instead of keeping a pointer.
const FmMeasureDrawing* FmMeasureDrawingOfNow(AppState& state) {
    MeasurementState& m = state.measurements;
    return m.fmView.Drawing(m.fm, state.options.levels, state.map, state.mapView.MapCellPixels);
}

// Takes no level options, unlike the FM counterpart: the DAB thresholds and colours are part of
// the request that ViewMis builds from the viewer's boxes.
const DabDrawing* DabMeasureDrawingOfNow(AppState& state) {
    MeasurementState& m = state.measurements;
    return m.dabView.Drawing(m.dab, state.map, state.mapView.MapCellPixels);
}

const FmMeasureDrawing* ShowFmMeasurements(AppState& state) {
    const FmMeasureView& view = state.measurements.fmView;
    // The reset choice comes from the request last asked, not from the check box as it stands now,
    // so ticking the box has no effect until the next View. With nothing asked it is false.
    const bool resetMap = view.Asked() && view.Asked()->settings.Check4;
    return PaintMeasureView(state, resetMap, ViewChange::FmMeasureDrawing,
                            [&] { return FmMeasureDrawingOfNow(state); });
}

const DabDrawing* ShowDabMeasurements(AppState& state) {
    const DabMeasureView& view = state.measurements.dabView;
    const bool resetMap = view.Asked() && view.Asked()->reloadmap;
    return PaintMeasureView(state, resetMap, ViewChange::DabMeasureDrawing,
                            [&] { return DabMeasureDrawingOfNow(state); });
}

// Builds and connects the controls but gives the boxes no values. Form_Load does that and has to
// run before Controls or ViewMis read them.
FormQirx::FormQirx(AppState& state, WindowOpeners* windows, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), windows_(windows) {
    setObjectName("FormQirx");
    setWindowTitle("Measure Viewer");
    setFixedSize(340, 610);

    std::tie(menu, apri, bl1, Joint) = FileMenu(this, 340, "Load LogFile", "Merge Files");
    Label2 = TitleLine("Label2", "DAB Measure Map Viewer", 320, this);

    ButtonRow(this,
              {{{btn_load, "btn_load", "Load LogFile", QStyle::SP_DialogOpenButton},
                {btn_view, "btn_view", "View", QStyle::SP_MediaPlay},
                {btn_expgoo, "btn_expgoo", "Export to GoogleEarth", QStyle::SP_DriveNetIcon},
                {Image1, "Image1", "", QStyle::SP_FileIcon},
                {Image4, "Image4", "", QStyle::SP_FileIcon},
                {btn_exit, "btn_exit", "Exit", QStyle::SP_DialogCloseButton}}},
              290);

    fileloaded = PlainCaption("fileloaded", "", QRect(10, 94, 320, 20), this);
    fileloaded->setFrameShape(QFrame::Box);
    Caption("Label3", "Samples", QRect(10, 120, 60, 20), this);
    samples = ReadOnlyBox("samples", QRect(72, 120, 70, 20), this);
    samples->setMaxLength(6);

    lbl_Eid = Caption("lbl_Eid", "EID Filter", QRect(10, 146, 70, 20), this);
    cmb_Eid = List("cmb_Eid", QRect(82, 144, 248, 24), this);
    lbl_Tii = Caption("lbl_Tii", "TII Filter", QRect(10, 174, 70, 20), this);
    cmb_Tii = List("cmb_Tii", QRect(82, 172, 248, 24), this);

    Frame1 = Frame("Frame1", "View on Map", QRect(10, 202, 150, 118), this);
    PWR = Option("PWR", "FIELD", QRect(10, 20, 130, 22), Frame1);
    CNR = Option("CNR", "CNR", QRect(10, 44, 130, 22), Frame1);
    MER = Option("MER", "MER", QRect(10, 68, 130, 22), Frame1);
    TII = Option("TII", "TII CNR", QRect(10, 92, 130, 22), Frame1);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {PWR, CNR, MER, TII}) group->addButton(b);

    reloadmap = Check("reloadmap", "Reload Map", QRect(172, 206, 150, 22), this);
    Caption("Label5", "Dist.Sensib", QRect(172, 236, 90, 20), this);
    sens = Box("sens", QRect(264, 234, 66, 22), this, true);
    sens->setMaxLength(6);
    kc_lbl = Caption("kc_lbl", "Kc Antenna", QRect(172, 264, 90, 20), this);
    kc = Box("kc", QRect(264, 262, 66, 22), this, true);
    kc->setMaxLength(6);

    // Level colours: the thresholds of C/N, MER and TII C/N and of the field, and the class colours.
    Caption("Label6", "Level Colors", QRect(10, 328, 150, 20), this);
    Caption("Label7", "CNR", QRect(40, 348, 60, 18), this)->setAlignment(Qt::AlignCenter);
    Caption("Label8", "Field", QRect(106, 348, 60, 18), this)->setAlignment(Qt::AlignCenter);
    // Five colour classes need four thresholds, so the fifth row shows just a colour. Its two
    // boxes exist but are hidden: Controls passes on the first four, while the options file stores
    // and restores all five.
    for (int i = 0; i < 5; ++i) {
        const int y = 368 + 24 * i;
        if (i < 4) Caption(QString("Label1_%1").arg(i), ">", QRect(26, y, 12, 20), this);
        Tv[i] = Box(QString("Tv_%1").arg(i), QRect(40, y, 60, 20), this, true);
        TvL[i] = Box(QString("TvL_%1").arg(i), QRect(106, y, 60, 20), this, true);
        Tc[i] = new ClickablePicture(this);
        Tc[i]->setObjectName(QString("Tc_%1").arg(i));
        Tc[i]->setGeometry(172, y, 28, 20);
        // i is captured by value because the loop variable is gone by the time a swatch is
        // clicked.
        connect(Tc[i], &ClickablePicture::clicked, this, [this, i] { Tc_Click(i); });
    }
    Tv[4]->hide();
    TvL[4]->hide();

    Caption("Label9", "Best Server", QRect(210, 328, 120, 20), this);
    BsEna = Check("BsEna", "Enabled", QRect(210, 346, 120, 20), this);
    for (int i = 0; i < 10; ++i) {
        // Ten rows of 22 pixels run from y = 368 to 566. Each swatch has a fixed colour by
        // position; the name beside it is filled in when a log lists its transmitters, and until
        // then both stay hidden.
        const int y = 368 + 22 * i;
        Bsc[i] = Caption(QString("Bsc_%1").arg(i), "", QRect(210, y + 2, 16, 16), this);
        Swatch(Bsc[i], kDabBestServerColours[static_cast<std::size_t>(i)]);
        Bsn[i] = PlainCaption(QString("Bsn_%1").arg(i), "", QRect(230, y, 104, 20), this);
        Bsc[i]->hide();
        Bsn[i]->hide();
    }

    connect(apri, &QAction::triggered, this, [this] { apri_Click(); });
    connect(Joint, &QAction::triggered, this, [this] { Joint_Click(); });
    connect(btn_load, &QToolButton::clicked, this, [this] { btn_load_Click(); });
    connect(btn_view, &QToolButton::clicked, this, [this] { btn_view_Click(); });
    connect(btn_expgoo, &QToolButton::clicked, this, [this] { btn_expgoo_Click(); });
    connect(btn_exit, &QToolButton::clicked, this, [this] { btn_exit_Click(); });
    // clicked is sent for the user's clicks and not for setChecked, so choosing an option from
    // code does not show or hide the TII filter. Form_Load therefore hides that filter itself.
    connect(PWR, &QRadioButton::clicked, this, [this] { PWR_Click(); });
    connect(CNR, &QRadioButton::clicked, this, [this] { CNR_Click(); });
    connect(MER, &QRadioButton::clicked, this, [this] { MER_Click(); });
    connect(TII, &QRadioButton::clicked, this, [this] { TII_Click(); });
}

// The built-in values go in first and the saved options last, so a saved file overrides them and a
// missing one leaves them standing. BsEna is not part of the options file and is switched on at
// every load.
void FormQirx::Form_Load() {
    const DabMapOptions defaults;
    sens->setText("10");
    kc->setText(Qs(DabViewControls{}.kc));
    kc_lbl->hide();
    kc->hide();
    reloadmap->setCheckState(Qt::Unchecked);
    Frame1->hide();
    PWR->setChecked(true);
    lbl_Eid->hide();
    cmb_Eid->hide();
    lbl_Tii->hide();
    cmb_Tii->hide();
    Image1->hide();
    Image4->hide();
    btn_expgoo->hide();
    btn_view->hide();
    for (int i = 0; i < 5; ++i) {
        Tv[i]->setText(Qs(defaults.Tv[static_cast<std::size_t>(i)]));
        TvL[i]->setText(Qs(defaults.TvL[static_cast<std::size_t>(i)]));
        SetTcColour(i, kWindowBackground);
    }
    BsEna->setChecked(true);
    LoadDabMapOptions();
}

void FormQirx::SetTcColour(int i, std::int32_t colour) {
    // The number kept here is what Controls and SaveDabMapOptions read; the label merely displays
    // it. Changing a swatch by any other route would let the shown colour and the used one drift
    // apart.
    TcColours_[static_cast<std::size_t>(i)] = colour;
    Swatch(Tc[i], colour);
}

void FormQirx::ShowStatus(const std::string& text) {
    // A viewer without window openers has no status strip, and the text is then dropped.
    if (windows_) windows_->Commands().statusStrip(text);
}

// ---- Options file ----

void FormQirx::SaveDabMapOptions() {
    DabMapOptions o;
    // The three check states are stored as 1 for checked, 2 for partially checked and 0 for
    // unchecked. LoadDabMapOptions reverses this and takes any other number as unchecked.
    o.reloadmap = reloadmap->checkState() == Qt::Checked ? 1 : reloadmap->checkState() == Qt::PartiallyChecked ? 2 : 0;
    o.sens = Text(sens);
    o.kc = Text(kc);
    for (int j = 0; j < 5; ++j) {
        const auto k = static_cast<std::size_t>(j);
        o.Tv[k] = Text(Tv[j]);
        o.Tc[k] = TcColours_[k];
        o.TvL[k] = Text(TvL[j]);
    }
    const std::string path = JoinPath(state_.program.AppPath, kDabMapOptionsFile);
    try {
        // The line is converted to code page 1252 before it is written. A failed write is reported
        // on the status strip and does not stop the drawing that ViewMis goes on to make.
        ReplaceFileContents(path, Utf8ToCp1252(DabMapOptionsLine(o)));
    } catch (const FileError& e) {
        ShowStatus("Unable to write " + path + ": " + e.what());
    }
}

void FormQirx::LoadDabMapOptions() {
    // A missing or damaged file leaves the boxes as the window load set them.
    const std::optional<DabMapOptions> o =
        ReadDabMapOptionsFile(JoinPath(state_.program.AppPath, kDabMapOptionsFile)).options;
    if (!o) return;
    reloadmap->setCheckState(o->reloadmap == 1 ? Qt::Checked : o->reloadmap == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    sens->setText(Qs(o->sens));
    kc->setText(Qs(o->kc));
    for (int j = 0; j < 5; ++j) {
        const auto k = static_cast<std::size_t>(j);
        Tv[j]->setText(Qs(o->Tv[k]));
        SetTcColour(j, o->Tc[k]);
        TvL[j]->setText(Qs(o->TvL[k]));
    }
}

// ---- Settings handlers ----

void FormQirx::HideTiiFilter() {
    // Only hides the list. Its entries and chosen index stay, and Controls passes them on whether
    // the list is visible or not.
    lbl_Tii->hide();
    cmb_Tii->hide();
}

void FormQirx::PWR_Click() { HideTiiFilter(); }
void FormQirx::CNR_Click() { HideTiiFilter(); }
void FormQirx::MER_Click() { HideTiiFilter(); }

void FormQirx::TII_Click() {
    lbl_Tii->show();
    cmb_Tii->show();
}

void FormQirx::Tc_Click(int index) {
    // Works only where a colour dialog can be offered. The new colour shows in the swatch at once,
    // but the map keeps its old colours and the options file its old line until the next View.
    if (!windows_ || !windows_->CanChooseColour()) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureSettings, "Level Colors", [this, index] {
        const std::optional<std::int32_t> chosen = windows_->ChooseColour(TcColour(index));
        if (!chosen) return;
        SetTcColour(index, *chosen);
        Tc[index]->repaint();
    });
}

// ---- Commands ----

void FormQirx::apri_Click() { btn_load_Click(); }

void FormQirx::btn_load_Click() {
    // Without window openers there is neither a file dialog nor a command runner, so the click
    // does nothing; the other command handlers follow the same rule.
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureLoad, "Load LogFile", [this] { OpenFileMeasures(); });
}

void FormQirx::btn_view_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureView, "View", [this] {
        // Nothing is drawn, and no option saved, with a box that holds no number.
        if (const std::optional<std::string> refusal = DabViewBoxesRefusal(Controls())) {
            windows_->Ui().Message(*refusal);
            return;
        }
        // Kept for later calls of ViewMis that do not come through this check: if a box holds no
        // number by then, the thresholds, sens and kc are taken from here.
        accepted_ = Controls();
        ViewMis();
    });
}

void FormQirx::btn_expgoo_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::DabExportEarth, "Export to GoogleEarth", [this] {
        // The globe viewer gets the file the last drawing wrote.
        const std::string kml = JoinPath(state_.program.AppPath, "dabmap.kml");
        if (!OpenExportedFile(windows_->Ui(), kml)) windows_->Ui().Message("Unable to open " + kml);
    });
}

void FormQirx::Joint_Click() {
    if (windows_) windows_->ShowMergeLogFiles();
}

void FormQirx::btn_exit_Click() { ExitViewer(this, state_, windows_, state_.measurements.dabView); }

// ---- Loading a log ----

void FormQirx::OpenFileMeasures() {
    if (!windows_) return;
    UserInteraction& ui = windows_->Ui();
    DabSampleSet& store = state_.measurements.dab;
    const std::optional<std::string> chosen = ui.ChooseOpenFile(
        "Load LogFile", state_.settings.MeasFolder,
        {FileFilter{"File-Log (*.TXT)", {"*.TXT", "*.txt"}}, FileFilter{"*.csv", {"*.csv"}}});
    if (!chosen || chosen->empty()) return;
    const std::string& path = *chosen;
    // Remembered before the log is read, so a log that turns out to be unreadable still moves the
    // folder for the next dialog.
    state_.settings.MeasFolder = std::filesystem::path(path).parent_path().string();
    windows_->SaveINI();

    // A log that cannot be read, holds no sample or fails leaves the one loaded before, its lists
    // and its buttons as they are.
    const DabLogLoad load = ReadDabLogFile(path, store);
    // These three outcomes return before any control changes. Unusable is not among them: it is
    // dealt with further down, after the window has been switched to the new log.
    if (load.outcome == DabLoadOutcome::NotCorrect || load.outcome == DabLoadOutcome::NoEnsemble ||
        load.outcome == DabLoadOutcome::ReadError) {
        ui.Message(load.message, "NEBW");
        return;
    }
    setWindowTitle(Qs("Misure - " + path));
    fileloaded->setText(Qs(path));
    btn_view->hide();
    btn_expgoo->hide();
    kc_lbl->hide();
    kc->hide();
    Frame1->hide();
    // The new log replaced the one before in the store: its count, ensembles and transmitters go
    // too.
    samples->setText("0");
    cmb_Eid->clear();
    cmb_Tii->clear();
    for (int i = 0; i < 10; ++i) {
        // The text is emptied as well as hidden, because Controls reads all ten names regardless
        // of visibility and would pass on transmitters of the previous log.
        Bsn[i]->setText(QString());
        Bsn[i]->hide();
        Bsc[i]->hide();
    }
    state_.measurements.FileCk = load.FileCk;
    // A log without this list leaves the box empty from the clear above. The same holds for the
    // transmitter list.
    if (load.ensembleEntries) {
        cmb_Eid->clear();
        for (const std::string& e : *load.ensembleEntries) cmb_Eid->addItem(Qs(e));
    }
    if (load.tiiEntries) {
        cmb_Tii->clear();
        const std::vector<std::string>& tii = *load.tiiEntries;
        for (const std::string& t : tii) cmb_Tii->addItem(Qs(t));
        // The list box takes all transmitters, the coloured rows the first ten. With 3 entries
        // rows 0 to 2 are shown and 3 to 9 emptied and hidden; with 14 the last four appear in the
        // list box alone.
        for (int i = 0; i < 10; ++i) {
            const bool listed = i < static_cast<int>(tii.size());
            Bsn[i]->setText(listed ? Qs(tii[static_cast<std::size_t>(i)]) : QString());
            Bsn[i]->setVisible(listed);
            Bsc[i]->setVisible(listed);
        }
    }
    if (load.qirxLayout) {
        lbl_Eid->show();
        cmb_Eid->show();
        TII->show();
        CNR->setText("CNR");
    } else {
        lbl_Eid->hide();
        cmb_Eid->hide();
        lbl_Tii->hide();
        cmb_Tii->hide();
        TII->hide();
        // Only the caption changes. The option remains the CNR control, and Controls still reports
        // DabDisplay::CNR for it.
        CNR->setText("FIELD");
    }
    kc->show();
    kc_lbl->show();

    // A load that gives no count is treated as having no samples, which keeps View hidden unless
    // the log is centred below.
    const int n = load.sampleCount.value_or(0);
    if (cmb_Eid->count() > 0) cmb_Eid->setCurrentIndex(0);
    if (cmb_Tii->count() > 0) cmb_Tii->setCurrentIndex(0);
    samples->setText(QString::number(n));
    if (n > 0) btn_view->show();
    // By now the title, the lists and the count belong to this log, but it cannot be drawn: View
    // is hidden again, the display choice stays hidden and the map is not moved.
    if (load.outcome == DabLoadOutcome::Unusable) {
        ui.Message(load.message, "NEBW");
        btn_view->hide();
        return;
    }
    if (load.damaged.Any()) ui.Message(DamagedLinesMessage(path, load.damaged), "NEBW");
    // Without a centre there is no route to show, so the map stays where it was and the display
    // choice stays hidden. View remains available if samples were counted.
    if (!load.centred) return;

    btn_view->show();
    Frame1->show();
    ShowRoute(state_, *windows_, load.centreLat, load.centreLon, load.MapScale);
    show();
    raise();
}

// ---- Drawing ----

DabViewControls FormQirx::Controls() const {
    DabViewControls c;
    // The options are tested in turn and PWR is what remains, so a state with no option checked
    // also reads as PWR.
    c.display = TII->isChecked() ? DabDisplay::TII
                : MER->isChecked() ? DabDisplay::MER
                : CNR->isChecked() ? DabDisplay::CNR
                                   : DabDisplay::PWR;
    c.BsEna = BsEna->isChecked();
    for (int i = 0; i < 4; ++i) {
        // Thresholds are passed as typed text, not as numbers. Callers that need numbers have to
        // ask DabViewBoxesRefusal first, as btn_view_Click and ViewMis do.
        c.Tv[static_cast<std::size_t>(i)] = Text(Tv[i]);
        c.TvL[static_cast<std::size_t>(i)] = Text(TvL[i]);
    }
    c.Tc = TcColours_;
    for (int i = 0; i < 10; ++i) c.Bsn[static_cast<std::size_t>(i)] = Std(Bsn[i]->text());
    for (int i = 0; i < cmb_Eid->count(); ++i) c.eidEntries.push_back(Std(cmb_Eid->itemText(i)));
    c.eidIndex = cmb_Eid->currentIndex();
    for (int i = 0; i < cmb_Tii->count(); ++i) c.tiiEntries.push_back(Std(cmb_Tii->itemText(i)));
    c.tiiIndex = cmb_Tii->currentIndex();
    c.sens = Text(sens);
    c.kc = Text(kc);
    c.FileCk = state_.measurements.FileCk;
    c.fileloaded = Std(fileloaded->text());
    return c;
}

void FormQirx::ViewMis() {
    if (!windows_) return;
    // A box that holds no number draws with the boxes View last accepted and saves nothing.
    DabViewControls controls = Controls();
    const bool boxesHoldNumbers = !DabViewBoxesRefusal(controls);
    if (!boxesHoldNumbers) {
        // Only the typed boxes fall back. The display choice, the filters, the colours and the
        // transmitter names are still those of the window now.
        controls.kc = accepted_.kc;
        controls.sens = accepted_.sens;
        controls.Tv = accepted_.Tv;
        controls.TvL = accepted_.TvL;
    }
    // SaveDabMapOptions reads the boxes again instead of this corrected copy, so calling it while
    // a box holds no number would write that bad text to the file.
    if (boxesHoldNumbers) SaveDabMapOptions();
    MeasurementState& m = state_.measurements;
    // Ask has to precede ShowDabMeasurements, which draws whatever was asked last. A partially
    // checked Reload Map counts as no reload here, although the options file keeps the three
    // states apart.
    m.dabView.Ask(
        DabMeasureRequestOf(controls, reloadmap->checkState() == Qt::Checked, DabClassColours_, m.dab));
    const DabDrawing* drawn = ShowDabMeasurements(state_);
    if (!drawn) return;
    const DabDrawing& d = *drawn;
    // A negative index means the drawing does not want another ensemble selected, and the user's
    // choice stays.
    if (d.selectEid >= 0) cmb_Eid->setCurrentIndex(d.selectEid);
    // The class colours go into the request and come back with the drawing, so each drawing starts
    // from those the previous one left.
    DabClassColours_ = d.DabClassColours;
    repaint();

    const std::string access = JoinPath(state_.program.AppPath, "misureaccess.txt");
    try {
        ReplaceFileContents(access, d.misureaccess);
    } catch (const FileError& e) {
        ShowStatus("Unable to write " + access + ": " + e.what());
    }
    // Copied into the viewer, so the exports below work on its own rows and not on the drawing
    // held by the view.
    DabExportRecords_ = d.rows;
    DabDrawnCount_ = d.DabDrawnCount;
    DabValueLabel_ = d.DabValueLabel;
    std::string error;
    const std::string kml = JoinPath(state_.program.AppPath, "dabmap.kml");
    const std::string geojson = JoinPath(state_.program.AppPath, "dabmap.geojson");
    // GeoJSON is tried only after the KML was written, so the status strip reports at most one of
    // the two failures.
    if (!ExportDabKml(DabExportRecords_, kml, DabValueLabel_, error)) ShowStatus("Unable to write " + kml + ": " + error);
    else if (!ExportDabGeoJson(DabExportRecords_, geojson, DabValueLabel_, error))
        ShowStatus("Unable to write " + geojson + ": " + error);
    btn_expgoo->show();
}

// ---- Form13: the FM drive-test viewer ----

namespace {

// The system's number of the failure the FM viewer reports with its description.
constexpr int kErrPathFileAccess = 75;


// A saved export without an extension gets the dialog's default one.
std::string WithTxtExtension(const std::string& chosen) {
    // "Misura" becomes "Misura.TXT", while "run.log" is kept as it is. Whatever follows the last
    // dot counts as an extension, so "drive.2" is kept too.
    if (std::filesystem::path(chosen).has_extension()) return chosen;
    return chosen + ".TXT";
}

}  // namespace

Form13::Form13(AppState& state, WindowOpeners* windows, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), windows_(windows) {
    setObjectName("Form13");
    setWindowTitle("Measure");
    setFixedSize(330, 422);

    std::tie(menu, apri, bl1, Joint) = FileMenu(this, 330, "Apri file misure", "Unisci File Misure");
    Label1 = TitleLine("Label1", "Visualizzazione misure", 310, this);

    // One row: open, draw, KML, text, second text, exit.
    ButtonRow(this,
              {{{Image5, "Image5", "Apri file misure", QStyle::SP_DialogOpenButton},
                {Image6, "Image6", "Visualizza", QStyle::SP_MediaPlay},
                {Image2, "Image2", "Export to GoogleEarth", QStyle::SP_DriveNetIcon},
                {Image1, "Image1", "Export TXT", QStyle::SP_FileIcon},
                {Image4, "Image4", "Export XYZ", QStyle::SP_FileDialogDetailedView},
                {Image3, "Image3", "Exit", QStyle::SP_DialogCloseButton}}},
              280);

    tx1 = PlainCaption("tx1", "", QRect(10, 94, 310, 20), this);
    tx1->setFrameShape(QFrame::Box);

    Frame2 = Frame("Frame2", "", QRect(10, 120, 310, 150), this);
    Check6 = Check("Check6", "Filtro su Frequenza", QRect(10, 22, 160, 22), Frame2);
    Combo2 = List("Combo2", QRect(176, 20, 124, 24), Frame2);
    Check5 = Check("Check5", "Filtro su PI", QRect(10, 50, 160, 22), Frame2);
    Combo1 = List("Combo1", QRect(176, 48, 124, 24), Frame2);
    Check3 = Check("Check3", "Filtro su Center", QRect(10, 78, 160, 22), Frame2);
    Frame1 = Frame("Frame1", "Visualizza", QRect(176, 76, 124, 66), Frame2);
    LIV = Option("LIV", "Livello", QRect(10, 20, 104, 20), Frame1);
    QUA = Option("QUA", "Qualità", QRect(10, 42, 104, 20), Frame1);
    auto* view = new QButtonGroup(this);
    view->addButton(LIV);
    view->addButton(QUA);

    Frame3 = Frame("Frame3", "", QRect(10, 276, 310, 136), this);
    Check4 = Check("Check4", "Reset Cartina", QRect(10, 22, 200, 22), Frame3);
    Caption("Label2", "Sample", QRect(10, 54, 110, 20), Frame3);
    Caption("Label3", "K Aggiuntivo", QRect(10, 80, 110, 20), Frame3);
    Caption("Label4", "dB", QRect(200, 80, 40, 20), Frame3);
    Caption("Label5", "Sens.Pallino", QRect(10, 106, 110, 20), Frame3);
    Caption("Label6", "\u2033", QRect(200, 106, 40, 20), Frame3);
    // The three boxes sit at y = 52, 78 and 104, beside Sample, K Aggiuntivo and Sens.Pallino.
    // posta[0] merely displays the count and cannot be edited; posta[1] and posta[2] are the
    // inputs that Settings passes on.
    for (int i = 0; i < 3; ++i) {
        posta[i] = Box(QString("posta_%1").arg(i), QRect(124, 52 + 26 * i, 70, 22), Frame3, true);
        posta[i]->setMaxLength(6);
    }
    posta[0]->setReadOnly(true);
    posta[0]->setEnabled(false);
    // Set here and not in Form_Load, so running Form_Load again puts posta[2] back to 400 but
    // leaves an offset the user has typed.
    posta[1]->setText("17");
    // The difference pair: read by the drawing and the exports, never shown.
    Check1 = Check("Check1", "Somma", QRect(220, 22, 80, 22), Frame3);
    Check2 = Check("Check2", "Differenza", QRect(220, 46, 80, 22), Frame3);
    Check1->hide();
    Check2->hide();

    for (QCheckBox* b : {Check6, Check5, Check3, Check4}) b->setChecked(true);

    connect(apri, &QAction::triggered, this, [this] { apri_Click(); });
    connect(Joint, &QAction::triggered, this, [this] { Joint_Click(); });
    connect(Image5, &QToolButton::clicked, this, [this] { Image5_Click(); });
    connect(Image6, &QToolButton::clicked, this, [this] { Image6_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2_Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image4, &QToolButton::clicked, this, [this] { Image4_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(Check6, &QCheckBox::clicked, this, [this] { Check6_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    // activated is sent when the user picks an entry, not when code fills the list or sets its
    // index, so loading a log does not run the two Combo handlers.
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
}

// Drawing and exporting are not offered at first: Image6 appears once a chosen frequency has
// samples, the three export buttons once something has been drawn.
void Form13::Form_Load() {
    posta[2]->setText("400");
    LIV->setChecked(true);
    QUA->setChecked(false);
    Image1->hide();
    Image2->hide();
    Image4->hide();
    Image6->hide();
}

void Form13::ShowStatus(const std::string& text) {
    if (windows_) windows_->Commands().statusStrip(text);
}

// A snapshot of the controls used by both drawing and exports. The offset and the dot distance are
// passed as typed text, which BoxesRefusal checks; posta[0] is left out because it only displays a
// count.
FmViewSettings Form13::Settings() const {
    FmViewSettings s;
    s.posta1 = Text(posta[1]);
    s.posta2 = Text(posta[2]);
    s.Check1 = Check1->isChecked();
    s.Check2 = Check2->isChecked();
    s.Check3 = Check3->isChecked();
    s.Check4 = Check4->isChecked();
    s.Check5 = Check5->isChecked();
    s.Check6 = Check6->isChecked();
    s.QUA = QUA->isChecked();
    s.Combo1 = Text(Combo1);
    s.Combo2 = Text(Combo2);
    s.tx1 = Std(tx1->text());
    s.NFreMis = NFreMis;
    return s;
}

// ---- Frequency and code choices ----

void Form13::ShowSampleCount() {
    const float count = state_.measurements.fm.SampleCount(static_cast<int>(NFreMis));
    posta[0]->setText(Qs(NumberText(count, 7)));
    // Shows View but does not hide it again when a later frequency has no samples. Loading a log
    // hides it, and it returns when Combo2 or Check6 leads to a slot with samples.
    if (count > 0) Image6->show();
}

void Form13::FillCombo1(const std::vector<std::string>& codes) {
    Combo1->clear();
    for (const std::string& code : codes) Combo1->addItem(Qs(code));
    // Selects the first code, or index -1 when the list is empty, so Settings then reads an empty
    // Combo1.
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
}

void Form13::Check6_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureSettings, "Filtro su Frequenza", [this] {
        const FmSampleStore& store = state_.measurements.fm;
        if (Check6->isChecked()) {
            const int at = Combo2->currentIndex();
            // With no entry selected MsgS is empty, BoxNumber gives no value and 0 goes into
            // FrequencySlot. The max then keeps a negative result from being used as a slot
            // number.
            MsgS = at >= 0 ? Std(Combo2->itemText(at)) : std::string();
            // No entry chosen reads as slot 0, which has no samples before a log is read.
            NFreMis = std::max<std::int64_t>(0, FrequencySlot(BoxNumber(MsgS).value_or(0)));
            ShowSampleCount();
            FillCombo1(PiCodesOfSlot(store, static_cast<int>(NFreMis)));
            Combo2->setEnabled(true);
        } else {
            // Leaves NFreMis and "Sample" on the highest slot with samples; the all-frequency
            // drawing does not read them.
            for (const int k : store.SlotsWithSamples()) {
                NFreMis = k;
                ShowSampleCount();
            }
            // With the frequency filter off, the code list is gathered over all frequencies, and
            // Combo2 is disabled because its choice no longer selects anything.
            FillCombo1(PiCodesOfAllFrequencies(store));
            Combo2->setEnabled(false);
        }
    });
}

void Form13::Combo2_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureSettings, "Frequency", [this] {
        MsgS = Text(Combo2);
        NFreMis = FrequencySlot(BoxNumber(MsgS).value_or(0));
        ShowSampleCount();
        FillCombo1(PiCodesOfPickedFrequency(state_.measurements.fm, static_cast<int>(NFreMis)));
    });
}

void Form13::Check1_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureSettings, "Somma", [this] {
        // Somma and Differenza exclude each other, yet both may be off, which a radio pair would
        // not allow. setChecked sends no clicked, so this does not set off the other handler in
        // turn.
        if (Check2->isChecked()) Check2->setChecked(false);
    });
}

void Form13::Check2_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureSettings, "Differenza", [this] {
        if (Check1->isChecked()) Check1->setChecked(false);
    });
}

// ---- Commands ----

void Form13::apri_Click() { Image5_Click(); }

void Form13::Image5_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureLoad, "Apri file misure", [this] { OpenFileMeasures(); });
}

void Form13::Image6_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureView, "Visualizza", [this] {
        // Nothing is drawn with a made-up offset or dot distance.
        if (BoxesHoldNumbers()) ViewMis();
    });
}

void Form13::Image1_Click() { ExportText(TextExport::Txt); }
void Form13::Image4_Click() { ExportText(TextExport::Xyz); }

void Form13::Joint_Click() {
    if (windows_) windows_->ShowMergeLogFiles();
}

void Form13::Image3_Click() { ExitViewer(this, state_, windows_, state_.measurements.fmView); }

// ---- Loading a log ----

void Form13::OpenFileMeasures() {
    if (!windows_) return;
    UserInteraction& ui = windows_->Ui();
    const std::optional<std::string> chosen = ui.ChooseOpenFile("Apri file misure", state_.settings.MeasFolder,
                                                                {FileFilter{"File TXT", {"*.TXT", "*.txt"}}});
    if (!chosen || chosen->empty()) return;
    const std::string& path = *chosen;
    // Stored before reading, so a log that is refused still decides where the next dialog opens.
    state_.settings.MeasFolder = std::filesystem::path(path).parent_path().string();
    windows_->SaveINI();

    // The log is read whole into a store of its own: a log that cannot be read or is refused
    // leaves the one loaded before, its frequency list and its buttons as they were.
    FmSampleStore fresh;
    DriveTestLogRead read;
    RouteFit fit;
    try {
        read = ReadDriveTestLogFile(path, fresh);
        if (!read.refusal.empty()) {
            ui.Message(read.refusal, "NEBW");
            return;
        }
        fit = FitRoute(read.extent);  // a log of no accepted line is refused here
    } catch (const DriveTestLogError& error) {
        ui.Message(DriveTestLogMessage(error) + "\n" + FileNameOf(path), "NEBW");
        return;
    }
    // From here on the new log is accepted and nothing returns early. The draw and export buttons
    // are hidden because what they would act on belonged to the previous log.
    Check2->setEnabled(false);
    Image6->hide();
    Image1->hide();
    Image2->hide();
    Image4->hide();
    FmSampleStore& store = state_.measurements.fm;
    // The store is replaced in a single move, after the read and the route fit have both
    // succeeded; reading straight into it would lose the earlier log on a failure.
    store = std::move(fresh);
    // The reference levels are carried from one drawing to the next, so those found for the
    // previous log are cleared before this one is drawn.
    MisRefLevel.Clear();
    setWindowTitle(Qs("Misure - " + path));
    tx1->setText(Qs(path));
    NFreMis = read.NFreMis;
    Combo2->clear();
    for (const std::string& frequency : LoggedFrequencies(store)) Combo2->addItem(Qs(frequency));
    // Setting the index from code does not run Combo2_Click, so NFreMis keeps the slot that the
    // reader returned.
    Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
    if (read.damaged.Any()) ui.Message(DamagedLinesMessage(path, read.damaged), "NEBW");

    ShowRoute(state_, *windows_, fit.MapCentreLat, fit.MapCentreLon, fit.MapScale);
    show();
    raise();
}

// ---- Drawing ----

bool Form13::BoxesHoldNumbers() {
    // Must be called with windows_ set, since a refusal is shown through it; the callers test that
    // first.
    const FmViewSettings settings = Settings();
    if (const std::optional<std::string> refusal = settings.BoxesRefusal()) {
        windows_->Ui().Message(*refusal);
        return false;
    }
    // Besides answering the question this stores the two numbers. View and every export pass
    // through here, so ViewMis can fall back on the values of the latest of those commands.
    acceptedK_ = settings.posta1;
    acceptedSensitivity_ = settings.posta2;
    return true;
}

void Form13::ViewMis() {
    if (!windows_) return;
    // A box that holds no number draws with the numbers the last command accepted.
    FmViewSettings settings = Settings();
    // Only the offset and the dot distance are replaced; the filters and the Livello or Qualità
    // choice are those of the window now.
    if (settings.BoxesRefusal()) {
        settings.posta1 = acceptedK_;
        settings.posta2 = acceptedSensitivity_;
    }
    MeasurementState& m = state_.measurements;
    // Hands the current reference levels to the request, and the finished drawing returns them
    // below. The request has to be placed before ShowFmMeasurements, which draws the latest one.
    m.fmView.Ask(FmMeasureRequestOf(settings, MisRefLevel, m.fm));
    const FmMeasureDrawing* drawn = ShowFmMeasurements(state_);
    if (!drawn) return;
    const FmDrawingResult& drawing = drawn->drawing;
    MisRefLevel = drawn->MisRefLevel;
    // A failed write is reported on the status strip and nothing more: the drawing is already on
    // the map, and the controls below are still updated for it.
    try {
        WriteMisureAccess(state_.program.AppPath, drawing);
    } catch (const FileError& e) {
        ShowStatus("Unable to write " + JoinPath(state_.program.AppPath, kMisureAccessFileName) + ": " + e.what());
    }
    Check2->setEnabled(drawing.Check2Enabled);
    Check2->setChecked(drawing.Check2Value);
    // A drawing can come back without any frequency drawn. The export buttons are then left as
    // they were and the strip says why the map shows no track.
    if (drawing.drawn) {
        Image1->show();
        Image2->show();
        Image4->show();
    } else {
        ShowStatus("No frequency to draw");
    }
}

// ---- Exports ----

void Form13::ExportText(TextExport kind) {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureExportText, "Export", [this, kind] {
        // The export is computed from the boxes as they are now, so they are checked here too and
        // not just at View.
        if (!BoxesHoldNumbers()) return;
        UserInteraction& ui = windows_->Ui();
        std::string& MeasFolder = state_.settings.MeasFolder;
        const std::optional<std::string> chosen =
            ui.ChooseSaveFile("", JoinPath(MeasFolder, "Misura"), {FileFilter{"File TXT", {"*.TXT", "*.txt"}}});
        if (!chosen || chosen->empty()) return;
        // The extension is added before the folder is taken and the file looked for, so the
        // overwrite question concerns the file that will really be written: for "Misura" that is
        // "Misura.TXT".
        const std::string path = WithTxtExtension(*chosen);
        // A No below keeps the folder for the next dialog, not in the settings file.
        MeasFolder = std::filesystem::path(path).parent_path().string();
        // Anything other than Yes abandons the export, so a dismissed question does not overwrite
        // the file.
        if (FileExists(path) && ui.AskYesNo(kOverwriteQuestion) != Answer::Yes) return;
        windows_->SaveINI();
        // The rows are worked out afresh from the store and the present settings, not taken from
        // the track on the map. The reference levels are those of the last drawing.
        const std::vector<MeasureExportRow> rows =
            MeasureExportWalk(state_.measurements.fm, Settings(), MisRefLevel, FmExportWalk::Text);
        // The strip names the file this export wrote, or says it failed: never an earlier name.
        try {
            if (kind == TextExport::Txt) WriteMeasureTxtExport(path, rows);
            else WriteMeasureXyzExport(path, rows);
        } catch (const FileError& e) {
            ui.SetStatus(kExportFailedStatus + path);
            ui.Message(std::to_string(kErrPathFileAccess) + ": " + e.what(), "NEBW");
            return;
        } catch (...) {
            ui.SetStatus(kExportFailedStatus + path);
            throw;
        }
        ui.SetStatus(kExportedFileStatus + path);
        // Reached only after the file was written; a refused, abandoned or failed export leaves
        // Check2 as it was.
        Check2->setEnabled(true);
    });
}

void Form13::Image2_Click() {
    if (!windows_) return;
    RunCommand(windows_->Commands(), UserCommand::MeasureExportEarth, "Export to GoogleEarth", [this] {
        if (!BoxesHoldNumbers()) return;
        // Walks the same store and settings as the text exports, but asks for the KML form of the
        // rows.
        const std::vector<MeasureExportRow> rows =
            MeasureExportWalk(state_.measurements.fm, Settings(), MisRefLevel, FmExportWalk::Kml);
        const std::string& MeasFolder = state_.settings.MeasFolder;
        const std::string& appPath = state_.program.AppPath;
        std::string kml;
        // With no measurement folder set, the KML goes to the program folder. The chosen folder is
        // copied because the error message below names the file in it.
        const std::string folder = MeasFolder.empty() ? appPath : MeasFolder;
        try {
            kml = WriteMeasureKml(folder, rows, appPath);
        } catch (const FileError& e) {
            windows_->Ui().SetStatus(kExportFailedStatus + JoinPath(folder, kMeasureKmlFileName));
            windows_->Ui().Message(std::to_string(kErrPathFileAccess) + ": " + e.what(), "NEBW");
            return;
        }
        // Opens the path that WriteMeasureKml returned, and is reached only when the write
        // succeeded, so an earlier export is not opened in its place.
        OpenExportedFile(windows_->Ui(), kml);
    });
}

}  // namespace nebw
