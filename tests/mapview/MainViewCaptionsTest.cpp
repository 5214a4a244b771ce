#include "mapview/MainViewCaptions.h"

#include "mapview/OverlayPanels.h"

#include "support/CaptionOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

using test::CaptionOf;

// What an overlay refresh leaves as it is keeps what was shown before it; what it sets is the
// refresh's; a hidden row hides its badge and cells; a caption the side column lacks is no caption.
TEST(MainViewCaptions, AnOverlayRefreshSetsItsCaptionsAndLeavesTheRest) {
    MainViewCaptions c;
    OverlayPanels first;
    first.lblTx0 = "3";
    first.Label15 = "Channel";
    first.Label23_1 = "Project:  STRETTO";
    first.txPar.lav[5] = "89.600 MHz";
    first.txPar.offsetRowVisible = false;
    first.lblModCaption = "Modulation: 64QAM";
    first.lblModVisible = true;
    first.rows[0].visible = true;
    first.rows[0].Label71 = "1";
    first.rows[0].Label71Back = 0x00FF00;
    first.rows[0].Label48 = "DINNAMMARE";
    first.picMTxParVisible = true;
    first.lblZL = "Zoom Lev: 200.0";
    SetOverlayCaptions(c, first);

    OverlayPanels second;  // every optional caption left as it is; the list and its row gone
    second.picTxParVisible = true;
    second.lblZL = "Zoom Lev: 100.0";
    second.txPar.Label23_0 = "Broadcaster:  SAMPLE";
    SetOverlayCaptions(c, second);

    const struct {
        const char* name;
        std::optional<int> index;
        std::string text;
        bool visible;
    } expected[] = {
        {"lblTx0", std::nullopt, "3", true},       {"Label15", std::nullopt, "Channel", false},
        {"Label23", 1, "Project:  STRETTO", true}, {"Label23", 0, "Broadcaster:  SAMPLE", true},
        {"lav", 5, "89.600 MHz", true},            {"lav", 12, "", false},
        {"lac", 21, "Freq. Offset", false},        {"lblMod", std::nullopt, "Modulation: 64QAM", true},
        {"Label71", 0, "1", false},                {"Label48", 0, "", false},
        {"lblZL", std::nullopt, "Zoom Lev: 100.0", true},
    };
    for (const auto& e : expected) {
        const ShownCaption& got = CaptionOf(c, e.name, e.index);
        EXPECT_EQ(got.text, e.text) << e.name;
        EXPECT_EQ(got.visible, e.visible) << e.name;
    }
    ASSERT_TRUE(CaptionOf(c, "Label71", 0).background);
    EXPECT_EQ(CaptionOf(c, "Label71", 0).background->rgb, 0x00FF00);
    EXPECT_TRUE(c.picTxPar);
    EXPECT_FALSE(c.picMTxPar);
    EXPECT_FALSE(c.picMeasure);

    const std::size_t count = c.All().size();
    c.SetText("Label99", std::nullopt, "none");
    c.SetVisible("lav", 15, true);
    EXPECT_EQ(c.All().size(), count);
    EXPECT_EQ(c.Find("Label99"), nullptr);
    EXPECT_EQ(c.Find("lav", 15), nullptr);
}

// The missing terrain of the study on show is one caption, shown only with a mark; a new legend
// and dropping the legend take it away.
TEST(MainViewCaptions, TheTerrainMarkIsShownWithItsStudyOnly) {
    const std::string mark = "Computed over missing terrain (read as 0 m): E016N40";
    const auto shown = [](const MainViewCaptions& c) {
        const ShownCaption* caption = c.Find("lblTerrainMissing");
        return caption && caption->visible ? caption->text : std::string("(hidden)");
    };
    EXPECT_EQ(shown(MainViewCaptions{}), "(hidden)");
    // From a study shown with its mark:
    const struct {
        const char* what;
        std::function<void(MainViewCaptions&)> then;
        std::string expected;
    } cases[] = {
        {"nothing more", [](MainViewCaptions&) {}, mark},
        {"a study without", [](MainViewCaptions& c) { SetTerrainCaption(c, ""); }, "(hidden)"},
        {"a new legend", [](MainViewCaptions& c) { SetLegendCaptions(c, "Field", {}, {}, {}); }, "(hidden)"},
        {"the legend dropped", [](MainViewCaptions& c) { DropStudyLegend(c); }, "(hidden)"},
    };
    for (const auto& c : cases) {
        MainViewCaptions captions;
        SetTerrainCaption(captions, mark);
        c.then(captions);
        EXPECT_EQ(shown(captions), c.expected) << c.what;
    }
}

// A run's totals beside the joined map: the caption shown with its text; notes only when the run
// has some (its start empties the caption and leaves the notes of before).
TEST(MainViewCaptions, JoinedMapTotalsShowTheCaptionAndNotesThereAre) {
    const auto shown = [](const MainViewCaptions& c, const char* name) {
        const ShownCaption* caption = c.Find(name);
        return caption && caption->visible ? caption->text : std::string("(hidden)");
    };
    const struct {
        const char* what;
        std::string population, notes;
        std::string expectedPopulation, expectedNotes;
    } cases[] = {
        {"a run's end", "Popul.: 9.83% Area: 3.20%", "Coverd Population: 684684", "Popul.: 9.83% Area: 3.20%",
         "Coverd Population: 684684"},
        {"a run's start", "", "", "", "Project notes"},
    };
    for (const auto& c : cases) {
        MainViewCaptions captions;
        SetNotesCaption(captions, "Project notes");
        SetPopulationCaption(captions, "Population (>= 54 dBuV/m)", false);
        SetJoinedMapTotals(captions, c.population, c.notes);
        EXPECT_EQ(shown(captions, "Label29"), c.expectedPopulation) << c.what;
        EXPECT_EQ(captions.Find("Text4")->text, c.expectedNotes) << c.what;
    }
}

TEST(MainViewCaptions, ListNumbersHiddenEveryRow) {
    MainViewCaptions c;
    for (int r = 0; r < 20; ++r) c.SetVisible("Label71", r, true);
    HideListNumbers(c);
    for (int r = 0; r < 20; ++r) EXPECT_FALSE(c.Find("Label71", r)->visible) << r;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
