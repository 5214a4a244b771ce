/*
 * Checks the texts that FillForm11 composes from a station record, a slot number and a service
 * name, and the power texts of EirpText. The card tests start from SampleStation, change the
 * fields they are about and compare mostly whole lines, so spacing, decimals and units count as
 * much as values. No window or loaded antenna pattern is involved: gain, loss and power come
 * straight from the record.
 */
#include "stations/TxCard.h"

#include <gtest/gtest.h>

#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// UTF-8 bytes of the degree sign, kept as a string of its own because a hex escape takes in any
// hex digits after it: "\xB041" would be read as one escape.
const std::string kDeg = "\xC2\xB0";
const std::string kMicro = "\xC2\xB5";

StationRecord SampleStation() {
    StationRecord s;
    s.TxStationName = "MONTE SORO";
    s.TxSiteName = "MONTE SORO";
    s.TxBroadcaster = "RADIO NEBRODI";
    s.TxLon = 14.6875 * 3600;  // E 14°41'15''
    s.TxLat = 37.9325 * 3600;  // N 37°55'57''
    s.TxHeightAgl = 30;
    // Height of the antenna above sea level, mast included. The card shows the ground instead:
    // 1877.5 - 30 = 1847.5 m asl.
    s.TxHeightAsl = 1877.5f;
    s.TxFreqMHz = 101.3;
    s.TxChannel = "FM";
    s.TxPowerW = 2000;
    s.TxMiscLoss = 1.5f;
    s.TxGain = 12.1;
    s.TxGainIsDbi = 1;
    s.TxAntennaName = "FM-4DIPOLE-DIR";
    s.TxPolarization = 1;
    s.TxRotation = 135;
    s.TxTilt = 1.25;
    s.TxColour = 0x0000FF;
    return s;
}

TEST(TxCard, RadioStation) {
    const TxCardTexts t = FillForm11(SampleStation(), 4, "RADIO");
    EXPECT_EQ(t.swatchColour, 0x0000FF);
    EXPECT_EQ(t.lblTxn, "TX Station n. 5");
    EXPECT_EQ(t.lblBrc, "RADIO NEBRODI");
    EXPECT_EQ(t.lblSiteName, "MONTE SORO");
    EXPECT_EQ(t.lblTxGeo, "Lon E 14" + kDeg + "41'15.0'' - Lat N 37" + kDeg + "55'57.0'' - 1847.5 m asl");
    EXPECT_EQ(t.lblFreq, "Freq 101.300 MHz");
    // 2000 W x 10^((12.1 - 1.5) / 10): the gain as held, in dBi.
    EXPECT_EQ(t.lblPwr, "Pwr 2000.0 W - Tot Loss 1.5 dB - EiRP 22.96 KW");
    EXPECT_EQ(t.lblAntName, "FM-4DIPOLE-DIR");
    EXPECT_EQ(t.lblAnt1, "Gain 10.0 dBd - Pol.H - Height 30.0 m agl");
    // The tilt of 1.25 lies exactly between two tenths and must round up to 1.3.
    EXPECT_EQ(t.lblAnt2, "Rotation 135.0 " + kDeg + "N - Tilt 1.3 " + kDeg);
}

TEST(TxCard, FrequencyLineFollowsTheService) {
    StationRecord s = SampleStation();
    s.TxChannel = "12D";
    s.TxFreqMHz = 229.072;
    s.TxDelayUs = 12.4f;
    s.TxOffsetClass = 2;
    struct Case { const char* service; std::string line; } cases[] = {
        {"RADIO", "Freq 229.072 MHz"},
        {"TV", "Ch. 12D - 229.072 MHz - Offset Prec"},
        {"DAB VHF", "Ch. 12D - 229.072 MHz - Loc Delay 12 " + kMicro + "S"},
        {"DVBT", "Ch. 12D - 229.072 MHz - Loc Delay 12 " + kMicro + "S"},
        {"DVBT-2", "Ch. 12D - 229.072 MHz - Loc Delay 12 " + kMicro + "S"},
        {"DAB L", "Ch. 12D - 229.072 MHz - Loc Delay 12 " + kMicro + "S"},
    };
    // Only RADIO leaves out the channel. TV adds the offset class, the other services the delay
    // without decimals, 12.4 becoming 12.
    for (const auto& c : cases) EXPECT_EQ(FillForm11(s, 0, c.service).lblFreq, c.line) << c.service;

    // From 1000 MHz on, a space separates the thousands.
    s.TxFreqMHz = 1452.96;
    EXPECT_EQ(FillForm11(s, 0, "DAB L").lblFreq, "Ch. 12D - 1 452.960 MHz - Loc Delay 12 " + kMicro + "S");
    const char* offsets[] = {"-", "NPrec", "Prec"};
    for (std::int16_t k = 0; k < 3; ++k) {
        s.TxOffsetClass = k;
        EXPECT_EQ(FillForm11(s, 0, "TV").lblFreq, "Ch. 12D - 1 452.960 MHz - Offset " + std::string(offsets[k]));
    }
}

TEST(TxCard, PolarisationLetters) {
    StationRecord s = SampleStation();
    const char* letters[] = {"V", "H", "C"};
    for (std::int16_t k = 0; k < 3; ++k) {
        s.TxPolarization = k;
        EXPECT_EQ(FillForm11(s, 0, "RADIO").lblAnt1, "Gain 10.0 dBd - Pol." + std::string(letters[k]) + " - Height 30.0 m agl");
    }
}

// The shown gain loses 2.14 dB, 2.14 dBi giving 0.0 dBd, while the radiated power uses the full
// value: 100 x 10^0.214 = 163.7 W. Using the dBd figure there would give 100.0 W.
TEST(TxCard, GainHeldInDbiIsShownInDbdButRadiatedAsHeld) {
    StationRecord s = SampleStation();
    s.TxGain = 2.14;
    s.TxGainIsDbi = 1;
    s.TxMiscLoss = 0;
    s.TxPowerW = 100;
    const TxCardTexts t = FillForm11(s, 19, "RADIO");
    EXPECT_EQ(t.lblTxn, "TX Station n. 20");
    EXPECT_EQ(t.lblAnt1.substr(0, 13), "Gain 0.0 dBd ");
    EXPECT_EQ(t.lblPwr, "Pwr 100.0 W - Tot Loss 0.0 dB - EiRP 163.7 W");
}

// The unit is chosen before rounding, so 999.96 still prints as 1000.0 W and 999999 as 1000.00 KW.
// The limits themselves, 1000 and 1000000, already take the larger unit.
TEST(EirpText, UnitChangesAtOneKilowattAndOneMegawatt) {
    struct Case { double watts; const char* text; } cases[] = {
        {0, "0.0 W"}, {12.34, "12.3 W"}, {999.96, "1000.0 W"}, {1000, "1.00 KW"}, {22956.2, "22.96 KW"},
        {999999, "1000.00 KW"}, {1000000, "1.00 MW"}, {2.5e7, "25.00 MW"},
    };
    for (const auto& c : cases) EXPECT_EQ(EirpText(c.watts), c.text) << c.watts;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
