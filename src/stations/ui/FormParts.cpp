/*
 * Builds captions and flat picture buttons as children of the given parent, and writes model text
 * into line boxes only when it differs.
 */
#include "stations/ui/FormParts.h"

namespace nebw {

QLabel* FormCaption(const char* name, const QString& text, QRect where, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(where);
    return label;
}

QToolButton* FormPicture(const char* name, const char* tip, QStyle::StandardPixmap icon, QRect where, QWidget* parent,
                         int iconSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // The icon is taken from the parent's style, so parent must not be null here.
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(where);
    return button;
}

void SetBoxText(QLineEdit* box, const std::string& text) {
    const QString t = QString::fromStdString(text);
    // setText drops the cursor position, selection and undo history even for equal text.
    if (box->text() != t) box->setText(t);
}

}  // namespace nebw
