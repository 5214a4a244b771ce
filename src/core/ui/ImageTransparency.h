#pragma once
// Bitmap files with some colours made transparent, saved as PNG: the map exports turn the black
// and white of an exported map picture into see-through pixels for the overlays of a globe viewer.
// Colours here are 32-bit ARGB (alpha in the top byte, FF opaque, 00 fully transparent; then red,
// green, blue), unlike the RGB colours of the rest of the program.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>

namespace nebw {

inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kTransparentWhite = 0x00FFFFFFu;

// A bitmap loaded for per-pixel work. The pixels are 32-bit ARGB without premultiplied alpha, so a
// transparent pixel keeps the colour written into it. All empty until a load succeeds.
struct GdiBitmap {
    QImage image;
    int height = 0;  // pixels
    int width = 0;
};

// Loads an image file. A file that is missing or cannot be read as a picture is no error: the
// result is still true and the bitmap stays empty, so the steps after it do nothing. False only
// when something unexpected (memory) stops the load.
bool LoadBitmapFile(const std::string& path, GdiBitmap& bitmap);

// Releases the pixels; the recorded size stays, so work on a released bitmap fails.
void DisposeBitmap(GdiBitmap& bitmap);

// Writes `replacement` into every pixel equal to `find` in all 32 bits (alpha included). True when
// the pass ends, also over an empty bitmap; false when the pixels are not there to visit.
bool ReplaceBitmapColour(GdiBitmap& bitmap, std::uint32_t find, std::uint32_t replacement);

// Saves the bitmap as a PNG file, replacing path only once the file is complete; true when it was
// written. The quality number does not apply to PNG and is ignored.
bool SaveBitmapAsPng(const GdiBitmap& bitmap, const std::string& path, int quality = 0);

// The image format that writes files of this MIME type ("image/png", any letter case); true and
// the format when there is one.
bool GetEncoderClsid(const std::string& mimeType, QByteArray& format);

// The exports' sequence over "<name>.bmp": black and white become transparent white and the result
// is saved as "<name>.png" beside it; true when the PNG file was written. Nothing is shown to the
// user when it fails (a missing picture leaves no PNG).
bool SaveTransparentPng(const std::string& bmpPath);

// "<name>.bmp" -> "<name>.png" (any letter case of the extension); any other name gets ".png" added.
std::string PngPathFor(const std::string& bmpPath);

}  // namespace nebw
