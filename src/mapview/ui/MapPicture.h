#pragma once
// picMain: the map picture. It shows the main view model's picture, which the painters draw into,
// without copying, and keeps that picture at its own size; markers and labels are child controls
// over it.

#include "core/PixelSurface.h"
#include "mapview/MainViewModel.h"

#include <QImage>
#include <QWidget>

namespace nebw {

class MapPicture : public QWidget {
    Q_OBJECT
public:
    MapPicture(MainViewModel& model, QWidget* parent = nullptr);
    ~MapPicture() override;
    MapPicture(const MapPicture&) = delete;
    MapPicture& operator=(const MapPicture&) = delete;

    // The picture the painters draw into; its size follows the widget's, shown or not.
    PixelSurface& Surface() {
        SyncSize();
        return *surface_;
    }
    // The same pixels as an image, for drawing text with QPainter.
    QImage& Image() {
        SyncSize();
        return image_;
    }
    // Erases everything drawn: the picture white again. Child controls stay.
    void Clear();
    // Shows what has been drawn so far at once (painters call it before they yield).
    void ShowNow();

signals:
    // The pointer on the picture, pixels from its top-left corner.
    void pressed(QPointF position, Qt::MouseButton button);
    void moved(QPointF position, Qt::MouseButtons buttons);
    void released(QPointF position, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SyncSize();
    MainViewModel& model_;
    PixelSurface* surface_ = nullptr;  // the model's picture
    QImage image_;
};

}  // namespace nebw
