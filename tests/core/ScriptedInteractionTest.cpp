/*
 * Pins down how ScriptedInteraction stands in for a user: replies come from queues filled
 * beforehand, and each dialog is recorded in the order shown.
 */
#include "core/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

TEST(ScriptedInteraction, AnswersFromItsQueuesAndRecordsWhatWasShown) {
    ScriptedInteraction ui;
    // Both kinds of question draw on this one queue, front first, so the fourth question finds it
    // empty.
    ui.answers = {Answer::No, Answer::Cancel, Answer::Yes};
    ui.files = {std::string("/tmp/a.NEB")};
    EXPECT_EQ(ui.AskYesNo("Overwrite?", "Warning"), Answer::No);
    EXPECT_EQ(ui.AskYesNo("Again?", "Warning"), Answer::No);  // Cancel counts as No
    EXPECT_EQ(ui.AskOkCancel("Go?", "NEBW"), Answer::Ok);     // Yes counts as Ok
    EXPECT_EQ(ui.AskOkCancel("Go?", "NEBW"), Answer::Ok);     // an empty queue agrees
    EXPECT_EQ(ui.ChooseOpenFile("Open", "", {}), std::optional<std::string>("/tmp/a.NEB"));
    EXPECT_EQ(ui.ChooseSaveFile("Save", "", {}), std::nullopt);  // cancelled
    EXPECT_EQ(ui.InputText("Name", "NEBW", ""), std::nullopt);
    ui.Message("Done", "NEBW", MessageIcon::None);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Done"});
    // Two yes/no, two ok/cancel, open, save, input and message make eight: cancelled dialogs are
    // recorded too.
    ASSERT_EQ(ui.shown.size(), 8u);
    EXPECT_EQ(ui.shown[0].kind, "yesno");
    EXPECT_EQ(ui.shown[0].title, "Warning");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
