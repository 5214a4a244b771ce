/*
 * Tests what follows when changed options are saved, as a table of changes against the state of a
 * multi-project run. ApplyOptionChanges alters the view, the protection result and the run's
 * threshold in place, and returns the further steps as flags for the caller. Each row therefore
 * checks both the returned effects and the state left behind.
 */
#include "mapview/OptionEffects.h"

#include "mapview/MapViewState.h"
#include "multiproject/MultiProjectState.h"
#include "core/ProtectionState.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

TEST(OptionEffects, EachChangeAndModeGivesItsEffects) {
    struct Case {
        const char* what;
        OptionChanges changes;  // setChanged, pathsChanged, layoutChanged
        bool MpActive;
        std::int16_t runThreshold;  // the run's before the save; the new options hold 60
        // Expected state afterwards.
        int MapContentKind;
        OptionEffects effects;  // dropProtection, relayout, saveMp, thresholdChanged, PopThreshold, remake
    };
    // An active run compares its threshold with the saved 60: 54 differs, so thresholdChanged is
    // set and 60 taken over. Without a run 54 stays and nothing is flagged. The remake flag
    // appears in just one row, where the run is active and neither the set nor the threshold
    // changed.
    const Case cases[] = {
        {"nothing changed", {false, false, false}, false, 60, 5, {true, false, false, false, 60, false}},
        {"level entry 25 only", {true, false, false}, false, 60, 5, {true, false, false, false, 60, false}},
        {"propagation set", {true, true, false}, false, 60, 0, {true, false, false, false, 60, false}},
        {"toolbar layout", {false, false, true}, false, 60, 5, {true, true, false, false, 60, false}},
        {"all at once", {true, true, true}, false, 54, 0, {true, true, false, false, 54, false}},
        {"run: nothing changed", {false, false, false}, true, 60, 5, {true, false, true, false, 60, true}},
        {"run: same threshold, set changed", {true, true, false}, true, 60, 0,
         {true, false, true, false, 60, false}},
        {"run: threshold changed", {true, false, false}, true, 54, 5, {true, false, true, true, 60, false}},
        {"run: threshold changed, set alike", {false, false, true}, true, 54, 5,
         {true, true, true, true, 60, false}},
    };
    for (const Case& c : cases) {
        OptionSet options;
        options.levels.LevelScaleValue(kScaleFieldDemographic) = 60;
        MapViewState view;
        // Starts at kind 5, so a row expecting 5 shows the map kept and a row expecting 0 shows it
        // dropped; the rows with pathsChanged expect 0.
        view.MapContentKind = MapContentKind::CofdmQuality;
        ProtectionState protection;
        // Markers and a shown result are set up so that their removal can be seen; it is expected
        // even when no option changed.
        protection.PdvMarkers.resize(3);
        protection.PdvShown = true;
        MultiProjectState run;
        run.MpActive = c.MpActive;
        run.PopThreshold = c.runThreshold;

        const OptionEffects effects = ApplyOptionChanges(c.changes, options, view, protection, run.MpActive, run.PopThreshold);
        EXPECT_EQ(effects, c.effects) << c.what;
        EXPECT_EQ(view.MapContentKind, static_cast<MapContentKind>(c.MapContentKind)) << c.what;
        EXPECT_TRUE(protection.PdvMarkers.empty()) << c.what;
        EXPECT_FALSE(protection.PdvShown) << c.what;
        // Only an active run takes the new threshold.
        EXPECT_EQ(run.PopThreshold, c.MpActive ? 60 : c.runThreshold) << c.what;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
