/*
 * Keeps one legend with the level scale it was built from, and rebuilds it when asked for another
 * scale.
 */
#include "studies/StudyLegend.h"

namespace nebw {

void KeyedStudyLegend::Set(LegendKind kind, const LevelScaleTable& levels) {
    kind_ = kind;
    levels_ = levels;
    legend_ = StudyLegendOf(kind, levels);
    ++serial_;
}

const StudyLegend* KeyedStudyLegend::Current(const LevelScaleTable& levels) {
    if (!kind_) return nullptr;
    if (!(levels_ == levels)) {
        // serial_ stays as it is, since this is no new Set.
        levels_ = levels;
        legend_ = StudyLegendOf(*kind_, levels);
    }
    return &legend_;
}

}  // namespace nebw
