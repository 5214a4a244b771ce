// One overlay tile of the map exports: a 400-cell picture painted into an 800-pixel tile
// (160,801 cell rectangles) and its black and white made transparent, as the KMZ archive and the
// OpenLayers page make each tile before it is saved. One core; budget 15 ms.

#include "core/ui/ImageTransparency.h"
#include "reports/OverlayTiles.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A coverage-like picture: bands of colour, a black sea in the south-west and white gaps.
std::unique_ptr<nebw::StudyImageGrid> Picture() {
    auto image = std::make_unique<nebw::StudyImageGrid>();
    for (int q = 0; q < image->Side(); ++q)
        for (int r = 0; r < image->Side(); ++r) {
            std::int32_t colour = 0x0000FF + ((q / 40) % 4) * 0x004000 + ((r / 50) % 3) * 0x200000;
            if (q + r < 120) colour = 0;
            else if ((q * 7 + r * 3) % 97 == 0) colour = 0xFFFFFF;
            image->At(q, r) = colour;
        }
    return image;
}

void BM_OverlayTilePaintedAndTransparent(benchmark::State& state) {
    const auto image = Picture();
    const nebw::OverlayTileLayout layout =
        nebw::MakeOverlayTileLayout(200000, nebw::kKmzTileDivisor, 400, 200, 800);
    nebw::PixelSurface tile;
    for (auto _ : state) {
        nebw::PaintOverlayTile(*image, layout, 0, 0, tile);
        nebw::GdiBitmap bitmap;
        bitmap.image = QImage(reinterpret_cast<const uchar*>(tile.Data()), tile.Width(), tile.Height(),
                              tile.Width() * 4, QImage::Format_RGB32)
                           .convertToFormat(QImage::Format_ARGB32);
        bitmap.width = bitmap.image.width();
        bitmap.height = bitmap.image.height();
        nebw::ReplaceBitmapColour(bitmap, nebw::kOpaqueBlack, nebw::kTransparentWhite);
        nebw::ReplaceBitmapColour(bitmap, nebw::kOpaqueWhite, nebw::kTransparentWhite);
        benchmark::DoNotOptimize(bitmap.image.constBits());
    }
}
BENCHMARK(BM_OverlayTilePaintedAndTransparent)->Unit(benchmark::kMillisecond);

}  // namespace
