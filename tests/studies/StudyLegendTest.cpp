#include "studies/StudyLegend.h"

#include <gtest/gtest.h>

#include <string>

namespace nebw::NEBW_UNIT {
namespace {

LevelScaleTable Levels(int first) {
    LevelScaleTable t;
    for (int k = 1; k <= 4; ++k) {
        t.LevelScaleValue(k) = static_cast<std::int16_t>(first - 8 * (k - 1));
        t.LevelScaleColour(k) = 1000 * k;
    }
    for (int k = 17; k <= 23; ++k) t.LevelScaleValue(k) = static_cast<std::int16_t>(10 * (k - 17));
    return t;
}

// The legend a study set is read for the level scale of now: made again from it when the scale
// changed since, never the one of other thresholds.
TEST(KeyedStudyLegend, TheLegendOfNowFollowsTheLevelScale) {
    KeyedStudyLegend record;
    EXPECT_EQ(record.Current(Levels(74)), nullptr);  // no study has set one

    const struct {
        LegendKind kind;
        const char* title;
    } cases[] = {{LegendKind::LineOfSight, "Line of Sight"},     {LegendKind::FieldStrength, "Field Strength"},
                 {LegendKind::BestServer, "Best Server"},        {LegendKind::FieldDifference, "Field Difference"},
                 {LegendKind::ProtectionLack, "Quality - Prot.Ratio Lack"}, {LegendKind::Quality, "Quality"},
                 {LegendKind::CofdmQuality, "Quality"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::uint64_t before = record.Serial();
        record.Set(c.kind, Levels(74));
        EXPECT_EQ(record.Serial(), before + 1);
        ASSERT_NE(record.Current(Levels(74)), nullptr);
        EXPECT_EQ(*record.Current(Levels(74)), StudyLegendOf(c.kind, Levels(74)));
        EXPECT_EQ(record.Current(Levels(74))->title, c.title);
        // Read for another scale: that scale's legend, and no new Set.
        EXPECT_EQ(*record.Current(Levels(80)), StudyLegendOf(c.kind, Levels(80)));
        EXPECT_EQ(record.Serial(), before + 1);
        EXPECT_EQ(record.Kind(), c.kind);
    }

    record.Set(LegendKind::FieldStrength, Levels(74));
    const std::string caption = record.Current(Levels(74))->captions[1];
    EXPECT_NE(record.Current(Levels(80))->captions[1], caption);
    EXPECT_EQ(record.Current(Levels(74))->captions[1], caption);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
