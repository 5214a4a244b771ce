#pragma once
// The ITU digital maps of the refractivity lapse rate DeltaN (dn50.txt, N-units/km) and of the
// sea-level surface refractivity N0 (n050.txt, N-units) on a 1.5-degree grid, read from the
// program folder once and kept.
//
// Both files: 121 lines, line r for latitude 90 - 1.5 r degrees; each line holds 241 numbers
// separated by blanks, number c for longitude 1.5 c degrees east (0..360). The value of a point
// is that of the nearest grid point (no interpolation), row and column rounded half to even.

#include "core/Coordinates.h"

#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct TableRead;

class UserInteraction;

inline constexpr int kRefractivityRows = 121;
inline constexpr int kRefractivityColumns = 241;

class RefractivityMaps {
public:
    // No maps: every lookup gives nothing.
    RefractivityMaps() = default;

    // Reads appPath/dn50.txt and appPath/n050.txt: 121 lines of 241 numbers parted by blanks. A
    // missing file, or one with a line of more or fewer numbers, a field that is no number, fewer
    // lines or more lines that are not blank, is refused whole and reported once through ui; the
    // lookups of that map give nothing.
    static RefractivityMaps Load(const std::string& appPath, UserInteraction& ui);
    // Same, from the texts of the two files (tests).
    static RefractivityMaps FromTexts(const std::string& deltaNText, const std::string& n0Text);

    // Grid row and column of a point (arc-seconds); the column of a western longitude wraps to
    // 0..240 (c + 240).
    static int Row(ArcSecondCoordinate lat);
    static int Column(ArcSecondCoordinate lon);

    // Values at the grid point nearest to (lon, lat); nothing when the map lacks that entry.
    std::optional<double> DeltaNAt(ArcSecondCoordinate lon, ArcSecondCoordinate lat) const;
    std::optional<double> N0At(ArcSecondCoordinate lon, ArcSecondCoordinate lat) const;

    bool HasDeltaN() const { return !deltaN_.empty(); }
    bool HasN0() const { return !n0_.empty(); }

private:
    using Grid = std::vector<std::vector<double>>;
    // The map of a read of its file; empty when the read was refused.
    static Grid GridOf(const TableRead& read);
    static std::optional<double> At(const Grid& grid, ArcSecondCoordinate lon, ArcSecondCoordinate lat);

    Grid deltaN_;
    Grid n0_;
};

}  // namespace nebw
