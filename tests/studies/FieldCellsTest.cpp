// The per-transmitter values of the map grid: the radius test of a block, the corner caches and
// their two levels of validity, the interpolated fine points, and the corners computed ahead of a
// walk on several threads ending bit for bit as the walk alone leaves them.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/FieldStrength.h"
#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/PropagationSettings.h"
#include "core/TerrainTiles.h"
#include "stations/StationSlots.h"
#include "studies/FieldCells.h"
#include "studies/StudyState.h"
#include "support/TempFolder.h"

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;  // arc-seconds per degree
constexpr int kSlots = CornerGrid<float>::kSlots;
constexpr int kCorners = CornerGrid<float>::kSize;
constexpr float kUntouched = 777;  // fine points a call must not write

// What the fake core returns at one corner.
struct CornerValues {
    float E = 0;
    float loss1 = 0;
    float loss2 = 0;
    float delay = 0;
    float azimuth = 0;
};

// A stand-in for the core: finds the corner back from the position and answers from `values`
// (with both losses 0 without terrain, as the core does), counting every call per corner.
// Callable from several threads; `values` must not change while a computation runs.
class FakeField {
public:
    using Values = std::function<CornerValues(int column, int row, int slot, int useTerrain)>;

    FakeField(const MapWindow& map, const StationSlots& stations)
        : map_(map), stations_(stations), counts_(static_cast<std::size_t>(kSlots) * kCorners * kCorners) {
        values = [this](int column, int row, int slot, int) { return Generic(column, row, slot); };
    }

    FieldResult operator()(ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) {
        const GridPoint g = GeoToPixel(map_, lon, lat);
        const int column = static_cast<int>(std::lround(g.x));
        const int row = static_cast<int>(std::lround(g.y));
        ++calls;
        if (useTerrain != 0) ++terrainCalls;
        ++counts_.at(Index(slot, row, column));
        const CornerValues v = values(column, row, slot, useTerrain);
        FieldResult r;
        r.E = v.E;
        r.loss1 = useTerrain != 0 ? v.loss1 : 0;
        r.loss2 = useTerrain != 0 ? v.loss2 : 0;
        r.delay = v.delay;
        r.reverseAzimuth = v.azimuth;
        return r;
    }

    // Field that follows the station's power, losses on a quarter-dB raster (sums exact in
    // Single), delays and azimuths with ties.
    CornerValues Generic(int column, int row, int slot) const {
        CornerValues v;
        v.E = static_cast<float>(50 + 0.37 * column - 0.21 * row + slot +
                                 10 * std::log10(stations_.Slot(slot).TxPowerW / 1000));
        v.loss1 = 1.25f + 0.25f * static_cast<float>((column * 13 + row * 7) % 17);
        v.loss2 = 0.5f * static_cast<float>((row + slot) % 5);
        v.delay = static_cast<float>(3.5 * column + 1.5 * row + 0.5 * slot);
        v.azimuth = static_cast<float>((column * 3 + row * 5) % 360) + 0.5f;
        return v;
    }

    int CallsAt(int slot, int row, int column) const { return counts_.at(Index(slot, row, column)); }
    void ResetCounts() {
        for (auto& c : counts_) c = 0;
        calls = 0;
        terrainCalls = 0;
    }

    Values values;
    std::atomic<int> calls{0};
    std::atomic<int> terrainCalls{0};

private:
    static std::size_t Index(int slot, int row, int column) {
        return (static_cast<std::size_t>(slot) * kCorners + static_cast<std::size_t>(row)) * kCorners +
               static_cast<std::size_t>(column);
    }
    const MapWindow& map_;
    const StationSlots& stations_;
    std::vector<std::atomic<int>> counts_;
};

class FieldCellsTest : public ::testing::Test {
protected:
    FieldCellsTest() {
        SetMapWindowGeometry(map, 15.55 * kS, 38.2 * kS, 200000, 200);
        StationRecord& tx = stations.Slot(0);
        tx.TxLon = 15.55 * kS;  // the map centre
        tx.TxLat = 38.2 * kS;
        tx.TxRadiusKm = 100;
    }

    FieldCellContext Context(int step) const { return {map, stations, field, step}; }

    // Fine points of slot 0 around block (plo, pla) set to kUntouched, one block beyond each side.
    void MarkAround(int plo, int pla, int s) {
        for (int c = 2 * plo - 2 * s; c < 2 * plo + 4 * s; ++c) {
            for (int r = 2 * pla - 2 * s; r < 2 * pla + 4 * s; ++r) {
                studies->TxFieldGrid.At(0, c, r) = kUntouched;
                studies->TxDelayGrid.At(0, c, r) = kUntouched;
                studies->TxLosGrid.At(0, c, r) = kUntouched;
            }
        }
    }

    // Fine points of slot 0 around the block not written by it stay kUntouched.
    void ExpectOnlyBlockWritten(int plo, int pla, int s) {
        for (int c = 2 * plo - 2 * s; c < 2 * plo + 4 * s; ++c) {
            for (int r = 2 * pla - 2 * s; r < 2 * pla + 4 * s; ++r) {
                const bool inBlock = c >= 2 * plo && c < 2 * plo + 2 * s && r >= 2 * pla && r < 2 * pla + 2 * s;
                if (inBlock) continue;
                EXPECT_EQ(studies->TxFieldGrid.At(0, c, r), kUntouched) << c << "," << r;
            }
        }
    }

    // Latitude of a station on the meridian of corner (column, row), north of it, whose distance
    // from the corner as the radius test computes it is exactly `metres`.
    double StationLatAt(int column, int row, float metres) const {
        const ArcSecondPoint p = PixelToGeo(map, column, row);
        double lo = p.lat;
        double hi = p.lat + metres / 20.0;  // about 1.5 times as far
        for (int k = 0; k < 200; ++k) {
            const double mid = (lo + hi) / 2;
            const float d = static_cast<float>(GeodesicDistance(mid, p.lat, p.lon, p.lon));
            if (d == metres) return mid;
            (d < metres ? lo : hi) = mid;
        }
        return std::nan("");
    }

    MapWindow map;
    StationSlots stations;
    FakeField fake{map, stations};
    CornerFieldFunction field = [this](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int t) {
        return fake(lon, lat, slot, t);
    };
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
};

TEST_F(FieldCellsTest, FirstCornerAloneDecidesTheRadius) {
    // Draft block (50, 60); the station due north of its first corner, so the block's northern
    // corners lie 400 m nearer and inside the radius in every case.
    struct Case {
        float metres;
        bool computed;
    };
    const Case cases[] = {{10000, true}, {10001, false}, {9999, true}};
    const int plo = 50, pla = 60, s = 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.metres);
        studies = std::make_unique<StudyState>();
        fake.ResetCounts();
        StationRecord& tx = stations.Slot(0);
        tx.TxLon = PixelToGeo(map, plo, pla).lon;
        tx.TxLat = StationLatAt(plo, pla, k.metres);
        ASSERT_FALSE(std::isnan(tx.TxLat));
        tx.TxRadiusKm = 10;
        MarkAround(plo, pla, s);

        Calcolo_fine(plo, pla, 0, Context(s), *studies);

        EXPECT_EQ(fake.calls, k.computed ? 4 : 0);
        EXPECT_EQ(studies->TxCornerGrids.TxCornerDone.At(0, pla + s, plo + s), k.computed ? 1 : 0);
        for (int c = 2 * plo; c < 2 * plo + 2 * s; ++c) {
            for (int r = 2 * pla; r < 2 * pla + 2 * s; ++r) {
                if (k.computed) {
                    EXPECT_NE(studies->TxFieldGrid.At(0, c, r), -1);
                    EXPECT_NE(studies->TxFieldGrid.At(0, c, r), kUntouched);
                } else {
                    EXPECT_EQ(studies->TxFieldGrid.At(0, c, r), -1);
                    EXPECT_EQ(studies->TxDelayGrid.At(0, c, r), -1);
                    EXPECT_EQ(studies->TxLosGrid.At(0, c, r), -1);
                }
            }
        }
        ExpectOnlyBlockWritten(plo, pla, s);
    }
}

TEST_F(FieldCellsTest, FinePointsTakeTheBilinearWeights) {
    // Corner net fields (south-west, south-east, north-west, north-east); delays and first loss
    // terms follow the field linearly (delay = 100 + (F - 40) / 2, loss1 = F / 2 - 16), so the
    // fine points must keep that relation too.
    struct Case {
        const char* name;
        int step;
        std::array<float, 4> corners;
        std::vector<std::vector<float>> expected;  // [i][j]: column offset, then row offset
    };
    const Case cases[] = {
        {"Fine", 1, {40, 48, 56, 72}, {{40, 48}, {44, 54}}},
        {"Draft",
         2,
         {40, 48, 56, 72},
         {{40, 44, 48, 52}, {42, 46.5f, 51, 55.5f}, {44, 49, 54, 59}, {46, 51.5f, 57, 62.5f}}},
        {"interpolated 0 stored as 2", 1, {-4, 4, -4, 4}, {{-4, -4}, {2, 2}}},
    };
    const int plo = 10, pla = 20;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        studies = std::make_unique<StudyState>();
        const int s = k.step;
        fake.values = [&](int column, int row, int, int) {
            const int corner = (column - plo) / s + 2 * ((row - pla) / s);
            const float f = k.corners.at(static_cast<std::size_t>(corner));
            CornerValues v;
            v.loss1 = f / 2 - 16;
            v.loss2 = 0.5f;
            v.E = f + v.loss1 + v.loss2;
            v.delay = 100 + (f - 40) / 2;
            return v;
        };
        MarkAround(plo, pla, s);

        Calcolo_fine(plo, pla, 0, Context(s), *studies);

        for (int i = 0; i < 2 * s; ++i) {
            for (int j = 0; j < 2 * s; ++j) {
                const float F = k.expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                const float unzeroed = F == 2 ? 0 : F;
                EXPECT_EQ(studies->TxFieldGrid.At(0, 2 * plo + i, 2 * pla + j), F) << i << "," << j;
                EXPECT_EQ(studies->TxDelayGrid.At(0, 2 * plo + i, 2 * pla + j), 100 + (unzeroed - 40) / 2);
                EXPECT_EQ(studies->TxLosGrid.At(0, 2 * plo + i, 2 * pla + j), unzeroed / 2 - 16);
            }
        }
        ExpectOnlyBlockWritten(plo, pla, s);
    }
}

TEST_F(FieldCellsTest, NetFieldZeroIsStoredAsTwoAndRecomputedAtTheNextUse) {
    // South-west corner: 30 - 20 - 10 = 0 with terrain; 35 without.
    const int plo = 10, pla = 20;
    fake.values = [&](int column, int row, int slot, int useTerrain) {
        if (column != plo || row != pla) return fake.Generic(column, row, slot);
        return CornerValues{useTerrain != 0 ? 30.0f : 35.0f, 20, 10, 4, 90};
    };
    const TxCornerGrids& g = studies->TxCornerGrids;

    Calcolo_fine(plo, pla, 0, Context(1), *studies);
    EXPECT_EQ(fake.terrainCalls, 4);
    EXPECT_EQ(g.TxCornerField.At(0, pla, plo), 2);
    EXPECT_EQ(g.TxCornerDone.At(0, pla, plo), 0);
    EXPECT_EQ(g.TxCornerValid.At(0, pla, plo), 1);
    EXPECT_EQ(studies->TxFieldGrid.At(0, 2 * plo, 2 * pla), 2);

    Calcolo_fine(plo, pla, 0, Context(1), *studies);
    EXPECT_EQ(fake.calls, 5);
    EXPECT_EQ(fake.terrainCalls, 4);  // valid now: free space only, the losses kept
    EXPECT_EQ(fake.CallsAt(0, pla, plo), 2);
    EXPECT_EQ(g.TxCornerField.At(0, pla, plo), 5);
    EXPECT_EQ(g.TxCornerDone.At(0, pla, plo), 1);
    EXPECT_EQ(studies->TxFieldGrid.At(0, 2 * plo, 2 * pla), 5);

    Calcolo_fine(plo, pla, 0, Context(1), *studies);
    EXPECT_EQ(fake.calls, 5);
}

TEST_F(FieldCellsTest, DelayAndAzimuthRoundHalfToEven) {
    struct Case {
        float delay;
        float azimuth;
        float storedDelay;
        float storedAzimuth;
    };
    const Case cases[] = {
        {12.5f, 90.5f, 12, 90}, {13.5f, 91.5f, 14, 92}, {12.49f, 0.51f, 12, 1}, {2.5f, 359.5f, 2, 360},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.delay);
        studies->TxCornerGrids.TxCornerDone.Clear();
        fake.values = [&](int, int, int, int) { return CornerValues{60, 1, 2, k.delay, k.azimuth}; };
        Calcolo_fine(30, 30, 0, Context(2), *studies);
        EXPECT_EQ(studies->TxCornerGrids.TxCornerDelay.At(0, 30, 30), k.storedDelay);
        EXPECT_EQ(studies->TxCornerGrids.TxCornerAzimuth.At(0, 30, 30), k.storedAzimuth);
        EXPECT_EQ(studies->TxDelayGrid.At(0, 60, 60), k.storedDelay);
    }
}

TEST_F(FieldCellsTest, SecondCallComputesNothingAndWritesTheSameValues) {
    const int plo = 40, pla = 42, s = 2;
    Calcolo_fine(plo, pla, 0, Context(s), *studies);
    ASSERT_EQ(fake.calls, 4);
    ASSERT_EQ(fake.terrainCalls, 4);
    const auto blockValues = [&] {
        std::vector<float> values;
        for (int c = 2 * plo; c < 2 * plo + 2 * s; ++c) {
            for (int r = 2 * pla; r < 2 * pla + 2 * s; ++r) {
                values.push_back(studies->TxFieldGrid.At(0, c, r));
                values.push_back(studies->TxDelayGrid.At(0, c, r));
                values.push_back(studies->TxLosGrid.At(0, c, r));
            }
        }
        return values;
    };
    const std::vector<float> first = blockValues();
    MarkAround(plo, pla, s);

    Calcolo_fine(plo, pla, 0, Context(s), *studies);

    EXPECT_EQ(fake.calls, 4);
    const std::vector<float> second = blockValues();
    EXPECT_EQ(second, first);
}

TEST_F(FieldCellsTest, ValidCornerNotDoneIsComputedWithoutTerrainKeepingItsLosses) {
    // As a project file leaves the corners: losses known, field not computed.
    const int plo = 70, pla = 80;
    TxCornerGrids& g = studies->TxCornerGrids;
    for (const int row : {pla, pla + 1}) {
        for (const int column : {plo, plo + 1}) {
            g.TxCornerValid.At(0, row, column) = 1;
            g.TxCornerLoss1.At(0, row, column) = 3;
            g.TxCornerLoss2.At(0, row, column) = 4;
        }
    }
    fake.values = [&](int, int, int, int) {
        const float E = static_cast<float>(60 + 10 * std::log10(stations.Slot(0).TxPowerW / 1000));
        return CornerValues{E, 11, 12, 5, 6};
    };

    stations.Slot(0).TxPowerW = 1000;
    Calcolo_fine(plo, pla, 0, Context(1), *studies);
    EXPECT_EQ(fake.calls, 4);
    EXPECT_EQ(fake.terrainCalls, 0);
    EXPECT_EQ(g.TxCornerField.At(0, pla + 1, plo + 1), 53);

    // The station editor stores a new power: only Done is cleared.
    stations.Slot(0).TxPowerW = 10000;
    g.TxCornerDone.Clear();
    Calcolo_fine(plo, pla, 0, Context(1), *studies);
    EXPECT_EQ(fake.terrainCalls, 0);
    for (const int row : {pla, pla + 1}) {
        for (const int column : {plo, plo + 1}) {
            EXPECT_EQ(g.TxCornerField.At(0, row, column), 63);
            EXPECT_EQ(g.TxCornerLoss1.At(0, row, column), 3);
            EXPECT_EQ(g.TxCornerLoss2.At(0, row, column), 4);
            EXPECT_EQ(g.TxCornerDone.At(0, row, column), 1);
        }
    }
    EXPECT_EQ(studies->TxFieldGrid.At(0, 2 * plo, 2 * pla), 63);
    EXPECT_EQ(studies->TxLosGrid.At(0, 2 * plo, 2 * pla), 3);
}

// Walks ahead of the corner pre-computation, over a 40-cell map with three enabled slots of four.
class PrecomputeTest : public FieldCellsTest {
protected:
    static constexpr int kN = 40;
    const std::vector<int> slots{0, 2, 3};

    PrecomputeTest() {
        SetMapWindowGeometry(map, 15.55 * kS, 38.2 * kS, 200000, kN);  // 1 km cells
        const struct {
            double east, north;  // cells from the south-west corner
            int radiusKm;
        } placed[] = {{20, 20, 100}, {5, 5, 3}, {30, 12, 9}, {-10, 45, 30}};
        for (int k = 0; k < 4; ++k) {
            StationRecord& tx = stations.Slot(k);
            const ArcSecondPoint p = PixelToGeo(map, placed[k].east, placed[k].north);
            tx.TxLon = p.lon;
            tx.TxLat = p.lat;
            tx.TxRadiusKm = placed[k].radiusKm;
        }
        // Some corners come out at a net field of exactly 0 with terrain, another value without.
        fake.values = [this](int column, int row, int slot, int useTerrain) {
            CornerValues v = fake.Generic(column, row, slot);
            if (IsZeroCorner(column, row, slot)) v.E = useTerrain != 0 ? v.loss1 + v.loss2 : 41.5f;
            return v;
        };
    }

    static bool IsZeroCorner(int column, int row, int slot) { return (column * 7 + row * 3 + slot) % 23 == 0; }

    // What a project file and an earlier study leave: valid corners without a field in slot 0,
    // done corners in slot 2.
    static void Prepare(StudyState& st) {
        TxCornerGrids& g = st.TxCornerGrids;
        for (int row = 0; row <= kN + 2; ++row) {
            for (int column = 0; column <= kN + 2; ++column) {
                if (row % 3 == 0) {
                    g.TxCornerValid.At(0, row, column) = 1;
                    g.TxCornerLoss1.At(0, row, column) = 6.5f;
                    g.TxCornerLoss2.At(0, row, column) = 0.25f;
                }
                if ((row + column) % 4 == 1) {
                    g.TxCornerValid.At(2, row, column) = 1;
                    g.TxCornerDone.At(2, row, column) = 1;
                    g.TxCornerField.At(2, row, column) = 77;
                    g.TxCornerDelay.At(2, row, column) = 9;
                    g.TxCornerLoss1.At(2, row, column) = 1.75f;
                }
            }
        }
    }

    // The coverage walk's blocks, rows and columns 0..N, with some sea blocks left out.
    static std::vector<StudyBlock> Blocks(int s) {
        std::vector<StudyBlock> blocks;
        for (int pla = 0; pla <= kN; pla += s) {
            for (int plo = 0; plo <= kN; plo += s) {
                if ((plo / s + 2 * (pla / s)) % 7 != 3) blocks.push_back({plo, pla});
            }
        }
        return blocks;
    }

    void Walk(const std::vector<StudyBlock>& blocks, int s, StudyState& st) {
        for (const StudyBlock& b : blocks) {
            for (const int slot : slots) Calcolo_fine(b.plo, b.pla, slot, Context(s), st);
        }
    }

    static void ExpectSameBits(const StudyState& a, const StudyState& b) {
        const auto same = [](const auto& x, const auto& y) {
            return std::bit_cast<std::uint32_t>(static_cast<float>(x)) ==
                   std::bit_cast<std::uint32_t>(static_cast<float>(y));
        };
        const TxCornerGrids& ga = a.TxCornerGrids;
        const TxCornerGrids& gb = b.TxCornerGrids;
        int differences = 0;
        for (int slot = 0; slot < kSlots; ++slot) {
            for (int row = 0; row < kCorners; ++row) {
                for (int column = 0; column < kCorners; ++column) {
                    const auto differs = [&](const auto& grid) {
                        return !same((ga.*grid).At(slot, row, column), (gb.*grid).At(slot, row, column));
                    };
                    differences += differs(&TxCornerGrids::TxCornerLoss1) + differs(&TxCornerGrids::TxCornerLoss2) +
                                   differs(&TxCornerGrids::TxCornerValid) + differs(&TxCornerGrids::TxCornerDone) +
                                   differs(&TxCornerGrids::TxCornerField) + differs(&TxCornerGrids::TxCornerDelay) +
                                   differs(&TxCornerGrids::TxCornerAzimuth);
                }
            }
            for (int c = 0; c < FineSlotGrid<float>::kSize; ++c) {
                for (int r = 0; r < FineSlotGrid<float>::kSize; ++r) {
                    differences += !same(a.TxFieldGrid.At(slot, c, r), b.TxFieldGrid.At(slot, c, r));
                    differences += !same(a.TxDelayGrid.At(slot, c, r), b.TxDelayGrid.At(slot, c, r));
                    differences += !same(a.TxLosGrid.At(slot, c, r), b.TxLosGrid.At(slot, c, r));
                }
            }
        }
        EXPECT_EQ(differences, 0);
    }

    // Per slot, row and column (flattened), the calls made so far.
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (int slot = 0; slot < kSlots; ++slot) {
            for (int row = 0; row < kCorners; ++row) {
                for (int column = 0; column < kCorners; ++column) counts.push_back(fake.CallsAt(slot, row, column));
            }
        }
        return counts;
    }
};

TEST_F(PrecomputeTest, DraftThenFineMatchTheSequentialWalkWithEachCornerComputedOnce) {
    // The reference: the walks alone, Draft and then Fine over the caches Draft left.
    auto reference = std::make_unique<StudyState>();
    auto afterDraft = std::make_unique<StudyState>();
    Prepare(*reference);
    std::vector<int> walkCounts[3];  // by step: [2] Draft, [1] Fine
    for (const int s : {2, 1}) {
        fake.ResetCounts();
        Walk(Blocks(s), s, *reference);
        walkCounts[s] = Counts();
        if (s == 2) *afterDraft = *reference;
    }
    int zeroRecomputed = 0;
    for (const int n : walkCounts[2]) zeroRecomputed += n > 1;
    ASSERT_GT(zeroRecomputed, 0);  // the zero corners do occur

    for (const int workers : {1, 8}) {
        SCOPED_TRACE(workers);
        auto st = std::make_unique<StudyState>();
        Prepare(*st);
        for (const int s : {2, 1}) {
            SCOPED_TRACE(s);
            const std::vector<StudyBlock> blocks = Blocks(s);
            fake.ResetCounts();
            ASSERT_TRUE(PrecomputeCorners(blocks, slots, Context(s), st->TxCornerGrids, workers));
            const std::vector<int> ahead = Counts();
            int wrong = 0;
            for (std::size_t k = 0; k < ahead.size(); ++k) wrong += ahead[k] != (walkCounts[s][k] > 0 ? 1 : 0);
            EXPECT_EQ(wrong, 0);

            fake.ResetCounts();
            Walk(blocks, s, *st);
            // Only the zero corners are computed again by the walk, as the walk alone does.
            const std::vector<int> during = Counts();
            int extra = 0;
            for (int slot = 0; slot < kSlots; ++slot) {
                for (int row = 0; row < kCorners; ++row) {
                    for (int column = 0; column < kCorners; ++column) {
                        const std::size_t k =
                            (static_cast<std::size_t>(slot) * kCorners + static_cast<std::size_t>(row)) * kCorners +
                            static_cast<std::size_t>(column);
                        if (!IsZeroCorner(column, row, slot)) extra += during[k];
                    }
                }
            }
            EXPECT_EQ(extra, 0);
            ExpectSameBits(s == 2 ? *afterDraft : *reference, *st);
        }
    }
}

TEST_F(PrecomputeTest, ProgressOnTheCallingThreadAndStop) {
    const std::vector<StudyBlock> blocks = Blocks(1);
    const std::thread::id caller = std::this_thread::get_id();

    // A stop before the start computes nothing.
    {
        auto st = std::make_unique<StudyState>();
        fake.ResetCounts();
        EXPECT_FALSE(PrecomputeCorners(blocks, slots, Context(1), st->TxCornerGrids, 8, {}, [] { return true; }));
        EXPECT_EQ(fake.calls, 0);
    }
    // A complete run reports on the calling thread only, ending at all rows done.
    {
        auto st = std::make_unique<StudyState>();
        std::mutex m;
        std::set<std::thread::id> reporters;
        int lastDone = -1, lastTotal = -1;
        const bool complete = PrecomputeCorners(
            blocks, slots, Context(1), st->TxCornerGrids, 8,
            [&](int done, int total) {
                std::lock_guard lock(m);
                reporters.insert(std::this_thread::get_id());
                lastDone = done;
                lastTotal = total;
            },
            [] { return false; });
        EXPECT_TRUE(complete);
        EXPECT_EQ(reporters, std::set<std::thread::id>{caller});
        EXPECT_EQ(lastDone, kN + 2);  // corner rows 0..N+1
        EXPECT_EQ(lastTotal, kN + 2);
    }
    // A stop answered once (the question clears what it reports) still ends the run as stopped.
    {
        auto st = std::make_unique<StudyState>();
        int asked = 0;
        EXPECT_FALSE(
            PrecomputeCorners(blocks, slots, Context(1), st->TxCornerGrids, 8, {}, [&] { return ++asked == 2; }));
    }
    // A stop after three rows leaves whole rows: the corner rows from the south, each complete.
    {
        auto st = std::make_unique<StudyState>();
        int reported = 0;
        const bool complete = PrecomputeCorners(
            blocks, slots, Context(1), st->TxCornerGrids, 1, [&](int done, int) { reported = done; },
            [&] { return reported >= 3; });
        EXPECT_FALSE(complete);
        const TxCornerGrids& g = st->TxCornerGrids;
        for (int row = 0; row <= kN + 1; ++row) {
            EXPECT_EQ(g.TxCornerValid.At(0, row, 20), row < 3 ? 1 : 0) << row;
        }
    }
}

TEST(PrecomputeRadiusTest, EveryBlockIsInsideExactlyWhenTheGeodesicSaysSo) {
    // The radius tests ahead of a walk against the geodesic itself, block by block: circles
    // crossing the window at several latitudes, a corner exactly at the radius, radii of 0 and
    // 1 km, and stations far off (a continent away, past a quarter of the globe).
    struct Case {
        const char* what;
        double lon, lat;        // map centre, degrees
        double txLon, txLat;    // station, degrees
        std::int32_t radiusKm;  // -1: the whole kilometres from the station to the map centre
        bool crosses;  // the circle crosses the window
    };
    const Case cases[] = {
        {"Strait", 15.55, 38.2, 15.55, 38.2, 30, true},
        {"Strait, circle off centre", 15.55, 38.2, 15.2, 38.0, 60, true},
        {"equator", 0.3, 0.0, 0.3, 0.05, 35, true},
        {"north cape", 25.8, 71.0, 25.4, 71.1, 25, true},
        {"near the pole", 10.0, 88.5, 30.0, 88.6, 60, true},
        {"radius 0", 15.55, 38.2, 15.55, 38.2, 0, false},
        {"radius 1 km", 15.55, 38.2, 15.55, 38.2, 1, true},
        {"a continent away", 15.55, 38.2, 2.35, 48.85, -1, true},  // -1: the distance to the centre
        {"the far side", 15.55, 38.2, -160.0, -30.0, 19000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapWindow map;
        SetMapWindowGeometry(map, c.lon * kS, c.lat * kS, 400000, 200);
        StationSlots stations;
        StationRecord& tx = stations.Slot(1);
        tx.TxLon = c.txLon * kS;
        tx.TxLat = c.txLat * kS;
        tx.TxRadiusKm = c.radiusKm;
        if (c.radiusKm < 0)
            tx.TxRadiusKm = static_cast<std::int32_t>(
                GeodesicDistance(c.lat * kS, tx.TxLat, c.lon * kS, tx.TxLon) / 1000);
        if (c.radiusKm == 0) {
            const ArcSecondPoint corner = PixelToGeo(map, 100, 100);
            tx.TxLon = corner.lon;
            tx.TxLat = corner.lat;
        }
        if (c.radiusKm == 1) {
            // A corner exactly 1000 m from the station as the geodesic gives it.
            const ArcSecondPoint corner = PixelToGeo(map, 100, 100);
            tx.TxLon = corner.lon;
            double lo = corner.lat;
            double hi = corner.lat + 60;
            for (int k = 0; k < 200; ++k) {
                const double mid = (lo + hi) / 2;
                (static_cast<float>(GeodesicDistance(mid, corner.lat, corner.lon, corner.lon)) < 1000 ? lo : hi) = mid;
            }
            tx.TxLat = hi;
            ASSERT_EQ(static_cast<float>(GeodesicDistance(tx.TxLat, corner.lat, tx.TxLon, corner.lon)), 1000.0f);
        }
        const CornerFieldFunction field = [](ArcSecondCoordinate, ArcSecondCoordinate, int, int) {
            FieldResult r;
            r.E = 60;
            return r;
        };
        std::vector<StudyBlock> blocks;
        for (int pla = 0; pla < 200; ++pla)
            for (int plo = 0; plo < 200; ++plo) blocks.push_back({plo, pla});
        auto studies = std::make_unique<StudyState>();
        std::vector<std::uint8_t> within;
        ASSERT_TRUE(PrecomputeCorners(blocks, {1}, {map, stations, field, 1}, studies->TxCornerGrids, 4, {}, {},
                                      &within));
        ASSERT_EQ(within.size(), blocks.size());
        int inside = 0;
        int wrong = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const ArcSecondPoint p = PixelToGeo(map, blocks[b].plo, blocks[b].pla);
            const float d = static_cast<float>(GeodesicDistance(p.lat, tx.TxLat, p.lon, tx.TxLon));
            const bool expected = static_cast<double>(d) <= tx.TxRadiusKm * 1000.0;
            inside += expected;
            wrong += (within[b] != 0) != expected;
        }
        EXPECT_EQ(wrong, 0);
        if (c.crosses) {
            EXPECT_GT(inside, 0);
            EXPECT_LT(inside, static_cast<int>(blocks.size()));
        }
        if (c.radiusKm == 0) {
            EXPECT_EQ(inside, 1);  // the corner under the station
        }
    }
}

// A block is sea when every fine point inside it (not on its edges, which the neighbours share)
// stands at exactly 0 m: one raised point anywhere in the square around the block decides.
TEST(SeaBlockTest, OnlyTheBlocksInteriorPointsDecide) {
    for (const int step : {1, 2}) {
        const int plo = 37;  // a block away from the grid's edges, columns and rows apart
        const int pla = 52;
        for (int a = -1; a <= 2 * step + 1; ++a)
            for (int b = -1; b <= 2 * step + 1; ++b) {
                auto studies = std::make_unique<StudyState>();
                studies->FineHeightGrid.Fill(0);
                studies->FineHeightGrid.At(2 * plo + a, 2 * pla + b) = 12;
                const bool interior = a >= 1 && a <= 2 * step - 1 && b >= 1 && b <= 2 * step - 1;
                EXPECT_EQ(SeaBlock(*studies, plo, pla, step), !interior) << "step " << step << ", " << a << ", " << b;
            }
        auto studies = std::make_unique<StudyState>();
        studies->FineHeightGrid.Fill(0);
        studies->FineHeightGrid.At(2 * plo + 1, 2 * pla + 1) = -0.0f;
        EXPECT_TRUE(SeaBlock(*studies, plo, pla, step));
        studies->FineHeightGrid.At(2 * plo + 1, 2 * pla + 1) = std::nanf("");
        EXPECT_FALSE(SeaBlock(*studies, plo, pla, step));
        EXPECT_THROW(static_cast<void>(SeaBlock(*studies, plo, 203, step)), std::out_of_range);
        EXPECT_THROW(static_cast<void>(SeaBlock(*studies, 203, pla, step)), std::out_of_range);
    }
}

TEST(CornerFieldOfTest, CallsTheCoreWithTheCurrentModel) {
    test::TempFolder folder;  // no tiles: sea everywhere
    TileCache tiles(folder.File("geo"));
    StationSlots stations;
    StationRecord& tx = stations.Slot(3);
    tx.TxLon = 15.5 * kS;
    tx.TxLat = 38.2 * kS;
    tx.TxHeightAsl = 120;
    tx.TxDelayUs = 7;
    PropagationSettings prop;
    prop.PropModelName = kModelP1812;
    MapWindow map;
    map.DeltaN = 45;
    map.N0 = 325;
    const FieldContext ctx{tiles, stations, prop, map, nullptr, nullptr};
    const CornerFieldFunction f = CornerFieldOf(ctx);
    for (const int useTerrain : {0, 1}) {
        SCOPED_TRACE(useTerrain);
        const FieldResult got = f(15.6 * kS, 38.25 * kS, 3, useTerrain);
        const FieldResult want = FieldStrengthAt(ctx, 15.6 * kS, 38.25 * kS, 3, useTerrain).result;
        EXPECT_EQ(got.E, want.E);
        EXPECT_EQ(got.loss1, want.loss1);
        EXPECT_EQ(got.loss2, want.loss2);
        EXPECT_EQ(got.delay, want.delay);
        EXPECT_EQ(got.reverseAzimuth, want.reverseAzimuth);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
