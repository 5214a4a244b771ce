/*
 * Turns chosen colours of a picture file transparent and writes the result as PNG. One GdiBitmap
 * goes through the steps in order: loaded and converted to ARGB32, recoloured in place once per
 * colour, encoded, then released. A picture that cannot be read passes the load and the
 * recolouring as an empty bitmap and stops the sequence only at the save, which refuses a null
 * image.
 */
#include "core/ui/ImageTransparency.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <new>
#include <utility>

namespace nebw {

bool LoadBitmapFile(const std::string& path, GdiBitmap& bitmap) {
    bitmap = GdiBitmap{};
    try {
        QImageReader reader(QString::fromStdString(path));
        QImage image;
        if (!reader.read(&image)) return true;
        // A 24-bit bitmap has no alpha channel; without one, transparency written into it is lost.
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) return true;
        bitmap.height = image.height();
        bitmap.width = image.width();
        bitmap.image = std::move(image);
        return true;
    } catch (const std::bad_alloc&) {
        bitmap = GdiBitmap{};
        return false;
    }
}

void DisposeBitmap(GdiBitmap& bitmap) { bitmap.image = QImage(); }

bool ReplaceBitmapColour(GdiBitmap& bitmap, std::uint32_t find, std::uint32_t replacement) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return true;
    QImage& image = bitmap.image;
    // The recorded size can outlive the pixels: after DisposeBitmap the image is 0 by 0 while
    // width and height stay, and the loops must not visit rows that are gone.
    if (image.width() < bitmap.width || image.height() < bitmap.height) return false;
    if (image.format() != QImage::Format_ARGB32) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) return false;
    }
    for (int y = 0; y < bitmap.height; ++y) {
        // scanLine detaches an image whose data is shared, so other QImage copies keep their
        // pixels.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x)
            if (row[x] == find) row[x] = replacement;
    }
    return true;
}

bool GetEncoderClsid(const std::string& mimeType, QByteArray& format) {
    const QByteArray wanted = QByteArray::fromStdString(mimeType).toLower();
    for (const QByteArray& type : QImageWriter::supportedMimeTypes()) {
        if (type.toLower() != wanted) continue;
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(type);
        if (formats.isEmpty()) continue;
        format = formats.front();
        return true;
    }
    return false;
}

bool SaveBitmapAsPng(const GdiBitmap& bitmap, const std::string& path, int /*quality*/) {
    QByteArray format;
    if (!GetEncoderClsid("image/png", format)) return false;
    if (bitmap.image.isNull()) return false;
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&file, format);
    if (!writer.write(bitmap.image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// "Map.BMP" has the tail ".bmp" once lowered and gives "Map.png"; "map.jpeg" has the tail "jpeg"
// and gives "map.jpeg.png". A name under four characters has an empty tail and is only appended
// to.
std::string PngPathFor(const std::string& bmpPath) {
    std::string tail = bmpPath.size() >= 4 ? bmpPath.substr(bmpPath.size() - 4) : std::string();
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    if (tail == ".bmp") return bmpPath.substr(0, bmpPath.size() - 4) + ".png";
    return bmpPath + ".png";
}

bool SaveTransparentPng(const std::string& bmpPath) {
    GdiBitmap bitmap;
    bool written = false;
    // The second pass leaves the first one's pixels alone: 00FFFFFF differs from opaque white in
    // its alpha byte.
    if (LoadBitmapFile(bmpPath, bitmap) && ReplaceBitmapColour(bitmap, kOpaqueBlack, kTransparentWhite) &&
        ReplaceBitmapColour(bitmap, kOpaqueWhite, kTransparentWhite))
        written = SaveBitmapAsPng(bitmap, PngPathFor(bmpPath));
    DisposeBitmap(bitmap);
    return written;
}

}  // namespace nebw
