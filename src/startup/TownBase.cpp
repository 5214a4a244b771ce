/*
 * Chooses the town overlay's base by starting from the national defaults and replacing both values
 * together only after the demographic file has passed each test, so every early return yields a
 * consistent pair.
 */
#include "startup/TownBase.h"

#include "core/TextFile.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace nebw {

namespace {

// A foreign base names its country (two letters at most) where the national one has a longer text.
constexpr std::size_t kCountryCodeLimit = 3;

bool NamesIddFile(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(".idd") != std::string::npos;
}

}  // namespace

TownBase TownBaseOf(const std::string& demographicPath, const std::string& appPath) {
    TownBase base{kDefaultTownCountry, JoinPath(appPath, kDefaultTownFileName)};
    if (!NamesIddFile(demographicPath)) return base;
    const auto bytes = ReadFileBytes(demographicPath);
    if (!bytes) return base;
    std::size_t start = bytes->find("\r\n");
    if (start == std::string::npos) return base;
    // Skips the CR LF itself, so start is the first byte of line two.
    start += 2;
    std::size_t end = bytes->find("\r\n", start);
    // A second line without a line end runs to the end of the file.
    if (end == std::string::npos) end = bytes->size();
    const std::vector<std::string> fields = SplitText(Cp1252ToUtf8(std::string_view(*bytes).substr(start, end - start)), '\t');
    // "FR" has two characters and is taken; "ROMA" has four and keeps the defaults. An empty field
    // also passes.
    if (fields.size() < 2 || TrimBlanks(fields[1], " ").size() >= kCountryCodeLimit) return base;
    base.DbTownCountry = fields[1];
    base.DbTownPath = demographicPath;
    return base;
}

}  // namespace nebw
