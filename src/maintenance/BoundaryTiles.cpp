#include "maintenance/BoundaryTiles.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <cmath>
#include <map>
#include <vector>

namespace nebw {

namespace {

constexpr std::string_view kBlockStart = "<coordinates>";
constexpr std::string_view kBlockEnd = "</coordinates>";

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct WrittenPoint {
    std::string lon;
    std::string lat;
};

// The points of one block. Real KML separates points by any white space, so runs of blanks, tabs
// and line breaks count as one separator instead of making empty points; a point without "," has
// no latitude and is left out, which joins its neighbours. So is a point whose values are not both
// numbers, and a point off the globe (beyond 180 degrees of longitude or 90 of latitude): its tile
// is one nothing reads, and beyond 2^31 degrees it has no tile index at all; `dropped` counts those.
std::vector<WrittenPoint> BlockPoints(std::string_view block, int& dropped) {
    std::vector<WrittenPoint> points;
    std::size_t at = 0;
    while (at < block.size()) {
        while (at < block.size() && IsSeparator(block[at])) ++at;
        std::size_t end = at;
        while (end < block.size() && !IsSeparator(block[end])) ++end;
        const std::string_view point = block.substr(at, end - at);
        at = end;
        if (point.empty()) continue;
        const std::size_t comma = point.find(',');
        if (comma == std::string_view::npos) continue;
        std::string_view rest = point.substr(comma + 1);
        rest = rest.substr(0, rest.find(','));  // a third value is the height, not used
        // Both values whole numbers: "abc,def", a lone "," or "1e999" is no position, never 0 degrees.
        double lon = 0, lat = 0;
        if (!ParseWholeNumber(point.substr(0, comma), lon) || !ParseWholeNumber(rest, lat) ||
            !(std::fabs(lon) <= 180 && std::fabs(lat) <= 90)) {
            ++dropped;
            continue;
        }
        points.push_back({BoundaryTileValue(lon), BoundaryTileValue(lat)});
    }
    return points;
}

}  // namespace

std::string BoundaryTileValue(double degrees) { return FormatNumber(degrees, "#.0000000"); }

std::string BoundaryTileName(std::string_view writtenLongitude, std::string_view writtenLatitude) {
    // The texts are BoundaryTileValue's, always whole numbers.
    return TileName(static_cast<int>(std::floor(FieldNumber(writtenLongitude).value_or(0))),
                    static_cast<int>(std::floor(FieldNumber(writtenLatitude).value_or(0))));
}

int ConvertKmlBoundaryTiles(const std::string& sourceText, const std::string& folder, const std::string& extension,
                            const std::function<void(int)>& progress, int* droppedPoints, int* cutLines) {
    std::vector<std::string_view> blocks;
    int cut = 0;
    const std::string_view text(sourceText);
    for (std::size_t start = text.find(kBlockStart); start != std::string_view::npos;) {
        start += kBlockStart.size();
        const std::size_t next = text.find(kBlockStart, start);
        std::string_view piece = text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
        // The last block without its end is a text cut inside it (its last number perhaps cut
        // too: "38.1" read as "3"): none of its points is taken. A block another one follows
        // ends where that one starts.
        const std::size_t end = piece.find(kBlockEnd);
        if (end == std::string_view::npos && next == std::string_view::npos) {
            ++cut;
            break;
        }
        blocks.push_back(piece.substr(0, end));
        start = next;
    }
    if (cutLines) *cutLines = cut;

    // New lines per tile, in the order the segments come; appending each tile's lines at the end
    // gives the same bytes as appending segment by segment.
    std::map<std::string, std::string> added;
    int segments = 0;
    int dropped = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::vector<WrittenPoint> points = BlockPoints(blocks[i], dropped);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const WrittenPoint& a = points[k];
            const WrittenPoint& b = points[k + 1];
            std::string& lines = added[BoundaryTileName(a.lon, a.lat)];
            lines += a.lon + '\t' + a.lat + '\t' + b.lon + '\t' + b.lat + "\r\n";
            ++segments;
        }
        if (progress) progress(static_cast<int>(blocks.size() - i - 1));
    }
    if (droppedPoints) *droppedPoints = dropped;

    for (const auto& [name, lines] : added) {
        const std::string path = JoinPath(folder, name + extension);
        std::string bytes;
        if (FileExists(path)) {
            std::optional<std::string> old = ReadFileBytes(path);
            if (!old) throw FileError("Error while loading " + name + extension);
            bytes = std::move(*old);
        }
        bytes += lines;
        ReplaceFileContents(path, bytes);
    }
    return segments;
}

}  // namespace nebw
