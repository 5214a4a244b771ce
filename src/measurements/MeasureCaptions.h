#pragma once
// What a measurement viewer shows in the main view's side column: the legend of its drawing and
// its measurement panel, set in the main view model's captions.

#include "mapview/MainViewCaptions.h"

namespace nebw {

struct DabLegend;
struct DabMeasurePanel;
struct FmLegend;
struct FmPanelTexts;

// A drawing's legend: a DAB legend as it stands; an FM legend's rows shown in order, each in its
// swatch (white past the swatches), the rows past its own hidden.
void SetLegendCaptions(MainViewCaptions& c, const DabLegend& legend);
void SetLegendCaptions(MainViewCaptions& c, const FmLegend& legend);
// The measurement panel of the DAB viewer (ensemble, TII when asked) or of the FM viewer
// (frequency, RDS-PI, centre filter, offset), shown.
void SetMeasureCaptions(MainViewCaptions& c, const DabMeasurePanel& panel);
void SetMeasureCaptions(MainViewCaptions& c, const FmPanelTexts& panel);

}  // namespace nebw
