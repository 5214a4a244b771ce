#pragma once
// A chart as plain geometry: filled polygons, lines and texts in pixels of the chart box (y
// downwards), in drawing order. The link's profile chart and the terrain profile chart are made of
// these; their windows paint them, tests read them.

#include <cstdint>
#include <string>
#include <vector>

namespace nebw {

struct ChartPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ChartPoint&) const = default;
};

struct ChartShape {
    enum class Kind { Polygon, Polyline, Text };
    Kind kind = Kind::Polyline;
    std::vector<ChartPoint> points;  // a polygon's corners, a line's points, or a text's top-left corner
    std::uint32_t pen = 0;           // 0xRRGGBB, the outline, line or text colour
    int width = 1;                   // pen width in pixels
    bool dotted = false;
    std::uint32_t fill = 0;  // a polygon's solid fill, 0xRRGGBB
    std::string text;
};

}  // namespace nebw
