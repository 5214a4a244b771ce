/*
 * Checks the contents of the station table page as texts and positions, without drawing anything.
 * StationTableContents first decides whether there is a page at all, from the kind of map and the
 * number of ticked slots, and then makes one block for each ticked slot. StationBlockTexts
 * supplies the captions and values of a block and StationBlockOffset its place in the grid, and
 * both are also tested alone. The Project fixture holds the records that the page input points to.
 */
#include "reports/StationTablePage.h"

#include "stations/StationSlots.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Twenty stations in slots 0..19, none ticked; the test ticks what it needs.
struct Project {
    // The input holds pointers into this array, so the array must live as long as the input. A
    // copied Project would still point at the stations of the first one; the tests therefore build
    // each Project in place and do not copy it.
    std::array<StationRecord, 20> stations{};
    StationTableInput in;

    Project() {
        for (int i = 0; i < 20; ++i) {
            // The names count from 1 and the slots from 0, so slot 3 holds "SITE 4".
            stations[i].TxSiteName = "SITE " + std::to_string(i + 1);
            in.stations.push_back(&stations[i]);
        }
        in.PrjService = "RADIO";
        in.PrjName = "Coast";
        in.StudyDate = "14/12/2026";
        in.StudyTime = "15:40";
    }
};

// Two conditions must both hold. Elevation with five ticked gives no page because of the map,
// Coverage with one ticked gives none because of the count, and Nothing with two ticked does give
// one.
TEST(StationTablePage, IsNotWorthPrintingForTheseMapsOrWithFewerThanTwoTicked) {
    const struct {
        MapContentKind kind;
        int ticked;
        bool fills;
    } cases[] = {
        {MapContentKind::Elevation, 5, false},       {MapContentKind::MultiProjectMap, 5, false},
        {MapContentKind::Measurements, 5, false},    {MapContentKind::Nothing, 2, true},
        {MapContentKind::Coverage, 1, false},        {MapContentKind::Coverage, 0, false},
        {MapContentKind::Interference, 2, true},     {MapContentKind::LineOfSight, 3, true},
    };
    for (const auto& c : cases) {
        // A new Project for each case, so that no ticks are carried over from the case before.
        Project p;
        p.in.mapContent = c.kind;
        for (int i = 0; i < c.ticked; ++i) p.in.txEnable[i] = true;
        const auto page = StationTableContents(p.in);
        EXPECT_EQ(page.has_value(), c.fills) << static_cast<int>(c.kind) << " " << c.ticked;
        if (page) {
            EXPECT_EQ(page->blocks.size(), static_cast<std::size_t>(c.ticked));
            EXPECT_EQ(page->lblNEBW, "NEBW [Ver. 5-04-015]");
            EXPECT_EQ(page->Label3, "Coast");
            EXPECT_EQ(page->Label7, "14/12/2026");
            EXPECT_EQ(page->Label8, "15:40");
        }
    }
}

TEST(StationTablePage, BlocksFollowTheTickedSlotsWithoutGaps) {
    Project p;
    p.in.txEnable[3] = p.in.txEnable[7] = true;
    auto page = StationTableContents(p.in);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->blocks.size(), 2u);
    // The first value is the slot number counted from 1, not the position of the block: slots 3
    // and 7 fill blocks 0 and 1 but show 4 and 8.
    EXPECT_EQ(page->blocks[0].valori[0], "4");
    EXPECT_EQ(page->blocks[0].valori[2], "SITE 4");
    EXPECT_EQ(page->blocks[1].valori[0], "8");

    // Twenty: seven across the first two rows, six in the third.
    p.in.txEnable.fill(true);
    page = StationTableContents(p.in);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->blocks.size(), 20u);
    int perRow[3] = {};
    // Dividing the vertical offset by the block height gives the row. The array has room for rows
    // 0 to 2, so a grid with more rows needs a larger one here.
    for (int b = 0; b < 20; ++b) ++perRow[StationBlockOffset(b).y / kStationBlockHeight];
    EXPECT_EQ(perRow[0], 7);
    EXPECT_EQ(perRow[1], 7);
    EXPECT_EQ(perRow[2], 6);
    // Seven blocks make a row: block 8 is 7 + 1, so it stands in the second row, second column, at
    // 2300 and 3160. Block 19 is 2 * 7 + 5, the third row and sixth column.
    EXPECT_EQ(StationBlockOffset(8).x, 2300);
    EXPECT_EQ(StationBlockOffset(8).y, 3160);
    EXPECT_EQ(StationBlockOffset(19).x, 5 * 2300);
    EXPECT_EQ(StationBlockOffset(19).y, 2 * 3160);

    // Only the slots up to TxLast are read.
    p.in.stations.resize(1);
    // All twenty ticks are still set, but with one station left just one of them counts, which is
    // below the two that a page needs.
    EXPECT_FALSE(StationTableContents(p.in));
}

TEST(StationTablePage, ValuesTakeThePageFormats) {
    StationRecord s;
    s.TxBroadcaster = "RAI";
    s.TxSiteName = "CAMARO";
    // Coordinates are stored in seconds of arc: 15.5 * 3600 = 55800 must read as 15 degrees 30
    // minutes, and the hemisphere letter comes first.
    s.TxLon = 15.5 * 3600;
    s.TxLat = 38.25 * 3600;
    // The Elevation line shows the ground below the antenna, the difference of the two heights:
    // 420 - 30 = 390. The Ant Height line shows the 30 itself.
    s.TxHeightAsl = 420;
    s.TxHeightAgl = 30;
    s.TxFreqMHz = 98.5;
    s.TxPowerW = 1000;
    s.TxAntennaName = "DIPOLE";
    s.TxPolarization = 2;
    s.TxRotation = 45;
    s.TxTilt = -1.5;
    s.TxDelayUs = 3;
    const StationBlock b = StationBlockTexts(0, s, true, "RADIO");
    const std::array<std::string, 15> desc = {"TX Nr.",   "Broadcaster", "Site Name",  "Longitude",   "Latitude",
                                              "Elevation", "Frequency",  "TX Power",   "Antenna",     "Polarization",
                                              "Rotation", "Tilt",        "Ant Height", "Local Delay", "Interferent"};
    const std::array<std::string, 15> values = {"1",
                                                "RAI",
                                                "CAMARO",
                                                "E 15\u00B030'00.0''",
                                                "N 38\u00B015'00.0''",
                                                "390.0 m. asl",
                                                "98.500 MHz",
                                                "1 000.0 W",
                                                "DIPOLE",
                                                "Cicurlar",
                                                "45.0 \u00B0N",
                                                "-1.5 \u00B0",
                                                "30.0 m. agl",
                                                "3 \u00B5S",
                                                "INTERF"};
    EXPECT_EQ(b.desc, desc);
    EXPECT_EQ(b.valori, values);
    // With the flag off the last value is empty, but its caption stays, so a block has fifteen
    // lines either way.
    EXPECT_EQ(StationBlockTexts(0, s, false, "RADIO").valori[14], "");
    s.TxPolarization = 0;
    EXPECT_EQ(StationBlockTexts(0, s, false, "RADIO").valori[9], "Vertical");
    s.TxPolarization = 1;
    EXPECT_EQ(StationBlockTexts(0, s, false, "RADIO").valori[9], "Horizontal");
}

// The band from 87.5 to 108 MHz, both ends included, shows the frequency, even for a TV project at
// 98.0. Outside it the channel is shown, even for RADIO at 108.1. The offset words follow the
// channel for the TV service alone: class 2 gives "Prec.Offset", class 1 "Non Prec.Offset", class
// 0 nothing, and DVBT ignores the class.
TEST(StationTablePage, TheFrequencyAloneChoosesFrequencyOrChannel) {
    const struct {
        double mhz;
        const char* service;
        int offsetClass;
        const char* caption;
        const char* value;
    } cases[] = {
        {87.5, "RADIO", 0, "Frequency", "87.500 MHz"},
        {108.0, "RADIO", 0, "Frequency", "108.000 MHz"},
        {108.1, "RADIO", 0, "Channel", "33"},
        {87.4, "TV", 2, "Channel", "33 - Prec.Offset"},
        {575.25, "TV", 2, "Channel", "33 - Prec.Offset"},
        {575.25, "TV", 1, "Channel", "33 - Non Prec.Offset"},
        {575.25, "TV", 0, "Channel", "33"},
        {575.25, "DVBT", 2, "Channel", "33"},
        {98.0, "TV", 2, "Frequency", "98.000 MHz"},
        {1452.96, "DAB L", 0, "Channel", "33"},
    };
    for (const auto& c : cases) {
        StationRecord s;
        s.TxFreqMHz = c.mhz;
        // The same channel is set in all cases, so a frequency in the result can come from nothing
        // but the band rule.
        s.TxChannel = "33";
        s.TxOffsetClass = static_cast<std::int16_t>(c.offsetClass);
        const StationBlock b = StationBlockTexts(0, s, false, c.service);
        EXPECT_EQ(b.desc[6], c.caption) << c.mhz << " " << c.service;
        EXPECT_EQ(b.valori[6], c.value) << c.mhz << " " << c.service;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
