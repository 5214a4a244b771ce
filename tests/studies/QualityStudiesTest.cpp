/*
 * Checks the quality studies at two levels. In the first half PairPoints fills in roles, fields,
 * delays and azimuths by hand, builds a PairStudy from them and compares single points with worked
 * figures, mostly at the edges of a table row or class. In the second half QualityStudyRun drives
 * the complete study functions through a StudyRun, with a made-up field formula as the propagation
 * model, and looks at the painted image, export codes, cell classes, legend and progress. The two
 * StudyState objects there are shared by the whole suite, so they have to be reset before each
 * test and before each study that must start fresh.
 */
#include "studies/QualityStudies.h"

#include "core/Colours.h"
#include "core/MapWindow.h"
#include "core/PixelSurface.h"
#include "core/PropagationSettings.h"
#include "core/ScriptedInteraction.h"
#include "startup/NewProject.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kLand = 100 + 256 * 150 + 65536 * 100;
constexpr std::int32_t kSeaColour = 200 * 65536 + 100 * 256;

// Red sits in the lowest byte and blue in the third, so kLand above is Rgb(100, 150, 100) written
// out.
std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Seven thresholds, 0 to 60 in steps of ten in entries 17 to 23, separate eight bands, which is
// why the band colours run one entry further, to 24. Several tests rely on these exact steps,
// among them the class edges and the legend captions.
LevelScaleTable TestLevels() {
    LevelScaleTable t;
    t.LevelScaleValue(4) = 40;  // weakest serving field
    t.LevelScaleColour(5) = kSeaColour;
    for (int k = 17; k <= 23; ++k) t.LevelScaleValue(k) = static_cast<std::int16_t>(10 * (k - 17));  // 0..60
    // Each band gets its own red, 170 to 240, so two bands cannot be mistaken for each other in a
    // painted image.
    for (int k = 17; k <= 24; ++k) t.LevelScaleColour(k) = Rgb(10 * k, 200, 0);
    for (int k = 26; k <= 30; ++k) t.LevelScaleColour(k) = Rgb(0, 20 * k - 400, 250);
    t.LevelScaleValue(33) = 0;
    return t;
}

// ---- Points fed by hand ---------------------------------------------------------------------

class PairPoints : public ::testing::Test {
protected:
    // Every slot starts on the same frequency and channel, in stereo and with its corner computed.
    // A test then changes only the property it is about, and any difference in the result comes
    // from that.
    void SetUp() override {
        setup.stations = &stations;
        // The same 40 that TestLevels puts in entry 4. A field has to lie above it to serve:
        // exactly 40 does not count.
        setup.minField = 40;
        setup.sameNetworkAllowance = 0;
        for (int k = 0; k < kStudySlots; ++k) {
            stations.Slot(k).TxFreqMHz = 98.0;
            stations.Slot(k).TxStereo = true;
            stations.Slot(k).TxChannel = "FM";
            values.cornerDone[static_cast<std::size_t>(k)] = true;
        }
    }
    // Slots 0..n-1 take part, those listed as interferers too.
    void Roles(int n, std::initializer_list<int> interferers = {}) {
        // TxLast is the index of the last slot, not a count, so two stations give 1. The flags are
        // emptied first, which lets a test call Roles again without keeping earlier interferers.
        setup.TxLast = n - 1;
        setup.txEnable = {};
        setup.txInterf = {};
        for (int k = 0; k < n; ++k) setup.txEnable[static_cast<std::size_t>(k)] = true;
        for (int k : interferers) setup.txInterf[static_cast<std::size_t>(k)] = true;
    }
    // Overwrites only as many slots as values are given; later slots keep what an earlier call
    // left there. The field of a slot outside the current roles is therefore irrelevant, not zero.
    void Fields(std::initializer_list<float> fields) {
        std::size_t k = 0;
        for (float f : fields) values.field[k++] = f;
    }
    void Delays(std::initializer_list<float> delays) {
        std::size_t k = 0;
        for (float d : delays) values.delay[k++] = d;
    }
    // Builds a new study at each call, so changes made to the stations or the setup since the last
    // call take effect. A PairStudy kept across such a change could still hold ratios worked out
    // for the old stations.
    PairStudy Study() const { return PairStudy(setup); }

    StationSlots stations;
    PairStudySetup setup;
    StudyPointValues values;
};

TEST_F(PairPoints, FmInterferenceTheWorkedPairAndTheRatioRows) {
    Roles(2);
    // The value of a wanted slot is protection ratio plus interfering field minus own field. The
    // point takes the smaller of the two, 25 rather than 65, which belongs to the stronger
    // station.
    Fields({70, 50});
    FmInterferencePoint p = Study().FmInterference(values);
    EXPECT_EQ(p.wantedLevel[0], 25);  // 45 + 50 - 70, the stronger as wanted
    EXPECT_EQ(p.wantedLevel[1], 65);  // 45 + 70 - 50
    EXPECT_EQ(p.value, 25);

    const struct {
        const char* name;
        double otherMHz;
        bool stereo;
        int ratio;
    } rows[] = {{"25 kHz: first row", 98.025, true, 45},
                {"26 kHz: second row", 98.026, true, 51},
                {"mono, 100 kHz", 98.1, false, 13},
                {"far away: last row", 107.9, true, -50}};
    // Only the frequency of slot 1 and the stereo flag of slot 0 change, so the row is picked by
    // the spacing and by the wanted station's mode. The fields stay at 70 and 50, hence ratio
    // minus 20: 45 gives 25 and -50 gives -70.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stations.Slot(1).TxFreqMHz = row.otherMHz;
        stations.Slot(0).TxStereo = row.stereo;
        EXPECT_EQ(Study().ProtectionRatio(0, 1, values), row.ratio);
        EXPECT_EQ(Study().FmInterference(values).wantedLevel[0], row.ratio - 20);
    }
}

TEST_F(PairPoints, FmInterferenceTvOffsetsPolarisationsAndChannels) {
    setup.PrjService = "TV";
    Roles(2);
    Fields({70, 50});
    for (int k = 0; k < 2; ++k) stations.Slot(k).TxChannel = "21";
    const struct {
        int wanted, other, ratio;
    } offsets[] = {{0, 2, 52}, {1, 1, 40}, {1, 2, 40}, {2, 1, 40}, {2, 2, 27}, {2, 0, 52}};
    // The lower of the two offset classes decides in these pairs: 0 with 2 needs 52, 1 with 2
    // needs 40, and only 2 with 2 comes down to 27. Swapping the two stations changes nothing.
    for (const auto& o : offsets) {
        stations.Slot(0).TxOffsetClass = static_cast<std::int16_t>(o.wanted);
        stations.Slot(1).TxOffsetClass = static_cast<std::int16_t>(o.other);
        EXPECT_EQ(Study().ProtectionRatio(0, 1, values), o.ratio) << o.wanted << "/" << o.other;
    }
    // Back to class 0 on both sides, where the ratio is 52, so that the polarisation is the only
    // thing left to change it. Polarisations 0 and 1 take off 15, while 0 and 2 take off nothing.
    stations.Slot(0).TxOffsetClass = stations.Slot(1).TxOffsetClass = 0;
    stations.Slot(0).TxPolarization = 0;
    stations.Slot(1).TxPolarization = 1;
    EXPECT_EQ(Study().ProtectionRatio(0, 1, values), 52 - 15);
    stations.Slot(1).TxPolarization = 2;
    EXPECT_EQ(Study().ProtectionRatio(0, 1, values), 52);

    // Another channel: -999 + 50 - 70 stays below -1000, so nothing is compared and, with no
    // other wanted value, the point has none.
    stations.Slot(1).TxChannel = "22";
    // Slot 1 becomes an interferer so that slot 0 is the only wanted station; otherwise slot 1
    // could contribute a value of its own.
    Roles(2, {1});
    const FmInterferencePoint p = Study().FmInterference(values);
    EXPECT_EQ(p.wantedLevel[0], kNothingToCompare);
    EXPECT_EQ(p.value, kNoProtectionLack);
    EXPECT_EQ(FmInterferenceClass(p.value, TestLevels()), 9);
}

TEST_F(PairPoints, FmInterferenceLoneTransmitterAllowanceAndMissingCorners) {
    Roles(1);
    Fields({70});
    EXPECT_EQ(Study().FmInterference(values).value, kNoProtectionLack);

    Roles(2);
    Fields({70, 50});
    // The allowance is taken off the lack between two stations that are both wanted: 45 + 50 - 70
    // - 3 = 22.
    setup.sameNetworkAllowance = 3;
    EXPECT_EQ(Study().FmInterference(values).wantedLevel[0], 22);
    Roles(2, {1});  // ticked as interferer: no allowance, and no longer wanted itself
    const FmInterferencePoint p = Study().FmInterference(values);
    EXPECT_EQ(p.wantedLevel[0], 25);
    EXPECT_EQ(p.wantedLevel[1], kNoProtectionLack);

    values.cornerDone[1] = false;  // the interferer not computed at the block
    // With its only interferer not computed, the wanted slot gets -1. That differs from
    // kNoProtectionLack, which marks a slot that is not wanted or a point without a value, and -1
    // falls in the lowest class.
    EXPECT_EQ(Study().FmInterference(values).wantedLevel[0], -1);

    // At or below the weakest serving field nobody is wanted: no value.
    Roles(2);
    values.cornerDone[1] = true;
    Fields({40, 40});
    EXPECT_EQ(Study().FmInterference(values).value, kNoProtectionLack);
}

TEST(FmInterferenceClasses, BandsShareTheirEdgesWithTheLowerBand) {
    LevelScaleTable levels = TestLevels();  // 0, 10, ..., 60
    const struct {
        int value, cls;
    } cases[] = {{-1, 1}, {0, 2}, {10, 2}, {11, 3}, {30, 4}, {59, 7}, {60, 7}, {61, 8}, {999, 8}, {1000, 9}};
    // An upper edge belongs to the band below it, so 10 is still class 2 and 11 is class 3. The
    // first threshold is the exception: 0 is already class 2 and only negative values are class 1.
    // Class 8 runs up to 999, and 1000 is the class for no value.
    for (const auto& c : cases) EXPECT_EQ(FmInterferenceClass(c.value, levels), c.cls) << c.value;
    // Thresholds out of order still leave no whole number without a band: the bands join up.
    const std::int16_t scrambled[] = {30, 10, 50, -5, 20, 0, 40};
    // Class 9 is reserved for points without a value, so a real lack must not end up there even
    // when the user's thresholds are not ascending.
    for (int k = 0; k < 7; ++k) levels.LevelScaleValue(17 + k) = scrambled[k];
    for (int v = -50; v <= 100; ++v) EXPECT_NE(FmInterferenceClass(v, levels), 9) << v;
}

TEST_F(PairPoints, FmQualityRowsAndPairClasses) {
    // Slot 1 is an interferer only, so the best class of the point is the class of slot 0 and slot
    // 1 itself has none.
    Roles(2, {1});
    // C/I against the rows: 25 kHz is the first stereo row 40/30/20/13, 26 kHz the second
    // 45/32/22/14; 500 kHz the -30 row, 501 kHz the -99 row.
    const struct {
        // The four figures of a row are the lower limits of classes 5 to 2, but the first is
        // exclusive: 40 on the first row is class 4 and 40.5 is class 5. The other limits are
        // inclusive, so 30 is still 4, 20 still 3 and 13 still 2. In the -30 and -99 rows all
        // limits coincide, so one step below them drops straight from 4 to 1.
        double otherMHz;
        float ci;
        int cls;
    } cases[] = {{98.025, 40.5f, 5}, {98.025, 40, 4}, {98.025, 30, 4}, {98.025, 29, 3}, {98.025, 20, 3},
                 {98.025, 13, 2},    {98.025, 12, 1}, {98.026, 40, 4},  {98.026, 31, 3},  {98.026, 14, 2},  {98.5, -29, 5},
                 {98.5, -30, 4},     {98.5, -31, 1},  {98.501, -98, 5}, {98.501, -99, 4}, {98.501, -100, 1}};
    for (const auto& c : cases) {
        stations.Slot(1).TxFreqMHz = c.otherMHz;
        // The interferer is set to the wanted field minus the C/I under test; for -29 that makes
        // it 99 against 70.
        Fields({70, 70 - c.ci});
        const FmQualityPoint p = Study().FmQuality(values);
        EXPECT_EQ(p.best, c.cls) << c.otherMHz << " C/I " << c.ci;
        EXPECT_EQ(p.slotClass[0], c.cls);
        EXPECT_EQ(p.slotClass[1], kNoQualityClass);
    }
    // Mono wanted emission: the mono columns (31/21/11/4 at 0 kHz), whatever the interferer.
    stations.Slot(0).TxStereo = false;
    stations.Slot(1).TxFreqMHz = 98.0;
    // C/I is 21, exactly the second mono limit and so class 4. On the stereo row 40/30/20/13 the
    // same 21 would give only class 3, so the result shows which columns were read.
    Fields({70, 49});
    EXPECT_EQ(Study().FmQuality(values).best, 4);
    // An interferer not computed at the block lowers nothing.
    values.cornerDone[1] = false;
    // Equal fields mean C/I 0, which would be class 1 if the interferer counted.
    Fields({70, 70});
    EXPECT_EQ(Study().FmQuality(values).best, 5);
}

TEST_F(PairPoints, FmQualityLoneWantedWeakWantedAndOneNetwork) {
    Roles(1);
    Fields({70});
    FmQualityPoint p = Study().FmQuality(values);
    // A best class of 0 means that nothing was rated, which a lone station shares with an unserved
    // point. The separate served flag tells the two apart.
    EXPECT_EQ(p.best, 0);
    EXPECT_TRUE(p.served);
    Fields({-1});
    EXPECT_FALSE(Study().FmQuality(values).served);

    // Below the weakest serving field: no class, however strong the interferer.
    Roles(2, {1});
    Fields({39.5f, 90});
    p = Study().FmQuality(values);
    EXPECT_EQ(p.slotClass[0], kNoQualityClass);
    EXPECT_EQ(p.best, 0);

    // Two unmarked stations on one frequency rate each other with the allowance added: C/I 9 + 3
    // and -9 + 3 against 40/30/20/13; the point shows the better.
    Roles(2);
    setup.sameNetworkAllowance = 3;
    Fields({60, 51});
    p = Study().FmQuality(values);
    EXPECT_EQ(p.slotClass[0], 1);  // 12 < 13
    // One more dB of allowance lifts slot 0 from 12 to 13, which is the inclusive limit of class
    // 2. Slot 1 comes to -9 + 4 = -5 and stays in class 1, so the point shows 2.
    setup.sameNetworkAllowance = 4;
    p = Study().FmQuality(values);
    EXPECT_EQ(p.slotClass[0], 2);  // 13
    EXPECT_EQ(p.slotClass[1], 1);
    EXPECT_EQ(p.best, 2);
    // "Field Strength" selected: the network no longer rates itself.
    setup.stCover = true;
    p = Study().FmQuality(values);
    EXPECT_EQ(p.slotClass[0], kNoQualityClass);
    EXPECT_EQ(p.best, 0);
}

TEST_F(PairPoints, FmIsofrequencyRowsByDelayDifference) {
    Roles(2, {1});
    // At 6 MHz apart an FM ratio would let nearly any interferer pass; classes that still follow
    // the C/I show that the spacing is ignored.
    stations.Slot(1).TxFreqMHz = 104.0;  // frequencies play no part
    const struct {
        float wantedUs, otherUs, ci;
        int cls;
    } cases[] = {
        {10, 15, 20.5f, 5}, {10, 15, 11, 4},      // 5 µs: first row 20/10/2/1
        {10, 15.5f, 11, 2}, {10, 15.5f, 18, 4},   // 5.5 µs: second row 18/15/12/8
        {30, 10, 33.5f, 5}, {30, 10, 33, 4},      // 20 µs: 33/28/20/15
        {0, 250, 40.5f, 5}, {0, 250, 40, 4}, {0, 250, 33, 3}, {0, 250, 39, 3},
        {0, 250, 25, 2},    {0, 250, 32, 2}, {0, 250, 24.9f, 1},
    };
    // The row follows from the size of the delay difference, whichever signal arrives first: 30
    // against 10 µs is looked up as 20 µs. A difference of exactly 5 µs still belongs to the first
    // row. At 250 µs, C/I 40 is class 4 and 39 already class 3.
    for (const auto& c : cases) {
        Fields({70, 70 - c.ci});
        Delays({c.wantedUs, c.otherUs});
        EXPECT_EQ(Study().FmIsofrequency(values).best, c.cls) << c.wantedUs << "/" << c.otherUs << " C/I " << c.ci;
    }
    values.cornerDone[1] = false;
    // The interferer is 10 dB stronger than the wanted signal, so class 5 can only come from its
    // being left out.
    Fields({70, 80});
    EXPECT_EQ(Study().FmIsofrequency(values).best, 5);
}

TEST_F(PairPoints, CofdmBestServerGuardIntervalAndInterferers) {
    setup.PrjService = "DAB VHF";
    setup.cofdm.CofdmCN = 10;
    // Two signals on one block may lie up to 246 µs apart: the spacing of 100 µs below is within
    // the interval, 300 µs is not. CofdmCN of 10 sets how far below the best server a signal must
    // be to be ignored.
    setup.cofdm.CofdmGiTime = 246;
    for (int k = 0; k < 3; ++k) stations.Slot(k).TxChannel = "12B";
    Roles(2);

    Fields({60, 60});  // equal: the later slot serves, the earlier is not 10 dB below
    Delays({100, 200});
    EXPECT_EQ(Study().CofdmQuality(values).legendSlot, 2);  // arrivals 100 µs apart
    Delays({100, 400});
    CofdmPoint p = Study().CofdmQuality(values);
    EXPECT_EQ(p.legendSlot, 3);  // best server 300 µs after the reference: beyond the interval
    // Legend slot and cell class are numbered differently: the guard interval fault is slot 3 but
    // class 2, and the point without a wanted signal further down is slot 9 but class 3.
    EXPECT_EQ(p.cellClass, 2);
    Delays({400, 100});
    p = Study().CofdmQuality(values);
    EXPECT_EQ(p.legendSlot, 3);  // slot 0 arrives 300 µs after the best server
    EXPECT_EQ(p.cellClass, 2);

    Fields({50, 60.5f});  // 10.5 dB below: never a fault, however late
    Delays({900, 100});
    EXPECT_EQ(Study().CofdmQuality(values).legendSlot, 1);

    setup.cofdm.CofdmGiTime = 0;  // guard interval 0: any significant signal is a fault
    // Slot 0 is 5 dB below the best server, less than the 10 dB needed to ignore it, and even the
    // identical delays do not help when the interval is 0.
    Fields({55, 60});
    Delays({100, 100});
    EXPECT_EQ(Study().CofdmQuality(values).legendSlot, 3);

    // Different blocks never meet.
    setup.cofdm.CofdmGiTime = 246;
    stations.Slot(1).TxChannel = "12C";
    Fields({60, 60});
    EXPECT_EQ(Study().CofdmQuality(values).legendSlot, 1);

    // The strongest interferer counts by level only.
    stations.Slot(1).TxChannel = "12B";
    // Slot 2 is now an interferer. At 51 it is 9 dB below the best server, short of the required
    // 10; at 49.5 it is 10.5 dB below and the point is clear.
    Roles(3, {2});
    Fields({40.5f, 60, 51});
    Delays({0, 0, 5000});
    EXPECT_EQ(Study().CofdmQuality(values).legendSlot, 3);
    Fields({40.5f, 60, 49.5f});
    EXPECT_EQ(Study().CofdmQuality(values).legendSlot, 1);

    // No wanted signal above the threshold; only interferers.
    Fields({40, 30, 70});
    p = Study().CofdmQuality(values);
    EXPECT_EQ(p.legendSlot, 9);
    EXPECT_EQ(p.cellClass, 3);
    Roles(2, {0, 1});
    Fields({70, 70});
    EXPECT_EQ(Study().CofdmQuality(values).legendSlot, 9);
}

TEST_F(PairPoints, CofdmRequiredRatioAntennaAndPolarisation) {
    RxDiscriminationTable rx;
    // Filled for every band, so the result does not depend on which band 600 MHz belongs to.
    for (int band = 0; band < 4; ++band) rx(90, band) = 16;
    setup.rx = &rx;
    setup.cofdm.CofdmCN = 20;
    for (int k = 0; k < 2; ++k) stations.Slot(k).TxFreqMHz = 600;
    // The stations lie 90 degrees apart as seen from the receiver, which leads to the one table
    // row that was filled.
    values.azimuth[0] = 180;
    values.azimuth[1] = 90;
    Roles(2);

    const struct {
        const char* service;
        int rxToBest;
        int pol0, pol1;
        float ratio;
    } cases[] = {{"DVBT", 1, 0, 0, 5},        {"DVBT", 1, 0, 1, 5},        {"DVBT-2", 1, 1, 1, 5},
                 {"DVBT", 0, 0, 0, 20},       {"DVBT", 0, 0, 1, 5},        {"DAB VHF", 1, 0, 1, 5},
                 {"DAB VHF", 1, 0, 2, 20},    {"DAB L", 0, 1, 1, 20}};
    // The required ratio starts from CofdmCN, 20, and drops by 15 to 5. An antenna turned to the
    // best server gives that 15 for the two DVBT services although the table says 16, and crossed
    // polarisation 0 and 1 gives it too; both together still give 5. For DAB VHF the antenna
    // setting has no effect, as the pair 0 and 2 shows by staying at 20.
    for (const auto& c : cases) {
        setup.PrjService = c.service;
        setup.cofdm.CofdmRxToBestServer = static_cast<std::int16_t>(c.rxToBest);
        stations.Slot(0).TxPolarization = static_cast<std::int16_t>(c.pol0);
        stations.Slot(1).TxPolarization = static_cast<std::int16_t>(c.pol1);
        EXPECT_EQ(Study().RequiredRatio(0, 1, values), c.ratio) << c.service << " " << c.rxToBest << " " << c.pol0 << c.pol1;
    }
}

// The figures worked out once per run equal the ratios of the two stations.
TEST_F(PairPoints, RatiosWorkedOutAheadEqualThePairFunctions) {
    const RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    setup.rx = &rx;
    setup.cofdm.CofdmCN = 17.5f;
    Roles(4);
    // Five frequencies for four slots, shifted by one with the antenna setting, so each frequency
    // is used in at least one of the two passes. Slots 0, 1 and 3 share a channel and slot 2 does
    // not, which covers both equal and different channels.
    const double freqs[] = {70, 98.0, 98.1, 200, 500};
    const char* channels[] = {"21", "21", "22", "21"};
    for (const char* service : {"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"}) {
        setup.PrjService = service;
        for (int rxToBest = 0; rxToBest <= 1; ++rxToBest) {
            setup.cofdm.CofdmRxToBestServer = static_cast<std::int16_t>(rxToBest);
            for (int k = 0; k < 4; ++k) {
                StationRecord& tx = stations.Slot(k);
                tx.TxChannel = channels[k];
                tx.TxFreqMHz = freqs[(k + rxToBest) % 5];
                tx.TxPolarization = static_cast<std::int16_t>(k % 3);
                tx.TxOffsetClass = static_cast<std::int16_t>((k + 1) % 3);
                tx.TxStereo = k % 2 == 0;
            }
            // Built only after all four stations are set, then reused for every azimuth. The
            // azimuths come in with the point values, so whatever is worked out ahead must not
            // depend on them.
            const PairStudy study(setup);
            for (int az = 0; az <= 360; az += 45) {
                values.azimuth = {az, 360 - az, 17, 300};
                for (int a = 0; a < 4; ++a) {
                    // Covers both orders of each pair, since the ratio of a against b need not
                    // equal that of b against a, and also a station against itself.
                    for (int b = 0; b < 4; ++b) {
                        const StationRecord& A = stations.Slot(a);
                        const StationRecord& B = stations.Slot(b);
                        const int azA = values.azimuth[static_cast<std::size_t>(a)];
                        const int azB = values.azimuth[static_cast<std::size_t>(b)];
                        ASSERT_EQ(study.ProtectionRatio(a, b, values),
                                  InterferenceProtectionRatio(service, A, B, azA, azB, rx))
                            << service << " " << a << b << " az " << az;
                        ASSERT_EQ(study.RequiredRatio(a, b, values),
                                  CofdmRequiredRatio(service, A, B, azA, azB, setup.cofdm, rx))
                            << service << " " << a << b << " az " << az;
                    }
                }
            }
        }
    }
}

// ---- Whole studies on the frame --------------------------------------------------------------

constexpr int N = 100;
// Degrees times 3600: coordinates are in arc seconds, so 15.55 degrees is 55980.
constexpr double kCentreLon = 15.55 * 3600;
constexpr double kCentreLat = 38.2 * 3600;

class QualityStudyRun : public ::testing::Test {
protected:
    // Both states are created once for the suite and live on the heap. Tests therefore inherit
    // each other's grids unless Prepare clears them, which SetUp does for both.
    static void SetUpTestSuite() {
        one = new StudyState;
        all = new StudyState;
    }
    static void TearDownTestSuite() {
        delete one;
        delete all;
        one = all = nullptr;
    }

    void SetUp() override {
        SetMapWindowGeometry(map, kCentreLon, kCentreLat, 100000, N);
        Prepare(*one);
        Prepare(*all);
        for (int k = 0; k < kMaxTransmitters; ++k) {
            StationRecord& tx = stations.Slot(k);
            // All stations share the map centre; Fake ignores these coordinates and gives each
            // slot its own centre.
            tx.TxLon = kCentreLon;
            tx.TxLat = kCentreLat;
            tx.TxRadiusKm = 100;
            tx.TxChannel = "12B";
        }
    }

    static void Prepare(StudyState& s) {
        s.TxCornerGrids.ClearAllButAzimuth();
        // The call above leaves the azimuths alone, so they need their own clearing; otherwise
        // corners of an earlier test would remain.
        s.TxCornerGrids.TxCornerAzimuth.Clear();
        s.TxFieldGrid.Clear();
        s.TxDelayGrid.Clear();
        s.TxClassGrid.Clear();
        s.CellClassGrid.Clear();
        s.StudyImage.Clear();
        s.columns = {};
        s.options = {};
        s.options.stCover.value = false;  // Run Study selects the interference study instead
        s.StudyResolution = 1;
        s.StudyForAmExport = false;
        // Points that a study leaves without a code can be recognised afterwards by this mark; the
        // isofrequency test depends on it.
        s.StudyCodes.Fill(kNoStudyCode);
        s.StudyRunning = false;
        s.StudyDate.clear();
        for (int c = 0; c < FineGrid<float>::kSize; ++c) {
            for (int r = 0; r < FineGrid<float>::kSize; ++r) {
                // Sea in the south-west quarter of the map.
                s.FineHeightGrid.At(c, r) = c < N / 2 && r < N / 2 ? 0.0f : 100.0f;
                s.ElevationColourGrid.At(c, r) = kLand;
            }
        }
    }

    // The roles go into the given state, but TxLast goes into the stations shared by both. Two
    // states that are to be compared must be enabled with the same n.
    void Enable(StudyState& s, int n, std::initializer_list<int> interferers = {}) {
        stations.TxLast = static_cast<std::int16_t>(n - 1);
        s.columns = {};
        for (int k = 0; k < n; ++k) s.columns.txEnable[static_cast<std::size_t>(k)] = true;
        for (int k : interferers) s.columns.txInterf[static_cast<std::size_t>(k)] = true;
    }

    // Each slot's field falls away from its own corner position; a ridge of exactly 0 dB makes
    // some corners be tried again at each use.
    FieldResult Fake(ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int) const {
        const GridPoint p = GeoToPixel(map, lon, lat);
        // The product is taken before the remainder, so slot 5 gets 20 + 85 % 80 = 25 and 15 + 145
        // % 80 = 80. The result depends only on the position and the slot, so the order in which
        // workers ask for corners cannot change it.
        const double cx = 20 + 17 * slot % 80;
        const double cy = 15 + 29 * slot % 80;
        const double d = std::hypot(p.x - cx, p.y - cy);
        FieldResult r;
        // Drops 0.6 dB per cell from 85, reaching the threshold of 40 at 75 cells, so the map has
        // both served and unserved parts for a slot.
        r.E = static_cast<float>(85 - 0.6 * d);
        if (std::lround(p.x) == 70 && slot == 1) r.E = 0;
        r.delay = static_cast<float>(d * 3.7 + 11 * slot);
        r.reverseAzimuth = static_cast<float>(std::fmod(37.0 * slot + p.x, 360.0));
        return r;
    }

    // Set service before calling this, as it is handed over here. The run writes back to the
    // fixture's contentKind and reads the stations and the state in place, so a test can change
    // those and use the same run again. The field function captures the fixture, and the fixed
    // clock and dates keep runs repeatable.
    StudyRun Run(StudyState& s, int workers) {
        StudyRun run{.studies = s,
                     .map = map,
                     .stations = stations,
                     .propagation = propagation,
                     .levels = levels,
                     .PropStudyOnSea = false,
                     .MapTransparency = 90,
                     .MapPrinting = false,
                     .MapContentKind = contentKind,
                     .StudyStop = stop,
                     .surface = surface,
                     .MapCellPixels = 4.0,
                     .field = [this](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int t) {
                         return Fake(lon, lat, slot, t);
                     },
                     .workers = workers,
                     .ui = ui,
                     .clock = [] { return 0.0; },
                     .today = [] { return std::string("13/12/2026"); },
                     .now = [] { return std::string("23:59:00"); },
                     .PopStop = nullptr};
        run.PrjService = service;
        run.cofdm = &cofdm;
        run.RxDiscrimination = &rx;
        return run;
    }

    static inline StudyState* one = nullptr;
    static inline StudyState* all = nullptr;
    MapWindow map;
    StationSlots stations;
    PropagationSettings propagation;
    LevelScaleTable levels = TestLevels();
    CofdmParameterSet cofdm;
    RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    std::string service = "RADIO";
    MapContentKind contentKind = MapContentKind::Elevation;
    bool stop = false;
    // Four pixels per cell, which must agree with MapCellPixels in Run for the pixel positions in
    // the tests to be right.
    PixelSurface surface{4 * N, 4 * N};
    ScriptedInteraction ui;
};

// Compares what a study produces, not the field and delay grids it works from. Image, codes and
// slot classes are addressed column first over 2N + 1 points, the cell classes row first over N
// cells.
bool SameGrids(const StudyState& a, const StudyState& b) {
    for (int c = 0; c < 2 * N + 1; ++c)
        for (int r = 0; r < 2 * N + 1; ++r) {
            if (a.StudyImage.PaintedGrid().At(c, r) != b.StudyImage.PaintedGrid().At(c, r)) return false;
            if (a.StudyCodes.At(c, r) != b.StudyCodes.At(c, r)) return false;
            for (int k = 0; k < kStudySlots; ++k)
                if (a.TxClassGrid.At(k, c, r) != b.TxClassGrid.At(k, c, r)) return false;
        }
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            if (a.CellClassGrid.At(r, c) != b.CellClassGrid.At(r, c)) return false;
    return true;
}

TEST_F(QualityStudyRun, OneWorkerAndAllCoresGiveTheSameMapsBitForBit) {
    const struct {
        const char* name;
        bool (*study)(StudyRun&);
        const char* service;
        int kind;
        int step;
    } studies[] = {{"FM quality, Fine", &Study_FM_Quality, "RADIO", 6, 1},
                   {"FM isofrequency, Draft", &interfe_isof, "RADIO", 6, 2},
                   {"FM interference, Fine", &Study_FM_Interfernce, "RADIO", 4, 1},
                   {"TV interference, Draft", &Study_FM_Interfernce, "TV", 4, 2},
                   {"COFDM quality, Fine", &Study_COFDM_Quality, "DVBT", 5, 1}};
    cofdm.CofdmCN = 12;
    cofdm.CofdmGiTime = 100;
    cofdm.CofdmRxToBestServer = 1;
    for (int k = 0; k < 6; ++k) {
        // Neighbouring slots are 50 kHz apart, up to 98.25, so the pairs fall on different rows of
        // the ratio tables.
        stations.Slot(k).TxFreqMHz = 98.0 + 0.05 * k;
        stations.Slot(k).TxPolarization = static_cast<std::int16_t>(k % 3);
        stations.Slot(k).TxOffsetClass = static_cast<std::int16_t>(k % 3);
    }
    for (const auto& s : studies) {
        SCOPED_TRACE(s.name);
        service = s.service;
        for (StudyState* state : {one, all}) {
            // Both states start empty for each study; corners left by the previous one would
            // otherwise be reused, and differences in computing them would not show.
            Prepare(*state);
            state->StudyResolution = s.step;
            Enable(*state, 6, {4});
        }
        StudyRun sequential = Run(*one, 1);
        ASSERT_TRUE(s.study(sequential));
        EXPECT_EQ(contentKind, static_cast<MapContentKind>(s.kind));
        StudyRun parallel = Run(*all, 8);
        ASSERT_TRUE(s.study(parallel));
        EXPECT_TRUE(SameGrids(*one, *all));
        // Something of each kind was painted.
        EXPECT_EQ(one->StudyImage.PaintedGrid().At(10, 10), 0);  // sea
        // Rules out that two blank images pass as equal.
        EXPECT_NE(one->StudyImage.PaintedGrid().At(150, 150), 0);
    }
}

TEST_F(QualityStudyRun, FmInterferenceLegendSeaAndExportCodes) {
    Enable(*one, 1);
    one->StudyForAmExport = true;
    StudyRun run = Run(*one, 1);
    ASSERT_TRUE(Study_FM_Interfernce(run));
    EXPECT_TRUE(run.outcome.legendSet);
    EXPECT_EQ(run.outcome.overlays, std::optional<bool>(true));
    // The progress stays for the overlay refresh (the FM quality studies end it first).
    EXPECT_EQ(ui.progressFrames, (std::vector<std::string>{"begin stop"}));
    EXPECT_TRUE(run.outcome.progressOpen);
    ASSERT_NE(one->legend.Current(levels), nullptr);
    // Eight captions, index 0 to 7, for the eight bands. The class for no value has no legend row,
    // so entry 8 stays hidden.
    const StudyLegend legend = *one->legend.Current(levels);
    EXPECT_EQ(legend.title, "Quality - Prot.Ratio Lack");
    EXPECT_EQ(legend.captions[0], "< 0 dB");
    EXPECT_EQ(legend.captions[1], " 0 to 10 dB");
    EXPECT_EQ(legend.captions[7], "> 60 dB");
    EXPECT_TRUE(legend.visible[7]);
    EXPECT_FALSE(legend.visible[8]);
    // A lone transmitter: no value anywhere; sea keeps 1000 too. StudyImage keeps the colours.
    EXPECT_EQ(one->StudyCodes.At(150, 150), 128);
    EXPECT_EQ(one->StudyCodes.At(10, 10), 128);
    EXPECT_EQ(one->StudyImage.PaintedGrid().At(150, 150), kWhite);
    EXPECT_EQ(one->StudyImage.PaintedGrid().At(10, 10), 0);
    EXPECT_EQ(one->CellClassGrid.At(5, 5), 1000);
    EXPECT_EQ(one->CellClassGrid.At(75, 75), 1000);
    EXPECT_EQ(one->TxClassGrid.At(3, 7, 9), 1000);

    // Painted white blended into the land, never grey.
    one->StudyForAmExport = false;
    ASSERT_TRUE(Study_FM_Interfernce(run));
    EXPECT_EQ(one->StudyImage.PaintedGrid().At(150, 150), kWhite);
    // Rows count from the south but surface lines from the top, so cell (75, 75) is found at x =
    // 301, y = 4 * 25 - 1 = 99. The blend of 0.9 comes from MapTransparency 90 and happens only on
    // the surface.
    EXPECT_EQ(surface.ColourAt(4 * 75 + 1, 4 * (N - 75) - 1), BlendColours(kLand, kWhite, 0.9f));
}

TEST_F(QualityStudyRun, FmQualityLoneWantedAndTheNetworkUnderFieldStrength) {
    Enable(*one, 1);
    one->StudyForAmExport = true;
    StudyRun run = Run(*one, 1);
    ASSERT_TRUE(Study_FM_Quality(run));
    // FM quality takes its progress down before the overlay refresh.
    EXPECT_EQ(ui.progressFrames, (std::vector<std::string>{"begin stop", "end"}));
    EXPECT_FALSE(run.outcome.progressOpen);
    EXPECT_EQ(one->StudyCodes.At(150, 150), 128);
    EXPECT_EQ(one->StudyImage.PaintedGrid().At(150, 150), kWhite);
    // Here a cell without a rating holds 0, on land and sea alike, where the interference study
    // stores 1000.
    EXPECT_EQ(one->CellClassGrid.At(75, 75), 0);
    EXPECT_EQ(one->CellClassGrid.At(5, 5), 0);  // sea
    one->StudyForAmExport = false;
    ASSERT_TRUE(Study_FM_Quality(run));
    EXPECT_EQ(one->StudyImage.PaintedGrid().At(150, 150), kWhite);
    EXPECT_EQ(surface.ColourAt(4 * 75 + 1, 4 * (N - 75) - 1), BlendColours(kLand, kWhite, 0.9f));

    // Two stations of one network on one frequency rate each other...
    Enable(*one, 2);
    // Neither station is marked as interferer, so any rating found must come from the two wanted
    // stations against each other.
    stations.Slot(1).TxFreqMHz = stations.Slot(0).TxFreqMHz;
    ASSERT_TRUE(Study_FM_Quality(run));
    int rated = 0;
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) rated += one->CellClassGrid.At(r, c) != 0;
    EXPECT_GT(rated, 0);
    // ... and no longer once "Field Strength" is selected and the map repainted.
    one->options.stCover.value = true;
    ASSERT_TRUE(Study_FM_Quality(run));
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) ASSERT_EQ(one->CellClassGrid.At(r, c), 0) << r << "," << c;
}

TEST_F(QualityStudyRun, IsofrequencyStoresColoursEvenForExport) {
    Enable(*one, 2, {1});
    one->StudyForAmExport = true;
    StudyRun run = Run(*one, 1);
    ASSERT_TRUE(interfe_isof(run));
    EXPECT_EQ(contentKind, MapContentKind::FmQuality);
    const std::int32_t v = one->StudyImage.PaintedGrid().At(150, 150);
    bool legendColour = false;
    // The image must hold one of the legend colours 1 to 6, as in a normal run, although the
    // export flag is set.
    for (int n = 1; n <= 6; ++n) legendColour = legendColour || v == one->LegendColour[static_cast<std::size_t>(n)];
    EXPECT_TRUE(legendColour) << v;
    EXPECT_EQ(one->StudyCodes.At(150, 150), kNoStudyCode);  // no code written
}

TEST_F(QualityStudyRun, CofdmExportCodesAndCellClasses) {
    service = "DAB VHF";
    cofdm.CofdmCN = 12;
    cofdm.CofdmGiTime = 50;
    Enable(*one, 3);
    one->StudyForAmExport = true;
    StudyRun run = Run(*one, 1);
    ASSERT_TRUE(Study_COFDM_Quality(run));
    EXPECT_EQ(contentKind, MapContentKind::CofdmQuality);
    std::array<int, 256> codes{};
    // Stops at 2N, leaving out the last column and row of the grid, so the total is 200 * 200 =
    // 40000 points. A code outside 0 to 255 makes at() throw and fails the test.
    for (int c = 0; c < 2 * N; ++c)
        for (int r = 0; r < 2 * N; ++r) ++codes.at(static_cast<std::size_t>(one->StudyCodes.At(c, r)));
    EXPECT_GT(codes[1], 0);
    EXPECT_GT(codes[2] + codes[3], 0);
    EXPECT_GT(codes[128], 0);  // sea
    // Each point must carry one of these four codes; a point left without one would make the sum
    // fall short.
    EXPECT_EQ(codes[1] + codes[2] + codes[3] + codes[128], 4 * N * N);
    // The same class that the point test gets where there is no wanted signal.
    EXPECT_EQ(one->CellClassGrid.At(5, 5), 3);  // sea
}

TEST_F(QualityStudyRun, AStopShowsNoStudyAndPutsTheFlagsBack) {
    Enable(*one, 3);
    contentKind = MapContentKind::Interference;
    int yields = 0;
    struct Stopper : ScriptedInteraction {
        std::function<void()> onYield;
        void Yield() override {
            // The scripted behaviour of the base class is kept, and the counter comes on top of
            // it.
            ScriptedInteraction::Yield();
            if (onYield) onYield();
        }
    } stopper;
    stopper.onYield = [&] {
        // The stop arrives at the tenth yield, when the study is already under way. A study that
        // yields fewer than ten times would finish and fail the test.
        if (++yields == 10) stop = true;
    };
    StudyRun run = Run(*one, 8);
    // A second run is put together from the parts of the first in order to swap in the stopper.
    // The values are given by position, so they must follow the order of the members in StudyRun.
    // The COFDM parameters and the antenna table are not handed over, which is enough for this
    // study.
    StudyRun stopped{run.studies, run.map, run.stations, run.propagation, run.levels, false, 90, false,
                     contentKind, stop, surface, 4.0, run.field, 8, stopper, run.clock, run.today, run.now};
    stopped.PrjService = "RADIO";
    EXPECT_FALSE(Study_FM_Interfernce(stopped));
    // The kind shown before, Interference, is not restored: after a stop the map counts as showing
    // nothing. The stop flag itself is cleared, so it cannot end the next study at once.
    EXPECT_EQ(contentKind, MapContentKind::Nothing);
    EXPECT_FALSE(stop);
    EXPECT_FALSE(one->StudyRunning);
    EXPECT_TRUE(one->StudyDate.empty());  // dated only when complete
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
