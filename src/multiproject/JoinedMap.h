#pragma once
// The joined map of the multi-project runs: one square grid over the union of the projects'
// windows, each filled cell holding a short list of per-station entries (station number, field,
// delay, frequency, polarisation). Only filled cells hold a list; the grid itself keeps one index
// per cell.

#include "core/Coordinates.h"
#include "core/MapWindow.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

class RefractivityMaps;
class TileCache;

// One station's values in one joined cell, kept as the numbers its text reads back as:
// "3|55.2|12|98.5|1" is station 3, 55.2 dBµV/m, 12 µs, 98.5 MHz, horizontal.
struct JoinedCellEntry {
    double FreqMHz = 0;
    std::int32_t StationNo = 0;    // 1.. within the run; 0 the sea entry
    std::int32_t FieldTenths = 0;  // field as stored ("#0.0"), tenths of dBµV/m; never negative but the sea's -1
    std::int32_t DelayUs = 0;      // integer part of the arrival delay
    std::int8_t Polarization = 0;  // 0 vertical, 1 horizontal, 2 dual
    bool Sea = false;              // the fixed sea entry "0|-1|0|0|0"
    // The station-table run keeps field and delay as the Singles they are ("59.96|152.3333"): then
    // FieldTenths and DelayUs hold the bits of the two floats, which Field() and Delay() read, so
    // an entry stays 24 bytes.
    bool SingleTexts = false;

    double Field() const {
        return SingleTexts ? static_cast<double>(std::bit_cast<float>(FieldTenths)) : FieldTenths / 10.0;
    }
    double Delay() const { return SingleTexts ? static_cast<double>(std::bit_cast<float>(DelayUs)) : DelayUs; }
    // The entry text: "StationNo|field|delay|frequency|polarisation".
    std::string Text() const;
    // A station's entry as the run stores it: a negative field becomes 0, the field is kept to
    // one decimal (rounded as "#0.0" writes it), the delay's integer part.
    static JoinedCellEntry Station(std::int32_t stationNo, float field, float delayUs, double freqMHz,
                                   int polarization);
    // A station's entry as the station-table run stores it: a negative field becomes 0, field and
    // delay kept whole and written in their shortest Single text.
    static JoinedCellEntry StationSingles(std::int32_t stationNo, float field, float delayUs, double freqMHz,
                                          int polarization);
    static JoinedCellEntry SeaEntry();
    // Reads an entry text with the leading-number rule per field ("0|-1|0|0|0" gives the sea).
    static JoinedCellEntry FromText(std::string_view text);
};

// The grid: indices 0..MpGridSize in both directions, x west to east, y south to north.
class JoinedMap {
public:
    // Discards what was stored and makes an empty grid with indices 0..gridSize.
    void Create(int gridSize);
    bool Allocated() const { return side_ > 0; }
    int Side() const { return side_; }  // gridSize + 1; 0 before the first Create
    // Which Create made the entries: a run creates them anew and only fills them while it runs,
    // so a picture of the entries is named by it.
    std::uint64_t Revision() const { return revision_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < side_ && y < side_; }

    // The cell's entries in order of first arrival; empty for an empty cell or one outside. The
    // view holds until the next AddNewInArray to the cell's row, or Create.
    std::span<const JoinedCellEntry> Cell(int x, int y) const;
    std::vector<std::string> CellTexts(int x, int y) const;
    std::size_t FilledCells() const;
    // The memory the grid holds: its index, rows, lists and entry pools, as allocated.
    std::size_t MemoryBytes() const;

    // Merge rule: an empty cell takes the entry alone; an entry of a station the cell knows
    // replaces the first of that station's entries whose field is strictly lower (an equal or
    // higher field keeps the stored one); an unknown station is appended. x, y inside the grid
    // (else std::out_of_range). Each row keeps its cells' entries apart from the other rows': calls
    // for different rows y may run on different threads at once.
    void AddNewInArray(int x, int y, const JoinedCellEntry& vl);

private:
    // A cell's list: `size` entries from the row's pool[first], room for `capacity` there. The
    // list last placed grows in place at the pool's end; any other full list moves to the end
    // with twice its room, so a pool holds at most about twice the entries stored and a cell
    // costs no allocation of its own.
    // `highest` is the largest station number listed: a run numbers its stations upwards, so
    // an entry above it is of a station the cell does not know and is appended without a search,
    // which would otherwise grow with every station stored over the cell.
    struct List {
        std::uint32_t first = 0;
        std::uint32_t size = 0;
        std::uint32_t capacity = 0;
        std::int32_t highest = 0;
    };
    struct Row {
        std::vector<List> lists;
        std::vector<JoinedCellEntry> pool;
    };
    static void Append(Row& row, List& list, const JoinedCellEntry& vl);
    std::size_t CellIndex(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(side_) + static_cast<std::size_t>(x);
    }

    int side_ = 0;
    std::uint64_t revision_ = 0;
    std::vector<std::uint32_t> index_;  // by row, then column: 0 empty, else 1 + the list in its row
    std::vector<Row> rows_;
};

// The window of the joined map, set when a run sizes the map.
struct JoinedWindow {
    ArcSecondCoordinate JoinedCentreLat = 0;
    ArcSecondCoordinate JoinedCentreLon = 0;
    double JoinedCellSize = 0;   // Web-Mercator metres per cell
    MercatorPoint JoinedOrigin;  // Web-Mercator metres of the south-west corner
    double JoinedScale = 0;      // map-scale value: the window is JoinedScale / 5 metres wide
};

// The union of one run's project windows, arc-seconds; the start values let the first window
// set all four edges.
struct UnionExtent {
    double west = 650000;
    double east = -650000;
    double south = 330000;
    double north = -330000;
    void Widen(double w, double e, double s, double n);
};

inline constexpr double kJoinedScaleLimit = 10000000;  // a union wider than 2,000 km is refused
inline constexpr const char* kMapTooBigMessage = "Map too big. Check selected files...";
inline constexpr int kJoinedGridCap = 1200;

// JoinedScale of an extent of e metres: 5 e, so the window is exactly e wide.
double JoinedScaleOf(double extentMetres);
// 200 times the integer part of 2 JoinedScale / smax, at most 1200 (also for smax 0 or less).
int JoinedGridSide(double joinedScale, double smax);
// The larger geodesic extent of the union: along its southern latitude, or north-south along its
// central meridian.
double UnionExtentMetres(const UnionExtent& u);

// Sizes the joined map for a union and the largest project scale: the joined window in `window`,
// MpGridSize in `gridSize`, the main map window set to it (the tile window follows when `tiles`
// is given) and `map` re-created empty. False (nothing changed) when the union is too big.
bool SizeJoinedMap(const UnionExtent& u, double smax, JoinedWindow& window, int& gridSize, JoinedMap& map,
                   MapWindow& mainMap, TileCache* tiles, const RefractivityMaps* refractivity);

// Joined cell coordinates of a point, not rounded and not clamped.
GridPoint CellFromLonLat(const JoinedWindow& window, ArcSecondCoordinate lon, ArcSecondCoordinate lat);

// The cell a point goes to: only when 0 < x < gridSize and 0 < y < gridSize, at the integer parts.
bool JoinedCellOf(const GridPoint& p, int gridSize, int& x, int& y);
// One coordinate of JoinedCellOf: true, with its integer part in `index`, when 0 < p < gridSize;
// else false and `index` left as it was.
bool JoinedIndexOf(double p, int gridSize, int& index);

}  // namespace nebw
