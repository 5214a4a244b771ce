#include "mapview/ui/MainWindow.h"

#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "project/ProjectFlows.h"
#include "mapview/OverlayPanels.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/ToolImage.h"
#include "core/ui/WindowOpeners.h"
#include "startup/ui/LoadingWindow.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/AntennaPatterns.h"
#include "stations/ui/TxCard.h"
#include "core/OwnCurves.h"
#include "core/ui/ImageTransparency.h"
#include "core/ui/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

namespace nebw {

namespace {

void SetLoadingCaption(const char* text) {
    if (Form25* loading = Form25::Loaded()) loading->ShowStatus(text);
}

}  // namespace

Form01::Form01(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state), ui_(ui), windows_(&windows),
      canvas_(std::make_unique<MapCanvas>(*this, state, ui, windows)),
      side_(std::make_unique<SideColumn>(*this, state, ui, windows)),
      bar_(std::make_unique<CommandBar>(*this, state, ui, windows)) {
    setObjectName("Form01");
    setWindowTitle(state_.mainView.frame.title.empty() ? QString("NEB World")
                                                        : QString::fromStdString(state_.mainView.frame.title));
    QFont font("DejaVu Sans", 8);
    setFont(font);
    BuildFrame();
    bar_->BuildMenus();
    ShowRecordsOfNow();
    changesShown_ = state_.bus.Subscribe(this, [this](const ViewChanges& changes) { Refresh(changes); });
    // Keys reach this window first, whatever control has the focus (Esc stops a study).
    qApp->installEventFilter(this);
}

Form01::~Form01() {
    changesShown_.End();  // no announcement reaches the views while they are taken down
    qApp->removeEventFilter(this);
}

void Form01::BuildFrame() {
    auto* central = new QWidget(this);
    central->setObjectName("client");
    setCentralWidget(central);

    bar_->BuildToolbar(false)->setParent(central);
    bar_->BuildToolbar(true)->setParent(central);

    canvas_->BuildPicture(central);
    picTask = Panel("picTask", central);
    canvas_->BuildReadout(picTask);
    pgc = new QFrame(picTask);
    pgc->setObjectName("pgc");
    pgc->setFrameShape(QFrame::Box);
    pg = new QFrame(pgc);
    pg->setObjectName("pg");
    pg->setAutoFillBackground(true);
    pg->setStyleSheet("background-color: #2a6fd6;");
    Label3 = Caption("Label3", "", picTask);
    Label3->setAlignment(Qt::AlignCenter);

    side_->BuildLogo(central);
    side_->BuildTransmitterPanels();
    side_->BuildLegend();
    canvas_->BuildMapControls();
    side_->HookPanelLabels();
    side_->BuildPdvPanel();
    side_->BuildMeasurePanel();
    side_->BuildLegendCopy();
    side_->PaintCaptions();
}

// ---- Layout ----

void Form01::SetForm1Dimension() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1000);
    ApplyLayout(nebw::SetForm1Dimension({area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                                        state_.options.UiToolbarSuffix, state_.map.MapGridSize));
}

void Form01::ApplyLayout(const MainWindowLayout& layout) {
    auto place = [](QWidget* w, const PixelRect& r) { w->setGeometry(r.left, r.top, r.width, r.height); };
    QWidget* picTool = bar_->Toolbar(false);
    QWidget* picTool2 = bar_->Toolbar(true);
    picTool->setVisible(layout.HorizontalToolbar);
    picTool2->setVisible(!layout.HorizontalToolbar);
    place(layout.HorizontalToolbar ? picTool : picTool2,
          layout.HorizontalToolbar ? layout.picTool : layout.picTool2);
    canvas_->PlacePicture(layout.picMain);
    place(picTask, layout.picTask);
    side_->PlacePanels(layout);
    // A check's panel of now stays over the legend where the legend now stands.
    if (state_.protection.PanelOfNow()) side_->ShowPdvPanel();
    const MainWindowPanels panels;
    pgc->setGeometry(panels.pgcLeft, 6, layout.pgcWidth, 14);
    Label3->setGeometry(panels.pgcLeft, 5, layout.Label3Width, 16);
    state_.mapView.MapCellPixels = layout.MapCellPixels;
    // The point markers stand where their points are at the map's new cell size.
    ShowPointMarkersOfNow();
    // The frame allowance stands for the title bar, the menu bar and the borders; the client area
    // is what the layout fills, the menu bar comes on top of it.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(layout.WindowWidth, layout.ClientHeight + menuHeight);
    move(layout.WindowLeft, layout.WindowTop);
}

// ---- Load, activation, closing ----

void Form01::Form_Load() {
    ProgramState& program = state_.program;
    bar_->Entry("PutWebLic")->setVisible(program.AppAdminMode);
    SetForm1Dimension();
    side_->ShowStudyStamp(state_.studies.StudyDate, state_.studies.StudyTime);
    state_.mapView.MapPrinting = false;
    side_->HideListAndLegend();
    SetLoadingCaption("Loading Default System...");
    ui_.Yield();

    bar_->PlaceStopButtons();
    pgc->hide();
    pg->hide();
    Label3->clear();
    const std::string folder = AntennaFolder(program.AppPath);
    state_.stations.Slot(0).TxAntennaDir = folder;
    FixAntennaFileNamesAtStart(folder, ui_);
    state_.stations.SetDefaultSystem(folder);
    SetLoadingCaption("Default System Loaded !");
    state_.mapView.MapShown = false;
    state_.mapView.MapDemLoaded = false;
    loaded_ = true;
    // What was announced before this window was built shows as the records hold it after the load
    // (which hides the legend and puts the default system in slot 0).
    ShowRecordsOfNow();
    ui_.Yield();
    // A project the command line named before the window was built opens on the loaded window.
    OpenCommandLineProjectOfNow();
}

void Form01::ShowRecordsOfNow() {
    bar_->ShowMenus();
    bar_->MarkColourButtons(state_.settings.MapDtmAuto);
    bar_->ShowRecentProjects();
    ShowPointMarkersOfNow();
    // A check run before the window was built shows its panel.
    side_->ShowPdvPanel();
    // A study painted before shows with its legend while it is the study of now (the joined map,
    // the elevation map and the measurements show their own captions).
    const MapContentKind shown = state_.mapView.MapContentKind;
    const bool study = shown == MapContentKind::LineOfSight || shown == MapContentKind::Coverage ||
                       shown == MapContentKind::Interference || shown == MapContentKind::CofdmQuality ||
                       shown == MapContentKind::FmQuality;
    if (study && !state_.multiProject.MpActive && canvas_->CurrentPicture()) ShowStudyLegendOfNow();
    ShowMeasureDrawingOfNow();
}

void Form01::ShowMeasureDrawingOfNow() {
    // Once the window is loaded (and hears the bus): the refresh draws the service's viewer drawing
    // as the viewer's View does, the map reloaded first when it asked for that.
    if (!loaded_ || state_.mapView.MapContentKind != MapContentKind::Measurements) return;
    RefreshView();
}

void Form01::Form_Activate() {
    ProgramState& program = state_.program;
    bar_->Entry("PutWebLic")->setVisible(program.AppAdminMode);
    bar_->Entry("admin")->setVisible(program.AppAdminMode);
    QImageReader reader(QString::fromStdString(program.AppLogoPath));
    QImage logo = program.AppLogoPath.empty() ? QImage() : reader.read();
    if (logo.isNull()) {
        program.AppLogoPath = JoinPath(program.AppPath, "nelog.log");
        QImageReader fallback(QString::fromStdString(program.AppLogoPath));
        logo = fallback.read();
    }
    // Without a loadable logo the panel stays empty (a null pixmap).
    side_->ShowLogo(logo);
}

void Form01::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) Form_Activate();
}

void Form01::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    bar_->Entry("PutWebLic")->setVisible(state_.program.AppAdminMode);
    // The main window in front: the new-project dialog goes (hidden, not closed). A hidden main
    // window is not in front, whatever the window system says: after Quit answered No it hands
    // the focus back to the window the question belonged to, and the dialog must stay.
    if (!isVisible()) return;
    if (Form03* dialog = windows_->NewProjectIfLoaded()) dialog->hide();
}

void Form01::closeEvent(QCloseEvent* event) {
    ProgramState& program = state_.program;
    if (program.AppQuitting) {
        event->accept();
        return;
    }
    if (ui_.AskYesNo("NEBW will be closed. Are you sure?", "EXIT") != Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    program.AppQuitting = true;
    if (programEnd) programEnd();
}

void Form01::esci_Click() {
    ProgramState& program = state_.program;
    if (program.AppQuitting) return;
    if (ui_.AskYesNo("NEBW will be closed. Are you sure?", "EXIT") != Answer::Yes) {
        hide();
        windows_->NewProject().show();
        return;
    }
    program.AppQuitting = true;
    if (programEnd) programEnd();
}

void Form01::SaveINI() {
    windows_->SaveINI();
}

void Form01::LoadINI() {
    windows_->LoadINI();
}

// ---- Operations other windows call ----

void Form01::PrintProject() {
    // The pointer read-out and the progress bar stay off the printed map.
    canvas_->ShowPointerReadout(false);
    pgc->hide();
    pg->hide();
    ui_.Yield();
    // The page shows the window as it stands now: notes typed or rows changed since the last map
    // refresh included.
    PublishShown();
    windows_->PrintReport();
    canvas_->ShowPointerReadout(true);
    ui_.Yield();
}
bool Form01::FillForm11(int im) {
    windows_->FillTxCard(im);
    return true;
}

bool Form01::LoadAntenna(int pl) { return windows_->LoadAntenna(pl); }

bool Form01::ConvertiImmagine(const std::string& FileNameImg) {
    return SaveTransparentPng(FileNameImg);
}

// The canvas's and the side column's work that the frame's studies and commands ask for.
void Form01::ClearMap() { canvas_->ClearMap(); }
void Form01::ClearSiteMarkers() { canvas_->ClearSiteMarkers(); }
void Form01::RemoveTownMarkers() { canvas_->RemoveTownMarkers(); }
void Form01::ShowStudyLegend(const StudyLegend& legend) { side_->ShowStudyLegend(legend); }
void Form01::ShowStopButton(bool stop) { bar_->ShowStopButton(stop); }

void Form01::Comuni(bool prt, bool CalcPop) { canvas_->Comuni(prt, CalcPop); }
void Form01::ShowMap() { canvas_->ShowElevationMap(true); }

void Form01::ShowTransmitters() {
    side_->ShowOverlayPanels(canvas_->ComposePanels());
    canvas_->PlaceTxLabels();
}

// ---- Toolbars ----

bool Form01::eventFilter(QObject* watched, QEvent* event) {
    // Esc stops a study whatever control of this window has the focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            bar_->EscapeKey();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const int layer = CommandBar::LayerOfLabel(watched->objectName());
        if (layer >= 0) {
            bar_->LayerLabelClick(layer);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Menus ----

// ---- Layer labels ----

// ---- Commands ----

CommandEnv Form01::Commands() {
    return {state_, ui_, [this](const std::string& text) { ShowStatusText(text); },
            [this] {
                if (windows_) windows_->ShowMultiProjectIfLoaded();
            }};
}

void Form01::ShowStatusText(const std::string& text) { Label3->setText(QString::fromStdString(text)); }
QString Form01::StatusText() const { return Label3->text(); }
bool Form01::ProgressShown() const { return pgc->isVisible(); }
void Form01::SetProgressShown(bool shown) {
    pgc->setVisible(shown);
    pg->setVisible(shown);
}

// ---- Layer switches ----

// ---- Detail levels ----

// ---- Study setting and stop ----


// ---- Commands that hand over ----

// Transmitter and site markers come with the map's markers.

// ---- Toolbar state ----

// ---- Elevation colour modes ----

void Form01::DropProtectionResult() { state_.bus.Announce(nebw::DropProtectionResult(state_.protection)); }

// The changes the window registry's other windows announce: site panel lines, transmitter panels,
// site markers, the named points' markers; after the flows' own (Refresh).
void Form01::ShowOtherChanges(const ViewChanges& changes) {
    for (const auto& [k, text] : changes.panelLines) side_->ShowPanelValue(k, text);
    if (changes.Has(ViewChange::TxPanels)) ShowTransmitters();
    if (changes.Has(ViewChange::SiteMarkers)) canvas_->DrawSiteMarkers();
    if (changes.Has(ViewChange::PointMarkers)) {
        canvas_->HidePointMarkers();
        canvas_->RestoreMapCursor();
    }
    if (changes.Has(ViewChange::PointMarkersPlaced)) ShowPointMarkersOfNow();
    if (changes.Has(ViewChange::Menus)) bar_->ShowMenus();
}

void Form01::ShowPointMarkersOfNow() { canvas_->ShowPointMarkers(state_.mainView.pointMarkers.On(state_.map)); }

}  // namespace nebw
