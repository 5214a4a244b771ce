/*
 * Draws a landscape page of station blocks, each a column of caption and value labels, under a
 * header with logo, project line and program mark. The constructor makes the header and block 0;
 * the other blocks are added hidden on the first Fill, which then writes the texts and shows just
 * the blocks that have data. The desc and valori vectors run in parallel, so one index gives the
 * caption and the value of the same row, and blocks must be appended in order. The grid is painted
 * by the widget itself, beneath the labels.
 */
#include "reports/ui/StationTableWindow.h"

#include "core/ui/WindowKit.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <cstddef>

namespace nebw {

namespace {

// Twips to the page's pixels.
QRect PxRect(int x, int y, int w, int h) { return QRect(Px(x), Px(y), Px(w), Px(h)); }

// The template block: caption and value places in twips, by row k (caption x, y, width; value
// x, y, width), all 255 twips high.
struct RowPlace {
    int cx, cy, cw, vx, vy, vw;
};
// From the third row to the second last, rows sit about 200 twips apart but are 255 high, so
// neighbours overlap by about 55. Text of 6.75 points is about 135 twips, so hanging it from the
// top keeps it clear of the next row.
constexpr RowPlace kRows[kStationBlockRows] = {
    {80, 800, 750, 600, 800, 300},     {80, 1100, 720, 800, 1100, 1400}, {80, 1400, 720, 800, 1400, 1400},
    {80, 1600, 720, 800, 1600, 1400},  {80, 1800, 720, 800, 1800, 1400}, {80, 2000, 720, 800, 2000, 1400},
    {80, 2200, 720, 800, 2200, 1400},  {80, 2400, 720, 800, 2400, 1400}, {80, 2600, 720, 800, 2600, 1400},
    {80, 2800, 720, 800, 2800, 1400},  {80, 3000, 720, 800, 3000, 1400}, {80, 3200, 720, 800, 3195, 1400},
    {80, 3400, 720, 800, 3400, 1400},  {80, 3600, 720, 800, 3600, 1400}, {100, 720, 900, 1005, 800, 1170},
};

QFont PageFont(const char* family, double points, bool bold = false, bool italic = false) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Arial Narrow on this system.
constexpr const char* kNarrow = "Liberation Sans Narrow";

// The page's captions hang from the top of their place.
constexpr Qt::Alignment kTop = Qt::AlignLeft | Qt::AlignTop;

// Block b is the template moved by one offset for all its rows, so a change in kRows moves that
// row in every block.
QLabel* BlockLabel(bool value, int b, int k, QWidget* parent) {
    const RowPlace& r = kRows[k];
    const TwipOffset at = StationBlockOffset(b);
    const QRect where = value ? PxRect(r.vx + at.x, r.vy + at.y, r.vw, 255) : PxRect(r.cx + at.x, r.cy + at.y, r.cw, 255);
    QFont font;
    // Row 0 is set larger as the block's heading; row 14's value shares its line, to the right,
    // and stands out in bold italic.
    if (!value) font = PageFont(kNarrow, k == 0 ? 8.25 : 6.75);
    else if (k == 14) font = PageFont(kNarrow, 8.25, true, true);
    else font = PageFont(kNarrow, k == 0 ? 8.25 : 6.75, true);
    // The number in the name is also the label's index in its vector: with 15 rows, block 2 row 3
    // gives 2 * 15 + 3 = 33.
    QLabel* label = PageLabel(QString("%1_%2").arg(value ? "valori" : "desc").arg(kStationBlockRows * b + k), "",
                              where, font, parent, kTop);
    // A new style sheet replaces the label's earlier one, so the transparent background is
    // repeated here; without it an overlapping label could cover its neighbour.
    if (value && k == 14) label->setStyleSheet("color: red; background: transparent;");
    if (value && k == 0) label->setStyleSheet("color: black; background: transparent;");
    return label;
}

}  // namespace

Form19::Form19(QWidget* parent) : QWidget(parent) {
    setObjectName("Form19");
    setWindowTitle("Page2");
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // At 1440 twips to the inch this is about 11.7 by 8.1 inches; the painted frame ends earlier,
    // at 16100 by 10260.
    setFixedSize(Px(16860), Px(11700));

    ZezuDU = Caption("ZezuDU", "", PxRect(100, 0, 2800, 700), this);
    // The logo is stretched to fill the label, so its proportions follow this rectangle and not
    // the picture.
    ZezuDU->setScaledContents(true);
    Label6 = PageLabel("Label6", "Page 2 ", PxRect(3120, 40, 1335, 255), PageFont("Liberation Sans", 9.75), this, kTop);
    Label2 = PageLabel("Label2", "Project:", PxRect(3120, 345, 855, 300), PageFont("Liberation Sans", 12), this, kTop);
    Label3 = PageLabel("Label3", "", PxRect(4080, 350, 8655, 300), PageFont("Liberation Sans", 12, true), this, kTop);
    Label3->setStyleSheet("color: blue; background: transparent;");
    lblNEBW = PageLabel("lblNEBW", "", PxRect(7300, 50, 5415, 255), PageFont("DejaVu Sans", 8.25), this, kTop);
    lblNEBW->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblNEBW->setStyleSheet("color: red; background: transparent;");
    Label7 = PageLabel("Label7", "", PxRect(12900, 120, 1000, 255), PageFont("DejaVu Sans", 8.25), this, kTop);
    Label8 = PageLabel("Label8", "", PxRect(12900, 360, 1000, 255), PageFont("DejaVu Sans", 8.25), this, kTop);
    // The page's own picture: the program's name on a blue sheen.
    QPixmap mark(Px(1995), Px(495));
    {
        // The inner scope ends the painter before the pixmap is handed to the label. A new pixmap
        // starts with undefined content, so the gradient must cover all of it.
        QPainter painter(&mark);
        QLinearGradient sheen(0, 0, mark.width(), 0);
        sheen.setColorAt(0, QColor(20, 60, 140));
        sheen.setColorAt(1, QColor(90, 150, 220));
        painter.fillRect(mark.rect(), sheen);
        painter.setPen(Qt::white);
        painter.setFont(PageFont("Liberation Sans", 14, true));
        painter.drawText(mark.rect(), Qt::AlignCenter, "NEBW");
    }
    Image1 = Caption("Image1", "", PxRect(14000, 120, 1995, 495), this);
    Image1->setScaledContents(true);
    Image1->setPixmap(mark);

    for (int k = 0; k < kStationBlockRows; ++k) {
        desc.push_back(BlockLabel(false, 0, k, this));
        valori.push_back(BlockLabel(true, 0, k, this));
    }
}

void Form19::CreateBlocks() {
    // Starts after the blocks already present: 15 labels / 15 rows = 1 on the first call. Once all
    // slots exist the loop does nothing, so repeated calls add no duplicates.
    for (int b = static_cast<int>(desc.size()) / kStationBlockRows; b < kStationBlockSlots; ++b) {
        for (int k = 0; k < kStationBlockRows; ++k) {
            desc.push_back(BlockLabel(false, b, k, this));
            valori.push_back(BlockLabel(true, b, k, this));
            // Hidden explicitly, so that showing the page does not bring up blocks without data.
            desc.back()->hide();
            valori.back()->hide();
        }
    }
}

void Form19::Fill(const StationTableTexts& texts, const QPixmap& logo) {
    CreateBlocks();
    // Hiding everything first keeps a shorter list from leaving blocks of the previous fill on the
    // page. The fixed 20 needs kStationBlockSlots to be at least 20.
    for (int i = 0; i < 20 * kStationBlockRows; ++i) {
        desc[static_cast<std::size_t>(i)]->hide();
        valori[static_cast<std::size_t>(i)]->hide();
    }
    // Blocks past the twentieth are not shown; an empty list leaves just the header and the grid.
    for (std::size_t b = 0; b < texts.blocks.size() && b < 20; ++b) {
        for (int k = 0; k < kStationBlockRows; ++k) {
            const std::size_t i = b * kStationBlockRows + static_cast<std::size_t>(k);
            desc[i]->setText(Qs(texts.blocks[b].desc[static_cast<std::size_t>(k)]));
            valori[i]->setText(Qs(texts.blocks[b].valori[static_cast<std::size_t>(k)]));
            desc[i]->show();
            valori[i]->show();
        }
    }
    // Only the value "INTERF" shows of the interferer row.
    for (int b = 0; b < 20; ++b) desc[static_cast<std::size_t>(b * kStationBlockRows + 14)]->hide();
    lblNEBW->setText(Qs(texts.lblNEBW));
    ZezuDU->setPixmap(logo);
    Label3->setText(Qs(texts.Label3));
    Label7->setText(Qs(texts.Label7));
    Label8->setText(Qs(texts.Label8));
}

void Form19::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Coordinates are twips, but the pen width is in pixels and does not scale with them.
    auto line = [&](int x1, int y1, int x2, int y2, int width) {
        painter.setPen(QPen(Qt::black, width));
        painter.drawLine(Px(x1), Px(y1), Px(x2), Px(y2));
    };
    line(0, 0, 0, 10260, 2);
    line(16100, 0, 16100, 10260, 2);
    line(0, 10260, 16100, 10260, 2);
    line(0, 740, 16100, 740, 1);
    line(0, 3900, 16100, 3900, 1);
    line(0, 7080, 16100, 7080, 1);
    line(2300, 720, 2300, 10260, 1);
    // With the line at 2300 these make seven columns of 2300 twips, and the two inner horizontals
    // make three bands.
    for (int x : {4600, 6900, 9200, 11500, 13800}) line(x, 740, x, 10260, 1);
    line(3000, 0, 3000, 720, 1);
    line(12800, 0, 12800, 720, 1);
}

}  // namespace nebw
