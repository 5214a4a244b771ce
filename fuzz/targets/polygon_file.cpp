// .pol polygons through Open Polygon: a file that cannot be used leaves the polygon as it was;
// a loaded one holds at most the polygon's slots.
#include "FuzzSupport.h"
#include "core/MapWindow.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "mapview/StudyPolygon.h"


using namespace nebw;

// Feeds the same bytes through twice, first as text to check the vertex count, then as a file
// opened into a polygon that already holds values. After a refusal the polygon is compared with a
// copy taken before the call; after a success only its count is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first run and shared by later ones, since the window does not depend on the
    // input.
    static MapWindow map = [] {
        MapWindow m;
        TileCache tiles(fuzz::ScratchFolder());
        SetMapWindow(m, 15.5 * 3600, 38.2 * 3600, 500000, 200, tiles, RefractivityMaps());
        return m;
    }();
    const std::string text = fuzz::Bytes(data, size);
    const PolygonFileRead read = ReadPolygonText(text);
    fuzz::Check(read.vertices.size() <= static_cast<std::size_t>(kPolygonSlots), "a polygon fits its slots");

    fuzz::FreshFolder("pol");
    const std::string path = fuzz::WriteScratch("pol/area.pol", text);
    StudyPolygon polygon;
    // Values set beforehand let the comparison below notice a failed open that clears or
    // overwrites the count or slot 1.
    polygon.PolygonCount = 3;
    polygon.StudyPolygonLon[1] = 7;
    const StudyPolygon before = polygon;
    ScriptedInteraction ui;
    if (!OpenPolygonFile(path, polygon, map, ui)) {
        const bool same = polygon.StudyPolygonLon == before.StudyPolygonLon &&
                          polygon.StudyPolygonLat == before.StudyPolygonLat &&
                          polygon.StudyPolygonX == before.StudyPolygonX && polygon.StudyPolygonY == before.StudyPolygonY &&
                          polygon.PolygonCount == before.PolygonCount && polygon.PolygonOn == before.PolygonOn;
        fuzz::Check(same, "a refused polygon file changes nothing");
        return 0;
    }
    fuzz::Check(polygon.Count() == polygon.PolygonCount, "the loaded count is within the slots");
    return 0;
}
