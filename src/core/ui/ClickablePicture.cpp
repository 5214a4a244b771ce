/*
 * Emits clicked() when the left button is released inside the label, after QLabel's own handling.
 */
#include "core/ui/ClickablePicture.h"

#include <QMouseEvent>

namespace nebw {

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace nebw
