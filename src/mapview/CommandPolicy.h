#pragma once
// Which user command may run in which state of the program. Every command's entry point asks
// this table (through the command scope of the windows) before it does anything.
//
// The program's modes refuse commands for three reasons:
// - a command already runs and yields (UiBusy), or a project loads (PrjLoading): nothing that
//   starts new work runs inside it;
// - the multi-project map owns the main window (MpActive): the single-project commands wait,
//   and say so (the multi-project window may be out of sight; a silent refusal looks broken);
// - a study runs (StudyRunning): its worker threads read the stations, the option set, the map
//   window and the corner caches while the study yields, so every command that changes any of
//   these is refused with a text on the status strip (never a modal box: the study would stop
//   inside the box until it is closed).

#include <string_view>

namespace nebw {

enum class UserCommand {
    // Main window: toolbars and the File menu.
    NewProject,
    OpenProject,
    SaveProject,
    RecentProject,
    PrintProject,       // toolbar Print
    PrintMenu,          // File > Print
    OptionSettings,     // toolbar Setting
    OptionMenu,         // File > Option
    TxConfiguration,    // toolbar TX Configuration and Study > TX Parameters
    ZoomIn,
    ZoomOut,
    ZoomArea,           // arming the zoom rectangle (disarming is always allowed)
    Pan,
    TownLess,
    TownMore,
    BoundaryLess,
    BoundaryMore,
    TownBoundsLayer,    // the City and TX Site layer switches
    SitesLayer,
    OtherLayer,         // Prov, Reg, Highway and Street layer switches
    FixedColours,       // toolbar fixed-colour elevations
    AutoColours,        // toolbar automatic-colour elevations
    FixedColoursMenu,   // Study > Map > DTM Fix
    AutoColoursMenu,    // Study > Map > DTM Auto
    UserColours,        // Study > Map > DTM User
    StudySettingMask,   // toolbar study setting
    StopStudy,
    RadioLinkStudy,
    MultiProjectStudy,
    Measure,
    Quit,
    // dBase menu.
    SelectDatabases,
    EditSite,
    ModifySite,
    DeleteSite,
    ConvertPostcom,
    // Study menu.
    StudyConfiguration,
    PointStudy,
    LineOfSight,
    LinkStudy,
    MultiProjectMenu,
    TownBoundsMenu,     // Study > Map > town boundaries
    FindMaxElevation,
    GeoDetailSetup,
    NewPolygon,
    OpenPolygon,
    SavePolygon,
    HidePolygon,
    ProtectionPoints,
    ProtectionTender,
    // Export and ? menus.
    ExportGoogle,
    ExportOsm,
    ExportAm,
    Help,
    About,
    SetUpdateFiles,
    Admin,
    // The map picture.
    MapPress,
    // The main window's labels: a transmitter row made current, the project name, the population
    // table of the study shown.
    CurrentTxPick,
    ProjectNameEdit,
    PopulationTable,
    // Station editor.
    StationStore,
    StationAdd,
    StationRemove,
    StationPrevious,
    StationNext,
    StationExit,
    StationStudyMask,
    // Option settings dialog and its COFDM window.
    OptionSave,
    OptionSaveAsDefault,
    OptionRestoreDefault,
    CofdmStore,
    // Study settings window.
    StudySettingsChange,  // a transmitter column, an option, Select All / None
    RunStudy,
    // New-project dialog: Go to Map, a site picked from its list (it sets the first slot's
    // ground height) and the site view in the earth viewer.
    GoToMap,
    NewProjectSitePick,
    NewProjectSiteView,
    // Geodata settings window: Save Setting writes the settings file only.
    GeoDetailSave,
    // Site manager and database choice: the site file and the stations and site files in use.
    SiteManagerStore,
    DatabaseChoiceStore,
    // Radio-link window.
    LinkBoxLeft,     // a number or coordinate box takes its format
    LinkSitePick,
    LinkAddSite,     // the site file and the map's site markers
    LinkSiteView,
    LinkPathFinder,
    LinkRunStudy,
    LinkOpen,
    // The link result window's File menu: Save, Print, Export in GoogleEarth, and Quit (and the
    // close box).
    LinkResultSave,
    LinkResultPrint,
    LinkResultExport,
    LinkResultClose,
    // Path-finder window: the scan, a header sort, a click on a listed site (the link run), Exit
    // and the window manager's close, and the list's copy, print, spreadsheet and earth view.
    PathFinderScan,
    PathFinderSort,
    PathFinderPickSite,
    PathFinderExit,
    PathFinderCopy,
    PathFinderPrint,
    PathFinderExcel,
    PathFinderEarthView,
    // Point-study window: Field and Delay (also run by its activation), a coordinate box left, the
    // point list file, the spreadsheet, the earth view, Print and Quit.
    PointStudyTable,
    PointStudyEdit,
    PointStudyFile,
    PointStudyExcel,
    PointStudyEarthView,
    PointStudyPrint,
    PointStudyQuit,
    // The point study at a map point and the echo pattern: the studies, their copy, print and
    // re-reference; refused while another command or a study runs.
    MapPointStudy,
    EchoPatternView,
    // Multi-project window: the folder pickers and listings (and the plants table), the Setting
    // button, the row check boxes and options, Exit during a run (a stop request), closing (which
    // puts slot 0, the option set and the map view back) and Perform Study.
    MultiProjectList,
    MultiProjectSetting,
    MultiProjectRows,
    MultiProjectStop,
    MultiProjectClose,
    MultiProjectRun,
    // Log merge dialog: the three file pickers, and the merge (refused during a study, said so).
    MergeLogPick,
    MergeLogRun,
    // Measurement viewers: loading a log and drawing it (both move or repaint the map), the FM
    // viewer's text exports and earth view, the settings boxes, the DAB viewer's earth export, and
    // the exit.
    MeasureLoad,
    MeasureView,
    MeasureExportText,
    MeasureExportEarth,
    MeasureSettings,
    DabExportEarth,
    MeasureClose,
};

// Every command, for checks that walk them all.
inline constexpr int kUserCommandCount = static_cast<int>(UserCommand::MeasureClose) + 1;

// What a command hands the planner: a file written (or one handed to the earth viewer), a page
// printed, a result window shown (or filled), or nothing of its own.
enum class CommandOutput { None, FileWritten, PagePrinted, ResultWindow };

// The result an output shows, prints, exports or saves: each is reached through one function that
// gives it only while it was computed from the inputs of now.
enum class CommandResult {
    None,           // inputs only (settings, sites, polygons, logs), nothing computed
    PaintedMap,     // the study, elevation or joined map on the map picture
    Population,     // the served population and the corners a project save writes
    PointRows,      // the named points' figures
    MapPoint,       // the point study at a map point and its echo pattern
    LinkResult,
    PathFinderList,
    MeasureDrawing,
    ProtectionCheck,
    MultiProjectRun,
};

enum class CommandDecision {
    Run,
    Refuse,             // silently, as a command of a busy program always was
    RefuseDuringStudy,  // with kRefusedDuringStudyText on the status strip
    // Refused only because the multi-project window is open (it may lie hidden behind the main
    // window): kRefusedInMultiProjectText on the status strip and that window brought forward.
    RefuseInMultiProject,
    Redirect,           // the command does something else in this mode (see CommandDecisionFor)
};

struct CommandModes {
    bool StudyRunning = false;
    bool UiBusy = false;
    bool PrjLoading = false;
    bool MpActive = false;
    bool PdvShown = false;    // a protection-point result is on the map
    bool MapEmpty = false;    // the map shows nothing (no elevation, no study)
    bool MpMapShown = false;  // the map shows the multi-project map
};

inline constexpr std::string_view kRefusedDuringStudyText = "Command not available while a study is running";
inline constexpr std::string_view kRefusedInMultiProjectText =
    "Command not available while the Multi Project Analyzer is open: close it with its Exit button first";

// The decision for `command` in `modes`. Redirect is given only to the study setting button in
// multi-project mode with the multi-project map shown: the button repaints that map instead.
CommandDecision CommandDecisionFor(UserCommand command, const CommandModes& modes);

// True when the command changes what a running study reads (stations, options, the map window,
// the corner caches, the study settings, the project).
bool ChangesStudyInputs(UserCommand command);
CommandOutput OutputOf(UserCommand command);
CommandResult ResultOf(UserCommand command);
// The command's name in the table, for messages and test names.
std::string_view CommandName(UserCommand command);

}  // namespace nebw
