// The named points' figures and their key: a row's figures are handed out only while its
// coordinates as read, the table kind and the columns' inputs are those they were computed from.

#include "pointstudy/PointStudyState.h"

#include "core/Coordinates.h"
#include "support/PointFigures.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// Checks when the figures computed for named points may still be shown. A row's two coordinate
// texts are first read into a place, and the figures are stored together with the places, table
// kind and column inputs behind them. Every query passes the inputs of now, and a row that no
// longer matches answers with blank figures instead of old ones. The tests change one ingredient
// at a time on a copy of a computed study and ask again.
constexpr double kS = 3600;

TEST(PointRowPlace, ARowStandsWhereItsTextsReadAsTheWindowNormalisesThem) {
    struct Case {
        StudyPoint point;
        PointRowPlace place;
    };
    // The first flag needs both texts filled, the second needs both to read as numbers; otherwise
    // the seconds stay 0. "0152500" is 15 degrees 25 minutes 0 seconds, so 15 * 3600 + 25 * 60 =
    // 55500.
    const Case cases[] = {
        {{"named only", "", ""}, {}},
        {{"no latitude", "0152500", ""}, {}},
        {{"packed", "0152500", "0375812"}, {true, true, (15 * 3600 + 25 * 60) * 1.0, (37 * 3600 + 58 * 60 + 12) * 1.0}},
        {{"normalised", FormatCoord(15.5 * kS, 0), FormatCoord(38.25 * kS, 1)}, {true, true, 15.5 * kS, 38.25 * kS}},
        {{"comma", "0152500,5", "0375812"}, {true, true, 15 * 3600 + 25 * 60 + 0.5, 37 * 3600 + 58 * 60 + 12}},
        {{"letters", "abc", "0375812"}, {true, false, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(PointRowPlaceOf(c.point), c.place) << c.point.Name;
}

// A computed study of three rows: rows 0 and 2 have a place and one figure each in column 0, row 1
// has a name only.
class PointFiguresTest : public ::testing::Test {
protected:
    void SetUp() override {
        study.Point(0) = {"Messina", FormatCoord(15.5 * kS, 0), FormatCoord(38.2 * kS, 1)};
        study.Point(1) = {"Name only", "", ""};
        study.Point(2) = {"Scilla", FormatCoord(15.7 * kS, 0), FormatCoord(38.25 * kS, 1)};
        now = test::SomeColumnInputs();
        // Column 0 must hold a key, because the later cases change fields through it.
        now[0] = CornerKey{};
        test::SetFiguresOfNow(study, {{0, 0, "100.0"}, {2, 0, "71.5"}}, now);
    }
    PointStudyState study;
    PointSlotKeys now;
};

TEST_F(PointFiguresTest, ATypedCoordinateBlanksItsRowUntilTheValueIsTypedBack) {
    ASSERT_EQ(study.Figures(0, now)[0], "100.0");
    ASSERT_TRUE(study.RowsCurrent(3, now));
    struct Case {
        const char* what;
        int row;
        // A pointer to member lets one table of cases edit the name or either coordinate.
        std::string StudyPoint::*box;
        std::string typed;
        bool current;
    };
    const Case cases[] = {
        {"another longitude, not yet normalised", 0, &StudyPoint::Longitude, "0152500", false},
        {"another latitude", 2, &StudyPoint::Latitude, "N 38\u00B016'00.0''", false},
        {"a text no form reads", 0, &StudyPoint::Latitude, "abc", false},
        {"a coordinate cleared", 0, &StudyPoint::Longitude, "", false},
        {"a longitude alone typed in a row that had none", 1, &StudyPoint::Longitude, "0152500", true},
        {"the same longitude in the packed form", 0, &StudyPoint::Longitude, "0153000", true},
        {"the same latitude with a comma", 2, &StudyPoint::Latitude, "0381500,0", true},
        {"a new name", 0, &StudyPoint::Name, "Faro", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointStudyState typed = study;
        typed.Point(c.row).*c.box = c.typed;
        for (int k = 0; k < 3; ++k) {
            const bool expected = k != c.row || c.current;
            EXPECT_EQ(typed.FiguresCurrent(k, now), expected) << k;
            if (!expected) {
                EXPECT_EQ(typed.Figures(k, now), PointRowFigures{}) << k;
            }
        }
        EXPECT_EQ(typed.Figures(2, now)[0], c.row == 2 && !c.current ? "" : "71.5");
        // The count covers rows 0 to 2, so a single outdated row makes the whole answer false.
        EXPECT_EQ(typed.RowsCurrent(3, now), c.current);
        // The text of the row as computed, typed back: the figures are those of now again.
        typed.Point(c.row) = study.Point(c.row);
        EXPECT_EQ(typed.Figures(0, now)[0], "100.0");
        EXPECT_TRUE(typed.RowsCurrent(3, now));
    }
    // A row computed without a place that gets both coordinates has no figures of now: Field
    // would give it some.
    study.Point(1).Longitude = "0152500";
    study.Point(1).Latitude = "0380000";
    EXPECT_FALSE(study.FiguresCurrent(1, now));
    EXPECT_TRUE(study.FiguresCurrent(0, now));
    EXPECT_FALSE(study.RowsCurrent(3, now));
}

// Column inputs and table kind belong to the whole grid, so a change to either outdates all rows,
// including those without coordinates. A key that appears or disappears counts as much as one
// whose content changes.
TEST_F(PointFiguresTest, OtherColumnInputsOrAnotherKindBlankEveryRow) {
    struct Case {
        const char* what;
        // Takes both objects because the table kind is kept in the study, while the inputs of now
        // are handed in by the caller.
        std::function<void(PointStudyState&, PointSlotKeys&)> change;
    };
    const Case cases[] = {
        {"a station edited", [](PointStudyState&, PointSlotKeys& n) { n[0]->tx.TxPowerW += 1; }},
        {"a slot ticked", [](PointStudyState&, PointSlotKeys& n) { n[3] = CornerKey{}; }},
        {"a slot unticked or deleted", [](PointStudyState&, PointSlotKeys& n) { n[0].reset(); }},
        {"another propagation model", [](PointStudyState&, PointSlotKeys& n) { n[0]->prop.PropModelName = "P1546"; }},
        {"another map window", [](PointStudyState&, PointSlotKeys& n) { n[0]->MapScale += 50000; }},
        {"the own curves loaded again", [](PointStudyState&, PointSlotKeys& n) { n[0]->ownCurveLoads += 1; }},
        {"no terrain", [](PointStudyState&, PointSlotKeys& n) { n.clear(); }},
        {"the other kind of table", [](PointStudyState& s, PointSlotKeys&) { s.PointTableKind = PointTable::Delay; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointStudyState changed = study;
        PointSlotKeys inputs = now;
        c.change(changed, inputs);
        for (int k = 0; k < kStudyPointCount; ++k) {
            EXPECT_FALSE(changed.FiguresCurrent(k, inputs)) << k;
            EXPECT_EQ(changed.Figures(k, inputs), PointRowFigures{}) << k;
        }
        EXPECT_FALSE(changed.RowsCurrent(1, inputs));
        EXPECT_TRUE(changed.RowsCurrent(0, inputs)) << "no row, nothing out of date";
    }
}

TEST_F(PointFiguresTest, ClearedOrNeverComputedFiguresAreNoneAndAGridNeedsEveryColumnsInputs) {
    PointStudyState never;
    // Only the texts are copied, so the rows match but no computation stands behind them.
    never.points = study.points;
    EXPECT_FALSE(never.FiguresCurrent(1, now)) << "a grid never computed is not current, not even for an empty row";
    study.ClearFigures();
    EXPECT_FALSE(study.FiguresCurrent(0, now));
    EXPECT_EQ(study.Figures(0, now), PointRowFigures{});
    // Three keys do not cover every column, and figures stored that way could not be checked
    // later, so they are refused.
    EXPECT_THROW(study.SetFigures(PointTable::Field, {}, {}, PointSlotKeys(3)), std::invalid_argument);
    // A row index out of range throws, which keeps it distinct from a row whose figures are merely
    // blank.
    EXPECT_THROW(study.Figures(20, now), std::out_of_range);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
