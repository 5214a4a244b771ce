/*
 * Exercises the table that pairs a station record with an antenna pattern at each index from 0 to
 * 20. Slot and Pattern hand out references into the table, so a test writes through them, calls
 * one of the two resets and reads the same places back. SetStartValues clears the records and the
 * shared TxLast, TxCurrent and AntLoadError, while SetDefaultSystem works on the transmitter slots
 * alone and leaves each station where it stands. The remaining tests fix the index limits, the
 * independence of the cells and the angle that belongs to each row of the vertical pattern.
 */
#include "stations/StationSlots.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nebw::NEBW_UNIT {
namespace {

TEST(StationSlots, StartValuesOfEverySlot) {
    StationSlots slots;
    // Slots and shared fields are dirtied first, since on a fresh object the checks below could
    // pass even if the reset did nothing.
    slots.Slot(7).TxStationName = "OLD";
    slots.Slot(20).TxPatternText = "ISO,0.0,2";
    slots.TxLast = 5;
    slots.TxCurrent = 3;
    slots.AntLoadError = "/x/y.pat";
    slots.SetStartValues("/opt/nebw");

    // The first slot, a dirtied one, the last transmitter slot and the scratch slot after it, so a
    // loop that stops one short shows up.
    for (int im : {0, 7, 19, 20}) {
        SCOPED_TRACE(im);
        const StationRecord& s = slots.Slot(im);
        EXPECT_EQ(s.TxStationName, "");
        EXPECT_EQ(s.TxRadiusKm, 100);
        EXPECT_EQ(s.TxFreqMHz, 98.0);
        EXPECT_EQ(s.TxChannel, "FM");
        EXPECT_TRUE(s.TxStereo);
        EXPECT_EQ(s.TxPowerW, 1000);
        EXPECT_EQ(s.TxMiscLoss, 0.5f);
        EXPECT_EQ(s.TxAntennaName, "ISOTROPIC");
        EXPECT_EQ(s.TxGainIsDbi, 1);
        // The argument here is the program folder and the reset appends "/antenne";
        // SetDefaultSystem takes the antenna folder itself.
        EXPECT_EQ(s.TxAntennaDir, "/opt/nebw/antenne");
        EXPECT_EQ(s.TxPatternText, "NOPATLOAD");
        EXPECT_EQ(s.TxHeightAgl, 20.0f);
        EXPECT_EQ(s.TxColour, 0xFFFFFF);
    }
    EXPECT_EQ(slots.TxLast, 0);
    EXPECT_EQ(slots.TxCurrent, 0);
    EXPECT_EQ(slots.AntLoadError, "");
}

TEST(StationSlots, StartValuesKeepTheAntennaTables) {
    StationSlots slots;
    // The numbers outlive the reset although TxPatternText goes back to "NOPATLOAD", so that text
    // does not mean the tables are zero.
    slots.Pattern(4).HorizontalPatternTable.AtDegree(10) = 0.25;
    slots.Pattern(4).AntennaMatrix.AtAzimuthRow(3, 50) = 0.5;
    slots.SetStartValues("/opt/nebw");
    EXPECT_EQ(slots.Pattern(4).HorizontalPatternTable.AtDegree(10), 0.25);
    EXPECT_EQ(slots.Pattern(4).AntennaMatrix.AtAzimuthRow(3, 50), 0.5);
}

TEST(StationSlots, IndexesOutsideTheTablesThrow) {
    StationSlots slots;
    // Calls through the const reference take the const overloads, which need the same range check.
    const StationSlots& constSlots = slots;
    EXPECT_NO_THROW(slots.Slot(0));
    EXPECT_NO_THROW(slots.Slot(20));
    EXPECT_THROW(slots.Slot(-1), std::out_of_range);
    EXPECT_THROW(slots.Slot(21), std::out_of_range);
    EXPECT_THROW(constSlots.Slot(21), std::out_of_range);
    EXPECT_THROW(slots.Pattern(21), std::out_of_range);
    EXPECT_THROW(constSlots.Pattern(-1), std::out_of_range);

    AntennaPattern& p = slots.Pattern(20);
    // Valid degrees are 0 to 359, so a caller must bring an angle into that range first.
    EXPECT_NO_THROW(p.HorizontalPatternTable.AtDegree(359));
    EXPECT_THROW(p.HorizontalPatternTable.AtDegree(360), std::out_of_range);  // no wrap-around
    EXPECT_THROW(p.HorizontalPatternTable.AtDegree(-1), std::out_of_range);
    // The matrix has 36 azimuths, 0 to 35, by 51 rows, 0 to 50; VerticalRowDepression accepts the
    // same rows.
    EXPECT_NO_THROW(p.AntennaMatrix.AtAzimuthRow(35, 50));
    EXPECT_THROW(p.AntennaMatrix.AtAzimuthRow(36, 0), std::out_of_range);
    EXPECT_THROW(p.AntennaMatrix.AtAzimuthRow(0, 51), std::out_of_range);
    EXPECT_THROW(p.AntennaMatrix.AtAzimuthRow(-1, 0), std::out_of_range);
    EXPECT_THROW(VerticalRowDepression(51), std::out_of_range);
}

TEST(StationSlots, TablesOfEachSlotAndCellAreSeparate) {
    StationSlots slots;
    // Both 1 and 30 are valid as azimuth and as row, so swapped indexes would not throw; only the
    // value read back reveals them.
    slots.Pattern(2).AntennaMatrix.AtAzimuthRow(1, 30) = 0.7;
    slots.Pattern(2).HorizontalPatternTable.AtDegree(0) = 0.9;
    EXPECT_EQ(slots.Pattern(2).AntennaMatrix.AtAzimuthRow(1, 30), 0.7);
    EXPECT_EQ(slots.Pattern(2).AntennaMatrix.AtAzimuthRow(30, 1), 0.0);  // the transposed cell
    EXPECT_EQ(slots.Pattern(2).AntennaMatrix.AtAzimuthRow(2, 0), 0.0);   // the cell after in memory
    EXPECT_EQ(slots.Pattern(3).AntennaMatrix.AtAzimuthRow(1, 30), 0.0);
    EXPECT_EQ(slots.Pattern(3).HorizontalPatternTable.AtDegree(0), 0.0);
}

TEST(StationSlots, DepressionAngleOfEveryKindOfRow) {
    // Both ends of each step size are listed, because an error of one row shows there. Positive
    // angles point below the horizontal: row 29 gives (29 - 10) / 2 = 9.5, and row 48 gives 20 + 2
    // * (48 - 40) = 36.
    const struct { int row; double degrees; } cases[] = {
        {0, -10}, {5, -5}, {10, 0},         // 1-degree steps above the horizontal
        {11, 0.5}, {29, 9.5}, {30, 10},     // half degrees down to 10
        {31, 11}, {40, 20},                 // whole degrees down to 20
        {41, 22}, {48, 36}, {49, 38}, {50, 40},
    };
    for (const auto& c : cases) EXPECT_EQ(VerticalRowDepression(c.row), c.degrees) << "row " << c.row;
}

// The default system the main window loads with: every value a user sets back to a new slot's, in
// the 20 transmitter slots only; where the station stands, its names, colour and pattern stay.
TEST(StationSlots, DefaultSystemResetsTheValuesAndKeepsThePlaces) {
    StationSlots slots;
    // Runs over the scratch slot too, so that it holds values the reset could wrongly change.
    for (int im = 0; im < kStationSlotCount; ++im) {
        StationRecord& s = slots.Slot(im);
        // Positions are in seconds of arc: 54000 / 3600 is 15 degrees. Adding the index gives each
        // slot its own longitude, so a place copied between slots is noticed.
        s.TxLon = 54000 + im;
        s.TxLat = 136800;
        s.TxSiteName = "MESSINA";
        s.TxStationName = "RAI";
        s.TxColour = 255;
        s.TxPatternText = "loaded";
        s.TxHeightAsl = 700;
        s.TxFreqMHz = 600;
        s.TxChannel = "35";
        s.TxPowerW = 5;
        s.TxMiscLoss = 2;
        s.TxAntennaName = "PANEL";
        s.TxAntennaDir = "/elsewhere";
        s.TxGain = 9;
        s.TxGainIsDbi = 0;
        s.TxRotation = 90;
        s.TxTilt = 2;
        s.TxDelayUs = 30;
        s.TxHeightAgl = 45;
        s.TxGroundElev = 650;
        s.TxRadiusKm = 40;
        s.TxStereo = false;
        s.TxPolarization = 1;
        s.TxOffsetClass = 2;
        s.TxBroadcaster = "RAI";
    }
    // A copy, not a reference, which would compare the slot with itself after the reset.
    const StationRecord scratch = slots.Slot(kAntennaScratchSlot);
    slots.SetDefaultSystem("/opt/nebw/antenne");

    StationRecord expected;  // a new slot's values with the places and names kept
    // The height above sea level is kept with the place, but the ground elevation is not: 650 must
    // return to a new record's value.
    expected.TxAntennaDir = "/opt/nebw/antenne";
    expected.TxLat = 136800;
    expected.TxSiteName = "MESSINA";
    expected.TxStationName = "RAI";
    expected.TxColour = 255;
    expected.TxPatternText = "loaded";
    expected.TxHeightAsl = 700;
    for (int im = 0; im < kMaxTransmitters; ++im) {
        SCOPED_TRACE(im);
        expected.TxLon = 54000 + im;
        const StationRecord& s = slots.Slot(im);
        // The cast compares the base part with its own operator; a field that StationRecord adds
        // needs its own line below.
        EXPECT_EQ(static_cast<const TransmitterRecord&>(s), static_cast<const TransmitterRecord&>(expected));
        EXPECT_EQ(s.TxStationName, expected.TxStationName);
        EXPECT_EQ(s.TxSiteName, expected.TxSiteName);
        EXPECT_EQ(s.TxGroundElev, expected.TxGroundElev);
        EXPECT_EQ(s.TxRadiusKm, expected.TxRadiusKm);
        EXPECT_EQ(s.TxBroadcaster, expected.TxBroadcaster);
        EXPECT_EQ(s.TxChannel, expected.TxChannel);
        EXPECT_EQ(s.TxOffsetClass, expected.TxOffsetClass);
        EXPECT_EQ(s.TxStereo, expected.TxStereo);
        EXPECT_EQ(s.TxAntennaName, expected.TxAntennaName);
        EXPECT_EQ(s.TxGainIsDbi, expected.TxGainIsDbi);
        EXPECT_EQ(s.TxAntennaDir, expected.TxAntennaDir);
        EXPECT_EQ(s.TxPatternText, expected.TxPatternText);
        EXPECT_EQ(s.TxColour, expected.TxColour);
    }
    // The editor's scratch slot is no transmitter of the system.
    EXPECT_EQ(slots.Slot(kAntennaScratchSlot).TxPowerW, scratch.TxPowerW);
    EXPECT_EQ(slots.Slot(kAntennaScratchSlot).TxAntennaName, scratch.TxAntennaName);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
