/*
 * Cuts the study picture into a square set of tiles, paints each one, works out where it lies on
 * the earth and passes it to a writer supplied by the caller. The layout is computed once and then
 * shared: painting and corner calculation both start from the same unrounded cells-per-tile
 * figure, which keeps a tile's picture and its position in step. Errors are not handled in the
 * tile loop; a separate function turns a caught one into the message text.
 */
#include "reports/OverlayTiles.h"

#include "core/Interaction.h"
#include "core/Numeric.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <cmath>
#include <stdexcept>

namespace nebw {

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;

int Rounded(double v) { return static_cast<int>(RoundHalfEven(v)); }

}  // namespace

// A scale of 5000000 with a divisor of 2000000 gives floor(2.5) + 1 = 3, and a scale of exactly
// 2000000 already gives 2.
int OverlayTilesPerSide(double mapScale, double divisor) {
    return static_cast<int>(std::floor(mapScale / divisor)) + 1;
}

// The fine cell count must be above zero, as both k and f divide by a value that comes from it.
// With n = 400, T = 3, a width of 800 and a map grid of 200, c is 133.33, k is 6 and f is 0.5.
OverlayTileLayout MakeOverlayTileLayout(double mapScale, double divisor, int n, int mapGridSize, int pictureWidth) {
    OverlayTileLayout layout;
    layout.T = OverlayTilesPerSide(mapScale, divisor);
    layout.n = n;
    layout.c = static_cast<double>(n) / layout.T;
    layout.W = pictureWidth;
    layout.k = pictureWidth / layout.c;
    layout.f = static_cast<double>(mapGridSize) / n;
    return layout;
}

std::string OverlayTileBase(const std::string& P, int tx, int ty) {
    const std::size_t slash = P.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : P.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? P : P.substr(slash + 1);
    // A name shorter than four characters has nothing left before the numbers, instead of making
    // the length wrap around.
    name = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + std::to_string(tx) + std::to_string(ty);
    std::string kept;
    for (char ch : name)
        if (ch != ' ' && ch != '/' && ch != '\'') kept += ch;
    return folder + kept;
}

void PaintOverlayTile(const StudyImageGrid& image, const OverlayTileLayout& layout, int tx, int ty, PixelSurface& tile) {
    // RenderOverlayTiles passes the same surface for every tile, so the previous tile's colours
    // have to be cleared.
    if (tile.Width() != layout.W || tile.Height() != layout.W) tile = PixelSurface(layout.W, layout.W);
    else tile.Fill(kWhite);
    const double c = layout.c;
    const double k = layout.k;
    // Steps i = 0, 1, ... while c·t + i stays within c·t + c: the rows r and columns q of the tile.
    const int steps = static_cast<int>(std::floor(c + 1e-9));
    // The rectangle edges of column step j and row step i depend on the step alone.
    std::vector<int> left(static_cast<std::size_t>(steps) + 2);
    for (int j = 0; j <= steps + 1; ++j) left[static_cast<std::size_t>(j)] = Rounded(k * j);
    for (int i = 0; i <= steps; ++i) {
        const double r = c * ty + i;
        // Picture rows count down from the top while i counts north, so dy is the distance from
        // the tile's top edge. With c = 200 and k = 4, step 0 fills 796 to 800 and step 199 fills
        // 0 to 4. With c = 133.33 and k = 6, step 133 runs from -4 to 2 and is cut at the top.
        const double dy = c - i;  // c − (r − c·ty)
        const int top = Rounded(k * (dy - 1));
        const int bottom = Rounded(k * dy);
        // A step that starts on the tile's top edge holds the row beyond the tile: painted, its
        // rectangle's last pixel row would put that row's colour along the top of the tile.
        if (bottom <= 0) continue;
        const int row = Rounded(r);
        for (int j = 0; j <= steps; ++j) {
            // The colour is looked up even for a column that falls outside the tile: with T = 1
            // and n = 400 the last step asks for column 400.
            const int column = Rounded(c * tx + j);
            tile.FillRect(left[static_cast<std::size_t>(j)], top, left[static_cast<std::size_t>(j) + 1], bottom,
                          image.At(column, row));
        }
    }
}

std::array<GeoPointDeg, 4> OverlayTileCorners(const MapWindow& map, const OverlayTileLayout& layout, int tx, int ty) {
    const double c = layout.c;
    const double f = layout.f;
    const auto deg = [&](double x, double y) {
        // The factor f turns fine cells into map-grid units, and PixelToGeo answers in arc
        // seconds, hence the 3600.
        const ArcSecondPoint p = PixelToGeo(map, x * f, y * f);
        return GeoPointDeg{p.lon / 3600, p.lat / 3600};
    };
    const GeoPointDeg A = deg(c * tx, c * ty);
    const GeoPointDeg B = deg(c * tx + c, c * ty);
    const GeoPointDeg C = deg(c * tx, c * ty + c);
    const GeoPointDeg E = deg(c * tx + c, c * ty + c);
    // B gives just its longitude and E just its longitude, so the lower and upper edges each lie
    // on one latitude. OsmPageText relies on this when it builds a tile's extent.
    return {GeoPointDeg{A.lon, A.lat}, GeoPointDeg{B.lon, A.lat}, GeoPointDeg{E.lon, C.lat}, GeoPointDeg{C.lon, C.lat}};
}

std::vector<OverlayTile> RenderOverlayTiles(const StudyImageGrid& image, const MapWindow& map,
                                            const OverlayTileLayout& layout, const std::string& P,
                                            const OverlayTileImageWriter& write, UserInteraction& ui,
                                            const std::function<void(const OverlayTile&)>& onTile) {
    std::vector<OverlayTile> tiles;
    PixelSurface picture(layout.W, layout.W);
    // Held as a double so that the share below is not an integer division: tile 5 of 9 gives 0.56,
    // not 0.
    const double count = static_cast<double>(layout.T) * layout.T;
    for (int ty = 0; ty < layout.T; ++ty) {
        for (int tx = 0; tx < layout.T; ++tx) {
            PaintOverlayTile(image, layout, tx, ty, picture);
            OverlayTile tile;
            tile.tx = tx;
            tile.ty = ty;
            tile.s = static_cast<int>(tiles.size()) + 1;
            tile.corners = OverlayTileCorners(map, layout, tx, ty);
            const std::string base = OverlayTileBase(P, tx, ty);
            tile.png = base + ".png";
            // A false result does not stop the loop. The tile is still listed and handed on, so
            // users of the list have to look at made.
            tile.made = write(picture, base);
            tiles.push_back(tile);
            // An empty onTile is allowed; write is called without such a test and has to be set.
            if (onTile) onTile(tile);
            const double done = tile.s / count;
            ui.SetProgress(done);
            ui.SetStatus(kTileProgressText + FormatNumber(done, "#0 %"));
            ui.Yield();
        }
    }
    return tiles;
}

// The error must hold an exception, since rethrowing a null pointer is undefined. The handler for
// std::exception has to stay last, because it would also catch std::out_of_range and report 5
// instead of 9.
std::string OverlayExportErrorText(const std::exception_ptr& error, const std::string& step) {
    int number = 5;
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const FileError& e) {
        number = 75;
        text = e.what();
    } catch (const std::out_of_range& e) {
        number = 9;
        text = e.what();
    } catch (const std::exception& e) {
        text = e.what();
    }
    return "Error during export: [" + std::to_string(number) + " - " + text + "][" + step + "]";
}

}  // namespace nebw
