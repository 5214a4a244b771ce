// The mapview readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapMarkers.h"
#include "mapview/StudyPolygon.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/MessinaMap.h"
#include "support/ReaderEntries.h"

#include <memory>

namespace nebw::test {

namespace {

ReaderEntry PolygonFileEntry() {
    ReaderEntry e;
    e.layout = "polygon file";
    StudyPolygon saved;
    const double corners[][2] = {{15.1, 38.1}, {15.2, 38.25}, {15.35, 38.15}, {15.25, 38.0}};
    for (const auto& [lon, lat] : corners) {
        const auto k = static_cast<std::size_t>(saved.PolygonCount++);
        saved.StudyPolygonLon[k] = lon * 3600;
        saved.StudyPolygonLat[k] = lat * 3600;
    }
    e.sample = PolygonFileBytes(saved);
    e.fileName = "area.pol";
    e.line = 2;
    e.separator = '\t';
    e.numberField = 1;  // the longitude
    e.keyedField = 0;  // a vertex named "Point NN" names its place in the outline
    e.read = [](const std::string& goodPath, const std::string& path) {
        const MapWindow map = MessinaMap();
        StudyPolygon polygon;
        ScriptedInteraction ui;
        OpenPolygonFile(goodPath, polygon, map, ui);
        const StudyPolygon before = polygon;
        ui.shown.clear();
        ReaderOutcome out;
        out.refused = !OpenPolygonFile(path, polygon, map, ui);
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        for (int i = 0; i < polygon.PolygonCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            out.taken += FormatCoord(polygon.StudyPolygonLon[k], 0) + " " + FormatCoord(polygon.StudyPolygonLat[k], 1) + "\n";
        }
        out.records = polygon.PolygonCount;
        out.kept = !out.refused || (polygon.StudyPolygonLon == before.StudyPolygonLon &&
                                    polygon.StudyPolygonLat == before.StudyPolygonLat &&
                                    polygon.PolygonCount == before.PolygonCount);
        return out;
    };
    return e;
}

// The site markers read the site file through its layout, already in the registry by the site
// lists' reader: swept here on their own, as the map draws them.
ReaderEntry SiteMarkersEntry() {
    ReaderEntry e;
    e.layout = "site file";
    const auto line = [](const char* name, double lonDeg, double latDeg, const char* elevation) {
        return std::string(name) + "\t" + FormatCoord(lonDeg * 3600, 0) + "\t" + FormatCoord(latDeg * 3600, 1) + "\t" +
               elevation + "\t255\r\n";
    };
    e.sample = Utf8ToCp1252(line("MONTE SORO", 15.5, 38.2, "1847.0") + line("PELORITANI", 15.45, 38.18, "1120.0") +
                            line("CAPO PELORO", 15.52, 38.21, "12.0"));
    e.fileName = "site.sit";
    e.line = 2;
    e.separator = '\t';
    e.numberField = 3;  // the elevation
    e.read = [](const std::string& /*goodPath*/, const std::string& path) {
        MapWindow map;
        SetMapWindowGeometry(map, 15.5 * 3600, 38.2 * 3600, 200000, 200);
        ReaderOutcome out;
        const std::vector<SiteMarker> markers = SiteMarkersOfFile(path, true, map, &out.message);
        for (const SiteMarker& m : markers) out.taken += m.fullName + " " + std::to_string(m.x) + " " + std::to_string(m.y) + "\n";
        out.records = static_cast<int>(markers.size());
        out.refused = markers.empty() && !out.message.empty();
        // The markers are placed afresh from the file at every refresh: nothing is kept to spoil.
        out.kept = true;
        return out;
    };
    return e;
}

// The served-population count reads the demographic base through its layout, in the registry by
// the multi-project table's read: swept here on its own, over a map that holds the whole sample
// and a study that serves every municipality on it, so each town read is a row of popol.csv.
ReaderEntry CoveredPopulationEntry() {
    ReaderEntry e = ShippedEntry("demographic base", "istat16.idd", "istat16.idd", 3, '\t', 0);  // the town's number
    e.read = [](const std::string&, const std::string& path) {
        MapWindow map;
        SetMapWindowGeometry(map, 15.5 * 3600, 38.3 * 3600, 4500000, 200);  // 900 km across
        const auto cells = std::make_unique<CellGrid<std::int16_t>>();
        const auto corners = std::make_unique<TxCornerGrids>();
        for (int row = 0; row < 200; row += 2)
            for (int col = 0; col < 200; col += 2) corners->TxCornerField.At(0, row, col) = 50;
        LevelScaleTable levels;
        levels.LevelScaleValue(kScaleFieldDemographic) = 40;
        StationSlots stations;
        stations.TxLast = 0;
        StudyColumns columns;
        const PopulationCountInput in{map, 2, *cells, *corners, levels, stations, columns, MapContentKind::Coverage,
                                      false, 0, true};
        bool PopStale = true, PopStop = false;
        StudyOptions options;
        ScriptedInteraction ui;
        const PopulationCount count = CountCoveredPopulationOfFile(path, in, {PopStale, PopStop, options}, {}, ui);
        ReaderOutcome out;
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        out.refused = count.csv.empty();
        out.taken = count.csv;
        out.records = count.rows;
        // A refused table counts nothing and leaves popol.csv unwritten.
        out.kept = !out.refused || !count.writeFile;
        return out;
    };
    return e;
}

}  // namespace

TEST(MapviewReaders, SiteMarkersSweep) { AppendReaderRow("site file (map markers)", SweepReader(SiteMarkersEntry())); }

TEST(MapviewReaders, CoveredPopulationSweep) {
    const ReaderEntry entry = CoveredPopulationEntry();
    if (entry.sample.empty()) GTEST_SKIP() << "no sample demographic table in the built program folder";
    AppendReaderRow("demographic base (population count)", SweepReader(entry));
}

std::vector<ReaderEntry> MapviewReaders() { return {PolygonFileEntry()}; }

}  // namespace nebw::test
