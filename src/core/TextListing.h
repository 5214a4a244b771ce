#pragma once
// A printed listing as text: pages of lines, each line at a fixed height on its page, its texts
// placed in a block of given width centred on the page. Positions are in twips (1/1440 inch). A
// window-side renderer measures the texts in the printer's face and draws the pages.

#include <string>
#include <vector>

namespace nebw {

enum class ListingPlacement {
    Left,     // begins at `from`
    Centred,  // centred in the band `from` .. `to`
    Right,    // ends at `to`
};

struct ListingText {
    std::string text;
    ListingPlacement placement = ListingPlacement::Left;
    int from = 0;  // twips from the block's left edge
    int to = 0;
};

struct ListingLine {
    int topTwips = 0;  // from the top of the page
    double points = 10;
    bool bold = false;
    bool ruleAtTop = false;  // a horizontal rule across the block at the line's top
    std::vector<ListingText> texts;
};

struct ListingPage {
    std::vector<ListingLine> lines;
};

struct TextListing {
    int pageWidthTwips = 11906;   // A4 portrait
    int pageHeightTwips = 16838;
    int blockWidthTwips = 9000;   // the block is centred on the page
    std::vector<ListingPage> pages;

    int BlockLeftTwips() const { return (pageWidthTwips - blockWidthTwips) / 2; }
};

// The height a line of this size takes on the page, in twips.
inline int ListingLineHeight(double points) { return static_cast<int>(points * 24.0 + 0.5); }

}  // namespace nebw
