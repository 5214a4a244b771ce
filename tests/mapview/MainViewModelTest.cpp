#include "mapview/MainViewModel.h"

#include "core/MapWindow.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

// Without a view the picture is the map's size; a view that shows it decides its size while it
// does. A picture keeps its pixels while its size holds and is white again when it changes.
TEST(MainViewModel, ThePictureTakesTheSizeOfWhatShowsIt) {
    MapWindow map;
    map.MapGridSize = 200;
    MainViewModel model;
    PixelSurface& first = model.MapSurface(map, 3.455);
    EXPECT_EQ(first.Width(), 691);  // 200 cells of 3.455 pixels, rounded
    EXPECT_EQ(first.Height(), 691);
    first.FillRect(10, 10, 20, 20, 0x0000FF);

    PixelSurface& again = model.MapSurface(map, 3.455);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.ColourAt(15, 15), 0x0000FF) << "the same size keeps what was painted";

    PictureSize view{640, 600};
    model.shownSize = [&view] { return view; };
    PixelSurface& shown = model.MapSurface(map, 3.455);
    EXPECT_EQ(shown.Width(), 640);
    EXPECT_EQ(shown.Height(), 600);
    EXPECT_EQ(shown.ColourAt(15, 15), 0xFFFFFF) << "a new size is white";
    shown.FillRect(0, 0, 5, 5, 0x00FF00);
    EXPECT_EQ(model.MapSurfaceAt({640, 600}).ColourAt(2, 2), 0x00FF00);
    EXPECT_EQ(model.MapSurface().ColourAt(2, 2), 0x00FF00);

    model.shownSize = nullptr;
    EXPECT_EQ(model.MapSurface(map, 2.0).Width(), 400);
    EXPECT_EQ(MapPictureSide(map, 0), 0);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
