#include "measurements/DabMapExport.h"

namespace nebw {

// Stand-ins until the writers are built: the drawing may call them, they write nothing.
bool ExportDabKml(const DabMapRows&, const std::string&, const std::string&, std::string& error) {
    error.clear();
    return true;
}

bool ExportDabGeoJson(const DabMapRows&, const std::string&, const std::string&, std::string& error) {
    error.clear();
    return true;
}

std::string HexColourToKml(const std::string&) { return {}; }

}  // namespace nebw
