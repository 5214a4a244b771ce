// The joined map painted into the map's picture without a window: the pixels the drawing gives,
// what the windows are told, and the map window it leaves.

#include "multiproject/JoinedMapPicture.h"

#include "core/PixelSurface.h"
#include "core/ScriptedInteraction.h"
#include "mapview/ElevationMap.h"
#include "multiproject/JoinedMapDrawing.h"
#include "support/SampleFlows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// A joined map of 400 cells around (15.5 E, 38.2 N) holding sea, weak and strong station cells;
// flows on a program folder without terrain.
struct Fixture : test::SampleFlows {
    Fixture() : SampleFlows(false) {
        const int values[] = {90, 80, 70, 60};
        for (int i = 1; i <= 4; ++i) options.levels.LevelScaleValue(i) = static_cast<std::int16_t>(values[i - 1]);
        mp.joined.JoinedCentreLon = 15.5 * kS;
        mp.joined.JoinedCentreLat = 38.2 * kS;
        mp.joined.JoinedScale = 800000;
        mp.MpGridSize = 400;
        mp.JoinedMap.Create(400);
        for (int x = 1; x < 400; ++x)
            for (int y = 1; y < 400; ++y) {
                if (x < 40) mp.JoinedMap.AddNewInArray(x, y, JoinedCellEntry::SeaEntry());
                else if ((x + y) % 3 != 0)
                    mp.JoinedMap.AddNewInArray(x, y, JoinedCellEntry::Station(1 + x % 2, 50.0f + (x + 2 * y) % 50, 10, 98.5, 0));
            }
        mp.MpPopCaption = "Popul.: 12.50% Area: 3.25%";
        map.MapGridSize = 200;
        view.MapCellPixels = 3;
    }
};

// The joined map gives the study image its own side (here one smaller than the fine grids'); the
// elevation map and the studies painted after it (the multi-project window closed, the map shown
// again) have the whole fine grid to paint into.
TEST(JoinedMapPicture, APainterAfterASmallJoinedMapHasTheWholeFineGrid) {
    Fixture f;
    f.mp.MpGridSize = 60;
    f.mp.JoinedMap.Create(60);
    f.mp.JoinedMap.AddNewInArray(30, 30, JoinedCellEntry::Station(1, 70.0f, 10, 98.5, 0));
    PixelSurface picture(600, 600);
    MakeMpMap(f.mp, *f.flows, picture);
    ASSERT_EQ(f.studies->StudyImage.PaintedGrid().Side(), 66);

    const auto heights = std::make_unique<CornerHeightGrid>();
    for (int x = 0; x <= 200; ++x)
        for (int y = 0; y <= 200; ++y) heights->AtXY(x, y) = static_cast<float>(x + y);
    ElevationMapInput input;
    input.MapHeightGrid = heights.get();
    input.MapGridSize = 200;
    input.MapCellPixels = 3;
    input.levels = &f.options.levels;
    ScriptedInteraction ui;
    for (const int workers : {1, 4}) {
        ASSERT_NO_THROW(PaintElevationMap(input, *f.studies, picture, ui, workers)) << workers;
        const StudyImageGrid& image = f.studies->StudyImage.PaintedGrid();
        EXPECT_EQ(image.Side(), StudyImageGrid::kSize);
        EXPECT_EQ(image.At(399, 399), f.studies->ElevationColourGrid.At(399, 399));
    }
}

TEST(JoinedMapPicture, PaintsTheClassifiedCellsAndSaysWhatChanged) {
    for (const int quality : {0, 1}) {
        SCOPED_TRACE(quality);
        Fixture f;
        f.mp.MpQualityMode = quality;
        PixelSurface picture(600, 600);
        picture.Fill(0x123456);  // what the map showed before
        const ViewChanges changes = MakeMpMap(f.mp, *f.flows, picture);

        // The pixels of the drawing on an emptied picture, 1.5 pixels a cell.
        std::array<std::int32_t, kLegendColours> legendColours{};
        SetJoinedLegendColours(legendColours, f.options.levels, quality);
        std::vector<std::int32_t> colours;
        auto image = std::make_unique<StudyImageGrid>();
        ClassifyJoinedMap(f.mp.JoinedMap, 400, JoinedDrawSettingsOf(f.options, quality), legendColours, colours, *image);
        PixelSurface expected(600, 600);
        expected.Fill(0xFFFFFF);
        PaintJoinedMap(expected, colours, 400, 1.5);
        EXPECT_TRUE(std::equal(picture.Data(), picture.Data() + 600 * 600, expected.Data()));
        EXPECT_EQ(f.studies->LegendColour, legendColours);
        EXPECT_EQ(f.studies->StudyImage.PaintedGrid().Side(), image->Side());

        // The windows are told of the legend, the map, the overlays, the caption and the panels.
        for (const ViewChange c : {ViewChange::Legend, ViewChange::StudyMap, ViewChange::Overlays,
                                   ViewChange::Population, ViewChange::JoinedMap})
            EXPECT_TRUE(changes.Has(c)) << static_cast<int>(c);
        ASSERT_TRUE(changes.legend);
        EXPECT_EQ(changes.legend->title, JoinedMapLegend(f.options.levels, quality).title);
        EXPECT_EQ(changes.populationCaption, f.mp.MpPopCaption);

        // The map window on the joined window at the study grids' 200 cells, for the overlays.
        EXPECT_EQ(f.map.MapGridSize, 200);
        EXPECT_DOUBLE_EQ(f.view.MapCellPixels, 3);
        EXPECT_DOUBLE_EQ(f.map.MapCentreLon, 15.5 * kS);
        EXPECT_DOUBLE_EQ(f.map.MapScale, 800000);
        EXPECT_FALSE(f.mp.MpDrawing);
    }
}

TEST(JoinedMapPicture, NothingWhileADrawingRunsOrBeforeARunSizedTheMap) {
    for (const bool drawing : {true, false}) {
        Fixture f;
        f.mp.MpDrawing = drawing;
        if (!drawing) f.mp.MpGridSize = 0;
        PixelSurface picture(600, 600);
        picture.Fill(0x123456);
        EXPECT_TRUE(MakeMpMap(f.mp, *f.flows, picture).Empty());
        EXPECT_EQ(picture.ColourAt(300, 300), 0x123456);
        EXPECT_EQ(f.map.MapGridSize, 200);
        EXPECT_EQ(f.mp.MpDrawing, drawing);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
