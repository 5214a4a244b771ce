#pragma once
// The window shell: the program's windows, each created on first use and then kept for the run.
// Windows hand each other work through named operations; asking for a window that does not exist
// yet creates it (and runs its load handler), so a caller never finds one missing. The new-project dialog alone is
// destroyed when it is closed; using it again loads it again.

#include "app/ui/CommandScope.h"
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

struct AppState;
class UserInteraction;
class Form01;
class Form02;
class Form13;
class Form14;
class Form16;
class Form21;
class Form24;
class Form26;
class Form28;
class FormQirx;
class Form03;
class Form04;
class Form05;
class Form06;
class Form08;
class Form09;
class Form10;
class Form11;
class Form12;
class Form15;
class Form17;
class Form18;
class Form20;
class FormGeoDet;
class frmEirp;
class Form31;
class frmAdmin;
class frmPrinterSelection;
class FormPDVB;
class frmPDV;
class PrintA4;
struct PrinterChoice;
struct ProjectFlowState;
struct ViewChanges;
enum class OwnCurvesLoad;

// One window of the shell as a listing of every window names it: its object name, and how it is
// opened (created when it is not loaded, as the command that first shows it creates it).
struct AppWindowEntry {
    std::string name;
    std::function<QWidget*()> open;
};

class AppWindows {
public:
    AppWindows(AppState& state, UserInteraction& ui);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Every window the shell builds, the new-project dialog first (creating it runs the start-up
    // loader). A window added to the shell is added here, so that checks over every window (the
    // number boxes' sweep among them) find it.
    std::vector<AppWindowEntry> EveryWindow();

    Form01& Main();
    Form03& NewProject();  // creating it runs the start-up loader
    Form04& RadioLink();
    Form05& StationEditor();
    Form06& OptionSettings();
    // The link result window and its print copy (Form08_Prt), which the Print command draws on,
    // prints and unloads.
    Form08& LinkResult();
    Form08& LinkPrint();
    Form08* LinkResultIfLoaded() const;
    Form08* LinkPrintIfLoaded() const;
    void UnloadLinkPrint();
    Form09& MultiProject();
    // The multi-project window in front of the others when it is loaded (a refused command points
    // the planner to it); nothing otherwise.
    void ShowMultiProjectIfLoaded();
    // The site database manager; its exit button unloads it, and the next use loads it again.
    Form10& SiteManager();
    Form15& Cofdm();
    Form18& DatabaseChoice();
    Form20& StudySettings();
    FormGeoDet& GeoDetail();
    // The printer selection window every print command shows; it stays for the run (Exit only
    // unloads what it shows).
    frmPrinterSelection& PrinterSelection();
    // Shows it modally for a print command (the desktop seam's ChoosePrinter): nullopt after Exit.
    std::optional<PrinterChoice> ChoosePrinter(const std::string& currentPrinter, bool showPaperSize);
    // The study report: a fresh report window (PrintA4) runs the print command and is discarded
    // however the command ends.
    void PrintReport();
    // The report window while the print command runs (tests look at it from the seam's questions).
    PrintA4* ReportPageIfLoaded() const;

    Form03* NewProjectIfLoaded() const;
    Form04* RadioLinkIfLoaded() const;
    Form10* SiteManagerIfLoaded() const;
    Form05* StationEditorIfLoaded() const;

    void ShowOptionSettings();
    void ShowGeoDetail();
    void ShowAbout();
    // The maintenance windows of administrator mode, modeless, created on first use and again
    // after they were closed: Form31 ("Set Update Files") and frmAdmin ("Admin").
    void ShowUpdateFiles();
    void ShowAdmin();
    void ShowCofdm();
    // The DAB protection-point check dialog, modeless; hiding keeps its choices, its close box
    // unloads it and the next showing loads the defaults again.
    frmPDV& PdvDialog();
    frmPDV* PdvDialogIfLoaded() const;
    void ShowPdvDialog();
    // The ERP tables frmEirp of the slot the station editor shows (its "Station TX N." box),
    // computed afresh at every call; and the antenna pattern window Form17 drawing the pattern
    // already loaded in a slot (0..20) at tilt 0 and azimuth 0. Both close for good; the next
    // call creates them again.
    void ShowErpTables();
    // The DVB-T2 tender window FormPDVB, shown modeless; it keeps its paths and radius while the
    // program runs.
    FormPDVB& Tender();
    void ShowTender();
    // Where the windows' commands run: the program state, the seam and, once the main window is
    // loaded, its status strip.
    CommandEnv Commands();
    // The project flows on the program's state, studies painted on the main map; nullopt before
    // the terrain is there.
    std::optional<ProjectFlowState> ProjectFlows();
    // The same with their status, progress and yields shown on the main window's status strip and
    // map picture while that window is there (a check the user watches).
    std::optional<ProjectFlowState> ProjectFlowsOnStrip();
    // The seam a study on the main map runs on: the main window's status, progress, legend and
    // stop button while that window is there, the program's own otherwise.
    UserInteraction& MapSeam();
    // ---- The main window, for the other windows ----
    // What another window changes of what the main window shows is a model change announced on
    // the change bus (AppState::bus), which the main window shows when it hears of it or finds
    // when it is built.
    QWidget& MainWidget();  // the main window as a window: built when it is not, shown, hidden
    bool LoadAntenna(int slot);
    OwnCurvesLoad LoadCurves();
    // The transmitter card filled for a slot (the card is shown by its caller).
    void FillTxCard(int slot);
    // The same as a runner, for the windows that do not hold the program state.
    CommandRunner Runner();
    void ShowAntennaPattern(int slot);
    // The transmitter hover card; created hidden on first use.
    Form11& TxCard();
    // The windows a map point is handed to: profile, path finder, named-point study, point study
    // at the pop-up's point, echo pattern. The last two unload on Exit.
    Form02& Profile();
    Form16& PathFinder();
    Form24& PointStudy();
    Form26& MapPointStudy();
    Form28& EchoPattern();
    Form02* ProfileIfLoaded() const;
    Form24* PointStudyIfLoaded() const;
    Form26* MapPointStudyIfLoaded() const;
    Form28* EchoPatternIfLoaded() const;
    // The map pop-up menu: created when it opens, unloaded after any entry.
    Form21& MapMenu();
    Form21* MapMenuIfLoaded() const;
    // The measurement viewers, when the measurement commands have loaded them.
    Form13* MeasurementFmIfLoaded() const;
    FormQirx* MeasurementDabIfLoaded() const;
    // The FM viewer Form13 ("Measure"), loaded with its initial control values when it is not;
    // its exit button and its close box unload it.
    Form13& MeasurementFm();
    // The DAB viewer FormQirx ("Measure Viewer"), loaded (its defaults and saved options) when it
    // is not; its exit button and its close box unload it.
    FormQirx& MeasurementDab();
    // The log merge dialog Form14, made on first use and afterwards only hidden and shown. After a
    // merge it brings the viewer of the merged logs to the front: the FM viewer when it is
    // loaded, the DAB viewer likewise.
    Form14& MergeLogFiles();
    Form14* MergeLogFilesIfLoaded() const;
    // The viewers' File menu entry: shows the dialog with its three path labels emptied.
    void ShowMergeLogFiles();

    // Clears the five site lists and fills them with the names of the site file in use
    // (DbSitePath) that the rule lists, so that every window shows the same names in the same
    // order. A file that cannot be read is reported, the lists left empty.
    void RefillSiteLists(SiteListRule rule = SiteListRule::EveryLine);

    // The option file of a service into the option set, through the option dialog when it is
    // loaded so that its controls follow. False when it could not be read (already reported).
    bool LoadFileOption(const std::string& fil, const std::string& srv);

    // The program end (FinePGM in the program; tests record it). Called after AppQuitting is set.
    std::function<void()> programEnd;
    // The colour dialog of the option and geodata windows.
    std::function<std::optional<std::int32_t>(std::int32_t initial)> chooseColour;

    // Sets AppQuitting and runs programEnd.
    void EndProgram();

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
