/*
 * Checks the toolbar rules of the map view as plain calls on values, with no window opened.
 * ToolBarCk turns a map scale, the zoom index in use, the step table and two detail levels into
 * captions and button flags. RefreshActionFor picks one action, RefreshStudy turns that action
 * into a study and AreaStudyOf turns the study into its routine, so the refresh tests follow that
 * chain link by link and then joined. JoinedMapLayers is tested differently: it changes the
 * settings and view passed to it, so its test looks at those afterwards. The tests share no state
 * and can run in any order.
 */
#include "mapview/ToolbarState.h"

#include "mapview/MapViewState.h"
#include "startup/SettingsFile.h"
#include "studies/QualityStudies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// The scale divided by 1000 is the map width in km, and that width is looked up in the step table.
// A scale of 1500000 is 1500 km, step 8, so the captions are its neighbours 1000 and 2000. A width
// between two steps takes the index of the wider one, and that step is also the zoom-out caption:
// 300 km gives index 5 with 200 and 500.
TEST(ToolBarCk, ZoomStepCaptionsAndButtons) {
    struct Case {
        // The index passed in matters only when no step is wide enough. Most rows therefore pass 0
        // or 4, different from the expected result, to show that it is really replaced.
        double mapScale;
        int indexBefore;
        int index;
        const char* zin;
        const char* zot;
        bool zinEnabled;
        bool zotEnabled;
    };
    const Case cases[] = {
        {200000, 0, 4, "100", "500", true, true},
        {300000, 0, 5, "200", "500", true, true},      // between two steps: out to the wider one
        {10000, 4, 0, "", "20", false, true},
        {5000, 4, 0, "", "10", false, true},           // narrower than the narrowest: out to it
        {11000, 4, 1, "", "20", false, true},          // still the narrow end
        {12000, 4, 1, "10", "20", true, true},
        {20000, 4, 1, "10", "50", true, true},
        {1500000, 4, 8, "1000", "2000", true, true},
        {4999000, 4, 10, "2000", "5000", true, true},
        {4999500, 4, 10, "2000", "", true, false},      // the wide end counts from just below 5000
        {5000000, 4, 10, "2000", "", true, false},
        {6000000, 3, 3, "5000", "", true, false},       // wider than every step: index kept
        {6000000, 12, 10, "5000", "", true, false},     // ... within 0..10
        {6000000, -2, 0, "5000", "", true, false},
    };
    for (const Case& c : cases) {
        // Both detail levels stay at 4 here, since these rows look only at the zoom part of the
        // result.
        const ToolbarState t = ToolBarCk(c.mapScale, c.indexBefore, kZoomLevelWidths, 4, 4);
        // The trace names the scale alone. The three rows at 6000000 differ by their index before,
        // so tell them apart by the expected index in the failure text.
        SCOPED_TRACE(c.mapScale);
        EXPECT_EQ(t.ZoomLevelIndex, c.index);
        EXPECT_EQ(t.lblZin, c.zin);
        EXPECT_EQ(t.lblZot, c.zot);
        EXPECT_EQ(t.imgZinEnabled, c.zinEnabled);
        EXPECT_EQ(t.imgZotEnabled, c.zotEnabled);
    }
}

TEST(ToolBarCk, ScaleThatIsNoNumberTouchesNoStepBeyondTheTable) {
    // Every ordered comparison with NaN is false, so no step counts as wide enough. The result
    // matches a map wider than the table: the index 6 is kept, the widest step is the zoom-in
    // caption and zooming out is off.
    const ToolbarState t = ToolBarCk(std::nan(""), 6, kZoomLevelWidths, 4, 4);
    EXPECT_EQ(t.ZoomLevelIndex, 6);
    EXPECT_EQ(t.lblZin, "5000");
    EXPECT_EQ(t.lblZot, "");
    EXPECT_FALSE(t.imgZotEnabled);

    // Steps so close together that the widest is within the narrow end's slack: exactly on the
    // widest step, zooming out would name a step 11.
    ZoomLevelWidths close{};
    // Ten steps of 99 and a last one of 100. A 100 km map is then on step 10 and still within the
    // slack above the narrowest step, as 11 km is with the usual table. Zooming out must name the
    // last step, 100, and not read past the array.
    close.fill(99);
    close.back() = 100;
    const ToolbarState f = ToolBarCk(100000, 0, close, 4, 4);
    EXPECT_EQ(f.ZoomLevelIndex, 10);
    EXPECT_EQ(f.lblZot, "100");
    EXPECT_FALSE(f.imgZinEnabled);
}

// One row of a level stepper's table: captions and which of its two buttons work.
struct StepperRow {
    // The level is both the input given to ToolBarCk and the label of the row in failure messages.
    int level;
    const char* less;
    const char* title;
    const char* more;
    bool lessEnabled;
    bool moreEnabled;
};

// The stepper is optional because a level outside 0 to 7 has none. ASSERT_TRUE returns from this
// helper only, so a missing stepper never gets dereferenced and the caller's loop still goes on to
// the next row.
void ExpectStepper(const std::optional<LevelStepper>& stepper, const StepperRow& row) {
    SCOPED_TRACE(row.level);
    ASSERT_TRUE(stepper.has_value());
    EXPECT_EQ(stepper->less, row.less);
    EXPECT_EQ(stepper->title, row.title);
    EXPECT_EQ(stepper->more, row.more);
    EXPECT_EQ(stepper->lessEnabled, row.lessEnabled);
    EXPECT_EQ(stepper->moreEnabled, row.moreEnabled);
}

// A higher level shows fewer boundaries, so "less" moves one level up and "more" one level down.
// At level 3 the title is ">5K", "less" offers ">10K", which is the title of level 4, and "more"
// offers ">2K", the title of level 2. Each end of the range has an empty caption and a dead
// button.
TEST(ToolBarCk, BoundaryStepperByLevel) {
    const StepperRow rows[] = {
        {0, ">1K", "Lim. All", "", true, false},
        {1, ">2K", "Lim. >1K", "All", true, true},
        {2, ">5K", "Lim. >2K", "1K", true, true},
        {3, ">10K", "Lim. >5K", ">2K", true, true},
        {4, ">20K", "Lim. >10K", ">5K", true, true},
        {5, ">50K", "Lim. >20K", ">10K", true, true},
        {6, ">100K", "Lim. >50K", ">20K", true, true},
        {7, "", "Lim. >100K", ">50K", false, true},
    };
    // The fourth argument is the boundary level and the fifth the town level. The town level is
    // held at 4, so a mix-up of the two would show in every row but that of level 4.
    for (const StepperRow& row : rows) ExpectStepper(ToolBarCk(200000, 4, kZoomLevelWidths, row.level, 4).boundary, row);
    // One below and one above the valid range 0 to 7: both must give no stepper, not the nearest
    // valid one.
    EXPECT_FALSE(ToolBarCk(200000, 4, kZoomLevelWidths, -1, 4).boundary.has_value());
    EXPECT_FALSE(ToolBarCk(200000, 4, kZoomLevelWidths, 8, 4).boundary.has_value());
}

TEST(ToolBarCk, TownStepperByLevel) {
    const StepperRow rows[] = {
        {0, "1K", "All", "--", true, false},   // "More Town" off: all towns already shown
        {1, "2K", "Town", "All", true, true},
        {2, "5K", "Town", "1K", true, true},
        {3, "10K", "Town", "2K", true, true},
        {4, "20K", "Town", "5K", true, true},
        {5, "50K", "Town", "10K", true, true},
        {6, "100K", "City", "20K", true, true},
        {7, "--", "City", ">50K", false, true},  // "Less Town" off
    };
    // Here the boundary level is held at 4 and the town level varies, the reverse of the boundary
    // test.
    for (const StepperRow& row : rows) ExpectStepper(ToolBarCk(200000, 4, kZoomLevelWidths, 4, row.level).town, row);
    EXPECT_FALSE(ToolBarCk(200000, 4, kZoomLevelWidths, 4, 8).town.has_value());
    EXPECT_FALSE(ToolBarCk(200000, 4, kZoomLevelWidths, 4, -1).town.has_value());
}

TEST(LayerSwitchLook, PaleYellowWithRedWhenOnLightGreyWithBlackWhenOff) {
    const SwitchLook on = LayerSwitchLook(true);
    // Colours are packed with red in the lowest byte, then green, then blue. This one is red 255,
    // green 255, blue 144, or 9502719.
    EXPECT_EQ(on.back, 255 + 256 * 255 + 65536 * 144);
    // With red in the lowest byte, 255 alone is pure red.
    EXPECT_EQ(on.text, 255);
    const SwitchLook off = LayerSwitchLook(false);
    EXPECT_EQ(off.back, 15790320);  // RGB(240, 240, 240)
    EXPECT_EQ(off.text, 0);
}

TEST(RefreshActionFor, FirstRuleThatApplies) {
    struct Case {
        bool mp;
        bool pdv;
        // Kept as a plain int so that the table can also hold 9 and -1, which must end in Nothing.
        int kind;
        const char* service;
        RefreshAction action;
    };
    // The order of the rules shows in the first rows: the joined map flag beats the second flag,
    // which beats the kind of map. The service is decisive for kind 8 alone, where RADIO and DAB
    // VHF have a view of their own and the other services listed get Nothing.
    const Case cases[] = {
        {true, true, 3, "RADIO", RefreshAction::MakeMpMap},  // the joined map wins over everything
        {true, false, 0, "TV", RefreshAction::MakeMpMap},
        {false, true, 3, "DVBT", RefreshAction::OverlaysWithPdv},
        {false, true, 8, "RADIO", RefreshAction::OverlaysWithPdv},
        {false, false, 0, "TV", RefreshAction::OverlaysOnly},
        {false, false, 1, "TV", RefreshAction::ShowMap},
        {false, false, 2, "TV", RefreshAction::StudyLoS},
        {false, false, 3, "TV", RefreshAction::StudyCoverage},
        {false, false, 4, "RADIO", RefreshAction::StudyFmInterference},
        {false, false, 5, "DVBT", RefreshAction::StudyCofdmQuality},
        {false, false, 6, "RADIO", RefreshAction::StudyFmQuality},  // never the isofrequency study
        {false, false, 6, "DVBT", RefreshAction::StudyFmQuality},
        {false, false, 7, "RADIO", RefreshAction::MakeMpMap},
        {false, false, 8, "RADIO", RefreshAction::ViewMisFm},
        {false, false, 8, "DAB VHF", RefreshAction::ViewMisDab},
        {false, false, 8, "TV", RefreshAction::Nothing},
        {false, false, 8, "DAB L", RefreshAction::Nothing},
        {false, false, 8, "DVBT", RefreshAction::Nothing},
        {false, false, 8, "DVBT-2", RefreshAction::Nothing},
        {false, false, 9, "RADIO", RefreshAction::Nothing},
        {false, false, -1, "RADIO", RefreshAction::Nothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefreshActionFor(c.mp, c.pdv, static_cast<MapContentKind>(c.kind), c.service), c.action)
            << c.mp << c.pdv << " kind " << c.kind << " " << c.service;
    }
}

// A refresh reruns the study that painted the map, through the one choice-to-routine table; every
// other action runs none.
TEST(RefreshStudy, RerunsTheStudyOnTheMapThroughTheOneTable) {
    // Each row ties an action to its study and that study to the address of its routine. Comparing
    // addresses proves which routine would run without running it.
    const struct {
        RefreshAction action;
        StudyToRun study;
        AreaStudy routine;
    } studies[] = {
        {RefreshAction::StudyLoS, StudyToRun::LoS, &Study_LoS},
        {RefreshAction::StudyCoverage, StudyToRun::Coverage, &Study_Coverage},
        {RefreshAction::StudyFmInterference, StudyToRun::FmInterference, &Study_FM_Interfernce},
        {RefreshAction::StudyCofdmQuality, StudyToRun::CofdmQuality, &Study_COFDM_Quality},
        {RefreshAction::StudyFmQuality, StudyToRun::FmQuality, &Study_FM_Quality},
    };
    for (const auto& c : studies) {
        EXPECT_EQ(RefreshStudy(c.action), c.study) << static_cast<int>(c.action);
        EXPECT_EQ(AreaStudyOf(c.study), c.routine) << static_cast<int>(c.action);
    }
    for (const RefreshAction other : {RefreshAction::Nothing, RefreshAction::MakeMpMap, RefreshAction::OverlaysWithPdv,
                                      RefreshAction::OverlaysOnly, RefreshAction::ShowMap, RefreshAction::ViewMisFm,
                                      RefreshAction::ViewMisDab})
        EXPECT_EQ(RefreshStudy(other), StudyToRun::None) << static_cast<int>(other);
    // None has no routine, so a caller must test the pointer before calling through it.
    EXPECT_EQ(AreaStudyOf(StudyToRun::None), nullptr);
    // Each map a study paints is repainted by that study.
    const struct {
        MapContentKind kind;
        StudyToRun study;
    } painted[] = {{MapContentKind::LineOfSight, StudyToRun::LoS},
                   {MapContentKind::Coverage, StudyToRun::Coverage},
                   {MapContentKind::Interference, StudyToRun::FmInterference},
                   {MapContentKind::CofdmQuality, StudyToRun::CofdmQuality},
                   {MapContentKind::FmQuality, StudyToRun::FmQuality}};
    // Both flags are off so that the kind of map decides. One service serves for all rows, because
    // these five kinds do not depend on it.
    for (const auto& c : painted)
        EXPECT_EQ(RefreshStudy(RefreshActionFor(false, false, c.kind, "DVBT")), c.study) << static_cast<int>(c.kind);
}

TEST(JoinedMapLayers, EveryLayerOffAndBothLevelsSeven) {
    Settings settings;
    // Every switch is turned on first, through pointers to the members, so that a layer left
    // untouched by JoinedMapLayers is seen as still on.
    for (bool* shown : {&settings.MapShowTownBounds, &settings.MapShowProvBounds, &settings.MapShowRegionBounds,
                        &settings.MapShowHighways, &settings.MapShowRoads, &settings.MapShowSites})
        *shown = true;
    MapViewState view;
    // The two levels start different from each other and from 7, so both must really be written.
    view.TownDensityLevel = 2;
    view.BoundaryDetailLevel = 3;
    JoinedMapLayers(settings, view);
    for (const bool shown : {settings.MapShowTownBounds, settings.MapShowProvBounds, settings.MapShowRegionBounds,
                             settings.MapShowHighways, settings.MapShowRoads, settings.MapShowSites})
        EXPECT_FALSE(shown);
    // Level 7 is the last one of both steppers, the one with the fewest towns and boundaries.
    EXPECT_EQ(view.TownDensityLevel, 7);
    EXPECT_EQ(view.BoundaryDetailLevel, 7);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
