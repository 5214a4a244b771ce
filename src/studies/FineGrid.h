#pragma once
// The grids of one value per fine point of the map.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace nebw {

// One value per fine point of the map (half-cell points, 406 x 406 for a 200-cell map plus
// margin), column (west to east) first, then row (south to north). Any index outside 0..405
// throws std::out_of_range.
// The joined map of the multi-project runs gives the study image another side for a while
// (Resize); every other grid keeps 406.
template <class T>
class FineGrid {
public:
    static constexpr int kSize = 406;
    T& At(int column, int row) { return cells_.at(Slot(column, row)); }
    T At(int column, int row) const { return cells_.at(Slot(column, row)); }
    void Clear() { cells_.assign(cells_.size(), T{}); }
    void Fill(T value) { cells_.assign(cells_.size(), value); }
    // A column's values, row 0 first: for walks that visit a whole column, checked once. A column
    // outside 0..side-1 throws std::out_of_range.
    std::span<T> Column(int column) { return std::span<T>(cells_).subspan(ColumnStart(column), static_cast<std::size_t>(side_)); }
    std::span<const T> Column(int column) const {
        return std::span<const T>(cells_).subspan(ColumnStart(column), static_cast<std::size_t>(side_));
    }
    // Indices 0..side-1 in both directions, every value T{}.
    void Resize(int side) {
        side_ = side < 0 ? 0 : side;
        cells_.assign(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), T{});
    }
    int Side() const { return side_; }

private:
    std::size_t ColumnStart(int column) const {
        if (column < 0 || column >= side_) throw std::out_of_range("FineGrid column");
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(side_);
    }
    std::size_t Slot(int column, int row) const {
        if (column < 0 || column >= side_ || row < 0 || row >= side_) return std::size_t(-1);
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(side_) + static_cast<std::size_t>(row);
    }
    int side_ = kSize;
    std::vector<T> cells_ = std::vector<T>(static_cast<std::size_t>(kSize) * kSize, T{});
};

// Colours are red + 256 green + 65536 blue.
using StudyImageGrid = FineGrid<std::int32_t>;

}  // namespace nebw
