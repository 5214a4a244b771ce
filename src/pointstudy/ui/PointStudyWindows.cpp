// Form02: the terrain profile window.

#include "pointstudy/ui/PointStudyWindows.h"

#include "core/ui/WindowKit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <utility>

#include <QLabel>

namespace nebw {

namespace {

QFont ProfileFont(double points, bool bold = false) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so 0xFF8000 gives 255,
// 128, 0. The top byte is ignored and the colour is opaque.
QColor ProfileColour(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// One cell of the panel: a right-aligned caption ending at captionRight, a bold right-aligned value
// from valueLeft to unitLeft and the unit from unitLeft, on the row at `top` (twips).
struct PanelCell {
    QLabel* caption;
    QLabel* value;
    // Null for a cell built without a unit name.
    QLabel* unit;
};

// The labels are children of `w`, which deletes them. Without a unitName, unitText and unitRight
// go unused, but unitLeft still matters because it sets where the value ends.
PanelCell Cell(QWidget* w, const char* captionName, const char* captionText, const char* valueName,
               const char* unitName, const char* unitText, int captionLeft, int captionRight, int valueLeft,
               int unitLeft, int unitRight, int top) {
    // Rows are placed 300 twips apart, so a height of 255 leaves a gap of 45 between them.
    const int y = Px(top), h = Px(255);
    PanelCell cell{};
    cell.caption = Caption(captionName, captionText,
                           QRect(Px(captionLeft), y, Px(captionRight - captionLeft), h), w);
    cell.caption->setFont(ProfileFont(9));
    cell.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Stops 4 pixels short of the unit so that the right-aligned figure does not touch it.
    cell.value = Caption(valueName, "", QRect(Px(valueLeft), y, Px(unitLeft - valueLeft) - 4, h), w);
    cell.value->setFont(ProfileFont(8.25, true));
    cell.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (unitName) cell.unit = Caption(unitName, unitText, QRect(Px(unitLeft), y, Px(unitRight - unitLeft), h), w);
    return cell;
}

}  // namespace

// Builds the fixed panel once; ShowProfile later changes only texts and visibility. Of each cell,
// only the labels needed afterwards are kept as members, and the others live on as children of the
// window.
Form02::Form02(QWidget* parent) : QWidget(parent) {
    setObjectName("Form02");
    setWindowTitle("Profile from Tx");
    // No control box: a title bar without system menu or close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Showing a new profile must not take the keyboard focus from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Also the font of the chart's texts, since ShowProfile hands font() to its painter.
    setFont(ProfileFont(8.25));
    resize(Px(9135), 640);

    // Column 1: path, azimuth, tilt.
    Label3 = Cell(this, "Label1", "Path", "Label3", "Label7", "Km", 900, 1815, 1920, 2640, 3120, 0).value;
    Label4 = Cell(this, "Label2", "Azimut", "Label4", "Label8", "\u00b0 N", 900, 1815, 1920, 2640, 3120, 300).value;
    Label11 = Cell(this, "Label12", "Tilt", "Label11", "Label10", "\u00b0", 900, 1815, 1920, 2640, 3120, 600).value;
    // Column 2: free space, overall loss, field strength.
    Label15 = Cell(this, "Label14", "Free Space", "Label15", "Label13", "dB\u00b5V/m", 3120, 4500, 4560, 5280, 6120, 0).value;
    Label18 = Cell(this, "Label17", "Overall Loss", "Label18", "Label16", "dB", 3120, 4500, 4560, 5280, 6120, 300).value;
    Label5 = Cell(this, "Label6", "Field Strength", "Label5", "Label9", "dB\u00b5V/m", 3120, 4500, 4560, 5280, 6120, 600).value;
    Label5->setStyleSheet("color: red;");
    // Column 3: effective height, sea share, delay.
    const PanelCell heq = Cell(this, "Label23_0", "Heq", "Label22", "Label24", "mt.", 6120, 7095, 7200, 8040, 8400, 0);
    // A cell with no unit, so sea.unit is null and must not be used.
    const PanelCell sea = Cell(this, "Label23_1", "See Path", "Label26", nullptr, nullptr, 6120, 7095, 7200, 8040, 8400, 300);
    const PanelCell delay = Cell(this, "Label23_2", "Delay", "Label27", "Label28", "\u00b5S", 6120, 7095, 7200, 8040, 9000, 600);
    Label23[0] = heq.caption;
    Label23[1] = sea.caption;
    Label23[2] = delay.caption;
    Label22 = heq.value;
    Label22->setStyleSheet("color: red;");
    Label24 = heq.unit;
    Label26 = sea.value;
    Label27 = delay.value;
    Label19 = Caption("Label19", "dBm", QRect(0, 0, 40, 17), this);
    Label20 = Caption("Label20", "pari a", QRect(0, 20, 40, 17), this);
    Label21 = Caption("Label21", "", QRect(0, 40, 40, 17), this);
    for (QLabel* hidden : {Label19, Label20, Label21}) hidden->hide();
    // The lines stand at the column edges used for the cells above. Their height of 900 twips
    // covers the three rows, the last of which ends at 600 + 255 = 855.
    const std::pair<const char*, int> lines[] = {{"Line4", 900}, {"Line2", 3120}, {"Line3", 6120}, {"Line5", 8400}};
    for (const auto& [name, x] : lines) {
        auto* line = new QFrame(this);
        line->setObjectName(name);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        line->setGeometry(Px(x), 0, 1, Px(900));
    }
}

// Changes the height only and keeps the width. The kept image is not redrawn here; ShowProfile
// takes its size from the window, so a resize belongs before that call.
void Form02::SetProfileHeight() { resize(width(), 640); }

void Form02::SetProfileCaption(const std::string& caption) { setWindowTitle(Qs(caption)); }

// Fills the panel and then draws the chart into kept_, from which paintEvent repaints without
// needing the chart again. Chart points are used as window pixels, unscaled, with the origin at
// the window's top left corner.
void Form02::ShowProfile(const ProfilePanel& panel, const ProfileChart& chart) {
    Label3->setText(Qs(panel.path));
    Label4->setText(Qs(panel.azimuth));
    Label11->setText(Qs(panel.tilt));
    Label15->setText(Qs(panel.freeSpace));
    Label18->setText(Qs(panel.loss));
    Label5->setText(Qs(panel.field));
    // Caption, value and unit appear and vanish together. While hidden, the value keeps its old
    // text, which is replaced before it is seen again.
    Label23[0]->setVisible(panel.heqVisible);
    Label22->setVisible(panel.heqVisible);
    Label24->setVisible(panel.heqVisible);
    if (panel.heqVisible) Label22->setText(Qs(panel.heq));
    Label26->setText(Qs(panel.seaPath));
    Label27->setText(Qs(panel.delay));

    // The chart is drawn whole onto a blank window.
    kept_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it has to be filled before drawing.
    kept_.fill(palette().color(QPalette::Light));
    {
        // The enclosing block ends this painter before kept_ is painted onto the window.
        QPainter p(&kept_);
        p.setFont(font());
        // Shapes are drawn in list order, so later ones cover earlier ones.
        for (const ChartShape& shape : chart.shapes) {
            QPen pen(ProfileColour(shape.pen), shape.width, shape.dotted ? Qt::DotLine : Qt::SolidLine);
            p.setPen(pen);
            QPolygonF points;
            for (const ChartPoint& point : shape.points) points << QPointF(point.x, point.y);
            switch (shape.kind) {
                case ChartShape::Kind::Polygon:
                    p.setBrush(ProfileColour(shape.fill));
                    p.drawPolygon(points);
                    break;
                case ChartShape::Kind::Polyline:
                    p.setBrush(Qt::NoBrush);
                    p.drawPolyline(points);
                    break;
                // The shape's first point is the top left of the text, while drawText expects the
                // baseline, hence the added ascent: with y = 100 and an ascent of 12 the baseline
                // is at 112. A text shape must have at least one point.
                case ChartShape::Kind::Text: {
                    const QFontMetrics metrics(p.font());
                    p.drawText(QPointF(points[0].x(), points[0].y() + metrics.ascent()), Qs(shape.text));
                    break;
                }
            }
        }
    }
    // Centred only the first time, so that later profiles leave the window where the user moved
    // it.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
    // show() does nothing on a window that is already visible, so the repaint with the new image
    // is requested separately.
    update();
}

void Form02::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Covers whatever the image does not reach, such as after the window has grown, and is all
    // that is painted before the first profile.
    p.fillRect(rect(), palette().color(QPalette::Light));
    if (!kept_.isNull()) p.drawImage(0, 0, kept_);
}

}  // namespace nebw
