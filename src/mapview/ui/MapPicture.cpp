#include "mapview/ui/MapPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace nebw {

MapPicture::MapPicture(MainViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("picMain");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    model_.shownSize = [this] { return PictureSize{width(), height()}; };
    SyncSize();
}

MapPicture::~MapPicture() { model_.shownSize = nullptr; }

void MapPicture::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->position(), event->button());
}

void MapPicture::mouseMoveEvent(QMouseEvent* event) {
    emit moved(event->position(), event->buttons());
}

void MapPicture::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->position(), event->button());
}

void MapPicture::SyncSize() {
    // A hidden widget gets its resize event only when shown; painters may draw before that. The
    // model makes its picture white again when the size changes.
    surface_ = &model_.MapSurfaceAt({width(), height()});
    // A copy of image_ kept somewhere (a pixmap made from it, say) shares it, and the next QPainter
    // on image_ would detach it onto a buffer of its own that the picture never shows: image_ is
    // wrapped round the surface afresh instead, so that painters keep drawing into the surface.
    if (!image_.isDetached() || image_.constBits() != reinterpret_cast<const uchar*>(surface_->Data()) ||
        image_.width() != surface_->Width() || image_.height() != surface_->Height())
        image_ = QImage(reinterpret_cast<uchar*>(surface_->Data()), surface_->Width(), surface_->Height(),
                        surface_->Width() * 4, QImage::Format_RGB32);
}

void MapPicture::Clear() {
    Surface().Fill(0xFFFFFF);
    update();
}

void MapPicture::ShowNow() {
    repaint();
}

void MapPicture::paintEvent(QPaintEvent* event) {
    SyncSize();
    // Always from the surface's pixels, whatever happened to image_.
    const QImage shown(reinterpret_cast<const uchar*>(surface_->Data()), surface_->Width(), surface_->Height(),
                       surface_->Width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(event->rect(), shown, event->rect());
}

void MapPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncSize();
}

}  // namespace nebw
