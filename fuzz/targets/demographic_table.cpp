// The demographic table (.idd): the town overlay, the residents inside a polygon, the covered
// population a finished study counts (one popol.csv line per served municipality) and the town
// base the settings derive from the file.
#include "FuzzSupport.h"
#include "core/MapWindow.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/StudyPolygon.h"
#include "startup/GeodataSettings.h"
#include "startup/OptionFiles.h"
#include "startup/TownBase.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <cmath>
#include <memory>

using namespace nebw;

namespace {

// A finished two-transmitter study over the map: the stored fields and the cell classes vary
// from cell to cell, so that every verdict of every study kind is met.
struct FinishedStudy {
    std::unique_ptr<CellGrid<std::int16_t>> cells = std::make_unique<CellGrid<std::int16_t>>();
    std::unique_ptr<TxCornerGrids> corners = std::make_unique<TxCornerGrids>();
    LevelScaleTable levels;
    StationSlots stations;
    StudyColumns columns;

    // Both transmitters stand at the map's centre, so the map must have its geometry before this
    // runs. Slots 0 and 1 are filled, which matches TxLast = 1.
    explicit FinishedStudy(const MapWindow& map) {
        levels.LevelScaleValue(kScaleFieldDemographic) = 40;
        levels.LevelScaleValue(kScaleQualityDemographic) = 3;
        levels.LevelScaleValue(kScaleInterferenceDemographic) = 6;
        stations.TxLast = 1;
        for (int t = 0; t < 2; ++t) {
            stations.Slot(t).TxLon = map.MapCentreLon;
            stations.Slot(t).TxLat = map.MapCentreLat;
            stations.Slot(t).TxFreqMHz = 98.5 + t;
            stations.Slot(t).TxSiteName = t ? "CAMARO" : "monte soro";
        }
        columns.txEnable = {true, true};
        for (int row = 0; row < CellGrid<std::int16_t>::kSize; ++row)
            for (int col = 0; col < CellGrid<std::int16_t>::kSize; ++col) {
                // Classes run from -2 to 9 along the diagonals: row 5, column 9 gives 14 % 12 - 2
                // = 0.
                cells->At(row, col) = static_cast<std::int16_t>((row + col) % 12 - 2);
                // The two fields span 0 to 89 and 0 to 79 with different strides, so they fall on
                // either side of the level of 40 independently: at row 10, column 4 the first is
                // 74 and the second 30.
                corners->TxCornerField.At(0, row, col) = static_cast<float>((row * 7 + col) % 90);
                corners->TxCornerField.At(1, row, col) = static_cast<float>((col * 5 + row) % 80);
            }
    }
};

}  // namespace

// Feeds the same bytes to the town overlay, the polygon count and the population count from
// memory, then to the town base through a file. The map, polygon and study are static: the first
// input builds them, in that order because the later two need the map, and later inputs reuse
// them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MapWindow map = [] {
        MapWindow m;
        TileCache tiles(fuzz::ScratchFolder());
        SetMapWindow(m, 15.5 * 3600, 38.2 * 3600, 2000000, 200, tiles, RefractivityMaps());
        return m;
    }();
    static StudyPolygon polygon = [] {
        StudyPolygon p;
        // Longitude and latitude in degrees, stored below in seconds of arc (14 becomes 50400).
        // The square encloses the map's centre at 15.5, 38.2.
        const double corners[4][2] = {{14, 37}, {17, 37}, {17, 40}, {14, 40}};
        for (int i = 0; i < 4; ++i) {
            p.StudyPolygonLon[static_cast<std::size_t>(i)] = corners[i][0] * 3600;
            p.StudyPolygonLat[static_cast<std::size_t>(i)] = corners[i][1] * 3600;
        }
        p.PolygonCount = 4;
        p.PolygonOn = true;
        // Comes last because it works from the corners and their count as well as the map.
        PolygonGridPositions(p, map);
        return p;
    }();
    const std::string bytes = fuzz::Bytes(data, size);
    const GeoDetailSettings geoDetail = DefaultGeoDetailSettings();
    for (int level : {0, 4}) {
        const TownOverlay towns = TownsOf(bytes, {map, 4.0, level, 1, geoDetail});
        for (const TownLabel& t : towns.towns) (void)TownTextTopLeft(t, 40, 10);
    }
    const std::optional<double> residents = PolygonPopulation(bytes, polygon, map);
    // No result at all is accepted; only a NaN fails.
    fuzz::Check(!residents || !std::isnan(*residents), "the residents inside are a number");
    if (residents) (void)PolygonPopulationMessage(*residents, "table.idd");

    static const FinishedStudy study(map);
    for (const MapContentKind kind : {MapContentKind::Coverage, MapContentKind::Interference,
                                      MapContentKind::CofdmQuality, MapContentKind::FmQuality}) {
        // Four kinds, each with the flag off and on, make eight counts per input.
        for (const bool MpActive : {false, true}) {
            const PopulationCountInput in{map,           2,        *study.cells,   *study.corners, study.levels,
                                          study.stations, study.columns, kind,   MpActive,       54,
                                          true};
            // Declared inside the loop so that each count starts stale and not stopped, whatever
            // the previous one did; the writeFile check below relies on that.
            bool PopStale = true, PopStop = false;
            StudyOptions options;
            ScriptedInteraction ui;
            const PopulationCount count = CountCoveredPopulation(bytes, in, {PopStale, PopStop, options}, {}, ui);
            if (count.csv.empty()) continue;  // a table of no municipality counts nothing
            // Three served municipalities need five line ends: header, three lines and the empty
            // one. Testing rows for a negative value first keeps the cast to an unsigned type from
            // wrapping.
            fuzz::Check(count.rows >= 0 && fuzz::Occurrences(count.csv, "\r\n") == static_cast<std::size_t>(count.rows) + 2,
                        "popol.csv holds its header, one line per served municipality and an empty line");
            fuzz::Check(count.writeFile, "a stale count is due to be written");
        }
    }

    fuzz::FreshFolder("demo");
    // The town base is derived from a path, so the bytes have to be on disk first.
    const std::string path = fuzz::WriteScratch("demo/table.idd", bytes);
    (void)TownBaseOf(path, fuzz::ScratchFolder());
    return 0;
}
