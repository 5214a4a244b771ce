#pragma once
// The named points of the point study: up to twenty map points, as the texts the point-study
// window shows, and the grid of one figure per point and transmitter slot. The map's point
// markers, the point list file and the exports read them here; the window shows them.
//
// The grid's figures are held with what they were computed from: the table kind, each row's
// coordinates as read and the field inputs of every slot that has a column. A reader gets a row's
// figures only through Figures(), which hands them out while that key equals the inputs of now,
// and empty texts otherwise: a point typed anew, a station edited, another option set or map
// window shows no figure of the inputs before.

#include "studies/CornerKeys.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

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
using PointRowFigures = std::array<std::string, kPointTableSlots>;
// By cell (20 k + t): the names of the terrain tiles a figure was computed over that were missing
// or short (read as 0 m); empty for a figure over complete terrain.
using PointCellTiles = std::array<std::vector<std::string>, kPointTableCells>;

// Field and Delay compute a row only when both its coordinate texts are non-empty.
bool PointRowUsable(const StudyPoint& point);

// Where a row stands for Field and Delay: nowhere for a row they skip (a coordinate text empty);
// for a usable row, its coordinates in seconds of arc as read, or unreadable when a text reads as
// no coordinate (such a row has no figures of now: Field and Delay refuse it).
struct PointRowPlace {
    bool usable = false;
    bool readable = true;
    double lon = 0;
    double lat = 0;
    bool operator==(const PointRowPlace&) const = default;
};
PointRowPlace PointRowPlaceOf(const StudyPoint& point);

// The field inputs of every column, slots 0..19: the slot's corner key where its column is
// computed (ticked for studies, within TxLast), none where the column stays empty. An empty list
// is no inputs at all (no terrain yet): no figure is current against it.
using PointSlotKeys = std::vector<std::optional<CornerKey>>;

struct PointStudyState {
    StudyPointRows points{};
    // What the grid is to hold; Field and Delay set it with the figures they compute.
    PointTable PointTableKind = PointTable::Field;

    // Any index outside 0..19 throws std::out_of_range.
    const StudyPoint& Point(int i) const { return points.at(static_cast<std::size_t>(i)); }
    StudyPoint& Point(int i) { return points.at(static_cast<std::size_t>(i)); }

    // The figures of row k (by slot) when they were computed for the row's coordinates of now, the
    // PointTableKind of now and the column inputs `now`; empty texts otherwise.
    PointRowFigures Figures(int k, const PointSlotKeys& now) const;
    // Whether row k shows what Field or Delay would compute now: its figures' key equals the
    // inputs of now (a row they skip, computed as skipped, is current with no figures).
    bool FiguresCurrent(int k, const PointSlotKeys& now) const;
    // Whether rows 1..n all are.
    bool RowsCurrent(int n, const PointSlotKeys& now) const;
    // The missing tiles the figure of row k, slot t was computed over, while the row is current
    // (as Figures); empty otherwise.
    std::vector<std::string> CellMissingTerrain(int k, int t, const PointSlotKeys& now) const;
    // Those of every figure of row k, by slot, with one check of the row's key (the grid shows
    // every cell at each keystroke).
    std::array<std::vector<std::string>, kPointTableSlots> RowCellsMissingTerrain(int k, const PointSlotKeys& now) const;
    // Those of the row's figures, each tile once, in slot order.
    std::vector<std::string> RowMissingTerrain(int k, const PointSlotKeys& now) const;

    // A computed grid with its key: Label2(20 k + t) texts, the rows' places and the columns'
    // inputs they were computed from, and the missing tiles each figure was computed over.
    void SetFigures(PointTable kind, const PointTableCells& cells, const std::array<PointRowPlace, kStudyPointCount>& places,
                    PointSlotKeys columns, const PointCellTiles& missingTerrain = {});
    void ClearFigures();

private:
    PointTableCells cells_{};
    PointCellTiles missingTerrain_{};
    PointTable figuresKind_ = PointTable::Field;
    std::array<PointRowPlace, kStudyPointCount> places_{};
    PointSlotKeys columns_;  // empty until a grid is computed: nothing is current
};

}  // namespace nebw
