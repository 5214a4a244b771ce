/*
 * Sets up a toolbar button of fixed size with a drawn picture, and switches its border through the
 * style sheet.
 */
#include "mapview/ui/ToolImage.h"

#include "core/ui/WindowKit.h"
#include "mapview/ui/ToolIcons.h"

namespace nebw {

ToolImage::ToolImage(const QString& name, const QString& pictureName, const QString& tooltip, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(name);
    setToolTip(tooltip);
    // Drawn at 48 pixels and shown at up to 26.
    setIcon(QIcon(ToolPicture(pictureName, 48)));
    setIconSize(QSize(26, 26));
    setFixedSize(34, 34);
    setAutoRaise(true);
    SetBorderStyle(0);
}

void ToolImage::SetBorderStyle(int style) {
    borderStyle_ = style;
    ApplyStyleSheet(this, style == 1 ? "QToolButton { border: 1px solid black; }" : "");
}

}  // namespace nebw
