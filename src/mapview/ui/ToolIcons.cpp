/*
 * Draws the toolbar pictures and the main window's logo with QPainter. ToolPicture scales the
 * painter to a grid of 24 by 24 units and picks the drawing by name, so all coordinates in the
 * helpers and branches are grid units, with y growing downwards, whatever the pixel size. The
 * helpers serve pictures that come in pairs or share a shape. Pen and brush carry over from one
 * step to the next, so each drawing sets its own before it paints. The logo works in plain pixels
 * instead.
 */
#include "mapview/ui/ToolIcons.h"

#include "core/ui/StartupPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace nebw {

namespace {

const QColor kInk(40, 52, 70);
const QColor kBlue(45, 110, 200);
const QColor kRed(200, 40, 40);
const QColor kGreen(60, 150, 70);
const QColor kPaper(250, 250, 245);

// The lens is centred on (10, 10) with radius 7, and the handle starts at (15.5, 15.5), just
// outside its rim. The sign is centred in the lens; a plus is the minus bar with an upright added.
void Magnifier(QPainter& p, bool plus) {
    p.setPen(QPen(kInk, 2.2));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QRectF(3, 3, 14, 14));
    p.setPen(QPen(kInk, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
    p.setPen(QPen(plus ? kGreen : kRed, 2.2));
    p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    if (plus) p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
}

// `base` and `top` are y values, so `top` is the smaller one: x 12, base 22 and top 4 give legs
// from (9, 22) and (15, 22) meeting at (12, 4). It leaves a red brush and no pen behind, so a
// caller must set a pen before drawing lines.
void Mast(QPainter& p, double x, double base, double top) {
    p.setPen(QPen(kInk, 1.6));
    p.drawLine(QPointF(x - 3, base), QPointF(x, top));
    p.drawLine(QPointF(x + 3, base), QPointF(x, top));
    p.drawLine(QPointF(x - 2, base - 4), QPointF(x + 2, base - 4));
    p.setBrush(kRed);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x, top), 1.6, 1.6);
}

void Houses(QPainter& p, bool plus) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(230, 200, 150));
    for (double x : {2.0, 10.0}) {
        p.drawRect(QRectF(x, 11, 7, 7));
        // The roof overhangs the 7-unit wall by one unit on each side: for x = 10 the wall runs
        // from 10 to 17 and the roof from 9 to 18, with its peak at 13.5.
        const QPointF roof[3] = {{x - 1, 11}, {x + 3.5, 6.5}, {x + 8, 11}};
        p.setBrush(QColor(190, 80, 60));
        p.drawPolygon(roof, 3);
        // Back to the wall colour, or the second house would get walls in the roof's colour.
        p.setBrush(QColor(230, 200, 150));
    }
    p.setPen(QPen(plus ? kGreen : kRed, 2.2));
    p.drawLine(QPointF(16, 5), QPointF(22, 5));
    if (plus) p.drawLine(QPointF(19, 2), QPointF(19, 8));
}

void Ramp(QPainter& p, bool automatic) {
    const QColor fixedColours[4] = {QColor(60, 140, 60), QColor(200, 190, 90), QColor(160, 100, 50), QColor(250, 250, 250)};
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(fixedColours[i]);
        // The bands are stacked upwards: the first lies at y 18 to 22.5, the fourth at 4.5 to 9.
        // Together they fill exactly the 18 by 18 outline drawn next.
        p.drawRect(QRectF(3, 18 - i * 4.5, 18, 4.5));
    }
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 4.5, 18, 18));
    p.setPen(QPen(automatic ? kBlue : kInk, 1.8));
    QFont f("DejaVu Sans", 7);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(3, 4.5, 18, 18), Qt::AlignCenter, automatic ? "A" : "F");
}

}  // namespace

QPixmap ToolPicture(const QString& name, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so it must be filled before painting; transparent lets
    // the button show through around the drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The divisor is a floating-point number, so sizes that are no multiple of 24 scale rightly:
    // 48 gives 2 pixels a unit, 30 gives 1.25.
    p.scale(size / 24.0, size / 24.0);
    if (name == "imgNew") {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(kPaper);
        // The edge from (15, 2) to (20, 7) cuts the page's corner; the two lines after it draw the
        // fold.
        const QPointF page[5] = {{5, 2}, {15, 2}, {20, 7}, {20, 22}, {5, 22}};
        p.drawPolygon(page, 5);
        p.drawLine(QPointF(15, 2), QPointF(15, 7));
        p.drawLine(QPointF(15, 7), QPointF(20, 7));
        p.setPen(QPen(kGreen, 2));
        p.drawLine(QPointF(9, 15), QPointF(16, 15));
        p.drawLine(QPointF(12.5, 11.5), QPointF(12.5, 18.5));
    } else if (name == "imgOpn") {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(2, 6, 17, 14));
        p.setBrush(QColor(250, 220, 120));
        const QPointF flap[4] = {{5, 10}, {22, 10}, {19, 20}, {2, 20}};
        p.drawPolygon(flap, 4);
    } else if (name == "imgSav") {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 6));
        p.setBrush(QColor(220, 225, 235));
        p.drawRect(QRectF(6, 13, 12, 8));
    } else if (name == "imgPrn") {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 2, 10, 7));
        p.setBrush(QColor(150, 160, 175));
        p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6, 15, 12, 7));
    } else if (name == "imgOpt") {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(QColor(170, 180, 195));
        QPainterPath gear;
        // Sixteen points, 22.5 degrees apart, alternate between radius 10 and 7.5, which makes
        // eight teeth. The first lies at (22, 12), the second at about (18.9, 14.9).
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            const double r = i % 2 == 0 ? 10 : 7.5;
            const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
            // The path must be moved to its first point, since a new QPainterPath starts at (0, 0)
            // and would draw a line from there.
            if (i == 0) gear.moveTo(pt);
            else gear.lineTo(pt);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
    } else if (name == "imgTls") {
        Mast(p, 12, 22, 4);
        p.setPen(QPen(kBlue, 1.4));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this runs from 200 to 340 degrees, through the bottom. Both arc boxes are centred on
        // (12, 4), the mast's top.
        p.drawArc(QRectF(5, -3, 14, 14), 200 * 16, 140 * 16);
        p.drawArc(QRectF(1, -7, 22, 22), 210 * 16, 120 * 16);
    } else if (name == "imgZot") {
        Magnifier(p, false);
    } else if (name == "imgZin") {
        Magnifier(p, true);
    } else if (name == "imgZwd") {
        p.setPen(QPen(kInk, 1.6, Qt::DashLine));
        p.setBrush(QColor(220, 235, 250));
        p.drawRect(QRectF(3, 5, 16, 12));
        p.setPen(QPen(kInk, 2.2));
        p.drawLine(QPointF(15, 13), QPointF(21, 21));
    } else if (name == "imgPan") {
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 2), QPointF(12, 22));
        p.drawLine(QPointF(2, 12), QPointF(22, 12));
        // One arrowhead for each end of the cross, with its tip listed first and one unit beyond
        // the line's end.
        for (const auto& tip : {std::array<QPointF, 3>{QPointF(12, 1), QPointF(9, 5), QPointF(15, 5)},
                                std::array<QPointF, 3>{QPointF(12, 23), QPointF(9, 19), QPointF(15, 19)},
                                std::array<QPointF, 3>{QPointF(1, 12), QPointF(5, 9), QPointF(5, 15)},
                                std::array<QPointF, 3>{QPointF(23, 12), QPointF(19, 9), QPointF(19, 15)}}) {
            p.setBrush(kInk);
            p.drawPolygon(tip.data(), 3);
        }
    } else if (name == "imgNom") {
        Houses(p, false);
    } else if (name == "imgNop") {
        Houses(p, true);
    } else if (name == "imgLim" || name == "imgLip") {
        p.setPen(QPen(kRed, 1.6, Qt::DashDotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 3, 18, 18));
        p.setPen(QPen(name == "imgLip" ? kGreen : kRed, 2.2));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        if (name == "imgLip") p.drawLine(QPointF(12, 8), QPointF(12, 16));
    } else if (name == "imgDtm") {
        Ramp(p, false);
    } else if (name == "imgDta") {
        Ramp(p, true);
    } else if (name == "imgExc") {
        p.setPen(QPen(kInk, 1));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Cells with the same r + c share a colour, which gives diagonal stripes; the top
                // row reads orange, yellow, green, orange.
                p.setBrush((r + c) % 3 == 0 ? QColor(240, 120, 60) : (r + c) % 3 == 1 ? QColor(250, 220, 80)
                                                                                    : QColor(90, 170, 90));
                p.drawRect(QRectF(3 + c * 4.5, 3 + r * 4.5, 4.5, 4.5));
            }
    } else if (name == "imgStop") {
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(kRed);
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // The offset of an eighth of pi turns the octagon so that flat sides lie at the top,
            // bottom, left and right; the first corner is at about (21.2, 15.8).
            const double a = M_PI / 8 + i * M_PI / 4;
            octagon << QPointF(12 + 10 * std::cos(a), 12 + 10 * std::sin(a));
        }
        p.drawPolygon(octagon);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 10.5, 10, 3));
    } else if (name == "imgRlk") {
        Mast(p, 5, 22, 6);
        Mast(p, 19, 22, 6);
        p.setPen(QPen(kBlue, 1.4, Qt::DashLine));
        p.drawLine(QPointF(6, 6), QPointF(18, 6));
    } else if (name == "imgMPj") {
        p.setPen(QPen(kInk, 1.2));
        // Counts down so that the square at (3, 3) is painted last and lies on top; the ones
        // behind it are lighter.
        for (int i = 2; i >= 0; --i) {
            p.setBrush(QColor(120 + i * 40, 170 + i * 20, 220));
            p.drawRect(QRectF(3 + i * 3, 3 + i * 3, 13, 13));
        }
    } else {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(3, 3, 18, 18));
    }
    return pixmap;
}

// The gradient covers the whole pixmap, so no fill is needed first. The height must be well over
// 12, as the logo takes what is left after 6 pixels above and below: a height of 72 gives a logo
// of 60 and a title starting at x 78.
QPixmap MainLogoPicture(int width, int height) {
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(18, 40, 84));
    sky.setColorAt(1, QColor(44, 92, 160));
    p.fillRect(pixmap.rect(), sky);
    const int logo = height - 12;
    p.drawPixmap(8, 6, LogoPicture(logo));
    QFont title("Liberation Sans", 22);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title is aligned to the bottom of its box, which ends at height / 2 + 10, just where the
    // second line's box begins, so the two lines stay together at other heights.
    p.drawText(QRect(logo + 18, 4, width - logo - 24, height / 2 + 6), Qt::AlignLeft | Qt::AlignBottom, "NEB World");
    p.setFont(QFont("Liberation Sans", 9));
    p.setPen(QColor(200, 220, 250));
    p.drawText(QRect(logo + 20, height / 2 + 10, width - logo - 24, height / 2 - 10), Qt::AlignLeft | Qt::AlignTop,
               "Broadcast network planning");
    return pixmap;
}

}  // namespace nebw
