#pragma once
// A picture that answers a click, as the about box's closing pictures and the station editor's
// lamps do.

#include <QLabel>

namespace nebw {

class ClickablePicture : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace nebw
