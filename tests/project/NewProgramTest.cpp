/*
 * Checks the three steps that turn a used program state into a new one: PrepareNewProgram before
 * the settings are read, ResetNewProgramStudy after the options, and PlaceNewProgramSite with the
 * position from the dialog. The tests call the steps on a UsedProgram, whose fields hold values
 * other than the reset ones, so a field that is forgotten shows. They also check fields that
 * belong to another step, so a reset done too early or too late shows as well.
 */
#include "project/NewProgram.h"

#include "core/MapWindow.h"
#include "core/TerrainTiles.h"
#include "mapview/MapViewState.h"
#include "project/ProjectState.h"
#include "radiolink/RadioLinkState.h"
#include "startup/ProgramState.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// The state as a project and a study left it: every field the loader resets holds something else.
struct UsedProgram {
    ProgramState program;
    std::unique_ptr<TileCache> tiles = std::make_unique<TileCache>("/old/geo");
    MapWindow map;
    MapViewState view;
    StationSlots stations;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    RadioLinkState radioLink;
    ProjectState project;

    UsedProgram() {
        program.AppPath = "/opt/nebw";
        // The option comes before a path that contains a blank. The preparation has to take off
        // the option and keep the rest whole, not split the line at its blanks.
        program.AppCommandLine = "--admin /data/My Project.NEB";
        map.MapGridSize = 150;
        map.MapScale = 750000;
        // Paints one point, so that clearing the study image can be seen at (10, 20).
        studies->StudyImage.Repaint().At(10, 20) = 0x00FF00;
        studies->StudyResolution = 1;
        studies->StudyDate = "old date";
        studies->StudyTime = "old time";
        radioLink.LinkFromPathFinder = 1;
        view.UiSyncing = true;
        view.MapContentKind = MapContentKind::Coverage;
        view.BoundaryDetailLevel = 2;
        view.TownDensityLevel = 6;
        stations.TxLast = 5;
        for (int slot = 0; slot < kStationSlotCount; ++slot) {
            stations.Slot(slot).TxPatternText = "pattern";
            stations.Slot(slot).TxColour = 0x123456;
        }
        project.PrjName = "Stretto";
    }
    // The tile cache goes in as its owning pointer, so a step can put a new cache in its place.
    // The studies go in dereferenced: their object stays and is changed where it is. Of the radio
    // link, only one field is within reach.
    NewProgramRefs Refs() { return {program, tiles, map, view, stations, *studies, radioLink.LinkFromPathFinder}; }
};

TEST(PrepareNewProgram, ResetsWhatTheLoaderResetsBeforeTheSettingsAndNothingElse) {
    UsedProgram p;
    PrepareNewProgram(p.Refs());
    EXPECT_TRUE(p.program.AppAdminMode);
    EXPECT_EQ(p.program.AppCommandLine, "/data/My Project.NEB");
    ASSERT_TRUE(p.tiles);
    // The cache was built on "/old/geo"; after the step it must read from the geo folder under the
    // program's own path.
    EXPECT_EQ(p.tiles->GeoFolder(), "/opt/nebw/geo");
    EXPECT_EQ(p.map.MapGridSize, 200);
    EXPECT_EQ(p.studies->StudyImage.PaintedGrid().At(10, 20), 0);
    EXPECT_EQ(p.radioLink.LinkFromPathFinder, 0);
    EXPECT_FALSE(p.view.UiSyncing);
    EXPECT_EQ(p.stations.TxLast, 0);
    for (int slot = 0; slot < kStationSlotCount; ++slot)
        EXPECT_EQ(p.stations.Slot(slot).TxPatternText, kPatternNotLoaded) << slot;

    // What the loader resets only once the options are read is left for that step.
    EXPECT_EQ(p.view.MapContentKind, MapContentKind::Coverage);
    EXPECT_EQ(p.stations.Slot(20).TxColour, 0x123456);
    EXPECT_EQ(p.studies->StudyResolution, 1);
    EXPECT_EQ(p.map.MapScale, 750000);

    // Without the option the administrator mode stays as it was, the command line untouched.
    UsedProgram plain;
    // The same state without "--admin", which shows that the mode comes from the command line and
    // is not switched on by the step itself.
    plain.program.AppCommandLine = "/data/p.NEB";
    PrepareNewProgram(plain.Refs());
    EXPECT_FALSE(plain.program.AppAdminMode);
    EXPECT_EQ(plain.program.AppCommandLine, "/data/p.NEB");
}

TEST(PrepareNewProgram, AfterTheOptionsTheMapAndStudyStartEmpty) {
    UsedProgram p;
    // Called without PrepareNewProgram before it, so the fields that belong to that step must
    // still hold their used values at the end. The date and time are passed in as text, which
    // keeps the test independent of the clock.
    ResetNewProgramStudy(p.Refs(), "05/06/25", "14:07");
    EXPECT_EQ(p.view.MapContentKind, MapContentKind::Nothing);
    EXPECT_EQ(p.view.BoundaryDetailLevel, 4);
    EXPECT_EQ(p.view.TownDensityLevel, 4);
    EXPECT_EQ(p.studies->StudyResolution, 2);
    EXPECT_EQ(p.studies->StudyDate, "05/06/25");
    EXPECT_EQ(p.studies->StudyTime, "14:07");
    for (int slot = 0; slot < kStationSlotCount; ++slot)
        EXPECT_EQ(p.stations.Slot(slot).TxColour, kColourNotSet) << slot;
    EXPECT_EQ(p.stations.Slot(3).TxPatternText, "pattern");  // the earlier step's
    EXPECT_EQ(p.stations.TxLast, 5);
}

TEST(PrepareNewProgram, FirstTransmitterAndMapCentreComeFromTheDialog) {
    UsedProgram p;
    StationRecord& slot0 = p.stations.Slot(0);
    // Height above ground and ground elevation must add up to the height above sea: 35 + 512 =
    // 547. The radius of 40 is there to be replaced by 100.
    slot0.TxHeightAgl = 35;
    slot0.TxGroundElev = 512;
    slot0.TxRadiusKm = 40;
    StationRecord& slot1 = p.stations.Slot(1);
    slot1.TxSiteName = "OTHER";
    // The site and the map centre are given different positions, so the test fails if one pair is
    // used for both or if the pairs are swapped.
    PlaceNewProgramSite(p.stations, p.map, p.project, "MONTE SCUDERI", 55123.5, 137456.25, 54000, 138000);
    EXPECT_EQ(slot0.TxSiteName, "MONTE SCUDERI");
    EXPECT_EQ(slot0.TxLon, 55123.5);
    EXPECT_EQ(slot0.TxLat, 137456.25);
    EXPECT_EQ(slot0.TxRadiusKm, 100);
    EXPECT_FLOAT_EQ(slot0.TxHeightAsl, 547);
    EXPECT_EQ(p.map.MapCentreLon, 54000);
    EXPECT_EQ(p.map.MapCentreLat, 138000);
    EXPECT_EQ(p.project.PrjName, "NewProject");
    EXPECT_EQ(slot1.TxSiteName, "OTHER");
    EXPECT_EQ(p.map.MapScale, 750000);  // the scale is set after the map is cleared
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
