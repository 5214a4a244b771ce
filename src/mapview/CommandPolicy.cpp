#include "mapview/CommandPolicy.h"

namespace nebw {

namespace {

// The guards the commands have always had.
enum class Guard {
    None,
    Command,  // no command running, no multi-project mode, no study
    View,     // no command running, no study, and in multi-project mode a map on screen
    Busy,     // no command running, no study
    Stop,     // not in multi-project mode
    Mask,     // in multi-project mode, a map on screen (and the multi-project map repainted)
};

struct CommandRule {
    Guard guard;
    bool changesStudyInputs;
};

CommandRule RuleOf(UserCommand command) {
    using C = UserCommand;
    switch (command) {
        case C::NewProject: return {Guard::Command, true};
        case C::OpenProject: return {Guard::Command, true};
        case C::SaveProject: return {Guard::Command, false};
        case C::RecentProject: return {Guard::Command, true};
        case C::PrintProject: return {Guard::Busy, false};
        case C::PrintMenu: return {Guard::None, false};
        case C::OptionSettings: return {Guard::View, false};
        case C::OptionMenu: return {Guard::None, false};
        case C::TxConfiguration: return {Guard::Command, false};
        case C::ZoomIn: return {Guard::Command, true};
        case C::ZoomOut: return {Guard::Command, true};
        case C::ZoomArea: return {Guard::Command, false};
        case C::Pan: return {Guard::Command, true};
        case C::TownLess: return {Guard::View, true};
        case C::TownMore: return {Guard::View, true};
        case C::BoundaryLess: return {Guard::Busy, true};
        case C::BoundaryMore: return {Guard::Busy, true};
        case C::TownBoundsLayer: return {Guard::Command, true};
        case C::SitesLayer: return {Guard::Command, true};
        case C::OtherLayer: return {Guard::View, true};
        case C::FixedColours: return {Guard::Command, true};
        case C::AutoColours: return {Guard::Command, true};
        case C::FixedColoursMenu: return {Guard::Command, true};
        case C::AutoColoursMenu: return {Guard::Command, true};
        case C::UserColours: return {Guard::Command, true};
        case C::StudySettingMask: return {Guard::Mask, true};
        case C::StopStudy: return {Guard::Stop, false};
        case C::RadioLinkStudy: return {Guard::Command, false};
        case C::MultiProjectStudy: return {Guard::None, false};
        case C::Measure: return {Guard::Command, false};
        case C::Quit: return {Guard::None, false};
        case C::SelectDatabases: return {Guard::Command, false};
        case C::EditSite: return {Guard::Command, false};
        case C::ModifySite: return {Guard::None, false};
        case C::DeleteSite: return {Guard::None, false};
        case C::ConvertPostcom: return {Guard::None, false};
        case C::StudyConfiguration: return {Guard::Command, true};
        case C::PointStudy: return {Guard::Command, false};
        case C::LineOfSight: return {Guard::None, true};
        case C::LinkStudy: return {Guard::Command, false};
        case C::MultiProjectMenu: return {Guard::None, false};
        case C::TownBoundsMenu: return {Guard::None, false};
        case C::FindMaxElevation: return {Guard::Command, true};
        case C::GeoDetailSetup: return {Guard::None, false};
        case C::NewPolygon: return {Guard::Command, true};
        case C::OpenPolygon: return {Guard::Command, true};
        case C::SavePolygon: return {Guard::Command, false};
        case C::HidePolygon: return {Guard::Command, true};
        case C::ProtectionPoints: return {Guard::Command, true};
        case C::ProtectionTender: return {Guard::Command, true};
        case C::ExportGoogle: return {Guard::Busy, false};
        case C::ExportOsm: return {Guard::Busy, false};
        // The grid export runs a study of its own.
        case C::ExportAm: return {Guard::Busy, true};
        case C::Help: return {Guard::None, false};
        case C::About: return {Guard::None, false};
        case C::SetUpdateFiles: return {Guard::None, false};
        case C::Admin: return {Guard::None, false};
        case C::MapPress: return {Guard::None, true};
        case C::CurrentTxPick: return {Guard::None, true};
        case C::ProjectNameEdit: return {Guard::None, false};
        case C::PopulationTable: return {Guard::None, false};
        case C::StationStore: return {Guard::None, true};
        case C::StationAdd: return {Guard::None, true};
        case C::StationRemove: return {Guard::None, true};
        case C::StationPrevious: return {Guard::None, true};
        case C::StationNext: return {Guard::None, true};
        case C::StationExit: return {Guard::None, true};
        case C::StationStudyMask: return {Guard::None, true};
        case C::OptionSave: return {Guard::None, true};
        case C::OptionSaveAsDefault: return {Guard::None, true};
        case C::OptionRestoreDefault: return {Guard::None, true};
        case C::CofdmStore: return {Guard::None, true};
        case C::StudySettingsChange: return {Guard::None, true};
        case C::RunStudy: return {Guard::None, true};
        case C::GoToMap: return {Guard::None, true};
        case C::NewProjectSitePick: return {Guard::None, true};
        case C::NewProjectSiteView: return {Guard::None, false};
        case C::GeoDetailSave: return {Guard::None, false};
        case C::SiteManagerStore: return {Guard::None, false};
        case C::DatabaseChoiceStore: return {Guard::None, true};
        case C::LinkBoxLeft: return {Guard::None, false};
        case C::LinkSitePick: return {Guard::None, false};
        case C::LinkAddSite: return {Guard::None, true};
        case C::LinkSiteView: return {Guard::None, false};
        case C::LinkPathFinder: return {Guard::None, false};
        case C::LinkRunStudy: return {Guard::None, false};
        case C::LinkOpen: return {Guard::None, false};
        case C::LinkResultMenu: return {Guard::None, false};
        case C::PathFinderScan: return {Guard::None, false};
        case C::PathFinderSort: return {Guard::None, false};
        case C::PathFinderPickSite: return {Guard::None, false};
        case C::PathFinderExit: return {Guard::None, false};
        case C::PathFinderExport: return {Guard::None, false};
        // Field and Delay read the stations and put markers on the map: not inside another
        // command's yield, not during a study.
        case C::PointStudyTable: return {Guard::Busy, false};
        case C::PointStudyEdit: return {Guard::None, false};
        case C::PointStudyFile: return {Guard::None, false};
        case C::PointStudyExport: return {Guard::None, false};
        case C::MapPointStudy: return {Guard::Busy, false};
        case C::EchoPatternView: return {Guard::Busy, false};
        // A listing yields per row: nothing else of the window starts inside it, nor during a study.
        case C::MultiProjectList: return {Guard::Busy, false};
        case C::MultiProjectSetting: return {Guard::Busy, false};
        case C::MultiProjectRows: return {Guard::None, false};
        // The run yields with its command open: the stop request must pass it.
        case C::MultiProjectStop: return {Guard::None, false};
        case C::MultiProjectClose: return {Guard::Busy, true};
        case C::MultiProjectRun: return {Guard::Busy, true};
        case C::MergeLogPick: return {Guard::None, false};
        // Not a study input, but refused with the study text like the viewers' load and view.
        case C::MergeLogRun: return {Guard::Busy, true};
        case C::MeasureLoad: return {Guard::Busy, true};
        case C::MeasureView: return {Guard::Busy, true};
        // The exports write files only; refused with the study text like load and view.
        case C::MeasureExport: return {Guard::Busy, true};
        case C::MeasureSettings: return {Guard::None, false};
        case C::MeasureClose: return {Guard::Busy, false};
    }
    return {Guard::None, false};
}

bool GuardPasses(Guard guard, const CommandModes& m) {
    switch (guard) {
        case Guard::None: return true;
        case Guard::Command: return !m.UiBusy && !m.MpActive && !m.StudyRunning;
        case Guard::View: return !m.UiBusy && !m.StudyRunning && !(m.MpActive && m.MapEmpty);
        case Guard::Busy: return !m.UiBusy && !m.StudyRunning;
        case Guard::Stop: return !m.MpActive;
        case Guard::Mask: return !(m.MpActive && m.MapEmpty);
    }
    return true;
}

}  // namespace

bool ChangesStudyInputs(UserCommand command) { return RuleOf(command).changesStudyInputs; }

CommandDecision CommandDecisionFor(UserCommand command, const CommandModes& modes) {
    const CommandRule rule = RuleOf(command);
    if (modes.StudyRunning && rule.changesStudyInputs) return CommandDecision::RefuseDuringStudy;
    if (!GuardPasses(rule.guard, modes)) return CommandDecision::Refuse;
    if (rule.guard == Guard::Mask && modes.MpActive && modes.MpMapShown) return CommandDecision::Redirect;
    return CommandDecision::Run;
}

}  // namespace nebw
