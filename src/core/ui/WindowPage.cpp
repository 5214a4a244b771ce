/*
 * Turns a widget or a ready image into a PrintedPage, either as PNG bytes or as a replayable
 * QPicture recording, along with its size.
 */
#include "core/ui/WindowPage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QWidget>

#include <string>

namespace nebw {

PrintedPage WindowPage(QWidget& window) { return PictureToPage(window.grab().toImage()); }

PrintedPage DrawingPage(QWidget& window) {
    QPicture drawing;
    {
        // The inner scope ends the painter, which completes the recording, before its bytes are
        // read.
        QPainter painter(&drawing);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    PrintedPage page;
    // The size is passed because the recording is binary and may hold zero bytes.
    page.drawing = std::string(drawing.data(), drawing.size());
    page.widthPx = window.width();
    page.heightPx = window.height();
    return page;
}

PrintedPage PictureToPage(const QImage& picture) {
    PrintedPage page;
    if (picture.isNull()) return page;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding returns the page before its PNG or size is set, just as a null picture
    // does.
    if (!picture.save(&buffer, "PNG")) return page;
    page.png = bytes.toStdString();
    // Image pixels, not widget units: a 400-wide window grabbed at device pixel ratio 2 gives 800
    // here, but 400 in DrawingPage.
    page.widthPx = picture.width();
    page.heightPx = picture.height();
    return page;
}

}  // namespace nebw
