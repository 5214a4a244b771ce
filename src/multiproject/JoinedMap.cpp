/*
 * Keeps, for each cell of a square grid, a list of stations with their field, delay, frequency and
 * polarization, and sizes that grid from the extent it must cover. SizeJoinedMap comes first: it
 * sets the main map's window, takes over its origin and cell size and empties the map. Positions
 * then pass through CellFromLonLat and JoinedCellOf to cell indexes, under which AddNewInArray
 * merges entries. The entries of a row share one pool, and index_ leads from a cell to its list
 * there.
 */
#include "multiproject/JoinedMap.h"

#include "core/Geodesy.h"
#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace nebw {

namespace {

std::int32_t TenthsOf(double value) {
    // Half away from zero at the first decimal, as "#0.0" writes it.
    return static_cast<std::int32_t>(std::round(value * 10.0));
}

std::string TenthsText(std::int32_t tenths) {
    const std::int32_t magnitude = std::abs(tenths);
    // The sign is written apart because the whole part loses it: -5 divides to 0 but must read
    // "-0.5".
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += '.';
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

}  // namespace

std::string JoinedCellEntry::Text() const {
    // FromText turns this -1 into -10 tenths with station 0, the pair by which it recognises sea.
    if (Sea) return "0|-1|0|0|0";
    std::string text = std::to_string(StationNo);
    text += '|';
    text += SingleTexts ? NumberText(Field(), 7, true) : TenthsText(FieldTenths);
    text += '|';
    text += SingleTexts ? NumberText(Delay(), 7, true) : std::to_string(DelayUs);
    text += '|';
    text += NumberText(FreqMHz, 15, true);
    text += '|';
    text += std::to_string(Polarization);
    return text;
}

JoinedCellEntry JoinedCellEntry::Station(std::int32_t stationNo, float field, float delayUs, double freqMHz,
                                         int polarization) {
    JoinedCellEntry e;
    e.StationNo = stationNo;
    // A negative field is stored as 0, so a station never carries the -10 that marks sea.
    e.FieldTenths = field < 0 ? 0 : TenthsOf(static_cast<double>(field));
    e.DelayUs = static_cast<std::int32_t>(std::trunc(static_cast<double>(delayUs)));
    e.FreqMHz = freqMHz;
    e.Polarization = static_cast<std::int8_t>(polarization);
    return e;
}

JoinedCellEntry JoinedCellEntry::StationSingles(std::int32_t stationNo, float field, float delayUs, double freqMHz,
                                                int polarization) {
    JoinedCellEntry e = Station(stationNo, field, delayUs, freqMHz, polarization);
    e.SingleTexts = true;
    // With SingleTexts set, both integers hold the bits of a float, not tenths or microseconds;
    // read them through Field() and Delay().
    e.FieldTenths = std::bit_cast<std::int32_t>(field < 0 ? 0.0f : field);
    e.DelayUs = std::bit_cast<std::int32_t>(delayUs);
    return e;
}

JoinedCellEntry JoinedCellEntry::SeaEntry() {
    JoinedCellEntry e;
    e.FieldTenths = -10;
    e.Sea = true;
    return e;
}

// Missing fields count as 0 and surplus ones are ignored. Numbers are reduced to the compact form:
// a field of 45.67 becomes 457 tenths, a delay of 3.9 becomes 3.
JoinedCellEntry JoinedCellEntry::FromText(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    const auto field = [&](std::size_t i) { return i < fields.size() ? LeadingNumber(fields[i]) : 0.0; };
    JoinedCellEntry e;
    e.StationNo = static_cast<std::int32_t>(field(0));
    e.FieldTenths = TenthsOf(field(1));
    e.DelayUs = static_cast<std::int32_t>(field(2));
    e.FreqMHz = field(3);
    e.Polarization = static_cast<std::int8_t>(field(4));
    e.Sea = e.StationNo == 0 && e.FieldTenths == -10;
    return e;
}

void JoinedMap::Create(int gridSize) {
    ++revision_;
    // A grid of 400 has 401 cells a side, indexes 0 to 400; a negative size leaves no cells.
    side_ = gridSize < 0 ? 0 : gridSize + 1;
    index_.assign(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), 0);
    // The rows' room is kept for the next run's map, which is about as large.
    rows_.resize(static_cast<std::size_t>(side_));
    for (Row& row : rows_) {
        row.lists.clear();
        row.pool.clear();
    }
}

std::size_t JoinedMap::FilledCells() const {
    std::size_t filled = 0;
    // A list is made only together with its cell's first entry, so lists and filled cells are
    // equal in number.
    for (const Row& row : rows_) filled += row.lists.size();
    return filled;
}

std::span<const JoinedCellEntry> JoinedMap::Cell(int x, int y) const {
    if (!Inside(x, y)) return {};
    // index_ holds the list's position plus one, leaving 0 for an empty cell. The span returned
    // points into the row's pool, so a later addition to that row can invalidate it.
    const std::uint32_t at = index_[CellIndex(x, y)];
    if (at == 0) return {};
    const Row& row = rows_[static_cast<std::size_t>(y)];
    const List& list = row.lists[at - 1];
    return {row.pool.data() + list.first, list.size};
}

std::vector<std::string> JoinedMap::CellTexts(int x, int y) const {
    std::vector<std::string> texts;
    for (const JoinedCellEntry& e : Cell(x, y)) texts.push_back(e.Text());
    return texts;
}

void JoinedMap::Append(Row& row, List& list, const JoinedCellEntry& vl) {
    std::vector<JoinedCellEntry>& pool = row.pool;
    if (list.size < list.capacity) {
        pool[list.first + list.size++] = vl;
        return;
    }
    // The list ends the pool, so it can grow in place without running into another cell's entries.
    if (list.first + list.capacity == pool.size()) {
        pool.push_back(vl);
        ++list.capacity;
        ++list.size;
        return;
    }
    // Otherwise the list moves to the pool's end with doubled room, its old slots staying unused
    // until Create. With first 0, size 1 and a pool of 3, it moves to 3, the pool grows to 5 and
    // the new entry lands at 4.
    const std::uint32_t first = static_cast<std::uint32_t>(pool.size());
    const std::uint32_t capacity = 2 * list.capacity;
    pool.resize(pool.size() + capacity);
    std::copy_n(pool.begin() + list.first, list.size, pool.begin() + first);
    list.first = first;
    list.capacity = capacity;
    pool[list.first + list.size++] = vl;
}

std::size_t JoinedMap::MemoryBytes() const {
    std::size_t bytes = index_.capacity() * sizeof(std::uint32_t) + rows_.capacity() * sizeof(Row);
    // Capacities are counted, so room kept from earlier runs and slots abandoned by moved lists
    // are included.
    for (const Row& row : rows_) bytes += row.lists.capacity() * sizeof(List) + row.pool.capacity() * sizeof(JoinedCellEntry);
    return bytes;
}

void JoinedMap::AddNewInArray(int x, int y, const JoinedCellEntry& vl) {
    if (!Inside(x, y)) throw std::out_of_range("JoinedMap cell");
    Row& row = rows_[static_cast<std::size_t>(y)];
    std::uint32_t& at = index_[CellIndex(x, y)];
    if (at == 0) {
        // The pool's size is read before the push, while it is still the index the entry will get.
        row.lists.push_back({static_cast<std::uint32_t>(row.pool.size()), 1, 1, vl.StationNo});
        row.pool.push_back(vl);
        at = static_cast<std::uint32_t>(row.lists.size());
        return;
    }
    List& list = row.lists[at - 1];
    // A number above the highest cannot be in the list yet, which spares the search when stations
    // arrive in ascending order.
    if (vl.StationNo > list.highest) {
        list.highest = vl.StationNo;
        Append(row, list, vl);
        return;
    }
    // A station is listed once (only an unknown one is appended), so the last match is the only
    // one; the station being stored is the one most lately appended.
    JoinedCellEntry* const entries = row.pool.data() + list.first;
    for (std::uint32_t k = list.size; k-- > 0;) {
        JoinedCellEntry& e = entries[k];
        if (e.StationNo != vl.StationNo) continue;
        // The stronger entry replaces the whole record, delay included; on a tie the earlier one
        // stays.
        if (e.Field() < vl.Field()) e = vl;
        return;
    }
    Append(row, list, vl);
}

void UnionExtent::Widen(double w, double e, double s, double n) {
    east = std::max(east, e);
    north = std::max(north, n);
    west = std::min(west, w);
    south = std::min(south, s);
}

double JoinedScaleOf(double extentMetres) { return extentMetres * 100 / 20; }

int JoinedGridSide(double joinedScale, double smax) {
    // Zero, negative and NaN all fail this test and get the cap.
    if (!(smax > 0)) return kJoinedGridCap;
    const double cells = std::trunc(joinedScale / smax * 400 / 200);
    // Compared as a double, so a huge ratio never reaches the int conversion. Scale 1000000 with
    // smax 500000 gives 4 steps, a side of 800 unless the cap is lower; a ratio under one half
    // gives 0.
    if (cells * 200 > kJoinedGridCap) return kJoinedGridCap;
    return 200 * static_cast<int>(cells);
}

double UnionExtentMetres(const UnionExtent& u) {
    const double centreLon = u.west + (u.east - u.west) / 2;
    // The width is taken along the southern edge, the longer one north of the equator.
    const double ew = GeodesicDistance(u.south, u.south, u.west, u.east);
    const double ns = GeodesicDistance(u.south, u.north, centreLon, centreLon);
    return ew >= ns ? ew : ns;
}

bool SizeJoinedMap(const UnionExtent& u, double smax, JoinedWindow& window, int& gridSize, JoinedMap& map,
                   MapWindow& mainMap, TileCache* tiles, const RefractivityMaps* refractivity) {
    const double scale = JoinedScaleOf(UnionExtentMetres(u));
    // Refused before anything is written, so the window, grid size and both maps keep their state.
    if (scale > kJoinedScaleLimit) return false;
    window.JoinedCentreLat = u.south + (u.north - u.south) / 2;
    window.JoinedCentreLon = u.west + (u.east - u.west) / 2;
    window.JoinedScale = scale;
    gridSize = JoinedGridSide(scale, smax);
    if (tiles && refractivity)
        SetMapWindow(mainMap, window.JoinedCentreLon, window.JoinedCentreLat, scale, gridSize, *tiles, *refractivity);
    else
        SetMapWindowGeometry(mainMap, window.JoinedCentreLon, window.JoinedCentreLat, scale, gridSize);
    // Read only after the main map is set, so that joined cells coincide with its pixels.
    window.JoinedCellSize = mainMap.MapMetresPerPixel;
    window.JoinedOrigin = mainMap.MapOrigin;
    map.Create(gridSize);
    return true;
}

GridPoint CellFromLonLat(const JoinedWindow& window, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    const MercatorPoint m = LonLatToMercator(lon / 3600, lat / 3600);
    return {(m.x - window.JoinedOrigin.x) / window.JoinedCellSize, (m.y - window.JoinedOrigin.y) / window.JoinedCellSize};
}

bool JoinedIndexOf(double p, int gridSize, int& index) {
    // Tested before the cast, which would turn -0.5 into cell 0. For a grid of 400, 399.9 gives
    // 399, while 0, 400 and NaN are refused.
    if (!(p > 0 && p < gridSize)) return false;
    index = static_cast<int>(p);
    return true;
}

bool JoinedCellOf(const GridPoint& p, int gridSize, int& x, int& y) {
    // Both axes are checked before either index is written, so a refusal leaves x and y untouched.
    if (!(p.x > 0 && p.x < gridSize && p.y > 0 && p.y < gridSize)) return false;
    x = static_cast<int>(p.x);
    y = static_cast<int>(p.y);
    return true;
}

}  // namespace nebw
