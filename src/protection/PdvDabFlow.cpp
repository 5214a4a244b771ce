#include "protection/PdvDabFlow.h"

#include "core/FieldStrength.h"
#include "core/Interaction.h"
#include "core/MissingTerrain.h"
#include "core/TerrainTiles.h"
#include "mapview/MapViewState.h"
#include "project/ProjectFlows.h"
#include "protection/PdvDialog.h"
#include "protection/PdvLists.h"
#include "protection/PdvReport.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <optional>
#include <string>

namespace nebw {

PdvFieldFunction PdvFieldOf(const FieldContext& context, std::optional<int> modelChoice) {
    return [context, modelChoice](int slot, double lon, double lat) {
        const FieldComputation c = FieldStrengthAt(context, lon, lat, slot, 2, modelChoice);
        PdvTxField f;
        f.slot = slot;
        f.level = c.result.E - c.result.loss1 - c.result.loss2;
        f.reverseAzimuth = c.result.reverseAzimuth;
        f.model = c.result.model;
        f.chosenModel = c.chosenModel;
        return f;
    };
}

ViewChanges StartProtectionCheck(StudyState& studies, ProtectionState& protection) {
    studies.StudyRunning = true;
    return DropProtectionResult(protection).Add(ViewChange::ProtectionCheck);
}

ViewChanges EndProtectionCheck(StudyState& studies) {
    studies.StudyRunning = false;
    return ViewChanges{}.Add(ViewChange::ProtectionCheck);
}

PdvOutcome RunPdvDabCheck(ProjectFlowState& s, const PdvDabArgs& args,
                          const std::function<void(const ViewChanges&)>& show) {
    StudyState& studies = s.refs.studies;
    ProtectionState& protection = s.protection;
    PropagationSettings& prop = s.refs.options.propagation;
    if (!s.rxDiscrimination) {
        s.ui.Message("The receiving antennas' discrimination table is not loaded: the check cannot run.", "NEBW");
        return PdvOutcome{};
    }
    show(StartProtectionCheck(studies, protection));
    // The passes set the model, height, clutter and time of their own: all come back however the
    // check ends, before the end is shown (the legend names the settings in force).
    const PropagationSettings saved = prop;
    const std::optional<std::string> model =
        args.propmod >= 0 && args.propmod <= 2 ? std::optional(PdvModelCaption(args.propmod)) : std::nullopt;
    const auto end = [&] {
        s.ui.SetStatus("");
        s.ui.HideProgress();
        protection.panel = PdvPanel{model, protection.result};
        prop = saved;
        // The overlay refresh redraws the stored markers of a completed check.
        show(EndProtectionCheck(studies).Add(ViewChange::Overlays));
    };
    const auto check = [&]() -> PdvOutcome {
        prop.PropModelName = kModelP1812;

        FieldContext context = ProjectFieldContext(s);
        context.resultOnly = true;  // the check reads the level and direction only
        std::optional<int> choice;
        if (args.propmod >= 0) choice = args.propmod;
        PdvRunHooks hooks;
        hooks.progress = [&s](double fraction, const std::string& text) {
            s.ui.SetProgress(fraction);
            s.ui.SetStatus(text);
        };
        hooks.yield = [&s](bool) { s.ui.Yield(); };
        PdvRun run{s.appPath,
                   s.refs.map,
                   s.refs.view.MapCellPixels,
                   PdvTransmittersOf(s.refs.stations, studies.columns),
                   *s.rxDiscrimination,
                   PdvFieldOf(context, choice),
                   s.surface,
                   s.refs.view.StudyStop,
                   hooks};
        run.workers = s.workers;
        s.ui.SetProgress(0);
        PdvOutcome out = RunPdvDab(run, DabBlockOf(s.refs.stations.Slot(0).TxChannel), args, prop);
        protection.PdvMarkers.insert(protection.PdvMarkers.end(), out.markers.begin(), out.markers.end());
        if (!out.listMessages.empty()) {
            std::string told;
            for (const std::string& m : out.listMessages) told += (told.empty() ? "" : "\n") + m;
            s.ui.Message(told, "NEBW");
        }
        TellMissingTiles(MissingTilesIn(s.tiles, s.refs.map.DemTileWindow()), s.tiles, s.ui);
        if (!out.completed) return out;
        protection.PdvShown = true;
        DeliverPdvReport(PdvDabReportPath(s.appPath, PdvLocalStampMs()), out.report, s.ui);
        return out;
    };
    // The end is shown however the check ends; a failure of the check is the one told, and a
    // failure while the end is shown reaches the caller like any other.
    PdvOutcome out;
    try {
        out = check();
    } catch (...) {
        try {
            end();
        } catch (...) {
        }
        throw;
    }
    end();
    return out;
}

}  // namespace nebw
