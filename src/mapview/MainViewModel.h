#pragma once
// The main view's model: the map picture every painter draws into, whoever shows it, and the
// captions shown beside it. A study, an open, a save or a multi-project run paints here and needs
// no window; the main window's map picture shows these pixels as they are.

#include "core/PixelSurface.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/OverlayPanels.h"
#include "mapview/PointMarkers.h"

#include <functional>
#include <optional>
#include <string>

namespace nebw {

struct MapWindow;

// A picture size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The menus of the main window that the start-up and the service set-up open.
struct MainViewMenus {
    bool measureShown = false;           // "Measure", once the program is loaded
    std::optional<std::string> service;  // the service whose set-up the "PDV" menu shows
};

// What the main window's frame shows and does that the start-up sets, for the window there and one
// built later.
struct MainViewFrame {
    std::string title;  // the window's caption; "" before anything set one
    // The project the command line named, until the main window has opened it (once it is loaded).
    std::optional<std::string> commandLineProject;
};

// The picture's side for a map nobody shows: MapGridSize cells of MapCellPixels each.
int MapPictureSide(const MapWindow& map, double MapCellPixels);

class MainViewModel {
public:
    // The map picture, first brought to the size it is shown at: the showing view's size, or the
    // map's (MapPictureSide) while no view shows it. A picture that changes size is white again.
    PixelSurface& MapSurface(const MapWindow& map, double MapCellPixels);
    // The picture at the given size, for the view that shows it (white again when it changes).
    PixelSurface& MapSurfaceAt(PictureSize size);
    // The picture as it stands.
    const PixelSurface& MapSurface() const { return picture_; }

    // The size of the view that shows the picture, told by that view while it exists.
    std::function<PictureSize()> shownSize;

    // The side column's captions, set by the model functions of each panel.
    MainViewCaptions captions;
    // The COFDM parameters in force as the panels name them.
    CofdmTextsOfNow cofdmTexts;
    // The named points' markers over the map.
    PlacedPointMarkers pointMarkers;
    MainViewMenus menus;
    MainViewFrame frame;

private:
    PixelSurface picture_;
};

}  // namespace nebw
