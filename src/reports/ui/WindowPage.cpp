/*
 * Turns a widget's grab, or a picture already drawn, into PNG bytes with its size in pixels; a
 * null picture or a failed encoding gives back a page with nothing filled in.
 */
#include "reports/ui/WindowPage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace nebw {

PrintedPage WindowPage(QWidget& window) { return PictureToPage(window.grab().toImage()); }

PrintedPage PictureToPage(const QImage& picture) {
    PrintedPage page;
    if (picture.isNull()) return page;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return page;
    page.png = bytes.toStdString();
    page.widthPx = picture.width();
    page.heightPx = picture.height();
    return page;
}

}  // namespace nebw
