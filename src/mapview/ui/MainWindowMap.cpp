// Form01: the map picture: terrain, elevation map, overlays and the refresh by what it shows.

#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "app/ProjectFlowsOf.h"
#include "core/Interaction.h"
#include "mapview/ToolbarState.h"
#include "core/ui/NotesBox.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "measurements/ui/MeasurementViewers.h"
#include "multiproject/JoinedMapPicture.h"
#include "core/ui/WindowOpeners.h"

#include <memory>
#include <QLabel>

#include <vector>

namespace nebw {

namespace {


}  // namespace

void Form01::ShowStatusProgress(double fraction) {
    if (fraction < 0) {
        pg->hide();
        pgc->hide();
        return;
    }
    pgc->show();
    pg->show();
    pg->setGeometry(1, 1, static_cast<int>((pgc->width() - 2) * std::min(fraction, 1.0)), pgc->height() - 2);
}

namespace {

// The status strip of a multi-project run: the run writes each project's missing terrain into its
// log, so the terrain loading shows no box that would stop it.
class RunStatusStrip : public StatusStripInteraction {
public:
    using StatusStripInteraction::StatusStripInteraction;
    void Message(const std::string&, const std::string&, MessageIcon) override {}
};

}  // namespace

void Form01::LoadDEM() {
    auto status = [this](const std::string& text) { Label3->setText(QString::fromStdString(text)); };
    auto progress = [this](double f) { ShowStatusProgress(f); };
    auto repaint = [this] { canvas_->ShowPictureNow(); };
    std::unique_ptr<StatusStripInteraction> shown;
    if (state_.multiProject.MpRunState != 0) shown = std::make_unique<RunStatusStrip>(ui_, status, progress, repaint);
    else shown = std::make_unique<StatusStripInteraction>(ui_, status, progress, repaint);
    if (std::optional<ProjectFlowState> flows = ProjectFlowsOf(state_, *shown, &MapSurface())) nebw::LoadDEM(*flows);
}

void Form01::RefreshView() {
    // However the refresh ends, the record the printed page reads follows what is shown.
    struct Publish {
        Form01& window;
        ~Publish() { window.PublishShown(); }
    } publish{*this};
    // A repaint asked for while a study runs would run a painter inside the study.
    if (state_.studies.StudyRunning) return;
    const RefreshAction action = RefreshActionFor(state_.multiProject.MpActive, state_.protection.PdvShown,
                                                  state_.mapView.MapContentKind, state_.project.PrjService);
    if (action == RefreshAction::MakeMpMap) {
        ShowJoinedMap();
        return;
    }
    // With a protection-point result the map under it is drawn again as it was (its routine ends
    // with the overlay refresh, which paints the markers over it); the result's panel stays.
    RefreshAction redraw = action;
    if (action == RefreshAction::OverlaysWithPdv) {
        redraw = RefreshActionFor(false, false, state_.mapView.MapContentKind, state_.project.PrjService);
        if (redraw == RefreshAction::OverlaysOnly) ClearMap();
    } else {
        // The map is drawn again without the result: it leaves, and its panel with it.
        state_.protection.Drop();
        side_->ShowPdvPanel();
    }
    if (const StudyToRun study = RefreshStudy(redraw); study != StudyToRun::None) {
        RunStudy(study);
        return;
    }
    switch (redraw) {
        case RefreshAction::OverlaysOnly: Comuni(state_.mapView.MapPrinting, false); break;
        case RefreshAction::ShowMap: ShowMap(); break;
        // The drawing the program holds for the service's viewer, whether the viewer is open or not.
        case RefreshAction::ViewMisDab:
            ShowDabMeasurements(state_);
            break;
        case RefreshAction::ViewMisFm:
            ShowFmMeasurements(state_);
            break;
        default: break;
    }
}

void Form01::ShowJoinedMap() {
    std::optional<ProjectFlowState> flows = windows_->ProjectFlows();
    if (!flows || !flows->surface) return;
    // The redraw takes a moment over a large joined map: say so while it runs.
    const std::string before = StatusText().toStdString();
    ShowStatusText("Creating joined map...");
    ui_.Yield();
    state_.bus.Announce(MakeMpMap(state_.multiProject, *flows, *flows->surface));
    ShowStatusText(before);
}

}  // namespace nebw
