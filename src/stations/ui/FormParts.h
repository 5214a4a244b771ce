#pragma once
// Small builders shared by the station windows: captions, picture buttons and boxes that take a
// model text without firing their change handling when it is already shown.

#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QStyle>
#include <QToolButton>

#include <string>

namespace nebw {

QLabel* FormCaption(const char* name, const QString& text, QRect where, QWidget* parent);
// A flat picture button with a tooltip, showing one of the style's standard icons.
QToolButton* FormPicture(const char* name, const char* tip, QStyle::StandardPixmap icon, QRect where, QWidget* parent,
                         int iconSize);
// Sets the text only when it differs, so an unchanged box raises no change.
void SetBoxText(QLineEdit* box, const std::string& text);

}  // namespace nebw
