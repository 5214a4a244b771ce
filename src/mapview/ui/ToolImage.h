#pragma once
// An image button of the main window's toolbars: a picture with a tooltip, greyed when disabled,
// and a thin border when it is marked (border style 1: the colour mode in force).

#include <QToolButton>

namespace nebw {

class ToolImage : public QToolButton {
    Q_OBJECT
public:
    ToolImage(const QString& name, const QString& pictureName, const QString& tooltip, QWidget* parent);
    void SetBorderStyle(int style);
    int BorderStyle() const { return borderStyle_; }

private:
    int borderStyle_ = 0;
};

}  // namespace nebw
