#pragma once
// The study report's first page (PrintA4, "Print Preview") apart from its window: where the map
// frame and the right column go on a printer's printable area, and where the map's markers go on
// the page. Page units are pixels of 15 twips (1/96 inch) from the page's top-left corner.

#include <optional>

namespace nebw {

inline constexpr int kReportColumnWidth = 316;   // the legend's and the panels' width
inline constexpr int kReportLegendHeight = 286;
inline constexpr int kReportLogoHeight = 80;
inline constexpr int kReportPdvHeight = 115;
inline constexpr double kReportMarkerMargin = 20;  // map cells around the map where markers still show

struct PageRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PageRect&, const PageRect&) = default;
};

struct ReportPageLayout {
    int W = 0;  // printable width and height in page pixels
    int H = 0;
    int S = 0;   // the map frame's side
    int XM = 0;  // the map frame's left
    int YM = 0;  // the map frame's top
    PageRect imgMain;       // inside the frame
    double PageCellScale = 0;  // page pixels per map grid cell
    int columnLeft = 0;     // the right column's left: XM + S
    PageRect picLogo;
    int panelsTop = 0;      // picTxPar, picMTxPar and picMeasure
    PageRect picLgnd;
    PageRect picPdv;        // used only after a protection-point check
};

// One row of the measurement panel (picMeasure): its caption, right-aligned, before its value.
// The caption box is as wide as the widest caption of the four rows needs in the page's font
// (measured by the caller, in page pixels), never narrower than 145; the value box takes the rest
// of the panel up to 300, and keeps at least kMeasureValueMinWidth.
inline constexpr int kMeasureCaptionMinWidth = 145;
inline constexpr int kMeasureValueMinWidth = 80;
inline constexpr int kMeasureRowsRight = 300;
struct MeasureRowSplit {
    int captionLeft = 5;
    int captionWidth = kMeasureCaptionMinWidth;
    int valueLeft = 155;
    int valueWidth = kMeasureRowsRight - 155;
    friend bool operator==(const MeasureRowSplit&, const MeasureRowSplit&) = default;
};
MeasureRowSplit SplitMeasureRows(double widestCaptionPx);

// The page for a printable area in twips; `gridSize` is the map's cells per side (N).
ReportPageLayout LayOutReportPage(int printableWidthTwips, int printableHeightTwips, int gridSize = 200);

struct PagePoint {
    double left = 0;
    double top = 0;
};

// A main-window map marker on the page: its centre in map pixels divided by the map's pixels per
// cell gives cells; shown only strictly inside 20 cells around the map (0..N); the page element
// of size w x h is then centred on it, from the frame's corner.
std::optional<PagePoint> PlaceMapMarker(double centreXPx, double centreYPx, double MapCellPixels, int N,
                                        double PageCellScale, double w, double h);
// A town name: centred across its dot, its top at the dot's centre; same margin rule.
std::optional<PagePoint> PlaceTownLabel(double centreXPx, double centreYPx, double MapCellPixels, int N,
                                        double PageCellScale, double w);
// A polygon edge, both ends in map pixels: each end divided by the map's pixels per cell and
// scaled to the page (from the frame's corner); reproduced only when its first end lies strictly
// inside 20 cells around the map, whatever the second end.
struct PageLine {
    PagePoint from;
    PagePoint to;
};
std::optional<PageLine> PlacePolygonEdge(double x1Px, double y1Px, double x2Px, double y2Px, double MapCellPixels,
                                         int N, double PageCellScale);
// A transmitter at grid position (x east, y north): shown only on the map, edges included, and
// never in multi-project mode.
std::optional<PagePoint> PlaceTxMarker(double x, double y, int N, double PageCellScale, double w, double h,
                                       bool multiProject);

}  // namespace nebw
