// Speed of the DAB protection-point check: 1,000 points over the sample area of the Strait of
// Messina, three wanted DAB transmitters (DINNAMMARE, PEAK MESSINA, PEAK SCILLA), the automatic
// model choice, on one worker and on eight. Each iteration runs the whole check from the list file
// to the report text.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/P1546Curves.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "protection/PdvCheck.h"
#include "startup/NewProject.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

namespace {

using namespace nebw;
// Times the check on one fixture, built at first use and shared by the runs with one and eight
// workers. Check loads terrain, refractivity and curves, fills three station slots, sets the map
// window and writes the point list to a temporary folder. BM_PdvDab then hands RunPdvDab that
// folder and a callback that computes the field of one transmitter at one point. The fixture must
// outlive each run, because the field context uses its tiles and a raw pointer to its curves.
constexpr double kS = 3600;
constexpr int kPoints = 1000;

struct Check {
    std::unique_ptr<TileCache> tiles;
    RefractivityMaps refractivity;
    std::shared_ptr<const P1546CurveTable> curves;
    StationSlots stations;
    StudyColumns columns;
    MapWindow map;
    RxDiscriminationTable rx;
    std::string folder;
    bool ready = false;

    // Stops early when the terrain tile is missing or the curve table cannot be loaded. ready is
    // set on the last line, so it stays false after either exit, and tiles may then still be null.
    Check() {
        const std::string app = NEBW_BUILT_APP_DIR;
        if (!std::filesystem::exists(app + "/geo/E015N38.dem")) return;
        ScriptedInteraction ui;
        tiles = std::make_unique<TileCache>(app + "/geo");
        refractivity = RefractivityMaps::Load(app, ui);
        try {
            curves = LoadP1546CurveTable(app);
        } catch (const std::exception&) {
            return;
        }
        const struct {
            const char* site;
            double lon, lat, asl;
        } sites[] = {{"DINNAMMARE", 55662, 137370, 1061}, {"PEAK MESSINA", 55914, 137658, 567},
                     {"PEAK SCILLA", 56616, 137646, 712}};
        for (int s = 0; s < 3; ++s) {
            StationRecord& tx = stations.Slot(s);
            ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), tx, stations.Pattern(s));
            tx.TxSiteName = sites[s].site;
            tx.TxLon = sites[s].lon;
            tx.TxLat = sites[s].lat;
            tx.TxFreqMHz = 223.936;
            tx.TxChannel = "12A";
            tx.TxPowerW = 500;
            tx.TxHeightAgl = 30;
            // The antenna's height above sea level is the ground plus the 30 m mast: 1061 m at
            // DINNAMMARE gives 1091 m.
            tx.TxHeightAsl = static_cast<float>(sites[s].asl + 30);
            columns.txEnable[static_cast<std::size_t>(s)] = true;
        }
        // Index of the last slot in use, not a count: slots 0 to 2 hold the three stations.
        stations.TxLast = 2;
        SetMapWindow(map, 15.55 * kS, 38.15 * kS, 400000, 200, *tiles, refractivity);
        folder = (std::filesystem::temp_directory_path() / "nebw-pdv-bench").string();
        std::filesystem::create_directories(folder + "/pdv/dab");
        std::string list = "NUM\tNOME\tLAT\tLON\tPROV\tREGIONE\tNOTE\tLIMITE\r\n";
        for (int i = 0; i < kPoints; ++i) {
            // The points form 25 rows of 40, and the fields must follow the order of the header,
            // latitude before longitude. For i = 45 the row is 1 and the column 5, so the line
            // holds number 46, name P45, 37.9660, 15.3625 and limit 55.
            char line[128];
            std::snprintf(line, sizeof line, "%d\tP%d\t%.4f\t%.4f\tME\t19\tBENCH\t%d\r\n", i + 1, i,
                          37.95 + (i / 40) * 0.016, 15.30 + (i % 40) * 0.0125, 50 + i % 20);
            list += line;
        }
        ReplaceFileContents(folder + "/pdv/dab/PDVnazionali_12A.txt", list);
        ready = true;
    }
};

Check& SharedCheck() {
    // A static local is built once, so loading the data stays out of the timed loop.
    static Check check;
    return check;
}

void BM_PdvDab(benchmark::State& state) {
    Check& c = SharedCheck();
    if (!c.ready) {
        state.SkipWithError("no sample terrain or curve table in the program folder");
        return;
    }
    PropagationSettings prop;
    prop.PropModelName = kModelP1812;
    const FieldContext ctx{*c.tiles, c.stations, prop, c.map, c.curves.get(), nullptr, true};
    bool stop = false;
    std::size_t reported = 0;
    for (auto _ : state) {
        // Set again so that each iteration starts from the same model name, whatever the run
        // before left in prop.
        prop.PropModelName = kModelP1812;
        PdvRun run{c.folder,
                   c.map,
                   4.0,
                   PdvTransmittersOf(c.stations, c.columns),
                   c.rx,
                   [&ctx](int slot, double lon, double lat) {
                       // The callback gets the slot first, while FieldStrengthAt takes it after
                       // the position. It writes only to its own locals, which matters when
                       // several workers call it.
                       const FieldComputation r = FieldStrengthAt(ctx, lon, lat, slot, 2, kModelChoiceAutomatic);
                       PdvTxField f;
                       // Both losses come off the field: 70 with losses of 3 and 5 gives 62.
                       f.level = r.result.E - r.result.loss1 - r.result.loss2;
                       f.reverseAzimuth = r.result.reverseAzimuth;
                       f.model = r.result.model;
                       f.chosenModel = r.chosenModel;
                       return f;
                   },
                   nullptr,
                   stop,
                   {}};
        run.workers = static_cast<int>(state.range(0));
        PdvDabArgs args;
        args.expallpdv = true;
        const PdvOutcome out = RunPdvDab(run, "12A", args, prop);
        reported = out.report.size();
        benchmark::DoNotOptimize(reported);
    }
    state.counters["points"] = kPoints;
}

// Real time is measured because the CPU time of the calling thread leaves out work done on other
// threads.
BENCHMARK(BM_PdvDab)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
