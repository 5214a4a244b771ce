/*
 * Builds the program's windows on demand and wires them to the shared application state, to the
 * interaction seam and to each other. An accessor creates its window when the pointer is null and
 * otherwise returns the one there is, while the IfLoaded variants just look. The pointers are
 * QPointers, so a window that deletes itself on closing leaves null behind and the next accessor
 * call builds a new one. Callbacks given to the windows capture this shell, which therefore has to
 * outlive them. Command runs, option changes and curve loading pass through here, so that the
 * model is updated and the affected windows follow.
 */
#include "app/ui/AppWindows.h"

#include "app/AppState.h"
#include "app/ProjectFlowsOf.h"
#include "app/ui/SettingsRoundTrip.h"
#include "app/ui/SiteLists.h"
#include "core/ui/ColourDialog.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/ui/QtColour.h"
#include "core/ui/SortedComboBox.h"
#include "core/ui/WindowKit.h"
#include "mapview/OptionEffects.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/MapPopupMenuWindow.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "maintenance/ui/AdminWindow.h"
#include "maintenance/ui/UpdatePackageWindow.h"
#include "measurements/ui/MeasurementViewers.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "protection/ui/TenderWindow.h"
#include "measurements/ui/LogMergeWindow.h"
#include "radiolink/ui/PathFinderWindow.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "project/ProjectFlows.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "protection/ui/PdvDialog.h"
#include "reports/ui/PrinterSelectionWindow.h"
#include "reports/ui/ReportPageWindow.h"
#include "startup/ui/AboutBox.h"
#include "startup/ui/CofdmWindow.h"
#include "startup/ui/GeodataSettingsWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSettings.h"
#include "stations/TxCard.h"
#include "stations/ui/AntennaPatternWindow.h"
#include "stations/ui/DatabaseChoiceWindow.h"
#include "stations/ui/ErpWindow.h"
#include "stations/ui/SiteManagerWindow.h"
#include "stations/ui/StationEditor.h"
#include "stations/ui/TxCard.h"
#include "studies/ui/StudySettingsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <exception>

namespace nebw {

namespace {

// The default for chooseColour. It stands outside the class because inside it the name
// ChooseColour finds the member function, which itself calls chooseColour.
std::optional<std::int32_t> AskColour(std::int32_t initial) { return ChooseColour(initial); }

// Works on a window that was never created or has already deleted itself: the pointer is null
// then, and deleting null does nothing. After a deletion the QPointer reads null by itself.
template <class W>
void Drop(QPointer<W>& window) {
    delete window.data();
}

}  // namespace

// The strip is made before there is a main window, so its callbacks test form01_ at each call
// instead of holding the window. Text, progress and picture updates that arrive without a main
// window are dropped.
AppWindows::AppWindows(AppState& appState, UserInteraction& interaction)
    : chooseColour(AskColour), state(appState), ui(interaction),
      mainStrip_(std::make_unique<StatusStripInteraction>(
          interaction,
          [this](const std::string& text) {
              if (form01_) form01_->ShowStatusText(text);
          },
          [this](double fraction) {
              if (form01_) form01_->ShowStatusProgress(fraction);
          },
          [this] {
              if (form01_) form01_->Canvas().ShowPictureNow();
          })) {}

AppWindows::~AppWindows() {
    // Windows that reach into others go first.
    Drop(frmPDV_);
    Drop(printA4_);
    Drop(frmPrinterSelection_);
    Drop(formPDVB_);
    Drop(form21_);
    Drop(form03_);
    Drop(form10_);
    Drop(form18_);
    Drop(form06_);
    Drop(form15_);
    Drop(formGeoDet_);
    Drop(form17_);
    Drop(frmEirp_);
    Drop(form11_);
    Drop(form02_);
    Drop(form13_);
    Drop(form14_);
    Drop(form16_);
    Drop(form24_);
    Drop(form26_);
    Drop(form28_);
    Drop(formQirx_);
    Drop(form12_);
    Drop(form04_);
    Drop(form05_);
    Drop(form08Prt_);
    Drop(form08_);
    Drop(form09_);
    Drop(form20_);
    // The main window goes after the windows above, because several of them (the report page, the
    // PDV dialog, the measurement viewers) were constructed with it.
    Drop(form01_);
}

// Building the list opens nothing; a window is created when its entry's open is called. Accessor
// entries create without showing, while entries that go through a Show function also bring the
// window up, since that function is what creates it.
std::vector<AppWindowEntry> AppWindows::EveryWindow() {
    auto entry = [](const char* name, std::function<QWidget*()> open) { return AppWindowEntry{name, std::move(open)}; };
    return {
        entry("Form03", [this] { return &NewProject(); }),
        entry("Form01", [this] { return &Main(); }),
        entry("Form02", [this] { return &Profile(); }),
        entry("Form04", [this] { return &RadioLink(); }),
        entry("Form05", [this] { return &StationEditor(); }),
        entry("Form06", [this] { return &OptionSettings(); }),
        entry("Form08", [this] { return &LinkResult(); }),
        entry("Form08_Prt", [this] { return &LinkPrint(); }),
        entry("Form10", [this] { return &SiteManager(); }),
        entry("Form11", [this] { return &TxCard(); }),
        entry("Form12",
              [this]() -> QWidget* {
                  ShowAbout();
                  return form12_;
              }),
        entry("Form13", [this] { return &MeasurementFm(); }),
        entry("Form14", [this] { return &MergeLogFiles(); }),
        entry("Form15", [this] { return &Cofdm(); }),
        entry("Form16", [this] { return &PathFinder(); }),
        entry("Form17",
              [this]() -> QWidget* {
                  ShowAntennaPattern(kAntennaScratchSlot);
                  return form17_;
              }),
        entry("Form18", [this] { return &DatabaseChoice(); }),
        entry("Form20", [this] { return &StudySettings(); }),
        entry("Form21", [this] { return &MapMenu(); }),
        entry("Form24", [this] { return &PointStudy(); }),
        entry("Form26", [this] { return &MapPointStudy(); }),
        entry("Form28", [this] { return &EchoPattern(); }),
        entry("Form31",
              [this]() -> QWidget* {
                  ShowUpdateFiles();
                  return form31_;
              }),
        entry("FormGeoDet", [this] { return &GeoDetail(); }),
        entry("FormPDVB", [this] { return &Tender(); }),
        entry("FormQirx", [this] { return &MeasurementDab(); }),
        entry("frmAdmin",
              [this]() -> QWidget* {
                  ShowAdmin();
                  return frmAdmin_;
              }),
        entry("frmEirp",
              [this]() -> QWidget* {
                  // Creates nothing while the station editor shows no slot, so the pointer
                  // returned next can be null and a caller has to test it.
                  ShowErpTables();
                  return frmEirp_;
              }),
        entry("frmPDV", [this] { return &PdvDialog(); }),
        entry("frmPrinterSelection", [this] { return &PrinterSelection(); }),
        // Last: showing it opens multi-project mode, which other windows' commands refuse.
        entry("Form09", [this] { return &MultiProject(); }),
        entry("PrintA4",
              [this]() -> QWidget* {
                  // Creates the page without printing. A page left from here is deleted by the
                  // next PrintReport, which starts with a new one.
                  if (!printA4_) printA4_ = new PrintA4(state, ui, Main());
                  return printA4_;
              }),
    };
}

// These lookups create nothing and give null for a window not loaded. Use them where the load
// handler of a new window would be an unwanted side effect.
Form03* AppWindows::NewProjectIfLoaded() const { return form03_; }
Form04* AppWindows::RadioLinkIfLoaded() const { return form04_; }
Form10* AppWindows::SiteManagerIfLoaded() const { return form10_; }
Form05* AppWindows::StationEditorIfLoaded() const { return form05_; }

// The flag is set first so that whatever programEnd sets off can already see that the program is
// ending.
void AppWindows::EndProgram() {
    state.program.AppQuitting = true;
    if (programEnd) programEnd();
}

void AppWindows::SaveINI() { nebw::SaveINI(*this); }

void AppWindows::ShowSiteNames() { nebw::ShowSiteNames(*this); }

void AppWindows::ShowSiteNames(std::vector<std::string> names) { nebw::ShowSiteNames(*this, std::move(names)); }

void AppWindows::ShowSiteInStartDialog() {
    // The dialog is not created for this, because creating it would run the start-up loader.
    if (!form03_) return;
    const Settings& settings = state.settings;
    form03_->ShowSite(settings.SiteLongitude, settings.SiteLatitude, settings.SiteSearch, settings.SiteName);
}

// Creates the study settings window if need be, but does not show it.
void AppWindows::StudySettingsFromSlots() { StudySettings().chkf7(); }

void AppWindows::ShowStudySettings() {
    Form20& settings = StudySettings();
    settings.show();
    settings.raise();
}

void AppWindows::ShowOutsideMapMarks() { StudySettings().ShowOutsideMapMarks(state.studies.columns.txOutMap); }

SettingsLoadResult AppWindows::LoadINI() { return nebw::LoadINI(*this); }

// An unset chooser gives nullopt, so a caller has to be ready to go on without a new colour.
std::optional<std::int32_t> AppWindows::ChooseColour(std::int32_t initial) {
    if (!chooseColour) return std::nullopt;
    return chooseColour(initial);
}

Form01& AppWindows::Main() {
    BuildMainWindow();
    return *form01_;
}

void AppWindows::BuildMainWindow() {
    if (form01_) return;
    // The pointer is set before Form_Load runs, so code in the load that asks for Main gets this
    // window and does not start building a second one. programEnd is set before the load for a
    // similar reason: the load can already use it.
    form01_ = new Form01(state, ui, *this);
    form01_->programEnd = [this] { EndProgram(); };
    form01_->Form_Load();
}

void AppWindows::ShowMainWindow() {
    BuildMainWindow();
    form01_->show();
}

bool AppWindows::MainWindowShown() const { return form01_ && form01_->isVisible(); }

Form03& AppWindows::NewProject() {
    if (!form03_) {
        form03_ = new Form03(state, *this, ui);
        // Closing deletes the dialog and form03_ becomes null, so a reference obtained earlier
        // must not be kept across a close.
        form03_->setAttribute(Qt::WA_DeleteOnClose);
        form03_->Form_Load();
    }
    return *form03_;
}

Form04& AppWindows::RadioLink() {
    if (!form04_) form04_ = new Form04(state, ui, this);
    return *form04_;
}

Form05& AppWindows::StationEditor() {
    if (!form05_) {
        form05_ = new Form05(state, ui, *this);
        form05_->Form_Load();
    }
    return *form05_;
}

// The window gets the parts of the state it edits, and its callbacks lead back to the shell for
// whatever concerns other windows. The callbacks are set once, at creation; the project service is
// set again at every call.
Form06& AppWindows::OptionSettings() {
    if (!form06_) {
        form06_ = new Form06(state.options, state.propagation.OwnCurveTable, state.program.AppPath,
                             state.project.PrjService, ui);
        // Reads the shell's chooser at the time of the call, so one replaced after this window was
        // built still takes effect.
        form06_->chooseColour = [this](std::int32_t initial) { return chooseColour(initial); };
        form06_->cofdmWindow = [this] { return &Cofdm(); };
        form06_->runCommand = Runner();
        form06_->loadCurves = [this] { return nebw::LoadCurves(state, ui); };
        form06_->settingSaved = [this](const OptionChanges& changes) {
            // The cached path results were computed with the settings of before.
            if (changes.pathsChanged) state.studies.TxCornerGrids.ClearPathResults();
            // The model is changed first and the effects tell what the windows have to do about
            // it. They are handled one by one below, and several can apply to the same save.
            const OptionEffects effects = ApplyOptionChanges(changes, state.options, state.mapView, state.protection,
                                                             state.multiProject.MpActive, state.multiProject.PopThreshold);
            // Builds the main window if there is none yet, so the steps below can rely on it.
            Form01& main = Main();
            if (effects.dropProtectionResult) main.DropProtectionResult();
            // The status label names the model and the percentages the next study uses.
            if (changes.setChanged) main.ShowTransmitters();
            // The order counts: the new dimensions are set and the old map is cleared before the
            // view is refreshed. The options are saved in between, and a failed save is reported
            // without stopping the refresh.
            if (effects.relayout) {
                main.SetForm1Dimension();
                state.bus.Announce(ViewChanges{}.Add(ViewChange::MapCleared));
                try {
                    SaveFileOption(state.options, state.program.AppPath, "option", state.project.PrjService);
                } catch (const std::exception& e) {
                    ui.Message(std::string("SaveFileOption error... ") + e.what());
                }
                main.RefreshView();
            }
            // Writes the options kept for multi-project mode, using that mode's own service beside
            // the project's. A failure is reported and the remaining effects still run.
            if (effects.saveMultiProjectOptions) {
                try {
                    KeepMpOptions(state.options, state.program.AppPath, state.project.PrjService,
                                  state.multiProject.MpOptionsService);
                } catch (const std::exception& e) {
                    ui.Message(std::string("SaveFileOption error... ") + e.what());
                }
            }
            // A changed threshold takes precedence over remaking the joined map. If both effects
            // are set, the user gets the message and the multi-project window shows the new
            // threshold, but the map is neither cleared nor joined again here.
            if (effects.thresholdChanged) {
                ui.Message(kMpThresholdChangedMessage);
                MultiProject().ShowChangedThreshold(effects.PopThreshold);
            } else if (effects.remakeJoinedMap) {
                state.bus.Announce(ViewChanges{}.Add(ViewChange::MapCleared));
                Main().ShowJoinedMap();
            }
        };
    }
    // The dialog is kept between uses while the project's service may change, so the value given
    // at construction is refreshed for each caller.
    form06_->SetService(state.project.PrjService);
    return *form06_;
}

// The result window and its print copy are two objects of one class under separate pointers, so
// both can be loaded together and the copy can be unloaded alone.
Form08& AppWindows::LinkResult() {
    if (!form08_) form08_ = new Form08(state, ui, *this, /*printCopy=*/false);
    return *form08_;
}

Form08& AppWindows::LinkPrint() {
    if (!form08Prt_) form08Prt_ = new Form08(state, ui, *this, /*printCopy=*/true);
    return *form08Prt_;
}

Form08* AppWindows::LinkResultIfLoaded() const { return form08_; }
Form08* AppWindows::LinkPrintIfLoaded() const { return form08Prt_; }

void AppWindows::UnloadLinkPrint() { Drop(form08Prt_); }

void AppWindows::RefillSiteLists(SiteListRule rule) {
    std::vector<std::string> names;
    // When the site file cannot be read, the message is shown and names stays empty, so the lists
    // are then refilled with no names instead of keeping the earlier ones.
    try {
        names = SiteListNames(state.settings.DbSitePath, rule);
    } catch (const std::exception& e) {
        ui.Message(e.what());
    }
    // Form10's list is among them once that window is loaded (SiteManagerIfLoaded).
    nebw::ShowSiteNames(*this, names);
}

Form09& AppWindows::MultiProject() {
    if (!form09_) {
        // Closing unloads it: the next use loads a fresh window (and opens multi-project mode again).
        form09_ = new Form09(state, ui, *this);
        form09_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *form09_;
}

Form10& AppWindows::SiteManager() {
    if (!form10_) {
        form10_ = new Form10(state, siteManager, ui);
        form10_->setAttribute(Qt::WA_DeleteOnClose);
        // The window set is handed over before Form_Load, so the load can already reach the other
        // windows.
        form10_->SetWindows(this);
        form10_->Form_Load();
    }
    return *form10_;
}

Form18& AppWindows::DatabaseChoice() {
    if (!form18_) {
        form18_ = new Form18(state, ui);
        form18_->SetWindows(this);
    }
    return *form18_;
}

Form15& AppWindows::Cofdm() {
    if (!form15_) {
        form15_ = new Form15(state.options, state.program.AppPath, state.project.PrjService, ui);
        form15_->programEnd = [this] { EndProgram(); };
        form15_->runCommand = Runner();
        // Storing in this window turns the option dialog to its quality page, creating the dialog
        // if it is not there. The two windows refer to each other, but through callbacks that run
        // later, so neither creates the other while being built.
        QObject::connect(form15_, &Form15::Stored, [this] { OptionSettings().ShowPage(Form06::kQuality); });
    }
    return *form15_;
}

// The shell is handed over before Form_Load here too; keep that order, since the load may ask for
// other windows.
Form20& AppWindows::StudySettings() {
    if (!form20_) {
        form20_ = new Form20(state, ui);
        form20_->SetWindows(this);
        form20_->Form_Load();
    }
    return *form20_;
}

FormGeoDet& AppWindows::GeoDetail() {
    if (!formGeoDet_) {
        formGeoDet_ = new FormGeoDet(state.geoDetail, state.program.AppPath, ui);
        // Looked up at each call, as for the option dialog.
        formGeoDet_->chooseColour = [this](std::int32_t initial) { return chooseColour(initial); };
        formGeoDet_->runCommand = Runner();
    }
    return *formGeoDet_;
}

frmPrinterSelection& AppWindows::PrinterSelection() {
    if (!frmPrinterSelection_) frmPrinterSelection_ = new frmPrinterSelection(ui);
    return *frmPrinterSelection_;
}

// Reuses the one selection window; the caller passes the current printer and the paper size choice
// anew each time.
std::optional<PrinterChoice> AppWindows::ChoosePrinter(const std::string& currentPrinter, bool showPaperSize) {
    return PrinterSelection().Choose(currentPrinter, showPaperSize);
}

void AppWindows::PrintReport() {
    // Removes a page left by an earlier opening, so that the print command starts from a fresh
    // one.
    delete printA4_;
    printA4_ = new PrintA4(state, ui, Main());
    // Deletes the page when PrintReport is left, by return or by exception. It holds the QPointer
    // and not the raw window, so a page already deleted during printing is not deleted twice.
    struct Discard {
        QPointer<PrintA4>& window;
        ~Discard() { delete window; }
    } discard{printA4_};
    printA4_->Print1stPage();
}

PrintA4* AppWindows::ReportPageIfLoaded() const { return printA4_; }

void AppWindows::ShowOptionSettings() {
    Form06& dialog = OptionSettings();
    dialog.ShowPage(Form06::kField);
    dialog.show();
    dialog.raise();
}

void AppWindows::ShowGeoDetail() {
    FormGeoDet& window = GeoDetail();
    window.show();
    window.raise();
}

void AppWindows::ShowAbout() {
    if (!form12_) form12_ = new Form12(state.program);
    form12_->show();
    form12_->raise();
}

void AppWindows::ShowUpdateFiles() {
    if (!form31_) form31_ = new Form31(state.program.AppPath, ui, Runner());
    form31_->show();
    form31_->raise();
}

void AppWindows::ShowAdmin() {
    // The project folder is passed as a function, because the window is kept while the folder can
    // change; a copied string would stay at the folder of the first opening.
    if (!frmAdmin_)
        frmAdmin_ = new frmAdmin(state.program.AppPath, [this] { return state.settings.PrjFolder; }, ui, Runner());
    frmAdmin_->show();
    frmAdmin_->raise();
}

void AppWindows::ShowCofdm() {
    Form15& window = Cofdm();
    // The window was built with the service of that moment, so the current one is set before it is
    // shown or activated.
    window.SetPrjService(state.project.PrjService);
    // Showing a window that is already visible does nothing in Qt, so its activation handler is
    // called directly to make it take up the new service.
    if (window.isVisible()) window.Form_Activate();  // showing it activates it
    else window.show();
    window.raise();
}

FormPDVB& AppWindows::Tender() {
    if (!formPDVB_) {
        formPDVB_ = new FormPDVB(state, ui);
        formPDVB_->runCommand = Runner();
    }
    return *formPDVB_;
}

void AppWindows::ShowTender() {
    FormPDVB& window = Tender();
    window.show();
    window.raise();
}

frmPDV& AppWindows::PdvDialog() {
    if (!frmPDV_) {
        // Main() builds the main window first if it is missing, so the dialog gets a real one.
        frmPDV_ = new frmPDV(state, this, &Main());
        frmPDV_->setAttribute(Qt::WA_DeleteOnClose);
        frmPDV_->Form_Load();
    }
    return *frmPDV_;
}

frmPDV* AppWindows::PdvDialogIfLoaded() const { return frmPDV_.data(); }

void AppWindows::ShowPdvDialog() {
    frmPDV& dialog = PdvDialog();
    // Set before show, because Qt applies a change of modality to a hidden window and not to one
    // already on screen.
    dialog.setModal(false);
    dialog.show();
    dialog.raise();
}

void AppWindows::ShowErpTables() {
    // Asking for the editor creates it if it is not loaded. A negative slot means that none is
    // shown, and then no table window is created or changed.
    const int s = StationEditor().ShownSlot();
    if (s < 0) return;
    if (!frmEirp_) {
        frmEirp_ = new frmEirp(state.stations);
        frmEirp_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // An open table is computed again, so it never shows a slot the editor has left.
    frmEirp_->Form_Load(s);
    frmEirp_->show();
    frmEirp_->raise();
}

void AppWindows::ShowAntennaPattern(int slot) {
    if (!form17_) {
        form17_ = new Form17(state.stations, ui);
        form17_->setAttribute(Qt::WA_DeleteOnClose);
    }
    form17_->show();
    form17_->raise();
    // Runs at every call, so a window already open changes to the pattern of the slot now asked
    // for.
    form17_->DrawAntenna(slot, 0, 0);
}

Form11& AppWindows::TxCard() {
    // Made without the program state; its contents arrive through FillTxCard.
    if (!form11_) form11_ = new Form11;
    return *form11_;
}

Form02& AppWindows::Profile() {
    if (!form02_) form02_ = new Form02;
    return *form02_;
}

Form16& AppWindows::PathFinder() {
    if (!form16_) form16_ = new Form16(state, ui, *this);
    return *form16_;
}

Form24& AppWindows::PointStudy() {
    if (!form24_) {
        form24_ = new Form24(state, ui, *this);
        CentreOnScreen(*form24_);  // a thousand pixels wide: where the desktop puts it, it may not fit
    }
    return *form24_;
}

Form26& AppWindows::MapPointStudy() {
    if (!form26_) form26_ = new Form26(state, ui, *this);
    return *form26_;
}

Form28& AppWindows::EchoPattern() {
    if (!form28_) form28_ = new Form28(state, ui, *this);
    return *form28_;
}

Form02* AppWindows::ProfileIfLoaded() const { return form02_; }
Form24* AppWindows::PointStudyIfLoaded() const { return form24_; }
Form26* AppWindows::MapPointStudyIfLoaded() const { return form26_; }
Form28* AppWindows::EchoPatternIfLoaded() const { return form28_; }

Form21& AppWindows::MapMenu() {
    if (!form21_) form21_ = new Form21(state, ui, *this);
    return *form21_;
}

Form21* AppWindows::MapMenuIfLoaded() const { return form21_; }
Form13* AppWindows::MeasurementFmIfLoaded() const { return form13_; }
FormQirx* AppWindows::MeasurementDabIfLoaded() const { return formQirx_; }

Form14& AppWindows::MergeLogFiles() {
    if (!form14_) {
        form14_ = new Form14(state, ui);
        form14_->runCommand = Runner();
        form14_->saveSettings = [this] { nebw::SaveINI(*this); };
        // The two kinds differ. After an FM merge the viewer comes forward if it is already
        // loaded, and otherwise nothing is shown; after a DAB merge the viewer is created if need
        // be. For another kind viewer stays null and the callback ends.
        form14_->merged = [this](LogMergeKind kind) {
            QWidget* viewer = nullptr;
            if (kind == LogMergeKind::Fm) viewer = MeasurementFmIfLoaded();
            if (kind == LogMergeKind::Dab) viewer = &MeasurementDab();
            if (!viewer) return;
            viewer->show();
            viewer->raise();
        };
    }
    return *form14_;
}

Form14* AppWindows::MergeLogFilesIfLoaded() const { return form14_; }

void AppWindows::ShowMergeLogFiles() {
    Form14& window = MergeLogFiles();
    // The dialog is kept between uses, so the paths of the last merge have to be emptied before it
    // is shown again.
    window.ClearPaths();
    window.show();
    window.raise();
}

Form13& AppWindows::MeasurementFm() {
    if (!form13_) {
        form13_ = new Form13(state, this, &Main());
        form13_->setAttribute(Qt::WA_DeleteOnClose);
        form13_->Form_Load();
        // Done at creation alone, so asking for a viewer that is already open does not move it
        // from where the user put it.
        CentreOnScreen(*form13_);
    }
    return *form13_;
}

FormQirx& AppWindows::MeasurementDab() {
    if (!formQirx_) {
        formQirx_ = new FormQirx(state, this, &Main());
        formQirx_->setAttribute(Qt::WA_DeleteOnClose);
        formQirx_->Form_Load();
        CentreOnScreen(*formQirx_);
    }
    return *formQirx_;
}


bool AppWindows::LoadFileOption(const std::string& fil, const std::string& srv) {
    // Once the option dialog exists, the load goes through it, with the project's current service
    // set first. Without it the options are read straight into the state, and no dialog is created
    // for the purpose.
    if (form06_) {
        form06_->SetService(state.project.PrjService);
        return form06_->LoadFileOption(fil, srv);
    }
    return nebw::LoadFileOption(state.options, state.program.AppPath, fil, srv, ui);
}

CommandEnv AppWindows::Commands() {
    // The callbacks look at the window pointers when they run, so a main or multi-project window
    // created or closed after this call is handled correctly. They hold this shell, so the result
    // must not outlive it.
    return {state, ui,
            [this](const std::string& text) {
                if (form01_) form01_->ShowStatusText(text);
            },
            [this] { ShowMultiProjectIfLoaded(); }};
}

void AppWindows::ShowMultiProjectIfLoaded() {
    // Does not create the window, because a new one would open multi-project mode.
    if (!form09_) return;
    form09_->show();
    form09_->raise();
    form09_->activateWindow();
}

// Both variants give the same flows on the same picture and differ in the seam: this one reports
// through the program's interaction, the next through the main window's status strip.
std::optional<ProjectFlowState> AppWindows::ProjectFlows() { return FlowsOn(ui); }

std::optional<ProjectFlowState> AppWindows::ProjectFlowsOnStrip() { return FlowsOn(*mainStrip_); }

// Without a main window the program's own interaction stands in, so a caller gets a usable seam
// either way.
UserInteraction& AppWindows::MapSeam() { return form01_ ? form01_->MapInteraction() : ui; }

std::optional<ProjectFlowState> AppWindows::FlowsOn(UserInteraction& seam) {
    // Tested before the map surface is asked for, so that nothing is done to the picture while
    // there is no terrain. ProjectFlowsOf makes the same test for callers that come to it
    // directly.
    if (!state.terrain.tiles) return std::nullopt;
    // The model's picture: shown by the main window when there is one, a run needs none.
    return ProjectFlowsOf(state, seam, &state.mainView.MapSurface(state.map, state.mapView.MapCellPixels));
}

bool AppWindows::LoadAntenna(int slot) {
    // Every result except Failed counts as success, so a caller cannot tell the other outcomes
    // apart from the returned value.
    return nebw::LoadAntenna(state.stations, slot, state.program.AppPath, state.multiProject.MpActive, ui) !=
           AntennaLoadResult::Failed;
}
OwnCurvesLoad AppWindows::LoadCurves() {
    const OwnCurvesLoad result = nebw::LoadCurves(state, ui);
    // The settings may have changed to the fallback model, so the option dialog is made to show
    // the model now in force. It is created for this if necessary, but not shown here.
    if (result == OwnCurvesLoad::Missing) OptionSettings().ShowPropagationModel();
    return result;
}
void AppWindows::FillTxCard(int slot) {
    // The card's values are worked out from the slot first and then handed to the window, which is
    // created if need be. Showing it is left to the caller.
    TxCard().Fill(FillForm11(state.stations.Slot(slot), slot, state.project.PrjService));
}

CommandRunner AppWindows::Runner() {
    return [this](UserCommand command, const std::string& name, const std::function<void()>& work) {
        // The environment is made anew for each command, so a runner stored in a window for the
        // whole run does not depend on what was loaded when it was handed out.
        RunCommand(Commands(), command, name, work);
    };
}

}  // namespace nebw
