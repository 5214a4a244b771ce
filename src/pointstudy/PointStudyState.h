#pragma once
// The points of the point study: up to twenty named map points, as the texts the point-study
// window shows. The map's point markers read them here.

#include <array>
#include <string>

namespace nebw {

struct StudyPoint {
    std::string Name;
    std::string Longitude;  // CoordinateText
    std::string Latitude;
    bool operator==(const StudyPoint&) const = default;
};

inline constexpr int kStudyPointCount = 20;

struct PointStudyState {
    std::array<StudyPoint, kStudyPointCount> points{};
    // Any index outside 0..19 throws std::out_of_range.
    const StudyPoint& Point(int i) const { return points.at(static_cast<std::size_t>(i)); }
    StudyPoint& Point(int i) { return points.at(static_cast<std::size_t>(i)); }
};

}  // namespace nebw
