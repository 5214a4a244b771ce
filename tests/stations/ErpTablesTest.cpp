/*
 * Checks the ERP texts computed from a station record and its antenna pattern tables, along with
 * the direction of the greatest ERP. Tests build a Station, in most cases load the isotropic
 * pattern, reshape a table through a function and compare what ComputeErpTables returns. Expected
 * values mostly start from 1000 W, which is 30 dBW. Horizontal entries are powers and vertical
 * entries are fields, so 0.5 costs 3 dB in the first but 6 dB in the second.
 */
#include "stations/ErpTables.h"

#include "stations/AntennaPatterns.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

const std::string kDeg = "\xC2\xB0";

// A station of 1000 W, 0 dBd, no extra loss and no rotation or tilt, with its own pattern tables.
struct Station {
    StationRecord record;
    std::unique_ptr<AntennaPattern> tables = std::make_unique<AntennaPattern>();

    Station() {
        record.TxPowerW = 1000;
        record.TxGain = 0;
        record.TxGainIsDbi = 0;
        record.TxMiscLoss = 0;
    }
    // The isotropic pattern: horizontal power 1, vertical field 1 (rows 0..49).
    Station& Isotropic() {
        // The pattern is applied with a throwaway record, so nothing done to that record can reach
        // the power, gain and loss set in the constructor. Call this before Horizontal or
        // Vertical, because it fills both tables and would undo their values.
        StationRecord scratch;
        ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), scratch, *tables);
        return *this;
    }
    Station& Horizontal(const std::function<double(int)>& power) {
        for (int d = 0; d < 360; ++d) tables->HorizontalPatternTable.AtDegree(d) = power(d);
        return *this;
    }
    // Sets the field for each pair of azimuth column and elevation row. Columns are 10 degrees
    // apart, so column 18 is azimuth 180; row 0 is 10 degrees above the horizon, row 10 the
    // horizon and row 20 is 5 degrees below it.
    Station& Vertical(const std::function<double(int azimuthColumn, int row)>& field) {
        for (int a = 0; a < VerticalFieldMatrix::kAzimuths; ++a)
            for (int r = 0; r < VerticalFieldMatrix::kRows; ++r) tables->AntennaMatrix.AtAzimuthRow(a, r) = field(a, r);
        return *this;
    }
    ErpTableTexts Tables() const { return ComputeErpTables(record, *tables); }
};

TEST(ErpRelativeAzimuth, WrapsIntoOneTurnForAnyRotation) {
    // The result is azimuth minus rotation, brought into 0..359. For 359 and 999 that is -640, and
    // two full turns added give 80, so a single correction of 360 would not be enough.
    struct Case { int azimuth, rotation, relative; } cases[] = {
        {0, 0, 0}, {0, 350, 10}, {350, 350, 0}, {340, 350, 350}, {0, -10, 10}, {350, -10, 0},
        {0, 720, 0}, {10, -370, 20}, {0, 710, 10}, {359, 999, 80}, {0, -99, 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErpRelativeAzimuth(c.azimuth, c.rotation), c.relative) << c.azimuth << " rotation " << c.rotation;
}

TEST(ErpTables, IsotropicKilowattStation) {
    Station s;
    s.Isotropic();
    const ErpTableTexts t = s.Tables();
    for (const auto& v : t.dbKH) EXPECT_EQ(v, "0.0");
    for (const auto& v : t.dbwH) EXPECT_EQ(v, "30.0");
    for (const auto& v : t.dbwM) EXPECT_EQ(v, "30.0");
    // All elevations tie here, and the horizon is reported rather than the topmost row.
    for (const auto& v : t.dbwT) EXPECT_EQ(v, "0.0");
    EXPECT_EQ(t.erpmax, "1.0000 KW    (30.0 dBW)");
    EXPECT_EQ(t.angmax, "0 " + kDeg + "N");
    EXPECT_EQ(t.tiltmax, "0.0 " + kDeg);
    EXPECT_EQ(t.AntRelAzimuth, 0);
    EXPECT_DOUBLE_EQ(t.AntRelDepression, 0);
    EXPECT_DOUBLE_EQ(t.AntGain, 1);
}

TEST(ErpTables, GainLossAndPowerEnterAsTheyShould) {
    // The dBW figure is power plus gain minus loss: 100 W is 20 dBW, and 5 dB gain less 0.5 dB
    // loss gives 24.5. The last column is relative to 1 kW, 30 lower, hence -5.5.
    struct Case { double power, gain; std::int16_t dbi; float loss; const char* dbw; const char* dav; } cases[] = {
        {1000, 2.14, 1, 0, "30.0", "0.0"},     // 2.14 dBi is 0 dBd
        {1000, 10, 0, 0, "40.0", "10.0"},
        {1000, 0, 0, 3, "27.0", "-3.0"},
        {100, 5, 0, 0.5f, "24.5", "-5.5"},
        {1e-8, 0, 0, 0, "-80.0", "-99.9"},     // dAv never below -99.9, dBW as computed
    };
    for (const auto& c : cases) {
        Station s;
        s.Isotropic();
        s.record.TxPowerW = c.power;
        s.record.TxGain = c.gain;
        s.record.TxGainIsDbi = c.dbi;
        s.record.TxMiscLoss = c.loss;
        const ErpTableTexts t = s.Tables();
        EXPECT_EQ(t.dbwH[7], c.dbw) << c.power << " W, " << c.gain;
        EXPECT_EQ(t.dbwM[7], c.dbw) << c.power << " W, " << c.gain;
        EXPECT_EQ(t.dbKH[5], c.dav) << c.power << " W, " << c.gain;
    }
}

TEST(ErpTables, NeverLoadedSlotShowsNoPower) {
    Station s;  // pattern tables all zero
    const ErpTableTexts t = s.Tables();
    for (const auto& v : t.dbKH) EXPECT_EQ(v, "-99.0");
    for (const auto& v : t.dbwH) EXPECT_EQ(v, "-99.0");
    for (const auto& v : t.dbwM) EXPECT_EQ(v, "-99.0");
    for (const auto& v : t.dbwT) EXPECT_EQ(v, "0.0");
    // The -69.0 matches the no-power value -99.0 taken as dB over 1 kW, plus the 30 dB between
    // kilowatts and watts. The per-azimuth dBW texts show -99.0 itself.
    EXPECT_EQ(t.erpmax, "0.0000 KW    (-69.0 dBW)");
    EXPECT_EQ(t.angmax, "0 " + kDeg + "N");
    EXPECT_EQ(t.tiltmax, "0.0 " + kDeg);
}

TEST(ErpTables, PowerWithoutLogarithmShowsNoPowerInsteadOfFailing) {
    // Neither zero nor a negative power has a logarithm, so both must give the same texts as a
    // slot without pattern.
    for (double power : {0.0, -1000.0}) {
        Station s;
        s.Isotropic();
        s.record.TxPowerW = power;
        const ErpTableTexts t = s.Tables();
        EXPECT_EQ(t.dbKH[0], "-99.0") << power;
        EXPECT_EQ(t.dbwH[0], "-99.0") << power;
        EXPECT_EQ(t.dbwM[35], "-99.0") << power;
        EXPECT_EQ(t.erpmax, "0.0000 KW    (-69.0 dBW)") << power;
    }
}

// Horizontal power 1 at relative 10 degrees, 0.1 at 350 and 0.01 elsewhere.
double Marked(int d) { return d == 10 ? 1 : d == 350 ? 0.1 : 0.01; }

TEST(ErpTables, RotationTurnsThePatternAgainstNorth) {
    // All four rotations equal 350 modulo 360, so one set of expectations serves them all. Column
    // 34 is azimuth 340, and 340 - 350 = -10 wraps to 350, where Marked gives 0.1, thus 20 dBW.
    for (int rotation : {350, -10, 710, -370}) {
        Station s;
        s.Isotropic().Horizontal(Marked);
        s.record.TxRotation = static_cast<std::int16_t>(rotation);
        const ErpTableTexts t = s.Tables();
        EXPECT_EQ(t.dbwH[0], "30.0") << rotation;   // relative 10
        EXPECT_EQ(t.dbwH[35], "10.0") << rotation;  // relative 0
        EXPECT_EQ(t.dbwH[34], "20.0") << rotation;  // relative 350
        EXPECT_EQ(t.dbwH[1], "10.0") << rotation;   // relative 20
        EXPECT_EQ(t.dbKH[0], "0.0") << rotation;
        EXPECT_EQ(t.angmax, "0 " + kDeg + "N") << rotation;
        // This is the angle within the pattern, while angmax above is the azimuth against north.
        EXPECT_EQ(t.AntRelAzimuth, 10) << rotation;
    }
}

TEST(ErpTables, WithoutVerticalTableTheHorizonHoldsTheMaximum) {
    Station s;
    s.Isotropic().Horizontal([](int d) { return d == 90 || d == 270 ? 1 : 0.5; });
    const ErpTableTexts t = s.Tables();
    for (int i = 0; i < kErpDbwColumns; ++i) {
        const auto c = static_cast<std::size_t>(i);
        EXPECT_EQ(t.dbwM[c], t.dbwH[c]) << i;
        EXPECT_EQ(t.dbwT[c], "0.0") << i;
    }
    EXPECT_EQ(t.dbwH[9], "30.0");
    EXPECT_EQ(t.dbwH[0], "27.0");
    EXPECT_EQ(t.angmax, "90 " + kDeg + "N");  // the first azimuth of greatest power
    EXPECT_EQ(t.tiltmax, "0.0 " + kDeg);
    EXPECT_EQ(t.erpmax, "1.0000 KW    (30.0 dBW)");
}

TEST(ErpTables, TiltMovesTheGreatestErpBelowTheHorizon) {
    Station s;
    s.Isotropic().Vertical([](int, int row) { return row == 10 ? 1.0 : 0.5; });  // greatest at depression 0
    // A positive tilt lowers the beam: the pattern's row for depression 0 now points 2 degrees
    // below the horizon. Seen from the horizon, the pattern is read at -2 degrees, where the field
    // of 0.5 gives 30 - 6 = 24 dBW.
    s.record.TxTilt = 2;
    const ErpTableTexts t = s.Tables();
    EXPECT_EQ(t.dbwH[3], "24.0");  // two degrees above the beam: field 0.5
    EXPECT_EQ(t.dbwM[3], "30.0");
    EXPECT_EQ(t.dbwT[3], "2.0");
    EXPECT_EQ(t.dbKH[3], "-6.0");
    EXPECT_EQ(t.angmax, "0 " + kDeg + "N");
    EXPECT_EQ(t.tiltmax, "2.0 " + kDeg);
    EXPECT_EQ(t.erpmax, "1.0000 KW    (30.0 dBW)");
    // Depression is measured from the tilted beam, so 2 degrees of elevation less 2 of tilt leaves
    // 0.
    EXPECT_DOUBLE_EQ(t.AntRelDepression, 0);
    EXPECT_DOUBLE_EQ(ElevationOfGreatestErp(s.record, *s.tables, 120), 2);
}

TEST(ErpTables, LowestElevationWinsAmongEqualValuesUnlessTheHorizonTies) {
    Station s;
    // Field 1 from 5 degrees above the horizon up to 10 degrees (rows 0..5) and at 5 degrees below
    // it (row 20), 0.5 elsewhere.
    s.Isotropic().Vertical([](int, int row) { return row <= 5 || row == 20 ? 1.0 : 0.5; });
    // Elevations above the horizon are negative, so the lowest value is the highest direction. The
    // horizon has field 0.5 here and does not tie, leaving -10 to win over 5.
    EXPECT_DOUBLE_EQ(ElevationOfGreatestErp(s.record, *s.tables, 0), -10);
    s.Vertical([](int, int row) { return row == 10 || row == 20 ? 1.0 : 0.5; });
    EXPECT_DOUBLE_EQ(ElevationOfGreatestErp(s.record, *s.tables, 0), 0);
    s.Vertical([](int, int row) { return row == 20 || row == 30 ? 1.0 : 0.5; });
    EXPECT_DOUBLE_EQ(ElevationOfGreatestErp(s.record, *s.tables, 0), 5);
}

// Azimuth 0 radiates most 5 degrees below the horizon; azimuth 180 radiates as much, but at every
// elevation, the horizon included. The greatest ERP stays one direction: azimuth 0 at 5 degrees,
// not azimuth 0 with the horizon of azimuth 180 (where azimuth 0 gives a quarter of the power).
TEST(ErpTables, GreatestErpKeepsAzimuthAndElevationOfOneDirection) {
    Station s;
    s.Isotropic().Vertical([](int column, int row) {
        if (column == 18) return 1.0;
        return column == 0 && row == 20 ? 1.0 : 0.5;
    });
    const ErpTableTexts t = s.Tables();
    // Both azimuths reach 30 dBW, and the first one is kept together with its own elevation.
    EXPECT_EQ(t.angmax, "0 " + kDeg + "N");
    EXPECT_EQ(t.tiltmax, "5.0 " + kDeg);
    EXPECT_EQ(t.erpmax, "1.0000 KW    (30.0 dBW)");
    EXPECT_EQ(t.dbwT[0], "5.0");
    EXPECT_EQ(t.dbwT[18], "0.0");
    EXPECT_EQ(t.dbwH[0], "24.0");
    EXPECT_EQ(t.dbwH[18], "30.0");
}

TEST(ErpTables, VeryWeakDirectionIsShownAsComputed) {
    Station s;
    s.Isotropic().Horizontal([](int d) { return d == 0 ? 1e-8 : 1; }).Vertical([](int, int) { return 0.0; });
    // A vertical field of 0 counts as power 1E-8, as the antenna look-up never gives 0.
    const ErpTableTexts t = s.Tables();
    // Horizontal and vertical factors each take 80 dB from 30 dBW, giving -130; the next column
    // loses only the vertical 80. The dBW texts have no lower limit here.
    EXPECT_EQ(t.dbwH[0], "-130.0");
    EXPECT_EQ(t.dbwH[1], "-50.0");
    // Relative to 1 kW the value would be -160, so the limit of -99.9 applies. It differs from
    // -99.0, which marks a direction with no power at all.
    EXPECT_EQ(t.dbKH[0], "-99.9");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
