// The side column: what the measurement viewers show on the main window: legend, track and panel.

#include "mapview/ui/SideColumn.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "measurements/MeasureCaptions.h"
#include "core/ui/QtColour.h"

#include <QLabel>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace nebw {

void SideColumn::ShowMeasureLegend(const DabLegend& legend) {
    SetLegendCaptions(Captions(), legend);
    PaintLegend(true);
}

void SideColumn::ShowMeasureLegend(const FmLegend& legend) {
    SetLegendCaptions(Captions(), legend);
    PaintLegend(true);
}

// The panel stands where the transmitter panel stands, over it.
void SideColumn::ShowMeasurePanel(const DabMeasurePanel& panel) {
    picMeasure->move(picTxPar->pos());
    SetMeasureCaptions(Captions(), panel);
    PaintCaptions();
    picMeasure->raise();
}

void SideColumn::ShowMeasurePanel(const FmPanelTexts& panel) {
    picMeasure->move(picTxPar->pos());
    SetMeasureCaptions(Captions(), panel);
    PaintCaptions();
    picMeasure->raise();
}

void SideColumn::HideMeasurePanel() {
    HideMeasureCaptions(Captions());
    PaintCaptions();
}

}  // namespace nebw
