/*
 * Carries out the model side of a saved option set and returns the window side as flags.
 */
#include "mapview/OptionEffects.h"

#include "mapview/MapViewState.h"
#include "core/ProtectionState.h"

namespace nebw {

OptionEffects ApplyOptionChanges(const OptionChanges& changes, const OptionSet& options, MapViewState& view,
                                 ProtectionState& protection, bool MpActive, std::int16_t& PopThreshold) {
    OptionEffects effects;
    protection.Drop();
    if (changes.pathsChanged) view.MapContentKind = MapContentKind::Nothing;
    effects.relayout = changes.layoutChanged;
    effects.PopThreshold = PopThreshold;
    // Outside a multi-project run the caller's PopThreshold stays untouched and is only echoed in
    // the effects.
    if (!MpActive) return effects;
    effects.saveMultiProjectOptions = true;
    const std::int16_t threshold = options.levels.LevelScaleValue(kScaleFieldDemographic);
    if (threshold != PopThreshold) {
        effects.thresholdChanged = true;
        PopThreshold = threshold;
        effects.PopThreshold = threshold;
    } else if (!changes.setChanged) {
        effects.remakeJoinedMap = true;
    }
    return effects;
}

}  // namespace nebw
