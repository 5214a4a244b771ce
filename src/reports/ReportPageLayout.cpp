/*
 * Pure arithmetic without stored state: twips become page pixels, and map positions become
 * positions inside the map frame. LayOutReportPage sizes the frame from the page height and yields
 * PageCellScale, which the Place functions take to scale cells to the page. A Place function
 * answers nullopt for an item that is not to be drawn.
 */
#include "reports/ReportPageLayout.h"

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

// lround takes halves away from zero: 9.5 becomes 10.
int Whole(double v) { return static_cast<int>(std::lround(v)); }

bool WithinMargin(double c, int N) { return c > -kReportMarkerMargin && c < N + kReportMarkerMargin; }

}  // namespace

ReportPageLayout LayOutReportPage(int printableWidthTwips, int printableHeightTwips, int gridSize) {
    ReportPageLayout p;
    const float W = static_cast<float>(printableWidthTwips) / 15.0f;
    const float H = static_cast<float>(printableHeightTwips) / 15.0f;
    p.W = Whole(W);
    p.H = Whole(H);
    // For 15000 x 10500 twips, W is 1000 and H 700, so S = 665, XM = 19 / 2 rounded = 10, YM = 35
    // / 2 rounded = 18. PageCellScale for 200 cells is 661 / 200 = 3.305. A page narrower than S +
    // 316 makes XM negative.
    p.S = Whole(0.95 * H);
    p.XM = Whole((W - (p.S + kReportColumnWidth)) / 2.0);
    p.YM = Whole((H - p.S) / 2.0);
    p.imgMain = {2, 2, p.S - 4, p.S - 4};
    p.PageCellScale = static_cast<double>(p.imgMain.width) / gridSize;
    p.columnLeft = p.XM + p.S;
    p.picLogo = {p.columnLeft, p.YM, kReportColumnWidth, kReportLogoHeight};
    p.panelsTop = p.YM + kReportLogoHeight;
    p.picLgnd = {p.columnLeft, p.YM + p.S - kReportLegendHeight, kReportColumnWidth, kReportLegendHeight};
    p.picPdv = {p.picLgnd.left + 5, p.picLgnd.top + 92, p.picLgnd.width - 7, kReportPdvHeight};
    return p;
}

std::optional<PagePoint> PlaceMapMarker(double centreXPx, double centreYPx, double MapCellPixels, int N,
                                        double PageCellScale, double w, double h) {
    if (MapCellPixels <= 0) return std::nullopt;
    const double cx = centreXPx / MapCellPixels;
    const double cy = centreYPx / MapCellPixels;
    if (!WithinMargin(cx, N) || !WithinMargin(cy, N)) return std::nullopt;
    return PagePoint{cx * PageCellScale - w / 2, cy * PageCellScale - h / 2};
}

std::optional<PagePoint> PlaceTownLabel(double centreXPx, double centreYPx, double MapCellPixels, int N,
                                        double PageCellScale, double w) {
    const std::optional<PagePoint> dot = PlaceMapMarker(centreXPx, centreYPx, MapCellPixels, N, PageCellScale, w, 0);
    return dot;
}

std::optional<PageLine> PlacePolygonEdge(double x1Px, double y1Px, double x2Px, double y2Px, double MapCellPixels,
                                         int N, double PageCellScale) {
    const std::optional<PagePoint> from = PlaceMapMarker(x1Px, y1Px, MapCellPixels, N, PageCellScale, 0, 0);
    if (!from) return std::nullopt;
    // MapCellPixels is above 0 here, since PlaceMapMarker returns nullopt otherwise.
    return PageLine{*from, {x2Px / MapCellPixels * PageCellScale, y2Px / MapCellPixels * PageCellScale}};
}

std::optional<PagePoint> PlaceTxMarker(double x, double y, int N, double PageCellScale, double w, double h,
                                       bool multiProject) {
    if (multiProject) return std::nullopt;
    // Written as a negated "inside" test so that a NaN coordinate is refused too.
    if (!(x >= 0 && x <= N && y >= 0 && y <= N)) return std::nullopt;
    // Grid y grows northwards and page y downwards, hence N - y: y = N lands on the frame's top.
    return PagePoint{x * PageCellScale - w / 2, (N - y) * PageCellScale - h / 2};
}

MeasureRowSplit SplitMeasureRows(double widestCaptionPx) {
    MeasureRowSplit split;
    constexpr int gap = 5;
    // Two pixels of slack: a caption's advance rounds, its box must not.
    const double needed = std::isfinite(widestCaptionPx) ? std::ceil(std::max(0.0, widestCaptionPx)) + 2 : 0;
    // 300 - 80 - 5 - 5 = 210 is the widest caption. A caption of 160.2 needs 161 + 2 = 163, which
    // puts the value at 173 with width 127.
    const int widest = kMeasureRowsRight - kMeasureValueMinWidth - gap - split.captionLeft;
    split.captionWidth = std::clamp(static_cast<int>(needed), kMeasureCaptionMinWidth, widest);
    split.valueLeft = split.captionLeft + split.captionWidth + gap;
    split.valueWidth = kMeasureRowsRight - split.valueLeft;
    return split;
}

}  // namespace nebw
