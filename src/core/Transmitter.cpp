/*
 * Bounds-checked access to the antenna tables: each accessor goes through CheckedIndex, so a bad
 * degree, azimuth or row throws before the array is touched.
 */
#include "core/Transmitter.h"

#include <stdexcept>
#include <string>

namespace nebw {

namespace {

// Azimuth columns (0..35, not degrees) lie one after another, 51 rows each: column 2, row 10 is
// entry 2 * 51 + 10 = 112. Without its own check, row 51 would reach the next column's row 0.
std::size_t MatrixIndex(int azimuth, int row) {
    return CheckedIndex(azimuth, VerticalFieldMatrix::kAzimuths, "antenna table azimuth") *
               VerticalFieldMatrix::kRows +
           CheckedIndex(row, VerticalFieldMatrix::kRows, "antenna table row");
}

}  // namespace

std::size_t CheckedIndex(int index, int count, const char* what) {
    if (index < 0 || index >= count)
        throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " outside 0.." +
                                std::to_string(count - 1));
    return static_cast<std::size_t>(index);
}

double& HorizontalPowerTable::AtDegree(int degree) {
    return power_[CheckedIndex(degree, kDegrees, "pattern degree")];
}
double HorizontalPowerTable::AtDegree(int degree) const {
    return power_[CheckedIndex(degree, kDegrees, "pattern degree")];
}

double& VerticalFieldMatrix::AtAzimuthRow(int azimuth, int row) { return field_[MatrixIndex(azimuth, row)]; }
double VerticalFieldMatrix::AtAzimuthRow(int azimuth, int row) const { return field_[MatrixIndex(azimuth, row)]; }

double VerticalRowDepression(int row) {
    CheckedIndex(row, VerticalFieldMatrix::kRows, "antenna table row");
    // Adjoining formulas agree at the row they share: row 30 gives 10 by either, row 40 gives 20.
    if (row <= 10) return row - 10;
    if (row <= 30) return (row - 10) / 2.0;
    if (row <= 40) return row - 20;
    return 2.0 * (row - 30);
}

}  // namespace nebw
