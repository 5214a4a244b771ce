// The side column: the protection-point checks on the map picture, and the PDV panel of the DAB check.

#include "mapview/ui/SideColumn.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/OverlayPanels.h"
#include "core/ui/WindowOpeners.h"
#include "core/TerrainTiles.h"
#include "core/MissingTerrain.h"
#include "core/OnExit.h"
#include "core/FieldStrength.h"
#include "core/NumberText.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WindowKit.h"
#include "protection/PdvCheck.h"
#include "protection/PdvDabFlow.h"
#include "protection/PdvReport.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

namespace nebw {

// The panel starts hidden and without a geometry of its own; ShowPdvPanel places it. Its parent,
// the central widget, owns it.
void SideColumn::BuildPdvPanel() {
    picPdv = new QFrame(frame_.Window().centralWidget());
    picPdv->setObjectName("picPdv");
    picPdv->setFrameShape(QFrame::Box);
    picPdv->setAutoFillBackground(true);  // it covers the legend's rows after a check
    picPdv->setVisible(false);
    auto* title = Caption("Label53", "PDV", QRect(4, 2, 200, 18), picPdv);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    Caption("Label54", "Modello Propagazione", QRect(4, 20, 130, 16), picPdv);
    pdvmodprop = Caption("pdvmodprop", "", QRect(136, 20, 110, 16), picPdv);
    // Five fixed rows of 16 pixels start at 38, so the last runs from 102 to 118 and fits the
    // height of 130 set in ShowPdvPanel.
    int y = 38;
    for (const char* text : {"Percentage Time PDV Nazionali: 10%", "Percentage Time PDV Internazionali: 1%",
                             "Location variability: 50%", "Clutter Environment: Open/Rural",
                             "Altezza antenna RX: 10 mt sls"}) {
        Caption(text, picPdv, 4, y, 240, 16);
        y += 16;
    }
}

// Follows the check state: without a panel for the present state it hides the frame and drops its
// captions, so no old result stays on view.
void SideColumn::ShowPdvPanel() {
    const PdvPanel* panel = state_.protection.PanelOfNow();
    if (!panel) {
        picPdv->hide();
        DropPdvCaptions(Captions());
        PaintCaptions();
        return;
    }
    // Over the legend's lower rows.
    const QRect legend = picLgnd->geometry();
    // Taken from the legend's geometry at each call, so the panel follows it: a legend at 10, 200
    // and 260 wide puts the panel at 13, 323 and 256 wide.
    picPdv->setGeometry(legend.left() + 3, legend.top() + 123, legend.width() - 4, 130);
    SetPdvCaptions(Captions(), panel->model);
    PaintCaptions();
    // PaintCaptions does not switch this panel, so it is shown here, then raised above its sibling
    // widgets.
    picPdv->show();
    picPdv->raise();
}

// The common frame of both checks: it gathers the run's input from the program state, runs the
// check to its end and tells its messages. The outcome goes back to the caller, which delivers the
// report.
PdvOutcome SideColumn::RunPdvCheck(const std::function<PdvOutcome(PdvRun&)>& check, std::optional<int> modelChoice) {
    // A local value, so the flag set below stays with this run.
    FieldContext context = frame_.StudyFieldContext();
    context.resultOnly = true;  // the checks read the level and direction only
    PdvRunHooks hooks;
    hooks.progress = [this](double fraction, const std::string& text) {
        frame_.ShowStatusProgress(fraction);
        frame_.ShowStatusText(text);
    };
    hooks.yield = [this](bool repaint) {
        // The picture is shown before control is yielded, so what the check has painted so far can
        // be seen while it goes on.
        if (repaint) frame_.Canvas().ShowPictureNow();
        ui_.Yield();
    };
    PdvRun run{state_.program.AppPath,
               state_.map,
               state_.mapView.MapCellPixels,
               PdvTransmittersOf(state_.stations, state_.studies.columns),
               state_.propagation.RxDiscriminationTable,
               PdvFieldOf(context, modelChoice),
               &frame_.Canvas().PictureSurface(),
               state_.mapView.StudyStop,
               hooks};
    frame_.ShowStatusProgress(0);
    // Declared before the wait cursor, so it is destroyed after it, when the messages and the
    // missing-tile notice are done.
    const OnExit end([this] {
        frame_.ShowStatusText("");
        frame_.ShowStatusProgress(-1);
        frame_.Canvas().UpdatePicture();
    });
    const WaitCursor wait;
    const PdvOutcome out = check(run);
    if (!out.listMessages.empty()) {
        std::string told;
        // One message box for the whole list: "a" and "b" become "a", a line break and "b", with
        // no break before the first.
        for (const std::string& m : out.listMessages) told += (told.empty() ? "" : "\n") + m;
        ui_.Message(told, "NEBW");
    }
    if (TileCache* tiles = state_.terrain.tiles.get())
        TellMissingTiles(MissingTilesIn(*tiles, state_.map.DemTileWindow()), *tiles, ui_);
    return out;
}

// A check that did not complete delivers no report, but the Comuni call and the yield follow in
// either case.
void SideColumn::pdvt() {
    const PdvOutcome out = RunPdvCheck([](PdvRun& run) { return RunPdvt(run); }, std::nullopt);
    if (out.completed) DeliverPdvReport(PdvReportPath(state_.program.AppPath), out.report, ui_);
    frame_.Comuni(state_.mapView.MapPrinting, false);
    ui_.Yield();
}

void SideColumn::pdvt2() {
    // The channel is read from the first station slot before the run and captured by value; the
    // cast cuts a fraction off.
    const int channel = static_cast<int>(LeadingNumber(state_.stations.Slot(0).TxChannel));
    const PdvOutcome out = RunPdvCheck([channel](PdvRun& run) { return RunPdvt2(run, channel); }, std::nullopt);
    if (out.completed) DeliverPdvReport(PdvReportPath(state_.program.AppPath), out.report, ui_);
    frame_.Comuni(state_.mapView.MapPrinting, false);
    ui_.Yield();
}

}  // namespace nebw
