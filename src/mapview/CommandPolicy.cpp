/*
 * Decides whether a user command may start in the program's present state. RuleOf is a table
 * giving each command one fixed row: a guard, a flag for changing what a running study reads, and
 * what the command outputs. CommandDecisionFor combines that row with the caller's CommandModes,
 * testing the study first, then the guard, then the single redirect case; this order settles which
 * refusal the user gets. The other public functions return one field of the same row. No state is
 * kept here and no command is run, so an answer depends on the arguments alone.
 */
#include "mapview/CommandPolicy.h"

namespace nebw {

namespace {

// The guards the commands have always had.
enum class Guard {
    // Passes in all modes, yet a command with this guard is still refused during a study if its
    // changesStudyInputs is true.
    None,
    Command,  // no command running, no multi-project mode, no study
    View,     // no command running, no study, and in multi-project mode a map on screen
    Busy,     // no command running, no study
    Stop,     // not in multi-project mode
    Mask,     // in multi-project mode, a map on screen (and the multi-project map repainted)
};

// The rows in RuleOf are filled by position, so the order of these fields must match the order
// inside their braces.
struct CommandRule {
    Guard guard;
    // Tested before the guard and separately from it. True turns a refusal during a study into one
    // with a text; with false, a guard that fails because of the study refuses silently.
    bool changesStudyInputs;
    CommandOutput output;
    CommandResult result;
    // Views a string literal, so it stays valid after the CommandRule it came from is gone;
    // CommandName depends on this.
    std::string_view name;
};

// Builds the row afresh on each call and returns it by value.
CommandRule RuleOf(UserCommand command) {
    using C = UserCommand;
    using Out = CommandOutput;
    using Res = CommandResult;
    // There is no default label, which lets a compiler warn when an enumerator of UserCommand has
    // no row.
    switch (command) {
        // The usual row for a command that replaces or moves what a study reads: a running study
        // gives RefuseDuringStudy, an open multi-project window alone gives RefuseInMultiProject,
        // and another command in progress gives a silent Refuse.
        case C::NewProject: return {Guard::Command, true, Out::None, Res::None, "NewProject"};
        case C::OpenProject: return {Guard::Command, true, Out::None, Res::None, "OpenProject"};
        // Saving changes no study input, so during a study the flag test lets it by,
        // Guard::Command then fails, and the result is the silent Refuse.
        case C::SaveProject: return {Guard::Command, false, Out::FileWritten, Res::Population, "SaveProject"};
        case C::RecentProject: return {Guard::Command, true, Out::None, Res::None, "RecentProject"};
        // The toolbar's print waits for a running command or study, while the File menu's print
        // below has no guard. The two need separate enumerators for that reason.
        case C::PrintProject: return {Guard::Busy, false, Out::PagePrinted, Res::PaintedMap, "PrintProject"};
        case C::PrintMenu: return {Guard::None, false, Out::PagePrinted, Res::PaintedMap, "PrintMenu"};
        case C::OptionSettings: return {Guard::View, false, Out::None, Res::None, "OptionSettings"};
        case C::OptionMenu: return {Guard::None, false, Out::None, Res::None, "OptionMenu"};
        case C::TxConfiguration: return {Guard::Command, false, Out::None, Res::None, "TxConfiguration"};
        case C::ZoomIn: return {Guard::Command, true, Out::None, Res::None, "ZoomIn"};
        case C::ZoomOut: return {Guard::Command, true, Out::None, Res::None, "ZoomOut"};
        // Only arms the rectangle and so moves nothing yet, hence false, unlike ZoomIn, ZoomOut
        // and Pan. Guard::Command still keeps it from starting during a study.
        case C::ZoomArea: return {Guard::Command, false, Out::None, Res::None, "ZoomArea"};
        case C::Pan: return {Guard::Command, true, Out::None, Res::None, "Pan"};
        // Guard::View keeps this usable in multi-project mode as long as a map is on screen.
        case C::TownLess: return {Guard::View, true, Out::None, Res::None, "TownLess"};
        case C::TownMore: return {Guard::View, true, Out::None, Res::None, "TownMore"};
        // Guard::Busy ignores multi-project mode altogether, so these work there even with an
        // empty map, where TownLess and TownMore are refused.
        case C::BoundaryLess: return {Guard::Busy, true, Out::None, Res::None, "BoundaryLess"};
        case C::BoundaryMore: return {Guard::Busy, true, Out::None, Res::None, "BoundaryMore"};
        case C::TownBoundsLayer: return {Guard::Command, true, Out::None, Res::None, "TownBoundsLayer"};
        case C::SitesLayer: return {Guard::Command, true, Out::None, Res::None, "SitesLayer"};
        case C::OtherLayer: return {Guard::View, true, Out::None, Res::None, "OtherLayer"};
        case C::FixedColours: return {Guard::Command, true, Out::None, Res::None, "FixedColours"};
        case C::AutoColours: return {Guard::Command, true, Out::None, Res::None, "AutoColours"};
        case C::FixedColoursMenu: return {Guard::Command, true, Out::None, Res::None, "FixedColoursMenu"};
        case C::AutoColoursMenu: return {Guard::Command, true, Out::None, Res::None, "AutoColoursMenu"};
        case C::UserColours: return {Guard::Command, true, Out::None, Res::None, "UserColours"};
        // The one row with Guard::Mask, and so the one command that can be answered with Redirect.
        case C::StudySettingMask: return {Guard::Mask, true, Out::None, Res::None, "StudySettingMask"};
        // Must get through while a study runs: Guard::Stop does not look at StudyRunning or
        // UiBusy, and the flag has to stay false, since true would have the study refuse its own
        // stop request.
        case C::StopStudy: return {Guard::Stop, false, Out::None, Res::None, "StopStudy"};
        case C::RadioLinkStudy: return {Guard::Command, false, Out::None, Res::None, "RadioLinkStudy"};
        case C::MultiProjectStudy: return {Guard::None, false, Out::None, Res::None, "MultiProjectStudy"};
        case C::Measure: return {Guard::Command, false, Out::None, Res::None, "Measure"};
        case C::Quit: return {Guard::None, false, Out::None, Res::None, "Quit"};
        case C::SelectDatabases: return {Guard::Command, false, Out::None, Res::None, "SelectDatabases"};
        case C::EditSite: return {Guard::Command, false, Out::None, Res::None, "EditSite"};
        case C::ModifySite: return {Guard::None, false, Out::None, Res::None, "ModifySite"};
        case C::DeleteSite: return {Guard::None, false, Out::None, Res::None, "DeleteSite"};
        case C::ConvertPostcom: return {Guard::None, false, Out::None, Res::None, "ConvertPostcom"};
        case C::StudyConfiguration: return {Guard::Command, true, Out::None, Res::None, "StudyConfiguration"};
        case C::PointStudy: return {Guard::Command, false, Out::None, Res::None, "PointStudy"};
        // With no guard and a true flag, a running study is the only thing that refuses it; a busy
        // program or an open multi-project window does not.
        case C::LineOfSight: return {Guard::None, true, Out::None, Res::None, "LineOfSight"};
        case C::LinkStudy: return {Guard::Command, false, Out::None, Res::None, "LinkStudy"};
        case C::MultiProjectMenu: return {Guard::None, false, Out::None, Res::None, "MultiProjectMenu"};
        case C::TownBoundsMenu: return {Guard::None, false, Out::None, Res::None, "TownBoundsMenu"};
        case C::FindMaxElevation: return {Guard::Command, true, Out::None, Res::None, "FindMaxElevation"};
        case C::GeoDetailSetup: return {Guard::None, false, Out::None, Res::None, "GeoDetailSetup"};
        case C::NewPolygon: return {Guard::Command, true, Out::None, Res::None, "NewPolygon"};
        case C::OpenPolygon: return {Guard::Command, true, Out::None, Res::None, "OpenPolygon"};
        case C::SavePolygon: return {Guard::Command, false, Out::FileWritten, Res::None, "SavePolygon"};
        case C::HidePolygon: return {Guard::Command, true, Out::None, Res::None, "HidePolygon"};
        case C::ProtectionPoints: return {Guard::Command, true, Out::ResultWindow, Res::ProtectionCheck, "ProtectionPoints"};
        case C::ProtectionTender: return {Guard::Command, true, Out::FileWritten, Res::ProtectionCheck, "ProtectionTender"};
        case C::ExportGoogle: return {Guard::Busy, false, Out::FileWritten, Res::PaintedMap, "ExportGoogle"};
        case C::ExportOsm: return {Guard::Busy, false, Out::FileWritten, Res::PaintedMap, "ExportOsm"};
        // The grid export runs a study of its own.
        case C::ExportAm: return {Guard::Busy, true, Out::FileWritten, Res::PaintedMap, "ExportAm"};
        case C::Help: return {Guard::None, false, Out::None, Res::None, "Help"};
        case C::About: return {Guard::None, false, Out::None, Res::None, "About"};
        // With no guard and a false flag this is answered with Run in all modes. The update
        // package window hands its work to the runner under this command.
        case C::SetUpdateFiles: return {Guard::None, false, Out::FileWritten, Res::None, "SetUpdateFiles"};
        case C::Admin: return {Guard::None, false, Out::None, Res::None, "Admin"};
        // A press can alter what the study reads, so the map takes none while one runs.
        case C::MapPress: return {Guard::None, true, Out::None, Res::None, "MapPress"};
        case C::CurrentTxPick: return {Guard::None, true, Out::None, Res::None, "CurrentTxPick"};
        case C::ProjectNameEdit: return {Guard::None, false, Out::None, Res::None, "ProjectNameEdit"};
        case C::PopulationTable: return {Guard::None, false, Out::ResultWindow, Res::Population, "PopulationTable"};
        // The station editor's rows are all flagged, moving between stations and leaving included,
        // because the study's worker threads read the stations.
        case C::StationStore: return {Guard::None, true, Out::None, Res::None, "StationStore"};
        case C::StationAdd: return {Guard::None, true, Out::None, Res::None, "StationAdd"};
        case C::StationRemove: return {Guard::None, true, Out::None, Res::None, "StationRemove"};
        case C::StationPrevious: return {Guard::None, true, Out::None, Res::None, "StationPrevious"};
        case C::StationNext: return {Guard::None, true, Out::None, Res::None, "StationNext"};
        case C::StationExit: return {Guard::None, true, Out::None, Res::None, "StationExit"};
        case C::StationStudyMask: return {Guard::None, true, Out::None, Res::None, "StationStudyMask"};
        // The file written holds settings and not a computed result, which is why an output of
        // FileWritten stands beside Res::None here.
        case C::OptionSave: return {Guard::None, true, Out::FileWritten, Res::None, "OptionSave"};
        case C::OptionSaveAsDefault: return {Guard::None, true, Out::FileWritten, Res::None, "OptionSaveAsDefault"};
        case C::OptionRestoreDefault: return {Guard::None, true, Out::None, Res::None, "OptionRestoreDefault"};
        case C::CofdmStore: return {Guard::None, true, Out::FileWritten, Res::None, "CofdmStore"};
        case C::StudySettingsChange: return {Guard::None, true, Out::None, Res::None, "StudySettingsChange"};
        case C::RunStudy: return {Guard::None, true, Out::None, Res::None, "RunStudy"};
        case C::GoToMap: return {Guard::None, true, Out::None, Res::None, "GoToMap"};
        case C::NewProjectSitePick: return {Guard::None, true, Out::None, Res::None, "NewProjectSitePick"};
        case C::NewProjectSiteView: return {Guard::None, false, Out::FileWritten, Res::None, "NewProjectSiteView"};
        case C::GeoDetailSave: return {Guard::None, false, Out::FileWritten, Res::None, "GeoDetailSave"};
        case C::SiteManagerStore: return {Guard::None, false, Out::FileWritten, Res::None, "SiteManagerStore"};
        // Flagged, unlike SiteManagerStore above, because this one changes which stations are in
        // use.
        case C::DatabaseChoiceStore: return {Guard::None, true, Out::FileWritten, Res::None, "DatabaseChoiceStore"};
        case C::LinkBoxLeft: return {Guard::None, false, Out::None, Res::None, "LinkBoxLeft"};
        case C::LinkSitePick: return {Guard::None, false, Out::None, Res::None, "LinkSitePick"};
        case C::LinkAddSite: return {Guard::None, true, Out::None, Res::None, "LinkAddSite"};
        case C::LinkSiteView: return {Guard::None, false, Out::FileWritten, Res::None, "LinkSiteView"};
        case C::LinkPathFinder: return {Guard::None, false, Out::None, Res::None, "LinkPathFinder"};
        case C::LinkRunStudy: return {Guard::None, false, Out::ResultWindow, Res::LinkResult, "LinkRunStudy"};
        case C::LinkOpen: return {Guard::None, false, Out::None, Res::None, "LinkOpen"};
        case C::LinkResultSave: return {Guard::None, false, Out::FileWritten, Res::LinkResult, "LinkResultSave"};
        case C::LinkResultPrint: return {Guard::None, false, Out::PagePrinted, Res::LinkResult, "LinkResultPrint"};
        case C::LinkResultExport: return {Guard::None, false, Out::FileWritten, Res::LinkResult, "LinkResultExport"};
        case C::LinkResultClose: return {Guard::None, false, Out::None, Res::None, "LinkResultClose"};
        case C::PathFinderScan: return {Guard::None, false, Out::ResultWindow, Res::PathFinderList, "PathFinderScan"};
        case C::PathFinderSort: return {Guard::None, false, Out::None, Res::None, "PathFinderSort"};
        // A click on a listed site runs the link, so the result is the link's and not the list's.
        case C::PathFinderPickSite: return {Guard::None, false, Out::ResultWindow, Res::LinkResult, "PathFinderPickSite"};
        case C::PathFinderExit: return {Guard::None, false, Out::None, Res::None, "PathFinderExit"};
        case C::PathFinderCopy: return {Guard::None, false, Out::FileWritten, Res::PathFinderList, "PathFinderCopy"};
        case C::PathFinderPrint: return {Guard::None, false, Out::PagePrinted, Res::PathFinderList, "PathFinderPrint"};
        case C::PathFinderExcel: return {Guard::None, false, Out::FileWritten, Res::PathFinderList, "PathFinderExcel"};
        case C::PathFinderEarthView: return {Guard::None, false, Out::FileWritten, Res::PathFinderList, "PathFinderEarthView"};
        // Field and Delay read the stations and put markers on the map: not inside another
        // command's yield, not during a study.
        case C::PointStudyTable: return {Guard::Busy, false, Out::ResultWindow, Res::PointRows, "PointStudyTable"};
        case C::PointStudyEdit: return {Guard::None, false, Out::None, Res::None, "PointStudyEdit"};
        case C::PointStudyFile: return {Guard::None, false, Out::None, Res::None, "PointStudyFile"};
        case C::PointStudyExcel: return {Guard::None, false, Out::FileWritten, Res::PointRows, "PointStudyExcel"};
        case C::PointStudyEarthView: return {Guard::None, false, Out::FileWritten, Res::PointRows, "PointStudyEarthView"};
        case C::PointStudyPrint: return {Guard::None, false, Out::PagePrinted, Res::PointRows, "PointStudyPrint"};
        case C::PointStudyQuit: return {Guard::None, false, Out::None, Res::None, "PointStudyQuit"};
        case C::MapPointStudy: return {Guard::Busy, false, Out::ResultWindow, Res::MapPoint, "MapPointStudy"};
        case C::EchoPatternView: return {Guard::Busy, false, Out::ResultWindow, Res::MapPoint, "EchoPatternView"};
        // A listing yields per row: nothing else of the window starts inside it, nor during a study.
        case C::MultiProjectList: return {Guard::Busy, false, Out::None, Res::None, "MultiProjectList"};
        // Belongs to the multi-project window, where MpActive is set, so Guard::Command would shut
        // it out for good. Guard::Busy holds it back only during a command or a study.
        case C::MultiProjectSetting: return {Guard::Busy, false, Out::None, Res::None, "MultiProjectSetting"};
        case C::MultiProjectRows: return {Guard::None, false, Out::None, Res::None, "MultiProjectRows"};
        // The run yields with its command open: the stop request must pass it.
        case C::MultiProjectStop: return {Guard::None, false, Out::None, Res::None, "MultiProjectStop"};
        // Closing puts slot 0, the option set and the map view back, all of which a study reads;
        // hence the true flag and a refusal with text instead of a silent one.
        case C::MultiProjectClose: return {Guard::Busy, true, Out::None, Res::None, "MultiProjectClose"};
        case C::MultiProjectRun: return {Guard::Busy, true, Out::FileWritten, Res::MultiProjectRun, "MultiProjectRun"};
        case C::MergeLogPick: return {Guard::None, false, Out::None, Res::None, "MergeLogPick"};
        // Not a study input, but refused with the study text like the viewers' load and view.
        case C::MergeLogRun: return {Guard::Busy, true, Out::FileWritten, Res::None, "MergeLogRun"};
        case C::MeasureLoad: return {Guard::Busy, true, Out::None, Res::None, "MeasureLoad"};
        case C::MeasureView: return {Guard::Busy, true, Out::ResultWindow, Res::MeasureDrawing, "MeasureView"};
        // The exports write files only; refused with the study text like load and view.
        case C::MeasureExportText: return {Guard::Busy, true, Out::FileWritten, Res::MeasureDrawing, "MeasureExportText"};
        case C::MeasureExportEarth: return {Guard::Busy, true, Out::FileWritten, Res::MeasureDrawing, "MeasureExportEarth"};
        case C::MeasureSettings: return {Guard::None, false, Out::None, Res::None, "MeasureSettings"};
        case C::DabExportEarth: return {Guard::None, false, Out::FileWritten, Res::MeasureDrawing, "DabExportEarth"};
        // False here means that a study refuses the exit silently, while loading and viewing are
        // refused with the text. As the last enumerator it also sets kUserCommandCount, so a
        // command added after it in the enum would fall outside that count.
        case C::MeasureClose: return {Guard::Busy, false, Out::None, Res::None, "MeasureClose"};
    }
    // Reached only with a value that has no case above, such as a number cast to UserCommand. No
    // listed command has an empty name, so a check that walks all commands can find a missing row
    // by it.
    return {Guard::None, false, CommandOutput::None, CommandResult::None, ""};
}

// Answers for the guard alone, true meaning allowed; the study flag is not considered. It reads
// only its arguments, which lets CommandDecisionFor ask again with altered modes.
bool GuardPasses(Guard guard, const CommandModes& m) {
    switch (guard) {
        case Guard::None: return true;
        case Guard::Command: return !m.UiBusy && !m.MpActive && !m.StudyRunning;
        // An empty map matters only together with MpActive: with both set the guard fails, but
        // with MapEmpty alone it passes, so single-project work can start on a blank map.
        case Guard::View: return !m.UiBusy && !m.StudyRunning && !(m.MpActive && m.MapEmpty);
        case Guard::Busy: return !m.UiBusy && !m.StudyRunning;
        // A running study is deliberately no obstacle, as this guards the command that stops it.
        case Guard::Stop: return !m.MpActive;
        // The same map condition as View without the busy and study tests. A study is already
        // caught by the flag of the one command that uses this guard.
        case Guard::Mask: return !(m.MpActive && m.MapEmpty);
    }
    return true;
}

}  // namespace

// Returns the flag regardless of modes, so true does not mean that the command is refused now.
bool ChangesStudyInputs(UserCommand command) { return RuleOf(command).changesStudyInputs; }
CommandOutput OutputOf(UserCommand command) { return RuleOf(command).output; }
CommandResult ResultOf(UserCommand command) { return RuleOf(command).result; }
std::string_view CommandName(UserCommand command) { return RuleOf(command).name; }

// The first matching test wins, so with several modes set at once the study's text takes
// precedence over the multi-project one.
CommandDecision CommandDecisionFor(UserCommand command, const CommandModes& modes) {
    const CommandRule rule = RuleOf(command);
    // Has to precede the guard test, because most guards fail during a study too and would hide
    // the reason. NewProject with StudyRunning set returns RefuseDuringStudy here; further down it
    // would end as a plain Refuse.
    if (modes.StudyRunning && rule.changesStudyInputs) return CommandDecision::RefuseDuringStudy;
    if (!GuardPasses(rule.guard, modes)) {
        // Asks the guard again as if the multi-project window were closed, to learn whether that
        // window is the sole obstacle. ZoomIn with only MpActive set passes this second test and
        // gives RefuseInMultiProject; with UiBusy set as well it fails again and gives Refuse,
        // since closing the window would not help.
        CommandModes single = modes;
        single.MpActive = false;
        // Guard::Stop depends on MpActive alone, so a refused StopStudy always ends as
        // RefuseInMultiProject.
        return GuardPasses(rule.guard, single) ? CommandDecision::RefuseInMultiProject : CommandDecision::Refuse;
    }
    // The guard has passed by now, so in multi-project mode the map is not empty. If it shows
    // something other than the multi-project map, MpMapShown is false and the command simply runs.
    if (rule.guard == Guard::Mask && modes.MpActive && modes.MpMapShown) return CommandDecision::Redirect;
    return CommandDecision::Run;
}

}  // namespace nebw
