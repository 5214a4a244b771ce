#pragma once
// The window shell: the program's windows, each created on first use and then kept for the run.
// Windows hand each other work through named operations; asking for a window that does not exist
// yet creates it (and runs its load handler), so a caller never finds one missing. The new-project dialog alone is
// destroyed when it is closed; using it again loads it again.

#include "app/CommandScope.h"
#include "core/ui/WindowOpeners.h"
#include "startup/SettingsFile.h"
#include "stations/SiteManager.h"
#include "stations/SiteFile.h"


#include <QPointer>

class QWidget;

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

// The windows only the shell names; the others are declared with the registry interface.
class Form01;
class Form12;
class Form14;
class Form17;
class Form31;
class FormPDVB;
class PrintA4;
class frmAdmin;
class frmEirp;
class frmPDV;
class frmPrinterSelection;
struct PrinterChoice;
struct ViewChanges;

// One window of the shell as a listing of every window names it: its object name, and how it is
// opened (created when it is not loaded, as the command that first shows it creates it).
struct AppWindowEntry {
    std::string name;
    std::function<QWidget*()> open;
};

class AppWindows final : public WindowOpeners {
public:
    AppWindows(AppState& state, UserInteraction& ui);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Every window the shell builds, the new-project dialog first (creating it runs the start-up
    // loader). A window added to the shell is added here, so that checks over every window (the
    // number boxes' sweep among them) find it.
    std::vector<AppWindowEntry> EveryWindow();

    // The overrides do what WindowOpeners.h says of them; the comments here are of what the shell
    // adds.

    Form01& Main();
    Form03& NewProject() override;  // creating it runs the start-up loader
    Form04& RadioLink() override;
    Form05& StationEditor() override;
    Form06& OptionSettings() override;
    Form08& LinkResult() override;
    Form08& LinkPrint() override;
    Form08* LinkResultIfLoaded() const override;
    Form08* LinkPrintIfLoaded() const override;
    void UnloadLinkPrint() override;
    Form09& MultiProject() override;
    void ShowMultiProjectIfLoaded() override;
    Form10& SiteManager() override;
    Form15& Cofdm() override;
    Form18& DatabaseChoice() override;
    Form20& StudySettings() override;
    FormGeoDet& GeoDetail() override;
    // The printer selection window every print command shows; it stays for the run (Exit only
    // unloads what it shows).
    frmPrinterSelection& PrinterSelection();
    // Shows it modally for a print command (the desktop seam's ChoosePrinter): nullopt after Exit.
    std::optional<PrinterChoice> ChoosePrinter(const std::string& currentPrinter, bool showPaperSize);
    // The study report: a fresh report window (PrintA4) runs the print command and is discarded
    // however the command ends.
    void PrintReport() override;
    // The report window while the print command runs (tests look at it from the seam's questions).
    PrintA4* ReportPageIfLoaded() const;

    Form03* NewProjectIfLoaded() const override;
    Form04* RadioLinkIfLoaded() const override;
    Form10* SiteManagerIfLoaded() const override;
    Form05* StationEditorIfLoaded() const override;

    void ShowOptionSettings() override;
    void ShowGeoDetail() override;
    void ShowAbout() override;
    // The maintenance windows of administrator mode, modeless, created on first use and again
    // after they were closed: Form31 ("Set Update Files") and frmAdmin ("Admin").
    void ShowUpdateFiles() override;
    void ShowAdmin() override;
    void ShowCofdm() override;
    // The DAB protection-point check dialog, modeless; hiding keeps its choices, its close box
    // unloads it and the next showing loads the defaults again.
    frmPDV& PdvDialog();
    frmPDV* PdvDialogIfLoaded() const;
    void ShowPdvDialog() override;
    // The ERP tables frmEirp of the slot the station editor shows (its "Station TX N." box),
    // computed afresh at every call; and the antenna pattern window Form17 drawing the pattern
    // already loaded in a slot (0..20) at tilt 0 and azimuth 0. Both close for good; the next
    // call creates them again.
    void ShowErpTables() override;
    // The DVB-T2 tender window FormPDVB, shown modeless; it keeps its paths and radius while the
    // program runs.
    FormPDVB& Tender();
    void ShowTender() override;
    CommandEnv Commands() override;
    std::optional<ProjectFlowState> ProjectFlows() override;
    std::optional<ProjectFlowState> ProjectFlowsOnStrip() override;
    UserInteraction& MapSeam() override;
    // ---- The main window, for the other windows ----
    // What another window changes of what the main window shows is a model change announced on
    // the change bus (AppState::bus), which the main window shows when it hears of it or finds
    // when it is built.
    void BuildMainWindow() override;
    void ShowMainWindow() override;
    bool MainWindowShown() const override;
    bool LoadAntenna(int slot) override;
    OwnCurvesLoad LoadCurves() override;
    void FillTxCard(int slot) override;
    // The same as a runner, for the windows that do not hold the program state.
    CommandRunner Runner();
    void ShowAntennaPattern(int slot) override;
    Form11& TxCard() override;
    // The windows a map point is handed to: profile, path finder, named-point study, point study
    // at the pop-up's point, echo pattern. The last two unload on Exit.
    Form02& Profile() override;
    Form16& PathFinder() override;
    Form24& PointStudy() override;
    Form26& MapPointStudy() override;
    Form28& EchoPattern() override;
    Form02* ProfileIfLoaded() const override;
    Form24* PointStudyIfLoaded() const override;
    Form26* MapPointStudyIfLoaded() const;
    Form28* EchoPatternIfLoaded() const;
    // The map pop-up menu: created when it opens, unloaded after any entry.
    Form21& MapMenu() override;
    Form21* MapMenuIfLoaded() const;
    // The measurement viewers, when the measurement commands have loaded them.
    Form13* MeasurementFmIfLoaded() const override;
    FormQirx* MeasurementDabIfLoaded() const override;
    // The FM viewer Form13 ("Measure"), loaded with its initial control values when it is not;
    // its exit button and its close box unload it.
    Form13& MeasurementFm() override;
    // The DAB viewer FormQirx ("Measure Viewer"), loaded (its defaults and saved options) when it
    // is not; its exit button and its close box unload it.
    FormQirx& MeasurementDab() override;
    // The log merge dialog Form14, made on first use and afterwards only hidden and shown. After a
    // merge it brings the viewer of the merged logs to the front: the FM viewer when it is
    // loaded, the DAB viewer likewise.
    Form14& MergeLogFiles();
    Form14* MergeLogFilesIfLoaded() const;
    // The viewers' File menu entry: shows the dialog with its three path labels emptied.
    void ShowMergeLogFiles() override;

    void RefillSiteLists(SiteListRule rule = SiteListRule::EveryLine) override;

    bool LoadFileOption(const std::string& fil, const std::string& srv) override;

    // The program end (FinePGM in the program; tests record it). Called after AppQuitting is set.
    std::function<void()> programEnd;
    // The colour dialog of the option and geodata windows.
    std::function<std::optional<std::int32_t>(std::int32_t initial)> chooseColour;

    // Sets AppQuitting and runs programEnd.
    void EndProgram() override;

    // ---- What the windows reach through the registry interface ----
    AppState& State() override { return state; }
    UserInteraction& Ui() override { return ui; }
    // The settings round trip (SettingsRoundTrip.h) on this window set.
    void SaveINI() override;
    SettingsLoadResult LoadINI() override;
    // The site lists (SiteLists.h) of this window set.
    void ShowSiteNames() override;
    void ShowSiteNames(std::vector<std::string> names) override;
    void ShowSiteInStartDialog() override;
    void StudySettingsFromSlots() override;
    void ShowStudySettings() override;
    void ShowOutsideMapMarks() override;
    // chooseColour, when it is set.
    bool CanChooseColour() const override { return static_cast<bool>(chooseColour); }
    std::optional<std::int32_t> ChooseColour(std::int32_t initial) override;

    // The site manager's mode, colour and loaded site: they last for the run, while its window is
    // unloaded by its exit button.
    SiteManagerState siteManager;

    AppState& state;
    UserInteraction& ui;

private:
    std::optional<ProjectFlowState> FlowsOn(UserInteraction& seam);
    std::unique_ptr<UserInteraction> mainStrip_;
    QPointer<Form01> form01_;
    QPointer<Form02> form02_;
    QPointer<Form13> form13_;
    QPointer<Form14> form14_;
    QPointer<Form16> form16_;
    QPointer<Form21> form21_;
    QPointer<Form24> form24_;
    QPointer<Form26> form26_;
    QPointer<Form28> form28_;
    QPointer<FormQirx> formQirx_;
    QPointer<Form03> form03_;
    QPointer<Form04> form04_;
    QPointer<Form05> form05_;
    QPointer<Form06> form06_;
    QPointer<Form08> form08_;
    QPointer<Form08> form08Prt_;
    QPointer<Form09> form09_;
    QPointer<Form10> form10_;
    QPointer<Form11> form11_;
    QPointer<Form12> form12_;
    QPointer<Form31> form31_;
    QPointer<frmAdmin> frmAdmin_;
    QPointer<Form15> form15_;
    QPointer<Form17> form17_;
    QPointer<Form18> form18_;
    QPointer<Form20> form20_;
    QPointer<FormGeoDet> formGeoDet_;
    QPointer<frmEirp> frmEirp_;
    QPointer<frmPrinterSelection> frmPrinterSelection_;
    QPointer<FormPDVB> formPDVB_;
    QPointer<frmPDV> frmPDV_;
    QPointer<PrintA4> printA4_;
};

}  // namespace nebw
