#include "multiproject/JoinedMap.h"

#include "core/Geodesy.h"
#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nebw {

namespace {

std::int32_t TenthsOf(double value) {
    // Half away from zero at the first decimal, as "#0.0" writes it.
    return static_cast<std::int32_t>(std::round(value * 10.0));
}

std::string TenthsText(std::int32_t tenths) {
    const std::int32_t magnitude = std::abs(tenths);
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += '.';
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

}  // namespace

std::string JoinedCellEntry::Text() const {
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
    side_ = gridSize < 0 ? 0 : gridSize + 1;
    index_.assign(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), 0);
    lists_.clear();
    lists_.shrink_to_fit();
}

std::span<const JoinedCellEntry> JoinedMap::Cell(int x, int y) const {
    if (!Inside(x, y)) return {};
    const std::uint32_t at = index_[static_cast<std::size_t>(x) * static_cast<std::size_t>(side_) +
                                    static_cast<std::size_t>(y)];
    if (at == 0) return {};
    return lists_[at - 1];
}

std::vector<std::string> JoinedMap::CellTexts(int x, int y) const {
    std::vector<std::string> texts;
    for (const JoinedCellEntry& e : Cell(x, y)) texts.push_back(e.Text());
    return texts;
}

void JoinedMap::AddNewInArray(int x, int y, const JoinedCellEntry& vl) {
    std::uint32_t& at =
        index_.at(static_cast<std::size_t>(x) * static_cast<std::size_t>(side_) + static_cast<std::size_t>(y));
    if (at == 0) {
        lists_.push_back({vl});
        at = static_cast<std::uint32_t>(lists_.size());
        return;
    }
    std::vector<JoinedCellEntry>& list = lists_[at - 1];
    bool known = false;
    for (JoinedCellEntry& e : list) {
        if (e.StationNo != vl.StationNo) continue;
        known = true;
        if (e.Field() < vl.Field()) {
            e = vl;
            return;
        }
    }
    if (!known) list.push_back(vl);
}

void UnionExtent::Widen(double w, double e, double s, double n) {
    east = std::max(east, e);
    north = std::max(north, n);
    west = std::min(west, w);
    south = std::min(south, s);
}

double JoinedScaleOf(double extentMetres) { return extentMetres * 100 / 20; }

int JoinedGridSide(double joinedScale, double smax) {
    if (!(smax > 0)) return kJoinedGridCap;
    const double cells = std::trunc(joinedScale / smax * 400 / 200);
    if (cells * 200 > kJoinedGridCap) return kJoinedGridCap;
    return 200 * static_cast<int>(cells);
}

double UnionExtentMetres(const UnionExtent& u) {
    const double centreLon = u.west + (u.east - u.west) / 2;
    const double ew = GeodesicDistance(u.south, u.south, u.west, u.east);
    const double ns = GeodesicDistance(u.south, u.north, centreLon, centreLon);
    return ew >= ns ? ew : ns;
}

bool SizeJoinedMap(const UnionExtent& u, double smax, JoinedWindow& window, int& gridSize, JoinedMap& map,
                   MapWindow& mainMap, TileCache* tiles, const RefractivityMaps* refractivity) {
    const double scale = JoinedScaleOf(UnionExtentMetres(u));
    if (scale > kJoinedScaleLimit) return false;
    window.JoinedCentreLat = u.south + (u.north - u.south) / 2;
    window.JoinedCentreLon = u.west + (u.east - u.west) / 2;
    window.JoinedScale = scale;
    gridSize = JoinedGridSide(scale, smax);
    if (tiles && refractivity)
        SetMapWindow(mainMap, window.JoinedCentreLon, window.JoinedCentreLat, scale, gridSize, *tiles, *refractivity);
    else
        SetMapWindowGeometry(mainMap, window.JoinedCentreLon, window.JoinedCentreLat, scale, gridSize);
    window.JoinedCellSize = mainMap.MapMetresPerPixel;
    window.JoinedOrigin = mainMap.MapOrigin;
    map.Create(gridSize);
    return true;
}

GridPoint CellFromLonLat(const JoinedWindow& window, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    const MercatorPoint m = LonLatToMercator(lon / 3600, lat / 3600);
    return {(m.x - window.JoinedOrigin.x) / window.JoinedCellSize, (m.y - window.JoinedOrigin.y) / window.JoinedCellSize};
}

bool JoinedCellOf(const GridPoint& p, int gridSize, int& x, int& y) {
    if (!(p.x > 0 && p.x < gridSize && p.y > 0 && p.y < gridSize)) return false;
    x = static_cast<int>(p.x);
    y = static_cast<int>(p.y);
    return true;
}

}  // namespace nebw
