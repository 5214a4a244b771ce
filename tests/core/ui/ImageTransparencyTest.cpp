/*
 * Tests the conversion of an exported bitmap into a PNG with transparent black and white, first as
 * a whole through SaveTransparentPng and then step by step. A GdiBitmap carries the picture and
 * its size from LoadBitmapFile through ReplaceBitmapColour to SaveBitmapAsPng. A file that cannot
 * be read passes through the first two steps as an empty bitmap and is reported only by the save.
 * Pixels are compared as 0xAARRGGBB values, and every file lives in a temporary folder.
 */
#include "core/ui/ImageTransparency.h"

#include "core/FileHelpers.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

// A 24-bit bitmap file as the map picture is exported: no alpha channel.
std::string WriteBmp(const test::TempFolder& folder, const std::string& name, const QImage& picture) {
    const std::string path = folder.File(name);
    // A non-fatal check, because the fatal kind cannot be used in a function that returns a value.
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(path), "BMP"));
    return path;
}

QImage Argb(int width, int height, QRgb fill) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill is what makes the contents predictable.
    image.fill(fill);
    return image;
}

TEST(SaveTransparentPng, BlackAndWhiteBecomeTransparentAndOtherColoursStayOpaque) {
    test::TempFolder folder;
    QImage map(4, 2, QImage::Format_RGB32);
    // The values (1, 0, 0) and (254, 255, 255) are one step away from black and white, so any
    // tolerance in the comparison would show up as a wrongly transparent pixel.
    const QRgb colours[2][4] = {
        {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(1, 0, 0)},
        {qRgb(254, 255, 255), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)},
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) map.setPixel(x, y, colours[y][x]);
    const std::string bmp = WriteBmp(folder, "Mappa.bmp", map);

    ASSERT_TRUE(SaveTransparentPng(bmp));

    const QImage png(QString::fromStdString(folder.File("Mappa.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_TRUE(png.hasAlphaChannel());
    ASSERT_EQ(png.size(), QSize(4, 2));
    // Brought to one known format first, whatever format the PNG reader chose.
    const QImage pixels = png.convertToFormat(QImage::Format_ARGB32);
    // Black ends as transparent white too, so its original colour is gone and not just hidden.
    const QRgb expected[2][4] = {
        {kTransparentWhite, kTransparentWhite, 0xFFFF0000u, 0xFF010000u},
        {0xFFFEFFFFu, 0xFF0000FFu, kTransparentWhite, kTransparentWhite},
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixels.pixel(x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(QImageReader(QString::fromStdString(folder.File("Mappa.png"))).format(), "png");
    EXPECT_TRUE(FileExists(bmp)) << "the bitmap stays";
}

TEST(SaveTransparentPng, AMissingPictureWritesNothing) {
    test::TempFolder folder;
    EXPECT_FALSE(SaveTransparentPng(folder.File("missing.bmp")));
    EXPECT_FALSE(FileExists(folder.File("missing.png")));
    // An empty listing also rules out a temporary file left under some other name.
    EXPECT_EQ(QDir(QString::fromStdString(folder.Path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

TEST(LoadBitmapFile, AnUnreadableFileLeavesAnEmptyBitmapWithoutFailing) {
    test::TempFolder folder;
    // The second file starts with the letters BM of a bitmap header but has no valid contents
    // after them.
    const std::string cases[] = {folder.File("missing.bmp"), folder.Write("broken.bmp", "BM not really")};
    for (const auto& path : cases) {
        GdiBitmap bitmap;
        // A leftover size that the load has to reset to 0. Otherwise the bitmap would claim 7
        // columns without having an image.
        bitmap.width = 7;
        EXPECT_TRUE(LoadBitmapFile(path, bitmap)) << path;
        EXPECT_TRUE(bitmap.image.isNull());
        EXPECT_EQ(bitmap.width, 0);
        EXPECT_EQ(bitmap.height, 0);
        // The steps after it pass over the empty bitmap; only the save fails.
        EXPECT_TRUE(ReplaceBitmapColour(bitmap, kOpaqueBlack, kTransparentWhite));
        EXPECT_FALSE(SaveBitmapAsPng(bitmap, folder.File("out.png")));
        EXPECT_FALSE(FileExists(folder.File("out.png")));
    }
}

TEST(LoadBitmapFile, RecordsTheSizeAndGivesEveryPixelAnAlphaByte) {
    test::TempFolder folder;
    const std::string bmp = WriteBmp(folder, "a.bmp", Argb(3, 5, 0xFF102030u));
    GdiBitmap bitmap;
    ASSERT_TRUE(LoadBitmapFile(bmp, bitmap));
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.height, 5);
    // The last pixel of a picture 3 wide and 5 high. The file stores no alpha, so the FF on top
    // was supplied by the load.
    EXPECT_EQ(bitmap.image.pixel(2, 4), 0xFF102030u);
    // A released bitmap has no image but keeps its 3 by 5 size, and replacing a colour in it
    // fails. The empty bitmap of a failed load has size 0 by 0, so the same call succeeds there
    // with nothing to visit.
    DisposeBitmap(bitmap);
    EXPECT_TRUE(bitmap.image.isNull());
    EXPECT_EQ(bitmap.width, 3);  // the size stays: a released bitmap cannot be worked on
    EXPECT_FALSE(ReplaceBitmapColour(bitmap, kOpaqueBlack, kTransparentWhite));
}

TEST(ReplaceBitmapColour, ComparesAllThirtyTwoBits) {
    // The image is 3 wide and 1 high and the size follows as 1, 3: height comes before width.
    GdiBitmap bitmap{Argb(3, 1, kOpaqueBlack), 1, 3};
    bitmap.image.setPixel(1, 0, 0x80000000u);  // black, half transparent
    bitmap.image.setPixel(2, 0, 0xFF000001u);  // nearly black
    ASSERT_TRUE(ReplaceBitmapColour(bitmap, kOpaqueBlack, kTransparentWhite));
    EXPECT_EQ(bitmap.image.pixel(0, 0), kTransparentWhite);
    EXPECT_EQ(bitmap.image.pixel(1, 0), 0x80000000u);
    EXPECT_EQ(bitmap.image.pixel(2, 0), 0xFF000001u);
}

TEST(ReplaceBitmapColour, VisitsTheOnlyPixelOfAOneByOneBitmap) {
    GdiBitmap bitmap{Argb(1, 1, kOpaqueWhite), 1, 1};
    // The new value is half transparent and must be stored bit for bit, without its colour being
    // scaled by the alpha.
    ASSERT_TRUE(ReplaceBitmapColour(bitmap, kOpaqueWhite, 0x7F123456u));
    EXPECT_EQ(bitmap.image.pixel(0, 0), 0x7F123456u);
}

TEST(SaveBitmapAsPng, ReplacesAnExistingFileWhole) {
    test::TempFolder folder;
    // The old file is far longer than a PNG of four pixels, so a write without truncation would
    // leave a tail of x characters.
    const std::string png = folder.Write("out.png", std::string(100000, 'x'));
    const GdiBitmap bitmap{Argb(2, 2, 0xFF00FF00u), 2, 2};
    ASSERT_TRUE(SaveBitmapAsPng(bitmap, png, 100));
    const QImage back(QString::fromStdString(png));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32).pixel(1, 1), 0xFF00FF00u);
    // Only the target may remain, so a helper file used while saving has to be gone.
    EXPECT_EQ(QDir(QString::fromStdString(folder.Path())).entryList(QDir::Files), QStringList{"out.png"});
}

TEST(GetEncoderClsid, FindsTheWriterOfAMimeTypeInAnyLetterCase) {
    for (const char* mime : {"image/png", "IMAGE/PNG", "Image/Png"}) {
        QByteArray format;
        EXPECT_TRUE(GetEncoderClsid(mime, format)) << mime;
        EXPECT_EQ(format, "png") << mime;
    }
    // A starting value that shows a failed search leaves the output alone.
    QByteArray format = "unchanged";
    EXPECT_FALSE(GetEncoderClsid("image/x-nothing", format));
    EXPECT_FALSE(GetEncoderClsid("", format));
    EXPECT_EQ(format, "unchanged");
}

TEST(PngPathFor, PutsPngInPlaceOfBmp) {
    // A .bmp ending is replaced in either letter case, and a name without one gets .png appended.
    // The bare name "bmp" has no dot, so it counts as a name and becomes "bmp.png".
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/export/Mappa.bmp", "/tmp/export/Mappa.png"},
        {"/tmp/export/Mappa.BMP", "/tmp/export/Mappa.png"},
        {"/tmp/export/Mappa", "/tmp/export/Mappa.png"},
        {"bmp", "bmp.png"},
    };
    for (const auto& [bmp, png] : cases) EXPECT_EQ(PngPathFor(bmp), png) << bmp;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
