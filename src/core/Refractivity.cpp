/*
 * Reads the two refractivity grids and looks up the value nearest to a point. Load and FromTexts
 * pass each file through the same table layout, and GridOf turns a complete read into rows of
 * numbers or a bad one into an empty grid. Lookups go through At, which finds no entry in an empty
 * grid, so a map that failed to load needs no flag of its own.
 */
#include "core/Refractivity.h"

#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

#include <cmath>

namespace nebw {

namespace {

constexpr double kGridStep = 5400;  // arc-seconds (1.5 degrees)

// One line a latitude, 90 degrees first, one number a longitude, parted by runs of blanks (the
// published files start every line with blanks). A line lost or left out would move every later
// latitude, so a damaged line refuses the whole map.
const TableLayout& RefractivityLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "refractivity map";
        layout.onDamaged = OnDamagedLine::Refuse;
        layout.kinds = {BlankSeparatedLine("latitude", std::vector<TableFieldSpec>(static_cast<std::size_t>(kRefractivityColumns),
                                                                                QuantityField("value", Quantity::Refractivity)))};
        // Every line up to 121 must be a latitude line, even a blank one. After them blank lines
        // are skipped, and other text counts as damage, which refuses the map.
        layout.kindOf = [](std::string_view line, int number) {
            if (number <= kRefractivityRows) return 0;
            return TrimBlanks(line, " \t").empty() ? kTableSkip : kTableDamaged;
        };
        return layout;
    }();
    return made;
}

}  // namespace

RefractivityMaps::Grid RefractivityMaps::GridOf(const TableRead& read) {
    Grid grid;
    // A file that ends early may hold no damaged line at all, so the number of rows is checked as
    // well.
    if (read.Refused() || read.records.size() != static_cast<std::size_t>(kRefractivityRows)) return grid;
    for (const TableRecord& r : read.records) grid.push_back(r.numbers);
    return grid;
}

RefractivityMaps RefractivityMaps::FromTexts(const std::string& deltaNText, const std::string& n0Text) {
    RefractivityMaps maps;
    maps.deltaN_ = GridOf(ReadTableBytes(deltaNText, RefractivityLayout(), "dn50.txt"));
    maps.n0_ = GridOf(ReadTableBytes(n0Text, RefractivityLayout(), "n050.txt"));
    return maps;
}

RefractivityMaps RefractivityMaps::Load(const std::string& appPath, UserInteraction& ui) {
    RefractivityMaps maps;
    const struct {
        const char* name;
        Grid* grid;
    } files[] = {{"dn50.txt", &maps.deltaN_}, {"n050.txt", &maps.n0_}};
    // The maps are judged separately: one that fails gives its own warning and leaves the other
    // usable.
    for (const auto& file : files) {
        const std::string path = JoinPath(appPath, file.name);
        *file.grid = GridOf(ReadTableFile(path, RefractivityLayout()));
        if (file.grid->empty()) {
            ui.Message("Unable to read the refractivity map [" + path +
                           "]: the previous DeltaN and N0 values stay in force.",
                       "NEBW", MessageIcon::Warning);
        }
    }
    return maps;
}

// Row 0 is 90 degrees north, row 60 the equator and row 120 the south pole. Latitude 45.5 degrees
// is 163800 arc-seconds: 60 - 30.33 = 29.67, so row 30, which is 45 degrees.
int RefractivityMaps::Row(ArcSecondCoordinate lat) {
    return static_cast<int>(RoundHalfEven(60 - lat / kGridStep));
}

int RefractivityMaps::Column(ArcSecondCoordinate lon) {
    int c = static_cast<int>(RoundHalfEven(lon / kGridStep));
    // 1.5 degrees west gives -1 and becomes column 239, the one for 358.5 degrees east.
    if (c < 0) c += 240;
    return c;
}

std::optional<double> RefractivityMaps::At(const Grid& grid, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    // These checks must come before Row and Column, since converting NaN or a value too large for
    // int is undefined.
    if (!std::isfinite(lon) || !std::isfinite(lat)) return std::nullopt;
    if (std::abs(lat) > 90 * 3600.0 || std::abs(lon) > 360 * 3600.0) return std::nullopt;
    const int r = Row(lat);
    const int c = Column(lon);
    if (r < 0 || static_cast<std::size_t>(r) >= grid.size()) return std::nullopt;
    if (c < 0 || static_cast<std::size_t>(c) >= grid[r].size()) return std::nullopt;
    return grid[r][c];
}

std::optional<double> RefractivityMaps::DeltaNAt(ArcSecondCoordinate lon, ArcSecondCoordinate lat) const {
    return At(deltaN_, lon, lat);
}

std::optional<double> RefractivityMaps::N0At(ArcSecondCoordinate lon, ArcSecondCoordinate lat) const {
    return At(n0_, lon, lat);
}

}  // namespace nebw
