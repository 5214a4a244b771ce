/*
 * Runs a protection check against fresh states, plants a marker and a panel by hand, applies one
 * follow-up action per table row, and compares what is left with the row's expectation.
 */
#include "protection/PdvDabFlow.h"

#include "project/ProjectFlows.h"
#include "studies/StudyState.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

// The panel of a check belongs to its result: every way the result leaves the map takes the panel
// with it, and a check that starts drops the result of before.
TEST(PdvPanel, IsTheResultsOfNowOnly) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; a row that needs
        // outside data must get it through these two parameters.
        void (*then)(ProtectionState&, StudyState&);
        bool panelStays;
    } cases[] = {
        {"nothing more", [](ProtectionState&, StudyState&) {}, true},
        {"the check's end", [](ProtectionState&, StudyState& s) { EndProtectionCheck(s); }, true},
        {"a drop", [](ProtectionState& p, StudyState&) { DropProtectionResult(p); }, false},
        {"the state's own drop", [](ProtectionState& p, StudyState&) { p.Drop(); }, false},
        {"another check", [](ProtectionState& p, StudyState& s) { StartProtectionCheck(s, p); }, false},
    };
    for (const auto& c : cases) {
        ProtectionState protection;
        StudyState studies;
        EXPECT_EQ(protection.PanelOfNow(), nullptr) << c.what;
        const ViewChanges started = StartProtectionCheck(studies, protection);
        EXPECT_TRUE(studies.StudyRunning) << c.what;
        EXPECT_TRUE(started.Has(ViewChange::ProtectionCheck) && started.Has(ViewChange::ProtectionResult)) << c.what;
        // Without this marker the list could be empty from the outset, and the emptiness check
        // below would prove nothing about the drop.
        protection.PdvMarkers.push_back({55662, 137370, 0x0000CC});
        // The panel is built with the result held at this moment, so this must come after the
        // start and before the row's action.
        protection.panel = PdvPanel{"AUTO", protection.result};
        c.then(protection, studies);
        const PdvPanel* panel = protection.PanelOfNow();
        EXPECT_EQ(panel != nullptr, c.panelStays) << c.what;
        // Markers and panel must go together: a row with panelStays false expects a null panel and
        // an empty list.
        EXPECT_EQ(protection.PdvMarkers.empty(), !c.panelStays) << c.what;
        if (panel) {
            EXPECT_EQ(panel->model, std::optional<std::string>("AUTO")) << c.what;
        }
    }
    StudyState studies;
    // Set by hand, so the end is tested without a start before it.
    studies.StudyRunning = true;
    EXPECT_TRUE(EndProtectionCheck(studies).Has(ViewChange::ProtectionCheck));
    EXPECT_FALSE(studies.StudyRunning);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
