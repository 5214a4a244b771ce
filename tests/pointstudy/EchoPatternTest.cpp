// The echo pattern of hand-made slots: the reference, the window, the co-channel correction, the
// top level and first arrival, and the chart's bars, bands and axes in twips.

#include <gtest/gtest.h>

#include "pointstudy/EchoPattern.h"
#include "startup/NewProject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

EchoSlot Slot(float level, float delay, const char* channel = "40", int polarization = 1, bool interferer = false,
              float azimuth = 0, double freqMHz = 600) {
    EchoSlot s;
    s.takesPart = true;
    s.interferer = interferer;
    s.level = level;
    s.delay = delay;
    s.reverseAzimuth = azimuth;
    s.channel = channel;
    s.polarization = polarization;
    s.freqMHz = freqMHz;
    return s;
}

EchoInputs Inputs(std::vector<EchoSlot> slots, std::optional<int> reference = std::nullopt) {
    EchoInputs in;
    in.txSlots = std::move(slots);
    in.CofdmCN = 20;
    in.CofdmGiTime = 224;
    in.CofdmRxToBestServer = 0;
    in.PrjService = "DVBT";
    in.reference = reference;
    return in;
}

TEST(EchoPattern, TheStrongestSlotIsTheReferenceTheLowerOnATieOrTheOneGiven) {
    const struct {
        std::vector<float> levels;
        std::optional<int> given;
        int ref;
    } cases[] = {{{50, 60, 60}, std::nullopt, 1}, {{60, 50, 60}, std::nullopt, 0}, {{50, 60, 70}, std::nullopt, 2},
                 {{50, 60, 70}, 0, 0},            {{-120, -130}, std::nullopt, 0}};
    for (const auto& c : cases) {
        std::vector<EchoSlot> slots;
        for (float level : c.levels) slots.push_back(Slot(level, 10));
        EXPECT_EQ(EchoPattern(Inputs(slots, c.given)).ref, c.ref) << c.levels.size() << " " << c.given.value_or(-1);
    }
    // A slot that does not take part is never the reference, however strong.
    std::vector<EchoSlot> slots{Slot(50, 10), Slot(90, 10)};
    slots[1].takesPart = false;
    const EchoPatternChart p = EchoPattern(Inputs(slots));
    EXPECT_EQ(p.ref, 0);
    EXPECT_FALSE(p.bars[1].shown);
    EXPECT_EQ(p.L[1], 0);
    EXPECT_EQ(p.D[1], 0);
}

TEST(EchoPattern, TheWindowKeepsSlotsUpTo35DbBelowTheReferenceAndOnlyTheyMoveTheDelayLimits) {
    // Reference at 60 dB: 25.0 is in, 24.9 out, whatever its delay.
    const EchoPatternChart p = EchoPattern(Inputs({Slot(60, 100), Slot(25.0f, 40), Slot(24.9f, 5000), Slot(24.9f, 1)}));
    EXPECT_EQ(p.ref, 0);
    EXPECT_EQ(p.W, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(p.Dmin, 40);
    EXPECT_EQ(p.Dmax, 100);
    EXPECT_TRUE(p.bars[1].shown);
    EXPECT_FALSE(p.bars[2].shown);
    EXPECT_FALSE(p.bars[3].shown);
    // Delays rounded half to even.
    const EchoPatternChart d = EchoPattern(Inputs({Slot(60, 12.5f), Slot(59, 13.5f), Slot(58, -0.5f)}));
    EXPECT_EQ(d.D, (std::vector<std::int32_t>{12, 14, 0}));
}

TEST(EchoPattern, CoChannelCorrection) {
    RxDiscriminationTable rx;
    rx(90, 2) = 12;  // band 2 (120..300 MHz), 90 degrees off the reference's arrival
    rx(90, 3) = 6;
    const struct {
        const char* name;
        const char* channelRef;
        const char* channel;
        int polRef;
        int pol;
        const char* service;
        int bestServer;
        double freq;
        float expected;
    } cases[] = {
        {"another channel", "12", "13", 1, 1, "DVBT", 0, 600, 999},
        {"another channel, cross-polar too: no cap", "12", "13", 0, 1, "DVBT", 1, 200, 999},
        {"blocks of one channel", "12A", "12B", 1, 1, "DVBT", 0, 600, 0},
        {"no leading number on either", "A", "B", 1, 1, "DVBT", 0, 600, 0},
        {"leading blanks", " 12", "12", 1, 1, "DVBT", 0, 600, 0},
        {"vertical against horizontal", "40", "40", 0, 1, "DVBT", 0, 600, 15},
        {"dual on the reference", "40", "40", 2, 1, "DVBT", 0, 600, 0},
        {"dual on the slot", "40", "40", 0, 2, "DVBT", 0, 600, 0},
        {"discrimination", "40", "40", 1, 1, "DVBT", 1, 200, 12},
        {"discrimination, DVBT-2", "40", "40", 1, 1, "DVBT-2", 1, 200, 12},
        {"discrimination plus cross-polar capped", "40", "40", 0, 1, "DVBT", 1, 200, 15},
        {"discrimination 6 plus cross-polar capped", "40", "40", 0, 1, "DVBT", 1, 500, 15},
        {"discrimination 6, band 3", "40", "40", 1, 1, "DVBT", 1, 500, 6},
        {"option off", "40", "40", 1, 1, "DVBT", 0, 200, 0},
        {"not a DVB-T service", "40", "40", 1, 1, "DAB VHF", 1, 200, 0},
        {"TV", "40", "40", 0, 1, "TV", 1, 200, 15},
        {"98 MHz is band 0", "40", "40", 1, 1, "DVBT", 1, 98, 0},
        {"400 MHz is band 0", "40", "40", 1, 1, "DVBT", 1, 400, 0},
    };
    for (const auto& c : cases) {
        EchoInputs in = Inputs({Slot(60, 0, c.channelRef, c.polRef, false, 0),
                                Slot(50, 0, c.channel, c.pol, false, 270, c.freq)});
        in.PrjService = c.service;
        in.CofdmRxToBestServer = c.bestServer;
        in.rx = &rx;
        EXPECT_EQ(EchoCoChannelCorrection(in, 0, 1), c.expected) << c.name;
        const EchoPatternChart p = EchoPattern(in);
        EXPECT_EQ(p.correction[1], c.expected) << c.name;
        EXPECT_EQ(p.L[1], 50 - c.expected) << c.name;
        EXPECT_EQ(p.L[0], 60) << c.name;
    }
    // The arrival angle is the reference's azimuth less the slot's, brought into 0..359.
    EchoInputs in = Inputs({Slot(60, 0, "40", 1, false, 10), Slot(50, 0, "40", 1, false, 280, 200)});
    in.CofdmRxToBestServer = 1;
    in.rx = &rx;
    EXPECT_EQ(EchoCoChannelCorrection(in, 0, 1), 12);
    in.txSlots[0].reverseAzimuth = 280;
    in.txSlots[1].reverseAzimuth = 10;
    EXPECT_EQ(EchoCoChannelCorrection(in, 0, 1), 0);  // 270 degrees
}

TEST(EchoPattern, AnotherChannelHasNoBarItsLabelJustAboveTheBottomAndNoPartInTopOrFirstArrival) {
    const EchoPatternChart p = EchoPattern(Inputs({Slot(60, 50), Slot(59, 10, "41")}));
    EXPECT_TRUE(p.W[1]);
    EXPECT_TRUE(p.bars[1].shown);
    EXPECT_EQ(p.bars[1].height, 0);
    EXPECT_EQ(p.bars[1].top, 9000);
    EXPECT_EQ(p.bars[1].labelTop, 8700);
    EXPECT_EQ(p.T, 60);
    EXPECT_EQ(p.F, 0);
    EXPECT_EQ(p.Dmin, 10);  // it was in the window before the correction
}

TEST(EchoPattern, TopLevelFirstArrivalAndTheInterferer) {
    // The interferer (slot 1) arrives first and strong: never the first arrival unless referenced.
    const std::vector<EchoSlot> slots{Slot(60, 50), Slot(58, 5, "40", 1, true), Slot(45, 20), Slot(39.5f, 10)};
    const EchoPatternChart p = EchoPattern(Inputs(slots));
    EXPECT_EQ(p.T, 60);
    EXPECT_EQ(p.F, 2);  // 45 > 60 - 20, earlier than 50; slot 3 is 20.5 dB below T
    const EchoPatternChart q = EchoPattern(Inputs(slots, 1));
    EXPECT_EQ(q.ref, 1);
    EXPECT_EQ(q.F, 1);
    EXPECT_EQ(q.T, 60);

    // A weaker reference given: T is the strongest corrected level and its bar stops short of the top.
    const EchoPatternChart r = EchoPattern(Inputs({Slot(60, 50), Slot(50, 30)}, 1));
    EXPECT_EQ(r.T, 60);
    EXPECT_EQ(r.bars[1].top, 1000 + 200 * 10);
    EXPECT_EQ(r.bars[0].top, 1000);
}

TEST(EchoPattern, FirstArrivalNeedsALevelAboveTopLessCNAndAStrictlyEarlierDelay) {
    // Exactly C/N (20 dB) below the top: not a first arrival; a tenth of a dB above: it is.
    EXPECT_EQ(EchoPattern(Inputs({Slot(60, 50), Slot(40, 10)})).F, 0);
    EXPECT_EQ(EchoPattern(Inputs({Slot(60, 50), Slot(40.1f, 10)})).F, 1);
    // As early as the reference: the reference stays; of two equally early ones, the first.
    EXPECT_EQ(EchoPattern(Inputs({Slot(60, 50), Slot(55, 50)})).F, 0);
    EXPECT_EQ(EchoPattern(Inputs({Slot(60, 50), Slot(55, 20), Slot(50, 20), Slot(45, 30)})).F, 1);
}

TEST(EchoPattern, BarsAndLabels) {
    // Reference horizontal at 60 dB, 224 µs guard: axis 240 µs, k = 33.33 twips per µs.
    const std::vector<EchoSlot> slots{Slot(60, 100), Slot(50, 160, "40", 0), Slot(48, 130, "40", 1, true),
                                      Slot(25, 220), Slot(55, 100, "40", 2)};
    const EchoPatternChart p = EchoPattern(Inputs(slots));
    const double k = 8000.0 / 240;
    EXPECT_DOUBLE_EQ(p.k, k);
    EXPECT_EQ(p.S, 224);
    const struct {
        std::uint32_t colour;
        double top;
        double height;
        double left;
    } expected[] = {
        {kEchoWantedColour, 1000, 8000, 950},
        {kEchoCrossPolarColour, 1000 + 200 * 25, 8000 - 200 * 25, 1000 + k * 60 - 50},  // 10 dB + 15 cross-polar
        {kEchoInterfererColour, 1000 + 200 * 12, 8000 - 200 * 12, 1000 + k * 30 - 50},
        {kEchoWantedColour, 0, 0, 0},  // 35 dB below: checked below
        {kEchoCrossPolarColour, 1000 + 200 * 5, 8000 - 200 * 5, 950},
    };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i == 3) continue;  // checked below
        const EchoBar& bar = p.bars[i];
        EXPECT_TRUE(bar.shown) << i;
        EXPECT_EQ(bar.colour, expected[i].colour) << i;
        EXPECT_DOUBLE_EQ(bar.top, expected[i].top) << i;
        EXPECT_DOUBLE_EQ(bar.height, expected[i].height) << i;
        EXPECT_NEAR(bar.left, expected[i].left, 1e-9) << i;
        EXPECT_DOUBLE_EQ(bar.labelLeft, bar.left - 50) << i;
        EXPECT_DOUBLE_EQ(bar.labelTop, bar.top - 300) << i;
    }
    // 35 dB below: a bar from 35 dB down to the bottom line.
    EXPECT_DOUBLE_EQ(p.bars[3].top, 1000 + 200 * 35);
    EXPECT_DOUBLE_EQ(p.bars[3].height, 1000);
    // A co-channel slot 30 dB below stays in the window; its cross-polar loss takes it past 40 dB.
    const EchoPatternChart q = EchoPattern(Inputs({Slot(60, 100), Slot(30, 100, "40", 0)}));
    EXPECT_TRUE(q.bars[1].shown);
    EXPECT_EQ(q.bars[1].top, 9000);
    EXPECT_EQ(q.bars[1].height, 0);
    EXPECT_EQ(q.bars[1].labelTop, 8700);
}

TEST(EchoPattern, DelayAxisFollowsTheSpreadOrTheGuardInterval) {
    const struct {
        float first;
        float last;
        int guard;
        double span;
        double axis;
    } cases[] = {{100, 200, 224, 224, 240}, {100, 324, 224, 224, 240}, {100, 325, 224, 225, 240},
                 {0, 300, 224, 300, 320},   {0, 0, 0, 0, 20},          {0, 20, 0, 20, 40}};
    for (const auto& c : cases) {
        EchoInputs in = Inputs({Slot(60, c.first), Slot(55, c.last)});
        in.CofdmGiTime = c.guard;
        const EchoPatternChart p = EchoPattern(in);
        EXPECT_EQ(p.S, c.span) << c.last;
        EXPECT_DOUBLE_EQ(p.k, 8000 / c.axis) << c.last;
        // Delay lines every 20 µs up to 8100 twips, numbered in µs after Dmin.
        std::vector<std::string> numbers;
        for (const EchoText& t : p.texts)
            if (t.y == 9050) numbers.push_back(t.text);
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.front(), "0");
        EXPECT_EQ(numbers.back(), std::to_string(static_cast<int>(c.axis))) << c.last;
    }
    // The level lines: 21 lines 400 twips apart, numbered 0..40 dB at x 700.
    const EchoPatternChart p = EchoPattern(Inputs({Slot(60, 0)}));
    int levelTexts = 0;
    for (const EchoText& t : p.texts)
        if (t.x == 700) {
            EXPECT_EQ(t.text, std::to_string(levelTexts * 2));
            EXPECT_EQ(t.y, 900 + 400 * levelTexts);
            ++levelTexts;
        }
    EXPECT_EQ(levelTexts, 21);
    EXPECT_EQ(p.grid.size(), 21u + 13u);
}

// Over wide spans the delay lines thin out to 20 x 1, 2, 5 x 10^n µs, the first step that keeps
// them at least 150 twips apart, and a number is written only where it clears the one before:
// spans up to about 1 ms keep a line every 20 µs.
TEST(EchoPattern, WideSpansThinTheDelayLinesAndTheirNumbers) {
    struct Case {
        std::int32_t last;   // µs after the first at 0
        double lineStep;     // µs between delay lines
    } cases[] = {{200, 20}, {1000, 20}, {1040, 20}, {1100, 40}, {2000, 40}, {5000, 100},
                 {100000, 2000}, {16777215, 400000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        const EchoPatternChart p = EchoPattern(Inputs({Slot(60, 0), Slot(55, c.last)}));
        std::vector<double> lines;
        for (const EchoLine& l : p.grid)
            if (l.x1 == l.x2) lines.push_back(l.x1);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NEAR(lines[1] - lines[0], c.lineStep * p.k, 1e-6);
        EXPECT_GE(lines[1] - lines[0], 150 - 1e-9);
        EXPECT_LE(lines.back(), 1000 + 8100);
        std::vector<const EchoText*> numbers;
        for (const EchoText& t : p.texts)
            if (t.y == 9050) numbers.push_back(&t);
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.front()->text, "0");
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            const EchoText& before = *numbers[i - 1];
            EXPECT_GE(numbers[i]->x, before.x + 100.0 * static_cast<double>(before.text.size()) + 100)
                << before.text << " and " << numbers[i]->text;
            // Every number stands under its own line and names its delay.
            const double line = numbers[i]->x + 100;
            const auto at = std::find_if(lines.begin(), lines.end(), [&](double x) { return std::abs(x - line) < 1e-6; });
            ASSERT_NE(at, lines.end()) << numbers[i]->text;
            EXPECT_EQ(numbers[i]->text,
                      std::to_string(std::llround(static_cast<double>(at - lines.begin()) * c.lineStep)));
        }
    }
}

TEST(EchoPattern, BandsStartFromTheFirstArrival) {
    const double k = 8000.0 / 240;
    // The first arrival is the earliest slot: no band before it.
    const EchoPatternChart p = EchoPattern(Inputs({Slot(60, 10), Slot(55, 60)}));
    EXPECT_EQ(p.F, 0);
    EXPECT_TRUE(p.bandsShown);
    EXPECT_EQ(p.bandBefore, (EchoRect{1000, 1000, 0, 4000}));
    EXPECT_NEAR(p.bandAfter.left, 1000 + k * 224, 1e-9);
    EXPECT_NEAR(p.bandAfter.width, 8000 - k * 224, 1e-9);
    EXPECT_EQ(p.bandAfter.height, 200 * 20);
    // A later first arrival: the band before reaches up to 10 twips short of its bar.
    const EchoPatternChart q = EchoPattern(Inputs({Slot(60, 100), Slot(30, 40)}));
    EXPECT_EQ(q.F, 0);
    EXPECT_NEAR(q.bandBefore.width, (1000 + k * 60 - 50 - 10) - 1000, 1e-9);
    // Past the right edge: no width.
    const EchoPatternChart r = EchoPattern(Inputs({Slot(60, 230), Slot(59, 0, "40", 1, true)}));
    EXPECT_EQ(r.F, 0);
    EXPECT_EQ(r.bandAfter.width, 0);
}

TEST(EchoPattern, WithoutATakingPartSlotOnlyTheGrid) {
    std::vector<EchoSlot> slots{Slot(60, 10), Slot(50, 20)};
    for (EchoSlot& s : slots) s.takesPart = false;
    for (const std::vector<EchoSlot>& given : {slots, std::vector<EchoSlot>{}}) {
        const EchoPatternChart p = EchoPattern(Inputs(given));
        EXPECT_FALSE(p.bandsShown);
        for (const EchoBar& bar : p.bars) EXPECT_FALSE(bar.shown);
        EXPECT_EQ(p.S, 224);
        EXPECT_EQ(p.grid.size(), 21u + 13u);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
