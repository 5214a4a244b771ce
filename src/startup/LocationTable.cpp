#include "startup/LocationTable.h"

#include "core/FileHelpers.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

namespace nebw {

namespace {

// One line of 99 comma-separated numbers, each the normal deviate of its percentage in hundredths;
// no other line. A value missing, in excess, no number or no deviate would move or spoil the values
// of the other percentages, so the file is refused.
TableLayout LocationTableLayout() {
    TableLayout layout;
    layout.name = "location table";
    layout.onDamaged = OnDamagedLine::Refuse;
    layout.kinds = {DelimitedLine(
        "values", ',',
        std::vector<TableFieldSpec>(static_cast<std::size_t>(kLocationPercentLast),
                                    QuantityField("deviate", Quantity::LocationDeviate)))};
    layout.kindOf = [](std::string_view line, int number) {
        if (number == 1) return 0;
        return TrimBlanks(line, " \t").empty() ? kTableSkip : kTableDamaged;
    };
    return layout;
}

}  // namespace

std::optional<LocationProbabilityTable> ParseLocationTable(std::string_view text, std::string* problem,
                                                           const std::string& path) {
    auto fail = [&](std::string why) -> std::optional<LocationProbabilityTable> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    const TableRead read = ReadTableBytes(text, LocationTableLayout(), path);
    if (read.Refused())
        return fail(std::string(kLocationTableFileName) + " is not one line of " + std::to_string(kLocationPercentLast) +
                    " numbers (line " + std::to_string(read.damaged.Any() ? read.damaged.first : 1) + ")");
    LocationProbabilityTable table;
    // Every value is a deviate of the layout's range, so it fits the table's integers.
    for (int percent = kLocationPercentFirst; percent <= kLocationPercentLast; ++percent)
        table(percent) = static_cast<std::int16_t>(RoundHalfEven(read.records[0].Number(static_cast<std::size_t>(percent - 1))));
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
    if (const auto bytes = ReadFileBytes(path)) read = ParseLocationTable(*bytes, &problem, path);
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
