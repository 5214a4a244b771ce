/*
 * Checks the way a picture takes to the clipboard at both ends of the interaction seam.
 * CopyPictureToClipboard gets a ScriptedInteraction, which records the file path and bytes it is
 * handed, while QtInteraction is run against the real QApplication clipboard and read back. The
 * picture travels as a temporary image file, so its bytes have to be read during the call. The
 * last tests pin down what ScriptedInteraction itself records, since the first ones rely on it.
 */
#include "core/ui/PictureClipboard.h"

#include "core/ScriptedInteraction.h"
#include "core/ui/QtInteraction.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

// Decodes an encoded image and forces RGB32, whose pixels read back with full alpha, so that they
// compare equal to qRgb values.
QImage FromBytes(const std::string& bytes) {
    return QImage::fromData(QByteArray::fromStdString(bytes)).convertToFormat(QImage::Format_RGB32);
}

TEST(CopyPictureToClipboard, HandsWhatThePictureBoxShowsInsideItsFrameToTheSeam) {
    QImage drawing(30, 20, QImage::Format_RGB32);
    drawing.fill(qRgb(0, 128, 255));
    // Two opposite corners get their own colours, so a crop that is one pixel off or takes in the
    // frame changes a checked pixel.
    drawing.setPixel(0, 0, qRgb(255, 0, 0));
    drawing.setPixel(29, 19, qRgb(0, 255, 0));
    QLabel picture;  // a picture box: a frame around the drawing
    picture.setFrameStyle(QFrame::Box | QFrame::Plain);
    picture.setLineWidth(3);
    picture.setPixmap(QPixmap::fromImage(drawing));
    // 30 + 2 * 3 by 20 + 2 * 3: the frame leaves exactly the drawing's size inside, with no
    // scaling or margin.
    picture.setFixedSize(36, 26);

    ScriptedInteraction ui;
    ASSERT_TRUE(CopyPictureToClipboard(ui, picture));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].kind, "clipboard");
    EXPECT_FALSE(FileExists(ui.shown[0].text)) << "the hand-over file is gone afterwards";
    ASSERT_EQ(ui.clipboardImages.size(), 1u);
    const QImage copied = FromBytes(ui.clipboardImages[0]);
    ASSERT_EQ(copied.size(), QSize(30, 20));
    EXPECT_EQ(copied.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(copied.pixel(29, 19), qRgb(0, 255, 0));
    EXPECT_EQ(copied.pixel(10, 10), qRgb(0, 128, 255));

    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(picture.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/PictureBox.png"));
    EXPECT_TRUE(copied.save(QString(NEBW_SCREENSHOT_DIR) + "/PictureBoxClipboard.png"));
}

TEST(CopyPictureToClipboard, AnEmptyPictureIsNotCopied) {
    ScriptedInteraction ui;
    EXPECT_FALSE(CopyPictureToClipboard(ui, QImage()));
    EXPECT_TRUE(ui.shown.empty());
}

TEST(QtInteraction, CopyImageToClipboardPutsTheBitmapOnTheClipboard) {
    test::TempFolder folder;
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const std::string path = folder.File("picture.png");
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));

    QtInteraction ui;
    ASSERT_TRUE(ui.CopyImageToClipboard(path));
    const QImage onClipboard = QApplication::clipboard()->image();
    ASSERT_EQ(onClipboard.size(), QSize(5, 4));
    // The alpha byte is masked off because the clipboard may hand back another image format; only
    // the colour counts.
    EXPECT_EQ(onClipboard.pixel(4, 3) & 0xFFFFFFu, qRgb(10, 20, 30) & 0xFFFFFFu);

    // A file that exists but holds no image fails just as a missing one does.
    EXPECT_FALSE(ui.CopyImageToClipboard(folder.Write("not-a-picture.png", "text")));
    EXPECT_FALSE(ui.CopyImageToClipboard(folder.File("missing.png")));
}

TEST(QtInteraction, CopyTextToClipboardPutsTheTextWithItsControlCharacters) {
    QtInteraction ui;
    const std::string text = "Site Name\tDist.(Km)\rMESSINA \xC2\xB0\t10.8";
    ui.CopyTextToClipboard(text);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text);
}

TEST(ScriptedInteraction, RecordsTheTextsPutOnTheClipboard) {
    ScriptedInteraction ui;
    ui.CopyTextToClipboard("a\tb");
    // An empty text is recorded as an entry too, not skipped.
    ui.CopyTextToClipboard("");
    EXPECT_EQ(ui.clipboardTexts, (std::vector<std::string>{"a\tb", ""}));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].kind, "clipboard text");
    EXPECT_EQ(ui.shown[0].text, "a\tb");
}

TEST(ScriptedInteraction, RecordsTheImagesPutOnTheClipboard) {
    test::TempFolder folder;
    ScriptedInteraction ui;
    EXPECT_TRUE(ui.CopyImageToClipboard(folder.Write("a.png", "bytes of a")));
    // A failed copy adds no image but still appears in shown, hence two entries there against one
    // image.
    EXPECT_FALSE(ui.CopyImageToClipboard(folder.File("missing.png")));
    EXPECT_EQ(ui.clipboardImages, std::vector<std::string>{"bytes of a"});
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].kind, "clipboard");
    EXPECT_EQ(ui.shown[1].text, folder.File("missing.png"));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
