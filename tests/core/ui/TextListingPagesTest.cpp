/*
 * Renders text listings to page pictures and looks for ink at the pixels where the placements,
 * given in twips, should land. The first test uses a resolution that makes the conversion a
 * division by 10; the second renders a whole path finder listing and saves it for viewing.
 */
#include "core/ui/TextListingPages.h"

#include "reports/PathFinderExports.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

QImage Picture(const PrintedPage& page) {
    return QImage::fromData(QByteArray::fromStdString(page.png)).convertToFormat(QImage::Format_RGB32);
}

// Columns of the picture between x0 and x1 (exclusive) holding ink in rows y0..y1.
bool InkIn(const QImage& picture, int x0, int x1, int y0, int y1) {
    // Row y1 is left out like column x1: 199, 202 looks at rows 199 to 201. The threshold of 128
    // ignores pale smoothed edges.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(picture.pixel(x, y)) < 128) return true;
    return false;
}

TEST(RenderTextListing, DrawsEachTextWhereItsPlacementSaysOnAPageOfTheListingsSize) {
    TextListing listing;
    listing.pages.resize(2);
    // Right-aligned at 9000 and left at 0 on page 1; a rule on page 2.
    listing.pages[0].lines.push_back({1000, 12, true, false,
                                      {{"LEFT", ListingPlacement::Left, 0, 0}, {"99.9", ListingPlacement::Right, 0, 9000}}});
    listing.pages[1].lines.push_back({2000, 9, false, true, {}});
    const int dpi = 144;  // 10 twips a pixel
    const std::vector<PrintedPage> pages = RenderTextListing(listing, dpi);
    ASSERT_EQ(pages.size(), 2u);
    const QImage first = Picture(pages[0]);
    // An A4 page at 144 dots an inch: 210 mm is 1190.6 pixels and 297 mm is 1683.8, both rounded.
    ASSERT_EQ(first.size(), QSize(1191, 1684));
    const int left = listing.BlockLeftTwips() / 10;  // 145
    // The line's top of 1000 twips is row 100, and 12 points are 24 pixels here, so 25 rows cover
    // the text.
    EXPECT_TRUE(InkIn(first, left, left + 30, 100, 125)) << "LEFT begins at the block's edge";
    EXPECT_FALSE(InkIn(first, 0, left - 2, 0, first.height())) << "nothing left of the block";
    EXPECT_TRUE(InkIn(first, left + 870, left + 900, 100, 125)) << "99.9 ends at 9000";
    EXPECT_FALSE(InkIn(first, left + 902, first.width(), 0, first.height())) << "nothing right of the block";
    const QImage second = Picture(pages[1]);
    // The rule at 2000 twips is row 200, give or take one. One column near each end is enough to
    // show that it spans the block.
    EXPECT_TRUE(InkIn(second, left + 10, left + 11, 199, 202)) << "the rule at the line's top";
    EXPECT_TRUE(InkIn(second, left + 890, left + 891, 199, 202));
}

TEST(RenderTextListing, PathFinderListingAsPrinted) {
    PathFinderGridList list;
    list.originName = "DINNAMMARE";
    list.rows = {{"Messina", "E 15°33'14.0''", "N 38°11'30.0''", 10800, 120, 2.1f},
                 {"Peak Scilla", "E 15°43'09.0''", "N 38°15'07.0''", 24700, 73, -0.4f}};
    const std::vector<PrintedPage> pages = RenderTextListing(PathFinderListing(list));
    ASSERT_EQ(pages.size(), 1u);
    const QImage picture = Picture(pages[0]);
    ASSERT_FALSE(picture.isNull());
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(picture.save(QString(NEBW_SCREENSHOT_DIR) + "/PathFinderListing.png"));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
