// The command table: for a command and the program's modes, run, refuse, refuse with the study
// text or the multi-project text, or redirect.

#include "mapview/CommandPolicy.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace nebw::NEBW_UNIT {
namespace {

using C = UserCommand;
using D = CommandDecision;

enum Mode : unsigned {
    Idle = 0,
    Study = 1u << 0,
    Busy = 1u << 1,
    Loading = 1u << 2,
    Mp = 1u << 3,
    Pdv = 1u << 4,
    Empty = 1u << 5,
    MpMap = 1u << 6,
};

CommandModes ModesOf(unsigned m) {
    CommandModes modes;
    modes.StudyRunning = (m & Study) != 0;
    modes.UiBusy = (m & Busy) != 0;
    modes.PrjLoading = (m & Loading) != 0;
    modes.MpActive = (m & Mp) != 0;
    modes.PdvShown = (m & Pdv) != 0;
    modes.MapEmpty = (m & Empty) != 0;
    modes.MpMapShown = (m & MpMap) != 0;
    return modes;
}

struct Case {
    C command;
    unsigned modes;
    D expected;
};

TEST(CommandPolicy, DecisionsOfTheGuardsAndOfAStudy) {
    const Case cases[] = {
        // Commands that had the full guard: refused silently while busy, with the multi-project
        // text in multi-project mode; those that change what a study reads say why during a study.
        {C::OpenProject, Idle, D::Run},
        {C::OpenProject, Busy, D::Refuse},
        {C::OpenProject, Mp, D::RefuseInMultiProject},
        {C::OpenProject, Study, D::RefuseDuringStudy},
        {C::NewProject, Study | Busy, D::RefuseDuringStudy},
        {C::NewProject, Mp, D::RefuseInMultiProject},
        {C::NewProject, Mp | Busy, D::Refuse},
        {C::SaveProject, Study, D::Refuse},
        {C::SaveProject, Mp, D::RefuseInMultiProject},
        {C::ZoomIn, Idle, D::Run},
        {C::ZoomIn, Busy, D::Refuse},
        {C::ZoomOut, Study, D::RefuseDuringStudy},
        {C::ZoomArea, Study, D::Refuse},
        {C::Pan, Mp, D::RefuseInMultiProject},
        {C::Pan, Study, D::RefuseDuringStudy},
        {C::TxConfiguration, Study, D::Refuse},
        {C::TxConfiguration, Loading | Pdv, D::Run},
        {C::FixedColours, Mp | Empty, D::RefuseInMultiProject},
        {C::AutoColoursMenu, Study, D::RefuseDuringStudy},
        {C::HidePolygon, Busy, D::Refuse},
        {C::SavePolygon, Study, D::Refuse},
        {C::FindMaxElevation, Study, D::RefuseDuringStudy},
        {C::ProtectionPoints, Mp, D::RefuseInMultiProject},
        {C::TownBoundsLayer, Mp | MpMap, D::RefuseInMultiProject},
        {C::SitesLayer, Busy, D::Refuse},
        // The view guard: multi-project mode refuses only with nothing on the map.
        {C::OtherLayer, Mp | MpMap, D::Run},
        {C::OtherLayer, Mp | Empty, D::RefuseInMultiProject},
        {C::OtherLayer, Busy, D::Refuse},
        {C::OtherLayer, Study, D::RefuseDuringStudy},
        {C::TownMore, Mp, D::Run},
        {C::OptionSettings, Mp | Empty, D::RefuseInMultiProject},
        {C::OptionSettings, Study, D::Refuse},
        // The busy guard: multi-project mode does not matter.
        {C::PrintProject, Mp | Empty, D::Run},
        {C::PrintProject, Busy, D::Refuse},
        {C::PrintProject, Study, D::Refuse},
        {C::BoundaryLess, Mp, D::Run},
        {C::BoundaryMore, Study, D::RefuseDuringStudy},
        {C::ExportGoogle, Busy, D::Refuse},
        // The grid export runs a study: refused in another command and during a study.
        {C::ExportAm, Busy, D::Refuse},
        {C::ExportAm, Study, D::RefuseDuringStudy},
        {C::ExportAm, Mp, D::Run},
        // Commands without a guard of their own: menu Print, Option, About, the stop button.
        {C::PrintMenu, Study | Busy | Mp, D::Run},
        {C::OptionMenu, Study | Busy, D::Run},
        {C::About, Study | Busy | Mp | Loading, D::Run},
        {C::StopStudy, Study | Busy, D::Run},
        {C::StopStudy, Mp, D::RefuseInMultiProject},
        {C::GeoDetailSetup, Study, D::Run},
        // The study setting button: nothing in multi-project mode without a map, the
        // multi-project map repainted instead with it; not while a study runs.
        {C::StudySettingMask, Busy, D::Run},
        {C::StudySettingMask, Mp | Empty, D::RefuseInMultiProject},
        {C::StudySettingMask, Mp | MpMap, D::Redirect},
        {C::StudySettingMask, Mp, D::Run},
        {C::StudySettingMask, Study, D::RefuseDuringStudy},
        // The map: presses wait for the study's end; a busy program (the pan) takes them.
        {C::MapPress, Busy, D::Run},
        {C::MapPress, Mp | Loading, D::Run},
        {C::MapPress, Study, D::RefuseDuringStudy},
        // The labels: the current transmitter is a study input, the name and the table are not.
        {C::CurrentTxPick, Busy, D::Run},
        {C::CurrentTxPick, Study, D::RefuseDuringStudy},
        {C::ProjectNameEdit, Study, D::Run},
        {C::PopulationTable, Study, D::Run},
        // The other windows: refused only during a study.
        {C::StationStore, Idle, D::Run},
        {C::StationStore, Busy | Mp, D::Run},
        {C::StationStore, Study, D::RefuseDuringStudy},
        {C::StationAdd, Study, D::RefuseDuringStudy},
        {C::StationRemove, Study, D::RefuseDuringStudy},
        {C::StationPrevious, Study, D::RefuseDuringStudy},
        {C::StationNext, Study, D::RefuseDuringStudy},
        {C::StationExit, Study, D::RefuseDuringStudy},
        {C::StationStudyMask, Study, D::RefuseDuringStudy},
        {C::OptionSave, Busy, D::Run},
        {C::OptionSave, Study, D::RefuseDuringStudy},
        {C::OptionSaveAsDefault, Study, D::RefuseDuringStudy},
        {C::OptionRestoreDefault, Study, D::RefuseDuringStudy},
        {C::CofdmStore, Study, D::RefuseDuringStudy},
        {C::StudySettingsChange, Mp, D::Run},
        {C::StudySettingsChange, Study, D::RefuseDuringStudy},
        {C::RunStudy, Study, D::RefuseDuringStudy},
        {C::GoToMap, Busy | Loading, D::Run},
        {C::GoToMap, Study, D::RefuseDuringStudy},
        {C::NewProjectSitePick, Study, D::RefuseDuringStudy},
        {C::NewProjectSiteView, Study, D::Run},
        {C::GeoDetailSave, Study, D::Run},
        {C::DatabaseChoiceStore, Study, D::RefuseDuringStudy},
        {C::SiteManagerStore, Study, D::Run},
        // The link result window's menu changes nothing a study reads.
        {C::LinkResultSave, Idle, D::Run},
        {C::LinkResultPrint, Busy | Mp, D::Run},
        {C::LinkResultExport, Study, D::Run},
        {C::LinkResultClose, Study, D::Run},
        // The path finder's commands run while its own scan yields (UiBusy), Exit above all.
        {C::PathFinderExit, Busy | Mp, D::Run},
        {C::PathFinderSort, Busy, D::Run},
        {C::PathFinderPickSite, Busy, D::Run},
        {C::PathFinderScan, Busy, D::Run},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandDecisionFor(c.command, ModesOf(c.modes)), c.expected)
            << "command " << static_cast<int>(c.command) << ", modes " << c.modes;
}

TEST(CommandPolicy, EveryCommandRunsWhenIdleAndNoneThatChangesAStudyRunsDuringOne) {
    for (int i = 0; i <= static_cast<int>(C::DatabaseChoiceStore); ++i) {
        const auto command = static_cast<C>(i);
        EXPECT_EQ(CommandDecisionFor(command, ModesOf(Idle)), D::Run) << i;
        const D during = CommandDecisionFor(command, ModesOf(Study));
        if (ChangesStudyInputs(command)) EXPECT_EQ(during, D::RefuseDuringStudy) << i;
        else EXPECT_NE(during, D::RefuseDuringStudy) << i;
        EXPECT_NE(during, D::Redirect) << i;
    }
}

TEST(CommandPolicy, ThePointStudyTableWaitsForOtherCommandsAndStudiesItsEditsAndExportsDoNot) {
    for (const C command : {C::PointStudyTable, C::PointStudyEdit, C::PointStudyFile, C::PointStudyExcel, C::PointStudyEarthView, C::PointStudyPrint, C::PointStudyQuit})
        EXPECT_EQ(CommandDecisionFor(command, ModesOf(Idle)), D::Run) << static_cast<int>(command);
    EXPECT_EQ(CommandDecisionFor(C::PointStudyTable, ModesOf(Study)), D::Refuse);
    EXPECT_EQ(CommandDecisionFor(C::PointStudyTable, ModesOf(Busy)), D::Refuse);
    EXPECT_EQ(CommandDecisionFor(C::PointStudyTable, ModesOf(Mp)), D::Run);
    for (const C command : {C::PointStudyEdit, C::PointStudyFile, C::PointStudyExcel, C::PointStudyEarthView, C::PointStudyPrint, C::PointStudyQuit}) {
        EXPECT_EQ(CommandDecisionFor(command, ModesOf(Study)), D::Run) << static_cast<int>(command);
        EXPECT_EQ(CommandDecisionFor(command, ModesOf(Busy | Mp)), D::Run) << static_cast<int>(command);
    }
}

TEST(CommandPolicy, MultiProjectWindow) {
    const Case cases[] = {
        // Listing and Setting wait for a running command (a listing yields per row) and a study.
        {C::MultiProjectList, Mp, D::Run},
        {C::MultiProjectList, Mp | Busy, D::Refuse},
        {C::MultiProjectList, Mp | Study, D::Refuse},
        {C::MultiProjectSetting, Mp | Busy, D::Refuse},
        {C::MultiProjectRows, Mp | Busy, D::Run},
        // Exit during a run (its command open and yielding) asks it to stop.
        {C::MultiProjectStop, Mp | Busy | Study, D::Run},
        // Closing puts slot 0, the options and the map window back: never under a study.
        {C::MultiProjectClose, Mp, D::Run},
        {C::MultiProjectClose, Mp | Busy, D::Refuse},
        {C::MultiProjectClose, Mp | Study, D::RefuseDuringStudy},
        {C::MultiProjectRun, Mp, D::Run},
        {C::MultiProjectRun, Mp | Busy, D::Refuse},
        {C::MultiProjectRun, Mp | Study, D::RefuseDuringStudy},
        // The window opens whatever the main window is doing.
        {C::MultiProjectStudy, Busy | Study, D::Run},
        {C::MultiProjectMenu, Mp, D::Run},
        // The log merge: never during a study, nor inside another command; its pickers always.
        {C::MergeLogRun, Idle, D::Run},
        {C::MergeLogRun, Mp, D::Run},
        {C::MergeLogRun, Busy, D::Refuse},
        {C::MergeLogRun, Study, D::RefuseDuringStudy},
        {C::MergeLogPick, Study | Busy, D::Run},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandDecisionFor(c.command, ModesOf(c.modes)), c.expected)
            << "command " << static_cast<int>(c.command) << ", modes " << c.modes;
}

TEST(CommandPolicy, DabViewer) {
    const Case cases[] = {
        // Loading a log moves the map and drawing repaints it: never under a study, nor inside
        // another command.
        {C::MeasureLoad, Idle, D::Run},
        {C::MeasureLoad, Study, D::RefuseDuringStudy},
        {C::MeasureLoad, Busy, D::Refuse},
        {C::MeasureView, Study, D::RefuseDuringStudy},
        {C::MeasureView, Busy, D::Refuse},
        {C::MeasureView, Idle, D::Run},
        // The FM viewer's exports: not during a study (said so), nor inside another command.
        {C::MeasureExportText, Idle, D::Run},
        {C::MeasureExportText, Study, D::RefuseDuringStudy},
        {C::MeasureExportEarth, Busy, D::Refuse},
        {C::MeasureExportEarth, Mp, D::Run},
        {C::MeasureSettings, Busy | Study, D::Run},
        {C::MeasureClose, Study, D::Refuse},
        {C::MeasureClose, Idle, D::Run},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandDecisionFor(c.command, ModesOf(c.modes)), c.expected)
            << "command " << static_cast<int>(c.command) << ", modes " << c.modes;
}

// Every command has a rule of its own: a command added to the list without one has no name, and
// the checks that walk the outputs would pass it by.
TEST(CommandPolicy, EveryCommandHasItsOwnRule) {
    std::set<std::string_view> names;
    for (int i = 0; i < kUserCommandCount; ++i) {
        const auto command = static_cast<UserCommand>(i);
        const std::string_view name = CommandName(command);
        EXPECT_FALSE(name.empty()) << "command " << i << " has no rule";
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        // What a command computes and hands out is named with what it hands out.
        if (ResultOf(command) != CommandResult::None) {
            EXPECT_NE(OutputOf(command), CommandOutput::None) << name;
        }
    }
    EXPECT_EQ(OutputOf(C::PrintMenu), CommandOutput::PagePrinted);
    EXPECT_EQ(ResultOf(C::ExportGoogle), CommandResult::PaintedMap);
    EXPECT_EQ(OutputOf(C::LinkResultClose), CommandOutput::None);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
