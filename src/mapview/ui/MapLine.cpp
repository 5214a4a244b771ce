// MapLine: the line controls over the map picture.

#include "mapview/ui/MapLine.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nebw {

// Draws a straight line as a child widget that ignores the mouse: SetEnds sizes the widget around
// the two end points, and paintEvent shifts them into its own coordinates.
MapLine::MapLine(QWidget* parent, int penWidth) : QFrame(parent), penWidth_(penWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameShape(QFrame::NoFrame);
}

void MapLine::SetEnds(QPointF p1, QPointF p2) {
    p1_ = p1;
    p2_ = p2;
    // The margin keeps the pen's width inside the widget. With pen width 2 it is 3, so x from 10.4
    // to 20.2 gives left 7, right 24 and width 17.
    const int m = penWidth_ + 1;
    const int left = static_cast<int>(std::floor(std::min(p1.x(), p2.x()))) - m;
    const int top = static_cast<int>(std::floor(std::min(p1.y(), p2.y()))) - m;
    const int right = static_cast<int>(std::ceil(std::max(p1.x(), p2.x()))) + m;
    const int bottom = static_cast<int>(std::ceil(std::max(p1.y(), p2.y()))) + m;
    setGeometry(left, top, right - left, bottom - top);
    update();
}

void MapLine::SetColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void MapLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour_, penWidth_));
    const QPointF origin = pos();
    painter.drawLine(p1_ - origin, p2_ - origin);
}

}  // namespace nebw
