#include "project/ProjectFlows.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/MapTerrain.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "project/ProjectState.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"

#include <algorithm>
#include <filesystem>

namespace nebw {

std::string WithProjectExtension(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.find('.') == std::string::npos ? path + ".NEB" : path;
}

bool SaveMissesPopulationFile(::nebw::MapContentKind MapContentKind, const std::string& appPath) {
    return SavesPopulationFile(MapContentKind) && !FileExists(JoinPath(appPath, kPopulationFileName));
}

ProjectSaveOutcome SaveProjectFiles(ProjectStateRefs& s, const std::string& appPath, const ProjectSaveRequest& request,
                                    const ProjectSaveHooks& hooks) {
    ProjectSaveOutcome outcome;
    outcome.path = request.path;
    const ::nebw::MapContentKind kind = s.view.MapContentKind;
    if (!HasStudyToSave(kind)) {
        outcome.status = ProjectSaveStatus::NoStudy;
        return outcome;
    }
    std::error_code ec;
    if (!request.overwrite && std::filesystem::exists(request.path, ec)) {
        outcome.status = ProjectSaveStatus::Exists;
        return outcome;
    }
    const bool withPopulation = SavesPopulationFile(kind);
    if (!request.withoutPopulation && SaveMissesPopulationFile(kind, appPath)) {
        outcome.status = ProjectSaveStatus::NoPopulation;
        return outcome;
    }

    if (request.notes) s.project.PrjNotes = *request.notes;
    ProjectRecord record = ProjectRecordFromState(s);
    EmbedPatternFiles(record);

    if (hooks.writing) hooks.writing();
    try {
        WriteProjectFiles(record, request.path, appPath, withPopulation);
    } catch (const std::exception& error) {
        if (hooks.written) hooks.written(false);
        outcome.status = ProjectSaveStatus::WriteFailed;
        outcome.error = error.what();
        return outcome;
    }
    if (hooks.written) hooks.written(true);

    // The pattern texts read for the file stay with their slots.
    for (int t = 0; t <= record.header.TxLast; ++t)
        s.stations.Slot(t).TxPatternText = record.header.stations[static_cast<std::size_t>(t)].TxPatternText;
    if (!request.keepProjectPath) {
        s.project.PrjPath = request.path;
        s.settings.PrjFolder = ProjectFolderOf(request.path);
    }
    if (!s.project.PrjPath.empty()) {
        MoveToRecentTop(s.settings.PrjRecentFiles, s.project.PrjPath);
        outcome.recentChanged = true;
    }
    return outcome;
}

ProjectSaveOutcome SaveMultiProjectFile(ProjectStateRefs& s, const std::string& appPath, std::string_view ProgName,
                                        std::optional<std::string> notes, const ProjectSaveHooks& hooks) {
    ProjectSaveOutcome outcome;
    const std::string name(ProgName);
    if (!HasStudyToSave(s.view.MapContentKind)) {
        if (!name.empty()) s.project.MpSaveFailures.push_back(name + ": " + kNoStudyToSaveMessage);
        outcome.status = ProjectSaveStatus::NoStudy;
        return outcome;
    }
    const auto file = name.empty() ? std::nullopt : MultiProjectFilePath(appPath, name);
    if (!file) {
        if (!name.empty()) s.project.MpSaveFailures.push_back(name + ": no usable file name");
        outcome.status = ProjectSaveStatus::NoUsableName;
        return outcome;
    }
    ProjectSaveRequest request;
    request.path = *file;
    request.overwrite = true;
    request.withoutPopulation = true;
    request.keepProjectPath = true;
    request.notes = std::move(notes);
    outcome = SaveProjectFiles(s, appPath, request, hooks);
    if (outcome.status == ProjectSaveStatus::WriteFailed)
        s.project.MpSaveFailures.push_back(outcome.path + ": " + outcome.error);
    return outcome;
}

std::optional<std::string> AskProjectSavePath(UserInteraction& ui, const std::string& suggested) {
    const auto chosen = ui.ChooseSaveFile("Save Project", suggested, {{kProjectFileFilter, {kProjectFilePattern}}});
    if (!chosen || chosen->empty()) return std::nullopt;
    std::string path = WithProjectExtension(*chosen);
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && ui.AskYesNo(kOverwriteQuestion) != Answer::Yes) return std::nullopt;
    return path;
}

bool AskSaveWithoutPopulation(UserInteraction& ui, ::nebw::MapContentKind MapContentKind, const std::string& appPath) {
    return !SaveMissesPopulationFile(MapContentKind, appPath) ||
           ui.AskOkCancel(kSaveWithoutPopulationQuestion, "Warning") != Answer::Cancel;
}

ProjectOpenOutcome ReadChosenProject(const std::string& path, const std::string& errorPrefix) {
    ProjectOpenOutcome outcome;
    try {
        const auto bytes = ReadFileBytes(path);
        if (!bytes) throw FileError("File not found");
        outcome.service = PeekProjectService(*bytes).service;
        if (outcome.service == kProjectServiceOld) {
            outcome.status = ProjectOpenStatus::Obsolete;
            return outcome;
        }
        outcome.loaded = ReadProjectForOpening(path);
    } catch (const ProjectCodecError& error) {
        // What the peek passes and the whole-file check refuses is the opening's own failure.
        outcome.status = ProjectOpenStatus::Failed;
        outcome.message = (outcome.service.empty() ? errorPrefix : std::string("OpenProject... ")) + error.what();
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

bool RestoreProjectPopulation(const LoadedProject& loaded, const std::string& appPath, MapViewState& view) {
    if (!loaded.population) return false;
    try {
        ReplaceFileContents(JoinPath(appPath, kPopulationFileName), loaded.population->bytes);
    } catch (const std::exception&) {
        // popol.csv held elsewhere: the repainted study counts again.
        return false;
    }
    view.PopStale = false;
    if (loaded.population->total > 0) view.PopCovered = loaded.population->total;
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

}  // namespace nebw
