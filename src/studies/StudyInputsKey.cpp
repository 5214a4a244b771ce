/*
 * Copies the field inputs, selection, step, thresholds and demography of now into one value that
 * can be compared later.
 */
#include "studies/StudyInputsKey.h"

#include "studies/StudyState.h"

namespace nebw {

StudyInputsKey StudyInputsKeyOf(const StudyInputsOfNow& now) {
    StudyInputsKey key;
    // Both limits hold: slots beyond kSlots are left out, and a negative TxLast gives an empty
    // list.
    for (int slot = 0; slot <= now.TxLast && slot < CornerKeys::kSlots; ++slot)
        key.transmitters.push_back(CornerKeyOf(now.field, now.ownCurveLoads, slot));
    key.selection = TakeSelection(now.studies.columns, now.studies.options);
    key.StudyResolution = now.studies.StudyResolution;
    key.levels = now.options.levels;
    key.PropStudyOnSea = now.options.PropStudyOnSea;
    key.cofdm = now.options.cofdm;
    key.demography = now.demography;
    key.PopThreshold = now.PopThreshold;
    return key;
}

StudyInputsKey PopulationKeyOf(StudyInputsKey study) {
    // Entries count from 1; with equal colours, studies that differ in colour alone compare equal.
    for (int i = 1; i <= kLevelScaleEntries; ++i) study.levels.LevelScaleColour(i) = 0;
    return study;
}

}  // namespace nebw
