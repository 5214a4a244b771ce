#pragma once
// What the measurement viewers keep for the whole run, apart from their windows: the FM and DAB
// sample stores, the layout marker of the last DAB log and the drawing the map shows of each,
// which outlive the viewers' windows.

#include "measurements/DabSamples.h"
#include "measurements/FmSampleStore.h"
#include "measurements/MeasureView.h"

#include <string>

namespace nebw {

struct MeasurementState {
    FmSampleStore fm;
    DabSampleSet dab;
    // FileCk: the place of "QIRX" in the last DAB log's first line; "0" for the plain layout.
    std::string FileCk = "0";
    // The drawing each viewer's View last asked for; every repaint of the map paints it.
    FmMeasureView fmView;
    DabMeasureView dabView;
};

}  // namespace nebw
