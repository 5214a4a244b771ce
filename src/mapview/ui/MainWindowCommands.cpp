// Form01: the toolbars, the menu bar and the commands behind them.

#include "mapview/ui/MainWindow.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "mapview/ToolbarState.h"
#include "mapview/ZoomPan.h"
#include "measurements/ui/MeasurementViewers.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "pointstudy/ui/NamedPointsWindow.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/ToolImage.h"
#include "app/ui/AppWindows.h"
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

// The radio-link window, modeless, with the values it keeps.
void ShowLinkWindow(AppWindows& windows) {
    Form04& link = windows.RadioLink();
    // An already open window is only brought back, so show() alone would leave it behind the
    // others; raise() puts it on top and activateWindow() gives it the keyboard.
    link.show();
    link.raise();
    link.activateWindow();
}

// The multi-project window, modeless; the first show opens it (multi-project mode).
void ShowMultiProjectWindow(AppWindows& windows) {
    Form09& window = windows.MultiProject();
    window.show();
    window.raise();
    window.activateWindow();
}

// The station editor on transmitter 1.
void ShowStationEditor(AppWindows& windows) {
    Form05& editor = windows.StationEditor();
    // Slots count from 0, so transmitter 1 is slot 0. The slot is filled in before the editor is
    // shown.
    editor.ShowSlot(0);
    editor.show();
    editor.raise();
}

// The names and texts of one layer switch: the object name of its check box, the object name of
// its label without the toolbar suffix, the caption for the horizontal bar and the shorter one for
// the narrow vertical bar.
struct LayerInfo {
    const char* box;
    const char* label;
    const char* caption;
    const char* caption2;
};
// The position in this table is the layer number used throughout: in layerBoxes, in the flag
// arrays of LayerSwitch and ToolBarCk, and in the tests for 0 (town bounds) and 5 (sites). A row
// moved here must be moved in both flag arrays too, or a label would switch another layer's
// setting.
constexpr LayerInfo kLayers[6] = {
    {"chkLic", "lblLic", "City Bound", "City"}, {"chkLpr", "lblLpr", "Prov Bound", "Prov"},
    {"chkLir", "lblLir", "Reg Bound", "Reg"},   {"chkHwy", "lblHwy", "Highway", "HWay"},
    {"chkStr", "lblStr", "Street", "Street"},  {"chkSit", "lblSit", "TX Site", "Site"},
};


}  // namespace

// ---- Toolbars ----

QWidget* Form01::BuildToolbar(bool vertical) {
    // Both bars exist side by side, and their controls are told apart by this suffix in the object
    // name. Code that updates "the toolbar" appends UiToolbarSuffix to find the control on the bar
    // in use.
    const QString s = vertical ? "2" : "";
    auto* bar = new QFrame(this);
    bar->setObjectName(vertical ? "picTool2" : "picTool");
    bar->setFrameShape(QFrame::StyledPanel);
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(bar))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(bar));
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(vertical ? 1 : 2);
    QFont small("DejaVu Sans", 7);

    // Places a widget on the bar and registers it under its object name. Control() lookups
    // elsewhere depend on that registration, so a widget put into a layout by another route has to
    // be registered by hand.
    auto add = [&](QWidget* w) {
        controls_[w->objectName()] = w;
        layout->addWidget(w, 0, Qt::AlignCenter);
    };
    // Both bars pass the same plain name as second argument and differ only in the first. The
    // names for the vertical bar are written out because some differ in capitals (ImgNew2,
    // imgprn2); the buttons looked up by suffix later, such as imgStop, imgExc, imgZin or imgDtm,
    // must be exactly the plain name plus "2".
    auto image = [&](const QString& plain, const QString& vname, const QString& tip, auto handler) {
        auto* b = new ToolImage(vertical ? vname : plain, plain, tip, bar);
        connect(b, &QToolButton::clicked, this, handler);
        add(b);
        return b;
    };
    // Makes and registers a small label but does not place it: the caller must put it in a layout
    // or hide it.
    auto caption = [&](const QString& name, const QString& text, QWidget* parent) {
        QLabel* l = Caption(name, text, parent);
        l->setFont(small);
        l->setAlignment(Qt::AlignCenter);
        controls_[name] = l;
        return l;
    };
    // A column of small labels (or, on the vertical bar, labels one under the other).
    auto column = [&](std::initializer_list<QWidget*> items) {
        // On the vertical bar the items go straight into the bar's own layout through add(); on
        // the horizontal bar they form a nested box that takes one place in the row.
        if (vertical) {
            for (QWidget* w : items) add(w);
            return;
        }
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        for (QWidget* w : items) {
            controls_[w->objectName()] = w;
            box->addWidget(w);
        }
        layout->addLayout(box);
    };

    image("imgNew", "ImgNew2", "New Project", [this] {
        RunCommand(Commands(), UserCommand::NewProject, "NewProject", [this] { OpenNewProject(); });
    });
    image("imgOpn", "imgOpn2", "Open Project", [this] {
        RunCommand(Commands(), UserCommand::OpenProject, "OpenProject", [this] { OpenExistingProject(); });
    });
    image("imgSav", "imgSav2", "Save Project", [this] {
        RunCommand(Commands(), UserCommand::SaveProject, "SaveProject", [this] { SaveProject(""); });
    });
    image("imgPrn", "imgprn2", "Print", [this] {
        RunCommand(Commands(), UserCommand::PrintProject, "Print", [this] {
        // The toolbar button prints only when there is a map content or a protection result to
        // show. The Print entry of the File menu calls PrintProject without this test.
        if (state_.mapView.MapContentKind != MapContentKind::Nothing || state_.protection.PdvShown) PrintProject();
        else ui_.Message("No completed study to print...", "Warning");
        });
    });
    image("imgOpt", "imgOpt2", "Setting", [this] {
        RunCommand(Commands(), UserCommand::OptionSettings, "Setting", [this] {
        windows_->ShowOptionSettings();
        });
    });
    image("imgTls", "imgTls2", "TX Configuration", [this] {
        RunCommand(Commands(), UserCommand::TxConfiguration, "TX Configuration", [this] {
        ShowStationEditor(*windows_);
        });
    });
    ToolImage* zot = image("imgZot", "imgZot2", "Zoom Out", [this] { imgZot_Click(); });
    if (!vertical) {
        // Only the horizontal bar has the two zoom captions. ToolBarCk writes to them whichever
        // bar is on show, so the horizontal bar must be built before ToolBarCk is first called.
        lblZot = caption("lblZot", "", bar);
        column({zot, lblZot});
        // image() has already put the button directly on the bar, and column() has now placed it
        // above its caption. The direct entry must not remain, since a widget belongs to one
        // layout only.
        layout->removeWidget(zot);
    }
    image("imgZwd", "imgZwd2", "Zoom Area", [this] { imgZwd_Click(); });
    ToolImage* zin = image("imgZin", "imgZin2", "Zoom In", [this] { imgZin_Click(); });
    if (!vertical) {
        lblZin = caption("lblZin", "", bar);
        column({zin, lblZin});
        layout->removeWidget(zin);
    }
    image("imgPan", "imgPan2", "Pan", [this] { imgPan_Click(); });

    // Town labels: title, the two steppers and their captions.
    QLabel* nomi = caption("lblNomi" + s, "Town", bar);
    nomi->setStyleSheet("color: red;");
    // The steppers are built without the image() helper because they need their own size and icon
    // size, so their registration in controls_ is also done separately: by add() on the vertical
    // bar, by the loop below on the horizontal one.
    auto* nom = new ToolImage("imgNom" + s, "imgNom", "Less Town", bar);
    nom->setFixedSize(vertical ? 34 : 22, 22);
    nom->setIconSize(QSize(18, 18));
    connect(nom, &QToolButton::clicked, this, [this] { imgNom_Click(); });
    auto* nop = new ToolImage("imgNop" + s, "imgNop", "More Town", bar);
    nop->setFixedSize(vertical ? 34 : 22, 22);
    nop->setIconSize(QSize(18, 18));
    connect(nop, &QToolButton::clicked, this, [this] { imgNop_Click(); });
    QLabel* nomCaption = caption("lblNom" + s, "", bar);
    QLabel* nopCaption = caption("lblNop" + s, "", bar);
    if (vertical) {
        for (QWidget* w : {static_cast<QWidget*>(nomi), static_cast<QWidget*>(nom), static_cast<QWidget*>(nomCaption),
                           static_cast<QWidget*>(nop), static_cast<QWidget*>(nopCaption)})
            add(w);
    } else {
        auto* box = new QGridLayout;
        box->setSpacing(0);
        // Title across both columns, then the two steppers side by side, then the caption of each
        // below it.
        box->addWidget(nomi, 0, 0, 1, 2);
        box->addWidget(nom, 1, 0);
        box->addWidget(nop, 1, 1);
        box->addWidget(nomCaption, 2, 0);
        box->addWidget(nopCaption, 2, 1);
        // The grid bypasses add(), so the controls are registered here. Without this ToolBarCk
        // would not find imgNom and imgNop when the horizontal bar is in use.
        for (QWidget* w : {static_cast<QWidget*>(nomi), static_cast<QWidget*>(nom), static_cast<QWidget*>(nop),
                           static_cast<QWidget*>(nomCaption), static_cast<QWidget*>(nopCaption)})
            controls_[w->objectName()] = w;
        layout->addLayout(box);
    }

    // The six layer switches: labels the user clicks.
    for (int group = 0; group < 2; ++group) {
        // Two groups of three, so that the horizontal bar shows two short columns: group 0 takes
        // layers 0 to 2, group 1 takes layers 3 to 5 (Highway, Street, TX Site).
        std::vector<QWidget*> labels;
        for (int i = group * 3; i < group * 3 + 3; ++i) {
            QLabel* l = caption(QString(kLayers[i].label) + s, vertical ? kLayers[i].caption2 : kLayers[i].caption, bar);
            l->setFrameShape(QFrame::Panel);
            l->setAutoFillBackground(true);
            l->setFixedSize(vertical ? 36 : 62, 12);
            l->setCursor(Qt::PointingHandCursor);
            // A QLabel has no clicked signal. The mouse release is caught in eventFilter, which
            // recognises the label by its object name.
            l->installEventFilter(this);
            // Every label starts in the "off" look; ToolBarCk gives it the look of its setting
            // through LayerSwitch.
            StyleLayerLabel(l, false);
            labels.push_back(l);
        }
        if (vertical) {
            for (QWidget* w : labels) add(w);
        } else {
            auto* box = new QVBoxLayout;
            box->setSpacing(1);
            for (QWidget* w : labels) {
                controls_[w->objectName()] = w;
                box->addWidget(w);
            }
            layout->addLayout(box);
        }
    }
    // The cast is made only after the loop above has registered the label. Each bar keeps its own
    // pointer, so building the second bar does not overwrite the first one's.
    if (vertical) lblStr2 = static_cast<QLabel*>(Control("lblStr2"));
    else lblStr = static_cast<QLabel*>(Control("lblStr"));

    image("imgDtm", "imgDtm2", "Fixed Color Elevations", [this] { imgDtm_Click(); });
    image("imgDta", "imgDta2", "Automatic Color Elevations", [this] { imgDta_Click(); });
    ToolImage* mask = image("imgExc", "imgExc2", "Study Setting Mask", [this] { imgExc_Click(); });
    // Hidden while a study runs, the study setting button keeps its place, so that nothing on the
    // toolbar moves and the stop button fills exactly that place (ShowStopButton).
    QSizePolicy keepPlace = mask->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    mask->setSizePolicy(keepPlace);
    ToolImage* stop = image("imgStop", "imgStop2", "Stop Study", [this] { imgStop_Click(); });
    layout->removeWidget(stop);  // it takes the place of the study setting button
    stop->hide();
    image("imgRlk", "imgRlk2", "Radio Link Study", [this] {
        RunCommand(Commands(), UserCommand::RadioLinkStudy, "Radio Link Study", [this] {
            ShowLinkWindow(*windows_);
        });
    });
    image("imgMPj", "imgMPj2", "MultiProject Study", [this] {
        RunCommand(Commands(), UserCommand::MultiProjectStudy, "MultiProject Study", [this] {
            ShowMultiProjectWindow(*windows_);
        });
    });

    // The boundary controls and the check boxes are made once, with the horizontal bar, and serve
    // both bars. LayerSwitch and ToolBarCk use them even while the vertical bar is on show, so
    // this bar has to be built in either case.
    if (!vertical) {
        // Boundary levels: hidden, kept up to date all the same.
        lblLimiti = caption("lblLimiti", "", bar);
        lblLim = caption("lblLim", "", bar);
        lblLip = caption("lblLip", "", bar);
        auto* lim = new ToolImage("imgLim", "imgLim", "Less Administrative Boundaries", bar);
        auto* lip = new ToolImage("imgLip", "imgLip", "More Administrative Boundaries", bar);
        connect(lim, &QToolButton::clicked, this, [this] { imgLim_Click(); });
        connect(lip, &QToolButton::clicked, this, [this] { imgLip_Click(); });
        for (QWidget* w : {static_cast<QWidget*>(lblLimiti), static_cast<QWidget*>(lim), static_cast<QWidget*>(lblLim),
                           static_cast<QWidget*>(lip), static_cast<QWidget*>(lblLip)}) {
            // These widgets are in no layout, so they are registered by hand; ToolBarCk finds
            // imgLim and imgLip through that registration and sets their enabled state.
            controls_[w->objectName()] = w;
            w->hide();
        }
        // The layer check boxes: never shown; the labels are the user's switches.
        for (int i = 0; i < 6; ++i) {
            layerBoxes[i] = new QCheckBox(bar);
            layerBoxes[i]->setObjectName(kLayers[i].box);
            layerBoxes[i]->hide();
            controls_[kLayers[i].box] = layerBoxes[i];
            // The hidden box holds the state of the switch. toggled is emitted only when the state
            // really changes, by a click on the label or by code, and leads to LayerSwitch;
            // ToolBarCk blocks the signal while it copies the settings in.
            connect(layerBoxes[i], &QCheckBox::toggled, this, [this, i] { LayerSwitch(i); });
        }
    }
    // The stretch takes up the spare room at the end, which keeps the tools together at the start
    // of the bar.
    layout->addStretch(1);
    return bar;
}

// The constructor installs this filter on the application, so it sees the events of all windows
// and must return true only for those it has handled. Application filters run before an object's
// own filter, and true ends the delivery; a label that also carries this filter therefore switches
// its layer once per release, not twice.
bool Form01::eventFilter(QObject* watched, QEvent* event) {
    // Esc stops a study whatever control of this window has the focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Key events can also be sent to objects that are not widgets; the cast gives null for
        // those and they pass on untouched.
        auto* widget = qobject_cast<QWidget*>(watched);
        // A dialog has another window(), so its own use of Esc is left alone. Auto-repeat is left
        // out so that a key held down does not ask the stop question again and again.
        if (widget && widget->window() == this && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            EscapeKey();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == pictmp) {
        pictmp_Click();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 6; ++i) {
            const QString name = kLayers[i].label;
            // One name with and without the suffix covers both bars: "lblHwy" and "lblHwy2" both
            // give layer 3.
            if (watched->objectName() == name || watched->objectName() == name + "2") {
                LayerLabelClick(i);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Menus ----

void Form01::BuildMenus() {
    struct Entry {
        const char* name;
        const char* caption;
        bool hidden;
        bool disabled;
    };
    // Adds one menu action and files it in menuEntries under its name, where other code finds it
    // to show, check or enable it. The action is returned for callers that keep a pointer or add a
    // shortcut.
    auto entry = [this](QMenu* menu, const Entry& e, std::function<void()> handler) {
        QAction* action = menu->addAction(e.caption);
        action->setObjectName(e.name);
        // The two flags are independent: a hidden entry with disabled set to false can be offered
        // later by making it visible alone, while "Modify Site" would need both changed.
        action->setVisible(!e.hidden);
        action->setEnabled(!e.disabled);
        connect(action, &QAction::triggered, this, std::move(handler));
        menuEntries[e.name] = action;
        return action;
    };
    mnufile = menuBar()->addMenu("File");
    mnufile->setObjectName("mnufile");
    entry(mnufile, {"nuovo", "New Project", false, false}, [this] {
        RunCommand(Commands(), UserCommand::NewProject, "NewProject", [this] { OpenNewProject(); });
    });
    entry(mnufile, {"apri", "Open Project", false, false}, [this] {
        RunCommand(Commands(), UserCommand::OpenProject, "OpenProject", [this] { OpenExistingProject(); });
    });
    entry(mnufile, {"salva", "Save Project", false, false}, [this] {
        RunCommand(Commands(), UserCommand::SaveProject, "SaveProject", [this] { SaveProject(""); });
    });
    entry(mnufile, {"Optio", "Option", false, false}, [this] {
        RunCommand(Commands(), UserCommand::OptionMenu, "Option", [this] {
        windows_->ShowOptionSettings();
        });
    });
    entry(mnufile, {"stacopefin", "Print", false, false}, [this] {
        RunCommand(Commands(), UserCommand::PrintMenu, "Print", [this] { PrintProject(); });
    })->setShortcut(QKeySequence("Ctrl+P"));
    misure = entry(mnufile, {"misure", "Measure", false, false}, [this] { misure_Click(); });
    esci = entry(mnufile, {"esci", "Quit", false, false}, [this] {
        RunCommand(Commands(), UserCommand::Quit, "Quit", [this] { esci_Click(); });
    });
    mnufile->addSeparator()->setObjectName("mnuline1");
    // The recent entries count from 1, the same index that oldfile_Click takes. They start hidden
    // with their number as text, so a menu without recent projects shows none of them.
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "oldfile_" + std::to_string(i);
        oldfile[i] = mnufile->addAction(QString::number(i));
        oldfile[i]->setObjectName(QString::fromStdString(name));
        oldfile[i]->setVisible(false);
        // i is captured by value: the loop variable is gone by the time an entry is chosen.
        connect(oldfile[i], &QAction::triggered, this, [this, i] {
            RunCommand(Commands(), UserCommand::RecentProject, "OpenProject", [this, i] { oldfile_Click(i); });
        });
        menuEntries[name] = oldfile[i];
    }

    QMenu* pos1 = menuBar()->addMenu("dBase");
    pos1->setObjectName("pos1");
    entry(pos1, {"dbposta", "Select dBases", false, false}, [this] {
        RunCommand(Commands(), UserCommand::SelectDatabases, "Select dBases", [this] {
        Form18& choice = windows_->DatabaseChoice();
        choice.ShowSettings();
        choice.show();
        choice.raise();
        });
    });
    entry(pos1, {"inspost", "Edit Site", false, false}, [this] {
        RunCommand(Commands(), UserCommand::EditSite, "Edit Site", [this] {
        windows_->SiteManager().ShowForEditing();
        });
    });
    entry(pos1, {"modifpost", "Modify Site", true, true}, [this] {
        RunCommand(Commands(), UserCommand::ModifySite, "Modify Site", [this] {
        windows_->SiteManager().ShowForModifying();
        });
    });
    entry(pos1, {"canc", "Delete Site", true, true}, [this] {
        RunCommand(Commands(), UserCommand::DeleteSite, "Delete Site", [this] {
        windows_->SiteManager().ShowForDeleting();
        });
    });
    entry(pos1, {"convpostcom", "Convert POSTCOM", true, false}, [this] {
        RunCommand(Commands(), UserCommand::ConvertPostcom, "Convert POSTCOM", [this] {
        try {
            ConvertPostcomList(state_.program.AppPath);
        } catch (const FileError& e) {
            // The failure is reported here because Qt does not support exceptions that leave a
            // slot; a FileError must not travel on into the event loop.
            ui_.Message(e.what());
        }
        });
    });

    QMenu* visualiz = menuBar()->addMenu("Study");
    visualiz->setObjectName("visualiz");
    entry(visualiz, {"Paramtx", "TX Parameters", false, false}, [this] {
        RunCommand(Commands(), UserCommand::TxConfiguration, "TX Parameters", [this] {
        ShowStationEditor(*windows_);
        });
    });
    entry(visualiz, {"copertfine", "Study Configuration", false, false}, [this] { copertfine_Click(); });
    entry(visualiz, {"puntuale", "Point Study", false, false}, [this] {
        RunCommand(Commands(), UserCommand::PointStudy, "Point Study", [this] {
            windows_->PointStudy().ShowStudy();
        });
    });
    entry(visualiz, {"vista", "Line of Sight", true, true}, [this] {
        RunCommand(Commands(), UserCommand::LineOfSight, "Line of Sight", [this] { vista_Click(); });
    });
    entry(visualiz, {"trasingola", "Link Study", false, false}, [this] {
        RunCommand(Commands(), UserCommand::LinkStudy, "Link Study", [this] {
            ShowLinkWindow(*windows_);
        });
    });
    entry(visualiz, {"MPrj", "MultiProject", false, false}, [this] {
        RunCommand(Commands(), UserCommand::MultiProjectMenu, "MultiProject", [this] {
            ShowMultiProjectWindow(*windows_);
        });
    });
    QMenu* dab = visualiz->addMenu("DAB");
    dab->setObjectName("dab");
    dab->menuAction()->setVisible(false);
    dab->menuAction()->setEnabled(false);
    for (const char* caption : {"Calcola Delay", "Differenza Delay", "Interferenza Totale"}) dab->addAction(caption);
    QMenu* cartina = visualiz->addMenu("Map");
    cartina->setObjectName("cartina");
    autocar = entry(cartina, {"autocar", "DTM Auto", false, false}, [this] { autocar_Click(); });
    fixcar = entry(cartina, {"fixcar", "DTM Fix", false, false}, [this] { fixcar_Click(); });
    entry(cartina, {"scaluser", "DTM User", false, false}, [this] { scaluser_Click(); });
    QAction* confcom = entry(cartina, {"Confcom", "Visualizza Confini Comuni", true, true}, [this] {
        RunCommand(Commands(), UserCommand::TownBoundsMenu, "Visualizza Confini Comuni", [this] { Confcom_Click(); });
    });
    // Qt flips the check mark of a checkable action by itself before triggered is emitted.
    // Confcom_Click then sets the mark from the setting, so the setting decides what is shown.
    confcom->setCheckable(true);
    entry(cartina, {"visdett", "Find Max Elevation", false, false}, [this] { visdett_Click(); });
    geosetup = entry(cartina, {"geosetup", "GeoDetail Setup", false, false}, [this] {
        RunCommand(Commands(), UserCommand::GeoDetailSetup, "GeoDetail Setup", [this] {
        windows_->ShowGeoDetail();
        });
    });
    QMenu* polig = visualiz->addMenu("Polygon");
    polig->setObjectName("polig");
    entry(polig, {"vispolig", "New Polygon", false, false}, [this] { vispolig_Click(); });
    entry(polig, {"openpolig", "Open Polygon", false, false}, [this] { openpolig_Click(); });
    entry(polig, {"savepolig", "Save Polygon", false, false}, [this] { savepolig_Click(); });
    entry(polig, {"hidepolig", "Hide Polygon", false, false}, [this] { hidepolig_Click(); });
    mpdvmenu = visualiz->addMenu("PDV");
    mpdvmenu->setObjectName("mpdvmenu");
    // A submenu is shown or hidden through its action in the parent menu; hiding the QMenu itself
    // would not take the entry out of "Study".
    mpdvmenu->menuAction()->setVisible(false);
    mpdv = entry(mpdvmenu, {"mpdv", "PDV Rispetto", false, false}, [this] { mpdv_Click(); });
    mpdvbandi = entry(mpdvmenu, {"mpdvbandi", "PDV Bandi DVBT2", true, false}, [this] { mpdvbandi_Click(); });

    QMenu* exportMenu = menuBar()->addMenu("Export");
    exportMenu->setObjectName("Export");
    entry(exportMenu, {"kmlgen", "Export to Google", false, false}, [this] {
        RunCommand(Commands(), UserCommand::ExportGoogle, "Export to Google", [this] {
        // The export cells are gathered only when the map shows something; with no content the
        // user gets the warning and no export starts.
        if (state_.mapView.MapContentKind == MapContentKind::Nothing) ui_.Message("Nothing to export ...", "Warning");
        else ExportKmz(ExportCells());
        });
    });
    entry(exportMenu, {"osmgen", "Export to OSM", true, false}, [this] {
        RunCommand(Commands(), UserCommand::ExportOsm, "Export to OSM", [this] {
        if (state_.mapView.MapContentKind == MapContentKind::Nothing) ui_.Message("Nothing to export ...", "Warning");
        else ExportOsmPage(ExportCells());
        });
    });
    entry(exportMenu, {"AMExp", "Export to AM", true, false}, [this] {
        RunCommand(Commands(), UserCommand::ExportAm, "Export to AM", [this] { AMExp_Click(); });
    });

    QMenu* punto = menuBar()->addMenu("?");
    punto->setObjectName("punto");
    // No manual ships with the program: Help has nothing to open.
    entry(punto, {"help", "Help", true, false}, [] {});
    about = entry(punto, {"about", "About", false, false}, [this] {
        RunCommand(Commands(), UserCommand::About, "About", [this] {
        windows_->ShowAbout();
        });
    });
    // This entry and the next are built hidden. Form_Activate shows both when AppAdminMode is set,
    // and the entry must exist by then, so the menus are built before the window is shown.
    PutWebLic = entry(punto, {"PutWebLic", "Set Update Files", true, false}, [this] {
        RunCommand(Commands(), UserCommand::SetUpdateFiles, "Set Update Files", [this] {
            windows_->ShowUpdateFiles();
        });
    });
    admin = entry(punto, {"admin", "Admin", true, false}, [this] {
        RunCommand(Commands(), UserCommand::Admin, "Admin", [this] {
            windows_->ShowAdmin();
        });
    });
}

// ---- Layer labels ----

void Form01::StyleLayerLabel(QWidget* label, bool on) {
    // The whole style sheet of the label is replaced, text colour and background together, so
    // nothing else may be kept in it.
    const SwitchLook look = LayerSwitchLook(on);
    label->setStyleSheet(
        QString("background-color: %1; color: %2;").arg(ToQColor(look.back).name(), ToQColor(look.text).name()));
}

// ---- Commands ----

CommandEnv Form01::Commands() {
    return {state_, ui_, [this](const std::string& text) { ShowStatusText(text); }};
}

void Form01::ShowStatusText(const std::string& text) { Label3->setText(QString::fromStdString(text)); }

// ---- Layer switches ----

void Form01::chkLic_Click() { LayerSwitch(0); }
void Form01::chkLpr_Click() { LayerSwitch(1); }
void Form01::chkLir_Click() { LayerSwitch(2); }
void Form01::chkHwy_Click() { LayerSwitch(3); }
void Form01::chkStr_Click() { LayerSwitch(4); }
void Form01::chkSit_Click() { LayerSwitch(5); }

// Carries the state of one check box through to the setting, the colour of its label, the map and
// the settings file, in that order. It is reached by the toggled signal after a user's click and
// directly from ToolBarCk, which wants the first two steps only.
void Form01::LayerSwitch(int layer) {
    // While the multi-project mode is active, town bounds and sites cannot be switched: setting,
    // label, map and file stay as they are.
    if ((layer == 0 || layer == 5) && state_.multiProject.MpActive) return;
    Settings& settings = state_.settings;
    // Same order as kLayers, so that the layer number picks the matching setting.
    bool* flags[6] = {&settings.MapShowTownBounds, &settings.MapShowProvBounds, &settings.MapShowRegionBounds,
                      &settings.MapShowHighways,   &settings.MapShowRoads,      &settings.MapShowSites};
    const bool on = layerBoxes[layer]->isChecked();
    *flags[layer] = on;
    // Only the label on the bar in use is recoloured. The label of the other bar keeps its old
    // look until ToolBarCk runs with that bar's suffix.
    if (QWidget* label = Control(QString(kLayers[layer].label) + QString::fromStdString(state_.options.UiToolbarSuffix)))
        StyleLayerLabel(label, on);
    // During ToolBarCk the boxes merely follow the settings. Going on from here would redraw the
    // map and write the settings file for each of the six layers.
    if (state_.mapView.UiSyncing) return;
    // Sites are markers drawn by their own method, so the map picture need not be painted again
    // for them; the other layers need a cleared and repainted map.
    if (layer == 5) {
        DrawSiteMarkers();
    } else {
        ClearMap();
        // In multi-project mode the picture is the joined map, which the multi-project window
        // paints; RefreshView serves the map of a single project.
        if (layer != 0 && state_.multiProject.MpActive) {
            windows_->MultiProject().MakeMpMap();
        } else {
            RefreshView();
        }
    }
    // Reached only by a real switch, so the user's choice is kept in the settings file and a
    // synchronisation never writes it.
    SaveINI();
}

void Form01::LayerLabelClick(int layer) {
    // Town bounds and sites have commands of their own because LayerSwitch treats them differently
    // in multi-project mode; layers 1 to 4 share one command.
    const UserCommand command =
        layer == 0 ? UserCommand::TownBoundsLayer : layer == 5 ? UserCommand::SitesLayer : UserCommand::OtherLayer;
    RunCommand(Commands(), command, kLayers[layer].caption, [this, layer] {
    QCheckBox* box = layerBoxes[layer];
    // Only the box is flipped here. Its toggled signal calls LayerSwitch, which does all the rest;
    // calling LayerSwitch here as well would redraw and save twice.
    box->setChecked(!box->isChecked());
    });
}

// ---- Detail levels ----

void Form01::imgNom_Click() { LevelStep(true, +1); }
void Form01::imgNop_Click() { LevelStep(true, -1); }
void Form01::imgLim_Click() { LevelStep(false, +1); }
void Form01::imgLip_Click() { LevelStep(false, -1); }

// Moves the town or the boundary level by one step within 0 to 7 and redraws what depends on it.
// "Less Town" at level 3 gives 4; at level 7 the next value would be 8, so the level stays 7 and
// the map is not touched.
void Form01::LevelStep(bool town, int delta) {
    const UserCommand command = town ? (delta > 0 ? UserCommand::TownLess : UserCommand::TownMore)
                                     : (delta > 0 ? UserCommand::BoundaryLess : UserCommand::BoundaryMore);
    RunCommand(Commands(), command, town ? "Town" : "Boundaries", [this, town, delta] {
    MapViewState& view = state_.mapView;
    // A reference, so that the limit check and the assignment below work on the view's own record.
    int& level = town ? view.TownDensityLevel : view.BoundaryDetailLevel;
    const int next = level + delta;
    if (next < 0 || next > 7) {
        // Does nothing to a level already in range, but brings a stray one back: a stored 9 with a
        // step of -1 gives 8, which is refused, and the level becomes 7.
        level = std::clamp(level, 0, 7);
        return;
    }
    level = next;
    // The captions and the enabled state of the steppers depend on the new level, so this follows
    // the assignment.
    ToolBarCk();
    ClearMap();
    // A running study paints into the same picture, so no repaint is started in between; the new
    // level is kept in the view's record for the next one.
    if (!state_.studies.StudyRunning && !view.UiSyncing) {
        // Boundaries need only the overlay refresh, here without the population count (CalcPop
        // false); a change of the town level repaints the map.
        if (!town) Comuni(state_.mapView.MapPrinting, false);
        else if (state_.multiProject.MpActive) {
            windows_->MultiProject().MakeMpMap();
        } else {
            RefreshView();
        }
    }
    });
}

// ---- Study setting and stop ----

void Form01::ShowStopButton(bool stop) {
    const QString s = QString::fromStdString(state_.options.UiToolbarSuffix);
    QWidget* stopButton = Control("imgStop" + s);
    // The stop button is in no layout, so it has to be placed by hand. The study setting button
    // keeps its place while hidden, which means its geometry is still valid when this is called a
    // second time with stop true.
    QWidget* mask = Control("imgExc" + s);
    // Where the study setting button is now: the toolbar may have been laid out again since.
    if (stop) stopButton->setGeometry(mask->geometry());
    stopButton->setVisible(stop);
    mask->setVisible(!stop);
    // The hidden button's place belongs to the layout, and raise() keeps the stop button above
    // whatever else lies there.
    if (stop) stopButton->raise();
}

namespace {

// The study settings refreshed from the transmitters, then shown.
void OpenStudySettings(AppWindows& windows) {
    Form20& settings = windows.StudySettings();
    settings.chkf7();
    settings.show();
    settings.raise();
}

}  // namespace

void Form01::imgExc_Click() {
    RunCommand(
        Commands(), UserCommand::StudySettingMask, "Study Setting Mask", [this](CommandScope&) { StudySettingMask(); },
        [this] {
            windows_->MultiProject().MakeMpMap();
        });
}

// What the study setting button does depends on the map: in multi-project mode it does nothing
// without a map and repaints a joined map; in every other case it clears the protection result,
// makes terrain and map ready and opens the study settings.
void Form01::StudySettingMask() {
    MapViewState& view = state_.mapView;
    if (state_.multiProject.MpActive && view.MapContentKind == MapContentKind::Nothing) return;
    if (state_.multiProject.MpActive && view.MapContentKind == MapContentKind::MultiProjectMap) {
        windows_->MultiProject().MakeMpMap();
        return;
    }
    DropProtectionResult();
    Label55->setText("Field");
    // The order matters: ShowMap paints the elevation map from the loaded terrain, so the terrain
    // is loaded first. Each step is skipped when its result is already there.
    if (!view.MapDemLoaded) LoadDEM();
    if (!view.MapShown) ShowMap();
    OpenStudySettings(*windows_);
}

void Form01::copertfine_Click() {
    // The menu's way to the study settings loads the terrain when needed but, unlike
    // StudySettingMask, leaves the map and a protection result as they are.
    RunCommand(Commands(), UserCommand::StudyConfiguration, "Study Configuration", [this] {
    Label55->setText("Field");
    if (!state_.mapView.MapDemLoaded) LoadDEM();
    OpenStudySettings(*windows_);
    });
}

void Form01::imgStop_Click() {
    RunCommand(Commands(), UserCommand::StopStudy, "Stop Study", [this] {
    if (ui_.AskYesNo("Stop Study?", "") != Answer::Yes) return;
    // The flags only ask for the stop; nothing is interrupted on this line. Both are set,
    // whichever kind of work is running, and the status strip and the buttons are put back at
    // once.
    state_.mapView.StudyStop = true;
    state_.mapView.PopStop = true;
    pgc->hide();
    pg->hide();
    Label3->clear();
    ShowStopButton(false);
    });
}

// The Esc counterpart of imgStop_Click, called from eventFilter without RunCommand. It asks first
// and then sets the same two flags and resets the same controls, so a change to one belongs in the
// other too.
void Form01::EscapeKey() {
    if (ui_.AskYesNo("Stop study?", "") != Answer::Yes) return;
    pgc->hide();
    pg->hide();
    Label3->clear();
    ShowStopButton(false);
    state_.mapView.StudyStop = true;
    state_.mapView.PopStop = true;
}

// ---- Commands that hand over ----

void Form01::mpdv_Click() {
    RunCommand(Commands(), UserCommand::ProtectionPoints, "PDV Rispetto", [this] {
    // The terrain is loaded before the running flag is set and before the stop button takes the
    // place of the study setting button.
    if (!state_.mapView.MapDemLoaded) LoadDEM();
    state_.studies.StudyRunning = true;
    ShowStopButton(true);
    // Put back however the check ends, an exception included.
    struct Running {
        Form01& w;
        // Runs on every way out of the command, including a service that matches none of the cases
        // below, so the running state is never left on.
        ~Running() { w.ProtectionCheckRunning(false); }
    } running{*this};
    const std::string& service = state_.project.PrjService;
    // The service names are compared exactly. Two services have their own check, "DAB VHF" opens a
    // dialog, and any other service does nothing beyond the terrain load.
    if (service == "DVBT-2") pdvt2();
    else if (service == "DVBT") pdvt();
    else if (service == "DAB VHF") {
        windows_->ShowPdvDialog();
    }
    });
}

void Form01::mpdvbandi_Click() {
    RunCommand(Commands(), UserCommand::ProtectionTender, "PDV Bandi DVBT2", [this] {
    if (!state_.mapView.MapDemLoaded) LoadDEM();
    state_.studies.StudyRunning = true;
    ShowStopButton(true);
    // Only "DVBT-2" has a tender check. For other services the running flag and the stop button
    // are set and taken back with nothing done between them.
    if (state_.project.PrjService == "DVBT-2") {
        windows_->ShowTender();
    }
    state_.studies.StudyRunning = false;
    ShowStopButton(false);
    });
}

// Replaces the elevation range of the loaded terrain with one worked out from a typed top and
// step, then paints the map with it. The automatic range is set aside first, so that the toolbar's
// automatic colour button can bring it back.
void Form01::scaluser_Click() {
    RunCommand(Commands(), UserCommand::UserColours, "DTM User", [this] {
    MapViewState& view = state_.mapView;
    if (!view.MapDemLoaded) LoadDEM();
    DemLoadResult& dem = state_.terrain.dem;
    const auto top = ui_.InputText("Highest Elevation Level", "Max Elevation", NumberText(dem.MapElevTop));
    // No answer and an empty one both end the command before anything has been changed; the same
    // holds for the step.
    if (!top || top->empty()) return;
    const auto step = ui_.InputText("Elevation Step", "Step", "50");
    if (!step || step->empty()) return;
    const UserElevationReading reading = UserElevationRangeFor(*top, *step);
    // Either a refusal text or a range comes back. The range is used below without a test of its
    // own, so this return must stay ahead of it.
    if (reading.refusal) {
        ui_.Message(*reading.refusal);
        return;
    }
    const std::optional<UserElevationRange>& range = reading.range;
    // A second typed range keeps the automatic range saved by the first.
    if (!view.SavedElevValid) {
        // For example, with an automatic top of 1843 a typed 1000 saves 1843. A second typed 800
        // finds SavedElevValid set and saves nothing, so 1843 is still what comes back later, not
        // 1000.
        view.SavedElevTop = dem.MapElevTop;
        view.SavedElevBottom = dem.MapElevBottom;
        view.SavedElevValid = true;
    }
    dem.MapElevTop = range->MapElevTop;
    dem.MapElevBottom = range->MapElevBottom;
    // The typed range now stands in the terrain's own top and bottom, and the map is painted in
    // automatic mode with these values; the automatic button is marked to match.
    state_.settings.MapDtmAuto = true;
    MarkColourButtons(true);
    ShowMap();
    });
}

void Form01::misure_Click() {
    RunCommand(Commands(), UserCommand::Measure, "Measure", [this] {
    const std::string& service = state_.project.PrjService;
    // Two services have a viewer of their own, "RADIO" and "DAB VHF"; for any other the command
    // ends without opening a window.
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

void Form01::hidepolig_Click() {
    RunCommand(Commands(), UserCommand::HidePolygon, "Hide Polygon", [this] {
    StudyPolygon& polygon = state_.mapView.polygon;
    // The widget lists can be shorter than the polygon's point count, so both are checked on their
    // own: a point may have its label but no line yet.
    for (int i = 0; i < polygon.Count() && i < static_cast<int>(lblP.size()); ++i) {
        lblP[static_cast<std::size_t>(i)]->hide();
        if (i < static_cast<int>(LinP.size())) LinP[static_cast<std::size_t>(i)]->hide();
    }
    // The polygon's record is changed last because the loop above still reads its count.
    HidePolygon(polygon);
    });
}

void Form01::Confcom_Click() {
    Settings& settings = state_.settings;
    settings.MapShowTownBounds = !settings.MapShowTownBounds;
    // The entry is looked up by name, so BuildMenus must have run before this is called.
    menuEntries["Confcom"]->setChecked(settings.MapShowTownBounds);
    const SwitchLook look = LayerSwitchLook(settings.MapShowTownBounds);
    // The "off" background here is plain white, not the one LayerSwitchLook gives.
    const QString back = settings.MapShowTownBounds ? ToQColor(look.back).name() : QString("#ffffff");
    if (QWidget* label = Control("lblLic" + QString::fromStdString(state_.options.UiToolbarSuffix))) {
        QString style = label->styleSheet();
        // Only the background part of the style is exchanged and the text colour stays: in
        // "background-color: #aaaaaa; color: #000000;" the piece up to and including the first
        // semicolon is replaced. A sheet without that part, or without a semicolon after it, is
        // set back unchanged.
        const int at = style.indexOf("background-color:");
        const int end = at < 0 ? -1 : style.indexOf(';', at);
        if (at >= 0 && end > at) style.replace(at, end - at + 1, "background-color: " + back + ";");
        label->setStyleSheet(style);
    }
}

void Form01::pictmp_Click() {
    pictmp->hide();
}

// Transmitter and site markers come with the map's markers.

// ---- Toolbar state ----

void Form01::ToolBarCk() {
    MapViewState& view = state_.mapView;
    const QString s = QString::fromStdString(state_.options.UiToolbarSuffix);
    // The member function hides the free one of the same name, so the nebw:: is needed; without it
    // the call would not reach the function that takes these arguments.
    const ToolbarState t = nebw::ToolBarCk(state_.map.MapScale, view.ZoomLevelIndex, view.ZoomLevelTable,
                                           view.BoundaryDetailLevel, view.TownDensityLevel);
    // The zoom index handed in may come back changed, and it is stored so that the view's record
    // agrees with the buttons.
    view.ZoomLevelIndex = t.ZoomLevelIndex;
    lblZin->setText(QString::fromStdString(t.lblZin));
    lblZot->setText(QString::fromStdString(t.lblZot));
    Control("imgZin" + s)->setEnabled(t.imgZinEnabled);
    Control("imgZot" + s)->setEnabled(t.imgZotEnabled);
    // An empty boundary part leaves these controls as they were. The buttons carry no suffix
    // because they exist on the horizontal bar only.
    if (t.boundary) {
        lblLim->setText(QString::fromStdString(t.boundary->less));
        lblLimiti->setText(QString::fromStdString(t.boundary->title));
        lblLip->setText(QString::fromStdString(t.boundary->more));
        Control("imgLim")->setEnabled(t.boundary->lessEnabled);
        Control("imgLip")->setEnabled(t.boundary->moreEnabled);
    }
    // Both town steppers are enabled first, so they stay usable when no town part comes back; when
    // there is one, it decides below.
    Control("imgNop" + s)->setEnabled(true);
    Control("imgNom" + s)->setEnabled(true);
    if (t.town) {
        static_cast<QLabel*>(Control("lblNom" + s))->setText(QString::fromStdString(t.town->less));
        static_cast<QLabel*>(Control("lblNomi" + s))->setText(QString::fromStdString(t.town->title));
        static_cast<QLabel*>(Control("lblNop" + s))->setText(QString::fromStdString(t.town->more));
        Control("imgNom" + s)->setEnabled(t.town->lessEnabled);
        Control("imgNop" + s)->setEnabled(t.town->moreEnabled);
    }
    // While this is set, LayerSwitch stops after the setting and the label. ToolBarCk is called in
    // the middle of a level step, and without the flag each call would repaint the map and save
    // the settings several times over.
    view.UiSyncing = true;
    const Settings& settings = state_.settings;
    const bool flags[6] = {settings.MapShowTownBounds, settings.MapShowProvBounds, settings.MapShowRegionBounds,
                           settings.MapShowHighways,   settings.MapShowRoads,      settings.MapShowSites};
    for (int i = 0; i < 6; ++i) {
        // Without the blocker a box that changes would call LayerSwitch through toggled, and the
        // loop below would call it a second time.
        const QSignalBlocker block(layerBoxes[i]);
        layerBoxes[i]->setChecked(flags[i]);
    }
    // Called for every layer, changed or not, because the label of the bar in use may still show
    // an old colour. The setting is written back with the value just copied from it.
    for (int i = 0; i < 6; ++i) LayerSwitch(i);
    view.UiSyncing = false;
}

// ---- Elevation colour modes ----

void Form01::DropProtectionResult() {
    // The result is dropped from the record as well as from the screen; otherwise PdvShown would
    // still let the toolbar's Print button pass with nothing else on the map.
    state_.protection.PdvMarkers.clear();
    state_.protection.PdvShown = false;
    picPdv->hide();
    Label7->show();
}

void Form01::MarkColourButtons(bool automatic) {
    const QString s = QString::fromStdString(state_.options.UiToolbarSuffix);
    // The cast gives null when the button is missing, so nothing happens then. The button of the
    // active mode gets border style 1 and the other 0.
    if (auto* dtm = qobject_cast<ToolImage*>(Control("imgDtm" + s))) dtm->SetBorderStyle(automatic ? 0 : 1);
    if (auto* dta = qobject_cast<ToolImage*>(Control("imgDta" + s))) dta->SetBorderStyle(automatic ? 1 : 0);
}

// The common road of the four colour commands. The toolbar buttons also drop the protection
// result, clear the site markers and, for automatic, bring back the saved range; the menu entries
// change the mode only, so a typed range stays in force after "DTM Auto".
void Form01::ColourMode(bool automatic, bool toolbar) {
    const UserCommand command = toolbar ? (automatic ? UserCommand::AutoColours : UserCommand::FixedColours)
                                        : (automatic ? UserCommand::AutoColoursMenu : UserCommand::FixedColoursMenu);
    RunCommand(Commands(), command, automatic ? "DTM Auto" : "DTM Fix", [this, automatic, toolbar] {
    MapViewState& view = state_.mapView;
    if (toolbar) {
        DropProtectionResult();
        ClearSiteMarkers();
        if (automatic && view.SavedElevValid) {
            // The saved range comes back rounded to whole numbers: 1843.4 becomes 1843. With the
            // usual rounding mode a half goes to the even neighbour, so 812.5 becomes 812.
            state_.terrain.dem.MapElevTop = std::nearbyint(view.SavedElevTop);
            state_.terrain.dem.MapElevBottom = std::nearbyint(view.SavedElevBottom);
            // Marks the saved range as used up, so that the next range typed in scaluser_Click
            // saves the automatic one afresh.
            view.SavedElevValid = false;
        }
    }
    if (!view.MapDemLoaded) LoadDEM();
    // Set before ShowMap, so that the map is painted in the mode just chosen.
    state_.settings.MapDtmAuto = automatic;
    MarkColourButtons(automatic);
    ShowMap();
    });
}

// First argument: automatic or fixed colours. Second: whether the command came from the toolbar,
// with its extra steps, or from the menu.
void Form01::imgDtm_Click() { ColourMode(false, true); }
void Form01::imgDta_Click() { ColourMode(true, true); }
void Form01::fixcar_Click() { ColourMode(false, false); }
void Form01::autocar_Click() { ColourMode(true, false); }

}  // namespace nebw
