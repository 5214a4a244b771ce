#pragma once
// What the antenna pattern window draws: the horizontal cut of a slot's pattern at a chosen tilt as
// a polar plot, the vertical cut at a chosen azimuth as a cartesian plot, their captions, and the
// angles a click in either plot chooses. The window only paints these shapes.
//
// Everything is in twips of the picture the plot is drawn in (x to the right, y downwards), as the
// label offsets of the plots are given in twips; the window converts to pixels. The plots show the
// antenna's own tables: neither the station's rotation nor its tilt is applied.

#include "stations/StationSlots.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct PlotPoint {
    double x = 0;
    double y = 0;
};

struct PlotLine {
    PlotPoint from;
    PlotPoint to;
};

struct PlotCircle {
    PlotPoint centre;
    double radius = 0;
};

// Text printed with its top-left corner at `at`.
struct PlotText {
    PlotPoint at;
    std::string text;
};

// The size of printed text in the plot's font, twips.
struct PlotTextMetrics {
    std::function<double(const std::string&)> width;
    double height = 0;
};

// Polar plot: centre in the middle of the picture, full-scale radius width / 2.3; a relative field f
// in direction d degrees (0 up, clockwise) lies at (cx + f R sin d, cy - f R cos d).
struct PolarPlotGeometry {
    double cx = 0;
    double cy = 0;
    double R = 0;
    PlotPoint At(double f, double degrees) const;
};
PolarPlotGeometry PolarGeometryOf(double width, double height);

// Cartesian plot: a frame of 0.9 of the picture in each direction, centred; depression angles
// -10..+30 degrees left to right, relative field 0 at the bottom edge and 1 at the top edge.
struct CartesianPlotGeometry {
    double ox = 0;
    double oy = 0;
    double W9 = 0;
    double H9 = 0;
    double X(double depression) const;
    double Y(double f) const;
};
CartesianPlotGeometry CartesianGeometryOf(double width, double height);

// The horizontal picture: grid, its labels, the azimuth cursor and the curve. The curve is empty
// for a slot never loaded (horizontal table entry 0 still 0); it is an open polyline over the
// degrees 0..359 (nothing joins 359 back to 0).
struct HorizontalCutPlot {
    std::vector<PlotCircle> rings;      // 10 rings, R/10 apart
    std::vector<PlotText> ringLabels;   // ".1" .. ".9", "1"
    std::vector<PlotLine> spokes;       // every 10 degrees
    std::vector<PlotText> spokeLabels;  // "0" .. "350"
    PlotLine cursor;                    // lH: towards the azimuth of the vertical cut
    std::vector<PlotPoint> curve;
};

// The vertical picture: frame, grid with field and dB labels, the tilt cursor and the curve over
// depressions -10..+30 in steps of 0.1 degree (401 points).
struct VerticalCutPlot {
    PlotLine frame;                   // its top-left and bottom-right corners
    std::vector<PlotLine> gridLines;  // 9 field levels, then 7 angle lines
    std::vector<PlotText> labels;
    PlotLine cursor;                  // lV: at the tilt of the horizontal cut
    std::vector<PlotPoint> curve;
};

// Relative field (not power) of the horizontal cut at whole degree d and depression `tilt`.
double HorizontalCutField(const AntennaPattern& pattern, int degree, double tilt);
// Relative field of the vertical cut at azimuth `azimuth` and depression `depression`.
double VerticalCutField(const AntennaPattern& pattern, double azimuth, double depression);

// A slot whose horizontal table entry 0 is 0 has never had a pattern loaded: only the polar grid and
// its cursor are drawn, and the vertical picture keeps what it showed.
bool PatternWasLoaded(const AntennaPattern& pattern);

HorizontalCutPlot PlotHorizontalCut(const PolarPlotGeometry& g, const AntennaPattern& pattern, double tilt,
                                    double azimuth, const PlotTextMetrics& metrics);
VerticalCutPlot PlotVerticalCut(const CartesianPlotGeometry& g, const AntennaPattern& pattern, double tilt,
                                double azimuth, const PlotTextMetrics& metrics);

// Captions of the window.
struct AntennaPatternTexts {
    std::string fileant;  // the slot's antenna name
    std::string guadant;  // "Max Gain" in dBd: 10 held in dBi shows "7.86", 10 held in dBd "10.00"
    std::string lblH;     // "Azimuth Pattern at tilt 0.0 °"
    std::string lblV;     // "Vertical Pattern at azimuth 0.0 °N"
};
AntennaPatternTexts AntennaPatternCaptions(const StationRecord& station, double tilt, double azimuth);

// The azimuth a click at (x, y) in the polar picture chooses: its bearing from the centre, 0 up,
// 90 right, 180 down, 270 left, in [0, 360). A click on the horizontal line through the centre
// counts as just above it.
double AzimuthOfClick(const PolarPlotGeometry& g, double x, double y);
// The tilt a click at (x, y) in the vertical picture chooses; nothing unless the click is strictly
// inside the frame.
std::optional<double> TiltOfClick(const CartesianPlotGeometry& g, double x, double y);

}  // namespace nebw
