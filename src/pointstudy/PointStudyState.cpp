/*
 * Holds a computed grid beside the key it was computed from and lets a row out while that key
 * still matches. SetFigures stores texts, missing tiles, table kind, row places and column inputs
 * together; FiguresCurrent compares that key with the rows, kind and inputs of now. The readers of
 * figures and tiles go through it and return empties for a stale row, so editing a row needs no
 * call to ClearFigures.
 */
#include "pointstudy/PointStudyState.h"

#include "core/Coordinates.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace nebw {

bool PointRowUsable(const StudyPoint& point) { return !point.Longitude.empty() && !point.Latitude.empty(); }

PointRowPlace PointRowPlaceOf(const StudyPoint& point) {
    PointRowPlace place;
    place.usable = PointRowUsable(point);
    if (!place.usable) return place;
    // As Field reads the row: the value of the CoordinateText the box is normalised into.
    const std::optional<double> lon = ReadCoordinate(point.Longitude, 0, CoordinateForm::Typed).seconds;
    const std::optional<double> lat = ReadCoordinate(point.Latitude, 1, CoordinateForm::Typed).seconds;
    // usable stays true here, so an unreadable row's place differs from that of a skipped one.
    if (!lon || !lat) {
        place.readable = false;
        return place;
    }
    place.lon = *lon;
    place.lat = *lat;
    return place;
}

bool PointStudyState::FiguresCurrent(int k, const PointSlotKeys& now) const {
    const PointRowPlace place = PointRowPlaceOf(Point(k));
    // Two empty lists compare equal, so the test for empty columns_ is what keeps a grid not yet
    // computed from passing as current.
    return place.readable && !columns_.empty() && figuresKind_ == PointTableKind &&
           places_[static_cast<std::size_t>(k)] == place && columns_ == now;
}

bool PointStudyState::RowsCurrent(int n, const PointSlotKeys& now) const {
    for (int k = 0; k < n; ++k)
        if (!FiguresCurrent(k, now)) return false;
    return true;
}

PointRowFigures PointStudyState::Figures(int k, const PointSlotKeys& now) const {
    PointRowFigures row{};
    if (!FiguresCurrent(k, now)) return row;
    // Cells lie row after row: row 2, slot 5 is cell 20 * 2 + 5 = 45.
    for (int t = 0; t < kPointTableSlots; ++t)
        row[static_cast<std::size_t>(t)] = cells_[static_cast<std::size_t>(kPointTableSlots * k + t)];
    return row;
}

std::vector<std::string> PointStudyState::CellMissingTerrain(int k, int t, const PointSlotKeys& now) const {
    // Tested before the row's key, so a bad slot throws for a stale row too; slot 20 of row 0
    // would otherwise read row 1's slot 0.
    if (t < 0 || t >= kPointTableSlots) throw std::out_of_range("no such column of the point grid");
    if (!FiguresCurrent(k, now)) return {};
    return missingTerrain_[static_cast<std::size_t>(kPointTableSlots * k + t)];
}

std::array<std::vector<std::string>, kPointTableSlots> PointStudyState::RowCellsMissingTerrain(int k, const PointSlotKeys& now) const {
    std::array<std::vector<std::string>, kPointTableSlots> cells{};
    if (!FiguresCurrent(k, now)) return cells;
    for (int t = 0; t < kPointTableSlots; ++t)
        cells[static_cast<std::size_t>(t)] = missingTerrain_[static_cast<std::size_t>(kPointTableSlots * k + t)];
    return cells;
}

std::vector<std::string> PointStudyState::RowMissingTerrain(int k, const PointSlotKeys& now) const {
    std::vector<std::string> row;
    for (std::vector<std::string>& cell : RowCellsMissingTerrain(k, now))
        for (std::string& tile : cell)
            if (std::find(row.begin(), row.end(), tile) == row.end()) row.push_back(std::move(tile));
    return row;
}

void PointStudyState::SetFigures(PointTable kind, const PointTableCells& cells,
                                 const std::array<PointRowPlace, kStudyPointCount>& places, PointSlotKeys columns,
                                 const PointCellTiles& missingTerrain) {
    // Checked before the first assignment, so a refused call leaves the former grid whole.
    if (columns.size() != static_cast<std::size_t>(kPointTableSlots))
        throw std::invalid_argument("a grid's figures need the inputs of every column");
    cells_ = cells;
    missingTerrain_ = missingTerrain;
    figuresKind_ = kind;
    places_ = places;
    columns_ = std::move(columns);
}

void PointStudyState::ClearFigures() {
    cells_ = {};
    missingTerrain_ = {};
    places_ = {};
    columns_.clear();
}

}  // namespace nebw
