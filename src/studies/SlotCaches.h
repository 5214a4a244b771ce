#pragma once
// The study results kept per transmitter slot, as the station editor changes them: a slot stored
// with a new field or new path losses, emptied, moved down when a transmitter before it is
// removed, or freed.

#include "stations/StationEditor.h"
#include "studies/StudyState.h"

namespace nebw {

// The corner caches, class grid and study columns of `studies`, for the editor's context. The
// hooks hold a reference to `studies`, which must outlive them.
SlotCacheHooks SlotCachesOf(StudyState& studies);

}  // namespace nebw
