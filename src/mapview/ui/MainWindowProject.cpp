// Form01: the project commands: New, Open, Save, the recent projects of the File menu, the opening
// of a project file and the one-station project of the station-table runs.

#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "app/ProjectFlowsOf.h"
#include "core/Coordinates.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "project/ProjectFlows.h"
#include "project/ProjectIO.h"
#include "core/ui/WaitCursor.h"
#include "startup/NewProject.h"
#include "studies/StudyFrame.h"
#include "core/ui/WindowOpeners.h"
#include "startup/ui/CofdmWindow.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/AntennaPatterns.h"
#include "studies/ui/StudySettingsWindow.h"
#include "core/ui/NotesBox.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace nebw {

namespace {

// Carries out the project commands of the main window. The menu, the command line and the recent
// list meet in OpenChosenProject, which reads the file, changes service through the new-project
// dialog if necessary and passes the result to OpenCheckedProject; OpenProject joins at that last
// step. A save marks itself in PrjSaveBusy, and the user's ways of opening return at once while it
// is set. Flags and toolbar are put back by OnExit guards, so an early return needs no clean-up of
// its own.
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
    // Also runs when an exception leaves the scope. A destructor is noexcept by default, so an
    // action that throws would end the program.
    ~OnExit() { action(); }
};
// Deduction guide: lets a guard be written as OnExit end{lambda}, where the lambda's type cannot
// be named.
template <class F>
OnExit(F) -> OnExit<F>;

}  // namespace

// ---- Shared pieces ----

void Form01::SyncStudySettingsWindow() {
    windows_->StudySettings().chkf7();
}

// ---- Save ----

void Form01::SaveProject(const std::string& ProgName) {
    ProjectState& project = state_.project;
    MapViewState& view = state_.mapView;
    const bool mp = state_.multiProject.MpActive;
    const std::string& appPath = state_.program.AppPath;
    ProjectStateRefs refs = RefsOf(state_);
    // Only what was computed from the stations and options the file stores is written with them.
    std::optional<ProjectFlowState> flows = ProjectFlowsOf(state_, ui_, nullptr);
    // Without flows the save goes on with an empty set of derived values.
    const SavedDerivedValues derived = flows ? DerivedValuesToSave(*flows) : SavedDerivedValues{};
    if (!HasStudyToSave(view.MapContentKind)) {
        if (!mp) ui_.Message(kNoStudyToSaveMessage, "Warning");
        else SaveMultiProjectFile(refs, appPath, ProgName);  // writes nothing: notes why for the run
        return;
    }
    const WaitCursor hourglass;
    // A save asked for while another is under way returns here without a message. The guard is
    // created further down, so this return does not clear the flag of the save that is running.
    if (project.PrjSaveBusy) return;
    project.PrjSaveBusy = true;
    // From here on each way out, including a cancelled file dialog or a refused question, enables
    // the toolbar and allows the next save.
    OnExit end{[this, &project] {
        bar_->ProjectToolbarEnabled(true);
        project.PrjSaveBusy = false;
    }};

    const ProjectSaveHooks status{[this] {
                                      Label3->setText("Saving........");
                                      ShowStatusProgress(0);
                                      // repaint draws at once. The save runs within this same
                                      // call, so a repaint left to the event loop would show the
                                      // text too late.
                                      Label3->repaint();
                                  },
                                  [this](bool ok) {
                                      // A failed save skips the full bar; the -1 call and the
                                      // clearing of the text happen either way.
                                      if (ok) ShowStatusProgress(1);
                                      ShowStatusProgress(-1);
                                      Label3->clear();
                                  }};
    ProjectSaveOutcome outcome;
    if (mp) {
        // This branch asks for no path and shows no error itself; a result other than Saved simply
        // ends the method below.
        bar_->ProjectToolbarEnabled(false);
        outcome =
            SaveMultiProjectFile(refs, appPath, ProgName, side_->NotesToSave(), status, derived);
    } else {
        // A project that already has a file is offered that path; a new one gets its name in the
        // project folder. OpenNewProject empties PrjPath, so a new project is not offered the
        // previous one's file.
        const std::string suggested =
            !project.PrjPath.empty() ? project.PrjPath : JoinPath(state_.settings.PrjFolder, project.PrjName);
        const auto path = AskProjectSavePath(ui_, suggested);
        if (!path) return;
        bar_->ProjectToolbarEnabled(false);
        // The question comes before anything is written.
        if (!AskSaveWithoutPopulation(ui_, view.MapContentKind, appPath)) return;
        ProjectSaveRequest request;
        request.path = *path;
        request.overwrite = true;
        // The question just above has been answered with yes by now, so the request states it
        // outright.
        request.withoutPopulation = true;
        request.notes = side_->NotesToSave();
        request.derived = derived;
        outcome = SaveProjectFiles(refs, appPath, request, status);
        if (outcome.status == ProjectSaveStatus::WriteFailed)
            ui_.Message(kSaveProjectErrorPrefix + outcome.error);
    }
    // A write failure has been reported above; other results than Saved end here without a
    // message. Caption, recent list and settings file are touched only after a save that
    // succeeded.
    if (outcome.status != ProjectSaveStatus::Saved) return;
    // The caption names the file the project now is, as an opening does.
    if (!mp) SetCaption(ProjectCaption(outcome.path));
    if (outcome.recentChanged) bar_->ShowRecentProjects();
    // Written after the recent list changed, so the new entry survives the run.
    SaveINI();
}

// ---- New ----

void Form01::OpenNewProject() {
    // Asked before anything is reset, so a refusal leaves the current project as it is.
    if (ui_.AskYesNo(kCloseUnsavedQuestion, "Warning") != Answer::Yes) return;
    DropProtectionResult();
    state_.project.PrjPath.clear();
    side_->EmptyTxList();
    state_.studies.columns.txOutMap.fill(false);
    // Slots 1 to 19 only: slot 0 is the new project's own site and is set up further down.
    for (int i = 1; i < 20; ++i) {
        canvas_->HideTxLabel(i);
    }
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::OutsideMapMarks));
    canvas_->HidePointMarkers();

    // Settings are read again before the site position is chosen, because that position can come
    // from them.
    LoadINI();
    bar_->ShowRecentProjects();

    StationRecord& slot0 = state_.stations.Slot(0);
    slot0.TxGroundElev = 0;
    slot0.TxColour = kColourNotSet;

    // The legend of a field-strength map; the population caption keeps its place.
    StudyLegend legend = FieldStrengthLegend(state_.options.levels);
    // The legend is built anew, so the caption's present visibility is copied in; otherwise
    // showing the legend could change it.
    legend.populationCaptionVisible = side_->PopulationCaptionShown();
    ShowStudyLegend(legend);
    side_->ShowNotes("");
    state_.project.PrjNotes.clear();
    ui_.Yield();

    const Settings& settings = state_.settings;
    Form03* dialog = windows_->NewProjectIfLoaded();
    const NewProjectSetting& next = state_.newProject;
    // If the new-project dialog exists, its last setting supplies the site, otherwise the settings
    // do. A coordinate text that cannot be read counts as 0 seconds in the reset below.
    const std::string lonText = dialog ? next.SiteLongitude : settings.SiteLongitude;
    const std::string latText = dialog ? next.SiteLatitude : settings.SiteLatitude;
    const std::string siteName = dialog ? next.SiteName : settings.SiteName;
    // The position Go to Map took (or the settings file's): it reads, as the dialog's boxes do.
    ResetStationsForNewProject(state_.stations, ReadCoordinate(lonText, 0, CoordinateForm::Typed).seconds.value_or(0),
                               ReadCoordinate(latText, 1, CoordinateForm::Typed).seconds.value_or(0), siteName);
    LoadAntenna(0);
    state_.studies.TxCornerGrids.ClearAllButAzimuth();
    MapViewState& view = state_.mapView;
    view.MapContentKind = MapContentKind::Nothing;
    view.MapShown = false;
    // With this flag off, the next elevation map refresh loads the terrain again instead of
    // showing that of the previous position.
    view.MapDemLoaded = false;
    windows_->NewProject().show();
}

void Form01::SetCaption(const std::string& title) {
    // The title is stored as well as set, because Refresh sets the window title from this state
    // value and would otherwise bring back the old one.
    state_.mainView.frame.title = title;
    setWindowTitle(QString::fromStdString(title));
}

// ---- Open ----

void Form01::OpenExistingProject() {
    const std::string commandLine = state_.program.AppCommandLine;
    // A path from the command line is opened directly, without the question and the file dialog
    // below.
    if (!commandLine.empty()) {
        OpenCommandLineProject(commandLine);
        return;
    }
    if (state_.project.PrjSaveBusy) return;
    DropProtectionResult();
    if (ui_.AskYesNo(kCloseUnsavedQuestion, "Warning") != Answer::Yes) return;
    const auto chosen = ui_.ChooseOpenFile("Open Project", state_.settings.PrjFolder, ProjectFilters());
    if (!chosen) return;
    OpenChosenProject(WithoutQuotes(*chosen), "OpenExistingProject error... ");
}

void Form01::OpenCommandLineProject(const std::string& commandLine) {
    if (state_.project.PrjSaveBusy) return;
    DropProtectionResult();
    // Blanks are trimmed while the quotes are still in place, so blanks between the quotes are not
    // trimmed as outer ones.
    OpenChosenProject(WithoutQuotes(std::string(TrimBlanks(commandLine, " "))), "OpenExistingProject error... ");
}

void Form01::OpenCommandLineProjectOfNow() {
    std::optional<std::string>& named = state_.mainView.frame.commandLineProject;
    if (!named) return;
    const std::string commandLine = std::move(*named);
    // Cleared before the opening starts. The opening announces changes of its own, which can lead
    // back here through Refresh; a second call then finds no request and returns.
    named.reset();
    OpenCommandLineProject(commandLine);
}

void Form01::oldfile_Click(int index) {
    // Entries count from 1 to kRecentProjectCount; 0 is refused like a number beyond the end.
    if (state_.project.PrjSaveBusy || index < 1 || index > kRecentProjectCount) return;
    const std::string path = state_.settings.PrjRecentFiles[static_cast<std::size_t>(index)];
    // Checked before the question, so the user is not asked to give up the current project for a
    // file that is gone.
    if (!FileExists(path)) {
        ui_.Message("File not found");
        return;
    }
    if (ui_.AskYesNo(kCloseUnsavedQuestion, "Warning") != Answer::Yes) return;
    OpenChosenProject(WithoutQuotes(path), "OpenOldFileProject error... ");
}

// Reads first and changes the window afterwards: an obsolete or unreadable file is reported before
// the caption, the recent list and the site markers are touched. errorPrefix names the calling
// command in the messages.
void Form01::OpenChosenProject(const std::string& path, const std::string& errorPrefix) {
    ProjectOpenOutcome read;
    {
        // The block ends the hourglass before a message box or the dialog can appear.
        const WaitCursor hourglass;
        read = ReadChosenProject(path, errorPrefix);
    }
    if (read.status == ProjectOpenStatus::Obsolete) {
        ui_.Message(kObsoleteMessage, "WARNING");
        return;
    }
    if (read.status == ProjectOpenStatus::Failed) {
        ui_.Message(read.message);
        return;
    }
    LoadedProject& loaded = read.loaded;
    const std::string& service = read.service;

    // Another service: the new-project dialog sets it up with "Go to Map" before the file is put in.
    if (state_.project.PrjService != service) {
        Form03& dialog = windows_->NewProject();
        if (state_.newProject.Service != service) {
            // Remembered so the dialog can be turned back to its earlier service if "Go to Map"
            // fails. In that case the opening ends here, before the caption changes.
            const std::string before = state_.newProject.Service;
            if (!dialog.ShowService(service)) {
                ui_.Message(errorPrefix + "Unknown service " + service);
                return;
            }
            if (!dialog.Image6_Click()) {  // "Go to Map" reported why
                dialog.ShowService(before);
                return;
            }
        }
    }

    SetCaption(ProjectCaption(loaded.path));
    NoteProjectOpened(loaded.path, state_.settings, state_.mapView);
    bar_->ShowRecentProjects();
    // Written after NoteProjectOpened has updated the settings, so the file holds the new recent
    // list.
    SaveINI();
    ClearSiteMarkers();
    OpenCheckedProject(loaded);
}

// Opens the path already in the state, with no question, caption or recent list change. A missing
// file is passed over silently, while a file that cannot be read gives a message.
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

// Puts a project that has been read into the state and the window, then repaints its stored study.
// The contents of loaded are moved out on the way, so a caller must not use it afterwards.
void Form01::OpenCheckedProject(LoadedProject& loaded) {
    // A save journal beside the project that was put aside unfollowed, then a damaged population
    // file, which is not used: the opened study counts again.
    if (!loaded.journalNote.empty() && !state_.multiProject.MpActive) ui_.Message(loaded.journalNote);
    if (!loaded.damagedPopulation.empty() && !state_.multiProject.MpActive)
        ui_.Message(DamagedPopulationMessage(loaded.damagedPopulation));
    ProjectState& project = state_.project;
    MapViewState& view = state_.mapView;
    const WaitCursor hourglass;
    project.PrjLoading = true;
    view.UiSyncing = true;
    bar_->ProjectToolbarEnabled(false);
    canvas_->HidePointMarkers();
    // Undoes the two flags and the toolbar on each way out, including the return for missing flows
    // and that of a recomputing multi-project run.
    OnExit end{[this, &project, &view] {
        bar_->ProjectToolbarEnabled(true);
        view.UiSyncing = false;
        project.PrjLoading = false;
    }};
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { Label3->setText(QString::fromStdString(text)); },
        [this](double f) { ShowStatusProgress(f); }, [this] { canvas_->ShowPictureNow(); });
    std::optional<ProjectFlowState> flows = ProjectFlowsOf(state_, strip, &MapSurface());
    if (!flows) return;
    StudyState& studies = state_.studies;

    // Copied before loaded is moved into ApplyOpenedProject; the model line test and the study's
    // date and time below still need it.
    const ProjectHeader h = loaded.record.header;
    const OpenFlowOutcome opened = ApplyOpenedProject(*flows, std::move(loaded));
    if (opened.curvesMissing) windows_->OptionSettings().ShowPropagationModel();
    Form03& dialog = windows_->NewProject();
    dialog.ShowMunicipality(state_.settings.Municipality);
    dialog.servizio(false);
    // The parameter set is shown only if the file's model line carried one and the service is
    // neither TV nor RADIO.
    if (h.ModelLineHasCofdm && project.PrjService != "TV" && project.PrjService != "RADIO")
        windows_->Cofdm().ShowParameterSet(state_.options.cofdm);
    state_.bus.Announce(opened.changes);
    side_->ShowNotes(project.PrjNotes);

    // Must come before the set-up, which paints the new map; clearing after it would leave the
    // picture empty.
    canvas_->ClearMap();
    const ViewChanges setUp = SetUpOpenedProject(*flows);
    state_.bus.Announce(setUp);  // the dialog's zoom box among the rest
    // Read after the set-up, when state_.map holds the opened project's centre. The second
    // argument is 0 for longitude and 1 for latitude, as in ReadCoordinate above.
    dialog.ShowCentre(FormatCoord(state_.map.MapCentreLon, 0), FormatCoord(state_.map.MapCentreLat, 1));
    bar_->MarkColourButtons(state_.settings.MapDtmAuto);
    SyncStudySettingsWindow();
    canvas_->ShowElevationMap(false);  // the set-up painted it

    ClearSiteMarkers();
    // Enabled already here, ahead of the study run; the guard repeats the call at the end.
    bar_->ProjectToolbarEnabled(true);
    // A multi-project run that recomputes every project: neither the stored grids nor the rerun
    // of the stored study; the opening ends with the overlays, without a population count.
    if (state_.multiProject.MpActive && state_.multiProject.MpRecalc) {
        studies.TxCornerGrids.ClearAllButAzimuth();
        Comuni(state_.mapView.MapPrinting, false);
        return;
    }
    RunStudy(StoredStudyToRepaint(studies.options, project.PrjService));
    // The reopened study keeps the date and time of the run that was saved.
    studies.StudyDate = h.StudyDate;
    studies.StudyTime = h.StudyTime;
    // Panels take the date and time from the state when they are composed, and the run composed
    // them before the saved values were put back, so the stamp is shown by a call of its own.
    side_->ShowStudyStamp(h.StudyDate, h.StudyTime);
}

}  // namespace nebw
