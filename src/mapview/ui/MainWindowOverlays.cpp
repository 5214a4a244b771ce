// Form01: the overlay refresh Comuni — side panels, protection-point markers, geodata layers,
// town names, the covered-population count with its file, scale bar and markers over the map.

#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "app/ui/ProjectFlowsOf.h"
#include "core/FieldStrength.h"
#include "core/ui/QtColour.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WindowKit.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/OverlayPanels.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "project/ProjectFlows.h"
#include "core/ui/ClickablePicture.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/CofdmWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "studies/FieldCells.h"
#include "core/ui/NotesBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <optional>

namespace nebw {

namespace {

// Redraws what lies over the map and refills the side panels that describe it. Comuni is the full
// pass: panels first, then protection markers, geographic detail and towns, then the population
// count and the last marks over the map. ShowTransmitters repeats just the panels and the station
// labels. Layers share one picture, so a later one covers an earlier one, and their order matters.
// Town names for print are kept as labels of their own, with a record in the state that is emptied
// along with them.
void SetOptionalText(QLabel* label, const std::optional<std::string>& text) {
    if (text) label->setText(Qs(*text));
}

}  // namespace

CofdmComboTexts Form01::CofdmCombos() const {
    CofdmComboTexts texts;
    Form15& cofdm = windows_->Cofdm();
    // A combo box that does not exist gives an empty text, so the caller gets a complete set of
    // texts either way.
    const auto text = [](const QComboBox* box) { return box ? Text(box) : std::string(); };
    texts.cmbMod = text(cofdm.cmbMod);
    texts.cmbFec = text(cofdm.cmbFec);
    texts.cmbGI = text(cofdm.cmbGI);
    texts.cmbCBW = text(cofdm.cmbCBW);
    texts.cmbFFS = text(cofdm.cmbFFS);
    return texts;
}

// Copies composed panel values into the widgets. Members that are optional mean "leave the widget
// as it is" when empty; the others overwrite what is there. The method decides nothing itself:
// what is visible and which text applies was settled in ComposePanels.
void Form01::ShowOverlayPanels(const OverlayPanels& p) {
    const auto black = ToQColor(0);
    for (std::size_t r = 0; r < Label71.size(); ++r) {
        const TxListRow& row = p.rows[r];
        QLabel* cells[] = {Label48[r], Label51[r], Label49[r], Label50[r], Label52[r]};
        // This array runs in the same order as cells: entry k is the text of label k. A column
        // added to one needs adding to the other, and to the bound 5 of the loop.
        const std::string* texts[] = {&row.Label48, &row.Label51, &row.Label49, &row.Label50, &row.Label52};
        for (std::size_t k = 0; k < 5; ++k) {
            cells[k]->setText(Qs(*texts[k]));
            cells[k]->setVisible(row.visible);
            if (row.textColour)
                cells[k]->setStyleSheet(QString("color: %1;").arg(ToQColor(*row.textColour).name()));
            // Rows move vertically only; the column's x stays as laid out.
            if (row.top) cells[k]->move(cells[k]->x(), *row.top);
        }
        Label71[r]->setVisible(row.visible);
        if (row.Label71) Label71[r]->setText(Qs(*row.Label71));
        if (row.Label71Back)
            Label71[r]->setStyleSheet(QString("background-color: %1; color: %2;")
                                          .arg(ToQColor(*row.Label71Back).name(), black.name()));
        if (row.top) Label71[r]->move(Label71[r]->x(), *row.top);
        // The station's label on the map is hidden along with the row refresh. ShowTransmitters
        // and Comuni call PlaceTxLabels straight afterwards to place the labels again.
        HideTxLabel(static_cast<int>(r));
    }
    picMeasure->setVisible(p.picMeasureVisible);
    picTxPar->setVisible(p.picTxParVisible);
    picMTxPar->setVisible(p.picMTxParVisible);
    SetOptionalText(lblTx0, p.lblTx0);
    for (QLabel* header : listHeaders) header->setVisible(p.listHeadersVisible);
    SetOptionalText(Label15, p.Label15);
    SetOptionalText(Label23[1], p.Label23_1);

    Label23[0]->setText(Qs(p.txPar.Label23_0));
    for (std::size_t k = 0; k < lav.size(); ++k) SetOptionalText(lav[k], p.txPar.lav[k]);
    lac.at(8)->setText(Qs(p.txPar.lac8));
    // Two questions in one value: whether to touch the row at all, and if so whether to show it.
    // Both labels of the row get the same answer.
    if (p.txPar.offsetRowVisible) {
        lac.at(21)->setVisible(*p.txPar.offsetRowVisible);
        lav[12]->setVisible(*p.txPar.offsetRowVisible);
    }
    lblData->setText(Qs(p.lblData));
    lblOra->setText(Qs(p.lblOra));
    lblZL->setText(Qs(p.lblZL));
    Label65->setText(Qs(p.Label65));
    Label61->setText(Qs(p.Label61));
    SetOptionalText(lblMod, p.lblModCaption);
    if (p.lblModVisible) lblMod->setVisible(*p.lblModVisible);
}

void Form01::DrawTowns(const TownOverlay& towns, bool prt) {
    QPainter painter(&picMain->Image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor colour = ToQColor(towns.colour);
    painter.setPen(colour);
    const double r = towns.markerRadiusPx;
    for (const TownLabel& town : towns.towns) {
        // A radius of 0 gives names without circles.
        if (r > 0) painter.drawEllipse(QPointF(town.px, town.py), r, r);
        QFont font("DejaVu Sans");
        font.setPointSize(prt ? town.printFontSize : town.fontSize);
        // Measured with the very font the name is drawn in, since the size differs from town to
        // town and the text's place depends on its width and height.
        const QFontMetricsF metrics(font);
        const QString caption = Qs(town.caption);
        const PixelPoint at = TownTextTopLeft(town, metrics.horizontalAdvance(caption), metrics.height());
        if (prt) {
            // The printed page takes the names as labels, placed over the map.
            auto* label = new QLabel(caption, picMain);
            label->setFont(font);
            label->setStyleSheet(QString("color: %1; background: transparent;").arg(colour.name()));
            label->adjustSize();
            label->move(static_cast<int>(at.px), static_cast<int>(at.py));
            // The label is a child of the map picture and lies over it; without this it would take
            // the mouse events meant for the map.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->show();
            // Kept so that RemoveTownMarkers can delete it at the next refresh; otherwise old
            // names would pile up on the picture.
            lblTown.push_back(label);
            state_.mapView.markers.printedTowns.push_back(town);
        } else {
            painter.setFont(font);
            // drawText wants the baseline while the computed place is the top left corner, so the
            // ascent is added: a top of 100 and an ascent of 11 give 111.
            painter.drawText(QPointF(at.px, at.py + metrics.ascent()), caption);
        }
    }
    painter.end();
}

// Gathers the input from the state and the combo texts, and leaves the widgets it describes
// unchanged. The result is a plain value that the caller can keep, as Comuni does for a caption it
// sets at the end.
OverlayPanels Form01::ComposePanels() const {
    const AppState& s = state_;
    OverlayPanelInput in;
    in.MpActive = s.multiProject.MpActive;
    in.MapContentKind = s.mapView.MapContentKind;
    in.PrjService = s.project.PrjService;
    in.PrjName = s.project.PrjName;
    in.StudyDate = s.studies.StudyDate;
    in.StudyTime = s.studies.StudyTime;
    in.MapScale = s.map.MapScale;
    in.propagation = s.options.propagation;
    in.CofdmRxToBestServer = s.options.cofdm.CofdmRxToBestServer != 0;
    in.cofdm = CofdmCombos();
    return ComposeOverlayPanels(s.stations, s.studies.columns, s.options.levels, in);
}

void Form01::ShowTransmitters() {
    ShowOverlayPanels(ComposePanels());
    PlaceTxLabels();
}

void Form01::RemoveTownMarkers() {
    // Deleting a label also takes it out of its parent picture, so it is not deleted a second time
    // there. The list is cleared next because its pointers are then dead.
    for (QLabel* label : lblTown) delete label;
    lblTown.clear();
    state_.mapView.markers.printedTowns.clear();
}

// prt decides whether town names become labels or are painted into the picture; CalcPop is handed
// to the population count and its progress. An exception cuts the pass short, but the picture is
// still updated and PublishShown still runs.
void Form01::Comuni(bool prt, bool CalcPop) {
    AppState& s = state_;
    MapViewState& view = s.mapView;
    s.studies.TxDelayGrid.Clear();
    s.studies.TxLosGrid.Clear();
    RemoveTownMarkers();

    const WaitCursor hourglass;
    // Status texts, progress and picture refreshes asked for by the count arrive in this window's
    // own controls through these callbacks.
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { Label3->setText(Qs(text)); },
        [this](double f) { ShowStatusProgress(f); }, [this] { picMain->ShowNow(); });
    // The status line and progress bar as the caller left them, put back after the count.
    const QString keptStatus = Label3->text();
    const bool keptProgress = pgc->isVisible();
    bool progressTaken = false;
    // Can be called from both ways out. It does nothing if the status line was not taken yet, or
    // if it has already been put back: an exception in DrawScale, say, comes after the first
    // restore, and the second call then leaves the line alone.
    const auto restoreProgress = [&] {
        if (!progressTaken) return;
        progressTaken = false;
        Label3->setText(keptStatus);
        pgc->setVisible(keptProgress);
        pg->setVisible(keptProgress);
    };

    // Files missing or refused are the count's and the overlays' own to report; anything else
    // ends the refresh, leaving what is drawn.
    try {
        const OverlayPanels panels = ComposePanels();
        ShowOverlayPanels(panels);
        PlaceTxLabels();
        if (panels.EnabledCount > 1) PlaceTxLabels();

        if (s.protection.PdvShown) {
            const PdvMarkerPlan plan =
                PdvMarkerPlanOf(true, s.protection.PdvMarkers, s.map, view.MapCellPixels);
            PaintPdvMarkers(plan, picMain->Surface());
            picMain->update();
            ui_.Yield();
        }

        ui_.Yield();
        const TownOverlayInput townInput{s.map, view.MapCellPixels, view.TownDensityLevel, view.TownMinResidents,
                                         s.geoDetail};
        ui_.Yield();
        view.TownMinResidents = TownMinResidentsFor(view.TownDensityLevel, view.TownMinResidents);

        // Set before the bar is touched, so a failure from here on is followed by a restore.
        progressTaken = true;
        ShowStatusProgress(0);
        PopulationProgressStart(CalcPop, s.studies.options.stPopResolutDetailed, strip);

        ShowGeoDetail(state_.mapView.MapPrinting);
        ui_.Yield();

        // townInput was filled before the threshold was recomputed above; the copy takes the new
        // value, or towns would be picked by the old one.
        TownOverlayInput towns = townInput;
        towns.TownMinResidents = view.TownMinResidents;
        DrawTowns(TownsOfFile(s.settings.DbTownPath, towns, ui_), prt);

        // The detailed count computes fields at the municipalities' points; without terrain
        // there is nothing to compute them on.
        std::optional<ProjectFlowState> flows = ProjectFlowsOf(s, strip, &picMain->Surface());
        ProjectStateRefs refs{s.options, s.stations, s.map, s.mapView, s.settings, s.project, s.studies};
        // Without flows the count works from the state references alone. Both branches give the
        // same kind of outcome, so the caption below is set in one way.
        const PopulationFlowOutcome counted =
            flows ? CountServedPopulationFlow(*flows, CalcPop)
                  : CountServedPopulation(refs, s.program.AppPath, s.multiProject.MpActive,
                                          s.multiProject.PopThreshold, {}, CalcPop, strip);

        restoreProgress();
        ShowStopButton(false);
        ui_.Yield();

        DrawScale(s.map.MapScale);
        Label7->setText(Qs(panels.Label7));
        Label29->setText(Qs(counted.caption));

        // The window may not exist; a null result means there is nothing to hide.
        if (Form03* start = windows_->NewProjectIfLoaded()) start->hide();
        Text4->update();
        DrawSiteMarkers();
        PoligonalDraw();
    } catch (const std::exception&) {
        restoreProgress();
    }
    // Outside the try block, so layers painted before a failure also reach the screen.
    picMain->update();
    PublishShown();
}

}  // namespace nebw
