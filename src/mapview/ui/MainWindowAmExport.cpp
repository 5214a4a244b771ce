// Form01: "Export to AM", the chosen study run again with its export codes and written to
// AM_exp.txt in the program folder.

#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "core/TextFile.h"
#include "reports/AmGridExport.h"
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"
#include "studies/StudySettings.h"


namespace nebw {

namespace {

constexpr const char* kNoStudyWarning = "No completed study to print...";

// StudyForAmExport set for the run only, however it ends.
class ExportModeScope {
public:
    explicit ExportModeScope(StudyState& studies) : studies_(studies) {
        studies_.StudyCodes.Resize(StudyCodeGrid::kSize);
        studies_.StudyCodes.Fill(kNoStudyCode);
        studies_.StudyForAmExport = true;
    }
    ~ExportModeScope() { studies_.StudyForAmExport = false; }
    ExportModeScope(const ExportModeScope&) = delete;
    ExportModeScope& operator=(const ExportModeScope&) = delete;

private:
    StudyState& studies_;
};

}  // namespace

void Form01::AMExp_Click() {
    const MapContentKind kind = state_.mapView.MapContentKind;
    if (kind == MapContentKind::Nothing || kind == MapContentKind::Elevation) {
        ui_.Message(kNoStudyWarning, "Warning");
        return;
    }
    // A choice that runs no study leaves nothing to export: the map stays as it is.
    const StudyToRun study = ChosenStudy(state_.studies.options, state_.project.PrjService);
    if (study == StudyToRun::None) {
        ui_.Message(kNoStudyWarning, "Warning");
        return;
    }

    bool complete = false;
    {
        ExportModeScope exportMode(state_.studies);
        // The map made ready as Run Study makes it.
        RemoveTownMarkers();
        if (!state_.mapView.MapDemLoaded) LoadDEM();
        if (!state_.mapView.MapShown) ShowMap();
        ClearSiteMarkers();
        complete = RunStudy(study);
    }
    // A stopped run has codes for part of the map only: nothing is written.
    if (!complete) {
        ui_.Message(kNoStudyWarning, "Warning");
        return;
    }

    const AmGridExportInput input{AmExportStudyName(study), state_.project.PrjName, state_.stations,
                                  state_.studies.columns, state_.map,             state_.studies.StudyCodes};
    const std::string path = JoinPath(state_.program.AppPath, kAmGridExportFileName);
    try {
        WriteAmGridExport(state_.program.AppPath, input);
    } catch (const FileError& e) {
        ui_.Message("Export to AM failed: " + path + " could not be written (" + e.what() + ")", "Warning",
                    MessageIcon::Warning);
        return;
    }
    ui_.Message("Export completed in file " + path);
}

}  // namespace nebw
