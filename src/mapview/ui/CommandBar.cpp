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
    editor.ShowSlot(0);
    editor.show();
    editor.raise();
}

struct LayerInfo {
    const char* box;
    const char* label;
    const char* caption;
    const char* caption2;
};
constexpr LayerInfo kLayers[6] = {
    {"chkLic", "lblLic", "City Bound", "City"}, {"chkLpr", "lblLpr", "Prov Bound", "Prov"},
    {"chkLir", "lblLir", "Reg Bound", "Reg"},   {"chkHwy", "lblHwy", "Highway", "HWay"},
    {"chkStr", "lblStr", "Street", "Street"},  {"chkSit", "lblSit", "TX Site", "Site"},
};



// The study settings refreshed from the transmitters, then shown.
void OpenStudySettings(AppWindows& windows) {
    Form20& settings = windows.StudySettings();
    settings.chkf7();
    settings.show();
    settings.raise();
}

}  // namespace

CommandBar::CommandBar(MainFrame& frame, AppState& state, UserInteraction& ui, AppWindows& windows)
    : frame_(frame), state_(state), ui_(ui), windows_(&windows) {}

QWidget* CommandBar::BuildToolbar(bool vertical) {
    const QString s = vertical ? "2" : "";
    ToolbarSet& set = vertical ? this->vertical : horizontal;
    auto* bar = new QFrame(&frame_.Window());
    bar->setObjectName(vertical ? "picTool2" : "picTool");
    bar->setFrameShape(QFrame::StyledPanel);
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(bar))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(bar));
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(vertical ? 1 : 2);
    QFont small("DejaVu Sans", 7);

    auto add = [&](QWidget* w) {
        controls_[w->objectName()] = w;
        layout->addWidget(w, 0, Qt::AlignCenter);
    };
    auto image = [&](const QString& plain, const QString& vname, const QString& tip, auto handler) {
        auto* b = new ToolImage(vertical ? vname : plain, plain, tip, bar);
        QObject::connect(b, &QToolButton::clicked, &frame_.Window(), handler);
        add(b);
        return b;
    };
    auto caption = [&](const QString& name, const QString& text, QWidget* parent) {
        QLabel* l = Caption(name, text, parent);
        l->setFont(small);
        l->setAlignment(Qt::AlignCenter);
        controls_[name] = l;
        return l;
    };
    // A column of small labels (or, on the vertical bar, labels one under the other).
    auto column = [&](std::initializer_list<QWidget*> items) {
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
        RunCommand(Commands(), UserCommand::NewProject, "NewProject", [this] { frame_.OpenNewProject(); });
    });
    image("imgOpn", "imgOpn2", "Open Project", [this] {
        RunCommand(Commands(), UserCommand::OpenProject, "OpenProject", [this] { frame_.OpenExistingProject(); });
    });
    image("imgSav", "imgSav2", "Save Project", [this] {
        RunCommand(Commands(), UserCommand::SaveProject, "SaveProject", [this] { frame_.SaveProject(""); });
    });
    image("imgPrn", "imgprn2", "Print", [this] {
        RunCommand(Commands(), UserCommand::PrintProject, "Print", [this] {
        if (state_.mapView.MapContentKind != MapContentKind::Nothing || state_.protection.PdvShown) frame_.PrintProject();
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
    ToolImage* zot = set.imgZot = image("imgZot", "imgZot2", "Zoom Out", [this] { frame_.Canvas().imgZot_Click(); });
    if (!vertical) {
        lblZot = caption("lblZot", "", bar);
        column({zot, lblZot});
        layout->removeWidget(zot);
    }
    image("imgZwd", "imgZwd2", "Zoom Area", [this] { frame_.Canvas().imgZwd_Click(); });
    ToolImage* zin = set.imgZin = image("imgZin", "imgZin2", "Zoom In", [this] { frame_.Canvas().imgZin_Click(); });
    if (!vertical) {
        lblZin = caption("lblZin", "", bar);
        column({zin, lblZin});
        layout->removeWidget(zin);
    }
    image("imgPan", "imgPan2", "Pan", [this] { frame_.Canvas().imgPan_Click(); });

    // Town labels: title, the two steppers and their captions.
    QLabel* nomi = caption("lblNomi" + s, "Town", bar);
    nomi->setStyleSheet("color: red;");
    auto* nom = set.imgNom = new ToolImage("imgNom" + s, "imgNom", "Less Town", bar);
    nom->setFixedSize(vertical ? 34 : 22, 22);
    nom->setIconSize(QSize(18, 18));
    QObject::connect(nom, &QToolButton::clicked, &frame_.Window(), [this] { imgNom_Click(); });
    auto* nop = set.imgNop = new ToolImage("imgNop" + s, "imgNop", "More Town", bar);
    nop->setFixedSize(vertical ? 34 : 22, 22);
    nop->setIconSize(QSize(18, 18));
    QObject::connect(nop, &QToolButton::clicked, &frame_.Window(), [this] { imgNop_Click(); });
    QLabel* nomCaption = set.lblNom = caption("lblNom" + s, "", bar);
    QLabel* nopCaption = set.lblNop = caption("lblNop" + s, "", bar);
    set.lblNomi = nomi;
    if (vertical) {
        for (QWidget* w : {static_cast<QWidget*>(nomi), static_cast<QWidget*>(nom), static_cast<QWidget*>(nomCaption),
                           static_cast<QWidget*>(nop), static_cast<QWidget*>(nopCaption)})
            add(w);
    } else {
        auto* box = new QGridLayout;
        box->setSpacing(0);
        box->addWidget(nomi, 0, 0, 1, 2);
        box->addWidget(nom, 1, 0);
        box->addWidget(nop, 1, 1);
        box->addWidget(nomCaption, 2, 0);
        box->addWidget(nopCaption, 2, 1);
        for (QWidget* w : {static_cast<QWidget*>(nomi), static_cast<QWidget*>(nom), static_cast<QWidget*>(nop),
                           static_cast<QWidget*>(nomCaption), static_cast<QWidget*>(nopCaption)})
            controls_[w->objectName()] = w;
        layout->addLayout(box);
    }

    // The six layer switches: labels the user clicks.
    for (int group = 0; group < 2; ++group) {
        std::vector<QWidget*> labels;
        for (int i = group * 3; i < group * 3 + 3; ++i) {
            QLabel* l = caption(QString(kLayers[i].label) + s, vertical ? kLayers[i].caption2 : kLayers[i].caption, bar);
            l->setFrameShape(QFrame::Panel);
            l->setAutoFillBackground(true);
            l->setFixedSize(vertical ? 36 : 62, 12);
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(&frame_.Window());
            StyleLayerLabel(l, false);
            set.layerLabels[static_cast<std::size_t>(i)] = l;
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

    set.imgDtm = image("imgDtm", "imgDtm2", "Fixed Color Elevations", [this] { imgDtm_Click(); });
    set.imgDta = image("imgDta", "imgDta2", "Automatic Color Elevations", [this] { imgDta_Click(); });
    ToolImage* mask = set.imgExc = image("imgExc", "imgExc2", "Study Setting Mask", [this] { imgExc_Click(); });
    // Hidden while a study runs, the study setting button keeps its place, so that nothing on the
    // toolbar moves and the stop button fills exactly that place (ShowStopButton).
    QSizePolicy keepPlace = mask->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    mask->setSizePolicy(keepPlace);
    ToolImage* stop = set.imgStop = image("imgStop", "imgStop2", "Stop Study", [this] { imgStop_Click(); });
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

    if (!vertical) {
        // Boundary levels: hidden, kept up to date all the same.
        lblLimiti = caption("lblLimiti", "", bar);
        lblLim = caption("lblLim", "", bar);
        lblLip = caption("lblLip", "", bar);
        auto* lim = imgLim = new ToolImage("imgLim", "imgLim", "Less Administrative Boundaries", bar);
        auto* lip = imgLip = new ToolImage("imgLip", "imgLip", "More Administrative Boundaries", bar);
        QObject::connect(lim, &QToolButton::clicked, &frame_.Window(), [this] { imgLim_Click(); });
        QObject::connect(lip, &QToolButton::clicked, &frame_.Window(), [this] { imgLip_Click(); });
        for (QWidget* w : {static_cast<QWidget*>(lblLimiti), static_cast<QWidget*>(lim), static_cast<QWidget*>(lblLim),
                           static_cast<QWidget*>(lip), static_cast<QWidget*>(lblLip)}) {
            controls_[w->objectName()] = w;
            w->hide();
        }
        // The layer check boxes: never shown; the labels are the user's switches.
        for (int i = 0; i < 6; ++i) {
            layerBoxes[i] = new QCheckBox(bar);
            layerBoxes[i]->setObjectName(kLayers[i].box);
            layerBoxes[i]->hide();
            controls_[kLayers[i].box] = layerBoxes[i];
            QObject::connect(layerBoxes[i], &QCheckBox::toggled, &frame_.Window(), [this, i] { LayerSwitch(i); });
        }
    }
    layout->addStretch(1);
    return bar;
}

void CommandBar::BuildMenus() {
    struct Entry {
        const char* name;
        const char* caption;
        bool hidden;
        bool disabled;
    };
    auto entry = [this](QMenu* menu, const Entry& e, std::function<void()> handler) {
        QAction* action = menu->addAction(e.caption);
        action->setObjectName(e.name);
        action->setVisible(!e.hidden);
        action->setEnabled(!e.disabled);
        QObject::connect(action, &QAction::triggered, &frame_.Window(), std::move(handler));
        menuEntries[e.name] = action;
        return action;
    };
    mnufile = frame_.Window().menuBar()->addMenu("File");
    mnufile->setObjectName("mnufile");
    entry(mnufile, {"nuovo", "New Project", false, false}, [this] {
        RunCommand(Commands(), UserCommand::NewProject, "NewProject", [this] { frame_.OpenNewProject(); });
    });
    entry(mnufile, {"apri", "Open Project", false, false}, [this] {
        RunCommand(Commands(), UserCommand::OpenProject, "OpenProject", [this] { frame_.OpenExistingProject(); });
    });
    entry(mnufile, {"salva", "Save Project", false, false}, [this] {
        RunCommand(Commands(), UserCommand::SaveProject, "SaveProject", [this] { frame_.SaveProject(""); });
    });
    entry(mnufile, {"Optio", "Option", false, false}, [this] {
        RunCommand(Commands(), UserCommand::OptionMenu, "Option", [this] {
        windows_->ShowOptionSettings();
        });
    });
    entry(mnufile, {"stacopefin", "Print", false, false}, [this] {
        RunCommand(Commands(), UserCommand::PrintMenu, "Print", [this] { frame_.PrintProject(); });
    })->setShortcut(QKeySequence("Ctrl+P"));
    misure = entry(mnufile, {"misure", "Measure", false, false}, [this] { misure_Click(); });
    esci = entry(mnufile, {"esci", "Quit", false, false}, [this] {
        RunCommand(Commands(), UserCommand::Quit, "Quit", [this] { frame_.esci_Click(); });
    });
    mnufile->addSeparator()->setObjectName("mnuline1");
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

    QMenu* pos1 = frame_.Window().menuBar()->addMenu("dBase");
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
            ui_.Message(e.what());
        }
        });
    });

    QMenu* visualiz = frame_.Window().menuBar()->addMenu("Study");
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
        RunCommand(Commands(), UserCommand::LineOfSight, "Line of Sight", [this] { frame_.vista_Click(); });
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
    confcom->setCheckable(true);
    entry(cartina, {"visdett", "Find Max Elevation", false, false}, [this] { frame_.Canvas().visdett_Click(); });
    geosetup = entry(cartina, {"geosetup", "GeoDetail Setup", false, false}, [this] {
        RunCommand(Commands(), UserCommand::GeoDetailSetup, "GeoDetail Setup", [this] {
        windows_->ShowGeoDetail();
        });
    });
    QMenu* polig = visualiz->addMenu("Polygon");
    polig->setObjectName("polig");
    entry(polig, {"vispolig", "New Polygon", false, false}, [this] { frame_.Canvas().vispolig_Click(); });
    entry(polig, {"openpolig", "Open Polygon", false, false}, [this] { frame_.Canvas().openpolig_Click(); });
    entry(polig, {"savepolig", "Save Polygon", false, false}, [this] { frame_.Canvas().savepolig_Click(); });
    entry(polig, {"hidepolig", "Hide Polygon", false, false}, [this] { frame_.Canvas().hidepolig_Click(); });
    mpdvmenu = visualiz->addMenu("PDV");
    mpdvmenu->setObjectName("mpdvmenu");
    mpdvmenu->menuAction()->setVisible(false);
    mpdv = entry(mpdvmenu, {"mpdv", "PDV Rispetto", false, false}, [this] { mpdv_Click(); });
    mpdvbandi = entry(mpdvmenu, {"mpdvbandi", "PDV Bandi DVBT2", true, false}, [this] { mpdvbandi_Click(); });

    QMenu* exportMenu = frame_.Window().menuBar()->addMenu("Export");
    exportMenu->setObjectName("Export");
    entry(exportMenu, {"kmlgen", "Export to Google", false, false}, [this] {
        RunCommand(Commands(), UserCommand::ExportGoogle, "Export to Google", [this] {
        if (state_.mapView.MapContentKind == MapContentKind::Nothing) ui_.Message("Nothing to export ...", "Warning");
        else frame_.Canvas().ExportKmz(frame_.Canvas().ExportCells());
        });
    });
    entry(exportMenu, {"osmgen", "Export to OSM", true, false}, [this] {
        RunCommand(Commands(), UserCommand::ExportOsm, "Export to OSM", [this] {
        if (state_.mapView.MapContentKind == MapContentKind::Nothing) ui_.Message("Nothing to export ...", "Warning");
        else frame_.Canvas().ExportOsmPage(frame_.Canvas().ExportCells());
        });
    });
    entry(exportMenu, {"AMExp", "Export to AM", true, false}, [this] {
        RunCommand(Commands(), UserCommand::ExportAm, "Export to AM", [this] { frame_.AMExp_Click(); });
    });

    QMenu* punto = frame_.Window().menuBar()->addMenu("?");
    punto->setObjectName("punto");
    // No manual ships with the program: Help has nothing to open.
    entry(punto, {"help", "Help", true, false}, [] {});
    about = entry(punto, {"about", "About", false, false}, [this] {
        RunCommand(Commands(), UserCommand::About, "About", [this] {
        windows_->ShowAbout();
        });
    });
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

void CommandBar::StyleLayerLabel(QWidget* label, bool on) {
    const SwitchLook look = LayerSwitchLook(on);
    label->setStyleSheet(
        QString("background-color: %1; color: %2;").arg(ToQColor(look.back).name(), ToQColor(look.text).name()));
}

void CommandBar::chkLic_Click() { LayerSwitch(0); }

void CommandBar::chkLpr_Click() { LayerSwitch(1); }

void CommandBar::chkLir_Click() { LayerSwitch(2); }

void CommandBar::chkHwy_Click() { LayerSwitch(3); }

void CommandBar::chkStr_Click() { LayerSwitch(4); }

void CommandBar::chkSit_Click() { LayerSwitch(5); }

void CommandBar::LayerSwitch(int layer) {
    if ((layer == 0 || layer == 5) && state_.multiProject.MpActive) return;
    Settings& settings = state_.settings;
    bool* flags[6] = {&settings.MapShowTownBounds, &settings.MapShowProvBounds, &settings.MapShowRegionBounds,
                      &settings.MapShowHighways,   &settings.MapShowRoads,      &settings.MapShowSites};
    const bool on = layerBoxes[layer]->isChecked();
    *flags[layer] = on;
    StyleLayerLabel(Shown().layerLabels[static_cast<std::size_t>(layer)], on);
    if (state_.mapView.UiSyncing) return;
    if (layer == 5) {
        frame_.Canvas().DrawSiteMarkers();
    } else {
        frame_.Canvas().ClearMap();
        if (layer != 0 && state_.multiProject.MpActive) {
            windows_->MultiProject().MakeMpMap();
        } else {
            frame_.RefreshView();
        }
    }
    frame_.SaveINI();
}

void CommandBar::LayerLabelClick(int layer) {
    const UserCommand command =
        layer == 0 ? UserCommand::TownBoundsLayer : layer == 5 ? UserCommand::SitesLayer : UserCommand::OtherLayer;
    RunCommand(Commands(), command, kLayers[layer].caption, [this, layer] {
    QCheckBox* box = layerBoxes[layer];
    box->setChecked(!box->isChecked());
    });
}

void CommandBar::imgNom_Click() { LevelStep(true, +1); }

void CommandBar::imgNop_Click() { LevelStep(true, -1); }

void CommandBar::imgLim_Click() { LevelStep(false, +1); }

void CommandBar::imgLip_Click() { LevelStep(false, -1); }

void CommandBar::LevelStep(bool town, int delta) {
    const UserCommand command = town ? (delta > 0 ? UserCommand::TownLess : UserCommand::TownMore)
                                     : (delta > 0 ? UserCommand::BoundaryLess : UserCommand::BoundaryMore);
    RunCommand(Commands(), command, town ? "Town" : "Boundaries", [this, town, delta] {
    MapViewState& view = state_.mapView;
    int& level = town ? view.TownDensityLevel : view.BoundaryDetailLevel;
    const int next = level + delta;
    if (next < 0 || next > 7) {
        level = std::clamp(level, 0, 7);
        return;
    }
    level = next;
    ToolBarCk();
    frame_.Canvas().ClearMap();
    if (!state_.studies.StudyRunning && !view.UiSyncing) {
        if (!town) frame_.Comuni(state_.mapView.MapPrinting, false);
        else if (state_.multiProject.MpActive) {
            windows_->MultiProject().MakeMpMap();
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
    stopButton->setVisible(stop);
    mask->setVisible(!stop);
    if (stop) stopButton->raise();
}

void CommandBar::imgExc_Click() {
    RunCommand(
        Commands(), UserCommand::StudySettingMask, "Study Setting Mask", [this](CommandScope&) { StudySettingMask(); },
        [this] {
            windows_->MultiProject().MakeMpMap();
        });
}

void CommandBar::StudySettingMask() {
    MapViewState& view = state_.mapView;
    if (state_.multiProject.MpActive && view.MapContentKind == MapContentKind::Nothing) return;
    if (state_.multiProject.MpActive && view.MapContentKind == MapContentKind::MultiProjectMap) {
        windows_->MultiProject().MakeMpMap();
        return;
    }
    frame_.DropProtectionResult();
    frame_.Canvas().Label55->setText("Field");
    if (!view.MapDemLoaded) frame_.LoadDEM();
    if (!view.MapShown) frame_.ShowMap();
    OpenStudySettings(*windows_);
}

void CommandBar::copertfine_Click() {
    RunCommand(Commands(), UserCommand::StudyConfiguration, "Study Configuration", [this] {
    frame_.Canvas().Label55->setText("Field");
    if (!state_.mapView.MapDemLoaded) frame_.LoadDEM();
    OpenStudySettings(*windows_);
    });
}

void CommandBar::imgStop_Click() {
    RunCommand(Commands(), UserCommand::StopStudy, "Stop Study", [this] {
    if (ui_.AskYesNo("Stop Study?", "") != Answer::Yes) return;
    state_.mapView.StudyStop = true;
    state_.mapView.PopStop = true;
    frame_.ShowStatusProgress(-1);
    frame_.ShowStatusText("");
    ShowStopButton(false);
    });
}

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
    state_.studies.StudyRunning = true;
    ShowStopButton(true);
    // Put back however the check ends, an exception included.
    struct Running {
        SideColumn& w;
        ~Running() { w.ProtectionCheckRunning(false); }
    } running{frame_.Side()};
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
    if (!top || top->empty()) return;
    const auto step = ui_.InputText("Elevation Step", "Step", "50");
    if (!step || step->empty()) return;
    const UserElevationReading reading = UserElevationRangeFor(*top, *step);
    if (reading.refusal) {
        ui_.Message(*reading.refusal);
        return;
    }
    const std::optional<UserElevationRange>& range = reading.range;
    // A second typed range keeps the automatic range saved by the first.
    if (!view.SavedElevValid) {
        view.SavedElevTop = dem.MapElevTop;
        view.SavedElevBottom = dem.MapElevBottom;
        view.SavedElevValid = true;
    }
    dem.MapElevTop = range->MapElevTop;
    dem.MapElevBottom = range->MapElevBottom;
    state_.settings.MapDtmAuto = true;
    MarkColourButtons(true);
    frame_.ShowMap();
    });
}

void CommandBar::misure_Click() {
    RunCommand(Commands(), UserCommand::Measure, "Measure", [this] {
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
    const QString back = settings.MapShowTownBounds ? ToQColor(look.back).name() : QString("#ffffff");
    if (QWidget* label = Shown().layerLabels[0]) {
        QString style = label->styleSheet();
        const int at = style.indexOf("background-color:");
        const int end = at < 0 ? -1 : style.indexOf(';', at);
        if (at >= 0 && end > at) style.replace(at, end - at + 1, "background-color: " + back + ";");
        label->setStyleSheet(style);
    }
}

void CommandBar::ToolBarCk() {
    MapViewState& view = state_.mapView;
    const ToolbarState t = nebw::ToolBarCk(state_.map.MapScale, view.ZoomLevelIndex, view.ZoomLevelTable,
                                           view.BoundaryDetailLevel, view.TownDensityLevel);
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
    set.imgNop->setEnabled(true);
    set.imgNom->setEnabled(true);
    if (t.town) {
        set.lblNom->setText(QString::fromStdString(t.town->less));
        set.lblNomi->setText(QString::fromStdString(t.town->title));
        set.lblNop->setText(QString::fromStdString(t.town->more));
        set.imgNom->setEnabled(t.town->lessEnabled);
        set.imgNop->setEnabled(t.town->moreEnabled);
    }
    view.UiSyncing = true;
    const Settings& settings = state_.settings;
    const bool flags[6] = {settings.MapShowTownBounds, settings.MapShowProvBounds, settings.MapShowRegionBounds,
                           settings.MapShowHighways,   settings.MapShowRoads,      settings.MapShowSites};
    for (int i = 0; i < 6; ++i) {
        const QSignalBlocker block(layerBoxes[i]);
        layerBoxes[i]->setChecked(flags[i]);
    }
    for (int i = 0; i < 6; ++i) LayerSwitch(i);
    view.UiSyncing = false;
}

void CommandBar::MarkColourButtons(bool automatic) {
    Shown().imgDtm->SetBorderStyle(automatic ? 0 : 1);
    Shown().imgDta->SetBorderStyle(automatic ? 1 : 0);
}

void CommandBar::ColourMode(bool automatic, bool toolbar) {
    const UserCommand command = toolbar ? (automatic ? UserCommand::AutoColours : UserCommand::FixedColours)
                                        : (automatic ? UserCommand::AutoColoursMenu : UserCommand::FixedColoursMenu);
    RunCommand(Commands(), command, automatic ? "DTM Auto" : "DTM Fix", [this, automatic, toolbar] {
    MapViewState& view = state_.mapView;
    if (toolbar) {
        frame_.DropProtectionResult();
        frame_.Canvas().ClearSiteMarkers();
        if (automatic && view.SavedElevValid) {
            state_.terrain.dem.MapElevTop = std::nearbyint(view.SavedElevTop);
            state_.terrain.dem.MapElevBottom = std::nearbyint(view.SavedElevBottom);
            view.SavedElevValid = false;
        }
    }
    if (!view.MapDemLoaded) frame_.LoadDEM();
    state_.settings.MapDtmAuto = automatic;
    MarkColourButtons(automatic);
    frame_.ShowMap();
    });
}

void CommandBar::imgDtm_Click() { ColourMode(false, true); }

void CommandBar::imgDta_Click() { ColourMode(true, true); }

void CommandBar::fixcar_Click() { ColourMode(false, false); }

void CommandBar::autocar_Click() { ColourMode(true, false); }

void CommandBar::ShowRoadsOff() {
    state_.settings.MapShowRoads = false;
    StyleLayerLabel(Shown().layerLabels[4], false);
}

void CommandBar::ShowMeasureMenu() { misure->setVisible(true); }

void CommandBar::ShowServiceMenus(const ServiceSetup& setup) {
    mpdvmenu->menuAction()->setVisible(setup.mpdvmenuVisible);
    if (setup.mpdvVisible) mpdv->setVisible(*setup.mpdvVisible);
    mpdvbandi->setVisible(setup.mpdvbandiVisible);
}

void CommandBar::ShowRecentEntry(int index, const std::string& path) {
    QAction* entry = oldfile[index];
    entry->setText(QString::fromStdString(path));
    entry->setVisible(true);
}

void CommandBar::ProjectToolbarEnabled(bool enabled) {
    Shown().bar->setEnabled(enabled);
}

void CommandBar::ShowRecentProjects() {
    const auto& list = state_.settings.PrjRecentFiles;
    for (int i = 1; i <= kRecentProjectCount; ++i) {
        QAction* entry = oldfile[i];
        QObject::disconnect(entry, nullptr, &frame_.Window(), nullptr);
        QObject::connect(entry, &QAction::triggered, &frame_.Window(), [this, i] {
            RunCommand(Commands(), UserCommand::RecentProject, "OpenProject", [this, i] { frame_.oldfile_Click(i); });
        });
        const std::string& path = list[static_cast<std::size_t>(i)];
        if (!FileExists(path)) continue;
        entry->setText(QString::fromStdString(path));
        entry->setVisible(true);
    }
}

CommandEnv CommandBar::Commands() { return frame_.Commands(); }

int CommandBar::LayerOfLabel(const QString& objectName) {
    for (int i = 0; i < 6; ++i) {
        const QString name = kLayers[i].label;
        if (objectName == name || objectName == name + "2") return i;
    }
    return -1;
}

CommandBar::ToolbarSet& CommandBar::Shown() { return state_.options.UiToolbarSuffix == "2" ? vertical : horizontal; }

QWidget* CommandBar::Control(const QString& name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

}  // namespace nebw
