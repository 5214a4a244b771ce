#pragma once
// The named points of the point study: up to twenty map points, as the texts the point-study
// window shows, and the grid of one figure per point and transmitter slot. The map's point
// markers, the point list file and the exports read them here; the window shows them.

#include <array>
#include <string>

namespace nebw {

struct StudyPoint {
    std::string Name;
    std::string Longitude;  // CoordinateText, or whatever was typed until it is normalised
    std::string Latitude;
    bool operator==(const StudyPoint&) const = default;
};

inline constexpr int kStudyPointCount = 20;
// Transmitter columns of the grid: one per slot 0..19.
inline constexpr int kPointTableSlots = 20;
inline constexpr int kPointTableCells = kStudyPointCount * kPointTableSlots;

// What the grid holds (the values are the ones the exports test).
enum class PointTable : int {
    Delay = 0,  // arrival delays, whole microseconds
    Field = 1,  // received levels, dBµV/m with one decimal
};

using StudyPointRows = std::array<StudyPoint, kStudyPointCount>;
using PointTableCells = std::array<std::string, kPointTableCells>;

struct PointStudyState {
    StudyPointRows points{};
    // Label2(20 k + t): the text of point k and slot t; empty where nothing was computed.
    PointTableCells cells{};
    PointTable PointTableKind = PointTable::Field;

    // Any index outside 0..19 throws std::out_of_range.
    const StudyPoint& Point(int i) const { return points.at(static_cast<std::size_t>(i)); }
    StudyPoint& Point(int i) { return points.at(static_cast<std::size_t>(i)); }
    const std::string& Cell(int point, int slot) const { return cells.at(CellIndex(point, slot)); }
    std::string& Cell(int point, int slot) { return cells.at(CellIndex(point, slot)); }

private:
    // Out of range for a bad point or slot, so that at() throws.
    static std::size_t CellIndex(int point, int slot) {
        if (point < 0 || point >= kStudyPointCount || slot < 0 || slot >= kPointTableSlots) return std::size_t(-1);
        return static_cast<std::size_t>(kPointTableSlots * point + slot);
    }
};

}  // namespace nebw
