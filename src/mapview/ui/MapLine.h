#pragma once
// A straight line over the map picture between two picture points (the pan line, the polygon
// edges). It lets the mouse through to the picture beneath.

#include <QColor>
#include <QFrame>
#include <QPointF>

namespace nebw {

class MapLine : public QFrame {
public:
    explicit MapLine(QWidget* parent, int penWidth = 2);
    void SetEnds(QPointF p1, QPointF p2);
    void SetStart(QPointF p1) { SetEnds(p1, p2_); }
    void SetEnd(QPointF p2) { SetEnds(p1_, p2); }
    void SetColour(const QColor& colour);
    QPointF Start() const { return p1_; }
    QPointF End() const { return p2_; }
    QColor Colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF p1_, p2_;
    QColor colour_ = Qt::black;
    int penWidth_;
};

// The MapLine behind a line control created as one.
inline MapLine* AsMapLine(QFrame* line) { return static_cast<MapLine*>(line); }

}  // namespace nebw
