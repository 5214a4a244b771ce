#include "startup/LocationTable.h"

#include "core/FileHelpers.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

namespace nebw {

std::optional<LocationProbabilityTable> ParseLocationTable(std::string_view text, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<LocationProbabilityTable> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    LocationProbabilityTable table;
    std::size_t start = 0;
    for (int percent = kLocationPercentFirst; percent <= kLocationPercentLast; ++percent) {
        if (start > text.size())
            return fail(std::string(kLocationTableFileName) + " holds fewer than " +
                        std::to_string(kLocationPercentLast) + " values");
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view item = text.substr(start, comma - start);
        std::int16_t value = 0;
        if (!RoundToInt16(LeadingNumber(item), value))
            return fail("the value of location " + std::to_string(percent) + " % is outside the integer range");
        table(percent) = value;
        start = comma + 1;
    }
    return table;
}

LocationTableLoad LoadLocationTable(const std::string& appPath, LocationProbabilityTable& table) {
    LocationTableLoad load;
    const std::string path = JoinPath(appPath, kLocationTableFileName);
    if (!FileExists(path)) {
        load.status = LocationTableStatus::Missing;
        load.message = std::string("Unable to find file [") + kLocationTableFileName + "]. NEBW will be closed";
        return load;
    }
    std::string problem;
    std::optional<LocationProbabilityTable> read;
    if (const auto bytes = ReadFileBytes(path)) read = ParseLocationTable(*bytes, &problem);
    else problem = std::string(kLocationTableFileName) + " cannot be read";
    if (!read) {
        load.status = LocationTableStatus::Failed;
        load.message = "Error loading: " + problem + ". NEBW will be closed.";
        return load;
    }
    table = *read;
    return load;
}

}  // namespace nebw
