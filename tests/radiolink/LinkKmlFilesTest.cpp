/*
 * Writes the KML documents of a radio link, the view of one end's site and the export of the whole
 * link, and looks for exact fragments in the bytes read back. The cases start from one valid link
 * and replace a box text where needed. A text that cannot be read must show up in two ways:
 * LinkKmlRefusal returns a message for that end, and both writers throw and leave nothing in the
 * folder.
 */
#include "radiolink/LinkKmlFiles.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The degree sign is the two UTF-8 bytes C2 B0. Each literal is split after it because a hex
// escape takes all hex digits that follow, so the 23 of the minutes would otherwise join the
// escape.
LinkParameters Link() {
    LinkParameters l;
    l.TxSiteName = "ZUREVADI";
    l.TxLongitude = "E 009\xC2\xB0" "23'45.0''";
    l.TxLatitude = "N 45\xC2\xB0" "57'36.0''";
    l.TxAntennaHeight = "25.0";
    l.FrequencyMHz = "10370.000";
    l.RxSiteName = "M.SOMMAFIUME";
    l.RxLongitude = "W 00\xC2\xB0" "30'00.0''";
    l.RxLatitude = "N 00\xC2\xB0" "30'00.0''";
    l.RxAntennaHeight = "12.5";
    return l;
}

TEST(LinkKmlFiles, EndsComeFromTheBoxTexts) {
    struct Case {
        LinkSide side;
        const char* coordinates;
    };
    test::TempFolder app;
    // The order is longitude, latitude, height. 9 + 23/60 + 45/3600 gives 9.39583333333333 in
    // fifteen significant digits, and 30 minutes west give -.5: west is negative, and no zero
    // stands before the point. The height 25.0 loses its empty decimal.
    for (const Case& c : {Case{LinkSide::Tx, "9.39583333333333,45.96,25"}, Case{LinkSide::Rx, "-.5,.5,12.5"}}) {
        const std::string kml = *ReadFileBytes(WriteLinkSiteView(Link(), c.side, app.Path()));
        EXPECT_NE(kml.find(std::string("<coordinates>") + c.coordinates + "</coordinates>"), std::string::npos)
            << c.coordinates;
    }

}

// A coordinate box that holds no coordinate is refused by its caption; no document places the
// end at 0,0.
TEST(LinkKmlFiles, ACoordinateBoxWithNoCoordinateWritesNothing) {
    const struct {
        std::string LinkParameters::*box;
        LinkSide side;
        const char* text;
        const char* caption;
    } cases[] = {
        {&LinkParameters::TxLongitude, LinkSide::Tx, "somewhere", "TX Longitude"},
        {&LinkParameters::TxLatitude, LinkSide::Tx, "", "TX Latitude"},
        {&LinkParameters::RxLongitude, LinkSide::Rx, "E 200 00 00", "RX Longitude"},
        {&LinkParameters::RxLatitude, LinkSide::Rx, "N 91 00 00", "RX Latitude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        test::TempFolder app;
        LinkParameters link = Link();
        link.*c.box = c.text;
        const std::optional<std::string> refusal = LinkKmlRefusal(link, c.side);
        ASSERT_TRUE(refusal);
        // rfind from position 0 can match only at the start, so the message must open with the
        // quoted caption.
        EXPECT_EQ(refusal->rfind(std::string("\"") + c.caption + "\"", 0), 0u) << *refusal;
        EXPECT_THROW(WriteLinkSiteView(link, c.side, app.Path()), std::invalid_argument);
        EXPECT_THROW(WriteLinkExport(link, app.Path()), std::invalid_argument);
        EXPECT_TRUE(std::filesystem::is_empty(app.Path()));
    }
}

TEST(LinkKmlFiles, AHeightBoxWithNoHeightWritesNothing) {
    // "5 6" fails because its blank does not part groups of three digits, "12,5" because a comma
    // is no decimal point here. 1e39 and 1e300 fit a double but not a float, and 1e-400 is too
    // small for a double.
    for (const char* text : {"5 6", "12abc", "12,5", "1e39", "1e300", "1e-400", "abc", "5d3", "", "12.5 m", "-1"}) {
        for (const LinkSide side : {LinkSide::Tx, LinkSide::Rx}) {
            SCOPED_TRACE(std::string(text) + (side == LinkSide::Tx ? " TX" : " RX"));
            test::TempFolder app;
            LinkParameters link = Link();
            (side == LinkSide::Tx ? link.TxAntennaHeight : link.RxAntennaHeight) = text;
            const std::string caption = side == LinkSide::Tx ? "\"TX Antenna Height\"" : "\"RX Antenna Height\"";
            const std::optional<std::string> refusal = LinkKmlRefusal(link, side);
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->rfind(caption, 0), 0u) << *refusal;
            EXPECT_THROW(WriteLinkSiteView(link, side, app.Path()), std::invalid_argument);
            EXPECT_THROW(WriteLinkExport(link, app.Path()), std::invalid_argument);
            EXPECT_TRUE(std::filesystem::is_empty(app.Path()));
        }
    }
    // Blanks between groups of three digits are read.
    LinkParameters link = Link();
    link.TxAntennaHeight = "1 000";
    EXPECT_FALSE(LinkKmlRefusal(link, LinkSide::Tx));
}

TEST(LinkKmlFiles, LinkExportShowsTheFrequencyBothWays) {
    test::TempFolder app;
    const std::string kml = *ReadFileBytes(WriteLinkExport(Link(), app.Path()));
    // The site's description repeats the box text with its three decimals, while the line's
    // description further down prints the number itself, 10370.
    EXPECT_NE(kml.find("<name>ZUREVADI</name><description>10370.000 MHz</description>\r\n"), std::string::npos);
    EXPECT_NE(kml.find("<description>Freq. RX: 10370.000 MHz</description>\r\n"), std::string::npos);
    EXPECT_NE(kml.find("<description>ZUREVADI--> M.SOMMAFIUME\r\nFreq TX 10370 MHz</description>\r\n"),
              std::string::npos);
    EXPECT_NE(kml.find("\r\n                9.39583333333333,45.96,25 -.5,.5,12.5\r\n"), std::string::npos);
}

// A link computed over missing terrain says so in the line's description; one over complete
// terrain writes the document as before.
TEST(LinkKmlFiles, LinkExportCarriesTheMarkOfMissingTerrain) {
    test::TempFolder app;
    // Each fragment runs up to the closing tag, so extra text after the frequency or after the
    // last tile name fails the match.
    const struct {
        std::vector<std::string> tiles;
        const char* description;
    } cases[] = {
        {{}, "--> M.SOMMAFIUME\r\nFreq TX 10370 MHz</description>\r\n"},
        {{"E009N46"}, "--> M.SOMMAFIUME\r\nFreq TX 10370 MHz\r\nComputed over missing terrain (read as 0 m): "
                      "E009N46</description>\r\n"},
        {{"E009N46", "E010N46"}, "\r\nFreq TX 10370 MHz\r\nComputed over missing terrain (read as 0 m): E009N46, "
                                 "E010N46</description>\r\n"},
    };
    for (const auto& c : cases) {
        const std::string kml = *ReadFileBytes(WriteLinkExport(Link(), app.Path(), c.tiles));
        EXPECT_NE(kml.find(c.description), std::string::npos) << kml;
        // Both sides are truth values: the words must be absent exactly when the tile list is
        // empty.
        EXPECT_EQ(kml.find("missing terrain") == std::string::npos, c.tiles.empty()) << kml;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
