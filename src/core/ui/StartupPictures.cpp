/*
 * Draws the start-up graphics with QPainter whenever they are asked for. The functions that return
 * a pixmap fill it with transparency first, because a new pixmap's contents are undefined, while
 * the background goes through the caller's painter, whose state is saved and restored. Most
 * measures are fractions of the size or rectangle, so the drawings scale. Later shapes cover
 * earlier ones, so the order of the drawing calls matters.
 */
#include "core/ui/StartupPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace nebw {

QPixmap LogoPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QRadialGradient disc(s * 0.5, s * 0.45, s * 0.55);
    disc.setColorAt(0, QColor(255, 214, 92));
    disc.setColorAt(1, QColor(226, 120, 24));
    p.setPen(QPen(QColor(120, 60, 10), s * 0.03));
    p.setBrush(disc);
    // Half of the outline's width, 0.015 of the size, falls outside the ellipse; the 0.04 margin
    // keeps it from being cut off.
    p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
    // Mast: a lattice triangle standing on the bottom of the disc.
    QPen mast(QColor(40, 40, 60), s * 0.045, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mast);
    p.setBrush(Qt::NoBrush);
    const QPointF top(s * 0.5, s * 0.3);
    const QPointF left(s * 0.36, s * 0.86), right(s * 0.64, s * 0.86);
    p.drawLine(top, left);
    p.drawLine(top, right);
    // The cross-bars: t runs from 0 at the top to 1 at the feet. At t = 0.6 the bar lies at 0.636
    // of the height and spans 0.416 to 0.584 of the width.
    for (double t : {0.35, 0.6, 0.85}) {
        const QPointF a = top + (left - top) * t, b = top + (right - top) * t;
        p.drawLine(a, b);
    }
    // Waves on both sides of the top.
    p.setPen(QPen(QColor(40, 40, 60), s * 0.035, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 3; ++i) {
        const double r = s * 0.08 * i;
        const QRectF arc(top.x() - r, top.y() - r, 2 * r, 2 * r);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: -40 to 40 is
        // the right side, 140 to 220 the left.
        p.drawArc(arc, -40 * 16, 80 * 16);
        p.drawArc(arc, 140 * 16, 80 * 16);
    }
    p.setBrush(QColor(200, 20, 20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(top, s * 0.04, s * 0.04);
    return picture;
}

void PaintStartBackground(QPainter& p, const QRect& rect) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    sky.setColorAt(0, QColor(8, 24, 64));
    sky.setColorAt(0.65, QColor(24, 78, 138));
    sky.setColorAt(1, QColor(60, 132, 170));
    p.fillRect(rect, sky);
    // Coverage rings fading out from a transmitter on the ridge.
    const QPointF site(rect.left() + rect.width() * 0.72, rect.top() + rect.height() * 0.62);
    // Largest first, so the smaller discs lie on top. Alpha rises from 10 at i = 6 to 50 at i = 1,
    // and the overlapping layers add up towards the site.
    for (int i = 6; i >= 1; --i) {
        const double r = rect.width() * 0.07 * i;
        QColor c(120, 220, 160, 10 + 8 * (6 - i));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(site, r, r * 0.55);
    }
    // Two ranges of hills.
    auto ridge = [&](double base, double amplitude, double phase, QColor colour) {
        QPainterPath path;
        path.moveTo(rect.left(), rect.bottom());
        // The limit lies one step beyond the right edge, so the last sample falls past the final
        // pixel column and leaves no gap there.
        for (int x = rect.left(); x <= rect.right() + 4; x += 4) {
            const double u = double(x - rect.left()) / rect.width();
            // The sine weights add up to 1, so the crest stays within base plus or minus
            // amplitude: 0.66 to 0.78 of the height for the first range.
            const double y = rect.top() + rect.height() * (base - amplitude * (0.6 * std::sin(u * 7 + phase) +
                                                                                0.4 * std::sin(u * 17 + 2 * phase)));
            path.lineTo(x, y);
        }
        path.lineTo(rect.right() + 4, rect.bottom() + 1);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(path);
    };
    ridge(0.72, 0.06, 0.8, QColor(34, 84, 70));
    // Painted second, so that this lower, darker range covers the foot of the first.
    ridge(0.84, 0.05, 2.1, QColor(22, 58, 46));
    p.restore();
}

QPixmap PatternPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    const double r = size * 0.45;
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) p.drawEllipse(c, r * i / 3, r * i / 3);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    QPainterPath lobe;
    for (int a = 0; a <= 360; a += 5) {
        const double rad = a * 3.14159265358979 / 180;
        // The gain is 1 at 0 degrees, 0.3625 at 90 and 0.15 at 180, so the curve never reaches the
        // centre.
        const double gain = 0.15 + 0.85 * std::pow((1 + std::cos(rad)) / 2, 2);
        // Pixel y grows downwards, hence the minus: 0 degrees points up and the angle runs
        // clockwise.
        const QPointF q(c.x() + r * gain * std::sin(rad), c.y() - r * gain * std::cos(rad));
        if (a == 0) lobe.moveTo(q);
        else lobe.lineTo(q);
    }
    p.setPen(QPen(QColor(200, 30, 30), 2));
    // The low alpha keeps the grid visible through the lobe.
    p.setBrush(QColor(230, 80, 60, 70));
    p.drawPath(lobe);
    return picture;
}

QPixmap ClosePicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(QColor(236, 236, 236));
    // This margin is in fixed pixels, so size must be above 3 for the disc to have any extent.
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    p.setPen(QPen(QColor(170, 30, 30), size * 0.12, Qt::SolidLine, Qt::RoundCap));
    const double m = size * 0.32;
    p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
    p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
    return picture;
}

}  // namespace nebw
