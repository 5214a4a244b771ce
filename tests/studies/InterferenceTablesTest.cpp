/*
 * Checks the functions that turn two stations into the ratio the wanted one needs against the
 * other. The first tests pin the building blocks on their own: frequency offset, receiving antenna
 * band, the threshold rows by offset or delay, and the class a C/I earns against a row. The later
 * ones run whole station pairs through the radio, TV, DAB and COFDM ratios, where channel text,
 * polarisation and antenna angle come in. Cases sit on both sides of an edge wherever a table
 * changes rows, so a comparison turned from closed to open shows up as a failure.
 */
#include "studies/InterferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

using T = FmProtectionThresholds;

// Codes stored in TxPolarization. Only a vertical and a horizontal station count as crossed; a
// dual one is crossed with nothing.
constexpr std::int16_t kVertical = 0;
constexpr std::int16_t kHorizontal = 1;
constexpr std::int16_t kDual = 2;

// Two stations built with the defaults share channel text, polarisation and offset class, so a
// test sees just the effect of the arguments it changes.
StationRecord Station(double freqMHz, bool stereo = true, std::int16_t polarisation = kVertical,
                      const std::string& channel = "FM", std::int16_t offsetClass = 0) {
    StationRecord s;
    s.TxFreqMHz = freqMHz;
    s.TxStereo = stereo;
    s.TxPolarization = polarisation;
    s.TxChannel = channel;
    s.TxOffsetClass = offsetClass;
    return s;
}

// The offset has no sign, so the order of the stations doesn't matter. A tie goes to the even kHz:
// 2.5 kHz gives 2 and 3.5 kHz gives 4. A value too large for 32 bits stops at the maximum instead
// of wrapping round to a small offset, which would look like a close neighbour.
TEST(InterferenceTablesTest, FrequencyOffsetIsWholeKhzRoundedHalfToEven) {
    struct Case {
        double a, b;
        std::int32_t khz;
    };
    const Case cases[] = {
        {98.0, 98.025, 25},   {98.026, 98.0, 26},  {98.1, 98.0, 100},  {98.0, 98.5, 500},
        {98.501, 98.0, 501},  {98.0, 98.0, 0},     {0.0025, 0.0, 2},   {0.0035, 0.0, 4},
        {0.0004, 0.0, 0},     {0.0006, 0.0, 1},
        // Far outside the FM band the offset no longer fits 16 bits but stays a large offset.
        {40000.0, 0.0, 40000000},
        {1e12, 0.0, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrequencyOffsetKhz(c.a, c.b), c.khz) << c.a << " - " << c.b;
    }
}

// Band 1 lies below 87 MHz, band 2 strictly between 120 and 300, and band 3 above 460. The edges
// 87, 120, 300 and 460 belong to the gaps, which return 0.
TEST(InterferenceTablesTest, RxAntennaBandLeavesTheGapsWithoutDiscrimination) {
    struct Case {
        double mhz;
        int band;
    };
    const Case cases[] = {{50, 1},  {86.9, 1},  {87, 0},    {100, 0},   {120, 0},  {120.1, 2},
                          {200, 2}, {299.9, 2}, {300, 0},   {400, 0},   {460, 0},  {460.1, 3},
                          {800, 3}};
    for (const Case& c : cases) EXPECT_EQ(RxAntennaBand(c.mhz), c.band) << c.mhz;
}

// Offsets are whole kHz, so neighbouring integers such as 25 and 26 test an edge completely.
// Stereo and mono have separate rows up to 500 kHz; from 501 both give -99, and so does the
// largest offset FrequencyOffsetKhz can return.
TEST(InterferenceTablesTest, FmQualityRowsCloseOnTheirUpperEdge) {
    struct Case {
        std::int32_t khz;
        bool stereo;
        T expected;
    };
    const Case cases[] = {
        {0, true, {40, 30, 20, 13}},        {25, true, {40, 30, 20, 13}},
        {26, true, {45, 32, 22, 14}},       {75, true, {45, 32, 22, 14}},
        {76, true, {38, 23, 13, 3}},        {175, true, {22, 11, 1, -7}},
        {176, true, {9, 0, -8, -14}},       {325, true, {-13, -17, -19, -22}},
        {326, true, {-30, -30, -30, -30}},  {500, true, {-30, -30, -30, -30}},
        {501, true, {-99, -99, -99, -99}},  {std::numeric_limits<std::int32_t>::max(), true, {-99, -99, -99, -99}},
        {25, false, {31, 21, 11, 4}},       {26, false, {18, 5, -5, -13}},
        {100, false, {18, 3, -7, -17}},     {225, false, {8, -1, -9, -15}},
        {226, false, {-3, -11, -15, -18}},  {501, false, {-99, -99, -99, -99}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FmProtectionRatios(c.khz, c.stereo), c.expected) << c.khz << " kHz stereo " << c.stereo;
    }
    // The same rows reached from station frequencies.
    EXPECT_EQ(FmProtectionRatios(FrequencyOffsetKhz(98.0, 98.025), true), (T{40, 30, 20, 13}));
    // Rounding to whole kHz comes before the lookup, so the tiny binary error of subtracting two
    // MHz values can't move a pair across the 25 kHz edge.
    EXPECT_EQ(FmProtectionRatios(FrequencyOffsetKhz(98.0, 98.026), true), (T{45, 32, 22, 14}));
}

// Rows close on their upper edge at 5, 15, 50 and 200 us. A delay that is not a number compares
// false with any edge, so it ends on the row beyond 200 us, the most demanding one.
TEST(InterferenceTablesTest, IsofrequencyRowsByDelayDifference) {
    struct Case {
        float us;
        bool stereo;
        T expected;
    };
    const Case cases[] = {
        {0.0f, true, {20, 10, 2, 1}},     {5.0f, true, {20, 10, 2, 1}},
        {5.5f, true, {18, 15, 12, 8}},    {15.0f, true, {18, 15, 12, 8}},
        {15.01f, true, {33, 28, 20, 15}}, {50.0f, true, {33, 28, 20, 15}},
        {50.5f, true, {38, 33, 28, 20}},  {200.0f, true, {38, 33, 28, 20}},
        {200.5f, true, {40, 40, 33, 25}}, {1e9f, true, {40, 40, 33, 25}},
        {5.0f, false, {10, 4, 2, 1}},     {5.5f, false, {15, 8, 3, 1}},
        {20.0f, false, {24, 18, 10, 6}},  {201.0f, false, {40, 33, 24, 16}},
        {std::numeric_limits<float>::quiet_NaN(), true, {40, 40, 33, 25}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FmIsofrequencyProtectionRatios(c.us, c.stereo), c.expected) << c.us << " us";
    }
    // Two stations at the same distance, one with an own delay of 20 us.
    const float near = 100.0f / 3.0f;
    const float delayed = near + 20.0f;
    // The raw difference is -20, and fabs turns it into the 20 us the rows are keyed on. That is
    // well inside 15 to 50, so float rounding of the two delays doesn't affect the row.
    EXPECT_EQ(FmIsofrequencyProtectionRatios(std::fabs(near - delayed), true), (T{33, 28, 20, 15}));
}

// Class 5 needs a C/I strictly above T1. The other thresholds are inclusive: at least T2 gives 4,
// at least T3 gives 3, at least T4 gives 2, and less gives 1. With the first row, 40 is therefore
// class 4, and 30 is still class 4 while 29.9 drops to 3.
TEST(InterferenceTablesTest, PairClassBoundariesBelongToTheLowerOfTwoClasses) {
    struct Case {
        T row;
        float ci;
        int pairClass;
    };
    const T first{40, 30, 20, 13};
    // T1 and T2 are both 40 here, so class 4 shrinks to the single value 40 and 39.9 already falls
    // to 3.
    const T beyond200{40, 40, 33, 25};
    // With four equal thresholds classes 2 and 3 can't occur: above the value is 5, exactly on it
    // 4, below it 1.
    const T flat30{-30, -30, -30, -30};
    const T flat99{-99, -99, -99, -99};
    const Case cases[] = {
        {first, 40.5f, 5}, {first, 40.0f, 4}, {first, 30.0f, 4}, {first, 29.9f, 3},
        {first, 20.0f, 3}, {first, 19.9f, 2}, {first, 13.0f, 2}, {first, 12.9f, 1},
        {beyond200, 41.0f, 5}, {beyond200, 40.0f, 4}, {beyond200, 39.9f, 3}, {beyond200, 33.0f, 3},
        {beyond200, 32.9f, 2}, {beyond200, 25.0f, 2}, {beyond200, 24.9f, 1},
        {flat30, -29.0f, 5}, {flat30, -30.0f, 4}, {flat30, -31.0f, 1},
        {flat99, -98.0f, 5}, {flat99, -99.0f, 4}, {flat99, -100.0f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FmPairClass(c.ci, c.row), c.pairClass) << "C/I " << c.ci << " T1 " << c.row.T1;
    }
}

// The wanted station's stereo flag picks the column and the other's is ignored: at 100 kHz a
// stereo wanted station needs 33 and a mono one 13, whatever the other sends. Offsets above 425
// kHz give -50, including the 19902000 kHz of the last case, which would not fit 16 bits.
TEST(InterferenceTablesTest, RadioRatioByOffsetAndTheWantedStereoFlag) {
    const RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    struct Case {
        double otherMHz;
        bool wantedStereo;
        bool otherStereo;
        std::int32_t ratio;
    };
    const Case cases[] = {
        {98.0, true, true, 45},     {98.025, true, true, 45},  {98.026, true, true, 51},
        {98.075, true, true, 51},   {98.1, true, true, 33},    {98.1, false, true, 13},
        {98.1, false, false, 13},   {98.1, true, false, 33},   {98.2, true, true, 7},
        {98.3, false, true, -7},    {98.425, true, true, -19}, {98.426, true, true, -50},
        {97.9, false, true, 13},    {20000.0, true, true, -50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InterferenceProtectionRatio("RADIO", Station(98.0, c.wantedStereo),
                                              Station(c.otherMHz, c.otherStereo), 0, 90, rx),
                  c.ratio)
            << c.otherMHz << " MHz, wanted stereo " << c.wantedStereo;
    }
}

TEST(InterferenceTablesTest, TvOffsetMatrixAndReceivingAntenna) {
    // Rows: the wanted station's offset class; columns: the other's.
    const std::int32_t expected[3][3] = {{52, 52, 52}, {52, 40, 40}, {52, 40, 27}};
    for (int w = 0; w < 3; ++w) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(TvOffsetProtectionMatrix[w][j], expected[w][j]) << w << "/" << j;
        }
    }

    // Filled by hand, indexed by angle and band, with a different value in each entry so that the
    // ratio tells which one was read.
    RxDiscriminationTable rx;
    rx(30, 2) = 10;
    rx(330, 2) = 7;
    rx(30, 3) = 16;
    struct Case {
        std::int16_t wantedClass, otherClass;
        double otherMHz;
        int wantedAzimuth, otherAzimuth;
        std::int32_t ratio;
    };
    // The angle is the wanted azimuth minus the other's, plus 360 when negative, and the entry
    // found is taken off the matrix value. For 20 and 50 degrees that is -30, so 330, and 27 - 7 =
    // 20. The full 16 comes off in band 3 (52 - 16 = 36), as no cap of 15 applies here.
    const Case cases[] = {
        {2, 2, 100.0, 50, 20, 27},  // band 0: no discrimination at any angle
        {0, 2, 100.0, 50, 20, 52},
        {1, 1, 100.0, 50, 20, 40},
        {2, 2, 200.0, 50, 20, 17},  // band 2, 30 degrees
        {2, 2, 200.0, 20, 50, 20},  // -30 + 360
        {0, 0, 600.0, 50, 20, 36},  // band 3, 30 degrees
        {0, 0, 400.0, 50, 20, 52},  // 300..460 MHz: band 0
    };
    for (const Case& c : cases) {
        const StationRecord wanted = Station(c.otherMHz, false, kHorizontal, "E25", c.wantedClass);
        const StationRecord other = Station(c.otherMHz, false, kHorizontal, "E25", c.otherClass);
        EXPECT_EQ(InterferenceProtectionRatio("TV", wanted, other, c.wantedAzimuth, c.otherAzimuth, rx), c.ratio)
            << c.wantedClass << "/" << c.otherClass << " at " << c.otherMHz << " MHz";
    }
    // The band comes from the other station's frequency.
    EXPECT_EQ(InterferenceProtectionRatio("TV", Station(100.0, false, kHorizontal, "E25", 2),
                                          Station(200.0, false, kHorizontal, "E25", 2), 50, 20, rx),
              17);
}

// Channel texts must match exactly, upper and lower case included. A differing channel, or a
// service this function has no ratio for, gives -999, low enough that the pair has no practical
// effect.
TEST(InterferenceTablesTest, ChannelTextAndServiceDecideWhetherAPairMatters) {
    const RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    struct Case {
        const char* service;
        const char* wantedChannel;
        const char* otherChannel;
        std::int32_t ratio;
    };
    const Case cases[] = {
        {"TV", "E25", "E25", 52},       {"TV", "E25", "E26", -999},     {"TV", "E25", "e25", -999},
        {"DAB VHF", "12A", "12A", 18},  {"DAB VHF", "12A", "12B", -999},
        {"DAB L", "LA", "LA", -999},    {"DVBT", "E25", "E25", -999},   {"DVBT-2", "E25", "E25", -999},
        {"", "FM", "FM", -999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InterferenceProtectionRatio(c.service, Station(100.0, true, kVertical, c.wantedChannel),
                                              Station(100.0, true, kVertical, c.otherChannel), 0, 0, rx),
                  c.ratio)
            << c.service << " " << c.wantedChannel << "/" << c.otherChannel;
    }
}

// The 15 dB comes off after the base ratio is chosen, even from -999, so a crossed pair that
// doesn't matter returns -1014. Callers therefore can't recognise such pairs by comparing with
// -999 alone.
TEST(InterferenceTablesTest, CrossedSinglePolarisationsLowerEveryServiceBy15) {
    const RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    struct Case {
        std::int16_t wanted, other;
        std::int32_t lowering;
    };
    const Case cases[] = {{kVertical, kHorizontal, 15}, {kHorizontal, kVertical, 15}, {kVertical, kVertical, 0},
                          {kHorizontal, kHorizontal, 0}, {kDual, kVertical, 0},       {kHorizontal, kDual, 0},
                          {kDual, kDual, 0}};
    struct Service {
        const char* name;
        const char* otherChannel;
        std::int32_t base;
    };
    const Service services[] = {{"RADIO", "FM", 45}, {"TV", "FM", 52}, {"DAB VHF", "FM", 18},
                                {"TV", "E26", -999}, {"DAB L", "FM", -999}};
    for (const Service& s : services) {
        for (const Case& c : cases) {
            EXPECT_EQ(InterferenceProtectionRatio(s.name, Station(100.0, true, c.wanted),
                                                  Station(100.0, true, c.other, s.otherChannel), 0, 0, rx),
                      s.base - c.lowering)
                << s.name << " " << c.wanted << "/" << c.other;
        }
    }
}

// The result is CofdmCN less the discrimination, where the table entry and 15 for crossed
// polarisations are added first and the sum is then capped at 15. In band 2 a crossed pair has 4 +
// 15 = 19, capped to 15, so 20.5 - 15 = 5.5.
TEST(InterferenceTablesTest, CofdmRequiredRatioCapsDiscriminationAt15) {
    RxDiscriminationTable rx;
    rx(40, 3) = 16;
    rx(40, 2) = 4;
    rx(320, 3) = 9;
    CofdmParameterSet ccir;
    ccir.CofdmCN = 20.5f;
    ccir.CofdmRxToBestServer = 1;
    // Copied after CofdmCN is set, so the two sets differ just in the option. Switching it off
    // drops the antenna table, but the crossed DAB L case below still loses its 15.
    CofdmParameterSet plain = ccir;
    plain.CofdmRxToBestServer = 0;
    struct Case {
        const char* service;
        const CofdmParameterSet* cofdm;
        double otherMHz;
        std::int16_t bestPol, otherPol;
        int bestAzimuth, otherAzimuth;
        float ratio;
    };
    const Case cases[] = {
        {"DVBT", &ccir, 600.0, kHorizontal, kHorizontal, 100, 60, 5.5f},     // entry 16 -> capped 15
        {"DVBT", &ccir, 600.0, kHorizontal, kVertical, 100, 60, 5.5f},       // crossed as well
        {"DVBT", &ccir, 600.0, kHorizontal, kHorizontal, 60, 100, 11.5f},    // -40 + 360 = 320
        {"DVBT", &ccir, 200.0, kHorizontal, kHorizontal, 100, 60, 16.5f},    // band 2, 4 dB
        {"DVBT", &ccir, 200.0, kHorizontal, kVertical, 100, 60, 5.5f},       // 4 + 15 capped
        {"DVBT", &ccir, 400.0, kHorizontal, kHorizontal, 100, 60, 20.5f},    // band 0
        {"DVBT-2", &ccir, 600.0, kHorizontal, kHorizontal, 100, 60, 5.5f},
        {"DVBT", &plain, 600.0, kHorizontal, kHorizontal, 100, 60, 20.5f},   // option off
        {"DAB VHF", &ccir, 600.0, kVertical, kVertical, 100, 60, 20.5f},     // DAB: never the table
        {"DAB VHF", &ccir, 200.0, kVertical, kHorizontal, 100, 60, 5.5f},    // crossed
        {"DAB L", &plain, 1480.0, kHorizontal, kVertical, 0, 0, 5.5f},
        {"DAB VHF", &plain, 200.0, kDual, kHorizontal, 0, 0, 20.5f},         // one dual
        {"DAB VHF", &plain, 200.0, kVertical, kDual, 0, 0, 20.5f},
    };
    for (const Case& c : cases) {
        const StationRecord best = Station(c.otherMHz, false, c.bestPol, "12A");
        const StationRecord other = Station(c.otherMHz, false, c.otherPol, "12A");
        EXPECT_FLOAT_EQ(CofdmRequiredRatio(c.service, best, other, c.bestAzimuth, c.otherAzimuth, *c.cofdm, rx),
                        c.ratio)
            << c.service << " " << c.otherMHz << " MHz " << c.bestPol << "/" << c.otherPol;
    }
    // On different channels the result is exactly -999: neither CofdmCN nor the 16 stored for 40
    // degrees in band 3 enters it.
    EXPECT_EQ(CofdmRequiredRatio("DVBT", Station(600.0, false, kVertical, "12A"),
                                 Station(600.0, false, kVertical, "12B"), 100, 60, ccir, rx),
              -999.0f);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
