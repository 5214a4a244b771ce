// The protection-point markers kept as "lon|lat|colour|" items: any items, one a line of the input,
// give every item either as a marker or as a broken index, in order; a marker's position is finite
// and its colour a whole number within 0..0xFFFFFF.
#include "FuzzSupport.h"
#include "core/TextFile.h"
#include "mapview/OverlayPanels.h"

#include <cmath>
#include <string>
#include <vector>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> items = SplitText(fuzz::Bytes(data, size), '\n');
    const PdvMarkerParse parse = ParsePdvMarkers(items);
    fuzz::Check(parse.markers.size() + parse.brokenItems.size() == items.size(), "every item is a marker or broken");
    for (std::size_t k = 0; k < parse.brokenItems.size(); ++k) {
        fuzz::Check(parse.brokenItems[k] < items.size(), "a broken index names an item");
        fuzz::Check(k == 0 || parse.brokenItems[k - 1] < parse.brokenItems[k], "broken items in list order");
        fuzz::Check(!ParsePdvMarker(items[parse.brokenItems[k]]), "a broken item does not read alone either");
    }
    for (const PdvMarker& m : parse.markers) {
        fuzz::Check(std::isfinite(m.Lon) && std::isfinite(m.Lat), "a marker's position is finite");
        fuzz::Check(m.Colour >= 0 && m.Colour <= 0xFFFFFF, "a marker's colour is an RGB value");
    }
    return 0;
}
