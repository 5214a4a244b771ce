/*
 * Runs GoToMapFlow on a program state that already shows a study, and checks what a good input
 * replaces and what a refused one leaves alone. The fixture owns that state, hands it to the flow
 * through a ProjectFlowState, and listens through hooks: one notes the service whose options are
 * asked for, the other, set by a test, runs when the settings are saved. The values the fixture
 * starts with differ from those a successful run sets, so a field that was missed shows. The
 * refusal tests share one check, which compares the state with those starting values.
 */
#include "project/GoToMapFlow.h"

#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/ProtectionState.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/TileFixture.h"
#include "mapview/MapViewState.h"
#include "project/ProjectState.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/ProjectStateHolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// A program that shows an FM study with a protection-point result, in a multi-project run, with
// a station file; no terrain tile (the site reads as sea).
struct Fixture : test::ProjectStateHolder {
    // Has to come first among the members: the tile cache and appPath below are initialised from
    // it, and members are initialised in the order of their declaration.
    test::TempFolder app;
    TileCache tiles{app.File("geo")};
    RefractivityMaps refractivity;
    DemLoadResult dem;
    OwnCurveTable ownCurves;
    std::uint64_t ownCurveLoads = 0;
    ProtectionState protection;
    // Starts true so that the successful run can be seen to switch the multi-project run off, and
    // a refusal to leave it on.
    bool MpActive = true;
    bool MpStationRun = false;
    std::int16_t PopThreshold = 0;
    ScriptedInteraction ui;
    std::string appPath = app.Path();
    // Declared after everything it is given, because its arguments must already be built when it
    // is. Moving one of them below this line would hand over a member whose life has not begun.
    ProjectFlowState flows{Refs(), tiles, refractivity, dem, nullptr, ownCurves, ownCurveLoads, nullptr,
                           protection, appPath, MpActive, MpStationRun, PopThreshold, ui};
    std::vector<std::string> loads;  // the services whose options were asked for
    // The answer the options hook gives. A test sets it to false to play a service whose options
    // cannot be read.
    bool optionsLoad = true;
    GoToMapHooks hooks;

    Fixture() {
        // Whole station lines: fields 2 to 21 as the editor writes them.
        const std::string rest = ";X;55662;137370;1061;100;RAI;89.6;FM;0;500;1.5;Vero;0;;DIPOLE;12.1;0;65;0;35";
        // The names test how the list is made as well as what it holds: one ends in a blank, one
        // is in lower case, and the two RADIO lines are not in alphabetical order. For RADIO the
        // flow must give "ALFA FM", "RADIO NORD", with the TV line left out.
        WriteTextLines(app.File("stations.sta"), {"RADIO;Radio Nord " + rest, "RADIO;alfa fm" + rest, "TV;Tele" + rest});
        settings.DbStationPath = app.File("stations.sta");
        settings.MapShowRoads = true;
        view.ZoomLevelTable = kZoomLevelWidths;
        view.MapContentKind = MapContentKind::Coverage;
        view.MapShown = true;
        protection.PdvMarkers.push_back({1, 2, 3});
        protection.PdvShown = true;
        project.PrjService = "TV";
        project.PrjName = "Old";
        // Every slot gets a channel and a frequency that are not the RADIO defaults (FM, 98.0), so
        // a slot that was reset and one that was kept can be told apart.
        for (int t = 0; t < kStationSlotCount; ++t) {
            stations.Slot(t).TxChannel = "33";
            stations.Slot(t).TxFreqMHz = 567.25;
        }
        stations.Slot(0).TxSiteName = "OLD SITE";
        map.MapScale = 100000;
        // The service is noted before the answer is given, so a failed load counts as asked for
        // too. The hook captures this, so a Fixture must stay where it was built; the tests keep
        // it as a local and never copy it.
        hooks.loadServiceOptions = [this](const std::string& service) {
            loads.push_back(service);
            return optionsLoad;
        };
    }
    // Positions are written as degrees, minutes and seconds without separators: 0153000 is
    // 15°30'00", or 55800 seconds, and 0381000 is 38°10'00", or 137400 seconds. The fifth value is
    // the map width in km.
    static GoToMapInput Good() { return {"Stretto", "PEAK", "0153000", "0381000", "1500", "RADIO"}; }
};

TEST(GoToMapFlow, SetsUpTheNewProjectAtTheSiteWithTheServiceDefaults) {
    Fixture f;
    std::string nameWhenSaved;
    // The hook copies the project name at the moment it is called. Finding "Stretto" there proves
    // that the settings are saved after the new name is in place, not before.
    f.hooks.saveSettings = [&] { nameWhenSaved = f.project.PrjName; };
    const GoToMapOutcome outcome = GoToMapFlow(f.flows, f.MpActive, Fixture::Good(), f.hooks);

    // Stops the test here on a refusal, with its message, since the checks below would then only
    // repeat that nothing was set up.
    ASSERT_EQ(outcome.error, ProjectFlowError::None) << outcome.message;
    EXPECT_EQ(f.loads, std::vector<std::string>{"RADIO"});
    EXPECT_EQ(nameWhenSaved, "Stretto");
    EXPECT_EQ(f.project.PrjService, "RADIO");
    EXPECT_EQ(f.project.PrjName, "Stretto");
    EXPECT_FALSE(f.MpActive);
    // Slot 0 at the site with the service's defaults; the others on its first channel.
    const StationRecord& slot0 = f.stations.Slot(0);
    EXPECT_EQ(slot0.TxSiteName, "PEAK");
    // Station positions are held in seconds of arc, hence the factors 3600 and 60.
    EXPECT_DOUBLE_EQ(slot0.TxLon, 15 * 3600 + 30 * 60);
    EXPECT_DOUBLE_EQ(slot0.TxLat, 38 * 3600 + 10 * 60);
    EXPECT_EQ(slot0.TxChannel, "FM");
    EXPECT_DOUBLE_EQ(slot0.TxFreqMHz, 98.0);
    EXPECT_EQ(slot0.TxRadiusKm, 100);
    // Slot 9 stands for the slots other than the first. They take the service's channel here
    // because the project has no file path; the next test gives it one and finds the old channel
    // kept.
    EXPECT_EQ(f.stations.Slot(9).TxChannel, "FM");
    EXPECT_DOUBLE_EQ(f.stations.Slot(9).TxFreqMHz, 98.0);
    // The map window on the site, 1500 km wide: a zoom step past the roads.
    EXPECT_DOUBLE_EQ(f.map.MapCentreLon, slot0.TxLon);
    EXPECT_DOUBLE_EQ(f.map.MapCentreLat, slot0.TxLat);
    // The scale is the width in km times 1000: 1500 gives 1500000, and the caption text below must
    // carry the same number.
    EXPECT_DOUBLE_EQ(f.map.MapScale, 1500000);
    EXPECT_EQ(outcome.scala, "1500000");
    EXPECT_EQ(f.view.ZoomLevelIndex, 8);
    EXPECT_EQ(f.view.TownDensityLevel, 5);
    EXPECT_FALSE(f.settings.MapShowRoads);
    // No study, no protection result, nothing of the old map.
    EXPECT_EQ(f.view.MapContentKind, MapContentKind::Nothing);
    EXPECT_FALSE(f.view.MapShown);
    EXPECT_FALSE(f.view.MapDemLoaded);
    EXPECT_TRUE(f.protection.PdvMarkers.empty());
    EXPECT_FALSE(f.protection.PdvShown);
    EXPECT_EQ(outcome.stationNames, (std::vector<std::string>{"ALFA FM", "RADIO NORD"}));
    EXPECT_TRUE(outcome.stationListError.empty());
    // The outcome has to name each part of the window that needs refreshing. The number printed on
    // a failure is the enum value of the missing change.
    for (ViewChange c : {ViewChange::ProtectionResult, ViewChange::MapCleared, ViewChange::SiteElevation,
                         ViewChange::ZoomCaption, ViewChange::Toolbar, ViewChange::Overlays})
        EXPECT_TRUE(outcome.changes.Has(c)) << static_cast<int>(c);
    EXPECT_TRUE(f.ui.Messages().empty());
}

TEST(GoToMapFlow, NarrowMapKeepsTheRoadsAndAProjectWithAFileKeepsItsChannels) {
    Fixture f;
    // A path marks the project as one that has a file. That alone spares the channels of the other
    // slots; slot 0 is the site being set up and still gets the service's channel.
    f.project.PrjPath = "/p/Old.NEB";
    GoToMapInput input = Fixture::Good();
    input.ZoomLevelKm = "500";
    ASSERT_EQ(GoToMapFlow(f.flows, f.MpActive, input, f.hooks).error, ProjectFlowError::None);
    EXPECT_TRUE(f.settings.MapShowRoads);
    // 500 km falls on step 5 of the zoom table, where the roads stay on; the 1500 km of the test
    // above fell on step 8, where they went off.
    EXPECT_EQ(f.view.ZoomLevelIndex, 5);
    EXPECT_EQ(f.stations.Slot(9).TxChannel, "33");
    EXPECT_EQ(f.stations.Slot(0).TxChannel, "FM");
}

// A site without an elevation of its own (0) stands on the terrain of its tile: its height above
// sea is known at once, so the transmitter panel never shows the ground at 0 until the first study.
TEST(GoToMapFlow, TheSiteStandsOnTheTerrainUnderIt) {
    Fixture f;
    // The tile's name gives its south-west corner, 15° east and 38° north, so it covers the site
    // at 15°30', 38°10'. Every height in it is 321, which makes the result independent of the
    // exact point that is read.
    f.app.Write("geo/E015N38.dem", test::FlatTileBytes(321));
    // Both heights are cleared so that the sum checked below can only come from the tile, not from
    // values the slot already had.
    f.stations.Slot(0).TxGroundElev = 0;
    f.stations.Slot(0).TxHeightAsl = 0;
    ASSERT_EQ(GoToMapFlow(f.flows, f.MpActive, Fixture::Good(), f.hooks).error, ProjectFlowError::None);
    const StationRecord& slot0 = f.stations.Slot(0);
    EXPECT_FLOAT_EQ(slot0.TxHeightAsl, slot0.TxHeightAgl + 321);
}

// Everything a refusal must leave as it was.
void ExpectUnchanged(const Fixture& f) {
    // The values repeat those the Fixture constructor sets, so a change there needs the same
    // change here. The checks are EXPECT and not ASSERT, so one run lists everything a refusal
    // touched.
    EXPECT_EQ(f.project.PrjService, "TV");
    EXPECT_EQ(f.project.PrjName, "Old");
    EXPECT_TRUE(f.MpActive);
    EXPECT_EQ(f.stations.Slot(0).TxSiteName, "OLD SITE");
    EXPECT_EQ(f.stations.Slot(0).TxChannel, "33");
    // A slot other than the first, because a successful run would give it the new service's
    // frequency too.
    EXPECT_EQ(f.stations.Slot(5).TxFreqMHz, 567.25);
    EXPECT_DOUBLE_EQ(f.map.MapScale, 100000);
    EXPECT_EQ(f.view.MapContentKind, MapContentKind::Coverage);
    EXPECT_TRUE(f.view.MapShown);
    EXPECT_TRUE(f.settings.MapShowRoads);
    EXPECT_TRUE(f.protection.PdvShown);
    EXPECT_EQ(f.protection.PdvMarkers.size(), 1u);
}

TEST(GoToMapFlow, EachBadValueIsRefusedWithItsMessageAndChangesNothing) {
    struct Case {
        const char* lon;
        const char* lat;
        const char* zoom;
        const char* message;
    };
    // A position box is refused by its caption, as the one coordinate reader words it.
    const std::string lonAbc = ReadCoordinateBox("Longitude", "abc", 0).refusal;
    const std::string lonEmpty = ReadCoordinateBox("Longitude", "", 0).refusal;
    // Seven digits are degrees, minutes and seconds, so 1800000.1 is a tenth of a second past 180°
    // and 0910000 is 91°. The last argument is 0 for a longitude and 1 for a latitude.
    const std::string lonBeyond = ReadCoordinateBox("Longitude", "1800000.1", 0).refusal;
    const std::string latBeyond = ReadCoordinateBox("Latitude", "0910000", 1).refusal;
    const std::string latEmpty = ReadCoordinateBox("Latitude", "", 1).refusal;
    // One message is compared with its literal text. The other expected texts come from the reader
    // itself, so without this line a change of wording would pass unnoticed.
    ASSERT_EQ(lonAbc, "\"Longitude\": \"abc\" is not a coordinate.");
    // The cases keep bare pointers into the strings above, which is why those strings are named
    // locals: a temporary would be gone before the loop reads its text.
    const Case cases[] = {
        {"abc", "0381000", "200", lonAbc.c_str()},
        {"", "0381000", "200", lonEmpty.c_str()},
        {"1800000.1", "0381000", "200", lonBeyond.c_str()},  // beyond 180°
        {"0153000", "0910000", "200", latBeyond.c_str()},    // beyond the pole
        {"0153000", "", "200", latEmpty.c_str()},
        {"0153000", "0381000", "abc", nullptr},  // nullptr: the zoom box's own refusal
        {"0153000", "0381000", "0", nullptr},
        {"0153000", "0381000", "-5", nullptr},
        {"0153000", "0381000", "", nullptr},
        {"0153000", "0381000", "1e39", nullptr},
        {"0153000", "0381000", "12,5", nullptr},
        {"0153000", "0381000", "5 6", nullptr},
        {"0153000", "0381000", "12abc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lon) + " " + c.lat + " " + c.zoom);
        // A new fixture for each case, so that a change let through by one bad value cannot hide
        // or cause a failure in the next.
        Fixture f;
        bool saved = false;
        f.hooks.saveSettings = [&] { saved = true; };
        GoToMapInput input = Fixture::Good();
        input.SiteLongitude = c.lon;
        input.SiteLatitude = c.lat;
        input.ZoomLevelKm = c.zoom;
        const GoToMapOutcome outcome = GoToMapFlow(f.flows, f.MpActive, input, f.hooks);
        EXPECT_EQ(outcome.error, ProjectFlowError::InvalidInput);
        // With no message in the table, the expected text is asked of the width check itself. If
        // that check would accept the width, the expectation becomes "a map", which does not match
        // a refusal and so fails the test.
        EXPECT_EQ(outcome.message, c.message ? std::string(c.message) : MapWidthRefusal(c.zoom).value_or("a map"));
        EXPECT_TRUE(outcome.changes.Empty());
        // The input is checked before the options are asked for: a bad value must not even start
        // the load.
        EXPECT_TRUE(f.loads.empty());
        EXPECT_FALSE(saved);
        ExpectUnchanged(f);
    }
}

TEST(GoToMapFlow, ServiceWithoutItsOptionFileKeepsTheProgramAsItWas) {
    Fixture f;
    f.optionsLoad = false;
    bool saved = false;
    f.hooks.saveSettings = [&] { saved = true; };
    const GoToMapOutcome outcome = GoToMapFlow(f.flows, f.MpActive, Fixture::Good(), f.hooks);
    EXPECT_EQ(outcome.error, ProjectFlowError::Unreadable);
    EXPECT_EQ(outcome.message, "");  // the loader has said why
    // The load was tried, so the input had passed its checks, yet nothing had been changed by
    // then. The options must therefore be read before the first write to the state.
    EXPECT_EQ(f.loads, std::vector<std::string>{"RADIO"});
    EXPECT_FALSE(saved);
    ExpectUnchanged(f);

    // Without a hook the program's own loader reads the option file, and says what is missing.
    Fixture g;
    // Called without the hooks argument. The temporary folder holds a station file but no option
    // files, so the load fails and exactly one message reaches the user.
    const GoToMapOutcome own = GoToMapFlow(g.flows, g.MpActive, Fixture::Good());
    EXPECT_EQ(own.error, ProjectFlowError::Unreadable);
    EXPECT_EQ(g.ui.Messages().size(), 1u);
    ExpectUnchanged(g);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
