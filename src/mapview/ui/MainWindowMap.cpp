// Form01: the map picture: terrain, elevation map, overlays and the refresh by what it shows.

#include "mapview/ui/MainWindow.h"
#include "core/ui/QtColour.h"
#include "core/ui/WaitCursor.h"

#include "app/AppState.h"
#include "app/ui/ProjectFlowsOf.h"
#include "core/Interaction.h"
#include "mapview/ElevationMap.h"
#include "mapview/ScaleBar.h"
#include "mapview/ToolbarState.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "measurements/ui/MeasurementViewers.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "app/ui/AppWindows.h"
#include "core/ui/NotesBox.h"

#include <memory>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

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
    auto repaint = [this] { picMain->ShowNow(); };
    std::unique_ptr<StatusStripInteraction> shown;
    if (state_.multiProject.MpRunState != 0) shown = std::make_unique<RunStatusStrip>(ui_, status, progress, repaint);
    else shown = std::make_unique<StatusStripInteraction>(ui_, status, progress, repaint);
    if (std::optional<ProjectFlowState> flows = ProjectFlowsOf(state_, *shown, &MapSurface())) nebw::LoadDEM(*flows);
}

void Form01::ShowMap() { ShowElevationMap(true); }

void Form01::ShowElevationMap(bool paint) {
    const WaitCursor hourglass;
    ClearSiteMarkers();
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { Label3->setText(QString::fromStdString(text)); },
        [this](double f) { ShowStatusProgress(f); }, [this] { picMain->ShowNow(); });

    const DemLoadResult& dem = state_.terrain.dem;
    ElevationMapInput input;
    input.MapHeightGrid = &dem.MapHeightGrid;
    input.MapGridSize = state_.map.MapGridSize;
    input.MapCellPixels = state_.mapView.MapCellPixels;
    input.MapDtmAuto = state_.settings.MapDtmAuto;
    input.MapElevBottom = dem.MapElevBottom;
    input.MapElevTop = dem.MapElevTop;
    input.DemMinHeight = dem.DemMinHeight;
    input.DemMaxHeight = dem.DemMaxHeight;
    input.levels = &state_.options.levels;
    input.MpActive = state_.multiProject.MpActive;
    input.MpStationRun = state_.multiProject.MpStationRun;

    const ElevationLegend legend =
        paint ? PaintElevationMap(input, state_.studies, picMain->Surface(), strip) : ElevationLegendFor(input);
    Label18->setText(QString::fromStdString(legend.Title));
    for (int i = 0; i < kElevationLegendRows; ++i) {
        Label1d[i]->setText(QString::fromStdString(legend.Captions[static_cast<std::size_t>(i)]));
        Label1[i]->setStyleSheet(QString("background-color: %1;").arg(ToQColor(legend.Colours[static_cast<std::size_t>(i)]).name()));
        Label1[i]->show();
        Label1d[i]->show();
    }
    picMain->update();
    state_.mapView.MapContentKind = MapContentKind::Elevation;
    if (!(state_.multiProject.MpActive && !state_.multiProject.MpStationRun)) Comuni(state_.mapView.MapPrinting, false);
    Label3->clear();
    state_.mapView.MapShown = true;
    ShowStatusProgress(-1);
}

void Form01::DrawScale(double scala) {
    const ScaleBar bar = nebw::DrawScale(scala, state_.map.MapGridSize, state_.mapView.MapCellPixels);
    if (!bar.drawn) return;
    PaintScaleBar(bar, picMain->Surface());
    QPainter painter(&picMain->Image());
    QFont font("DejaVu Sans");
    font.setPointSizeF(7);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const int baseline = static_cast<int>(bar.barBottom) - metrics.descent();
    painter.drawText(3, baseline, QString::fromStdString(bar.unit));
    for (int i = 0; i < 3; ++i) {
        const QString caption = QString::fromStdString(bar.captions[static_cast<std::size_t>(i)]);
        const int right = static_cast<int>(bar.tickX[static_cast<std::size_t>(i)]) - 3;
        painter.drawText(right - metrics.horizontalAdvance(caption), baseline, caption);
    }
    painter.end();
    picMain->update();
}

void Form01::ClearMap() {
    picMain->Clear();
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
        windows_->MultiProject().MakeMpMap();
        return;
    }
    // With a protection-point result the map under it is drawn again as it was (its routine ends
    // with the overlay refresh, which paints the markers over it); the result's panel stays.
    RefreshAction redraw = action;
    if (action == RefreshAction::OverlaysWithPdv) {
        redraw = RefreshActionFor(false, false, state_.mapView.MapContentKind, state_.project.PrjService);
        if (redraw == RefreshAction::OverlaysOnly) ClearMap();
    } else {
        picPdv->hide();
        Label7->show();
    }
    if (const StudyToRun study = RefreshStudy(redraw); study != StudyToRun::None) {
        RunStudy(study);
        return;
    }
    switch (redraw) {
        case RefreshAction::OverlaysOnly: Comuni(state_.mapView.MapPrinting, false); break;
        case RefreshAction::ShowMap: ShowMap(); break;
        // The viewer of the service redraws its log, loaded again (with its initial settings)
        // when it was closed.
        case RefreshAction::ViewMisDab:
            windows_->MeasurementDab().ViewMis();
            break;
        case RefreshAction::ViewMisFm:
            windows_->MeasurementFm().ViewMis();
            break;
        default: break;
    }
}

void Form01::ShowKeptView() {
    ToolBarCk();
    LoadDEM();
    ShowMap();
    Text4->clear();
    Label29->clear();
}

}  // namespace nebw
