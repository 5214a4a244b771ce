/*
 * Runs the initial settings dialog: it brings the program state up at start, collects the site,
 * zoom and service of a new project, and hands over to the main window. Form_Load goes through the
 * load steps in a fixed order, and each show of the dialog refills its lists in Form_Activate.
 * Edits of the boxes flow through TakeBoxes into state_.newProject, from which TakeSettings fills
 * the settings record. Changes made elsewhere come back over the bus and are written into the
 * boxes. Image6_Click passes the texts to GoToMapFlow and, when that succeeds, shows the main
 * window and hides the dialog.
 */
#include "startup/ui/NewProjectDialog.h"

#include "app/AppState.h"
#include "core/Coordinates.h"
#include "core/ExportedFile.h"
#include "core/Interaction.h"
#include "core/KmlFile.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/ui/SortedComboBox.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WindowKit.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "project/NewProgram.h"
#include "project/GoToMapFlow.h"
#include "project/ProjectFlows.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "startup/ChannelPlans.h"
#include "startup/CofdmTables.h"
#include "startup/NewProject.h"
#include "startup/ShippedOptions.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/WindowOpeners.h"
#include "app/ProjectFlowsOf.h"
#include "startup/ui/CofdmWindow.h"
#include "startup/ui/LoadingWindow.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "core/ui/StartupPictures.h"
#include "stations/SiteFile.h"
#include "stations/SiteListConversion.h"
#include "stations/StationsFile.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <ctime>
#include <exception>
#include <optional>

namespace nebw {

namespace {

// Form_Activate, ShowSettings and ShowService look a service up by exact match against these
// texts, so a changed spelling is no longer found. Form_Activate then falls back to the first
// entry, which makes the order matter as well.
const char* const kServices[] = {"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"};

// The two picture buttons: a map with a pointer ("Go to Map") and a globe (the earth viewer).
QPixmap ButtonPicture(bool globe) {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (globe) {
        p.setBrush(QColor(70, 130, 200));
        p.setPen(QPen(QColor(30, 60, 110), 1.5));
        p.drawEllipse(4, 4, 32, 32);
        p.setBrush(QColor(90, 170, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(11, 10, 11, 9);
        p.drawEllipse(19, 21, 10, 8);
        p.setPen(QPen(QColor(230, 240, 255), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(12, 4, 16, 32);
        p.drawLine(4, 20, 36, 20);
    } else {
        p.setBrush(QColor(236, 226, 190));
        p.setPen(QPen(QColor(120, 100, 60), 1.5));
        p.drawRect(3, 8, 34, 28);
        p.setPen(QPen(QColor(80, 140, 200), 2));
        p.drawLine(5, 30, 16, 22);
        p.drawLine(16, 22, 35, 28);
        p.setBrush(QColor(210, 40, 40));
        p.setPen(QPen(QColor(120, 20, 20), 1));
        // The pin is two overlapping shapes: the circle spans y 3 to 15 and the triangle runs from
        // y 12 down to its point at 22. The white dot drawn last shares the circle's centre, (25,
        // 9).
        p.drawEllipse(19, 3, 12, 12);
        const QPointF tip[3] = {{21, 12}, {29, 12}, {25, 22}};
        p.drawPolygon(tip, 3);
        p.setBrush(Qt::white);
        p.drawEllipse(23, 7, 4, 4);
    }
    return pixmap;
}

}  // namespace

Form03::Form03(AppState& state, WindowOpeners& windows, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      windows_(windows), ui_(ui) {
    setObjectName("Form03");
    setWindowTitle("Initial Map Setting");
    // The zoom box follows the map window, whoever moved it; a map the user moved has its centre
    // and no municipality; the project name follows a rename.
    changesShown_ = state_.bus.Subscribe(this, [this](const ViewChanges& changes) {
        const MapWindow& map = state_.map;
        if (changes.Has(ViewChange::MapWindow)) ShowZoom(FormatNumber(map.MapScale / 1000, "#,#0.0"));
        if (changes.Has(ViewChange::MapCentre)) {
            ShowMunicipality("");
            ShowCentre(FormatCoord(map.MapCentreLon, 0), FormatCoord(map.MapCentreLat, 1));
        }
        if (changes.Has(ViewChange::ProjectName)) ShowProjectName(state_.project.PrjName);
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 4, 10, 10);
    auto* bar = new QMenuBar(this);
    filexxx = bar->addMenu("File");
    filexxx->setObjectName("filexxx");
    QAction* quit = filexxx->addAction("Quit");
    quit->setObjectName("escixx");
    connect(quit, &QAction::triggered, this, &Form03::escixx_Click);
    outer->setMenuBar(bar);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    int row = 0;
    grid->addWidget(HeaderCaption("Project Name", this), row++, 0, 1, 2);
    Text2 = new QLineEdit("NewProject", this);
    Text2->setObjectName("Text2");
    grid->addWidget(Text2, row++, 0, 1, 2);
    grid->addWidget(HeaderCaption("Initial Settings", this), row++, 0, 1, 2);

    grid->addWidget(Caption("Search dB", this), row, 0);
    Combo2 = new SortedComboBox(this);
    Combo2->setObjectName("Combo2");
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setMaxVisibleItems(20);
    Combo2->setEditText("ROMA M.MARIO");
    grid->addWidget(Combo2, row++, 1);

    grid->addWidget(Caption("Site name", this), row, 0);
    Text1 = new QLineEdit("ROMA M.MARIO", this);
    Text1->setObjectName("Text1");
    grid->addWidget(Text1, row++, 1);

    const char* coordinateCaptions[2] = {"Longitude", "Latitude"};
    const char* designTexts[11] = {"E 12\u00b026'44.0''", "N 41\u00b055'06''", "", "", "", "", "", "", "",
                                   "122854", "415439"};
    // The numbers are the indices in posta: 0 and 1 are the visible position, 9 and 10 the hidden
    // map centre. The indices between them get no box here, so code that walks posta has to name
    // these four.
    for (int i : {0, 1, 9, 10}) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("posta_%1").arg(i));
        box->setMaxLength(20);
        box->setAlignment(Qt::AlignRight);
        box->setText(QString::fromUtf8(designTexts[i]));
        posta[i] = box;
        if (i <= 1) {
            grid->addWidget(Caption(coordinateCaptions[i], this), row, 0);
            grid->addWidget(box, row++, 1);
            box->installEventFilter(this);
        } else {
            box->setVisible(false);  // the map centre, copied from the position boxes
        }
        // Connected after the design text is set, because posta_Change writes to Combo1, which is
        // created only after this loop.
        connect(box, &QLineEdit::textChanged, this, [this, i] { posta_Change(i); });
    }

    grid->addWidget(Caption("Zoom Lev.", this), row, 0);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setEditText("5000");
    // Sent when the user picks an entry, not when code calls setEditText, so scala does not follow
    // texts written by the program. LoadSteps therefore works it out again itself.
    connect(Combo1, &QComboBox::activated, this,
            [this] { scala->setText(QString::fromStdString(ScalaText(Text(Combo1)))); });
    grid->addWidget(Combo1, row++, 1);

    scala = new QLineEdit("200000", this);
    scala->setObjectName("scala");
    scala->setVisible(false);

    grid->addWidget(Caption("Service ", this), row, 0);
    Combo4 = new QComboBox(this);
    Combo4->setObjectName("Combo4");
    // The service in force follows this list directly. Any code that clears or refills Combo4 must
    // block its signals, or the passing selections would end up in PrjService.
    connect(Combo4, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { state_.project.PrjService = text.toStdString(); });
    grid->addWidget(Combo4, row++, 1);

    Combo3 = new SortedComboBox(this);
    Combo3->setObjectName("Combo3");
    Combo3->setEditable(true);
    Combo3->setEditText("ROMA");
    Combo3->setVisible(false);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    Image1 = new ClickablePicture(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(ButtonPicture(true));
    Image1->setToolTip("View Site on Google Earth");
    Image1->setCursor(Qt::PointingHandCursor);
    connect(Image1, &ClickablePicture::clicked, this, [this] {
        RunCommand(windows_.Commands(), UserCommand::NewProjectSiteView, "View Site on Google Earth",
                   [this] { Image1_Click(); });
    });
    Image6 = new ClickablePicture(this);
    Image6->setObjectName("Image6");
    Image6->setPixmap(ButtonPicture(false));
    Image6->setToolTip("Go to Map");
    Image6->setCursor(Qt::PointingHandCursor);
    connect(Image6, &ClickablePicture::clicked, this,
            [this] { RunCommand(windows_.Commands(), UserCommand::GoToMap, "Go to Map", [this] { Image6_Click(); }); });
    buttons->addWidget(Image1);
    buttons->addStretch(1);
    buttons->addWidget(Image6);
    outer->addSpacing(6);
    outer->addLayout(buttons);

    connect(Combo2, &QComboBox::activated, this,
            [this] { RunCommand(windows_.Commands(), UserCommand::NewProjectSitePick, "Site", [this] { Combo2_Click(); }); });

    // Connected last because TakeBoxes reads all the boxes and so needs them to exist. The direct
    // call below records the texts that were set before these connections.
    for (QLineEdit* box : {Text2, Text1, posta[0], posta[1], posta[9], posta[10], scala})
        connect(box, &QLineEdit::textChanged, this, &Form03::TakeBoxes);
    for (QComboBox* box : {static_cast<QComboBox*>(Combo2), Combo1, static_cast<QComboBox*>(Combo3)})
        connect(box, &QComboBox::editTextChanged, this, &Form03::TakeBoxes);
    connect(Combo4, &QComboBox::currentTextChanged, this, &Form03::TakeBoxes);
    TakeBoxes();

    // Takes the layout's own size but at least 330 pixels of width; the 0 leaves the height alone.
    // A hint of 300 by 260 would give 330 by 260.
    setFixedSize(sizeHint().expandedTo(QSize(330, 0)));
    CentreOnScreen(*this);
}

// ---- Loading, activation and unloading ----

void Form03::Form_Load() {
    // LoadSteps reports the failures it expects and returns by itself. Anything else it throws has
    // left the remaining steps undone, so the program is ended instead of going on with partly
    // loaded state.
    try {
        LoadSteps();
    } catch (const std::exception& error) {
        ui_.Message(std::string("Error loading: ") + error.what() + ". NEBW will be closed.", "NEBW",
                    MessageIcon::Critical);
        windows_.EndProgram();
    }
}

void Form03::SetLoadingStatus(const char* text) {
    // Without a loading window the text is dropped, but the yield still takes place, so callers
    // need not check first.
    if (Form25* loading = Form25::Loaded()) loading->ShowStatus(text);
    ui_.Yield();
}

void Form03::LoadSteps() {
    ProgramState& program = state_.program;
    StationSlots& stations = state_.stations;
    const std::string& appPath = program.AppPath;

    const NewProgramRefs reset{program,     state_.terrain.tiles, state_.map,      state_.mapView,
                               stations,    state_.studies,       state_.radioLink.LinkFromPathFinder};
    PrepareNewProgram(reset);

    Form20& studySettings = windows_.StudySettings();
    studySettings.ResetForNewProgram();
    // The main window is built here, before the settings are read: its load puts the default
    // system in the first slot, which the settings and the new site then go over.
    windows_.BuildMainWindow();
    state_.bus.Announce(NewProgramMarkers(state_.mainView, state_.mapView));
    windows_.LinkResult().ResetForNewProgram();
    windows_.GeoDetail();  // creating it applies optiongeodet.txt (written with the defaults when missing)

    SetLoadingStatus("Loading Initial Settings...");
    // Just the EndProgram status stops the load here; with any other status the steps go on with
    // the settings as they now stand.
    if (windows_.LoadINI().Status == SettingsLoadStatus::EndProgram) return;
    SpreadBaseOptionFiles(appPath);
    // A missing or damaged option file has been named; everything else still loads, with the
    // option set shipped for the service in force.
    if (!windows_.LoadFileOption("option", state_.project.PrjService) &&
        !PutShippedOptionsInForce(state_.options, state_.project.PrjService, ui_))
        return;
    windows_.LoadCurves();
    state_.bus.Announce(NewProgramLayout());
    // The forms a study stamps and a project stores: the caption must not change form at the first study.
    const std::time_t now = std::time(nullptr);
    // Date and time come from one clock reading, so they cannot fall on different sides of
    // midnight.
    ResetNewProgramStudy(reset, StationSaveDate(now), StationSaveTime(now));
    state_.bus.Announce(NewProgramCaptions(state_.mainView));
    // Kept apart from Form_Load's handler so that a failed conversion is reported and the load
    // continues. The settings are saved only when ConvertSiteList returns true.
    try {
        if (ConvertSiteList(state_.settings, appPath, ui_)) windows_.SaveINI();
    } catch (const std::exception& error) {
        ui_.Message(error.what());
    }

    SetLoadingStatus("Loading Site Database...");
    Settings& settings = state_.settings;
    // The configured site file is tried first, then the default one in the program folder; with
    // neither, the program ends. The fallback path is stored in the settings because FillSiteLists
    // and Combo2_Click read DbSitePath from there, so this has to be settled before the lists are
    // filled.
    if (!FileExists(settings.DbSitePath)) {
        const std::string fallback = JoinPath(appPath, kDefaultSiteFileName);
        if (!FileExists(fallback)) {
            ui_.Message("Unable to find any site's dBase. NEBW will be closed");
            windows_.EndProgram();
            return;
        }
        ui_.Message("Unable to find dBase " + QString::fromStdString(settings.DbSitePath).toUpper().toStdString() +
                    "...  NEBW will use default dBase SITE.SIT");
        settings.DbSitePath = fallback;
    }
    FillSiteLists();

    SetLoadingStatus("Loading CCIR Antenna...");
    state_.propagation.RxDiscriminationTable = ComputeRxDiscriminationTable();
    const LocationTableLoad location = LoadLocationTable(appPath, state_.propagation.LocationProbabilityTable);
    // The location table is required: any status other than Loaded shows the loader's message and
    // ends the program before a site is placed.
    if (location.status != LocationTableStatus::Loaded) {
        ui_.Message(location.message);
        windows_.EndProgram();
        return;
    }
    state_.propagation.P1546CurveTable = LoadP1546CurveTable(appPath);

    StationRecord& slot0 = stations.Slot(0);
    windows_.StationEditor().PickSlot(0);
    // The boxes hold the texts the settings file was formatted into (or the hidden boxes' packed
    // defaults, which read as 0 here): nothing typed has reached them yet.
    PlaceNewProgramSite(stations, state_.map, state_.project, Text(Text1), ParseCoord(Text(posta[0])),
                        ParseCoord(Text(posta[1])), ParseCoord(Text(posta[9])), ParseCoord(Text(posta[10])));
    // These steps build on one another: the zoom text gives scala, scala gives MapScale (0 when it
    // is not a number), and MapScale goes into both the zoom level index and SetMapWindow. Moving
    // one of them up would make it work with the previous value.
    scala->setText(QString::fromStdString(ScalaText(Text(Combo1))));
    state_.bus.Announce(ViewChanges{}.ShowPanelLine(4, ElevationCaption(slot0.TxGroundElev)));
    state_.map.MapScale = BoxNumber(Text(scala)).value_or(0);
    state_.mapView.ZoomLevelIndex =
        ZoomLevelIndexFor(state_.map.MapScale, state_.mapView.ZoomLevelTable, state_.mapView.ZoomLevelIndex);
    // The tiles pointer is dereferenced here, so it must be set by the time the load gets this
    // far.
    SetMapWindow(state_.map, state_.map.MapCentreLon, state_.map.MapCentreLat, state_.map.MapScale,
                 state_.map.MapGridSize, *state_.terrain.tiles, state_.terrain.refractivity);
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::MapCleared).Add(ViewChange::ZoomCaption).Add(ViewChange::Toolbar));
    // The captions are changed before they are announced, so that a subscriber reading the state
    // finds the new values.
    HideListNumbers(state_.mainView.captions);
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::Captions));
}

void Form03::ListSiteNames(const std::vector<std::string>& names) { Combo2->ShowSorted(names); }

void Form03::FillSiteLists() {
    // Stays empty when the read throws, so the three lists are then emptied together instead of
    // keeping the names of an earlier file. A damage text is different: it is shown, and the names
    // that were returned are still used.
    std::vector<std::string> names;
    try {
        std::string damaged;
        names = SiteListNames(state_.settings.DbSitePath, SiteListRule::Startup, &damaged);
        if (!damaged.empty()) ui_.Message(damaged);
    } catch (const std::exception& error) {
        ui_.Message(error.what());
    }
    // The names are moved out here, so the lists below must be filled from state_.siteNames and
    // not from the local vector.
    state_.siteNames.Assign(std::move(names));
    ListSiteNames(state_.siteNames.Names());
    windows_.RadioLink().ListSiteNames(state_.siteNames.Names());
    windows_.StationEditor().ListSiteNames(state_.siteNames.Names());
}

void Form03::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the lists and the chosen service as the user left them.
    if (!event->spontaneous()) Form_Activate();
}

void Form03::Form_Activate() {
    MapViewState& view = state_.mapView;
    {
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        view.ZoomLevelTable = kZoomLevelWidths;
        for (std::int32_t width : view.ZoomLevelTable) Combo1->addItem(QString::number(width));
        // An index outside the table shows the width at the nearest end; ZoomLevelIndex itself is
        // not corrected.
        const int index = std::clamp(view.ZoomLevelIndex, 0, kZoomLevelCount - 1);
        Combo1->setEditText(QString::number(view.ZoomLevelTable[static_cast<std::size_t>(index)]));
    }
    {
        // Unblocked, clear and the first addItem would each send a text change and overwrite
        // PrjService. Ending at -1 matters too: the setCurrentIndex further down is then a real
        // change even for entry 0, so its signal does set PrjService.
        const QSignalBlocker block(Combo4);
        Combo4->clear();
        for (const char* service : kServices) Combo4->addItem(service);
        Combo4->setCurrentIndex(-1);
    }
    TakeBoxes();  // the lists were refilled without signals
    state_.mainView.menus.measureShown = true;
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::Menus));
    std::string last;
    try {
        last = ReadIniLine9(state_.program.AppPath);
    } catch (const std::exception& error) {
        ui_.Message(error.what());
    }
    // A last service of "DVBT" selects entry 4. When the read failed, last is empty, nothing
    // matches, and entry 0, "RADIO", is taken.
    const int found = Combo4->findText(QString::fromStdString(last), Qt::MatchExactly);
    Combo4->setCurrentIndex(found >= 0 ? found : 0);

    std::string& commandLine = state_.program.AppCommandLine;
    if (commandLine.empty()) {
        state_.mainView.frame.title = kNewProjectCaption;
        state_.bus.Announce(ViewChanges{}.Add(ViewChange::Title));
        return;
    }
    if (IsProjectCommandLine(commandLine)) {
        // Once the dialog's show has ended: a window hidden while it is being shown is still put
        // on screen afterwards, as an empty frame.
        QTimer::singleShot(0, this, [this] {
            std::string& line = state_.program.AppCommandLine;
            // This runs after Form_Activate has returned, so the command line is read afresh and
            // tested again in case it changed in between.
            if (!IsProjectCommandLine(line)) return;
            SetLoadingStatus("Loading Selected File...");
            windows_.ShowMainWindow();
            state_.bus.Announce(CommandLineProjectToOpen(state_.mainView, line));
            hide();
            // line refers to the state's own text, so it can be cleared only after it has been
            // passed on. Once it is empty, a later show of the dialog takes the plain new project
            // path and does not open the file again.
            line.clear();
        });
        return;
    }
    // A command line that names no project is dropped, so the next show finds it empty and sets
    // the title.
    commandLine.clear();
}

// While a study runs or the program is quitting, the close goes through without a question.
// Otherwise Yes ends the program, and No either hides the dialog, when the main window is shown,
// or cancels the close.
void Form03::closeEvent(QCloseEvent* event) {
    const ProgramState& program = state_.program;
    if (state_.studies.StudyRunning || program.AppQuitting) {
        event->accept();
        return;
    }
    if (ui_.AskYesNo("NEBW will be closed. Are you sure?", "EXIT") == Answer::Yes) {
        windows_.EndProgram();
        event->accept();
        return;
    }
    // The program does not run on without a window: with the main window hidden the dialog is
    // the one the user has, and it stays.
    if (!windows_.MainWindowShown()) {
        event->ignore();
        return;
    }
    hide();
    event->accept();
}

// Ends the program directly; the question asked in closeEvent is not put here.
void Form03::escixx_Click() {
    windows_.EndProgram();
}

// ---- The boxes ----

bool Form03::eventFilter(QObject* watched, QEvent* event) {
    for (int i : {0, 1}) {
        if (watched != posta[i]) continue;
        switch (event->type()) {
            case QEvent::FocusIn:
                // After the click that gave the focus has placed the cursor.
                QTimer::singleShot(0, posta[i], &QLineEdit::selectAll);
                break;
            case QEvent::FocusOut: {
                // Only the user leaving the box: a message box or a popup taking the focus (Go to
                // Map's own message among them) leaves the box as it is and says nothing.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) posta_LostFocus(i);
                break;
            }
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Moving the focus this way counts as a tab, so the FocusOut case above runs
                // posta_LostFocus. Enter therefore normalises the text just as leaving the box
                // does.
                if (key == Qt::Key_Return || key == Qt::Key_Enter) focusNextChild();
                break;
            }
            default:
                break;
        }
    }
    // The filter only watches: the event goes on to the box after the work above, so typing and
    // focus handling stay as Qt does them.
    return QWidget::eventFilter(watched, event);
}

void Form03::posta_LostFocus(int index) {
    // setText signals only when the text differs. A position already in normal form therefore
    // keeps the zoom, while a rewritten one goes through posta_Change and resets it.
    posta[index]->setText(QString::fromStdString(NormaliseCoordText(Text(posta[index]), index, ui_)));
}

// Runs for a change in any of the four boxes and puts the zoom at 200000 / 1000 = 200. A position
// box also copies itself to its centre box, 0 to 9 and 1 to 10. That copy calls this method again
// with 9 or 10, where nothing more is copied, so the chain ends there.
void Form03::posta_Change(int index) {
    scalamin = 200000;
    Combo1->setEditText(QString::fromStdString(NumberText(scalamin / 1000)));
    if (index == 0) posta[9]->setText(posta[0]->text());
    if (index == 1) posta[10]->setText(posta[1]->text());
}

// The order of the writes matters. The position boxes overwrite the centre boxes through
// posta_Change, so the centre comes after them, and each of the four can reset the zoom, so Combo1
// comes after them all.
void Form03::ShowSettings(const Settings& settings) {
    Text1->setText(QString::fromStdString(settings.SiteName));
    posta[0]->setText(QString::fromStdString(settings.SiteLongitude));
    posta[1]->setText(QString::fromStdString(settings.SiteLatitude));
    posta[9]->setText(QString::fromStdString(settings.CentreLongitude));
    posta[10]->setText(QString::fromStdString(settings.CentreLatitude));
    Combo1->setEditText(QString::fromStdString(settings.ZoomLevelKm));
    Combo2->setEditText(QString::fromStdString(settings.SiteSearch));
    Combo3->setEditText(QString::fromStdString(settings.Municipality));
    const int found = Combo4->findText(QString::fromStdString(settings.Service), Qt::MatchExactly);
    // A service that is not in the list leaves the selection as it is. That is also the case
    // before the first show, since Form_Activate is what fills Combo4.
    if (found >= 0) Combo4->setCurrentIndex(found);
}

void Form03::TakeSettings(Settings& settings) const {
    // The record follows the boxes at every edit.
    const NewProjectSetting& r = state_.newProject;
    settings.SiteName = r.SiteName;
    settings.SiteLongitude = r.SiteLongitude;
    settings.SiteLatitude = r.SiteLatitude;
    settings.CentreLongitude = r.CentreLongitude;
    settings.CentreLatitude = r.CentreLatitude;
    settings.ZoomLevelKm = r.ZoomLevelKm;
    settings.SiteSearch = r.SiteSearch;
    settings.Municipality = r.Municipality;
    // An empty service means that nothing was selected in Combo4, so the one already in the
    // settings is kept.
    if (!r.Service.empty()) settings.Service = r.Service;
}

// Copies every box whichever one changed, and takes the texts as typed, without checking them.
// Code that changes boxes with their signals blocked has to call this itself, as Form_Activate
// does.
void Form03::TakeBoxes() {
    NewProjectSetting& r = state_.newProject;
    r.ProjectName = Text(Text2);
    r.SiteSearch = Text(Combo2);
    r.SiteName = Text(Text1);
    r.SiteLongitude = Text(posta[0]);
    r.SiteLatitude = Text(posta[1]);
    r.CentreLongitude = Text(posta[9]);
    r.CentreLatitude = Text(posta[10]);
    r.ZoomLevelKm = Text(Combo1);
    r.scala = Text(scala);
    r.Service = Combo4->currentIndex() >= 0 ? Text(Combo4) : std::string();
    r.Municipality = Text(Combo3);
}

// The centre boxes are not written here: they follow through posta_Change when a position text
// differs, which also puts the zoom back to 200.
void Form03::ShowSite(const std::string& lon, const std::string& lat, const std::string& search,
                      const std::string& name) {
    posta[0]->setText(QString::fromStdString(lon));
    posta[1]->setText(QString::fromStdString(lat));
    Combo2->setEditText(QString::fromStdString(search));
    Text1->setText(QString::fromStdString(name));
}

// Moves the centre without touching the site, because posta_Change copies from the position to the
// centre and not the other way.
void Form03::ShowCentre(const std::string& lon, const std::string& lat) {
    posta[9]->setText(QString::fromStdString(lon));
    posta[10]->setText(QString::fromStdString(lat));
}

void Form03::ShowZoom(const std::string& km) { Combo1->setEditText(QString::fromStdString(km)); }

void Form03::ShowMunicipality(const std::string& name) { Combo3->setEditText(QString::fromStdString(name)); }

void Form03::ShowProjectName(const std::string& name) { Text2->setText(QString::fromStdString(name)); }

// An empty name clears the selection and counts as success. An unknown name returns false and
// leaves the current selection, and with it PrjService, unchanged.
bool Form03::ShowService(const std::string& service) {
    const int found = service.empty() ? -1 : Combo4->findText(QString::fromStdString(service), Qt::MatchExactly);
    if (found < 0 && !service.empty()) return false;
    Combo4->setCurrentIndex(found);
    return true;
}

// ---- Site pick and site view ----

void Form03::Combo2_Click() {
    const std::string& path = state_.settings.DbSitePath;
    if (!FileExists(path)) {
        ui_.Message("Unanle to fine site's dBase file " + path);
        return;
    }
    std::optional<SiteRecord> site;
    try {
        // The name is looked up in the file at each pick, not in the list held in memory. An error
        // is shown and a name not found is passed over silently; both leave the boxes as they
        // were.
        site = FindSite(path, Text(Combo2));
    } catch (const std::exception& error) {
        ui_.Message(error.what());
        return;
    }
    if (!site) return;
    posta[0]->setText(QString::fromStdString(site->Longitude));
    posta[1]->setText(QString::fromStdString(site->Latitude));
    // Written directly even though posta_Change copies the position. If the position box already
    // holds this site's text, no change is signalled, and a centre that had been moved on the map
    // would stay where it was.
    posta[9]->setText(QString::fromStdString(site->Longitude));
    posta[10]->setText(QString::fromStdString(site->Latitude));
    StationRecord& slot0 = state_.stations.Slot(0);
    // An elevation that is not a number is stored as 0.
    slot0.TxGroundElev = static_cast<float>(BoxNumber(site->Elevation).value_or(0));
    Text1->setText(QString::fromStdString(site->Name));
    slot0.TxSiteName = Text(Text1);
    Combo3->setEditText(QString::fromStdString(site->Name));
}

void Form03::Image1_Click() {
    const CoordinateBoxReading lon = ReadCoordinateBox("Longitude", Text(posta[0]), 0);
    const CoordinateBoxReading lat = ReadCoordinateBox("Latitude", Text(posta[1]), 1);
    // When both boxes are refused, only the longitude's message is shown.
    if (lon.Refused() || lat.Refused()) return ui_.Message(lon.Refused() ? lon.refusal : lat.refusal);
    // Hidden while the file is written and opened, so it cannot be clicked a second time. The
    // matching show comes after the handler and so is reached after a reported error too.
    Image1->hide();
    try {
        // The writer is given degrees: E 12°26'44'' is 12 * 3600 + 26 * 60 + 44 = 44804 seconds,
        // and 44804 / 3600 is about 12.4456.
        const std::string path =
            WriteSiteViewFile(state_.program.AppPath, Text(Text1), lon.seconds / 3600, lat.seconds / 3600);
        if (!OpenExportedFile(ui_, path)) ui_.Message("Unable to open " + path);
    } catch (const std::exception& error) {
        ui_.Message(error.what());
    }
    Image1->show();
}

// ---- Go to Map ----

bool Form03::Image6_Click() {
    // A valid position is written back normalised before the zoom box is read: a text that
    // differs puts the zoom box back to 200 km (posta_Change). A refusal leaves the boxes as typed.
    const std::optional<std::string> lon = CheckedCoordText(Text(posta[0]), 0);
    const std::optional<std::string> lat = CheckedCoordText(Text(posta[1]), 1);
    // Both positions must pass before either is written back, so one bad text leaves all four
    // boxes alone. The centre is set explicitly for the same reason as in Combo2_Click: an
    // unchanged position box signals nothing.
    if (lon && lat) {
        posta[0]->setText(QString::fromStdString(*lon));
        posta[1]->setText(QString::fromStdString(*lat));
        posta[9]->setText(QString::fromStdString(*lon));
        posta[10]->setText(QString::fromStdString(*lat));
    }
    std::optional<ProjectFlowState> flows = windows_.ProjectFlows();
    if (!flows) return false;
    // Gathered after the write-back above, so the flow gets the normalised positions and the zoom
    // that results from them.
    const GoToMapInput input{Text(Text2), Text(Text1), Text(posta[0]), Text(posta[1]), Text(Combo1), Text(Combo4)};
    GoToMapHooks hooks;
    hooks.loadServiceOptions = [this](const std::string& service) {
        return windows_.LoadFileOption("option", service);
    };
    hooks.saveSettings = [this] { windows_.SaveINI(); };

    Image6->hide();
    GoToMapOutcome outcome;
    {
        // The inner block ends the wait cursor before any of the messages below can open.
        const WaitCursor hourglass;
        outcome = GoToMapFlow(*flows, state_.multiProject.MpActive, input, hooks);
    }
    Image6->show();
    // On an error the dialog stays open and the steps below are skipped. A message is shown only
    // if the flow supplied one.
    if (outcome.error != ProjectFlowError::None) {
        if (!outcome.message.empty()) ui_.Message(outcome.message, "NEBW", MessageIcon::None);
        return false;
    }

    if (outcome.curvesMissing) windows_.OptionSettings().ShowPropagationModel();
    ShowServiceSetup();
    const std::string& service = state_.project.PrjService;
    Form05& editor = windows_.StationEditor();
    // First channel defaults are for a project without a path; one that has a path keeps the
    // channels it came with.
    if (state_.project.PrjPath.empty())
        if (const auto first = FirstChannelDefaultsFor(service)) editor.ShowFirstChannel(*first);
    Form15& cofdm = windows_.Cofdm();
    // The T2 lists are hidden first and come back only when the flow set COFDM defaults and the
    // service uses the DVB-T2 table, so none are left over from a previous service.
    cofdm.ShowT2Lists(false);
    if (outcome.cofdmDefaultsSet) {
        cofdm.ShowParameterSet(state_.options.cofdm);
        if (CofdmTableKindFor(service) == CofdmTableKind::DvbT2) cofdm.ShowT2Lists(true);
    }
    if (!outcome.stationListError.empty()) ui_.Message(outcome.stationListError);
    editor.ListStations(outcome.stationNames);
    editor.PickSlot(0);
    scala->setText(QString::fromStdString(outcome.scala));

    // The main window is shown before the dialog hides, so one of them is on screen throughout.
    // The flow's changes are announced last, when the editor, the COFDM window and scala have been
    // brought up to date.
    windows_.ShowMainWindow();
    hide();
    state_.bus.Announce(outcome.changes);
    return true;
}

// ---- Service set-up ----

void Form03::ShowServiceSetup() {
    const ServiceSetup setup = ServiceSetupFor(state_.project.PrjService);
    windows_.StationEditor().ApplyServiceSetup(setup);
    Form15& cofdm = windows_.Cofdm();
    // ccanVisible and Command43Visible are optional: when the setup gives no value, the control
    // keeps its present state instead of being hidden.
    if (setup.ccanVisible) cofdm.ShowChannelBox(*setup.ccanVisible);
    cofdm.SetPrjService(state_.project.PrjService);  // refills its lists from the service's table
    if (setup.Command43Visible) windows_.OptionSettings().ShowSfnButton(*setup.Command43Visible);
    state_.mainView.menus.service = state_.project.PrjService;
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::Menus));
}

// Applies the windows' service setup and, when CalFq is set and the project has no path, also
// gives the stations the service's first channel. A service without first channel defaults leaves
// the station records unchanged.
void Form03::servizio(bool CalFq) {
    const std::string& service = state_.project.PrjService;
    ShowServiceSetup();
    Form05& editor = windows_.StationEditor();

    if (!CalFq || !state_.project.PrjPath.empty()) return;
    const auto first = FirstChannelDefaultsFor(service);
    if (!first) return;
    // The frequency the editor returns for the channel goes into each slot together with that
    // channel, so the two agree in every record. Image6_Click, by contrast, ignores the returned
    // value and writes no slots itself.
    const double frequency = editor.ShowFirstChannel(*first);
    for (int slot = 0; slot < kStationSlotCount; ++slot) {
        StationRecord& record = state_.stations.Slot(slot);
        record.TxChannel = first->TxChannel;
        record.TxFreqMHz = frequency;
    }
}

}  // namespace nebw
