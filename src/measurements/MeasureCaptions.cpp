/*
 * Translates the legends and panels of the DAB and FM viewers into the caption calls of the main
 * view. Both kinds end in the same general setters, the FM legend by first taking the shape of a
 * DAB legend.
 */
#include "measurements/MeasureCaptions.h"

#include "measurements/DabMapDrawing.h"
#include "measurements/FmMeasureMap.h"

#include <algorithm>
#include <cstddef>

namespace nebw {

void SetLegendCaptions(MainViewCaptions& c, const DabLegend& legend) {
    SetLegendCaptions(c, legend.title, legend.captions, legend.colours, legend.visible);
}

void SetLegendCaptions(MainViewCaptions& c, const FmLegend& legend) {
    DabLegend rows;
    rows.title = legend.title;
    // The legend has a fixed number of rows, so FM rows beyond it are dropped rather than written
    // past the arrays.
    const std::size_t n = std::min(legend.rows.size(), rows.captions.size());
    for (std::size_t i = 0; i < n; ++i) {
        rows.captions[i] = legend.rows[i];
        // There may be fewer swatches than rows: with 3 swatches, the fourth row gets white.
        rows.colours[i] = i < legend.swatches.size() ? legend.swatches[i] : 0xFFFFFF;
        rows.visible[i] = true;
    }
    SetLegendCaptions(c, rows);
}

void SetMeasureCaptions(MainViewCaptions& c, const DabMeasurePanel& panel) {
    // The DAB panel fills two of the four rows and passes the others as default rows.
    SetMeasureCaptions(c, panel.title, panel.logName,
                       {MeasurePanelRow{panel.eidCaption, panel.eidText, true},
                        MeasurePanelRow{panel.tiiCaption, panel.tiiText, panel.tiiShown}, MeasurePanelRow{},
                        MeasurePanelRow{}});
}

void SetMeasureCaptions(MainViewCaptions& c, const FmPanelTexts& panel) {
    SetMeasureCaptions(c, "TRAVEL CHECK MEASURES", panel.logFile,
                       {MeasurePanelRow{"Selected Frequency :", panel.frequency, true},
                        MeasurePanelRow{"Selected RDS-PI :", panel.pi, true},
                        MeasurePanelRow{"Filter on Center :", panel.centreFilter, true},
                        MeasurePanelRow{"Offset Field (K Rx Ant) :", panel.offset, true}});
}

}  // namespace nebw
