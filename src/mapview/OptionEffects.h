#pragma once
// What a saved option set changes beyond itself: the model state it makes stale is reset here,
// and the returned effects say what the windows must clear, lay out again, write or show. A
// batch run applies the same function and ignores the window effects it has no window for.

#include "startup/OptionFiles.h"

#include <cstdint>

namespace nebw {

struct MapViewState;
struct ProtectionState;

inline constexpr const char* kMpThresholdChangedMessage =
    "Minimum level for demographics study is changed. Please restart MultiProject study..!!";

// What the windows do after a saved option set, in this order.
struct OptionEffects {
    // The protection-point result is hidden and the receiving-antenna caption shown again
    // (always: the result was computed with the old options).
    bool dropProtectionResult = true;
    // The toolbar layout changed: re-dimension the main window, clear the map, write the option
    // file of the service and repaint what the map shows.
    bool relayout = false;
    // A multi-project run is active: its own option file ("option_mp") is written too.
    bool saveMultiProjectOptions = false;
    // The run's served threshold changed: the run must be restarted (kMpThresholdChangedMessage)
    // and the multi-project window shows PopThreshold.
    bool thresholdChanged = false;
    std::int16_t PopThreshold = 0;
    // Same threshold and the same propagation set: the joined map is made again on a clear map.
    bool remakeJoinedMap = false;

    bool operator==(const OptionEffects&) const = default;
};

// Applies a saved option set's changes to the model state: a changed set makes the population
// count stale, changed path settings leave nothing on the map (content kind 0), the protection
// result is dropped, and in a multi-project run the served threshold (level-scale entry 25) of
// the new options is taken into the run's PopThreshold. Returns what remains for the windows.
OptionEffects ApplyOptionChanges(const OptionChanges& changes, const OptionSet& options, MapViewState& view,
                                 ProtectionState& protection, bool MpActive, std::int16_t& PopThreshold);

}  // namespace nebw
