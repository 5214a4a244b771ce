/*
 * Checks how a study image is cut into square tiles for map overlays. MakeOverlayTileLayout()
 * turns the map scale, a divisor and the grid sizes into a layout, which the corner, painting and
 * rendering functions then share. The painting tests use an image whose colours encode their own
 * cell, so that a pixel tells which cell it was read from. The rendering test runs the whole chain
 * with callbacks in place of the image writer and records names, order and progress.
 */
#include "reports/OverlayTiles.h"

#include "core/MapWindow.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"

#include <gtest/gtest.h>

#include <exception>
#include <set>
#include <stdexcept>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// Both constants are in arc seconds: 15.3 degrees are 55080 and 37.97 degrees are 136692.
constexpr double kLon = 15.3 * 3600;
constexpr double kLat = 37.97 * 3600;

MapWindow Window(double scale, int grid = 200) {
    MapWindow map;
    SetMapWindowGeometry(map, kLon, kLat, scale, grid);
    return map;
}

// A picture whose every cell names itself: red + 256 green + 65536 blue = row + 512 column.
StudyImageGrid NamedCells() {
    // A colour is unique as long as the row stays below 512; a larger row would spill into the
    // column part.
    StudyImageGrid image;
    for (int q = 0; q < image.Side(); ++q)
        for (int r = 0; r < image.Side(); ++r) image.At(q, r) = r + 512 * q;
    return image;
}
// RowOf() and ColumnOf() undo the coding: 1223 = 199 + 512 * 2 is row 199 of column 2.
int RowOf(std::int32_t colour) { return colour % 512; }
int ColumnOf(std::int32_t colour) { return colour / 512; }

// The rows at 1999999 and 2000000 pin the step from one tile a side to two with the first divisor.
// The page divisor gives a single tile at 2000000 and two a side at 6000000. Throughout the table
// c equals n / T, and f equals 200 / n.
TEST(OverlayTiles, LayoutFromTheMapWidthAndTheExportsDivisor) {
    const struct {
        double scale;
        double divisor;
        int n;
        int T;
        double c;
        double f;
    } cases[] = {
        {200000, kKmzTileDivisor, 400, 1, 400, 0.5},
        {1999999, kKmzTileDivisor, 400, 1, 400, 0.5},
        {2000000, kKmzTileDivisor, 400, 2, 200, 0.5},
        {2000000, kPageTileDivisor, 400, 1, 400, 0.5},
        {5000000, kKmzTileDivisor, 400, 3, 400.0 / 3, 0.5},
        {6000000, kPageTileDivisor, 400, 2, 200, 0.5},
        {200000, kKmzTileDivisor, 300, 1, 300, 200.0 / 300},  // joined map of 300 cells
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.scale);
        const OverlayTileLayout layout = MakeOverlayTileLayout(k.scale, k.divisor, k.n, 200, 800);
        EXPECT_EQ(layout.T, k.T);
        EXPECT_DOUBLE_EQ(layout.c, k.c);
        // The last argument, 800, is the tile's side in pixels: with c = 400 the expected value is
        // 2, with c = 200 it is 4.
        EXPECT_DOUBLE_EQ(layout.k, 800 / k.c);
        EXPECT_DOUBLE_EQ(layout.f, k.f);
    }
}

TEST(OverlayTiles, CornersArePixelToGeoOfTheTilesMapGridCorners) {
    const MapWindow map = Window(200000);
    const OverlayTileLayout one = MakeOverlayTileLayout(200000, kKmzTileDivisor, 400, 200, 800);
    const auto corners = OverlayTileCorners(map, one, 0, 0);
    // PixelToGeo() answers in arc seconds while the tile corners are in degrees, hence the
    // division by 3600.
    const auto deg = [&](double x, double y) {
        const ArcSecondPoint p = PixelToGeo(map, x, y);
        return GeoPointDeg{p.lon / 3600, p.lat / 3600};
    };
    // The corners are ordered south-west, south-east, north-east, north-west. Both latitudes are
    // read on the west edge, so corner 1 is compared with sw.lat and corner 2 with nw.lat, while
    // the longitudes come from each corner itself.
    const GeoPointDeg sw = deg(0, 0), se = deg(200, 0), nw = deg(0, 200), ne = deg(200, 200);
    EXPECT_DOUBLE_EQ(corners[0].lon, sw.lon);
    EXPECT_DOUBLE_EQ(corners[0].lat, sw.lat);
    EXPECT_DOUBLE_EQ(corners[1].lon, se.lon);
    EXPECT_DOUBLE_EQ(corners[1].lat, sw.lat);
    EXPECT_DOUBLE_EQ(corners[2].lon, ne.lon);
    EXPECT_DOUBLE_EQ(corners[2].lat, nw.lat);
    EXPECT_DOUBLE_EQ(corners[3].lon, nw.lon);
    EXPECT_DOUBLE_EQ(corners[3].lat, nw.lat);

    // Four tiles: the east one of the south row starts in the middle of the map.
    const OverlayTileLayout four = MakeOverlayTileLayout(2000000, kKmzTileDivisor, 400, 200, 800);
    const auto east = OverlayTileCorners(map, four, 1, 0);
    // With c = 200 and f = 0.5 a tile spans 100 map units, so tile (1, 0) runs from x = 100 to 200
    // and from y = 0 to 100.
    EXPECT_DOUBLE_EQ(east[0].lon, deg(100, 0).lon);
    EXPECT_DOUBLE_EQ(east[2].lon, deg(200, 100).lon);
    EXPECT_DOUBLE_EQ(east[2].lat, deg(100, 100).lat);

    // The joined map: f = 200 / MpGridSize, so its far corner is still the map's.
    const OverlayTileLayout joined = MakeOverlayTileLayout(200000, kKmzTileDivisor, 300, 200, 800);
    EXPECT_DOUBLE_EQ(OverlayTileCorners(map, joined, 0, 0)[2].lon, ne.lon);
    EXPECT_DOUBLE_EQ(OverlayTileCorners(map, joined, 0, 0)[2].lat, ne.lat);
}

// Apostrophes go as well as blanks: "it's mine" becomes "itsmine", while the folder "/my maps" is
// kept as it is. The extension is cut off, and tx and ty follow without a separator.
TEST(OverlayTiles, TileNamesDropBlanksFromTheFileNameOnly) {
    const struct {
        const char* P;
        int tx, ty;
        const char* base;
    } cases[] = {
        {"/maps/New Project.KMZ", 0, 0, "/maps/NewProject00"},
        {"/my maps/it's mine.KMZ", 1, 0, "/my maps/itsmine10"},
        {"/app/temp/gtmp/eosm.htm", 0, 1, "/app/temp/gtmp/eosm01"},
        {"NewProject.KMZ", 2, 2, "NewProject22"},
    };
    for (const auto& k : cases) EXPECT_EQ(OverlayTileBase(k.P, k.tx, k.ty), k.base) << k.P;
}

TEST(OverlayTiles, OneTilePaintsEveryCellNorthUp) {
    const StudyImageGrid image = NamedCells();
    const OverlayTileLayout layout = MakeOverlayTileLayout(200000, kKmzTileDivisor, 400, 200, 800);
    PixelSurface tile;
    PaintOverlayTile(image, layout, 0, 0, tile);
    ASSERT_EQ(tile.Width(), 800);
    ASSERT_EQ(tile.Height(), 800);
    // Bottom left the south-west cell, two pixels a cell; rows grow upwards.
    EXPECT_EQ(tile.ColourAt(0, 799), 0);
    // Pixel x = 3 lies in column 3 / 2 = 1, and y = 799 is the bottom pixel row, thus row 0.
    EXPECT_EQ(tile.ColourAt(3, 799), 0 + 512 * 1);
    EXPECT_EQ(tile.ColourAt(799, 799), 0 + 512 * 399);
    EXPECT_EQ(tile.ColourAt(0, 797), 1);
    // Column 5 / 2 = 2; counted from the bottom, y = 401 is 398 pixels up, which is row 199.
    EXPECT_EQ(tile.ColourAt(5, 401), 199 + 512 * 2);
    EXPECT_EQ(tile.ColourAt(799, 1), 399 + 512 * 399);
}

TEST(OverlayTiles, TheTopPixelRowIsTheTilesOwnTopRow) {
    // The row beyond the tiles (the image holds a few more) is red; no tile may show it.
    StudyImageGrid image = NamedCells();
    for (int q = 0; q < image.Side(); ++q)
        for (int r = 400; r < image.Side(); ++r) image.At(q, r) = 255;
    const OverlayTileLayout one = MakeOverlayTileLayout(200000, kKmzTileDivisor, 400, 200, 800);
    PixelSurface tile;
    PaintOverlayTile(image, one, 0, 0, tile);
    for (const int x : {0, 400, 799}) {
        EXPECT_EQ(RowOf(tile.ColourAt(x, 0)), 399) << x;
        // Pixel rows 0 and 1 both belong to cell row 399, so the top cell is two pixels high like
        // the others.
        EXPECT_EQ(tile.ColourAt(x, 0), tile.ColourAt(x, 1)) << x;
    }
    // Two tiles a side (c = 200): the lower tile's top row is its own row 199, not the upper's 200.
    const OverlayTileLayout two = MakeOverlayTileLayout(2000000, kKmzTileDivisor, 400, 200, 800);
    ASSERT_EQ(two.c, 200);
    PaintOverlayTile(image, two, 1, 0, tile);
    EXPECT_EQ(RowOf(tile.ColourAt(100, 0)), 199);
    // At 4 pixels a cell, x = 100 is the 25th column after the tile's first one, and that first
    // one is 200.
    EXPECT_EQ(ColumnOf(tile.ColourAt(100, 0)), 200 + 25);
    PaintOverlayTile(image, two, 1, 1, tile);
    EXPECT_EQ(RowOf(tile.ColourAt(100, 0)), 399);
}

TEST(OverlayTiles, ThreeTilesPerSideShareTheirBorderCells) {
    // c = 133.33: the second row of tiles reads rows 133.33, 134.33 ... 266.33, that is 133 to 266.
    const StudyImageGrid image = NamedCells();
    const OverlayTileLayout layout = MakeOverlayTileLayout(5000000, kKmzTileDivisor, 400, 200, 800);
    ASSERT_EQ(layout.T, 3);
    PixelSurface tile;
    PaintOverlayTile(image, layout, 0, 1, tile);
    // Sets keep the distinct cells seen anywhere in the tile, so their ends give the range and
    // their size reveals gaps.
    std::set<int> rows, columns;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x) {
            rows.insert(RowOf(tile.ColourAt(x, y)));
            columns.insert(ColumnOf(tile.ColourAt(x, y)));
        }
    EXPECT_EQ(*rows.begin(), 133);
    EXPECT_EQ(*rows.rbegin(), 266);
    // 133 to 266 inclusive makes 134 rows. The first column of tiles ends at 133 in the same way,
    // so that border cell is painted in both neighbours.
    EXPECT_EQ(rows.size(), 134u);
    EXPECT_EQ(*columns.begin(), 0);
    EXPECT_EQ(*columns.rbegin(), 133);
    EXPECT_EQ(RowOf(tile.ColourAt(400, 799)), 133);
    EXPECT_EQ(RowOf(tile.ColourAt(400, 0)), 266);
}

// The writer callback's result ends up in the tile's made flag. A tile whose image fails keeps its
// place, its number and its png name, and the tiles after it are still rendered.
TEST(OverlayTiles, TilesGoRowByRowFromTheSouthWithProgress) {
    const StudyImageGrid image = NamedCells();
    const MapWindow map = Window(2000000);
    // This scale and divisor give two tiles a side, hence four in total; 40 pixels a side are
    // enough, as the pixels are not examined here.
    const OverlayTileLayout layout = MakeOverlayTileLayout(2000000, kKmzTileDivisor, 400, 200, 40);
    ScriptedInteraction ui;
    std::vector<std::string> written;
    std::vector<int> handed;
    const auto tiles = RenderOverlayTiles(
        image, map, layout, "/out/A B.KMZ",
        [&](const PixelSurface& tile, const std::string& base) {
            EXPECT_EQ(tile.Width(), 40);
            written.push_back(base);
            return base != "/out/AB01";  // that one's image is not made
        },
        ui, [&](const OverlayTile& tile) { handed.push_back(tile.s); });
    EXPECT_EQ(written, (std::vector<std::string>{"/out/AB00", "/out/AB10", "/out/AB01", "/out/AB11"}));
    ASSERT_EQ(tiles.size(), 4u);
    // The second callback also receives the third tile, whose image was not made.
    EXPECT_EQ(handed, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tiles[1].tx, 1);
    EXPECT_EQ(tiles[1].ty, 0);
    EXPECT_EQ(tiles[2].png, "/out/AB01.png");
    EXPECT_FALSE(tiles[2].made);
    EXPECT_TRUE(tiles[3].made);
    EXPECT_EQ(ui.progress, (std::vector<double>{0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(ui.statusTexts.front(), "Exporting to GoogleEarth...: 25 %");
    EXPECT_EQ(ui.statusTexts.back(), "Exporting to GoogleEarth...: 100 %");
    // One yield for each tile, the failed one included.
    EXPECT_EQ(ui.yields, 4);
}

// A FileError is numbered 75, an out_of_range 9 and a plain runtime_error 5. The step stands in
// the second pair of brackets, which remains even when the step is empty.
TEST(OverlayExportErrorText, NumbersTheErrorByItsKindAndNamesTheStep) {
    const struct {
        std::exception_ptr error;
        const char* step;
        const char* text;
    } cases[] = {
        {std::make_exception_ptr(FileError("Unable to save the bitmap [/t/a.bmp]")), "a_0_0.png",
         "Error during export: [75 - Unable to save the bitmap [/t/a.bmp]][a_0_0.png]"},
        {std::make_exception_ptr(std::out_of_range("cell 400 outside 0..399")), "",
         "Error during export: [9 - cell 400 outside 0..399][]"},
        {std::make_exception_ptr(std::runtime_error("zip failed")), "zipper", "Error during export: [5 - zip failed][zipper]"},
    };
    for (const auto& c : cases) EXPECT_EQ(OverlayExportErrorText(c.error, c.step), c.text) << c.text;
    // An int does not derive from std::exception and carries no message, so it must leave the
    // function as it was thrown.
    EXPECT_THROW(OverlayExportErrorText(std::make_exception_ptr(42), "x"), int);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
