#pragma once
// The study grids and the settings of the next study.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw {

// Colour of every fine cell of the last study, 406 x 406, column then row.
class StudyImageGrid {
public:
    static constexpr int kSize = 406;
    std::int32_t& At(int column, int row) { return cells_.at(Slot(column, row)); }
    std::int32_t At(int column, int row) const { return cells_.at(Slot(column, row)); }
    void Clear() { cells_.assign(cells_.size(), 0); }

private:
    static std::size_t Slot(int column, int row) {
        if (column < 0 || column >= kSize || row < 0 || row >= kSize) return std::size_t(-1);
        return static_cast<std::size_t>(column) * kSize + static_cast<std::size_t>(row);
    }
    std::vector<std::int32_t> cells_ = std::vector<std::int32_t>(kSize * kSize, 0);
};

struct StudyState {
    StudyImageGrid StudyImage;
    int StudyResolution = 2;
    std::string StudyDate;  // when the project's study settings were made, as text
    std::string StudyTime;
    bool StudyRunning = false;
};

}  // namespace nebw
