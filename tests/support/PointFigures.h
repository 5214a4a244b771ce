#pragma once
// The named points' grid as a table computed for the rows as they stand: the figures given,
// kept under each row's place of now and under the columns' inputs `now`.

#include "pointstudy/PointStudyState.h"

#include <array>
#include <string>
#include <vector>

namespace nebw::test {

struct PointFigure {
    int point;
    int slot;
    std::string text;
};

// Columns' inputs that stand for "the stations and settings of now" where a test needs no field.
inline PointSlotKeys SomeColumnInputs() { return PointSlotKeys(static_cast<std::size_t>(kPointTableSlots)); }

inline void SetFiguresOfNow(PointStudyState& study, const std::vector<PointFigure>& figures,
                            const PointSlotKeys& now = SomeColumnInputs()) {
    PointTableCells grid{};
    for (const PointFigure& f : figures) grid.at(static_cast<std::size_t>(kPointTableSlots * f.point + f.slot)) = f.text;
    std::array<PointRowPlace, kStudyPointCount> places{};
    for (int k = 0; k < kStudyPointCount; ++k) places[static_cast<std::size_t>(k)] = PointRowPlaceOf(study.Point(k));
    study.SetFigures(study.PointTableKind, grid, places, now);
}

}  // namespace nebw::test
