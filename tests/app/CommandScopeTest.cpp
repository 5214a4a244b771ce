// The command scope's nesting: a command that a running command opens itself is not checked
// again, while one that the user starts during the running command's yield is refused. The scope
// holds the seam's busy pointer from the outermost command's start to its end.

#include "app/CommandScope.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace nebw::NEBW_UNIT {
namespace {

struct ScopeFixture {
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    ScriptedInteraction ui;
    CommandEnv env{*state, ui, {}};

    void ExpectIdle() const {
        EXPECT_FALSE(state->mapView.UiBusy);
        EXPECT_EQ(state->mapView.CommandDepth, 0);
        EXPECT_EQ(state->mapView.CommandYieldDepth, 0);
        EXPECT_EQ(ui.busyPointers, 0);
    }
};

TEST(CommandScope, ACommandOpenedByTheRunningCommandRunsAndOneFromItsYieldIsRefused) {
    ScopeFixture f;
    bool direct = false, fromYield = false, afterYield = false;
    f.ui.onYield = [&] {
        RunCommand(f.env, UserCommand::ZoomIn, "Zoom", [&] { fromYield = true; });
    };
    const CommandDecision outer = RunCommand(f.env, UserCommand::ZoomOut, "Zoom", [&] {
        EXPECT_EQ(f.ui.busyPointers, 1);
        RunCommand(f.env, UserCommand::ZoomIn, "Zoom", [&] {
            direct = true;
            EXPECT_TRUE(f.state->mapView.UiBusy);
            // The inner command leaves the pointer to the outermost one.
            EXPECT_EQ(f.ui.busyPointers, 1);
        });
        f.ui.Yield();
        // After the yield, a command the running one opens is again its own.
        RunCommand(f.env, UserCommand::ZoomIn, "Zoom", [&] { afterYield = true; });
    });
    EXPECT_EQ(outer, CommandDecision::Run);
    EXPECT_TRUE(direct);
    EXPECT_FALSE(fromYield);
    EXPECT_TRUE(afterYield);
    EXPECT_TRUE(f.ui.Messages().empty());
    f.ExpectIdle();
}

TEST(CommandScope, AFailingInnerCommandEndsTheWholeCommandWithOneMessage) {
    ScopeFixture f;
    bool outerGoesOn = false;
    RunCommand(f.env, UserCommand::ZoomOut, "ZoomOut", [&] {
        RunCommand(f.env, UserCommand::ZoomIn, "ZoomIn", [] { throw std::runtime_error("no terrain"); });
        outerGoesOn = true;
    });
    EXPECT_FALSE(outerGoesOn);
    ASSERT_EQ(f.ui.Messages().size(), 1u);
    EXPECT_EQ(f.ui.Messages()[0], "ZoomOut error... no terrain");
    f.ExpectIdle();
    // The program goes on: the next command runs.
    bool next = false;
    RunCommand(f.env, UserCommand::ZoomIn, "ZoomIn", [&] { next = true; });
    EXPECT_TRUE(next);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
