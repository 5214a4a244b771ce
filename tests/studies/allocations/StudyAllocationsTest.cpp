// Area studies allocate nothing per field: once a worker thread has computed its first field (and
// so grown its profile buffer and model scratch), neither the field computation nor the rest of
// the study's work on that thread asks the heap for anything. The study's own set-up on the
// calling thread (grids, working arrays) does not count.
//
// This program replaces the global allocation functions with counting ones, which is why it is a
// program of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/PixelSurface.h"
#include "core/PropagationSettings.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "startup/OptionFiles.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/FieldCells.h"
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"
#include "studies/StudyState.h"

namespace {

// Counting turns on for a thread once it has computed its first field.
thread_local bool tCounting = false;
// Several workers may add at once, hence atomic. Relaxed order is enough because the number guards
// no other data.
std::atomic<long> gCounted{0};

// Counts the request before it is tried, so a failed one counts as well. malloc may answer a size
// of 0 with null, which would look like exhausted memory, so one byte is asked for instead.
void* Allocate(std::size_t size) {
    if (tCounting) gCounted.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (tCounting) gCounted.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// This form is noexcept and reports failure by null, so the bad_alloc of Allocate has to be caught
// here; escaping, it would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Memory from malloc and from aligned_alloc both goes back through free, so each form of delete
// can ignore the size and alignment it is given. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
constexpr double kS = 3600;
constexpr int kStations = 4;

// Inputs shared by all cases. It must outlive each FieldContext built from it, which receives
// plain pointers to the two curve tables.
struct Sample {
    std::unique_ptr<TileCache> tiles;
    RefractivityMaps refractivity;
    std::shared_ptr<const P1546CurveTable> curves;
    OwnCurveTable ownCurves;
    MapWindow map;
    OptionSet options;
};

// Returns null when a needed file is absent or the own curves or the option set do not load; the
// test then skips instead of failing.
std::unique_ptr<Sample> OpenSample() {
    const fs::path app(NEBW_BUILT_APP_DIR);
    if (!fs::exists(app / "geo" / "E015N38.dem") || !fs::exists(app / "c1546.txt")) return nullptr;
    auto s = std::make_unique<Sample>();
    ScriptedInteraction ui;
    s->tiles = std::make_unique<TileCache>((app / "geo").string());
    s->refractivity = RefractivityMaps::Load(app.string(), ui);
    s->curves = LoadP1546CurveTable(app.string());
    if (LoadCurves(app.string(), kOwnCurvesModelName, s->ownCurves, ui) != OwnCurvesLoad::Loaded) return nullptr;
    if (!LoadFileOption(s->options, app.string(), "option", std::nullopt, ui)) return nullptr;
    // A 1:100 000 window of 60 cells over the Strait: every corner a real path over the sample.
    SetMapWindow(s->map, 15.6 * kS, 38.2 * kS, 100000, 60, *s->tiles, s->refractivity);
    s->map.MapGridSize = 60;
    return s;
}

// Fills slots 0 to 3 with stations close together, so their 30 km radii overlap. Degrees times
// 3600 give arc seconds. The longitude grows by 0.04 degrees per station, while the latitude
// cycles through three values, so station 3 is back at 38.15 like station 0.
void PlaceStations(StationSlots& stations, TileCache& tiles, const std::string& service) {
    stations.TxLast = kStations - 1;
    const AntennaPatternData iso = ParseAntennaPattern(IsotropicPatternText());
    for (int i = 0; i < kStations; ++i) {
        StationRecord& tx = stations.Slot(i);
        ApplyAntennaPattern(iso, tx, stations.Pattern(i));
        tx.TxLon = (15.55 + 0.04 * i) * kS;
        tx.TxLat = (38.15 + 0.03 * (i % 3)) * kS;
        tx.TxHeightAgl = 40;
        // The height above sea level is taken from the terrain at the station's position, so
        // longitude and latitude must be set first.
        tx.TxHeightAsl = TerrainHeight(tiles, tx.TxLon, tx.TxLat) + 40;
        tx.TxRadiusKm = 30;
        tx.TxDelayUs = static_cast<float>(10 * i);
        tx.TxChannel = service == "RADIO" ? "FM" : "12A";
        // RADIO stations are spaced by 0.2 MHz, from 88.0 to 88.6; for another service all four
        // share one frequency.
        tx.TxFreqMHz = service == "RADIO" ? 88 + 0.2 * i : 225.648;
    }
}

// Set by the test before a study runs; CountingField compares against it to leave the calling
// thread uncounted.
std::thread::id mainThread;

// The field computation of the study, with counting turned on for a thread after its first field.
CornerFieldFunction CountingField(const FieldContext& ctx, std::atomic<long>& fields) {
    return [&ctx, &fields](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) {
        const FieldResult r = FieldStrengthAt(ctx, lon, lat, slot, useTerrain).result;
        fields.fetch_add(1, std::memory_order_relaxed);
        // Set only after FieldStrengthAt has returned, so the buffers grown for the first field
        // stay out of the count. Nothing sets the flag back: from here on the thread counts until
        // it ends, including its work between fields.
        if (std::this_thread::get_id() != mainThread) tCounting = true;
        return r;
    };
}

// Runs each case twice on the same StudyState and demands a heap count of zero both times. State,
// stations and settings are built anew per case, so no stored corner of one model reaches the
// next.
TEST(StudyAllocations, NoWorkerAllocatesAfterItsFirstField) {
    const std::unique_ptr<Sample> sample = OpenSample();
    if (!sample) GTEST_SKIP() << "the sample program folder is not built";
    mainThread = std::this_thread::get_id();

    // The rows vary the propagation model, the kind of study, the service and the resolution step,
    // since each can lead a worker through different code.
    const struct {
        const char* model;
        bool (*study)(StudyRun&);
        const char* service;
        int step;
    } cases[] = {
        {kModelP1812, &Study_Coverage, "RADIO", 2},
        {kModelP1546, &Study_Coverage, "RADIO", 1},
        {kModelFreeSpace, &Study_Coverage, "RADIO", 2},
        {kOwnCurvesModelName, &Study_Coverage, "RADIO", 2},
        {kModelP1812, &Study_LoS, "RADIO", 2},
        {kModelP1812, &Study_FM_Quality, "RADIO", 1},
        {kModelP1546, &Study_COFDM_Quality, "DAB VHF", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ", step " + std::to_string(c.step));
        auto studies = std::make_unique<StudyState>();
        StationSlots stations;
        PlaceStations(stations, *sample->tiles, c.service);
        // A copy, so that the model chosen for this case does not carry over into the shared
        // options. The name has to be in place before PropModelSetup, and both before the context
        // is built.
        PropagationSettings prop = sample->options.propagation;
        prop.PropModelName = c.model;
        PropModelSetup(prop);
        const FieldContext ctx{*sample->tiles, stations, prop, sample->map, sample->curves.get(), &sample->ownCurves};
        std::atomic<long> fields{0};
        const CornerFieldFunction field = CountingField(ctx, fields);
        studies->StudyResolution = c.step;
        for (int i = 0; i < kStations; ++i) {
            studies->columns.txEnable[static_cast<std::size_t>(i)] = true;
            // All four stations are enabled, and only the last, index 3, is marked in txInterf.
            studies->columns.txInterf[static_cast<std::size_t>(i)] = i == 3;
        }
        // Coverage and line-of-sight cases keep the stCover option as it starts; the quality
        // studies run with it off.
        if (c.study != &Study_Coverage && c.study != &Study_LoS) studies->options.stCover.value = false;
        const RxDiscriminationTable rx = ComputeRxDiscriminationTable();
        CofdmParameterSet cofdm = sample->options.cofdm;
        MapContentKind content = MapContentKind::Elevation;
        bool stop = false;
        PixelSurface surface(240, 240);
        ScriptedInteraction ui;
        // The first run computes every corner with terrain; the second, after the stations'
        // powers changed, only what they radiate, from the stored path losses.
        for (const char* pass : {"with terrain", "stored losses"}) {
            SCOPED_TRACE(pass);
            // Both counters start each pass at zero, so the second pass cannot meet its
            // expectations with the numbers of the first.
            gCounted = 0;
            fields = 0;
            StudyRun run{*studies, sample->map, stations, prop, sample->options.levels, true, 90, false, content,
                         stop, surface, 4.0, field, 4, ui, {}, {}, {}};
            run.PrjService = c.service;
            run.cofdm = &cofdm;
            run.RxDiscrimination = &rx;
            ASSERT_TRUE(c.study(run));
            // Guards the zero below: a study that computed next to nothing would pass it without
            // proving anything. It holds for the second pass too, so that one must also go through
            // the counting function.
            EXPECT_GT(fields.load(), 1000);
            EXPECT_EQ(gCounted.load(), 0);
            // Doubling the power raises what a station radiates by about 3 dB and leaves the path
            // alone. Accordingly only the done marks and fields are cleared; TxCornerLoss1,
            // TxCornerLoss2 and TxCornerValid keep their contents, which the second pass relies
            // on. Clearing those too would turn it into a repeat of the first.
            for (int i = 0; i < kStations; ++i) stations.Slot(i).TxPowerW *= 2;
            studies->TxCornerGrids.TxCornerDone.Clear();
            studies->TxCornerGrids.TxCornerField.Clear();
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
