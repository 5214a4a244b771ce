#include "core/Refractivity.h"

#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <cmath>

namespace nebw {

namespace {

constexpr double kGridStep = 5400;  // arc-seconds (1.5 degrees)

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

}  // namespace

RefractivityMaps::Grid RefractivityMaps::Parse(const std::string& text) {
    // The published files start every line with blanks, so the numbers are taken as the runs of
    // non-blank characters. An empty line still counts, so the lines after it keep their latitude.
    Grid grid;
    for (const std::string& line : SplitLines(text)) {
        std::vector<double> row;
        std::size_t k = 0;
        while (k < line.size()) {
            while (k < line.size() && IsBlank(line[k])) ++k;
            const std::size_t start = k;
            while (k < line.size() && !IsBlank(line[k])) ++k;
            if (k > start) row.push_back(LeadingNumber(std::string_view(line).substr(start, k - start)));
        }
        grid.push_back(std::move(row));
    }
    return grid;
}

bool RefractivityMaps::Complete(const Grid& grid) {
    if (grid.size() < static_cast<std::size_t>(kRefractivityRows)) return false;
    for (int r = 0; r < kRefractivityRows; ++r) {
        if (grid[r].size() < static_cast<std::size_t>(kRefractivityColumns)) return false;
    }
    return true;
}

RefractivityMaps RefractivityMaps::FromTexts(const std::string& deltaNText, const std::string& n0Text) {
    RefractivityMaps maps;
    maps.deltaN_ = Parse(deltaNText);
    maps.n0_ = Parse(n0Text);
    return maps;
}

RefractivityMaps RefractivityMaps::Load(const std::string& appPath, UserInteraction& ui) {
    RefractivityMaps maps;
    const struct {
        const char* name;
        Grid* grid;
    } files[] = {{"dn50.txt", &maps.deltaN_}, {"n050.txt", &maps.n0_}};
    for (const auto& file : files) {
        const std::string path = JoinPath(appPath, file.name);
        const std::optional<std::string> text = ReadFileBytes(path);
        if (text) *file.grid = Parse(*text);
        if (!text || !Complete(*file.grid)) {
            ui.Message("Unable to read the refractivity map [" + path +
                           "]: the previous DeltaN and N0 values stay in force.",
                       "NEBW", MessageIcon::Warning);
        }
    }
    return maps;
}

int RefractivityMaps::Row(ArcSecondCoordinate lat) {
    return static_cast<int>(RoundHalfEven(60 - lat / kGridStep));
}

int RefractivityMaps::Column(ArcSecondCoordinate lon) {
    int c = static_cast<int>(RoundHalfEven(lon / kGridStep));
    if (c < 0) c += 240;
    return c;
}

std::optional<double> RefractivityMaps::At(const Grid& grid, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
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
