#include "measurements/DabMapOptions.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

#include <cmath>
#include <string>
#include <vector>

namespace nebw {

namespace {

std::optional<long long> WholeNumber(std::string_view text) {
    double v = 0;
    if (!ParseWholeNumber(text, v) || v != std::floor(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
    return static_cast<long long>(v);
}

}  // namespace

std::string DabMapOptionsLine(const DabMapOptions& o) {
    std::string line = std::to_string(o.reloadmap) + ";" + o.sens + ";" + o.kc + ";";
    for (const std::string& t : o.Tv) line += t + ";";
    for (const std::int32_t c : o.Tc) line += std::to_string(c) + ";";
    for (const std::string& t : o.TvL) line += t + ";";
    return line + "\r\n";
}

std::optional<DabMapOptions> ParseDabMapOptions(std::string_view text) {
    std::vector<std::string> f = SplitText(text, ';');
    if (f.size() < 18) return std::nullopt;
    // Without an 18th ";" the last field runs to the line end.
    if (f.size() == 18) f[17] = std::string(TrimBlanks(f[17], "\r\n"));
    DabMapOptions o;
    const std::optional<long long> reload = WholeNumber(f[0]);
    if (!reload) return std::nullopt;
    o.reloadmap = static_cast<int>(*reload);
    o.sens = f[1];
    o.kc = f[2];
    for (std::size_t j = 0; j < 5; ++j) {
        const std::optional<long long> colour = WholeNumber(f[8 + j]);
        if (!colour || *colour < 0 || *colour > 0xFFFFFF) return std::nullopt;
        o.Tv[j] = f[3 + j];
        o.Tc[j] = static_cast<std::int32_t>(*colour);
        o.TvL[j] = f[13 + j];
    }
    return o;
}

}  // namespace nebw
