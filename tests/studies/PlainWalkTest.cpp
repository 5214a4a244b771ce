// The walks that compute corners ahead on all cores and work the points of a band out in parallel
// must leave exactly what the plain walk leaves, which computes each corner in its turn: the grids
// the study produces, the cell classes, the picture and the corner caches, bit for bit.
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"

#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/PixelSurface.h"
#include "core/PropagationSettings.h"
#include "core/ScriptedInteraction.h"
#include "startup/NewProject.h"
#include "stations/StationSlots.h"
#include "studies/StudyFrameWalk.h"
#include "studies/StudyState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kCentreLon = 15.55 * 3600;
constexpr double kCentreLat = 38.2 * 3600;
constexpr int kSlotsUsed = 6;
constexpr int kZeroColumn = 30;  // slot 1's net field is exactly 0 on this corner column
constexpr int kZeroRow = 44;     // and slot 3's on this corner row

std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

LevelScaleTable Levels() {
    LevelScaleTable t;
    const int thresholds[] = {74, 66, 60, 54};
    for (int k = 1; k <= 4; ++k) {
        t.LevelScaleValue(k) = static_cast<std::int16_t>(thresholds[k - 1]);
        t.LevelScaleColour(k) = Rgb(250, 60 * k, 10 * k);
    }
    t.LevelScaleColour(5) = Rgb(0, 100, 200);
    for (int k = 17; k <= 23; ++k) t.LevelScaleValue(k) = static_cast<std::int16_t>(10 * (k - 17));
    for (int k = 17; k <= 24; ++k) t.LevelScaleColour(k) = Rgb(10 * k, 200, 0);
    for (int k = 26; k <= 30; ++k) t.LevelScaleColour(k) = Rgb(0, 20 * k - 400, 250);
    t.LevelScaleValue(33) = 3;
    const int differences[] = {-20, -10, -5, 0, 5, 10, 20};
    for (int k = 0; k < 7; ++k) t.LevelScaleValue(35 + k) = static_cast<std::int16_t>(differences[k]);
    for (int k = 0; k < 8; ++k) t.LevelScaleColour(35 + k) = Rgb(20 * k, 30, 200 - 20 * k);
    return t;
}

enum class Kind { LineOfSight, FieldStrength, BestServer, FieldDifference, FmQuality, FmIsofrequency, FmInterference, Cofdm };

// One program's worth of study state and map picture.
struct Side {
    StudyState studies;
    PixelSurface surface;
    MapContentKind content = MapContentKind::Elevation;
    bool stop = false;
    ScriptedInteraction ui;
};

class PlainWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plain = new Side;
        fast = new Side;
    }
    static void TearDownTestSuite() {
        delete plain;
        delete fast;
        plain = fast = nullptr;
    }

    void Prepare(Side& side, int step, bool exportMode, Kind kind) {
        StudyState& s = side.studies;
        s.TxCornerGrids.ClearAllButAzimuth();
        s.TxCornerGrids.TxCornerAzimuth.Clear();
        s.TxFieldGrid.Clear();
        s.TxDelayGrid.Clear();
        s.TxLosGrid.Clear();
        s.TxClassGrid.Clear();
        s.CellClassGrid.Clear();
        s.StudyImage.Clear();
        s.LegendColour = {};
        s.CalcLevel = 0;
        s.StudyRunning = false;
        s.StudyResolution = step;
        s.StudyForAmExport = exportMode;
        s.StudyCodes.Fill(kNoStudyCode);
        s.options = {};
        switch (kind) {
        case Kind::FieldStrength:
        case Kind::LineOfSight: break;
        case Kind::BestServer:
            s.options.stCover.value = false;
            s.options.stBestSvr = {true, true};
            break;
        case Kind::FieldDifference:
            s.options.stCover.value = false;
            s.options.stDiffDB = {true, true};
            break;
        default: s.options.stCover.value = false; break;
        }
        s.columns = {};
        for (int k = 0; k < kSlotsUsed; ++k) s.columns.txEnable[static_cast<std::size_t>(k)] = true;
        s.columns.txInterf[4] = true;
        for (int c = 0; c < FineGrid<float>::kSize; ++c) {
            for (int r = 0; r < FineGrid<float>::kSize; ++r) {
                // Sea in a lopsided bay in the south-west and along a diagonal strip, so that the
                // blocks computed are not the same when rows and columns trade places.
                const bool sea = (c < N / 2 && r < N / 3) || (c - 2 * r > N / 2 && c - 2 * r < N / 2 + 12);
                s.FineHeightGrid.At(c, r) = sea ? 0.0f : 50.0f + static_cast<float>(c % 7);
                s.ElevationColourGrid.At(c, r) = Rgb(100 + c % 50, 150, 100 + r % 50);
            }
        }
        side.surface = PixelSurface(4 * N, 4 * N);
        side.content = MapContentKind::Elevation;
        side.stop = false;
    }

    // Each slot's field falls away from its own spot, with a terrain loss that varies from corner
    // to corner; along one corner column of slot 1 and one corner row of slot 3 the net field is
    // exactly 0, so those corners are computed again at each use.
    FieldResult Fake(ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) const {
        const GridPoint p = GeoToPixel(map, lon, lat);
        const long column = std::lround(p.x);
        const long row = std::lround(p.y);
        const double cx = N * (0.2 + 0.13 * slot);
        const double cy = N * (0.75 - 0.11 * slot);
        const double d = std::hypot(p.x - cx, p.y - cy);
        const float loss = static_cast<float>((column * 7 + row * 3 + slot) % 11);
        FieldResult r;
        r.E = static_cast<float>(88 - 45.0 * d / N) + loss;
        if ((slot == 1 && column == kZeroColumn) || (slot == 3 && row == kZeroRow)) r.E = loss;
        if (unknownSpots && slot == 0 && (column + 2 * row) % 9 == 0) r.E = std::numeric_limits<float>::quiet_NaN();
        r.loss1 = useTerrain ? loss : 0.0f;
        r.delay = static_cast<float>(d * 3.7 + 11 * slot);
        r.reverseAzimuth = static_cast<float>(std::fmod(37.0 * slot + p.x, 360.0));
        return r;
    }

    StudyRun Run(Side& side, bool plainWalk) {
        StudyRun run{.studies = side.studies,
                     .map = map,
                     .stations = stations,
                     .propagation = propagation,
                     .levels = levels,
                     .PropStudyOnSea = false,
                     .MapTransparency = 90,
                     .MapPrinting = false,
                     .MapContentKind = side.content,
                     .StudyStop = side.stop,
                     .surface = side.surface,
                     .MapCellPixels = 4.0,
                     .field = [this](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int t) {
                         return Fake(lon, lat, slot, t);
                     },
                     .workers = plainWalk ? 1 : 8,
                     .ui = side.ui,
                     .clock = [] { return 0.0; },
                     .today = [] { return std::string("14/12/2026"); },
                     .now = [] { return std::string("08:00:00"); },
                     .PopStop = nullptr};
        run.plainWalk = plainWalk;
        run.PrjService = service;
        run.cofdm = &cofdm;
        run.RxDiscrimination = &rx;
        return run;
    }

    void SetStations(int gridSize) {
        N = gridSize;
        // 20 km across: radii of 6 to 11 km end inside the map.
        SetMapWindowGeometry(map, kCentreLon, kCentreLat, 100000, N);
        map.MapGridSize = N;
        stations.TxLast = kSlotsUsed - 1;
        for (int k = 0; k < kSlotsUsed; ++k) {
            StationRecord& tx = stations.Slot(k);
            const ArcSecondPoint at = PixelToGeo(map, N * (0.2 + 0.13 * k), N * (0.75 - 0.11 * k));
            tx.TxLon = at.lon;
            tx.TxLat = at.lat;
            tx.TxRadiusKm = 6 + k;
            tx.TxChannel = k % 2 ? "12B" : "12A";
            tx.TxFreqMHz = 98.0 + 0.05 * k;
            tx.TxPolarization = static_cast<std::int16_t>(k % 3);
            tx.TxOffsetClass = static_cast<std::int16_t>(k % 3);
            tx.TxColour = Rgb(40 * k, 100, 255 - 40 * k);
        }
    }

    static inline Side* plain = nullptr;
    static inline Side* fast = nullptr;
    int N = 60;
    // Slot 0's field is unknown (not a number) on every ninth corner diagonal.
    bool unknownSpots = false;
    MapWindow map;
    StationSlots stations;
    PropagationSettings propagation;
    LevelScaleTable levels = Levels();
    CofdmParameterSet cofdm{};
    RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    std::string service = "RADIO";
};

// The first few places where the two sides differ, named; empty when they are the same. The walk
// writes fine points up to 2N + 3 and corners up to N + 2; slots that neither side ever used hold
// nothing to compare.
std::string Differences(const Side& a, const Side& b, int N) {
    std::string out;
    int count = 0;
    const auto note = [&](const char* grid, int k, int u, int v) {
        if (++count <= 6)
            out += std::string(grid) + "(" + std::to_string(k) + ", " + std::to_string(u) + ", " + std::to_string(v) + "); ";
    };
    const auto same = [](float u, float v) { return std::memcmp(&u, &v, sizeof(float)) == 0; };
    const StudyState& x = a.studies;
    const StudyState& y = b.studies;
    const int fine = std::min(FineGrid<float>::kSize, 2 * N + 4);
    const int corners = std::min(CornerGrid<float>::kSize, N + 3);
    const auto used = [&](const auto& one, const auto& other, int k) { return one.Allocated(k) || other.Allocated(k); };
    for (int k = 0; k < FineSlotGrid<float>::kSlots; ++k) {
        if (!used(x.TxFieldGrid, y.TxFieldGrid, k) && !used(x.TxClassGrid, y.TxClassGrid, k)) continue;
        for (int c = 0; c < fine; ++c)
            for (int r = 0; r < fine; ++r) {
                if (!same(x.TxFieldGrid.At(k, c, r), y.TxFieldGrid.At(k, c, r))) note("TxFieldGrid", k, c, r);
                if (!same(x.TxDelayGrid.At(k, c, r), y.TxDelayGrid.At(k, c, r))) note("TxDelayGrid", k, c, r);
                if (!same(x.TxLosGrid.At(k, c, r), y.TxLosGrid.At(k, c, r))) note("TxLosGrid", k, c, r);
                if (x.TxClassGrid.At(k, c, r) != y.TxClassGrid.At(k, c, r)) note("TxClassGrid", k, c, r);
            }
    }
    for (int c = 0; c < fine; ++c)
        for (int r = 0; r < fine; ++r)
            if (x.StudyImage.PaintedGrid().At(c, r) != y.StudyImage.PaintedGrid().At(c, r)) note("StudyImage", 0, c, r);
    for (int c = 0; c < fine; ++c)
        for (int r = 0; r < fine; ++r)
            if (x.StudyCodes.At(c, r) != y.StudyCodes.At(c, r)) note("StudyCodes", 0, c, r);
    for (int r = 0; r < corners; ++r)
        for (int c = 0; c < corners; ++c)
            if (x.CellClassGrid.At(r, c) != y.CellClassGrid.At(r, c)) note("CellClassGrid", 0, r, c);
    const TxCornerGrids& g = x.TxCornerGrids;
    const TxCornerGrids& h = y.TxCornerGrids;
    for (int k = 0; k < CornerGrid<float>::kSlots; ++k) {
        if (!used(g.TxCornerValid, h.TxCornerValid, k) && !used(g.TxCornerAzimuth, h.TxCornerAzimuth, k)) continue;
        for (int r = 0; r < corners; ++r)
            for (int c = 0; c < corners; ++c)
                if (!same(g.TxCornerLoss1.At(k, r, c), h.TxCornerLoss1.At(k, r, c)) ||
                    !same(g.TxCornerLoss2.At(k, r, c), h.TxCornerLoss2.At(k, r, c)) ||
                    g.TxCornerValid.At(k, r, c) != h.TxCornerValid.At(k, r, c) ||
                    g.TxCornerDone.At(k, r, c) != h.TxCornerDone.At(k, r, c) ||
                    !same(g.TxCornerField.At(k, r, c), h.TxCornerField.At(k, r, c)) ||
                    !same(g.TxCornerDelay.At(k, r, c), h.TxCornerDelay.At(k, r, c)) ||
                    !same(g.TxCornerAzimuth.At(k, r, c), h.TxCornerAzimuth.At(k, r, c)))
                    note("corner caches", k, r, c);
    }
    if (x.CalcLevel != y.CalcLevel) note("CalcLevel", 0, 0, 0);
    if (a.content != b.content) note("MapContentKind", 0, 0, 0);
    const std::size_t pixels = static_cast<std::size_t>(a.surface.Width()) * static_cast<std::size_t>(a.surface.Height());
    if (a.surface.Width() != b.surface.Width() || a.surface.Height() != b.surface.Height() ||
        (pixels > 0 && std::memcmp(a.surface.Data(), b.surface.Data(), sizeof(std::uint32_t) * pixels) != 0))
        note("picture", 0, 0, 0);
    if (count > 6) out += std::to_string(count - 6) + " more";
    return out;
}

// What the fixture must hold for the comparison to mean anything: both sides of a radius edge,
// sea blocks left out, and a corner still waiting to be computed again.
struct Coverage {
    bool insideAndBeyond = false;
    bool seaSkipped = false;
    bool retried = false;
};

Coverage WhatTheRunMet(const StudyState& s, int N) {
    Coverage m;
    bool inside = false, beyond = false;
    for (int c = 0; c < 2 * N; ++c)
        for (int r = 0; r < 2 * N; ++r) {
            const float f = s.TxFieldGrid.At(2, c, r);
            if (f == -1.0f) beyond = true;
            else if (f != 0.0f) inside = true;
        }
    m.insideAndBeyond = inside && beyond;
    // A sea block far from the coast keeps nothing computed.
    m.seaSkipped = s.TxFieldGrid.At(0, 2, 2) == 0.0f && s.TxCornerGrids.TxCornerValid.At(0, 2, 2) == 0;
    const TxCornerGrids& g = s.TxCornerGrids;
    for (int r = 0; r < 206 && !m.retried; ++r)
        m.retried = g.TxCornerValid.At(1, r, kZeroColumn) && !g.TxCornerDone.At(1, r, kZeroColumn) &&
                    g.TxCornerField.At(1, r, kZeroColumn) == 2.0f;
    return m;
}

// The area studies the walks are compared on: the study, the service it runs under and the map
// content it leaves.
struct AreaStudy {
    const char* name;
    Kind kind;
    bool (*study)(StudyRun&);
    const char* service;
    MapContentKind shows;
};

// The studies of the names, in that order; a name no study has fails the test.
std::vector<AreaStudy> AreaStudiesNamed(std::initializer_list<std::string_view> names) {
    static const AreaStudy all[] = {
        {"line of sight", Kind::LineOfSight, &Study_LoS, "RADIO", MapContentKind::LineOfSight},
        {"field strength", Kind::FieldStrength, &Study_Coverage, "RADIO", MapContentKind::Coverage},
        {"best server", Kind::BestServer, &Study_Coverage, "RADIO", MapContentKind::Coverage},
        {"field difference", Kind::FieldDifference, &Study_Coverage, "RADIO", MapContentKind::Coverage},
        {"FM quality", Kind::FmQuality, &Study_FM_Quality, "RADIO", MapContentKind::FmQuality},
        {"FM isofrequency", Kind::FmIsofrequency, &interfe_isof, "RADIO", MapContentKind::FmQuality},
        {"FM interference", Kind::FmInterference, &Study_FM_Interfernce, "RADIO", MapContentKind::Interference},
        {"TV interference", Kind::FmInterference, &Study_FM_Interfernce, "TV", MapContentKind::Interference},
        {"COFDM quality", Kind::Cofdm, &Study_COFDM_Quality, "DVBT", MapContentKind::CofdmQuality},
    };
    std::vector<AreaStudy> out;
    for (const std::string_view name : names) {
        const auto* found = std::find_if(std::begin(all), std::end(all), [name](const AreaStudy& a) { return a.name == name; });
        EXPECT_NE(found, std::end(all)) << name;
        if (found != std::end(all)) out.push_back(*found);
    }
    return out;
}

TEST_F(PlainWalk, TheFastWalksLeaveWhatThePlainWalkLeavesBitForBit) {
    const std::vector<AreaStudy> studies = AreaStudiesNamed({"line of sight", "field strength", "best server",
                                                              "field difference", "FM quality", "FM isofrequency",
                                                              "FM interference", "TV interference", "COFDM quality"});
    const struct {
        const char* name;
        int step;
        bool exportMode;
        int gridSize;
    } modes[] = {{"Draft, shown, N 60", 2, false, 60},
                 {"Fine, shown, N 60", 1, false, 60},
                 {"Draft, export, N 60", 2, true, 60},
                 {"Fine, export, N 60", 1, true, 60},
                 {"Draft, shown, N 45", 2, false, 45},
                 {"Fine, export, N 45", 1, true, 45}};
    // Line of sight runs the ITU models as free space and clears their losses at its end; under
    // free space it keeps its corners like the others.
    propagation.PropModelName = kModelFreeSpace;
    cofdm.CofdmCN = 12;
    cofdm.CofdmGiTime = 100;
    cofdm.CofdmRxToBestServer = 1;
    for (const auto& study : studies) {
        for (const auto& mode : modes) {
            SCOPED_TRACE(std::string(study.name) + ", " + mode.name);
            SetStations(mode.gridSize);
            service = study.service;
            for (Side* side : {plain, fast}) Prepare(*side, mode.step, mode.exportMode, study.kind);
            // A study on empty caches, then the same study again on what it left, as a repaint
            // reruns it; the corners of exactly 0 are computed again, from their stored losses.
            for (const char* pass : {"empty caches", "rerun"}) {
                SCOPED_TRACE(pass);
                StudyRun slow = Run(*plain, true);
                ASSERT_TRUE(study.study(slow));
                StudyRun quick = Run(*fast, false);
                ASSERT_TRUE(study.study(quick));
                EXPECT_EQ(plain->content, study.shows);
                EXPECT_EQ(Differences(*plain, *fast, N), "");
            }
            const Coverage met = WhatTheRunMet(plain->studies, N);
            EXPECT_TRUE(met.insideAndBeyond);
            EXPECT_TRUE(met.seaSkipped);
            EXPECT_TRUE(met.retried);
        }
    }
}

// A point whose value selects no class (a field difference over a field that is not a number) takes
// the class of the point painted before it, which may lie in the block before: on either walk, on
// a picture with pixels or without, the points carry the same classes.
TEST_F(PlainWalk, PointsThatSelectNoClassCarryTheClassBeforeThemOnEveryWalk) {
    const std::vector<AreaStudy> studies = AreaStudiesNamed({"field difference"});
    const struct {
        const char* name;
        int step;
        bool pixels;
    } modes[] = {{"Draft, shown", 2, true}, {"Fine, shown", 1, true}, {"Draft, unseen", 2, false}, {"Fine, unseen", 1, false}};
    propagation.PropModelName = kModelFreeSpace;
    unknownSpots = true;
    SetStations(60);
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        service = studies[0].service;
        for (Side* side : {plain, fast}) {
            Prepare(*side, mode.step, false, studies[0].kind);
            // Slot 1, the other, serves around slot 0, the wanted.
            for (int k = 2; k < kSlotsUsed; ++k) side->studies.columns.txEnable[static_cast<std::size_t>(k)] = false;
            if (!mode.pixels) side->surface = PixelSurface();
        }
        StudyRun slow = Run(*plain, true);
        ASSERT_TRUE(studies[0].study(slow));
        StudyRun quick = Run(*fast, false);
        ASSERT_TRUE(studies[0].study(quick));
        EXPECT_EQ(Differences(*plain, *fast, N), "");
        // In walk order (block rows from the south, blocks from the west, a block's points row by
        // row), each served point of an unknown wanted field shows what the land point before it
        // shows; sea blocks carry nothing.
        const StudyState& st = plain->studies;
        const float T4 = static_cast<float>(levels.LevelScaleValue(4));  // the lowest served field
        const int s = mode.step;
        std::int32_t before = 0;  // the class 0 colour, stored as 0
        int carried = 0, wrong = 0;
        for (int P2 = 0; P2 <= N; P2 += s)
            for (int P3 = 0; P3 <= N; P3 += s) {
                bool sea = P2 < N && P3 < N;
                for (int j = 1; j < 2 * s && sea; ++j)
                    for (int i = 1; i < 2 * s; ++i)
                        if (st.FineHeightGrid.At(2 * P3 + i, 2 * P2 + j) != 0) sea = false;
                if (sea) continue;
                for (int j = 0; j < 2 * s; ++j)
                    for (int i = 0; i < 2 * s; ++i) {
                        const int c = 2 * P3 + i, r = 2 * P2 + j;
                        const std::int32_t shown = st.StudyImage.PaintedGrid().At(c, r);
                        if (std::isnan(st.TxFieldGrid.At(0, c, r)) && st.TxFieldGrid.At(1, c, r) >= T4) {
                            ++carried;
                            if (shown != before) ++wrong;
                        } else {
                            before = shown;
                        }
                    }
            }
        EXPECT_GT(carried, 0);
        EXPECT_EQ(wrong, 0);
    }
    unknownSpots = false;
}

// A study nobody is shown paints into a picture without pixels: on either walk it leaves the
// colours, codes, classes, fields and corners of a study painted into a picture of the map's size.
TEST_F(PlainWalk, AStudyOnAPictureWithoutPixelsLeavesWhatAPaintedStudyLeaves) {
    const std::vector<AreaStudy> studies = AreaStudiesNamed({"line of sight", "field strength", "best server",
                                                              "field difference", "FM quality", "FM interference",
                                                              "COFDM quality"});
    const struct {
        const char* name;
        int step;
        bool exportMode;
    } modes[] = {{"Draft, shown", 2, false}, {"Fine, export", 1, true}};
    propagation.PropModelName = kModelFreeSpace;
    cofdm.CofdmCN = 12;
    cofdm.CofdmGiTime = 100;
    cofdm.CofdmRxToBestServer = 1;
    SetStations(60);
    for (const auto& study : studies) {
        for (const auto& mode : modes) {
            for (const bool plainWalk : {true, false}) {
                SCOPED_TRACE(std::string(study.name) + ", " + mode.name + (plainWalk ? ", plain walk" : ", fast walk"));
                service = study.service;
                for (Side* side : {plain, fast}) Prepare(*side, mode.step, mode.exportMode, study.kind);
                fast->surface = PixelSurface();
                StudyRun painted = Run(*plain, plainWalk);
                ASSERT_TRUE(study.study(painted));
                StudyRun unseen = Run(*fast, plainWalk);
                ASSERT_TRUE(study.study(unseen));
                EXPECT_EQ(fast->surface.Width(), 0);
                // The painted study did paint: its picture is no longer the white it started as.
                const std::uint32_t white = PixelSurface::PixelOf(Rgb(255, 255, 255));
                const std::uint32_t* pixels = plain->surface.Data();
                const std::size_t count = static_cast<std::size_t>(plain->surface.Width()) *
                                          static_cast<std::size_t>(plain->surface.Height());
                EXPECT_TRUE(std::any_of(pixels, pixels + count, [white](std::uint32_t p) { return p != white; }));
                // The pictures aside, both leave the same.
                fast->surface = plain->surface;
                EXPECT_EQ(Differences(*plain, *fast, N), "");
            }
        }
    }
}

// A study stopped mid-walk shows what the plain walk shows when stopped before the same block:
// the picture, the stored image, codes and cell classes of the blocks walked, nothing beyond, and
// no study on the map. The stop comes at the yield of a progress refresh in the middle of a band of
// block rows, whose points the fast walk has already worked out ahead. On a picture without pixels
// the fast walk paints its blocks at the band's end, not at each refresh: there the refresh is told
// by its status (the fast walk's progress starts where the corners computed ahead left it).
TEST_F(PlainWalk, AStoppedWalkLeavesWhatThePlainWalkLeavesWhenStoppedAtTheSameBlock) {
    const std::vector<AreaStudy> studies = AreaStudiesNamed(
        {"line of sight", "field strength", "best server", "field difference", "FM interference"});
    propagation.PropModelName = kModelFreeSpace;
    for (const bool pixels : {true, false}) {
        for (const auto& study : studies) {
            for (const int step : {1, 2}) {
                SCOPED_TRACE(std::string(study.name) + (step == 1 ? ", Fine" : ", Draft") +
                             (pixels ? "" : ", without pixels"));
                SetStations(60);
                service = study.service;
                // The first yield after fine row 79 is painted: the progress refresh of block row
                // 40, in the third band of 16 block rows of the Fine walk, the second of the Draft walk.
                const FinePixelRect row79 = FinePointPixels(10, 79, N, 4.0);
                for (Side* side : {plain, fast}) {
                    Prepare(*side, step, !pixels, study.kind);
                    if (pixels) {
                        const std::int32_t blank = side->surface.ColourAt(row79.left, row79.top);
                        side->ui.onYield = [side, row79, blank] {
                            if (side->surface.ColourAt(row79.left, row79.top) != blank) side->stop = true;
                        };
                    } else {
                        side->surface = PixelSurface();
                        side->ui.statusTexts.clear();
                        const double from = side == plain ? 0.0 : study_frame::kCornersAheadShare;
                        const std::string row40 = "Run Study...: " + FormatNumber(from + (1 - from) * 40.0 / N, "#0 %");
                        side->ui.onYield = [side, row40] {
                            if (!side->ui.statusTexts.empty() && side->ui.statusTexts.back() == row40) side->stop = true;
                        };
                    }
                }
                StudyRun slow = Run(*plain, true);
                EXPECT_FALSE(study.study(slow));
                StudyRun quick = Run(*fast, false);
                EXPECT_FALSE(study.study(quick));
                for (Side* side : {plain, fast}) side->ui.onYield = nullptr;

                EXPECT_EQ(fast->content, MapContentKind::Nothing);
                EXPECT_EQ(plain->content, MapContentKind::Nothing);
                EXPECT_EQ(fast->studies.CalcLevel, plain->studies.CalcLevel);
                const StudyState& x = plain->studies;
                const StudyState& y = fast->studies;
                int walked = 0, left = 0, differing = 0;
                for (int c = 0; c < 2 * N + 2; ++c) {
                    for (int r = 0; r < 2 * N + 2; ++r) {
                        const std::int32_t image = x.StudyImage.PaintedGrid().At(c, r);
                        if (image != y.StudyImage.PaintedGrid().At(c, r) || x.StudyCodes.At(c, r) != y.StudyCodes.At(c, r))
                            ++differing;
                        (r < 80 ? walked : left) += image != 0;
                    }
                }
                for (int r = 0; r < N + 2; ++r)
                    for (int c = 0; c < N + 2; ++c)
                        if (x.CellClassGrid.At(r, c) != y.CellClassGrid.At(r, c)) ++differing;
                EXPECT_EQ(differing, 0);
                EXPECT_GT(walked, 0);
                EXPECT_EQ(left, 0);  // fine rows 80 up (block row 40) are not stored
                if (pixels) {
                    EXPECT_EQ(std::memcmp(plain->surface.Data(), fast->surface.Data(),
                                          sizeof(std::uint32_t) * static_cast<std::size_t>(plain->surface.Width()) *
                                              static_cast<std::size_t>(plain->surface.Height())),
                              0);
                }
            }
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
