#pragma once
// The town overlay's base: the country and town file that follow from the demographic file the
// settings name.

#include <string>

namespace nebw {

inline constexpr const char* kDefaultTownCountry = "IT";
inline constexpr const char* kDefaultTownFileName = "istat16.idd";

// The town overlay's base for a demographic file: the program folder's istat16.idd with "IT",
// unless the file's name holds ".idd" (any case) and field 1 of its second line (TAB-separated,
// lines split at CR LF), trimmed, is shorter than three characters: that field, untrimmed, is the
// country and the file itself the town base. A file that cannot be read, or has no such field,
// keeps the defaults.
struct TownBase {
    std::string DbTownCountry;
    std::string DbTownPath;
};
TownBase TownBaseOf(const std::string& demographicPath, const std::string& appPath);

}  // namespace nebw
