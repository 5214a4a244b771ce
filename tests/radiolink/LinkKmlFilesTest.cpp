#include "radiolink/LinkKmlFiles.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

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
    l.RxAntennaHeight = "12.5 m";
    return l;
}

TEST(LinkKmlFiles, EndsComeFromTheBoxTexts) {
    struct Case {
        LinkSide side;
        const char* coordinates;
    };
    test::TempFolder app;
    for (const Case& c : {Case{LinkSide::Tx, "9.39583333333333,45.96,25"}, Case{LinkSide::Rx, "-.5,.5,12.5"}}) {
        const std::string kml = *ReadFileBytes(WriteLinkSiteView(Link(), c.side, app.Path()));
        EXPECT_NE(kml.find(std::string("<coordinates>") + c.coordinates + "</coordinates>"), std::string::npos)
            << c.coordinates;
    }

    // Unreadable boxes place the end at 0 (the height too).
    LinkParameters odd = Link();
    odd.TxLongitude = "somewhere";
    odd.TxLatitude = "";
    odd.TxAntennaHeight = "high";
    const KmlLinkEnd end = LinkKmlEnd(odd, LinkSide::Tx);
    EXPECT_EQ(end.lonDeg, 0);
    EXPECT_EQ(end.latDeg, 0);
    EXPECT_EQ(end.heightM, 0);
}

TEST(LinkKmlFiles, LinkExportShowsTheFrequencyBothWays) {
    test::TempFolder app;
    const std::string kml = *ReadFileBytes(WriteLinkExport(Link(), app.Path()));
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
        EXPECT_EQ(kml.find("missing terrain") == std::string::npos, c.tiles.empty()) << kml;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
