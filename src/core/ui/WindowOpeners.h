#pragma once
// The window registry as the windows see it: the named operations by which one window opens,
// finds or hands work to another, reaches the program state, the seam and the settings file, and
// runs its commands. The window shell (AppWindows, src/app/ui/) implements it and hands itself to
// every window it creates, so that no window includes the shell or another window's header for
// the registry's sake. Asking for a window that does not exist yet creates it (and runs its load
// handler); the ...IfLoaded forms answer null instead.
//
// The window kit includes only core: the windows and the records named here are declared, never
// included; a caller includes the header of what it uses.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace nebw {

struct AppState;
class UserInteraction;
struct CommandEnv;          // app/CommandScope.h
struct ProjectFlowState;    // project/ProjectFlows.h
struct SettingsLoadResult;  // startup/SettingsFile.h
enum class SiteListRule;    // stations/SiteFile.h
enum class OwnCurvesLoad;   // core/OwnCurves.h
class Form02;
class Form03;
class Form04;
class Form05;
class Form06;
class Form08;
class Form09;
class Form10;
class Form11;
class Form13;
class Form15;
class Form16;
class Form18;
class Form20;
class Form21;
class Form24;
class Form26;
class Form28;
class FormGeoDet;
class FormQirx;

class WindowOpeners {
public:
    WindowOpeners() = default;
    virtual ~WindowOpeners() = default;
    WindowOpeners(const WindowOpeners&) = delete;
    WindowOpeners& operator=(const WindowOpeners&) = delete;

    // ---- The program ----
    // The program state and the program's seam the windows were created with.
    virtual AppState& State() = 0;
    virtual UserInteraction& Ui() = 0;
    // Where the windows' commands run: the program state, the seam and, once the main window is
    // loaded, its status strip.
    virtual CommandEnv Commands() = 0;
    // The project flows on the program's state, studies painted on the main map; nullopt before
    // the terrain is there.
    virtual std::optional<ProjectFlowState> ProjectFlows() = 0;
    // The same with their status, progress and yields shown on the main window's status strip and
    // map picture while that window is there (a check the user watches).
    virtual std::optional<ProjectFlowState> ProjectFlowsOnStrip() = 0;
    // The seam a study on the main map runs on: the main window's status, progress, legend and
    // stop button while that window is there, the program's own otherwise.
    virtual UserInteraction& MapSeam() = 0;
    // Sets AppQuitting and ends the program.
    virtual void EndProgram() = 0;
    // The settings file neb.ini and the windows that show its values: the new-project dialog's
    // boxes are taken into the settings before they are written (a file that cannot be written is
    // reported; the run goes on), and after a read the dialog, the main window's toolbar and
    // recent-project entries and the radio-link window show what was read (the program ends
    // itself when the file could not be restored).
    virtual void SaveINI() = 0;
    virtual SettingsLoadResult LoadINI() = 0;
    // The colour dialog of the option and geodata windows: whether there is one, and the colour
    // chosen from `initial` (nullopt when cancelled).
    virtual bool CanChooseColour() const = 0;
    virtual std::optional<std::int32_t> ChooseColour(std::int32_t initial) = 0;

    // ---- The main window ----
    // What another window changes of what the main window shows is a model change announced on
    // the change bus (AppState::bus), which the main window shows when it hears of it or finds
    // when it is built.
    // The main window built when it is not: its load puts the default system in the first slot.
    virtual void BuildMainWindow() = 0;
    // The main window built when it is not, and shown.
    virtual void ShowMainWindow() = 0;
    // Whether the main window is on screen; false while it is not built.
    virtual bool MainWindowShown() const = 0;
    // The antenna pattern of a slot loaded; false when it could not be (already reported).
    virtual bool LoadAntenna(int slot) = 0;
    // The own-curve table the current model needs; when it cannot be loaded, the settings fall
    // back to free space and the option settings show the model.
    virtual OwnCurvesLoad LoadCurves() = 0;
    // The transmitter card filled for a slot (the card is shown by its caller).
    virtual void FillTxCard(int slot) = 0;
    // The transmitter hover card; created hidden on first use.
    virtual Form11& TxCard() = 0;
    // Clears the five site lists and fills them with the names of the site file in use
    // (DbSitePath) that the rule lists, so that every window shows the same names in the same
    // order. A file that cannot be read is reported, the lists left empty.
    virtual void RefillSiteLists(SiteListRule rule) = 0;
    // The five site lists of the program (new-project dialog, both sides of the radio-link window,
    // station editor, site manager) showing the program's site names (AppState::siteNames), so
    // that every window lists the same names in the same order: as they are, or the names of a
    // site file just chosen. Windows that are not loaded are skipped where loading them fills
    // their list from the file anyway (the new-project dialog, the site manager); the others are
    // created, as touching their list does.
    virtual void ShowSiteNames() = 0;
    virtual void ShowSiteNames(std::vector<std::string> names) = 0;
    // The new-project dialog, when it is loaded, shows the site of the settings.
    virtual void ShowSiteInStartDialog() = 0;
    // The option file of a service into the option set, through the option dialog when it is
    // loaded so that its controls follow. False when it could not be read (already reported).
    virtual bool LoadFileOption(const std::string& fil, const std::string& srv) = 0;

    // ---- The windows ----
    virtual Form03& NewProject() = 0;  // creating it runs the start-up loader
    virtual Form03* NewProjectIfLoaded() const = 0;
    virtual Form04& RadioLink() = 0;
    virtual Form04* RadioLinkIfLoaded() const = 0;
    virtual Form05& StationEditor() = 0;
    virtual Form05* StationEditorIfLoaded() const = 0;
    virtual Form06& OptionSettings() = 0;
    virtual void ShowOptionSettings() = 0;
    // The link result window and its print copy (Form08_Prt), which the Print command draws on,
    // prints and unloads.
    virtual Form08& LinkResult() = 0;
    virtual Form08& LinkPrint() = 0;
    virtual Form08* LinkResultIfLoaded() const = 0;
    virtual Form08* LinkPrintIfLoaded() const = 0;
    virtual void UnloadLinkPrint() = 0;
    virtual Form09& MultiProject() = 0;
    // The multi-project window in front of the others when it is loaded (a refused command points
    // the planner to it); nothing otherwise.
    virtual void ShowMultiProjectIfLoaded() = 0;
    // The site database manager; its exit button unloads it, and the next use loads it again.
    virtual Form10& SiteManager() = 0;
    virtual Form10* SiteManagerIfLoaded() const = 0;
    virtual Form15& Cofdm() = 0;
    virtual void ShowCofdm() = 0;
    virtual Form18& DatabaseChoice() = 0;
    virtual Form20& StudySettings() = 0;
    virtual void ShowStudySettings() = 0;
    // The study settings taken from the slots (chkf7) and shown; the outside-map marks of the
    // columns shown.
    virtual void StudySettingsFromSlots() = 0;
    virtual void ShowOutsideMapMarks() = 0;
    virtual FormGeoDet& GeoDetail() = 0;
    virtual void ShowGeoDetail() = 0;
    virtual void ShowAbout() = 0;
    // The maintenance windows of administrator mode: "Set Update Files" and "Admin".
    virtual void ShowUpdateFiles() = 0;
    virtual void ShowAdmin() = 0;
    // The DAB protection-point check dialog, modeless.
    virtual void ShowPdvDialog() = 0;
    // The ERP tables of the slot the station editor shows, computed afresh at every call; and the
    // antenna pattern window drawing the pattern already loaded in a slot (0..20).
    virtual void ShowErpTables() = 0;
    virtual void ShowAntennaPattern(int slot) = 0;
    // The DVB-T2 tender window, shown modeless.
    virtual void ShowTender() = 0;
    // The study report, printed by a fresh report window discarded however the command ends.
    virtual void PrintReport() = 0;
    // The windows a map point is handed to: profile, path finder, named-point study, point study
    // at the pop-up's point, echo pattern.
    virtual Form02& Profile() = 0;
    virtual Form02* ProfileIfLoaded() const = 0;
    virtual Form16& PathFinder() = 0;
    virtual Form24& PointStudy() = 0;
    virtual Form24* PointStudyIfLoaded() const = 0;
    virtual Form26& MapPointStudy() = 0;
    virtual Form28& EchoPattern() = 0;
    // The map pop-up menu: created when it opens, unloaded after any entry.
    virtual Form21& MapMenu() = 0;
    // The measurement viewers: FM (Form13) and DAB (FormQirx), loaded when they are not.
    virtual Form13& MeasurementFm() = 0;
    virtual Form13* MeasurementFmIfLoaded() const = 0;
    virtual FormQirx& MeasurementDab() = 0;
    virtual FormQirx* MeasurementDabIfLoaded() const = 0;
    // The log merge dialog with its three path labels emptied.
    virtual void ShowMergeLogFiles() = 0;
};

}  // namespace nebw
