#pragma once
// The terrain profile chart of a radio link as plain geometry: filled polygons and lines in
// drawing order, in pixels of the chart box (y downwards), with the height and distance scale
// labels. The result window paints it; tests read it.

#include "core/ChartShape.h"
#include "radiolink/LinkComputation.h"

#include <optional>
#include <string>
#include <vector>

namespace nebw {

// Where the chart stands in the chart box, and the sizes of the scale labels that decide their
// places.
struct LinkChartFrame {
    double x0 = 0;    // left edge of the chart
    double yOff = 0;  // top edge offset (0 on the screen)
    double W = 0;     // chart width
    double H = 0;     // chart height
    double pictureWidth = 0;        // width of the whole chart box
    double heightLabelHeight = 0;   // height of one height-scale label
    double distanceLabelWidth = 0;  // width of a distance-scale label (the template's)
    // The print copy: the drawing is shifted right by x0 less the screen margin
    // (pictureWidth - W) / 2 and down by yOff, and the labels and imgNeb follow that shift.
    bool printCopy = false;
};

struct ChartLabel {
    enum class Row { HeightLeft, HeightRight, Distance };  // lblHSx, lblHDx, lblD
    Row row = Row::Distance;
    int index = 0;  // element of its array; Distance element 0 is the "Km" caption
    double left = 0;
    double top = 0;
    std::string caption;
};

struct LinkChartDrawing {
    // In drawing order: polygons filled and outlined in one colour, two-point lines.
    std::vector<ChartShape> shapes;
    std::vector<ChartLabel> labels;
    ChartPoint imgNeb;  // top-left corner of the small logo under the chart
    // The vertical scale: grid step u (m), metres per pixel k, lowest level k0 (in steps of u),
    // the zero line Y0, and the heights it spans.
    double u = 0;
    double k = 0;
    int k0 = 1;
    double Y0 = 0;
    double top = 0;
    double bottom = 0;
    double R = 0;
    double distanceStepKm = 0;
};

// Height grid step (m) for a chart spanning R metres: 100 below 2000, then 200 up to 4000, 300 up
// to 6000, 400 up to 8000 (each included), 500 beyond.
double LinkChartGridStep(double R);
// Distance scale step (km) for a path of D metres: 1 below 10 km, 2 up to 50 km, 5 up to 100 km,
// 10 up to 250 km (each included), 20 beyond.
double LinkChartDistanceStepKm(double D);

// The chart of one link in the given frame; an empty drawing for a profile of fewer than two
// points, a path of no length or a frame no higher than 5 pixels or no wider than 0.
LinkChartDrawing DrawLinkChart(const LinkChartInputs& in, const LinkChartFrame& frame);

}  // namespace nebw
