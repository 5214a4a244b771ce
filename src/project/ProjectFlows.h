#pragma once
// The project save and open flows as model functions: a window, a multi-project run or any other
// batch run calls them alike. The save takes the answers to its questions as a request and asks
// nothing; the two question helpers below are the window's, put here so that every caller asks
// them the same way through the interaction seam. Outcomes say what happened; the caller decides
// what to show.

#include "core/Interaction.h"
#include "mapview/CoveredPopulation.h"
#include "project/ProjectIO.h"
#include "studies/PaintedMap.h"
#include "studies/StudySettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nebw {

class UserInteraction;
struct DemLoadResult;
struct FieldContext;
class TileCache;
class PixelSurface;
struct StudyLegend;
class RefractivityMaps;
class P1546CurveTable;
class OwnCurveTable;
class RxDiscriminationTable;
struct ProtectionState;
struct StudyRun;

inline constexpr const char* kNoStudyToSaveMessage = "No completed study to save...";
inline constexpr const char* kSaveProjectErrorPrefix = "SaveProject error... ";
inline constexpr const char* kOverwriteQuestion = "File already existing. Overwrite?";
inline constexpr const char* kSaveWithoutPopulationQuestion =
    "Demographic file not found. Recalculation of area study is needed to restore demographic file. Press OK to "
    "continue saving without demographic file, or press CANCEL to stop saving.";

// ---- Saving ----


// How a save is to be done: the answers a window gets from its questions, or a batch run decides.
struct ProjectSaveRequest {
    std::string path;                // the project file, extension included
    bool overwrite = false;          // an existing file there may be replaced
    // A study that carries a population file is saved even when <appPath>/popol.csv is missing
    // (an earlier population file beside the project is then removed).
    bool withoutPopulation = false;
    // Multi-project: PrjPath and the projects folder stay as they are.
    bool keepProjectPath = false;
    // The notes box as the caller read it (the file keeps its first 399 characters); nullopt keeps
    // PrjNotes.
    std::optional<std::string> notes;
    // What of the study in memory was computed from the inputs the file stores (DerivedValuesToSave):
    // the corners of other slots are written as not computed, and a population counted from other
    // inputs is not written (an earlier one beside the file is removed). By default nothing is.
    SavedDerivedValues derived;
};

enum class ProjectSaveStatus {
    Saved,
    NoStudy,       // nothing or only the elevation map on the map
    NoUsableName,  // multi-project: the station name gives no file name
    Exists,        // the file is there and overwrite was not allowed
    NoPopulation,  // popol.csv is missing and withoutPopulation was not allowed
    WriteFailed,   // the record did not fit its file or a file step failed: error
};

struct ProjectSaveOutcome {
    ProjectSaveStatus status = ProjectSaveStatus::Saved;
    std::string path;
    std::string error;           // WriteFailed: the error's own text
    bool recentChanged = false;  // Saved with a PrjPath: the recent list moved it to the top
};

// The status strip of a save: writing before the files are written, written(ok) after.
struct ProjectSaveHooks {
    std::function<void()> writing;
    std::function<void(bool ok)> written;
};

// True when a study that carries a population file is on the map and <appPath>/popol.csv is not
// there: the interactive save asks before going on without it.
bool SaveMissesPopulationFile(::nebw::MapContentKind MapContentKind, const std::string& appPath);

// Saves the current project: the notes put into the project, the record gathered from the state
// with the pattern files embedded, the population file and then the project written (see
// WriteProjectFiles). On success the embedded pattern texts stay with their slots, PrjPath and the
// projects folder follow the file (unless keepProjectPath) and a non-empty PrjPath goes to the top
// of the recent list. Nothing is asked; nothing changes before a refusal.
ProjectSaveOutcome SaveProjectFiles(ProjectStateRefs& s, const std::string& appPath, const ProjectSaveRequest& request,
                                    const ProjectSaveHooks& hooks = {});

// The save of a multi-project run, which asks nothing: <appPath>/tempPrj/<name>.neb replaced when
// it is there, without a population file when popol.csv is missing, PrjPath kept. Every refusal
// and failure of a named project is added to project.MpSaveFailures ("<name>: No completed study
// to save...", "<name>: no usable file name", "<file>: <error>"); an empty ProgName adds nothing.
ProjectSaveOutcome SaveMultiProjectFile(ProjectStateRefs& s, const std::string& appPath, std::string_view ProgName,
                                        std::optional<std::string> notes = std::nullopt,
                                        const ProjectSaveHooks& hooks = {}, const SavedDerivedValues& derived = {});

// The same save in three steps, for a run that writes while it goes on with other work:
// PrepareMultiProjectSave gathers the record on the calling thread and notes its refusals as
// above; Write writes the files and touches no program state, so it may run on another thread,
// while nothing else writes <appPath>/popol.csv (which it copies); FinishMultiProjectSave, on the
// calling thread once Write has returned, takes the outcome into the state as above.
class MultiProjectSave {
public:
    MultiProjectSave();
    MultiProjectSave(MultiProjectSave&&) noexcept;
    MultiProjectSave& operator=(MultiProjectSave&&) noexcept;
    ~MultiProjectSave();
    void Write();

private:
    struct Pending;
    ProjectSaveOutcome outcome_;
    std::unique_ptr<Pending> pending_;
    friend MultiProjectSave PrepareMultiProjectSave(ProjectStateRefs&, const std::string&, std::string_view,
                                                    const SavedDerivedValues&);
    friend ProjectSaveOutcome FinishMultiProjectSave(ProjectStateRefs&, MultiProjectSave&);
};
MultiProjectSave PrepareMultiProjectSave(ProjectStateRefs& s, const std::string& appPath, std::string_view ProgName,
                                         const SavedDerivedValues& derived);
ProjectSaveOutcome FinishMultiProjectSave(ProjectStateRefs& s, MultiProjectSave& save);

// The window's questions, through the seam. The file to save to: a name that does not end in
// ".NEB" (in any letter case) takes it, so that every saved project is one the open dialog and the
// folder listing find; a name no file can take is refused and asked again. Then the overwrite
// question when the file is there: nullopt when cancelled or not to be replaced.
std::optional<std::string> AskProjectSavePath(UserInteraction& ui, const std::string& suggested);
// True when saving goes on: popol.csv is there, or the study carries none, or the user pressed OK.
bool AskSaveWithoutPopulation(UserInteraction& ui, ::nebw::MapContentKind MapContentKind, const std::string& appPath);

// ---- Opening ----

enum class ProjectOpenStatus {
    Read,      // loaded holds the checked file
    Obsolete,  // the older record-based format: nothing is read
    Failed,    // message holds the whole text to show
};

struct ProjectOpenOutcome {
    ProjectOpenStatus status = ProjectOpenStatus::Read;
    std::string service;  // as the file names it (empty when even that could not be read)
    LoadedProject loaded;
    std::string message;
};

// Reads a chosen project file whole before anything of the program changes. A failure's message
// begins with errorPrefix, or with "OpenProject... " when the service could be read but the whole
// file not; a file that is not what its places hold is named ("File not correct...", its name,
// then the field, on lines of their own).
ProjectOpenOutcome ReadChosenProject(const std::string& path, const std::string& errorPrefix);

// The opened file becomes the head of the recent list and gives the projects folder; the map is
// to be loaded again.
void NoteProjectOpened(const std::string& path, Settings& settings, MapViewState& view);

// The population stored with an opened project copied back as <appPath>/popol.csv, so the
// repainted study is not counted again. True when the file was written (the total taken as
// PopCovered, to be keyed with the inputs it was saved with); a file that cannot be written leaves
// the count to the next counting refresh.
bool RestoreProjectPopulation(const LoadedProject& loaded, const std::string& appPath, MapViewState& view);
// The same file written without touching the view: for an open that left the copy to its caller.
bool WriteProjectPopulation(const LoadedProject& loaded, const std::string& appPath);

// Slots 0..last: the height above sea level from the terrain and the stored ground elevation,
// the higher of the two; the map's highest point raised to a higher ground elevation.
void SetStationHeightsAboveSea(StationSlots& stations, int last, TileCache& tiles, DemLoadResult& dem);

// ---- The project flows ----
// A project's work as functions of the application state: open, set up after open, study, count,
// save. Each returns what happened and the set of view changes the windows must redraw; a window
// repaints them, a batch run ignores the ones it has no window for.

enum class ViewChange : std::uint64_t {
    Stations = 1 << 0,          // slots, side panels, transmitter labels
    MapWindow = 1 << 1,         // the map window moved or resized: zoom caption, elevation map
    Markers = 1 << 2,           // site markers and town names
    Legend = 1 << 3,            // the legend of what the map shows
    Population = 1 << 4,        // the population caption
    Toolbar = 1 << 5,           // the toolbar's switches
    StudyMap = 1 << 6,          // the study painted on the map picture
    Notes = 1 << 7,             // the notes box
    RecentList = 1 << 8,        // the File menu's recent projects
    ProtectionResult = 1 << 9,  // the protection-point result left the map
    MapCleared = 1 << 10,       // a new map window: the picture emptied
    Overlays = 1 << 11,         // the overlays drawn again, without a count
    SiteElevation = 1 << 12,    // slot 0's ground elevation in the site panel
    ZoomCaption = 1 << 13,      // the zoom caption only (MapWindow includes it)
    SiteMarkers = 1 << 14,      // the site markers of the site file in use
    PointMarkers = 1 << 15,     // the named points' markers hidden, the map's pointer its own again
    MeasurePanel = 1 << 16,     // the measurement panel hidden
    TxPanels = 1 << 17,         // the transmitter panel or list and the markers from the slots
    JoinedMap = 1 << 18,        // the joined map shown: its population caption, no station panels
    OutsideMapMarks = 1 << 19,  // which transmitters lie outside the map window (columns.txOutMap)
    MapCentre = 1 << 20,        // the user moved the map: no municipality is its centre any more
    ProjectName = 1 << 21,      // the project renamed
    // The FM or the DAB viewer's drawing of now on the map (MeasurementState): its legend, its
    // track under the overlays and its panel.
    FmMeasureDrawing = 1 << 22,
    DabMeasureDrawing = 1 << 23,
    // A protection check started or ended: the stop button, the check's panel of now
    // (ProtectionState::PanelOfNow) and, once it has ended, the legend's model caption.
    ProtectionCheck = 1 << 24,
    // The side column's captions (MainViewCaptions) set by a run or another window: painted as
    // they stand.
    Captions = 1 << 25,
    // The elevation map of the map window of now painted again (the terrain loaded first when
    // it is not).
    ElevationMap = 1 << 26,
    // The overlay refresh a study ends with when it counts the population in full (Overlays is
    // the one without).
    OverlaysCounted = 1 << 27,
    // The site markers taken off the map: a study is about to paint under them (its overlay
    // refresh puts them back).
    SiteMarkersOff = 1 << 28,
    // The stations file in use changed: the station editor's list read from it again.
    StationList = 1 << 29,
    // The named points' markers shown where the main view's record placed them
    // (MainViewModel::pointMarkers), on the map window they were placed on.
    PointMarkersPlaced = 1ull << 30,
    // The menus the main view's record opens (MainViewModel::menus): "Measure" and the "PDV" menu
    // of the service set up.
    Menus = 1ull << 31,
    // The town names a printing redraw put over the map taken off (a study is about to paint).
    TownMarkersOff = 1ull << 32,
    // The main window's caption as the main view's record holds it (MainViewModel::frame).
    Title = 1ull << 33,
    // The named points' markers, the first polygon point, the pan line and the transmitter labels
    // 2..20 taken off the map, every label numbered again: a new program starts.
    NewProgramMarkers = 1ull << 34,
    // The main window laid out on its screen for the toolbar and the map grid in force.
    Layout = 1ull << 35,
    // The project the command line named, for the main window to open (MainViewModel::frame).
    CommandLineProject = 1ull << 36,
};

struct ViewChanges {
    std::uint64_t bits = 0;
    // Legend: the legend to show; without it, the legend of the study on the map (StudyState::legend).
    std::shared_ptr<const StudyLegend> legend;
    std::optional<std::string> populationCaption;   // Population: the caption the count set
    // Lines lav(k) of the site panel with the texts the changer computed (a moved site).
    std::vector<std::pair<int, std::string>> panelLines;

    ViewChanges& Add(ViewChange c) {
        bits |= static_cast<std::uint64_t>(c);
        return *this;
    }
    ViewChanges& Add(const ViewChanges& other) {
        bits |= other.bits;
        if (other.legend) legend = other.legend;
        if (other.populationCaption) populationCaption = other.populationCaption;
        panelLines.insert(panelLines.end(), other.panelLines.begin(), other.panelLines.end());
        return *this;
    }
    ViewChanges& ShowPanelLine(int k, std::string text) {
        panelLines.emplace_back(k, std::move(text));
        return *this;
    }
    bool Has(ViewChange c) const { return (bits & static_cast<std::uint64_t>(c)) != 0; }
    bool Empty() const { return bits == 0 && panelLines.empty(); }
};

// What the flows read and change: the project's state, the terrain, the propagation tables, the
// protection result and the multi-project mode, with one progress and stop feedback (`ui`: its
// status and progress, and the yields through which the stop button sets StudyStop).
struct ProjectFlowState {
    ProjectStateRefs refs;
    TileCache& tiles;
    const RefractivityMaps& refractivity;
    DemLoadResult& dem;
    const P1546CurveTable* p1546 = nullptr;
    OwnCurveTable& ownCurves;
    std::uint64_t& ownCurveLoads;
    const RxDiscriminationTable* rxDiscrimination = nullptr;
    ProtectionState& protection;
    const std::string& appPath;
    const bool& MpActive;
    const bool& MpStationRun;
    const std::int16_t& PopThreshold;
    UserInteraction& ui;
    // The picture the studies paint; null: a picture of the flows' own, the map's size, for a
    // study; none for the elevation map of a set-up, whose grids alone are filled then.
    PixelSurface* surface = nullptr;
    int workers = 0;  // corner threads, 0: every core
};

// What the map picture would be painted from now, for what the map is to show (MapContentKind):
// a study's inputs, the elevation map's window and range, or `joinedNow` for the joined map (the
// caller's, who holds the run's entries). Nothing, measurements and a joined map without
// `joinedNow` have no key a picture could match.
PaintedKey PaintedKeyNow(ProjectFlowState& s, const std::optional<PaintedKey>& joinedNow = std::nullopt);
// The map picture's colours (what the exports cut into tiles) while they were painted from the
// inputs of now; null when the picture belongs to other inputs or to nothing.
const StudyImageGrid* CurrentMapPicture(ProjectFlowState& s, const std::optional<PaintedKey>& joinedNow = std::nullopt);
// The mark of the missing terrain tiles the map picture of now was computed over
// (MissingTerrainMark); "" when there were none, or the picture is not current.
std::string CurrentMapTerrainMark(ProjectFlowState& s, const std::optional<PaintedKey>& joinedNow = std::nullopt);

// What of the corners and the population in memory a save may write: each slot's corners and the
// count only when computed from the inputs of now, which the file stores.
SavedDerivedValues DerivedValuesToSave(ProjectFlowState& s);
// The population table of the count on show (popol.csv of the program folder) while that count was
// made from the inputs of now; none when it is the count of other stations or settings.
std::optional<std::string> CurrentPopulationTable(ProjectFlowState& s);

// LoadDEM of the map window as it stands: the terrain of the map and of every transmitter's site
// loaded, the slots' heights above sea and MapDemLoaded set from it.
void LoadDEM(ProjectFlowState& s);

// The protection-point result leaves the map (a study or a run is about to repaint it).
ViewChanges DropProtectionResult(ProtectionState& protection);

enum class ProjectFlowError {
    None,
    NotFound,     // no file at the path
    Obsolete,     // the older record-based format
    Unreadable,   // the file or its population file could not be read or checked
    StudyRefused, // a study was running already
    StudyStopped, // the stop button ended the study
    NoStudy,      // the project's settings call for no study
    InvalidInput, // a value the user gave makes no project: message says which
};

// When an open copies the stored population back as popol.csv: at once, or only if the study the
// caller runs next writes none (a multi-project run that recalculates every project counts it
// anew, and replacing the file twice per project cost it more than its own storing).
enum class PopulationCopy { Now, UnlessStudyWrites };

struct OpenFlowOutcome {
    ProjectFlowError error = ProjectFlowError::None;
    std::string message;  // Unreadable: the reason
    std::string service;
    LoadedProject loaded;
    // The population stored with the project, copied back as popol.csv: its bytes.
    std::optional<std::string> population;
    // UnlessStudyWrites: the stored population not yet written (the view already takes it as
    // restored); the caller writes it with WriteProjectPopulation if its study writes no popol.csv.
    bool populationCopyDue = false;
    bool curvesMissing = false;  // the project asks for the own curves and they are not there
    ViewChanges changes;
};

// Opens a project file into the state: read and checked whole, then the record applied, the own
// curves loaded, the stored population copied back and the study settings refreshed. Nothing of
// the program changes when the file fails. The window's questions (another service) come before.
OpenFlowOutcome OpenProjectFlow(ProjectFlowState& s, const std::string& path);
// The same in two halves, for a run that reads the next file while it works on the last: the file
// read and checked (error set, or loaded filled), which touches no program state and so may run
// on another thread; then, on the calling thread, what was read opened into the state.
OpenFlowOutcome ReadProjectToOpen(const std::string& path);
OpenFlowOutcome OpenReadProject(ProjectFlowState& s, OpenFlowOutcome read,
                                PopulationCopy copy = PopulationCopy::Now);
// The same from a file already read.
OpenFlowOutcome ApplyOpenedProject(ProjectFlowState& s, LoadedProject loaded,
                                   PopulationCopy copy = PopulationCopy::Now);

// The set-up after an open: every slot's pattern, the map window on the terrain, the heights above
// sea, the corner keys of the caches read from the file and the study settings refreshed.
ViewChanges SetUpOpenedProject(ProjectFlowState& s);

// The one-station project of a station-table run (slot 0 as it stands): SetUpOneStationProject,
// the curves, the map window on the terrain and slot 0's height above sea.
ViewChanges SetUpOneStationFlow(ProjectFlowState& s, bool fineRes, std::optional<double> scalamappa);

struct PopulationFlowOutcome {
    PopulationCount count;  // the served municipalities in memory (count.csv: popol.csv's bytes)
    PopulationFileOutcome file = PopulationFileOutcome::NotDue;
    std::string caption;    // the population caption
    bool current = false;   // the figure shown was counted now, or stood for the study as it is
    ViewChanges changes;
};

// Counts the served population of the study on the map, as the overlay refresh does: the records
// in memory, popol.csv written where it is due, PopCovered updated and, when it stands for the
// study on the map, keyed with that study's inputs (PopCountedFrom).
PopulationFlowOutcome CountServedPopulationFlow(ProjectFlowState& s, bool CalcPop);
// The count itself with the field computation given: an empty one (no terrain loaded) computes no
// field at the municipalities' points. `due`: the figure shown does not stand for the study on
// the map, so the municipalities are counted. `ui` carries the count's progress. `workers`
// compute the municipalities' fields (0: every core; `field` then runs on several threads).
PopulationFlowOutcome CountServedPopulation(ProjectStateRefs& refs, const std::string& appPath, bool MpActive,
                                            std::int16_t PopThreshold, const CornerFieldFunction& field,
                                            bool CalcPop, bool due, UserInteraction& ui, int workers = 1);

struct StudyFlowOutcome {
    ProjectFlowError error = ProjectFlowError::None;
    std::optional<PopulationFlowOutcome> population;  // the count at the study's end
    // What the study left: its legend set (the Legend change), the overlay refresh it asks for
    // (Overlays or OverlaysCounted when the caller draws them) and the picture (StudyMap).
    ViewChanges changes;
    // The study's progress and stop control, left open while the caller draws the overlays (its
    // count obeys the stop); they end when the outcome goes.
    OpenProgress progress;
};

// How a study is shown: whether the map is being printed, and whether the caller draws the
// overlays the study ends with (the main window, whose overlay refresh counts the population
// itself); otherwise the flow counts the population and the outcome carries the count.
struct StudyFlowView {
    bool MapPrinting = false;
    bool overlaysDrawn = false;
};

// Runs an area study (resolution 1 Fine, 2 Draft, 0 as it stands): stale corners dropped, the
// study painted and ended with the population count (or the overlay refresh left to the caller),
// its progress and stop control on the seam. Refused while StudyRunning is set; NoStudy for
// StudyToRun::None.
StudyFlowOutcome RunAreaStudyFlow(ProjectFlowState& s, StudyToRun kind, int resolution = 0,
                                  const StudyFlowView& view = {});
// The same with the study routine itself (the kinds above and the variants no kind names).
StudyFlowOutcome RunAreaStudyFlow(ProjectFlowState& s, bool (*study)(StudyRun&), int resolution,
                                  const StudyFlowView& view);

// The field computation of the project in the state (it refers to the state, which must outlive it).
CornerFieldFunction ProjectCornerField(ProjectFlowState& s);
// What that computation reads, for a computation of another shape (a check's points).
FieldContext ProjectFieldContext(ProjectFlowState& s);

}  // namespace nebw
