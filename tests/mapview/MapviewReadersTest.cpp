// The mapview readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "mapview/StudyPolygon.h"
#include "support/MessinaMap.h"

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

}  // namespace

std::vector<ReaderEntry> MapviewReaders() { return {PolygonFileEntry()}; }

}  // namespace nebw::test
