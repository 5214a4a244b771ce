#pragma once
// The DAB protection-point check as a flow on the program state: it needs no window. It starts
// (the study-running state set, the result of before dropped), paints its markers into the flows'
// picture, writes and opens its report, and ends however it ends with the settings of before in
// force and its panel kept with its result (ProtectionState::PanelOfNow). What it changes goes to
// `show` as it happens: the start before the first point, the end after the last; the caller's
// windows show it (the program announces it on the change bus).

#include "protection/PdvCheck.h"

#include <functional>
#include <optional>

namespace nebw {

struct FieldContext;
struct ProjectFlowState;
struct StudyState;
struct ViewChanges;

// The field a check reads at its points from a field computation (with resultOnly set by the
// caller), with the model `modelChoice` picks when there is one.
PdvFieldFunction PdvFieldOf(const FieldContext& context, std::optional<int> modelChoice);

// A check starts: StudyRunning set, the result on the map dropped.
ViewChanges StartProtectionCheck(StudyState& studies, ProtectionState& protection);
// A check has ended, whatever its outcome: StudyRunning cleared.
ViewChanges EndProtectionCheck(StudyState& studies);

// The check with the dialog's arguments on the block of slot 0's channel; the model of its passes
// is P.1812 unless `args.propmod` chooses one. Progress, status and messages go through the
// flows' seam; a failure throws after the end has been shown.
PdvOutcome RunPdvDabCheck(ProjectFlowState& s, const PdvDabArgs& args,
                          const std::function<void(const ViewChanges&)>& show);

}  // namespace nebw
