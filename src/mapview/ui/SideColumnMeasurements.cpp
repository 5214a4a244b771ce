// The side column: what the measurement viewers show on the main window: legend, track and panel.

#include "mapview/ui/SideColumn.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/ui/QtColour.h"
#include "mapview/ui/MapPicture.h"

#include <QLabel>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace nebw {

namespace {

// The rows lac(41..44) / lav(41..44) of the measurement panel.
struct MeasurePanelRow {
    std::string caption;
    std::string value;
    bool shown = false;
};

struct MeasurePanelContent {
    std::string title;    // Label8
    std::string logName;  // lav(25)
    std::array<MeasurePanelRow, 4> rows;
};

void ShowPanel(SideColumn& w, const MeasurePanelContent& c) {
    w.picMeasure->move(w.picTxPar->pos());
    w.Label8->setText(QString::fromStdString(c.title));
    w.lavMeasure[25]->setText(QString::fromStdString(c.logName));
    for (int r = 0; r < 4; ++r) {
        const MeasurePanelRow& row = c.rows[static_cast<std::size_t>(r)];
        QLabel* caption = w.lac[41 + r];
        QLabel* value = w.lavMeasure[41 + r];
        caption->setText(QString::fromStdString(row.caption));
        value->setText(QString::fromStdString(row.value));
        caption->setVisible(row.shown);
        value->setVisible(row.shown);
    }
    w.picMeasure->show();
    w.picMeasure->raise();
}

}  // namespace

void SideColumn::ShowMeasureLegend(const DabLegend& legend) {
    ShowLegendRows(legend.title, legend.captions, legend.colours, legend.visible);
}

void SideColumn::ShowMeasureLegend(const FmLegend& legend) {
    DabLegend rows;
    rows.title = legend.title;
    const std::size_t n = std::min(legend.rows.size(), rows.captions.size());
    for (std::size_t i = 0; i < n; ++i) {
        rows.captions[i] = legend.rows[i];
        rows.colours[i] = i < legend.swatches.size() ? legend.swatches[i] : 0xFFFFFF;
        rows.visible[i] = true;
    }
    ShowMeasureLegend(rows);
}

void SideColumn::ShowMeasurePanel(const DabMeasurePanel& panel) {
    MeasurePanelContent c{panel.title, panel.logName, {}};
    c.rows[0] = {panel.eidCaption, panel.eidText, true};
    c.rows[1] = {panel.tiiCaption, panel.tiiText, panel.tiiShown};
    ShowPanel(*this, c);
}

void SideColumn::ShowMeasurePanel(const FmPanelTexts& panel) {
    MeasurePanelContent c{"TRAVEL CHECK MEASURES", panel.logFile, {}};
    c.rows[0] = {"Selected Frequency :", panel.frequency, true};
    c.rows[1] = {"Selected RDS-PI :", panel.pi, true};
    c.rows[2] = {"Filter on Center :", panel.centreFilter, true};
    c.rows[3] = {"Offset Field (K Rx Ant) :", panel.offset, true};
    ShowPanel(*this, c);
}

void SideColumn::HideMeasurePanel() { picMeasure->hide(); }

}  // namespace nebw
