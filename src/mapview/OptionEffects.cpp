#include "mapview/OptionEffects.h"

#include "mapview/MapViewState.h"
#include "multiproject/MultiProjectState.h"
#include "protection/ProtectionState.h"

namespace nebw {

OptionEffects ApplyOptionChanges(const OptionChanges& changes, const OptionSet& options, MapViewState& view,
                                 ProtectionState& protection, MultiProjectState& multiProject) {
    OptionEffects effects;
    if (changes.setChanged) view.PopStale = true;
    protection.PdvMarkers.clear();
    protection.PdvShown = false;
    if (changes.pathsChanged) view.MapContentKind = 0;
    effects.relayout = changes.layoutChanged;
    effects.PopThreshold = multiProject.PopThreshold;
    if (!multiProject.MpActive) return effects;
    effects.saveMultiProjectOptions = true;
    const std::int16_t threshold = options.levels.LevelScaleValue(kScaleFieldDemographic);
    if (threshold != multiProject.PopThreshold) {
        effects.thresholdChanged = true;
        multiProject.PopThreshold = threshold;
        effects.PopThreshold = threshold;
    } else if (!changes.setChanged) {
        effects.remakeJoinedMap = true;
    }
    return effects;
}

}  // namespace nebw
