// The main window's command bar: toolbars, menu bar and the commands behind them.

#include "mapview/ui/CommandBar.h"
#include "startup/ChannelPlans.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "mapview/ToolbarState.h"
#include "mapview/ZoomPan.h"
#include "project/ProjectFlows.h"
#include "protection/PdvDabFlow.h"
#include "measurements/ui/MeasurementViewers.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "pointstudy/ui/NamedPointsWindow.h"
#include "mapview/ui/ToolImage.h"
#include "core/ui/WindowOpeners.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "stations/SiteListConversion.h"
#include "stations/ui/DatabaseChoiceWindow.h"
#include "stations/ui/SiteManagerWindow.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

// A modeless window shown in front and active: the radio-link window with the values it keeps,
// the multi-project window (whose first show opens multi-project mode).
void ShowInFront(QWidget& window) {
    window.show();
    // show() changes nothing for a window that is already open, so raising and activating it are
    // what bring it back from behind the main window.
    window.raise();
    window.activateWindow();
}

// The site databases' choice, showing the settings in use.
void ShowDatabaseChoice(WindowOpeners& windows) {
    Form18& choice = windows.DatabaseChoice();
    choice.ShowSettings();
    choice.show();
    choice.raise();
}

// The station editor on transmitter 1.
void ShowStationEditor(WindowOpeners& windows) {
    Form05& editor = windows.StationEditor();
    // Slots count from 0, so slot 0 is the transmitter the user knows as number 1.
    editor.ShowSlot(0);
    editor.show();
    editor.raise();
}

// One layer switch: the object names of its hidden check box and its clickable label, then the
// caption for the horizontal bar and the shorter one for the vertical bar.
struct LayerInfo {
    const char* box;
    const char* label;
    const char* caption;
    const char* caption2;
};
// The position in this table is the layer number used throughout the class. The flag arrays in
// LayerSwitch and ToolBarCk, layerLabels and layerBoxes follow the same order, and the numbers 0,
// 4 and 5 are tested or indexed directly, so a change of order has to be made in all of those
// places together.
constexpr LayerInfo kLayers[6] = {
    {"chkLic", "lblLic", "City Bound", "City"}, {"chkLpr", "lblLpr", "Prov Bound", "Prov"},
    {"chkLir", "lblLir", "Reg Bound", "Reg"},   {"chkHwy", "lblHwy", "Highway", "HWay"},
    {"chkStr", "lblStr", "Street", "Street"},  {"chkSit", "lblSit", "TX Site", "Site"},
};



// The study settings refreshed from the transmitters, then shown.
void OpenStudySettings(WindowOpeners& windows) {
    Form20& settings = windows.StudySettings();
    settings.chkf7();
    settings.show();
    settings.raise();
}

}  // namespace

// No control is built here. BuildToolbar and BuildMenus fill the pointers that the other methods
// dereference without a check, so both toolbars and the menus have to exist before a state update
// such as ToolBarCk or ShowMenus runs.
CommandBar::CommandBar(MainFrame& frame, AppState& state, UserInteraction& ui, WindowOpeners& windows)
    : frame_(frame), state_(state), ui_(ui), windows_(&windows) {}

// The toolbar set being built: its frame, its layout and the set's members.
struct CommandBar::ToolbarBuild {
    bool vertical;
    QString suffix;  // the vertical set's names end in "2"
    ToolbarSet& set;
    QFrame* bar;
    QBoxLayout* layout;
    QFont small;
};

// One image button of the toolbars: its names on the two sets, its tip and its command.
struct CommandBar::ToolButtonRow {
    // Both names are given in full because the vertical one is not in every case the horizontal
    // one plus "2": the case of the letters can differ, as in imgNew and ImgNew2.
    const char* name;
    const char* verticalName;
    const char* tip;
    std::function<void()> click;
};

// One entry of a menu: its name, caption, whether it starts hidden or disabled, and its command.
struct CommandBar::MenuRow {
    // The name serves twice, as the action's object name and as its key in menuEntries, so it must
    // be unique across the menus.
    const char* name;
    const char* caption;
    bool hidden;
    bool disabled;
    std::function<void()> click;
};

// Wraps work for a button or menu entry so that a click goes through RunCommand. Commands() is
// called at the click and not when the control is built, so the command sees the environment of
// that moment. The name is kept as a bare pointer and must outlive the control, which the string
// literals passed here do.
std::function<void()> CommandBar::Command(UserCommand command, const char* name, std::function<void()> work) {
    return [this, command, name, work = std::move(work)] { RunCommand(Commands(), command, name, work); };
}

// ---- Toolbars ----

QWidget* CommandBar::BuildToolbar(bool vertical) {
    auto* bar = new QFrame(&frame_.Window());
    bar->setObjectName(vertical ? "picTool2" : "picTool");
    bar->setFrameShape(QFrame::StyledPanel);
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(bar))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(bar));
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(vertical ? 1 : 2);
    // The parameter hides the member of the same name, hence this->vertical for the vertical set.
    // The build record holds a reference, so what the Add methods store lands directly in the
    // member set.
    ToolbarBuild b{vertical, vertical ? "2" : "", vertical ? this->vertical : horizontal, bar, layout,
                   QFont("DejaVu Sans", 7)};
    b.set.bar = bar;
    // The order of these calls is the order of the controls along the bar.
    for (const ToolButtonRow& row : ProjectButtons()) AddImage(b, row);
    AddZoomButtons(b);
    AddTownSteppers(b);
    AddLayerLabels(b);
    AddStudyButtons(b);
    // The boundary steppers and layer check boxes exist once and serve both toolbars. ToolBarCk
    // writes to them whichever bar is shown, so the horizontal bar has to be built even if the
    // user sees the vertical one.
    if (!vertical) AddHiddenLevelControls(b);
    // The stretch takes up the spare length, which keeps the controls packed at the start of the
    // bar.
    layout->addStretch(1);
    return bar;
}

// Registers the widget under its object name for Control() and places it. The name must be set
// beforehand; a second widget with the same name would replace the first in the map.
void CommandBar::AddToBar(ToolbarBuild& b, QWidget* w) {
    controls_[w->objectName()] = w;
    b.layout->addWidget(w, 0, Qt::AlignCenter);
}

ToolImage* CommandBar::AddImage(ToolbarBuild& b, const ToolButtonRow& row) {
    // The second argument is the horizontal name on both bars, so the two buttons of a pair differ
    // in their object name but share that value.
    auto* button = new ToolImage(b.vertical ? row.verticalName : row.name, row.name, row.tip, b.bar);
    // The main window is the context object of the connection, so Qt drops the connection when the
    // window is destroyed and the captured pointers are not used after that.
    QObject::connect(button, &QToolButton::clicked, &frame_.Window(), row.click);
    AddToBar(b, button);
    return button;
}

// The label is registered but not yet placed in a layout; the caller does that, since captions end
// up in the bar, in a column or in a grid.
QLabel* CommandBar::BarCaption(ToolbarBuild& b, const QString& name, const QString& text) {
    QLabel* l = Caption(name, text, b.bar);
    l->setFont(b.small);
    l->setAlignment(Qt::AlignCenter);
    controls_[name] = l;
    return l;
}

// A column of small controls; on the vertical bar, the controls one under the other.
void CommandBar::AddColumn(ToolbarBuild& b, const std::vector<QWidget*>& items, int spacing) {
    // The vertical bar is itself a column, so its items go straight into it and the spacing
    // argument has no effect there.
    if (b.vertical) {
        for (QWidget* w : items) AddToBar(b, w);
        return;
    }
    auto* box = new QVBoxLayout;
    box->setSpacing(spacing);
    for (QWidget* w : items) {
        // Widgets in a nested column bypass AddToBar, so they are registered here.
        controls_[w->objectName()] = w;
        box->addWidget(w);
    }
    // The box layout was created without a parent; addLayout hands its ownership to the bar's
    // layout.
    b.layout->addLayout(box);
}

// Returns fresh rows on each call, so the two bars get their own handlers for the same commands.
// The Print button goes through PrintIfStudied, while the File menu's Print entry calls
// PrintProject directly.
std::vector<CommandBar::ToolButtonRow> CommandBar::ProjectButtons() {
    return {
        {"imgNew", "ImgNew2", "New Project",
         Command(UserCommand::NewProject, "NewProject", [this] { frame_.OpenNewProject(); })},
        {"imgOpn", "imgOpn2", "Open Project",
         Command(UserCommand::OpenProject, "OpenProject", [this] { frame_.OpenExistingProject(); })},
        {"imgSav", "imgSav2", "Save Project",
         Command(UserCommand::SaveProject, "SaveProject", [this] { frame_.SaveProject(""); })},
        {"imgPrn", "imgprn2", "Print", Command(UserCommand::PrintProject, "Print", [this] { PrintIfStudied(); })},
        {"imgOpt", "imgOpt2", "Setting",
         Command(UserCommand::OptionSettings, "Setting", [this] { windows_->ShowOptionSettings(); })},
        {"imgTls", "imgTls2", "TX Configuration",
         Command(UserCommand::TxConfiguration, "TX Configuration", [this] { ShowStationEditor(*windows_); })},
    };
}

void CommandBar::PrintIfStudied() {
    // A protection-point result counts as printable even when the map kind is Nothing.
    if (state_.mapView.MapContentKind != MapContentKind::Nothing || state_.protection.PdvShown) frame_.PrintProject();
    else ui_.Message("No completed study to print...", "Warning");
}

// Zoom out and in (with their step captions under them on the horizontal bar), zoom area, pan.
void CommandBar::AddZoomButtons(ToolbarBuild& b) {
    // A button of the horizontal bar with its caption under it.
    auto withCaption = [&](ToolImage* button, QLabel*& caption, const char* name) {
        // The zoom captions exist on the horizontal bar alone. ToolBarCk still updates them while
        // the vertical bar is shown, because ZoomStepCaption reads the step from them.
        if (b.vertical) return;
        caption = BarCaption(b, name, "");
        AddColumn(b, {button, caption}, 0);
        // AddImage has already put the button into the bar's own layout. It now belongs to the
        // column, and without this line the bar's layout could still hold an entry for it.
        b.layout->removeWidget(button);
    };
    // The zoom and pan buttons call the canvas without the Command() wrapper used by the project
    // buttons.
    b.set.imgZot = AddImage(b, {"imgZot", "imgZot2", "Zoom Out", [this] { frame_.Canvas().imgZot_Click(); }});
    withCaption(b.set.imgZot, lblZot, "lblZot");
    AddImage(b, {"imgZwd", "imgZwd2", "Zoom Area", [this] { frame_.Canvas().imgZwd_Click(); }});
    b.set.imgZin = AddImage(b, {"imgZin", "imgZin2", "Zoom In", [this] { frame_.Canvas().imgZin_Click(); }});
    withCaption(b.set.imgZin, lblZin, "lblZin");
    AddImage(b, {"imgPan", "imgPan2", "Pan", [this] { frame_.Canvas().imgPan_Click(); }});
}

// Town labels: title, the two steppers and their captions.
void CommandBar::AddTownSteppers(ToolbarBuild& b) {
    ToolbarSet& set = b.set;
    QLabel* nomi = set.lblNomi = BarCaption(b, "lblNomi" + b.suffix, "Town");
    nomi->setStyleSheet("color: red;");
    // Makes a stepper button but does not place it: the two bars arrange the steppers differently,
    // so AddImage, which places at once, is not used.
    auto stepper = [&](const char* name, const char* tip, void (CommandBar::*click)()) {
        auto* button = new ToolImage(name + b.suffix, name, tip, b.bar);
        button->setFixedSize(b.vertical ? 34 : 22, 22);
        button->setIconSize(QSize(18, 18));
        QObject::connect(button, &QToolButton::clicked, &frame_.Window(), [this, click] { (this->*click)(); });
        return button;
    };
    set.imgNom = stepper("imgNom", "Less Town", &CommandBar::imgNom_Click);
    set.imgNop = stepper("imgNop", "More Town", &CommandBar::imgNop_Click);
    set.lblNom = BarCaption(b, "lblNom" + b.suffix, "");
    set.lblNop = BarCaption(b, "lblNop" + b.suffix, "");
    if (b.vertical) {
        // On the vertical bar the order puts each caption right under its own button.
        for (QWidget* w : std::initializer_list<QWidget*>{nomi, set.imgNom, set.lblNom, set.imgNop, set.lblNop})
            AddToBar(b, w);
        return;
    }
    auto* box = new QGridLayout;
    box->setSpacing(0);
    // The title spans both grid columns, with the two buttons in the row below and their captions
    // under them.
    box->addWidget(nomi, 0, 0, 1, 2);
    box->addWidget(set.imgNom, 1, 0);
    box->addWidget(set.imgNop, 1, 1);
    box->addWidget(set.lblNom, 2, 0);
    box->addWidget(set.lblNop, 2, 1);
    // The grid bypasses AddToBar, so its widgets are registered by hand to be found by Control().
    for (QWidget* w : std::initializer_list<QWidget*>{nomi, set.imgNom, set.imgNop, set.lblNom, set.lblNop})
        controls_[w->objectName()] = w;
    b.layout->addLayout(box);
}

// The six layer switches: labels the user clicks, in two columns of three.
void CommandBar::AddLayerLabels(ToolbarBuild& b) {
    for (int group = 0; group < 2; ++group) {
        std::vector<QWidget*> labels;
        // Group 0 covers layers 0 to 2, the three kinds of bounds, and group 1 layers 3 to 5:
        // highways, streets and sites.
        for (int i = group * 3; i < group * 3 + 3; ++i) {
            QLabel* l = BarCaption(b, QString(kLayers[i].label) + b.suffix,
                                   b.vertical ? kLayers[i].caption2 : kLayers[i].caption);
            l->setFrameShape(QFrame::Panel);
            l->setAutoFillBackground(true);
            l->setFixedSize(b.vertical ? 36 : 62, 12);
            l->setCursor(Qt::PointingHandCursor);
            // A QLabel has no clicked signal, so its events are routed to the main window's event
            // filter. LayerOfLabel turns the label's name back into a layer number and
            // LayerLabelClick carries out the click.
            l->installEventFilter(&frame_.Window());
            // Labels start in the "off" look; ToolBarCk gives them the look of the actual
            // settings.
            StyleLayerLabel(l, false);
            b.set.layerLabels[static_cast<std::size_t>(i)] = l;
            labels.push_back(l);
        }
        AddColumn(b, labels, 1);
    }
}

// Elevation colours, the study setting button with the stop button in its place, link and
// multi-project studies.
void CommandBar::AddStudyButtons(ToolbarBuild& b) {
    ToolbarSet& set = b.set;
    set.imgDtm = AddImage(b, {"imgDtm", "imgDtm2", "Fixed Color Elevations", [this] { imgDtm_Click(); }});
    set.imgDta = AddImage(b, {"imgDta", "imgDta2", "Automatic Color Elevations", [this] { imgDta_Click(); }});
    set.imgExc = AddImage(b, {"imgExc", "imgExc2", "Study Setting Mask", [this] { imgExc_Click(); }});
    // Hidden while a study runs, the study setting button keeps its place, so that nothing on the
    // toolbar moves and the stop button fills exactly that place (ShowStopButton).
    QSizePolicy keepPlace = set.imgExc->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    set.imgExc->setSizePolicy(keepPlace);
    set.imgStop = AddImage(b, {"imgStop", "imgStop2", "Stop Study", [this] { imgStop_Click(); }});
    b.layout->removeWidget(set.imgStop);  // it takes the place of the study setting button
    set.imgStop->hide();
    AddImage(b, {"imgRlk", "imgRlk2", "Radio Link Study",
                 Command(UserCommand::RadioLinkStudy, "Radio Link Study", [this] { ShowInFront(windows_->RadioLink()); })});
    AddImage(b, {"imgMPj", "imgMPj2", "MultiProject Study",
                 Command(UserCommand::MultiProjectStudy, "MultiProject Study",
                         [this] { ShowInFront(windows_->MultiProject()); })});
}

// The horizontal set's boundary levels (hidden, kept up to date all the same) and the layer check
// boxes (never shown: the labels are the user's switches).
void CommandBar::AddHiddenLevelControls(ToolbarBuild& b) {
    lblLimiti = BarCaption(b, "lblLimiti", "");
    lblLim = BarCaption(b, "lblLim", "");
    lblLip = BarCaption(b, "lblLip", "");
    imgLim = new ToolImage("imgLim", "imgLim", "Less Administrative Boundaries", b.bar);
    imgLip = new ToolImage("imgLip", "imgLip", "More Administrative Boundaries", b.bar);
    QObject::connect(imgLim, &QToolButton::clicked, &frame_.Window(), [this] { imgLim_Click(); });
    QObject::connect(imgLip, &QToolButton::clicked, &frame_.Window(), [this] { imgLip_Click(); });
    // These controls are in no layout. Being hidden does not cut their connections, so they still
    // work when reached through Control().
    for (QWidget* w : std::initializer_list<QWidget*>{lblLimiti, imgLim, lblLim, imgLip, lblLip}) {
        controls_[w->objectName()] = w;
        w->hide();
    }
    for (int i = 0; i < 6; ++i) {
        layerBoxes[i] = new QCheckBox(b.bar);
        layerBoxes[i]->setObjectName(kLayers[i].box);
        layerBoxes[i]->hide();
        controls_[kLayers[i].box] = layerBoxes[i];
        // toggled fires whenever the state changes, also when code changes it. LayerLabelClick
        // relies on this to reach LayerSwitch, and ToolBarCk has to block it.
        QObject::connect(layerBoxes[i], &QCheckBox::toggled, &frame_.Window(), [this, i] { LayerSwitch(i); });
    }
}

// ---- Menus ----

void CommandBar::BuildMenus() {
    // Top-level menus appear in the menu bar in the order of these calls.
    BuildFileMenu();
    BuildDatabaseMenu();
    BuildStudyMenu();
    BuildExportMenu();
    BuildHelpMenu();
}

// A null parent puts the menu on the main window's menu bar. The menu's own action is stored in
// menuEntries, so Entry() finds whole menus as well as single entries and can show or hide them in
// the same way.
QMenu* CommandBar::AddMenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* menu = parent ? parent->addMenu(caption) : frame_.Window().menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menuEntries[name] = menu->menuAction();
    return menu;
}

void CommandBar::AddEntries(QMenu* menu, const std::vector<MenuRow>& rows) {
    for (const MenuRow& row : rows) {
        QAction* action = menu->addAction(row.caption);
        action->setObjectName(row.name);
        action->setVisible(!row.hidden);
        action->setEnabled(!row.disabled);
        // The connection keeps its own copy of the handler, so the rows may be temporaries that
        // vanish after the call.
        QObject::connect(action, &QAction::triggered, &frame_.Window(), row.click);
        menuEntries[row.name] = action;
    }
}

void CommandBar::BuildFileMenu() {
    mnufile = AddMenu(nullptr, "mnufile", "File");
    AddEntries(mnufile, {
        {"nuovo", "New Project", false, false,
         Command(UserCommand::NewProject, "NewProject", [this] { frame_.OpenNewProject(); })},
        {"apri", "Open Project", false, false,
         Command(UserCommand::OpenProject, "OpenProject", [this] { frame_.OpenExistingProject(); })},
        {"salva", "Save Project", false, false,
         Command(UserCommand::SaveProject, "SaveProject", [this] { frame_.SaveProject(""); })},
        {"Optio", "Option", false, false,
         Command(UserCommand::OptionMenu, "Option", [this] { windows_->ShowOptionSettings(); })},
        {"stacopefin", "Print", false, false,
         Command(UserCommand::PrintMenu, "Print", [this] { frame_.PrintProject(); })},
        {"misure", "Measure", false, false, [this] { misure_Click(); }},
        {"esci", "Quit", false, false, Command(UserCommand::Quit, "Quit", [this] { frame_.esci_Click(); })},
    });
    // AddEntries has no field for a shortcut, so it is set afterwards through the entry's key in
    // menuEntries.
    menuEntries["stacopefin"]->setShortcut(QKeySequence("Ctrl+P"));
    misure = menuEntries["misure"];
    esci = menuEntries["esci"];
    mnufile->addSeparator()->setObjectName("mnuline1");
    // The recent-project entries count from 1, like the list in the settings. They stay hidden
    // until ShowRecentProjects finds an existing file for them.
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "oldfile_" + std::to_string(i);
        oldfile[i] = mnufile->addAction(QString::number(i));
        oldfile[i]->setObjectName(QString::fromStdString(name));
        oldfile[i]->setVisible(false);
        QObject::connect(oldfile[i], &QAction::triggered, &frame_.Window(), [this, i] {
            RunCommand(Commands(), UserCommand::RecentProject, "OpenProject", [this, i] { frame_.oldfile_Click(i); });
        });
        menuEntries[name] = oldfile[i];
    }
}

void CommandBar::BuildDatabaseMenu() {
    AddEntries(AddMenu(nullptr, "pos1", "dBase"), {
        {"dbposta", "Select dBases", false, false,
         Command(UserCommand::SelectDatabases, "Select dBases", [this] { ShowDatabaseChoice(*windows_); })},
        {"inspost", "Edit Site", false, false,
         Command(UserCommand::EditSite, "Edit Site", [this] { windows_->SiteManager().ShowForEditing(); })},
        {"modifpost", "Modify Site", true, true,
         Command(UserCommand::ModifySite, "Modify Site", [this] { windows_->SiteManager().ShowForModifying(); })},
        {"canc", "Delete Site", true, true,
         Command(UserCommand::DeleteSite, "Delete Site", [this] { windows_->SiteManager().ShowForDeleting(); })},
        {"convpostcom", "Convert POSTCOM", true, false,
         Command(UserCommand::ConvertPostcom, "Convert POSTCOM", [this] {
             try {
                 // The conversion returns a text about what it left out, and an empty text means
                 // there is nothing to report. A FileError ends as a message here instead of
                 // leaving the handler.
                 const std::string leftOut = ConvertPostcomList(state_.program.AppPath);
                 if (!leftOut.empty()) ui_.Message(leftOut);
             } catch (const FileError& e) {
                 ui_.Message(e.what());
             }
         })},
    });
}

void CommandBar::BuildStudyMenu() {
    QMenu* visualiz = AddMenu(nullptr, "visualiz", "Study");
    AddEntries(visualiz, {
        {"Paramtx", "TX Parameters", false, false,
         Command(UserCommand::TxConfiguration, "TX Parameters", [this] { ShowStationEditor(*windows_); })},
        {"copertfine", "Study Configuration", false, false, [this] { copertfine_Click(); }},
        {"puntuale", "Point Study", false, false,
         Command(UserCommand::PointStudy, "Point Study", [this] { windows_->PointStudy().ShowStudy(); })},
        {"vista", "Line of Sight", true, true,
         Command(UserCommand::LineOfSight, "Line of Sight", [this] { frame_.vista_Click(); })},
        {"trasingola", "Link Study", false, false,
         Command(UserCommand::LinkStudy, "Link Study", [this] { ShowInFront(windows_->RadioLink()); })},
        {"MPrj", "MultiProject", false, false,
         Command(UserCommand::MultiProjectMenu, "MultiProject", [this] { ShowInFront(windows_->MultiProject()); })},
    });
    QMenu* dab = AddMenu(visualiz, "dab", "DAB");
    dab->menuAction()->setVisible(false);
    dab->menuAction()->setEnabled(false);
    for (const char* caption : {"Calcola Delay", "Differenza Delay", "Interferenza Totale"}) dab->addAction(caption);
    BuildMapMenu(AddMenu(visualiz, "cartina", "Map"));
    // The polygon entries refer to the canvas object itself, so the canvas must exist before the
    // menus are built and must live as long as they can be clicked.
    MapCanvas& canvas = frame_.Canvas();
    AddEntries(AddMenu(visualiz, "polig", "Polygon"), {
        {"vispolig", "New Polygon", false, false, [&canvas] { canvas.vispolig_Click(); }},
        {"openpolig", "Open Polygon", false, false, [&canvas] { canvas.openpolig_Click(); }},
        {"savepolig", "Save Polygon", false, false, [&canvas] { canvas.savepolig_Click(); }},
        {"hidepolig", "Hide Polygon", false, false, [&canvas] { canvas.hidepolig_Click(); }},
    });
    // The PDV menu starts hidden; ShowMenus decides by the broadcast service whether it and its
    // two entries appear.
    mpdvmenu = AddMenu(visualiz, "mpdvmenu", "PDV");
    mpdvmenu->menuAction()->setVisible(false);
    AddEntries(mpdvmenu, {
        {"mpdv", "PDV Rispetto", false, false, [this] { mpdv_Click(); }},
        {"mpdvbandi", "PDV Bandi DVBT2", true, false, [this] { mpdvbandi_Click(); }},
    });
    mpdv = menuEntries["mpdv"];
    mpdvbandi = menuEntries["mpdvbandi"];
}

// The Study menu's Map entries: elevation colours, town bounds, highest point, geodata setup.
void CommandBar::BuildMapMenu(QMenu* cartina) {
    AddEntries(cartina, {
        {"autocar", "DTM Auto", false, false, [this] { autocar_Click(); }},
        {"fixcar", "DTM Fix", false, false, [this] { fixcar_Click(); }},
        {"scaluser", "DTM User", false, false, [this] { scaluser_Click(); }},
        {"Confcom", "Visualizza Confini Comuni", true, true,
         Command(UserCommand::TownBoundsMenu, "Visualizza Confini Comuni", [this] { Confcom_Click(); })},
        {"visdett", "Find Max Elevation", false, false, [this] { frame_.Canvas().visdett_Click(); }},
        {"geosetup", "GeoDetail Setup", false, false,
         Command(UserCommand::GeoDetailSetup, "GeoDetail Setup", [this] { windows_->ShowGeoDetail(); })},
    });
    // Qt flips the tick itself on a click. Confcom_Click then sets it from the setting, so the
    // tick follows the setting and not the number of clicks.
    menuEntries["Confcom"]->setCheckable(true);
    autocar = menuEntries["autocar"];
    fixcar = menuEntries["fixcar"];
    geosetup = menuEntries["geosetup"];
}

void CommandBar::BuildExportMenu() {
    // The map's cells into a Google Earth file or an OSM page; nothing before a study.
    auto exported = [this](void (MapCanvas::*write)(int)) {
        // The returned handler holds this and write by value, because it runs long after
        // BuildExportMenu and its locals are gone. The map kind and ExportCells() are read at the
        // click, so they match the map on screen at that time.
        return [this, write] {
            if (state_.mapView.MapContentKind == MapContentKind::Nothing) {
                ui_.Message("Nothing to export ...", "Warning");
                return;
            }
            MapCanvas& canvas = frame_.Canvas();
            (canvas.*write)(canvas.ExportCells());
        };
    };
    AddEntries(AddMenu(nullptr, "Export", "Export"), {
        {"kmlgen", "Export to Google", false, false,
         Command(UserCommand::ExportGoogle, "Export to Google", exported(&MapCanvas::ExportKmz))},
        {"osmgen", "Export to OSM", true, false,
         Command(UserCommand::ExportOsm, "Export to OSM", exported(&MapCanvas::ExportOsmPage))},
        {"AMExp", "Export to AM", true, false,
         Command(UserCommand::ExportAm, "Export to AM", [this] { frame_.AMExp_Click(); })},
    });
}

void CommandBar::BuildHelpMenu() {
    AddEntries(AddMenu(nullptr, "punto", "?"), {
        // No manual ships with the program: Help has nothing to open.
        {"help", "Help", true, false, [] {}},
        {"about", "About", false, false, Command(UserCommand::About, "About", [this] { windows_->ShowAbout(); })},
        {"PutWebLic", "Set Update Files", true, false,
         Command(UserCommand::SetUpdateFiles, "Set Update Files", [this] { windows_->ShowUpdateFiles(); })},
        {"admin", "Admin", true, false, Command(UserCommand::Admin, "Admin", [this] { windows_->ShowAdmin(); })},
    });
    // These pointers are taken from the map after AddEntries has filled it; an earlier lookup with
    // [] would insert a null entry.
    about = menuEntries["about"];
    PutWebLic = menuEntries["PutWebLic"];
    admin = menuEntries["admin"];
}

void CommandBar::StyleLayerLabel(QWidget* label, bool on) {
    const SwitchLook look = LayerSwitchLook(on);
    // Confcom_Click later looks for "background-color:" and the semicolon after it in this text,
    // so both must stay in the style string.
    ApplyStyleSheet(label, QString("background-color: %1; color: %2;")
                               .arg(ToQColor(look.back).name(), ToQColor(look.text).name()));
}

// The six handlers pass on the layer number from kLayers. They apply the check box as it stands
// and do not flip it.
void CommandBar::chkLic_Click() { LayerSwitch(0); }

void CommandBar::chkLpr_Click() { LayerSwitch(1); }

void CommandBar::chkLir_Click() { LayerSwitch(2); }

void CommandBar::chkHwy_Click() { LayerSwitch(3); }

void CommandBar::chkStr_Click() { LayerSwitch(4); }

void CommandBar::chkSit_Click() { LayerSwitch(5); }

// Carries the state of one check box into the settings and the label, then redraws and saves. The
// path from a user click is LayerLabelClick, the hidden check box, its toggled signal, and this
// method.
void CommandBar::LayerSwitch(int layer) {
    // In multi-project mode the town bounds and the sites cannot be switched; the return comes
    // before the setting is written, so its value survives.
    if ((layer == 0 || layer == 5) && state_.multiProject.MpActive) return;
    Settings& settings = state_.settings;
    // Must keep the order of kLayers: highways are 3 and roads 4.
    bool* flags[6] = {&settings.MapShowTownBounds, &settings.MapShowProvBounds, &settings.MapShowRegionBounds,
                      &settings.MapShowHighways,   &settings.MapShowRoads,      &settings.MapShowSites};
    const bool on = layerBoxes[layer]->isChecked();
    *flags[layer] = on;
    StyleLayerLabel(Shown().layerLabels[static_cast<std::size_t>(layer)], on);
    // ToolBarCk calls this method for all six layers with UiSyncing set. Without this return,
    // every toolbar update would redraw the map and write the settings file several times over.
    if (state_.mapView.UiSyncing) return;
    // The site markers are redrawn on their own, so the map under them is neither cleared nor
    // rebuilt.
    if (layer == 5) {
        frame_.Canvas().DrawSiteMarkers();
    } else {
        frame_.Canvas().ClearMap();
        if (layer != 0 && state_.multiProject.MpActive) {
            frame_.ShowJoinedMap();
        } else {
            frame_.RefreshView();
        }
    }
    // Reached only after a real change of a switch, and after the redraw has been done.
    frame_.SaveINI();
}

void CommandBar::LayerLabelClick(int layer) {
    // Town bounds and sites have commands of their own, and the other four layers share one, so
    // RunCommand can tell the three cases apart.
    const UserCommand command =
        layer == 0 ? UserCommand::TownBoundsLayer : layer == 5 ? UserCommand::SitesLayer : UserCommand::OtherLayer;
    RunCommand(Commands(), command, kLayers[layer].caption, [this, layer] {
    QCheckBox* box = layerBoxes[layer];
    // Nothing is redrawn here directly: changing the box emits toggled, which runs LayerSwitch.
    box->setChecked(!box->isChecked());
    });
}

// A higher level shows less, so the "less" buttons of both steppers pass +1 and the "more" buttons
// -1.
void CommandBar::imgNom_Click() { LevelStep(true, +1); }

void CommandBar::imgNop_Click() { LevelStep(true, -1); }

void CommandBar::imgLim_Click() { LevelStep(false, +1); }

void CommandBar::imgLip_Click() { LevelStep(false, -1); }

void CommandBar::LevelStep(bool town, int delta) {
    const UserCommand command = town ? (delta > 0 ? UserCommand::TownLess : UserCommand::TownMore)
                                     : (delta > 0 ? UserCommand::BoundaryLess : UserCommand::BoundaryMore);
    RunCommand(Commands(), command, town ? "Town" : "Boundaries", [this, town, delta] {
    MapViewState& view = state_.mapView;
    // A reference, so that the assignments below change the level kept in the view state.
    int& level = town ? view.TownDensityLevel : view.BoundaryDetailLevel;
    const int next = level + delta;
    // A step past either end redraws nothing. From 7, a step of +1 gives 8 and the level stays 7.
    // A level that was already outside the range is pulled back: 9 with a step of -1 gives 8,
    // which is refused, and the clamp sets 7.
    if (next < 0 || next > 7) {
        level = std::clamp(level, 0, 7);
        return;
    }
    level = next;
    // The captions and button states depend on the level, so they are refreshed after it is
    // stored.
    ToolBarCk();
    frame_.Canvas().ClearMap();
    // While a study runs or the controls are being synchronised, the new level is stored and shown
    // on the toolbar but no redraw is started from here.
    if (!state_.studies.StudyRunning && !view.UiSyncing) {
        // A boundary step redraws through Comuni in both modes. A town step rebuilds the joined
        // map in multi-project mode and otherwise repeats whatever the map shows.
        if (!town) frame_.Comuni(state_.mapView.MapPrinting, false);
        else if (state_.multiProject.MpActive) {
            frame_.ShowJoinedMap();
        } else {
            frame_.RefreshView();
        }
    }
    });
}

void CommandBar::ShowStopButton(bool stop) {
    QWidget* stopButton = Shown().imgStop;
    QWidget* mask = Shown().imgExc;
    // Where the study setting button is now: the toolbar may have been laid out again since.
    if (stop) stopButton->setGeometry(mask->geometry());
    // Exactly one of the two buttons is visible after the call. Only the bar in use is changed,
    // the one Shown() returns.
    stopButton->setVisible(stop);
    mask->setVisible(!stop);
    // The stop button is in no layout and lies over the place kept for the other button, so it is
    // put on top of its siblings.
    if (stop) stopButton->raise();
}

void CommandBar::imgExc_Click() {
    RunCommand(
        Commands(), UserCommand::StudySettingMask, "Study Setting Mask", [this](CommandScope&) { StudySettingMask(); },
        [this] {
            frame_.ShowJoinedMap();
        });
}

void CommandBar::StudySettingMask() {
    MapViewState& view = state_.mapView;
    // In multi-project mode an empty map leaves nothing to set up, and a joined map is just drawn
    // again. With another kind of map the method goes on as in single-project mode.
    if (state_.multiProject.MpActive && view.MapContentKind == MapContentKind::Nothing) return;
    if (state_.multiProject.MpActive && view.MapContentKind == MapContentKind::MultiProjectMap) {
        frame_.ShowJoinedMap();
        return;
    }
    // The old protection result goes first, then the terrain is loaded and the map drawn if they
    // are not there yet, so the settings window opens over a ready map.
    frame_.DropProtectionResult();
    frame_.Canvas().SetFieldCaption("Field");
    if (!view.MapDemLoaded) frame_.LoadDEM();
    if (!view.MapShown) frame_.ShowMap();
    OpenStudySettings(*windows_);
}

// The menu's way to the study settings. Unlike the toolbar button, it keeps a protection result,
// does not draw a missing map and makes no exception for multi-project mode.
void CommandBar::copertfine_Click() {
    RunCommand(Commands(), UserCommand::StudyConfiguration, "Study Configuration", [this] {
    frame_.Canvas().SetFieldCaption("Field");
    if (!state_.mapView.MapDemLoaded) frame_.LoadDEM();
    OpenStudySettings(*windows_);
    });
}

void CommandBar::imgStop_Click() {
    RunCommand(Commands(), UserCommand::StopStudy, "Stop Study", [this] {
    // An answer other than Yes leaves the study, the status line and the buttons as they are.
    if (ui_.AskYesNo("Stop Study?", "") != Answer::Yes) return;
    // Setting the two flags is only a request: the running work has to look at them to stop. The
    // button changes back at once, without waiting for that.
    state_.mapView.StudyStop = true;
    state_.mapView.PopStop = true;
    frame_.ShowStatusProgress(-1);
    frame_.ShowStatusText("");
    ShowStopButton(false);
    });
}

// Does the same as imgStop_Click, but outside RunCommand. A change to the way a study is stopped
// belongs in both methods.
void CommandBar::EscapeKey() {
    if (ui_.AskYesNo("Stop study?", "") != Answer::Yes) return;
    frame_.ShowStatusProgress(-1);
    frame_.ShowStatusText("");
    ShowStopButton(false);
    state_.mapView.StudyStop = true;
    state_.mapView.PopStop = true;
}

void CommandBar::mpdv_Click() {
    RunCommand(Commands(), UserCommand::ProtectionPoints, "PDV Rispetto", [this] {
    if (!state_.mapView.MapDemLoaded) frame_.LoadDEM();
    // Set before the check starts, so that code looking at StudyRunning, such as LevelStep, holds
    // back its redraws in the meantime.
    state_.studies.StudyRunning = true;
    ShowStopButton(true);
    // Put back however the check ends, an exception included.
    struct Running {
        AppState& s;
        // EndProtectionCheck updates the study state first, and its result is then announced on
        // the bus. Since running is local to the handler, this happens before RunCommand gets
        // control back.
        ~Running() { s.bus.Announce(EndProtectionCheck(s.studies)); }
    } running{state_};
    // DVBT-2 and DVBT start their check in the side column and DAB VHF through a dialog. With
    // another service no check starts, and the guard still ends the state set above.
    const std::string& service = state_.project.PrjService;
    if (service == "DVBT-2") frame_.Side().pdvt2();
    else if (service == "DVBT") frame_.Side().pdvt();
    else if (service == "DAB VHF") {
        windows_->ShowPdvDialog();
    }
    });
}

void CommandBar::mpdvbandi_Click() {
    RunCommand(Commands(), UserCommand::ProtectionTender, "PDV Bandi DVBT2", [this] {
    if (!state_.mapView.MapDemLoaded) frame_.LoadDEM();
    state_.studies.StudyRunning = true;
    ShowStopButton(true);
    if (state_.project.PrjService == "DVBT-2") {
        windows_->ShowTender();
    }
    // Taken back once ShowTender has returned, and likewise for a service other than DVBT-2, where
    // no tender window was opened.
    state_.studies.StudyRunning = false;
    ShowStopButton(false);
    });
}

void CommandBar::scaluser_Click() {
    RunCommand(Commands(), UserCommand::UserColours, "DTM User", [this] {
    MapViewState& view = state_.mapView;
    if (!view.MapDemLoaded) frame_.LoadDEM();
    DemLoadResult& dem = state_.terrain.dem;
    const auto top = ui_.InputText("Highest Elevation Level", "Max Elevation", NumberText(dem.MapElevTop));
    // A cancelled or empty answer to either question ends the command before the range or the
    // colour mode is touched.
    if (!top || top->empty()) return;
    const auto step = ui_.InputText("Elevation Step", "Step", "50");
    if (!step || step->empty()) return;
    // The scale spans twelve steps downwards from the top: a top of 1000 with a step of 50 gives a
    // bottom of 1000 - 12 x 50 = 400.
    const UserElevationReading reading = UserElevationRangeFor(*top, *step);
    if (reading.refusal) {
        ui_.Message(*reading.refusal);
        return;
    }
    // A reading without a refusal carries a range, so it may be dereferenced below without another
    // check.
    const std::optional<UserElevationRange>& range = reading.range;
    // A second typed range keeps the automatic range saved by the first.
    if (!view.SavedElevValid) {
        view.SavedElevTop = dem.MapElevTop;
        view.SavedElevBottom = dem.MapElevBottom;
        view.SavedElevValid = true;
    }
    // The typed range takes the place of the automatic one in the terrain data, and the automatic
    // colour mode is switched on with it. The imgDta button puts the saved range back through
    // ColourMode.
    dem.MapElevTop = range->MapElevTop;
    dem.MapElevBottom = range->MapElevBottom;
    state_.settings.MapDtmAuto = true;
    MarkColourButtons(true);
    frame_.ShowMap();
    });
}

void CommandBar::misure_Click() {
    RunCommand(Commands(), UserCommand::Measure, "Measure", [this] {
    // The two services are the ones for which RefreshActionFor draws measurements; for another
    // service the command opens nothing.
    const std::string& service = state_.project.PrjService;
    if (service == "RADIO") {
        Form13& viewer = windows_->MeasurementFm();
        viewer.show();
        viewer.raise();
    } else if (service == "DAB VHF") {
        FormQirx& viewer = windows_->MeasurementDab();
        viewer.show();
        viewer.raise();
    }
    });
}

void CommandBar::Confcom_Click() {
    Settings& settings = state_.settings;
    settings.MapShowTownBounds = !settings.MapShowTownBounds;
    menuEntries["Confcom"]->setChecked(settings.MapShowTownBounds);
    const SwitchLook look = LayerSwitchLook(settings.MapShowTownBounds);
    // When the bounds are off the label turns white here, not the light grey of LayerSwitchLook.
    const QString back = settings.MapShowTownBounds ? ToQColor(look.back).name() : QString("#ffffff");
    if (QWidget* label = Shown().layerLabels[0]) {
        QString style = label->styleSheet();
        const int at = style.indexOf("background-color:");
        const int end = at < 0 ? -1 : style.indexOf(';', at);
        // Replaces the background rule and leaves the text colour alone. In "background-color:
        // #f0f0f0; color: #000000;" at is 0 and end is the first semicolon, which the + 1 includes
        // because the new text brings its own. A style without such a rule stays as it is.
        if (at >= 0 && end > at) style.replace(at, end - at + 1, "background-color: " + back + ";");
        ApplyStyleSheet(label, style);
    }
}

// Brings the toolbar into line with the state: zoom step, both steppers and the six layer
// switches. Call it after changing the scale, a level or a layer setting from code. It draws no
// map itself.
void CommandBar::ToolBarCk() {
    MapViewState& view = state_.mapView;
    // The qualifier picks the free function from ToolbarState.cpp; the plain name would find this
    // method.
    const ToolbarState t = nebw::ToolBarCk(state_.map.MapScale, view.ZoomLevelIndex, view.ZoomLevelTable,
                                           view.BoundaryDetailLevel, view.TownDensityLevel);
    // The step is derived from the scale and written back, so later zoom commands start from the
    // step that fits the map.
    view.ZoomLevelIndex = t.ZoomLevelIndex;
    lblZin->setText(QString::fromStdString(t.lblZin));
    lblZot->setText(QString::fromStdString(t.lblZot));
    ToolbarSet& set = Shown();
    set.imgZin->setEnabled(t.imgZinEnabled);
    set.imgZot->setEnabled(t.imgZotEnabled);
    if (t.boundary) {
        lblLim->setText(QString::fromStdString(t.boundary->less));
        lblLimiti->setText(QString::fromStdString(t.boundary->title));
        lblLip->setText(QString::fromStdString(t.boundary->more));
        imgLim->setEnabled(t.boundary->lessEnabled);
        imgLip->setEnabled(t.boundary->moreEnabled);
    }
    // Both town buttons are enabled first, so that they stay usable when the level is out of range
    // and no stepper comes back.
    set.imgNop->setEnabled(true);
    set.imgNom->setEnabled(true);
    if (t.town) {
        set.lblNom->setText(QString::fromStdString(t.town->less));
        set.lblNomi->setText(QString::fromStdString(t.town->title));
        set.lblNop->setText(QString::fromStdString(t.town->more));
        set.imgNom->setEnabled(t.town->lessEnabled);
        set.imgNop->setEnabled(t.town->moreEnabled);
    }
    // From here to the reset below, LayerSwitch stores the flag and styles the label but does not
    // redraw or save.
    view.UiSyncing = true;
    const Settings& settings = state_.settings;
    const bool flags[6] = {settings.MapShowTownBounds, settings.MapShowProvBounds, settings.MapShowRegionBounds,
                           settings.MapShowHighways,   settings.MapShowRoads,      settings.MapShowSites};
    for (int i = 0; i < 6; ++i) {
        // With signals blocked, setChecked does not reach LayerSwitch through toggled. The loop
        // below calls it once for each layer, changed or not.
        const QSignalBlocker block(layerBoxes[i]);
        layerBoxes[i]->setChecked(flags[i]);
    }
    for (int i = 0; i < 6; ++i) LayerSwitch(i);
    // The switches a multi-project map refuses still show their setting (a joined map's are off).
    for (int i = 0; i < 6; ++i) StyleLayerLabel(Shown().layerLabels[static_cast<std::size_t>(i)], flags[i]);
    view.UiSyncing = false;
}

// Marks the colour mode in use by giving its button border style 1 and the other one 0, on the bar
// in use.
void CommandBar::MarkColourButtons(bool automatic) {
    Shown().imgDtm->SetBorderStyle(automatic ? 0 : 1);
    Shown().imgDta->SetBorderStyle(automatic ? 1 : 0);
}

void CommandBar::ColourMode(bool automatic, bool toolbar) {
    const UserCommand command = toolbar ? (automatic ? UserCommand::AutoColours : UserCommand::FixedColours)
                                        : (automatic ? UserCommand::AutoColoursMenu : UserCommand::FixedColoursMenu);
    RunCommand(Commands(), command, automatic ? "DTM Auto" : "DTM Fix", [this, automatic, toolbar] {
    MapViewState& view = state_.mapView;
    // The toolbar buttons go further than the menu entries: they drop a protection result and
    // clear the site markers, and the automatic one also restores the range that scaluser_Click
    // saved. The menu entries leave the current range as it is.
    if (toolbar) {
        frame_.DropProtectionResult();
        frame_.Canvas().ClearSiteMarkers();
        if (automatic && view.SavedElevValid) {
            // nearbyint gives whole metres; in the default rounding mode a half goes to the even
            // neighbour, so 1234.5 becomes 1234.
            state_.terrain.dem.MapElevTop = std::nearbyint(view.SavedElevTop);
            state_.terrain.dem.MapElevBottom = std::nearbyint(view.SavedElevBottom);
            // Marks the saved range as used up, so the next typed range saves the automatic one
            // again.
            view.SavedElevValid = false;
        }
    }
    if (!view.MapDemLoaded) frame_.LoadDEM();
    state_.settings.MapDtmAuto = automatic;
    MarkColourButtons(automatic);
    frame_.ShowMap();
    });
}

// The first argument selects automatic colours, the second says that the command comes from the
// toolbar.
void CommandBar::imgDtm_Click() { ColourMode(false, true); }

void CommandBar::imgDta_Click() { ColourMode(true, true); }

void CommandBar::fixcar_Click() { ColourMode(false, false); }

void CommandBar::autocar_Click() { ColourMode(true, false); }

// Switches the streets off without a redraw or a save, which are left to the caller. Index 4 is
// the street layer in kLayers. The hidden check box is brought into line by the next ToolBarCk.
void CommandBar::ShowRoadsOff() {
    state_.settings.MapShowRoads = false;
    StyleLayerLabel(Shown().layerLabels[4], false);
}

void CommandBar::ShowMenus() {
    const MainViewMenus& menus = state_.mainView.menus;
    if (menus.measureShown) misure->setVisible(true);
    if (!menus.service) return;  // no service set up yet: the menus as built
    const ServiceSetup setup = ServiceSetupFor(*menus.service);
    mpdvmenu->menuAction()->setVisible(setup.mpdvmenuVisible);
    // The value is optional: without one, the entry keeps the visibility it has.
    if (setup.mpdvVisible) mpdv->setVisible(*setup.mpdvVisible);
    mpdvbandi->setVisible(setup.mpdvbandiVisible);
}

void CommandBar::ProjectToolbarEnabled(bool enabled) {
    // Disabling the frame also disables the buttons and labels inside it, and enabling it gives
    // back the state each one was set to.
    Shown().bar->setEnabled(enabled);
}

void CommandBar::ShowRecentProjects() {
    const auto& list = state_.settings.PrjRecentFiles;
    // kRecentProjectCount must not exceed the four entries that BuildFileMenu creates.
    for (int i = 1; i <= kRecentProjectCount; ++i) {
        QAction* entry = oldfile[i];
        // Removes the connection made in BuildFileMenu or by an earlier call. Without it, each
        // refresh would add another connection and one click would open the project several times.
        QObject::disconnect(entry, nullptr, &frame_.Window(), nullptr);
        QObject::connect(entry, &QAction::triggered, &frame_.Window(), [this, i] {
            RunCommand(Commands(), UserCommand::RecentProject, "OpenProject", [this, i] { frame_.oldfile_Click(i); });
        });
        const std::string& path = list[static_cast<std::size_t>(i)];
        // For a file that no longer exists the entry keeps its text and visibility, so one that
        // has not been shown before stays hidden.
        if (!FileExists(path)) continue;
        entry->setText(QString::fromStdString(path));
        entry->setVisible(true);
    }
}

CommandEnv CommandBar::Commands() { return frame_.Commands(); }

// Accepts the names from both bars: "lblHwy" and "lblHwy2" both give 3. For another name the
// result is -1, which callers must test before using it as an index.
int CommandBar::LayerOfLabel(const QString& objectName) {
    for (int i = 0; i < 6; ++i) {
        const QString name = kLayers[i].label;
        if (objectName == name || objectName == name + "2") return i;
    }
    return -1;
}

// The option is read on each call, so a change of toolbar takes effect at once. Any suffix other
// than "2" means the horizontal set.
CommandBar::ToolbarSet& CommandBar::Shown() { return state_.options.UiToolbarSuffix == "2" ? vertical : horizontal; }

// Finds a control of either bar by its object name, hidden ones included; an unknown name gives
// nullptr.
QWidget* CommandBar::Control(const QString& name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

QWidget* CommandBar::Toolbar(bool vertical) const { return vertical ? this->vertical.bar : horizontal.bar; }

// Finds an entry or a whole menu by its name; an unknown name gives nullptr and, unlike [], adds
// nothing to the map.
QAction* CommandBar::Entry(const std::string& name) const {
    const auto it = menuEntries.find(name);
    return it == menuEntries.end() ? nullptr : it->second;
}

// The layer must be 0 to 5; there is no range check, so a -1 from LayerOfLabel must not be passed
// on.
QCheckBox* CommandBar::LayerBox(int layer) const { return layerBoxes[layer]; }

// Reads the horizontal bar's captions, whichever bar is shown. The text is empty at the end of the
// zoom table.
std::string CommandBar::ZoomStepCaption(bool zoomOut) const {
    return (zoomOut ? lblZot : lblZin)->text().toStdString();
}

void CommandBar::PlaceStopButtons() {
    // The stop buttons are in no layout, so they do not move with the bar and have to be placed by
    // hand. Both bars must be built by then. The size is set later by ShowStopButton.
    for (ToolbarSet* set : {&horizontal, &vertical}) set->imgStop->move(set->imgExc->pos());
}

}  // namespace nebw
