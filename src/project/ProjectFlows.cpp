#include "project/ProjectFlows.h"

#include "core/MissingTerrain.h"

#include "core/FieldStrength.h"
#include "core/FileFields.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/MapTerrain.h"
#include "core/OwnCurves.h"
#include "core/PixelSurface.h"
#include "core/ProtectionState.h"
#include "core/SaveNames.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/ElevationMap.h"
#include "mapview/MainViewModel.h"
#include "mapview/MapViewState.h"
#include "mapview/OverlayPanels.h"
#include "project/ProjectState.h"
#include "startup/NewProject.h"
#include "startup/SettingsFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace nebw {

bool SaveMissesPopulationFile(::nebw::MapContentKind MapContentKind, const std::string& appPath) {
    return SavesPopulationFile(MapContentKind) && !FileExists(JoinPath(appPath, kPopulationFileName));
}

namespace {

// A save up to its files: refused (outcome says why), or the record gathered with the pattern
// files embedded, ready to be written.
struct PreparedSave {
    ProjectSaveOutcome outcome;
    ProjectRecord record;
    bool withPopulation = false;
    bool ready = false;
};

// The corners of a slot computed from other inputs than those stored are written as never computed:
// the open would take them as computed from the file's own.
void DropStaleCorners(ProjectRecord& record, const SavedDerivedValues& derived) {
    ProjectCornerRows& rows = record.corners;
    for (int t = 0; t < rows.Slots(); ++t) {
        if (derived.CornersCurrent(t)) continue;
        for (int r = 0; r <= rows.GridSize(); ++r) {
            for (int c = 0; c <= rows.GridSize(); ++c) {
                rows.TxCornerValid(t, r, c) = 0;
                rows.TxCornerLoss1(t, r, c) = 0;
                rows.TxCornerLoss2(t, r, c) = 0;
            }
        }
    }
}

PreparedSave PrepareSave(ProjectStateRefs& s, const std::string& appPath, const ProjectSaveRequest& request) {
    PreparedSave save;
    save.outcome.path = request.path;
    const ::nebw::MapContentKind kind = s.view.MapContentKind;
    if (!HasStudyToSave(kind)) {
        save.outcome.status = ProjectSaveStatus::NoStudy;
        return save;
    }
    std::error_code ec;
    if (!request.overwrite && std::filesystem::exists(request.path, ec)) {
        save.outcome.status = ProjectSaveStatus::Exists;
        return save;
    }
    // A population counted from other inputs than those stored is left out, without a question: the
    // open counts it anew.
    save.withPopulation = SavesPopulationFile(kind) && request.derived.populationCurrent;
    if (save.withPopulation && !request.withoutPopulation && SaveMissesPopulationFile(kind, appPath)) {
        save.outcome.status = ProjectSaveStatus::NoPopulation;
        return save;
    }
    if (request.notes) s.project.PrjNotes = *request.notes;
    save.record = ProjectRecordFromState(s);
    DropStaleCorners(save.record, request.derived);
    EmbedPatternFiles(save.record);
    save.ready = true;
    return save;
}

// The files of a prepared save; touches no program state, so it may run on another thread.
void WriteSave(PreparedSave& save, const std::string& appPath) {
    try {
        WriteProjectFiles(save.record, save.outcome.path, appPath, save.withPopulation);
    } catch (const std::exception& error) {
        save.outcome.status = ProjectSaveStatus::WriteFailed;
        save.outcome.error = error.what();
    }
}

// A written save taken into the program state.
void FinishSave(ProjectStateRefs& s, const PreparedSave& save, bool keepProjectPath, ProjectSaveOutcome& outcome) {
    outcome = save.outcome;
    if (outcome.status != ProjectSaveStatus::Saved) return;
    const ProjectRecord& record = save.record;
    // The pattern texts read for the file stay with their slots.
    for (int t = 0; t <= record.header.TxLast; ++t)
        s.stations.Slot(t).TxPatternText = record.header.stations[static_cast<std::size_t>(t)].TxPatternText;
    if (!keepProjectPath) {
        s.project.PrjPath = outcome.path;
        s.settings.PrjFolder = ProjectFolderOf(outcome.path);
    }
    if (!s.project.PrjPath.empty()) {
        MoveToRecentTop(s.settings.PrjRecentFiles, s.project.PrjPath);
        outcome.recentChanged = true;
    }
}

ProjectSaveRequest MultiProjectSaveRequest(const std::string& path, std::optional<std::string> notes,
                                           const SavedDerivedValues& derived) {
    ProjectSaveRequest request;
    request.derived = derived;
    request.path = path;
    request.overwrite = true;
    request.withoutPopulation = true;
    request.keepProjectPath = true;
    request.notes = std::move(notes);
    return request;
}

// The refusals of a multi-project save that come before any record: the study and the name.
std::optional<std::string> MultiProjectSavePath(ProjectStateRefs& s, const std::string& appPath,
                                                const std::string& name, ProjectSaveOutcome& outcome) {
    if (!HasStudyToSave(s.view.MapContentKind)) {
        if (!name.empty()) s.project.MpSaveFailures.push_back(name + ": " + kNoStudyToSaveMessage);
        outcome.status = ProjectSaveStatus::NoStudy;
        return std::nullopt;
    }
    const auto file = name.empty() ? std::nullopt : MultiProjectFilePath(appPath, name);
    if (!file) {
        if (!name.empty()) s.project.MpSaveFailures.push_back(name + ": no usable file name");
        outcome.status = ProjectSaveStatus::NoUsableName;
    }
    return file;
}

void NoteMultiProjectSaveFailure(ProjectStateRefs& s, const ProjectSaveOutcome& outcome) {
    if (outcome.status == ProjectSaveStatus::WriteFailed)
        s.project.MpSaveFailures.push_back(outcome.path + ": " + outcome.error);
}

}  // namespace

ProjectSaveOutcome SaveProjectFiles(ProjectStateRefs& s, const std::string& appPath, const ProjectSaveRequest& request,
                                    const ProjectSaveHooks& hooks) {
    PreparedSave save = PrepareSave(s, appPath, request);
    if (!save.ready) return save.outcome;
    if (hooks.writing) hooks.writing();
    WriteSave(save, appPath);
    if (hooks.written) hooks.written(save.outcome.status == ProjectSaveStatus::Saved);
    ProjectSaveOutcome outcome;
    FinishSave(s, save, request.keepProjectPath, outcome);
    return outcome;
}

ProjectSaveOutcome SaveMultiProjectFile(ProjectStateRefs& s, const std::string& appPath, std::string_view ProgName,
                                        std::optional<std::string> notes, const ProjectSaveHooks& hooks,
                                        const SavedDerivedValues& derived) {
    ProjectSaveOutcome outcome;
    const auto file = MultiProjectSavePath(s, appPath, std::string(ProgName), outcome);
    if (!file) return outcome;
    outcome = SaveProjectFiles(s, appPath, MultiProjectSaveRequest(*file, std::move(notes), derived), hooks);
    NoteMultiProjectSaveFailure(s, outcome);
    return outcome;
}

struct MultiProjectSave::Pending {
    PreparedSave save;
    std::string appPath;
};

MultiProjectSave::MultiProjectSave() = default;
MultiProjectSave::MultiProjectSave(MultiProjectSave&&) noexcept = default;
MultiProjectSave& MultiProjectSave::operator=(MultiProjectSave&&) noexcept = default;
MultiProjectSave::~MultiProjectSave() = default;

MultiProjectSave PrepareMultiProjectSave(ProjectStateRefs& s, const std::string& appPath, std::string_view ProgName,
                                         const SavedDerivedValues& derived) {
    MultiProjectSave save;
    const auto file = MultiProjectSavePath(s, appPath, std::string(ProgName), save.outcome_);
    if (!file) return save;
    auto pending = std::make_unique<MultiProjectSave::Pending>();
    pending->save = PrepareSave(s, appPath, MultiProjectSaveRequest(*file, std::nullopt, derived));
    pending->appPath = appPath;
    save.outcome_ = pending->save.outcome;
    if (pending->save.ready) save.pending_ = std::move(pending);
    return save;
}

void MultiProjectSave::Write() {
    if (pending_) WriteSave(pending_->save, pending_->appPath);
}

ProjectSaveOutcome FinishMultiProjectSave(ProjectStateRefs& s, MultiProjectSave& save) {
    if (!save.pending_) return save.outcome_;
    FinishSave(s, save.pending_->save, true, save.outcome_);
    save.pending_.reset();
    NoteMultiProjectSaveFailure(s, save.outcome_);
    return save.outcome_;
}

std::optional<std::string> AskProjectSavePath(UserInteraction& ui, const std::string& suggested) {
    const std::optional<std::string> path = ChooseSaveFileWithExtension(
        ui, "Save Project", suggested, {{kProjectFileFilter, {kProjectFilePattern}}}, kProjectExtension);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (std::filesystem::exists(*path, ec) && ui.AskYesNo(kOverwriteQuestion) != Answer::Yes) return std::nullopt;
    return path;
}

bool AskSaveWithoutPopulation(UserInteraction& ui, ::nebw::MapContentKind MapContentKind, const std::string& appPath) {
    return !SaveMissesPopulationFile(MapContentKind, appPath) ||
           ui.AskOkCancel(kSaveWithoutPopulationQuestion, "Warning") != Answer::Cancel;
}

ProjectOpenOutcome ReadChosenProject(const std::string& path, const std::string& errorPrefix) {
    ProjectOpenOutcome outcome;
    bool peeked = false;
    try {
        const auto bytes = ReadFileBytes(path);
        if (!bytes) throw FileError("File not found");
        outcome.service = PeekProjectService(*bytes).service;
        peeked = true;
        if (outcome.service == kProjectServiceOld) {
            outcome.status = ProjectOpenStatus::Obsolete;
            return outcome;
        }
        outcome.loaded = ReadProjectForOpening(path);
    } catch (const ProjectCodecError& error) {
        // What the peek passes and the whole-file check refuses is the opening's own failure, whose
        // text names the file; what the peek refuses is the command's, named here.
        outcome.status = ProjectOpenStatus::Failed;
        outcome.message = peeked ? std::string("OpenProject... ") + error.what()
                                 : errorPrefix + FileNotCorrectMessage(path) + "\n" + error.what();
    } catch (const std::exception& error) {
        outcome.status = ProjectOpenStatus::Failed;
        outcome.message = errorPrefix + error.what();
    }
    return outcome;
}

void NoteProjectOpened(const std::string& path, Settings& settings, MapViewState& view) {
    settings.PrjFolder = ProjectFolderOf(path);
    MoveToRecentTop(settings.PrjRecentFiles, path);
    view.MapShown = false;
    view.MapDemLoaded = false;
}

bool WriteProjectPopulation(const LoadedProject& loaded, const std::string& appPath) {
    if (!loaded.population) return false;
    try {
        ReplaceFileContents(JoinPath(appPath, kPopulationFileName), loaded.population->bytes);
    } catch (const std::exception&) {
        // popol.csv held elsewhere: the repainted study counts again.
        return false;
    }
    return true;
}

namespace {

// The stored count taken as the one on show; SetUpOpenedProject gives it the key of the inputs
// the file stored, once they are all in place.
void TakeRestoredPopulation(const LoadedProject& loaded, MapViewState& view) {
    view.PopCovered = loaded.population->total;
    view.PopCountedFrom.reset();
    view.PopCountRestored = true;
}

}  // namespace

bool RestoreProjectPopulation(const LoadedProject& loaded, const std::string& appPath, MapViewState& view) {
    if (!WriteProjectPopulation(loaded, appPath)) return false;
    TakeRestoredPopulation(loaded, view);
    return true;
}

void SetStationHeightsAboveSea(StationSlots& stations, int last, TileCache& tiles, DemLoadResult& dem) {
    for (int t = 0; t <= last; ++t) {
        StationRecord& s = stations.Slot(t);
        const float ground = TerrainHeight(tiles, s.TxLon, s.TxLat);
        s.TxHeightAsl = s.TxHeightAgl + std::max(ground, s.TxGroundElev);
        if (s.TxGroundElev > static_cast<float>(dem.DemMaxHeight))
            dem.DemMaxHeight = static_cast<std::int32_t>(s.TxGroundElev);
    }
}

// ---- The project flows ----

namespace {

FieldContext FieldContextOf(ProjectFlowState& s) {
    return FieldContext{s.tiles,
                        s.refs.stations,
                        s.refs.options.propagation,
                        s.refs.map,
                        s.p1546,
                        s.ownCurveLoads > 0 ? &s.ownCurves : nullptr};
}

StudySettingsContext SettingsContextOf(ProjectFlowState& s) {
    StudyState& studies = s.refs.studies;
    return StudySettingsContext{studies.columns,         studies.options,
                                studies.previousSelection, studies.newSelection,
                                studies.StudyResolution, s.refs.stations.TxCurrent,
                                s.refs.stations.TxLast,
                                s.refs.project.PrjService, {}};
}

StudyInputsKey StudyInputsKeyNow(ProjectFlowState& s) {
    const FieldContext field = FieldContextOf(s);
    return StudyInputsKeyOf({field, s.ownCurveLoads, s.refs.stations.TxLast, s.refs.studies, s.refs.options,
                             s.refs.settings.DbDemographicPath, s.PopThreshold});
}

// The corners computed with other inputs than the current ones are dropped before they are read.
void ClearStaleCorners(ProjectFlowState& s) {
    StudyState& studies = s.refs.studies;
    if (studies.StudyRunning) return;
    studies.TxCornerKeys.ClearChanged(studies.TxCornerGrids, FieldContextOf(s), s.ownCurveLoads);
}

// The elevation map of the map window as it stands.
ElevationMapInput ElevationInputOf(ProjectFlowState& s) {
    return ElevationInputOf(s.refs.map, s.dem, s.refs.view.MapCellPixels, s.refs.settings.MapDtmAuto,
                            s.refs.options.levels, s.MpActive, s.MpStationRun);
}

// The map window on the terrain of its centre and scale, and the terrain heights of the slots.
void LoadMapTerrain(ProjectFlowState& s) {
    MapWindow& map = s.refs.map;
    SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, s.tiles, s.refractivity);
    LoadDEM(s);

    // The elevation map: the fine heights the studies and the joined map's sea test read. Its
    // pixels only where there is a picture to show them (a multi-project run's set-up has none).
    MapViewState& view = s.refs.view;
    const ElevationMapInput input = ElevationInputOf(s);
    if (s.surface)
        PaintElevationMap(input, s.refs.studies, *s.surface, s.ui, s.workers);
    else
        FillElevationGrids(input, s.refs.studies, s.ui, s.workers);
    view.MapContentKind = MapContentKind::Elevation;
    view.MapShown = true;
}

// The end of a project's set-up on its map: the zoom list on the map's scale, the study settings
// checked against the slots, and what the windows redraw.
ViewChanges EndSetUp(ProjectFlowState& s) {
    MapViewState& view = s.refs.view;
    view.ZoomLevelIndex = ZoomLevelIndexFor(s.refs.map.MapScale, view.ZoomLevelTable, view.ZoomLevelIndex);
    StudySettingsContext ctx = SettingsContextOf(s);
    chkf7(ctx);
    return ViewChanges{}
        .Add(ViewChange::Stations)
        .Add(ViewChange::MapWindow)
        .Add(ViewChange::Toolbar)
        .Add(ViewChange::Markers);
}

}  // namespace

void LoadDEM(ProjectFlowState& s) {
    std::vector<DemStationSite> sites;
    StationSlots& stations = s.refs.stations;
    for (int i = 0; i <= stations.TxLast; ++i) {
        const StationRecord& tx = stations.Slot(i);
        sites.push_back({tx.TxLon, tx.TxLat, tx.TxGroundElev, tx.TxHeightAgl});
    }
    s.dem = LoadDEM(s.refs.map, s.tiles, s.refractivity, sites, s.ui, s.workers);
    for (std::size_t i = 0; i < s.dem.TxHeightAsl.size(); ++i)
        stations.Slot(static_cast<int>(i)).TxHeightAsl = s.dem.TxHeightAsl[i];
    s.refs.view.MapDemLoaded = s.dem.MapDemLoaded;
}

ViewChanges DropProtectionResult(ProtectionState& protection) {
    protection.Drop();
    return ViewChanges{}.Add(ViewChange::ProtectionResult);
}

OpenFlowOutcome ReadProjectToOpen(const std::string& path) {
    OpenFlowOutcome outcome;
    if (!FileExists(path)) {
        outcome.error = ProjectFlowError::NotFound;
        outcome.message = "File not found";
        return outcome;
    }
    ProjectOpenOutcome read = ReadChosenProject(path, "");
    outcome.service = read.service;
    if (read.status != ProjectOpenStatus::Read) {
        outcome.error =
            read.status == ProjectOpenStatus::Obsolete ? ProjectFlowError::Obsolete : ProjectFlowError::Unreadable;
        outcome.message = read.message;
        return outcome;
    }
    outcome.loaded = std::move(read.loaded);
    return outcome;
}

OpenFlowOutcome OpenReadProject(ProjectFlowState& s, OpenFlowOutcome read, PopulationCopy copy) {
    if (read.error != ProjectFlowError::None) return read;
    OpenFlowOutcome outcome = ApplyOpenedProject(s, std::move(read.loaded), copy);
    outcome.service = read.service;
    return outcome;
}

PaintedKey PaintedKeyNow(ProjectFlowState& s, const std::optional<PaintedKey>& joinedNow) {
    const MapContentKind kind = s.refs.view.MapContentKind;
    switch (kind) {
        case MapContentKind::Elevation: return ElevationPictureKey(ElevationInputOf(s));
        case MapContentKind::LineOfSight:
        case MapContentKind::Coverage:
        case MapContentKind::Interference:
        case MapContentKind::CofdmQuality:
        case MapContentKind::FmQuality: return PaintedKey{kind, StudyInputsKeyNow(s), {}, {}};
        case MapContentKind::MultiProjectMap:
            if (joinedNow) return *joinedNow;
            break;
        case MapContentKind::Nothing:
        case MapContentKind::Measurements: break;
    }
    return PaintedKey{kind, {}, {}, {}};
}

const StudyImageGrid* CurrentMapPicture(ProjectFlowState& s, const std::optional<PaintedKey>& joinedNow) {
    const StudyState& studies = s.refs.studies;
    // No key is stamped on nothing or on measurements: a picture is current only when one was.
    if (!studies.StudyImage.Key()) return nullptr;
    return studies.StudyImage.Current(PaintedKeyNow(s, joinedNow));
}

std::string CurrentMapTerrainMark(ProjectFlowState& s, const std::optional<PaintedKey>& joinedNow) {
    const StudyState& studies = s.refs.studies;
    if (!studies.StudyImage.Key()) return {};
    return MissingTerrainMark(studies.StudyImage.MissingTerrain(PaintedKeyNow(s, joinedNow)));
}

namespace {

// The count on show was made from the inputs of now.
bool PopulationCountCurrent(ProjectFlowState& s) {
    return s.refs.view.PopCountedFrom == PopulationKeyOf(StudyInputsKeyNow(s));
}

}  // namespace

SavedDerivedValues DerivedValuesToSave(ProjectFlowState& s) {
    SavedDerivedValues derived;
    const FieldContext field = FieldContextOf(s);
    const StudyState& studies = s.refs.studies;
    for (int t = 0; t <= s.refs.stations.TxLast && t < CornerKeys::kSlots; ++t)
        derived.cornersCurrent.push_back(studies.TxCornerKeys.Current(t, field, s.ownCurveLoads));
    derived.populationCurrent = PopulationCountCurrent(s);
    return derived;
}

std::optional<std::string> CurrentPopulationTable(ProjectFlowState& s) {
    if (!PopulationCountCurrent(s)) return std::nullopt;
    return JoinPath(s.appPath, kPopulationFileName);
}

OpenFlowOutcome OpenProjectFlow(ProjectFlowState& s, const std::string& path) {
    return OpenReadProject(s, ReadProjectToOpen(path));
}

OpenFlowOutcome ApplyOpenedProject(ProjectFlowState& s, LoadedProject loaded, PopulationCopy copy) {
    OpenFlowOutcome outcome;
    ApplyProjectRecord(loaded, s.refs);
    outcome.curvesMissing = LoadCurvesOrFallBack(s.appPath, s.refs.options.propagation, s.ownCurves, s.ui,
                                                 &s.ownCurveLoads) == OwnCurvesLoad::Missing;
    MapViewState& view = s.refs.view;
    // The stored population: copied back as the program's population file, no recount. Left to the
    // caller, the view takes it as copied: the caller's study counts anew or the file is written.
    view.PopCountRestored = false;
    if (copy == PopulationCopy::Now) {
        RestoreProjectPopulation(loaded, s.appPath, view);
    } else if (loaded.population) {
        TakeRestoredPopulation(loaded, view);
        outcome.populationCopyDue = true;
    }
    if (loaded.population) outcome.population = loaded.population->bytes;
    StudySettingsContext ctx = SettingsContextOf(s);
    SetPreviousValue(ctx);
    chkf7(ctx);
    outcome.loaded = std::move(loaded);
    outcome.changes.Add(ViewChange::Stations)
        .Add(ViewChange::Notes)
        .Add(ViewChange::Population)
        .Add(ViewChange::RecentList);
    return outcome;
}

ViewChanges SetUpOpenedProject(ProjectFlowState& s) {
    StationSlots& stations = s.refs.stations;
    s.ui.SetStatus("Loading........");
    for (int t = 0; t <= stations.TxLast; ++t) LoadAntenna(stations, t, s.appPath, s.MpActive, s.ui);
    s.ui.SetStatus("");
    LoadMapTerrain(s);
    // The heights above sea on the terrain just loaded, before anything repaints with them; the
    // corners read from the file were computed with these inputs and are taken as they are.
    SetStationHeightsAboveSea(stations, stations.TxLast, s.tiles, s.dem);
    s.refs.studies.TxCornerKeys.Adopt(FieldContextOf(s), s.ownCurveLoads);
    MapViewState& view = s.refs.view;
    // So is the stored population: the save wrote one only when it was counted from them.
    if (view.PopCountRestored) view.PopCountedFrom = PopulationKeyOf(StudyInputsKeyNow(s));
    view.PopCountRestored = false;
    return EndSetUp(s);
}

ViewChanges SetUpOneStationFlow(ProjectFlowState& s, bool fineRes, std::optional<double> scalamappa) {
    SetUpOneStationProject(s.refs, fineRes, scalamappa, s.MpStationRun, s.PopThreshold);
    LoadCurvesOrFallBack(s.appPath, s.refs.options.propagation, s.ownCurves, s.ui, &s.ownCurveLoads);
    StudySettingsContext ctx = SettingsContextOf(s);
    chkf7(ctx);
    LoadMapTerrain(s);
    // The station's height above sea on the terrain just loaded, before the study reads it.
    SetStationHeightsAboveSea(s.refs.stations, 0, s.tiles, s.dem);
    return EndSetUp(s);
}

PopulationFlowOutcome CountServedPopulationFlow(ProjectFlowState& s, bool CalcPop) {
    StudyState& studies = s.refs.studies;
    studies.TxDelayGrid.Clear();
    studies.TxLosGrid.Clear();
    // The draft count reads the study's corners: never those of other inputs.
    ClearStaleCorners(s);
    // The count on show stands while it was counted from the inputs of the study on the map (the
    // colours aside): the keys decide, so a value changed and changed back needs no new count.
    MapViewState& view = s.refs.view;
    const std::optional<PaintedKey>& painted = studies.StudyImage.Key();
    const StudyInputsKey counted =
        PopulationKeyOf(painted && painted->study ? *painted->study : StudyInputsKeyNow(s));
    const bool due = view.PopCountedFrom != counted;
    const FieldContext context = FieldContextOf(s);
    PopulationFlowOutcome outcome = CountServedPopulation(s.refs, s.appPath, s.MpActive, s.PopThreshold,
                                                          CornerFieldOf(context), CalcPop, due, s.ui, s.workers);
    if (outcome.current) {
        view.PopCountedFrom = counted;
    } else {
        view.PopCountedFrom.reset();
    }
    return outcome;
}

PopulationFlowOutcome CountServedPopulation(ProjectStateRefs& refs, const std::string& appPath, bool MpActive,
                                            std::int16_t PopThreshold, const CornerFieldFunction& field,
                                            bool CalcPop, bool due, UserInteraction& ui, int workers) {
    PopulationFlowOutcome outcome;
    bool PopStale = due;
    StudyState& studies = refs.studies;
    MapViewState& view = refs.view;
    const PopulationCountInput input{refs.map,
                                     studies.StudyResolution,
                                     studies.CellClassGrid,
                                     studies.TxCornerGrids,
                                     refs.options.levels,
                                     refs.stations,
                                     studies.columns,
                                     view.MapContentKind,
                                     MpActive,
                                     PopThreshold,
                                     CalcPop,
                                     workers};
    outcome.count = CountCoveredPopulationOfFile(refs.settings.DbDemographicPath, input,
                                                 {PopStale, view.PopStop, studies.options}, field, ui);
    outcome.file = WritePopulationFile(appPath, outcome.count);
    const PopulationCaption caption = PopulationCaptionOf(CalcPop, view.MapContentKind, PopStale,
                                                          view.PopCovered, outcome.count.total, refs.options.levels);
    outcome.caption = caption.Label29;
    view.PopCovered = caption.PopCovered;
    // A population file that could not be written is written by the next counting refresh.
    outcome.current = !caption.PopStale && outcome.file != PopulationFileOutcome::InUse &&
                      outcome.file != PopulationFileOutcome::Failed;
    outcome.changes.Add(ViewChange::Population).Add(ViewChange::Markers).Add(ViewChange::Stations);
    outcome.changes.populationCaption = outcome.caption;
    return outcome;
}

StudyFlowOutcome RunAreaStudyFlow(ProjectFlowState& s, StudyToRun kind, int resolution, const StudyFlowView& view) {
    const AreaStudy study = AreaStudyOf(kind);
    if (!study) {
        StudyFlowOutcome outcome;
        outcome.error = s.refs.studies.StudyRunning ? ProjectFlowError::StudyRefused : ProjectFlowError::NoStudy;
        return outcome;
    }
    return RunAreaStudyFlow(s, study, resolution, view);
}

StudyFlowOutcome RunAreaStudyFlow(ProjectFlowState& s, bool (*study)(StudyRun&), int resolution,
                                  const StudyFlowView& shown) {
    StudyFlowOutcome outcome;
    StudyState& studies = s.refs.studies;
    // A study reached through a yield of the one running (a repaint, a second Run) does nothing.
    if (studies.StudyRunning) {
        outcome.error = ProjectFlowError::StudyRefused;
        return outcome;
    }
    if (resolution == 1 || resolution == 2) studies.StudyResolution = resolution;
    ClearStaleCorners(s);
    MapViewState& view = s.refs.view;
    const int side = MapPictureSide(s.refs.map, view.MapCellPixels);
    PixelSurface own;
    if (!s.surface) own = PixelSurface(side, side);
    PixelSurface& surface = s.surface ? *s.surface : own;

    const bool MapPrinting = shown.MapPrinting;
    StudyRun run{studies,
                 s.refs.map,
                 s.refs.stations,
                 s.refs.options.propagation,
                 s.refs.options.levels,
                 s.refs.options.PropStudyOnSea,
                 s.refs.options.MapTransparency,
                 MapPrinting,
                 view.MapContentKind,
                 view.StudyStop,
                 surface,
                 view.MapCellPixels,
                 CornerFieldOf(FieldContextOf(s)),
                 s.workers,
                 s.ui,
                 {},
                 {},
                 {}};
    run.PopStop = &view.PopStop;
    run.PrjService = s.refs.project.PrjService;
    run.cofdm = &s.refs.options.cofdm;
    run.RxDiscrimination = s.rxDiscrimination;
    // The inputs cannot change while the study runs: the commands that change them are refused.
    StudyInputsKey inputs = StudyInputsKeyNow(s);
    const bool complete = study(run);
    OpenProgress progress = run.outcome.progressOpen ? OpenProgress(s.ui) : OpenProgress();
    // The study read the terrain of its window: the tiles of it that are missing were read as 0 m.
    if (complete)
        studies.StudyImage.Painted(PaintedKey{view.MapContentKind, std::move(inputs), {}, {}},
                                   MissingTileNamesIn(s.tiles, s.refs.map.DemTileWindow()));
    outcome.changes.Add(ViewChange::StudyMap).Add(ViewChange::Markers);
    if (run.outcome.legendSet) outcome.changes.Add(ViewChange::Legend);
    if (const std::optional<bool> calcPop = run.outcome.overlays) {
        if (shown.overlaysDrawn) {
            // The caller's overlay refresh counts, and puts the status line back after it.
            outcome.changes.Add(*calcPop ? ViewChange::OverlaysCounted : ViewChange::Overlays);
            outcome.progress = std::move(progress);
        } else {
            outcome.population = CountServedPopulationFlow(s, *calcPop);
            outcome.changes.Add(outcome.population->changes);
            s.ui.SetStatus("");
        }
    }
    if (!complete) outcome.error = ProjectFlowError::StudyStopped;
    return outcome;
}

CornerFieldFunction ProjectCornerField(ProjectFlowState& s) { return CornerFieldOf(FieldContextOf(s)); }
FieldContext ProjectFieldContext(ProjectFlowState& s) { return FieldContextOf(s); }

}  // namespace nebw
