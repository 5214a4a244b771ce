#include "measurements/MeasureCaptions.h"

#include "measurements/DabMapDrawing.h"
#include "measurements/FmMeasureMap.h"

#include "support/CaptionOf.h"

#include <gtest/gtest.h>

#include <string>

namespace nebw::NEBW_UNIT {
namespace {

using test::CaptionOf;

// A measurement legend of fewer rows than the legend hides the rest; its rows without a swatch are
// white. A DAB panel shows its TII row only when asked and hides the FM panel's last rows; hiding
// the panel keeps its captions.
TEST(MeasureCaptions, LegendsAndPanelsOfTheViewers) {
    MainViewCaptions c;
    FmLegend fm;
    fm.title = "Quality";
    fm.rows = {"Excellent", "Good", "Fair"};
    fm.swatches = {0x00FF00, 0x00FFFF};
    SetLegendCaptions(c, fm);
    EXPECT_EQ(CaptionOf(c, "Label18").text, "Quality");
    EXPECT_EQ(CaptionOf(c, "Label1d", 2).text, "Fair");
    EXPECT_TRUE(CaptionOf(c, "Label1", 2).visible);
    EXPECT_EQ(CaptionOf(c, "Label1", 2).background->rgb, 0xFFFFFF);
    EXPECT_EQ(CaptionOf(c, "Label1", 1).background->rgb, 0x00FFFF);
    EXPECT_FALSE(CaptionOf(c, "Label1", 3).visible);
    EXPECT_FALSE(CaptionOf(c, "Label1d", 11).visible);

    FmPanelTexts texts;
    texts.logFile = "stc-messina-taormina";
    texts.offset = "17.0 dB";
    SetMeasureCaptions(c, texts);
    EXPECT_TRUE(c.picMeasure);
    EXPECT_TRUE(CaptionOf(c, "lav", 44).visible);
    EXPECT_EQ(CaptionOf(c, "lav", 44).text, "17.0 dB");

    DabMeasurePanel dab;
    dab.logName = "dab.log";
    dab.eidText = "E1";
    SetMeasureCaptions(c, dab);
    EXPECT_EQ(CaptionOf(c, "Label8").text, "DAB Map Measure");
    EXPECT_EQ(CaptionOf(c, "lav", 25).text, "dab.log");
    EXPECT_EQ(CaptionOf(c, "lav", 41).text, "E1");
    EXPECT_FALSE(CaptionOf(c, "lac", 42).visible);
    EXPECT_FALSE(CaptionOf(c, "lav", 44).visible);
    EXPECT_EQ(CaptionOf(c, "lav", 44).text, "");

    HideMeasureCaptions(c);
    EXPECT_FALSE(c.picMeasure);
    EXPECT_EQ(CaptionOf(c, "lav", 41).text, "E1");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
