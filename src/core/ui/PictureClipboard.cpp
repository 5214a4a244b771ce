#include "core/ui/PictureClipboard.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

namespace nebw {

bool CopyPictureToClipboard(UserInteraction& ui, QWidget& picture) {
    return CopyPictureToClipboard(ui, picture.grab(picture.contentsRect()).toImage());
}

bool CopyPictureToClipboard(UserInteraction& ui, const QImage& picture) {
    if (picture.isNull()) return false;
    // The seam takes a file; PNG keeps every pixel as it is.
    const QTemporaryDir folder;
    if (!folder.isValid()) return false;
    const QString path = folder.filePath("clipboard.png");
    if (!picture.save(path, "PNG")) return false;
    return ui.CopyImageToClipboard(path.toStdString());
}

}  // namespace nebw
