// The boundary KML conversion: every tile it writes holds segment lines the map's line reader
// takes, with both points on the globe, filed under the tile of the first point.
#include "FuzzSupport.h"
#include "core/Coordinates.h"
#include "core/TextFile.h"
#include "maintenance/BoundaryTiles.h"
#include "mapview/GeoLayers.h"

#include <cmath>
#include <filesystem>

using namespace nebw;

// Converts the input into a fresh folder, then reads each tile back from disk and tallies its
// lines against the count the converter returned.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = fuzz::FreshFolder("tiles");
    // Starts at -1 so that the check below shows the converter set it; a count of zero passes.
    int dropped = -1;
    const int segments = ConvertKmlBoundaryTiles(fuzz::Bytes(data, size), folder, ".ad4", {}, &dropped);
    fuzz::Check(dropped >= 0, "the points left out are counted");
    int lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().stem().string();
        // An unreadable tile reads as empty, so its segments go missing from the tally and the
        // last check catches them.
        const std::string bytes = ReadFileBytes(entry.path().string()).value_or("");
        for (std::string_view line : SplitCrLf(bytes)) {
            if (line.empty()) continue;
            ++lines;
            GeoSegment s;
            fuzz::Check(ParseGeoLineRecord(line, s), "a written segment reads back: " + std::string(line));
            // A NaN fails this comparison too, as does a NaN latitude in the next.
            for (double lon : {s.lon1, s.lon2}) fuzz::Check(std::fabs(lon) <= 180, "longitude on the globe");
            for (double lat : {s.lat1, s.lat2}) fuzz::Check(std::fabs(lat) <= 90, "latitude on the globe");
            // The tile name is worked out from the first two fields as written, not from the
            // parsed numbers.
            const auto fields = SplitText(line, '\t');
            fuzz::Check(BoundaryTileName(fields[0], fields[1]) == name, "a segment lies in its first point's tile");
        }
    }
    fuzz::Check(lines == segments, "every segment is written once");
    return 0;
}
