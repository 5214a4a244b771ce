// Form01: the project commands: New, Open, Save, the recent projects of the File menu, the opening
// of a project file and the one-station project of the station-table runs.

#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "core/Coordinates.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/ui/MapPicture.h"
#include "project/ProjectIO.h"
#include "core/ui/SortedComboBox.h"
#include "core/ui/WaitCursor.h"
#include "startup/NewProject.h"
#include "startup/ui/AppWindows.h"
#include "startup/ui/CofdmWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/AntennaPatterns.h"
#include "studies/StudyFrame.h"
#include "studies/ui/StudySettingsWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace nebw {

namespace {

constexpr const char* kCloseUnsavedQuestion = "Current project will be closed without being saved. Proceed?";
constexpr const char* kObsoleteMessage = "Project File is obsolete..!";

ProjectStateRefs RefsOf(AppState& s) {
    return ProjectStateRefs{s.options, s.stations, s.map, s.mapView, s.settings, s.project, s.studies};
}

std::vector<FileFilter> ProjectFilters() { return {{kProjectFileFilter, {kProjectFilePattern}}}; }

// Runs its action on every way out of a scope.
template <class F>
struct OnExit {
    F action;
    ~OnExit() { action(); }
};
template <class F>
OnExit(F) -> OnExit<F>;

// The save dialog's default extension.
std::string WithProjectExtension(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.find('.') == std::string::npos ? path + ".NEB" : path;
}

}  // namespace

// ---- Shared pieces ----

void Form01::ProjectToolbarEnabled(bool enabled) {
    (state_.options.UiToolbarSuffix == "2" ? picTool2 : picTool)->setEnabled(enabled);
}

void Form01::SyncStudySettingsWindow() {
    if (windows_) windows_->StudySettings().chkf7();
}

void Form01::ShowRecentProjects() {
    const auto& list = state_.settings.PrjRecentFiles;
    for (int i = 1; i <= kRecentProjectCount; ++i) {
        QAction* entry = oldfile[i];
        QObject::disconnect(entry, nullptr, this, nullptr);
        connect(entry, &QAction::triggered, this, [this, i] {
            if (!state_.mapView.UiBusy && !state_.multiProject.MpActive && !state_.studies.StudyRunning)
                oldfile_Click(i);
        });
        const std::string& path = list[static_cast<std::size_t>(i)];
        if (!FileExists(path)) continue;
        entry->setText(QString::fromStdString(path));
        entry->setVisible(true);
    }
}

// ---- Save ----

void Form01::SaveProject(const std::string& ProgName) {
    ProjectState& project = state_.project;
    MapViewState& view = state_.mapView;
    const bool mp = state_.multiProject.MpActive;
    const std::string& appPath = state_.program.AppPath;
    if (!HasStudyToSave(view.MapContentKind)) {
        if (!mp) ui_.Message("No completed study to save...", "Warning");
        else if (!ProgName.empty()) project.MpSaveFailures.push_back(ProgName + ": No completed study to save...");
        return;
    }
    const WaitCursor hourglass;
    if (project.PrjSaveBusy) return;
    project.PrjSaveBusy = true;
    OnExit end{[this, &project] {
        ProjectToolbarEnabled(true);
        project.PrjSaveBusy = false;
    }};

    std::string path;
    if (mp) {
        if (ProgName.empty()) return;
        const auto file = MultiProjectFilePath(appPath, ProgName);
        if (!file) {
            project.MpSaveFailures.push_back(ProgName + ": no usable file name");
            return;
        }
        path = *file;
    } else {
        const std::string suggested =
            !project.PrjPath.empty() ? project.PrjPath : JoinPath(state_.settings.PrjFolder, project.PrjName);
        const auto chosen = ui_.ChooseSaveFile("Save Project", suggested, ProjectFilters());
        if (!chosen || chosen->empty()) return;
        path = WithProjectExtension(*chosen);
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && ui_.AskYesNo("File already existing. Overwrite?") != Answer::Yes)
            return;
    }
    ProjectToolbarEnabled(false);

    // The question comes before anything is written.
    const bool withPopulation = SavesPopulationFile(view.MapContentKind);
    if (withPopulation && !FileExists(JoinPath(appPath, kPopulationFileName)) && !mp &&
        ui_.AskOkCancel("Demographic file not found. Recalculation of area study is needed to restore demographic "
                        "file. Press OK to continue saving without demographic file, or press CANCEL to stop saving.",
                        "Warning") == Answer::Cancel)
        return;

    project.PrjNotes = Text4->text().left(399).toStdString();
    ProjectRecord record = ProjectRecordFromState(RefsOf(state_));
    EmbedPatternFiles(record);

    Label3->setText("Saving........");
    ShowStatusProgress(0);
    Label3->repaint();
    try {
        WriteProjectFiles(record, path, appPath, withPopulation);
        ShowStatusProgress(1);
    } catch (const std::exception& error) {
        ShowStatusProgress(-1);
        Label3->clear();
        if (mp) project.MpSaveFailures.push_back(path + ": " + error.what());
        else ui_.Message(std::string("SaveProject error... ") + error.what());
        return;
    }
    ShowStatusProgress(-1);
    Label3->clear();

    // The pattern texts read for the file stay with their slots.
    for (int t = 0; t <= record.header.TxLast; ++t)
        state_.stations.Slot(t).TxPatternText = record.header.stations[static_cast<std::size_t>(t)].TxPatternText;
    if (!mp) {
        project.PrjPath = path;
        state_.settings.PrjFolder = ProjectFolderOf(path);
    }
    if (!project.PrjPath.empty()) {
        MoveToRecentTop(state_.settings.PrjRecentFiles, project.PrjPath);
        ShowRecentProjects();
    }
    // Written after the recent list changed, so the new entry survives the run.
    SaveINI();
}

// ---- New ----

void Form01::OpenNewProject() {
    if (ui_.AskYesNo(kCloseUnsavedQuestion, "Warning") != Answer::Yes) return;
    DropProtectionResult();
    state_.project.PrjPath.clear();
    picMTxPar->hide();
    Form20* settingsWindow = windows_ ? &windows_->StudySettings() : nullptr;
    if (settingsWindow) settingsWindow->txOutMap[0]->hide();
    for (int i = 1; i < 20; ++i) {
        const std::size_t r = static_cast<std::size_t>(i);
        for (QLabel* label : {Label48[r], Label49[r], Label50[r], Label51[r], Label52[r]}) {
            label->clear();
            label->hide();
        }
        Label71[r]->hide();
        lblTx[i]->hide();
        if (settingsWindow) settingsWindow->txOutMap[i]->hide();
    }
    for (QLabel* marker : pmpix) marker->hide();

    LoadINI();
    ShowRecentProjects();

    StationRecord& slot0 = state_.stations.Slot(0);
    slot0.TxGroundElev = 0;
    slot0.TxColour = kColourNotSet;
    for (QLabel* header : listHeaders) header->hide();
    Label2->hide();

    // The legend of a field-strength map; the population caption keeps its place.
    const bool populationCaption = !Label29->isHidden();
    ShowStudyLegend(FieldStrengthLegend(state_.options.levels));
    Label29->setVisible(populationCaption);
    Text4->clear();
    state_.project.PrjNotes.clear();
    ui_.Yield();

    const Settings& settings = state_.settings;
    Form03* dialog = windows_ ? windows_->NewProjectIfLoaded() : nullptr;
    const std::string lonText = dialog ? dialog->posta[0]->text().toStdString() : settings.SiteLongitude;
    const std::string latText = dialog ? dialog->posta[1]->text().toStdString() : settings.SiteLatitude;
    const std::string siteName = dialog ? dialog->Text1->text().toStdString() : settings.SiteName;
    ResetStationsForNewProject(state_.stations, ParseCoord(lonText), ParseCoord(latText), siteName);
    LoadAntenna(0);
    state_.studies.TxCornerGrids.ClearAllButAzimuth();
    MapViewState& view = state_.mapView;
    view.MapContentKind = 0;
    view.PopStale = true;
    view.MapShown = false;
    view.MapDemLoaded = false;
    if (windows_) windows_->NewProject().show();
}

// ---- Open ----

void Form01::OpenExistingProject() {
    if (state_.project.PrjSaveBusy) return;
    DropProtectionResult();
    std::string path;
    std::string& commandLine = state_.program.AppCommandLine;
    if (!commandLine.empty()) {
        path = std::string(TrimBlanks(commandLine, " "));
    } else {
        if (ui_.AskYesNo(kCloseUnsavedQuestion, "Warning") != Answer::Yes) return;
        const auto chosen = ui_.ChooseOpenFile("Open Project", state_.settings.PrjFolder, ProjectFilters());
        if (!chosen) return;
        path = *chosen;
    }
    OpenChosenProject(WithoutQuotes(path), "OpenExistingProject error... ");
}

void Form01::oldfile_Click(int index) {
    if (state_.project.PrjSaveBusy || index < 1 || index > kRecentProjectCount) return;
    const std::string path = state_.settings.PrjRecentFiles[static_cast<std::size_t>(index)];
    if (!FileExists(path)) {
        ui_.Message("File not found");
        return;
    }
    if (ui_.AskYesNo(kCloseUnsavedQuestion, "Warning") != Answer::Yes) return;
    OpenChosenProject(WithoutQuotes(path), "OpenOldFileProject error... ");
}

void Form01::OpenChosenProject(const std::string& path, const std::string& errorPrefix) {
    LoadedProject loaded;
    std::string service;
    std::string failure;
    {
        const WaitCursor hourglass;
        try {
            const auto bytes = ReadFileBytes(path);
            if (!bytes) throw FileError("File not found");
            service = PeekProjectService(*bytes).service;
            if (service != kProjectServiceOld) loaded = ReadProjectForOpening(path);
        } catch (const ProjectCodecError& error) {
            // What the peek passes and the whole-file check refuses is the opening's own failure.
            failure = (service.empty() ? errorPrefix : std::string("OpenProject... ")) + error.what();
        } catch (const std::exception& error) {
            failure = errorPrefix + error.what();
        }
    }
    if (service == kProjectServiceOld) {
        ui_.Message(kObsoleteMessage, "WARNING");
        return;
    }
    if (!failure.empty()) {
        ui_.Message(failure);
        return;
    }

    // Another service: the new-project dialog sets it up with "Go to Map" before the file is put in.
    if (windows_ && state_.project.PrjService != service) {
        Form03& dialog = windows_->NewProject();
        if (dialog.Combo4->currentText().toStdString() != service) {
            const int found = dialog.Combo4->findText(QString::fromStdString(service), Qt::MatchExactly);
            if (found < 0) {
                ui_.Message(errorPrefix + "Unknown service " + service);
                return;
            }
            const int before = dialog.Combo4->currentIndex();
            dialog.Combo4->setCurrentIndex(found);
            if (!dialog.Image6_Click()) {  // "Go to Map" reported why
                dialog.Combo4->setCurrentIndex(before);
                return;
            }
        }
    }

    setWindowTitle(QString::fromStdString(ProjectCaption(loaded.path)));
    state_.settings.PrjFolder = ProjectFolderOf(loaded.path);
    MoveToRecentTop(state_.settings.PrjRecentFiles, loaded.path);
    ShowRecentProjects();
    SaveINI();
    state_.mapView.MapShown = false;
    state_.mapView.MapDemLoaded = false;
    ClearSiteMarkers();
    OpenCheckedProject(loaded);
}

void Form01::OpenProject() {
    const std::string path = WithoutQuotes(state_.project.PrjPath);
    if (!FileExists(path)) return;
    LoadedProject loaded;
    try {
        loaded = ReadProjectForOpening(path);
    } catch (const std::exception& error) {
        ui_.Message(std::string("OpenProject... ") + error.what());
        return;
    }
    OpenCheckedProject(loaded);
}

void Form01::OpenCheckedProject(LoadedProject& loaded) {
    ProjectState& project = state_.project;
    MapViewState& view = state_.mapView;
    StationSlots& stations = state_.stations;
    const WaitCursor hourglass;
    project.PrjLoading = true;
    view.UiSyncing = true;
    ProjectToolbarEnabled(false);
    for (QLabel* marker : pmpix) marker->hide();
    OnExit end{[this, &project, &view] {
        ProjectToolbarEnabled(true);
        view.UiSyncing = false;
        project.PrjLoading = false;
    }};

    ProjectStateRefs refs = RefsOf(state_);
    ApplyProjectRecord(loaded, refs);
    const ProjectHeader& h = loaded.record.header;
    LoadCurves();
    if (windows_) {
        Form03& dialog = windows_->NewProject();
        dialog.Combo3->setEditText(QString::fromStdString(state_.settings.Municipality));
        dialog.servizio(false);
        if (h.ModelLineHasCofdm && project.PrjService != "TV" && project.PrjService != "RADIO")
            windows_->Cofdm().ShowParameterSet(state_.options.cofdm);
    }
    Text4->setText(QString::fromStdString(project.PrjNotes));

    // The stored population: copied back as the program's population file, no recount.
    bool populationRestored = false;
    if (loaded.population) {
        try {
            ReplaceFileContents(JoinPath(state_.program.AppPath, kPopulationFileName), loaded.population->bytes);
            view.PopStale = false;
            populationRestored = true;
            if (loaded.population->total > 0) view.PopCovered = loaded.population->total;
        } catch (const std::exception&) {
            // popol.csv held elsewhere: the repainted study counts again.
        }
    }
    StudyState& studies = state_.studies;
    StudySettingsContext ctx{studies.columns,  studies.options,    studies.previousSelection,
                             studies.newSelection, studies.StudyResolution, stations.TxCurrent,
                             view.PopStale,    stations.TxLast,    project.PrjService,
                             [this] { PlaceTxLabels(); }};
    SetPreviousValue(ctx);
    if (!state_.multiProject.MpActive && populationRestored && loaded.population->total > 0) view.PopStale = false;
    chkf7(ctx);

    Label3->setText("Loading........");
    Label3->repaint();
    for (int t = 0; t <= stations.TxLast; ++t) LoadAntenna(t);
    Label3->clear();

    MapWindow& map = state_.map;
    SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, *state_.terrain.tiles,
                 state_.terrain.refractivity);
    ClearMap();
    LoadDEM();
    lblZL->setText(QString::fromStdString("Zoom Lev: " + FormatNumber(map.MapScale / 1000, "#0.0")));
    view.ZoomLevelIndex = ZoomLevelIndexFor(map.MapScale, view.ZoomLevelTable, view.ZoomLevelIndex);
    if (windows_) {
        Form03& dialog = windows_->NewProject();
        dialog.Combo1->setEditText(QString::fromStdString(FormatNumber(map.MapScale / 1000, "#,#0.0")));
        dialog.posta[9]->setText(QString::fromStdString(FormatCoord(map.MapCentreLon, 0)));
        dialog.posta[10]->setText(QString::fromStdString(FormatCoord(map.MapCentreLat, 1)));
    }
    ToolBarCk();
    MarkColourButtons(state_.settings.MapDtmAuto);
    chkf7(ctx);
    SyncStudySettingsWindow();
    ShowMap();

    ClearSiteMarkers();
    ProjectToolbarEnabled(true);
    switch (StoredStudyToRepaint(studies.options, project.PrjService)) {
        case StudyToRun::LoS: Study_LoS(); break;
        case StudyToRun::Coverage: Study_Coverage(); break;
        case StudyToRun::FmInterference: Study_FM_Interfernce(); break;
        case StudyToRun::CofdmQuality: Study_COFDM_Quality(); break;
        case StudyToRun::FmQuality: Study_FM_Quality(); break;
        case StudyToRun::None: break;
    }
    // The reopened study keeps the date and time of the run that was saved.
    studies.StudyDate = h.StudyDate;
    studies.StudyTime = h.StudyTime;
    lblData->setText(QString::fromStdString(h.StudyDate));
    lblOra->setText(QString::fromStdString(h.StudyTime));

    DemLoadResult& dem = state_.terrain.dem;
    for (int t = 0; t <= stations.TxLast; ++t) {
        StationRecord& s = stations.Slot(t);
        const float ground = TerrainHeight(*state_.terrain.tiles, s.TxLon, s.TxLat);
        s.TxHeightAsl = s.TxHeightAgl + std::max(ground, s.TxGroundElev);
        if (s.TxGroundElev > static_cast<float>(dem.DemMaxHeight))
            dem.DemMaxHeight = static_cast<std::int32_t>(s.TxGroundElev);
    }
}

// ---- One-station project ----

void Form01::MprjAGCOM(bool fineRes) { SetUpOneStation(fineRes, nullptr); }
void Form01::MprjAGCOM(bool fineRes, double scalamappa) { SetUpOneStation(fineRes, &scalamappa); }

void Form01::SetUpOneStation(bool fineRes, const double* scalamappa) {
    ProjectState& project = state_.project;
    MapViewState& view = state_.mapView;
    StationSlots& stations = state_.stations;
    const bool stationRun = state_.multiProject.MpStationRun;
    const WaitCursor hourglass;
    project.PrjLoading = true;
    ProjectToolbarEnabled(false);
    for (QLabel* marker : pmpix) marker->hide();
    view.UiSyncing = true;
    OnExit end{[this, &project, &view] {
        ProjectToolbarEnabled(true);
        view.UiSyncing = false;
        project.PrjLoading = false;
    }};
    try {
        ProjectStateRefs refs = RefsOf(state_);
        SetUpOneStationProject(refs, fineRes, scalamappa ? std::optional<double>(*scalamappa) : std::nullopt,
                               stationRun, state_.multiProject.PopThreshold);
        LoadCurves();
        StudyState& studies = state_.studies;
        StudySettingsContext ctx{studies.columns,  studies.options,    studies.previousSelection,
                                 studies.newSelection, studies.StudyResolution, stations.TxCurrent,
                                 view.PopStale,    stations.TxLast,    project.PrjService,
                                 [this] { PlaceTxLabels(); }};
        chkf7(ctx);

        MapWindow& map = state_.map;
        SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, *state_.terrain.tiles,
                     state_.terrain.refractivity);
        if (stationRun) ClearMap();
        LoadDEM();
        lblZL->setText(QString::fromStdString("Zoom Lev: " + FormatNumber(map.MapScale / 1000, "#0.0")));
        if (windows_)
            if (Form03* dialog = windows_->NewProjectIfLoaded())
                dialog->Combo1->setEditText(QString::fromStdString(FormatNumber(map.MapScale / 1000, "#,#0.0")));
        view.ZoomLevelIndex = ZoomLevelIndexFor(map.MapScale, view.ZoomLevelTable, view.ZoomLevelIndex);

        ToolBarCk();
        MarkColourButtons(state_.settings.MapDtmAuto);
        chkf7(ctx);
        SyncStudySettingsWindow();
        if (stationRun) ShowMap();

        ClearSiteMarkers();
        ProjectToolbarEnabled(true);
        Study_Coverage();

        StationRecord& s = stations.Slot(0);
        const float ground = TerrainHeight(*state_.terrain.tiles, s.TxLon, s.TxLat);
        s.TxHeightAsl = s.TxHeightAgl + std::max(ground, s.TxGroundElev);
        DemLoadResult& dem = state_.terrain.dem;
        if (s.TxGroundElev > static_cast<float>(dem.DemMaxHeight))
            dem.DemMaxHeight = static_cast<std::int32_t>(s.TxGroundElev);
    } catch (const std::exception& error) {
        ui_.Message(std::string("OpenProject... ") + error.what());
    }
}

}  // namespace nebw
