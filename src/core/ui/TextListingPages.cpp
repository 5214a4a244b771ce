/*
 * Turns a text listing into page pictures: each page gets its own white image, its lines are drawn
 * at positions converted from twips, and the finished image is converted to a PrintedPage. A
 * listing without pages gives an empty result.
 */
#include "core/ui/TextListingPages.h"

#include "core/ui/WindowPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <cmath>

namespace nebw {

std::vector<PrintedPage> RenderTextListing(const TextListing& listing, int dotsPerInch) {
    // At 150 dots per inch, 1440 twips come to 150 pixels.
    const double scale = dotsPerInch / 1440.0;  // pixels per twip
    const int width = static_cast<int>(std::lround(listing.pageWidthTwips * scale));
    const int height = static_cast<int>(std::lround(listing.pageHeightTwips * scale));
    const double left = listing.BlockLeftTwips() * scale;
    std::vector<PrintedPage> pages;
    for (const ListingPage& page : listing.pages) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            // The inner block destroys the painter, which ends the painting, before the picture is
            // converted.
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(QPen(Qt::black, std::max(1.0, 15 * scale)));
            for (const ListingLine& line : page.lines) {
                const double top = line.topTwips * scale;
                if (line.ruleAtTop)
                    painter.drawLine(QPointF(left, top), QPointF(left + listing.blockWidthTwips * scale, top));
                QFont font(QStringLiteral("DejaVu Sans"));
                // A pixel size follows dotsPerInch whatever resolution the image itself reports:
                // 10 points at 150 give 21 pixels. Qt rejects a size of zero, hence the minimum.
                font.setPixelSize(std::max(1, static_cast<int>(std::lround(line.points * dotsPerInch / 72.0))));
                font.setBold(line.bold);
                painter.setFont(font);
                const QFontMetricsF metrics(font);
                for (const ListingText& text : line.texts) {
                    const QString shown = QString::fromStdString(text.text);
                    const double textWidth = metrics.horizontalAdvance(shown);
                    // Left placement unless changed below. For a span of 0 to 1440 twips at 150
                    // dots per inch, a text 50 pixels wide starts 50 pixels into the block when
                    // centred and 100 when right-aligned.
                    double x = left + text.from * scale;
                    if (text.placement == ListingPlacement::Centred)
                        x = left + (text.from + text.to) * scale / 2 - textWidth / 2;
                    else if (text.placement == ListingPlacement::Right)
                        x = left + text.to * scale - textWidth;
                    // drawText() takes the baseline, so the ascent is added to put the text's
                    // upper edge at the line's top.
                    painter.drawText(QPointF(x, top + metrics.ascent()), shown);
                }
            }
        }
        pages.push_back(PictureToPage(picture));
    }
    return pages;
}

}  // namespace nebw
