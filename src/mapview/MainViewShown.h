#pragma once
// What the main window shows around and over its map picture, as one record: the side column's
// captions (legend, population, notes, zoom, date, station panels, measurement panel, the
// protection-point model), which panels are up, and the markers over the map with their places.
// The captions and panels are the main view model's (MainViewCaptions), the markers the map view's;
// the printed page is composed from it alone, so the page never reads a window's controls. Texts
// are UTF-8.

#include "mapview/GeoLayers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

// One caption of the side column: its name without the index ("lav" of lav(4)), its index within
// its set (none for a single control), its text, its own visibility and the background colour it
// paints itself (red + 256 green + 65536 blue, with alpha 0..255), none when it paints none.
struct ShownCaption {
    std::string name;
    std::optional<int> index;
    std::string text;
    bool visible = false;
    struct Colour {
        std::int32_t rgb = 0;
        int alpha = 255;
        bool operator==(const Colour&) const = default;
    };
    std::optional<Colour> background;
};

// A marker or caption over the map: its centre in map pixels, its caption and font size (points),
// and its own visibility.
struct ShownMarker {
    double x = 0;
    double y = 0;
    std::string text;
    double pointSize = 0;
    bool visible = false;
};

// A polygon edge as drawn, both ends in map pixels.
struct ShownEdge {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct MainViewShown {
    // The side column's panels shown.
    bool picTxPar = false;
    bool picMTxPar = false;
    bool picMeasure = false;
    std::vector<ShownCaption> captions;
    // The markers, each set in its own order: site marks, town names of a printing redraw,
    // polygon corners and edges (PolygonCount of each at most), point markers, transmitters.
    std::vector<ShownMarker> sites;
    std::vector<ShownMarker> towns;
    std::vector<GeoCityLabel> worldCities;
    std::vector<ShownMarker> corners;
    std::vector<ShownEdge> edges;
    std::vector<ShownMarker> points;
    std::vector<ShownMarker> transmitters;
    std::string txMarkerStyle;  // the style sheet the transmitter markers are drawn with

    // The caption of that name and index; nullptr when the window shows none.
    const ShownCaption* Caption(const std::string& name, std::optional<int> index = std::nullopt) const {
        for (const ShownCaption& c : captions)
            if (c.name == name && c.index == index) return &c;
        return nullptr;
    }
};

}  // namespace nebw
