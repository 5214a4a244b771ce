// What every area study leaves on the sample terrain, as one line of digests per study: the map
// picture, StudyImage (colours; in export mode with the export codes of StudyCodes), the cell
// classes, the per-station corner fields and the covered population ("Draft" and "Detailed"
// counts, their popol.csv).
// Two builds that must compute the same thing print the same lines, so that a change meant to be
// faster only is checked by comparing the outputs of the two builds:
//
//     StudyOutputs > before.txt   (one build)   StudyOutputs > after.txt   (the other)
//     cmp before.txt after.txt
//
// Every line: study, model, resolution, mode, then the digests (FNV-1a, 64 bits, hexadecimal) and
// the population totals.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FieldStrength.h"
#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/P1546Curves.h"
#include "core/PixelSurface.h"
#include "core/PropagationSettings.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/ElevationMap.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/FieldCells.h"
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"
#include "studies/StudyState.h"

namespace {

using namespace nebw;
constexpr double kS = 3600;
constexpr int kStations = 8;

// Running hash over everything added so far. The order of the Add calls is part of the result, so
// reordering the loops in main changes the printed lines even when the studies compute the same
// values.
struct Digest {
    std::uint64_t h = 1469598103934665603ULL;
    void Add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The byte goes in before the multiplication, which then spreads it over the higher
            // bits; the product wraps modulo 2^64.
            h ^= p[i];
            h *= 1099511628211ULL;
        }
    }
    // Hashes the object's bytes as they lie in memory, so a float that differs in its last bit
    // gives another digest. Use it for plain values without padding, since padding bytes have no
    // fixed content.
    template <class T>
    void Add(T value) {
        Add(&value, sizeof value);
    }
};

// Selects the options main sets before a study runs and whether the population is counted
// afterwards. It does not pick the function, which the case table names.
enum class Kind { LineOfSight, FieldStrength, BestServer, FieldDifference, FmQuality, FmIsofrequency, FmInterference, Cofdm };

struct StudyCase {
    const char* name;
    Kind kind;
    bool (*study)(StudyRun&);
    // Decides the channels and frequencies PlaceStations hands out, and is passed on to the run as
    // PrjService.
    const char* service;
};

// Field strength, best server and field difference share one function and differ only by the
// options set for their Kind. The two interference cases share both function and Kind and differ
// by service.
const StudyCase kCases[] = {
    {"line-of-sight", Kind::LineOfSight, &Study_LoS, "RADIO"},
    {"field-strength", Kind::FieldStrength, &Study_Coverage, "RADIO"},
    {"best-server", Kind::BestServer, &Study_Coverage, "RADIO"},
    {"field-difference", Kind::FieldDifference, &Study_Coverage, "RADIO"},
    {"fm-quality", Kind::FmQuality, &Study_FM_Quality, "RADIO"},
    {"fm-isofrequency", Kind::FmIsofrequency, &interfe_isof, "RADIO"},
    {"fm-interference", Kind::FmInterference, &Study_FM_Interfernce, "RADIO"},
    {"tv-interference", Kind::FmInterference, &Study_FM_Interfernce, "TV"},
    {"dab-quality", Kind::Cofdm, &Study_COFDM_Quality, "DAB VHF"},
    {"dvbt-quality", Kind::Cofdm, &Study_COFDM_Quality, "DVBT"},
};

// Stations in and around the map window of the Strait of Messina, of varied heights, powers and
// radii, a few of them interferers.
void PlaceStations(StationSlots& stations, TileCache& tiles, const std::string& service) {
    // TxLast is the index of the last station, not the count: 7 for eight stations.
    stations.TxLast = kStations - 1;
    const AntennaPatternData iso = ParseAntennaPattern(IsotropicPatternText());
    for (int i = 0; i < kStations; ++i) {
        StationRecord& tx = stations.Slot(i);
        ApplyAntennaPattern(iso, tx, stations.Pattern(i));
        // Each station turns about 137.5 degrees further than the one before, so the eight lie on
        // different bearings round the centre.
        const double angle = i * 2.399963;
        // The distance grows from 4 km for station 0 to 28.5 km for station 7. The factor 28.0
        // keeps the division in floating point.
        const double km = 4 + 28.0 * i / kStations;
        // 88 and 111 are roughly the kilometres in a degree of longitude and of latitude near 38
        // N. The sum is in degrees, and kS turns it into arc-seconds.
        tx.TxLon = (15.6 + km / 88.0 * std::cos(angle)) * kS;
        tx.TxLat = (38.2 + km / 111.0 * std::sin(angle)) * kS;
        tx.TxPowerW = 200.0 * (1 + i % 3);
        tx.TxHeightAgl = static_cast<float>(20 + 15 * (i % 4));
        // Needs the position and the height above ground set just before: the ground height at the
        // station plus its mast.
        tx.TxHeightAsl = TerrainHeight(tiles, tx.TxLon, tx.TxLat) + tx.TxHeightAgl;
        tx.TxRadiusKm = static_cast<float>(40 + 10 * (i % 4));
        tx.TxDelayUs = static_cast<float>((i % 4) * 12);
        tx.TxPolarization = static_cast<std::int16_t>(i % 3);
        // Follows the same i % 3 as the polarization, so the two values vary together over the
        // stations.
        tx.TxOffsetClass = static_cast<std::int16_t>(i % 3);
        tx.TxColour = 40 * i + 256 * (200 - 20 * i) + 65536 * 120;
        if (service == "RADIO") {
            tx.TxChannel = "FM";
            // The integer division makes groups of three: stations 0 to 2 get 88.0, 88.1 and 88.2
            // MHz, stations 3 to 5 start at 90.0 and the last two at 92.0. Each group thus has
            // close neighbours in frequency.
            tx.TxFreqMHz = 88 + 0.1 * (i % 3) + 2.0 * (i / 3);
        } else if (service == "TV") {
            // Odd and even stations take two adjacent channels 8 MHz apart, so every station has
            // both co-channel and adjacent-channel partners.
            tx.TxChannel = i % 2 ? "34" : "35";
            tx.TxFreqMHz = i % 2 ? 578 : 586;
        } else {
            tx.TxChannel = i % 2 ? "12A" : "12B";
            tx.TxFreqMHz = service == "DVBT" ? 586 : 225.648;
        }
    }
}

// Inputs loaded once in main and used by every case. A case that needs to change one of them works
// on its own copy, so that no case depends on those before it.
struct Sample {
    std::string app = NEBW_BUILT_APP_DIR;
    std::unique_ptr<TileCache> tiles;
    RefractivityMaps refractivity;
    std::shared_ptr<const P1546CurveTable> curves;
    MapWindow map;
    OptionSet options;
    CornerHeightGrid heights;
    DemLoadResult dem;
};

std::string Hex(std::uint64_t v) {
    // Sixteen digits and the terminating zero fit. The padding with zeros keeps digests at one
    // width.
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

// Loads the terrain, curves and options once, then runs every study case under two models, two
// resolutions and two modes, 80 lines in all. Each pass builds its own state, stations and
// surface, runs the study, and only then takes the digests and the population counts from what the
// study left.
int main() {
    Sample sample;
    if (!std::filesystem::exists(sample.app + "/geo/E015N38.dem")) {
        std::fprintf(stderr, "no sample terrain in %s\n", sample.app.c_str());
        return 1;
    }
    ScriptedInteraction ui;
    sample.tiles = std::make_unique<TileCache>(sample.app + "/geo");
    sample.refractivity = RefractivityMaps::Load(sample.app, ui);
    sample.curves = LoadP1546CurveTable(sample.app);
    if (!LoadFileOption(sample.options, sample.app, "option", std::nullopt, ui)) {
        std::fprintf(stderr, "no option file in %s\n", sample.app.c_str());
        return 1;
    }
    // The window must be complete before LoadDEM, which takes it to load the heights for it.
    sample.map.MapCentreLon = 15.6 * kS;
    sample.map.MapCentreLat = 38.2 * kS;
    sample.map.MapScale = 200000;
    sample.map.MapGridSize = 200;
    sample.dem = LoadDEM(sample.map, *sample.tiles, sample.refractivity, {}, ui);

    const char* const models[] = {"ITU-R1812-6", "ITU-R1546-6"};
    for (const char* model : models) {
        for (const StudyCase& study : kCases) {
            // Step 2 is printed as Draft and step 1 as Fine.
            for (const int step : {2, 1}) {
                for (const bool exportMode : {false, true}) {
                    // New for each case, so that grids and options left by one study cannot reach
                    // the digests of the next.
                    auto studies = std::make_unique<StudyState>();
                    PixelSurface surface(800, 800);
                    ElevationMapInput elevation;
                    elevation.MapHeightGrid = &sample.dem.MapHeightGrid;
                    elevation.MapGridSize = sample.map.MapGridSize;
                    elevation.levels = &sample.options.levels;
                    // The elevation map is painted before the study runs on the same surface,
                    // which agrees with the content kind Elevation handed to the run below. The
                    // picture digest therefore covers both.
                    PaintElevationMap(elevation, *studies, surface, ui);

                    StationSlots stations;
                    PlaceStations(stations, *sample.tiles, study.service);
                    // A copy, because the model name is changed for this case and the loaded
                    // options must stay as they were.
                    PropagationSettings prop = sample.options.propagation;
                    prop.PropModelName = model;
                    // Comes after the name is set and before the field function is made from these
                    // settings.
                    PropModelSetup(prop);
                    studies->StudyResolution = step;
                    studies->StudyForAmExport = exportMode;
                    for (int i = 0; i < kStations; ++i) {
                        studies->columns.txEnable[static_cast<std::size_t>(i)] = true;
                        // Among stations 0 to 7 only station 4 meets this, so there is one
                        // interferer in each case.
                        studies->columns.txInterf[static_cast<std::size_t>(i)] = i % 5 == 4;
                        studies->options.columnEnabled[static_cast<std::size_t>(i)] = true;
                    }
                    switch (study.kind) {
                    case Kind::BestServer: studies->options.stBestSvr = {true, true}; break;
                    case Kind::FieldDifference: studies->options.stDiffDB = {true, true}; break;
                    case Kind::LineOfSight:
                    case Kind::FieldStrength: break;
                    // Reached by the FM quality, isofrequency, interference and COFDM kinds, which
                    // run with the coverage option off.
                    default: studies->options.stCover.value = false; break;
                    }
                    const FieldContext ctx{*sample.tiles, stations, prop, sample.map, sample.curves.get(), nullptr};
                    // Made from the finished stations and settings; the same function serves the
                    // study and later the population count.
                    const CornerFieldFunction field = CornerFieldOf(ctx);
                    const RxDiscriminationTable rx = ComputeRxDiscriminationTable();
                    // A copy per case, since the run receives a pointer to it.
                    CofdmParameterSet cofdm = sample.options.cofdm;
                    MapContentKind content = MapContentKind::Elevation;
                    bool stop = false;
                    bool popStop = false;
                    StudyRun run{*studies, sample.map, stations, prop, sample.options.levels, false, 90, false,
                                 content, stop, surface, 4.0, field, 0, ui, {}, {}, {}, &popStop};
                    run.PrjService = study.service;
                    run.cofdm = &cofdm;
                    run.RxDiscrimination = &rx;
                    // The result only chooses between "complete" and "stopped" in the line. The
                    // digests are taken either way, so a stopped study still prints its line.
                    const bool complete = study.study(run);

                    Digest picture, image, cells, corners;
                    // Hashes the pixel buffer in one piece, as width times height pixels of 32
                    // bits.
                    picture.Add(surface.Data(), sizeof(std::uint32_t) * static_cast<std::size_t>(surface.Width()) *
                                                    static_cast<std::size_t>(surface.Height()));
                    for (int c = 0; c < FineGrid<float>::kSize; ++c)
                        for (int r = 0; r < FineGrid<float>::kSize; ++r) image.Add(studies->StudyImage.PaintedGrid().At(c, r));
                    // The codes go into the same digest as the colours, but in export mode only,
                    // so the shown and export lines of a study are not meant to agree on it.
                    if (exportMode)
                        for (int c = 0; c < FineGrid<float>::kSize; ++c)
                            for (int r = 0; r < FineGrid<float>::kSize; ++r) image.Add(studies->StudyCodes.At(c, r));
                    for (int r = 0; r < CornerGrid<float>::kSize; ++r)
                        for (int c = 0; c < CornerGrid<float>::kSize; ++c) cells.Add(studies->CellClassGrid.At(r, c));
                    // Goes station by station and corner by corner, with the four values of a
                    // corner together. A difference in any station's field, delay or losses shows
                    // here even if the picture hides it.
                    for (int k = 0; k < kStations; ++k)
                        for (int r = 0; r < CornerGrid<float>::kSize; ++r)
                            for (int c = 0; c < CornerGrid<float>::kSize; ++c) {
                                corners.Add(studies->TxCornerGrids.TxCornerField.At(k, r, c));
                                corners.Add(studies->TxCornerGrids.TxCornerDelay.At(k, r, c));
                                corners.Add(studies->TxCornerGrids.TxCornerLoss1.At(k, r, c));
                                corners.Add(studies->TxCornerGrids.TxCornerLoss2.At(k, r, c));
                            }
                    corners.Add(studies->CalcLevel);

                    std::string population;
                    // Line of sight has no count, and the export lines leave it out, so these
                    // lines end after the corners digest.
                    if (study.kind != Kind::LineOfSight && !exportMode) {
                        for (const bool detailed : {false, true}) {
                            // Set before the flags are built, because the count receives the
                            // options through them.
                            studies->options.stPopResolutDetailed = detailed;
                            // Reads the cell classes and corner fields this study has just left,
                            // so it must come after the run and within the same pass.
                            PopulationCountInput in{sample.map, step, studies->CellClassGrid, studies->TxCornerGrids,
                                                    sample.options.levels, stations, studies->columns, content};
                            in.CalcPop = true;
                            bool stale = true;
                            bool popStopFlag = false;
                            PopulationCountFlags flags{stale, popStopFlag, studies->options};
                            const PopulationCount count =
                                CountCoveredPopulationOfFile(sample.app + "/istat16.idd", in, flags, field, ui);
                            Digest csv;
                            csv.Add(count.csv.data(), count.csv.size());
                            char text[96];
                            // The total is printed without decimals; the digest of the CSV text
                            // also catches differences the rounding hides.
                            std::snprintf(text, sizeof text, " pop-%s %.0f %d %s", detailed ? "detailed" : "draft",
                                          count.total, count.rows, Hex(csv.h).c_str());
                            population += text;
                        }
                    }
                    std::printf("%-17s %-12s %-5s %-6s %s picture %s image %s cells %s corners %s%s\n", study.name, model,
                                step == 1 ? "Fine" : "Draft", exportMode ? "export" : "shown",
                                complete ? "complete" : "stopped", Hex(picture.h).c_str(), Hex(image.h).c_str(),
                                Hex(cells.h).c_str(), Hex(corners.h).c_str(), population.c_str());
                    // Flushed line by line, so that the lines already finished are kept if a later
                    // case crashes.
                    std::fflush(stdout);
                }
            }
        }
    }
    return 0;
}
