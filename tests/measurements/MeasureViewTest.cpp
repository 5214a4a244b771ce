// The measurement drawing the map shows, kept with the key of its inputs: handed out again while
// the inputs are those of now, computed again on a new map window or new thresholds, and none at
// all once the store holds other samples or the request is dropped.

#include "measurements/MeasureView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Positions in the FM store are in arc-seconds: 38 * 3600 = 136800 and 15.5 * 3600 = 55800.
constexpr double kLat = 136800, kLon = 55800;  // 38° N, 15°30' E
// 87.5 + 42 * 0.05 = 89.60, so this must agree with the frequency text in Asked().
constexpr int kSlot = 42;                      // 89.60 MHz
constexpr double kCell = 4.0;

// Builds four thresholds falling by 10 from the top, so Levels(90) gives 90, 80, 70, 60. The 42
// colours are all different, 1001 to 1042.
LevelScaleTable Levels(std::int16_t top) {
    LevelScaleTable t;
    for (int i = 1; i <= 42; ++i) t.LevelScaleColour(i) = 1000 + i;
    for (int i = 1; i <= 4; ++i) t.LevelScaleValue(i) = static_cast<std::int16_t>(top - 10 * (i - 1));
    return t;
}

// Eight samples 100 arc-seconds apart going north, PI 5A11, levels 50..85 dBµV/m.
void FillRoute(FmSampleStore& store) {
    for (int n = 1; n <= 8; ++n) {
        store.SetMisLevel(kSlot, n, 45.0f + 5 * n);
        // Sample 0 carries the sample count. It is raised by one per sample and ends at 8 for a
        // store that was empty; filling the same store twice would give 16.
        store.SetMisLevel(kSlot, 0, store.MisLevel(kSlot, 0) + 1);
        store.SetMisPosition(kSlot, n, kLat + 100 * n, kLon);
        store.SetMisPi(kSlot, n, "5A11");
        store.SetMisSN(kSlot, n, 20 + 3 * n);
        store.MisLastSample = n;
    }
}

// The settings of a plain level drawing. The tests find them again in the panel: "20" as the
// offset 20.0 dB, and the path cut down to "route".
FmViewSettings Asked() {
    FmViewSettings s;
    s.NFreMis = kSlot;
    s.Combo2 = "089.60";
    s.Combo1 = "5A11";
    s.posta1 = "20";
    s.tx1 = "C:\\misure\\route.txt";
    return s;
}

MapWindow Map(double scale) {
    MapWindow map;
    // Longitude comes before latitude here, the reverse of SetMisPosition. The point kLat + 400 is
    // where sample 4 of the route lies.
    SetMapWindowGeometry(map, kLon, kLat + 400, scale, 200);
    return map;
}

// One change of the inputs, applied to a fixture.
template <class Fixture>
struct Change {
    const char* name;
    // A plain function pointer, so the lambdas in the case tables can capture nothing and must
    // reach everything through the fixture they are given.
    void (*apply)(Fixture&);
};

// Each change made to a new fixture whose drawing stands: no drawing after it.
template <class Fixture, std::size_t N>
void ExpectNoDrawingAfter(const Change<Fixture> (&cases)[N]) {
    // A new fixture per case keeps one change from hiding the effect of the next. The drawing is
    // required before the change, so that a null afterwards can only come from the change itself.
    for (const Change<Fixture>& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture v;
        ASSERT_NE(v.Drawing(), nullptr);
        c.apply(v);
        EXPECT_EQ(v.Drawing(), nullptr);
    }
}

// Screen positions in sample order, compared exactly: a kept and a fresh drawing of the same
// inputs must agree to the last bit.
std::vector<std::pair<double, double>> Pixels(const FmDrawingResult& r) {
    std::vector<std::pair<double, double>> p;
    for (const FmDrawnSample& s : r.samples) p.emplace_back(s.x, s.y);
    return p;
}

// A filled store, a view that has been asked for its drawing, and the map and thresholds that a
// test may change between calls.
struct FmView {
    FmSampleStore store;
    FmMeasureView view;
    FmReferenceLevels reference;
    LevelScaleTable levels = Levels(90);
    MapWindow map = Map(20000);

    FmView() {
        FillRoute(store);
        // Ask comes after the route is filled, because the request belongs to the samples the
        // store holds at that moment; a later write to the store would leave the view without a
        // drawing.
        view.Ask(FmMeasureRequestOf(Asked(), reference, store));
    }
    // Store, thresholds and map are passed on each call, so the view can compare them with the
    // inputs of the drawing it keeps.
    const FmMeasureDrawing* Drawing() { return view.Drawing(store, levels, map, kCell); }
    // Draws the same request directly, past the view, as the yardstick for what the view hands
    // out.
    FmMeasureDrawing Fresh() const {
        return FmMeasureDrawingOf(store, FmMeasureRequestOf(Asked(), reference, store), levels, map, kCell);
    }
};

TEST(FmMeasureView, TheDrawingIsThatOfTheRequestOnTheMapAndThresholdsOfNow) {
    FmView v;
    const FmMeasureDrawing* first = v.Drawing();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->panel.frequency, "89.600 MHz");
    EXPECT_EQ(first->panel.pi, "5A11 Hex");
    EXPECT_EQ(first->panel.offset, "20.0 dB");
    EXPECT_EQ(first->panel.logFile, "route");
    EXPECT_EQ(Pixels(first->drawing), Pixels(v.Fresh().drawing));
    // Compares the pointers, not the contents: a drawing computed again could be equal and still
    // not be the kept one.
    EXPECT_EQ(v.Drawing(), first) << "the same inputs: the drawing kept";

    // Each input of the map or the thresholds changed in turn: the same samples and settings drawn
    // again for it, as a fresh drawing gives them.
    const Change<FmView> cases[] = {
        {"zoomed in", [](FmView& x) { x.map = Map(10000); }},
        {"moved east", [](FmView& x) { SetMapWindowGeometry(x.map, kLon + 300, kLat + 400, 10000, 200); }},
        {"a larger grid", [](FmView& x) { SetMapWindowGeometry(x.map, kLon + 300, kLat + 400, 10000, 250); }},
        {"other thresholds", [](FmView& x) { x.levels = Levels(70); }},
    };
    // A copy, since the next call of Drawing may replace what the pointer refers to.
    FmMeasureDrawing before = *first;
    // The changes add up on one view. The later cases repeat the scale and position already
    // reached, so each step differs from the one before in a single input.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply(v);
        const FmMeasureDrawing* now = v.Drawing();
        ASSERT_NE(now, nullptr);
        const FmMeasureDrawing fresh = v.Fresh();
        EXPECT_EQ(Pixels(now->drawing), Pixels(fresh.drawing));
        EXPECT_EQ(now->legend.rows, fresh.legend.rows);
        EXPECT_EQ(now->panel.frequency, "89.600 MHz");
        // New map windows move the pixels, while new thresholds may change only the legend, so a
        // difference in either one is enough.
        EXPECT_TRUE(Pixels(now->drawing) != Pixels(before.drawing) || now->legend.rows != before.legend.rows)
            << "an old picture handed out";
        before = *now;
    }
}

TEST(FmMeasureView, NoDrawingOnceTheStoreHoldsOtherSamplesOrTheRequestIsDropped) {
    // Even changes that leave the drawn samples alone count, such as a level for sample 9 while
    // the count stays at 8.
    const Change<FmView> cases[] = {
        {"a sample added", [](FmView& x) { x.store.SetMisLevel(kSlot, 9, 60); }},
        {"a code list entry", [](FmView& x) { x.store.SetMisPiList(kSlot, 1, "5A12"); }},
        {"the last sample number", [](FmView& x) { x.store.MisLastSample = 5; }},
        {"cleared", [](FmView& x) { x.store.Clear(); }},
        {"another log of the same samples", [](FmView& x) {
             // The new store has equal contents but its own revision. The view goes by the
             // revision, so it gives no drawing for it.
             FmSampleStore again;
             FillRoute(again);
             x.store = std::move(again);
         }},
        {"dropped by Exit", [](FmView& x) { x.view.Drop(); }},
    };
    ExpectNoDrawingAfter(cases);
    // A view that was never asked has no request and returns null.
    FmMeasureView never;
    FmSampleStore store;
    EXPECT_EQ(never.Drawing(store, Levels(90), Map(20000), kCell), nullptr);
}

TEST(FmMeasureView, ADifferenceDrawingKeepsTheReferenceLevelsItWasAskedWith) {
    FmView v;
    // Reference levels are indexed by sample number, from 1 as in the store.
    for (int n = 1; n <= 8; ++n) v.reference.at(n) = 60;
    FmViewSettings difference = Asked();
    difference.Check2 = true;
    // This request replaces the level drawing asked for in the fixture and takes the reference
    // levels along.
    v.view.Ask(FmMeasureRequestOf(difference, v.reference, v.store));
    const FmMeasureDrawing* d = v.Drawing();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->drawing.kind, FmDrawingKind::Difference);
    ASSERT_EQ(d->drawing.samples.size(), 8u);
    // K 20 + 50 dBµV/m against 60: +10 dB.
    EXPECT_FLOAT_EQ(d->drawing.samples[0].level, 10);
    // The viewer's own levels changing afterwards change nothing in the drawing, on any map.
    v.reference.Clear();
    // The new map forces the drawing to be computed again; without it the kept drawing would pass
    // even if the references were read from the cleared table.
    v.map = Map(10000);
    d = v.Drawing();
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->drawing.samples[0].level, 10);
    EXPECT_EQ(d->MisRefLevel.at(1), 60) << "a difference drawing keeps the references";
    // A level drawing leaves its displayed levels as the references.
    v.view.Ask(FmMeasureRequestOf(Asked(), v.reference, v.store));
    d = v.Drawing();
    ASSERT_NE(d, nullptr);
    // Sample 1 is displayed at 50 + 20 = 70, and that becomes its reference.
    EXPECT_EQ(d->MisRefLevel.at(1), 70);
}

TEST(MeasureStores, EveryChangeGivesANewRevisionAndNoTwoStoresShareOne) {
    FmSampleStore fm;
    std::vector<std::uint64_t> seen{fm.Revision()};
    // Each revision is compared with all those seen so far, not just the last, and then added to
    // them. A value that comes back later would let a view take new samples for old ones.
    const auto changed = [&](std::uint64_t r, const char* what) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), r), 0) << what;
        seen.push_back(r);
    };
    fm.SetMisLevel(1, 1, 50);
    changed(fm.Revision(), "level");
    fm.SetMisCenter(1, 1, 3);
    changed(fm.Revision(), "centre");
    fm.SetMisSN(1, 1, 30);
    changed(fm.Revision(), "S/N");
    fm.SetMisPi(1, 1, "5A11");
    changed(fm.Revision(), "code");
    fm.SetMisPosition(1, 1, kLat, kLon);
    changed(fm.Revision(), "position");
    fm.SetMisPiList(1, 0, "1");
    changed(fm.Revision(), "code list");
    fm.Clear();
    changed(fm.Revision(), "cleared");
    FmSampleStore other;
    changed(other.Revision(), "another store");
    // Read before the move, as the moved-from store is not to be relied on afterwards. The value
    // is already in the list, so it is checked for equality and not passed to changed().
    const std::uint64_t moved = other.Revision();
    fm = std::move(other);
    EXPECT_EQ(fm.Revision(), moved) << "a store moved into place keeps what it holds";

    DabSampleSet dab;
    // The list still holds the FM revisions, so the DAB set is also required to differ from those.
    changed(dab.Revision(), "a DAB set");
    dab.SetPosition(1, 0, 38.2, 15.6);
    changed(dab.Revision(), "DAB position");
    dab.SetLevels(1, 0, -50, 20, 15);
    changed(dab.Revision(), "DAB levels");
    dab.SetTii(1, 0, 0, "01:01", 12);
    changed(dab.Revision(), "DAB TII");
    dab.ClearSamples();
    changed(dab.Revision(), "DAB cleared");
}

// ---- DAB ----

struct DabView {
    DabSampleSet store;
    DabMeasureView view;
    DabViewControls controls;
    std::array<std::int32_t, 6> colours{1, 2, 3, 4, 5, 6};
    MapWindow map;

    DabView() {
        // The DAB store takes degrees but the map takes arc-seconds, hence the factor 3600.
        SetMapWindowGeometry(map, 15.6 * 3600, 38.2 * 3600, 20000, 200);
        controls.BsEna = false;
        controls.display = DabDisplay::CNR;
        controls.Tc = {255, 65535, 65280, 16711680, 0x808080};
        controls.FileCk = "1";
        controls.eidEntries = {"E1 - ONE"};
        controls.eidIndex = 0;
        controls.fileloaded = "C:\\misure\\tour1.txt";
        for (int n = 1; n <= 6; ++n) {
            store.SetPosition(n, 0, 38.2 + n * 0.001, 15.6);
            store.SetLevels(n, 0, -50, 8 + 5 * n, 15);
            // The count is a plain member that the setters are not relied on to raise, so it is
            // set along with each sample and ends at 6.
            store.SampleCount = n;
        }
        // Asked last, once controls and samples are complete, for the same reason as in the FM
        // fixture.
        view.Ask(DabMeasureRequestOf(controls, false, colours, store));
    }
    const DabDrawing* Drawing() { return view.Drawing(store, map, kCell); }
};

// Flattens each track segment to its four coordinates, so that two drawings can be compared as
// plain lists of numbers.
std::vector<double> SegmentEnds(const DabDrawing& d) {
    std::vector<double> p;
    for (const DabTrackSegment& s : d.segments) p.insert(p.end(), {s.x1, s.y1, s.x2, s.y2});
    return p;
}

TEST(DabMeasureView, KeptForItsKeyDrawnAgainOnANewMapNoneOnOtherSamples) {
    DabView v;
    const DabDrawing* first = v.Drawing();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->legend.title, "CNR");
    EXPECT_EQ(first->panel.logName, "tour1");
    EXPECT_EQ(first->panel.eidText, "E1 - ONE");
    EXPECT_FALSE(first->segments.empty());
    EXPECT_EQ(v.Drawing(), first);
    // Taken as values before the map changes, because the pointer may not outlast the next
    // drawing.
    const std::vector<double> before = SegmentEnds(*first);

    SetMapWindowGeometry(v.map, 15.6 * 3600, 38.2 * 3600, 10000, 200);
    const DabDrawing* zoomed = v.Drawing();
    ASSERT_NE(zoomed, nullptr);
    // The direct call with the same store, controls and colours shows what a drawing for the new
    // scale has to look like.
    EXPECT_EQ(SegmentEnds(*zoomed), SegmentEnds(DrawDabMeasurements(v.store, v.controls, v.map, kCell, v.colours)));
    EXPECT_NE(SegmentEnds(*zoomed), before);
    EXPECT_EQ(zoomed->legend.title, "CNR");

    // Sample 7 lies beyond the count of 6 and still ends the drawing, as does changing the count
    // without touching a sample.
    const Change<DabView> cases[] = {
        {"a sample added", [](DabView& x) { x.store.SetLevels(7, 0, -60, 10, 10); }},
        {"the sample count", [](DabView& x) { x.store.SampleCount = 3; }},
        {"cleared", [](DabView& x) { x.store.ClearSamples(); }},
        {"dropped by Exit", [](DabView& x) { x.view.Drop(); }},
    };
    ExpectNoDrawingAfter(cases);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
