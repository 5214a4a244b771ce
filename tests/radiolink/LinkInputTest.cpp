/*
 * Checks how the texts typed in the link window become the numbers a link computation runs on, and
 * how unusable texts are refused. The tests start from one valid set of boxes, overwrite some of
 * them and pass the result to ReadLinkInput, which gives back either an Input or a Refusal text
 * naming the box. The first test goes on through ComputeLink, to show that different spellings of
 * a position end in the same result. The later ones cover reading only some positions, laying a
 * path-finder pick over the window's values, and reading the frequency alone.
 */
#include "radiolink/LinkInput.h"
#include "radiolink/LinkComputation.h"

#include "core/Coordinates.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Positions are held in arc seconds, so degrees times kS gives the stored value: 9.5° is 34200 and
// 45.5° is 163800.
constexpr double kS = 3600;

// The design link from 45°30' N 9°30' E to 45°42' N on the same meridian.
LinkParameters Link() {
    // Only names and positions are set. The number boxes keep the defaults of LinkParameters,
    // which must be valid themselves, because tests dereference the reading of this link without
    // checking it.
    LinkParameters link;
    link.TxSiteName = "TX";
    // The literal is split after the degree sign because a hex escape takes in all the hex digits
    // that follow. Joined up, the "30" of the minutes would become part of \xB0.
    link.TxLongitude = "E 09\xC2\xB0" "30'00.0''";
    link.TxLatitude = "N 45\xC2\xB0" "30'00.0''";
    link.RxSiteName = "RX";
    link.RxLongitude = "E 09\xC2\xB0" "30'00.0''";
    link.RxLatitude = "N 45\xC2\xB0" "42'00.0''";
    return link;
}

TEST(LinkInput, EveryCoordinateFormTheWindowTakesGivesTheSameLink) {
    test::TempFolder folder;
    // One tile is enough: both ends lie on 9.5° E between 45.5° and 45.7° N, inside the square
    // that starts at 9° E 45° N. Flat ground keeps the terrain out of the comparison.
    folder.Write("geo/E009N45.dem", test::FlatTileBytes(250));
    TileCache tiles(folder.Path() + "/geo");
    const LinkClock clock{false, "", "", "14/12/2026", "12:00:00"};
    const LinkRunResult reference = ComputeLink(*ReadLinkInput(Link()).Input, clock, tiles);
    ASSERT_EQ(reference.End, LinkRunEnd::Shown);
    // The ends are 12' of latitude apart, 0.2° at about 111.2 km per degree, which gives 22.2 km.
    EXPECT_EQ(LabelText(reference, "Label3"), "Path Lenght: 22.2 Km");

    // In the packed forms the last four digits before the decimal mark are minutes and seconds,
    // and what precedes them is degrees. "0454200" and "454200" are therefore both 45°42'00'', and
    // leading zeros may be dropped or added.
    struct Form {
        const char* name;
        const char* txLon;
        const char* txLat;
        const char* rxLon;
        const char* rxLat;
    } forms[] = {
        {"packed", "0093000", "453000", "0093000", "0454200"},
        {"packed with a fraction", "0093000.00", "453000.0", "93000.0", "454200.000"},
        {"decimal comma", "0093000,0", "453000,0", "0093000,0", "454200,0"},
        {"whole seconds", "E 009\xC2\xB0" "30'00''", "N 45\xC2\xB0" "30'00''", "E 9\xC2\xB0" "30'00''",
         "N 45\xC2\xB0" "42'00''"},
        {"lower case and blanks", " e 009\xC2\xB0" "30'00.0'' ", "n 45\xC2\xB0" "30'00.0''", " 0093000",
         "454200 "},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        LinkParameters link = Link();
        link.TxLongitude = f.txLon;
        link.TxLatitude = f.txLat;
        link.RxLongitude = f.rxLon;
        link.RxLatitude = f.rxLat;
        const LinkInputReading reading = ReadLinkInput(link);
        // The next lines dereference Input, so a refusal has to end the test here. That also skips
        // the forms still to come, and the trace tells which one failed.
        ASSERT_TRUE(reading.Input.has_value()) << reading.Refusal;
        EXPECT_DOUBLE_EQ(reading.Input->Tx.Lon, 9.5 * kS);
        EXPECT_DOUBLE_EQ(reading.Input->Tx.Lat, 45.5 * kS);
        EXPECT_DOUBLE_EQ(reading.Input->Rx.Lat, 45.7 * kS);
        // The clock and the tiles are those of the reference run, so the spelling of the
        // coordinates is the only thing that can make a difference.
        const LinkRunResult run = ComputeLink(*reading.Input, clock, tiles);
        // Every figure and text the result window shows, the coordinates in their normalised form.
        EXPECT_EQ(run.Labels, reference.Labels);
        // Compared exactly, not within a tolerance: each spelling has to yield the very same
        // seconds, since a rounding difference in reading could show up here.
        EXPECT_EQ(run.Budget.D, reference.Budget.D);
        EXPECT_EQ(run.Budget.RxLevel, reference.Budget.RxLevel);
    }
}

TEST(LinkInput, NumbersComeInTheirUnitsAndAnEmptyElevationMeansTheTerrains) {
    LinkParameters link = Link();
    link.FrequencyMHz = "1 452.960";  // as the box shows thousands
    link.TxPowerW = "2.50";
    // An empty elevation is accepted and stays an empty optional, which keeps it distinct from a
    // typed 0.
    link.TxSiteElevation = "";
    link.RxSiteElevation = "312.5";
    link.TxAntennaHeight = "25.0";
    link.RxAntennaGain = "-3";
    link.RxMiscLoss = "0.25";
    link.Polarisation = "Dual";
    const LinkInput in = *ReadLinkInput(link).Input;
    EXPECT_DOUBLE_EQ(in.FrequencyMHz, 1452.96);
    EXPECT_DOUBLE_EQ(in.TxPowerW, 2.5);
    EXPECT_FALSE(in.Tx.SiteElevation.has_value());
    // Comparing the optional itself means a missing elevation fails the check instead of being
    // dereferenced.
    EXPECT_EQ(in.Rx.SiteElevation, 312.5);
    EXPECT_DOUBLE_EQ(in.Tx.AntennaHeight, 25);
    EXPECT_DOUBLE_EQ(in.Rx.AntennaGain, -3);
    EXPECT_DOUBLE_EQ(in.Rx.MiscLoss, 0.25);
    EXPECT_EQ(in.Polarisation, "Dual");
    EXPECT_EQ(in.Tx.Name, "TX");
}

TEST(LinkInput, EachBoxThatHoldsNoNumberOrNoCoordinateIsRefusedByItsName) {
    struct Case {
        // A pointer to member lets one loop spoil a single box at a time in an otherwise valid
        // link, so the refusal can only be about that box.
        std::string LinkParameters::*box;
        const char* caption;
        const char* coordinate;  // the message's ending
    } cases[] = {
        {&LinkParameters::FrequencyMHz, "Frequency", nullptr},
        {&LinkParameters::TxPowerW, "TX Power", nullptr},
        {&LinkParameters::TxSiteElevation, "TX Elevation", nullptr},
        {&LinkParameters::TxAntennaHeight, "TX Antenna Height", nullptr},
        {&LinkParameters::TxAntennaGain, "TX Antenna Gain", nullptr},
        {&LinkParameters::TxMiscLoss, "TX Misc Loss", nullptr},
        {&LinkParameters::RxSiteElevation, "RX Elevation", nullptr},
        {&LinkParameters::RxAntennaHeight, "RX Antenna Height", nullptr},
        {&LinkParameters::RxAntennaGain, "RX Antenna Gain", nullptr},
        {&LinkParameters::RxMiscLoss, "RX Misc Loss", nullptr},
        {&LinkParameters::TxLongitude, "TX Longitude", "coordinate"},
        {&LinkParameters::TxLatitude, "TX Latitude", "coordinate"},
        {&LinkParameters::RxLongitude, "RX Longitude", "coordinate"},
        {&LinkParameters::RxLatitude, "RX Latitude", "coordinate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The number boxes refuse the decimal comma and a trailing unit, although the coordinate
        // boxes accept a comma, as in "453000,0".
        const std::vector<const char*> texts =
            c.coordinate ? std::vector<const char*>{"abc", "4560000"} : std::vector<const char*>{"12,5", "25m", "abc"};
        for (const char* text : texts) {
            LinkParameters link = Link();
            link.*c.box = text;
            const LinkInputReading reading = ReadLinkInput(link);
            EXPECT_FALSE(reading.Input.has_value()) << text;
            if (c.coordinate) {
                // The coordinate reader's own refusal: "abc" is no coordinate, "4560000" (456°) is
                // off the globe.
                const int flag = std::string(c.caption).find("Latitude") != std::string::npos ? 1 : 0;
                // The flag is 1 for a latitude and 0 for a longitude. Taking the expected text
                // from ReadCoordinateBox ties both readers to one wording.
                EXPECT_EQ(reading.Refusal, ReadCoordinateBox(c.caption, text, flag).refusal);
            } else {
                const std::string named = "\"" + std::string(c.caption) + "\": \"" + text + "\" is not a ";
                // rfind with position 0 can match only at the start, so this is a "starts with"
                // test. The full wording for numbers is checked in the next test.
                EXPECT_EQ(reading.Refusal.rfind(named, 0), 0u) << reading.Refusal;
            }
        }
    }
    // An empty number box is refused, an empty elevation is not; an empty coordinate is none.
    LinkParameters link = Link();
    // Two boxes are blank at once. The refusal names the antenna height, so the blank elevation
    // did not stop the reading.
    link.TxSiteElevation = " ";
    link.RxAntennaHeight = "";
    EXPECT_EQ(ReadLinkInput(link).Refusal.rfind("\"RX Antenna Height\"", 0), 0u);
    link = Link();
    link.RxLatitude = "";
    EXPECT_EQ(ReadLinkInput(link).Refusal, "\"RX Latitude\": \"\" is not a coordinate.");
    // The first box in the window's order is named; numbers before coordinates.
    link = Link();
    link.TxLongitude = "x";
    link.RxMiscLoss = "y";
    link.TxPowerW = "z";
    EXPECT_EQ(ReadLinkInput(link).Refusal.rfind("\"TX Power\"", 0), 0u);
}

// Every number box holds its quantity: a frequency, a power, a gain, a loss, a height or an
// elevation a real link can have. "-0" is 0.
TEST(LinkInput, NumbersBeyondAFloatOrOutsideTheHeightRangesAreRefusedByName) {
    // The limits belong to the range: 100000 MHz, 60 dB, 1000 m, 9000 m and -500 m pass, while
    // -501 m does not. 1e39 is beyond the largest float, about 3.4e38, whereas 1e30 would fit one
    // and is refused by the range alone. Frequency 0 is the one accepted value outside its stated
    // range.
    struct Case {
        std::string LinkParameters::*box;
        const char* caption;
        const char* text;
        const char* range;  // nullptr: "is not a number"; "": accepted
    } cases[] = {
        {&LinkParameters::FrequencyMHz, "Frequency", "1e39", "from 30 to 100000 MHz"},
        {&LinkParameters::FrequencyMHz, "Frequency", "1000000", "from 30 to 100000 MHz"},
        {&LinkParameters::FrequencyMHz, "Frequency", "100000", ""},
        {&LinkParameters::FrequencyMHz, "Frequency", "0", ""},  // left to the computation's own words
        {&LinkParameters::FrequencyMHz, "Frequency", "-10370", "from 30 to 100000 MHz"},
        {&LinkParameters::TxPowerW, "TX Power", "-1.5", "from 0.001 to 100000 W"},
        {&LinkParameters::TxPowerW, "TX Power", "1e39", "from 0.001 to 100000 W"},
        {&LinkParameters::TxAntennaGain, "TX Antenna Gain", "-1e39", "from -50 to 60 dB"},
        {&LinkParameters::TxAntennaGain, "TX Antenna Gain", "1e30", "from -50 to 60 dB"},
        {&LinkParameters::RxAntennaGain, "RX Antenna Gain", "60", ""},
        {&LinkParameters::RxMiscLoss, "RX Misc Loss", "1e39", "from 0 to 100 dB"},
        {&LinkParameters::RxMiscLoss, "RX Misc Loss", "5 6", nullptr},
        {&LinkParameters::TxAntennaHeight, "TX Antenna Height", "1e39", "from 0 to 1000 m"},
        {&LinkParameters::TxAntennaHeight, "TX Antenna Height", "-10", "from 0 to 1000 m"},
        {&LinkParameters::RxAntennaHeight, "RX Antenna Height", "100000", "from 0 to 1000 m"},
        {&LinkParameters::RxAntennaHeight, "RX Antenna Height", "1000", ""},
        {&LinkParameters::RxAntennaHeight, "RX Antenna Height", "-0", ""},
        {&LinkParameters::TxSiteElevation, "TX Elevation", "1e30", "from -500 to 9000 m"},
        {&LinkParameters::RxSiteElevation, "RX Elevation", "-501", "from -500 to 9000 m"},
        {&LinkParameters::RxSiteElevation, "RX Elevation", "9000", ""},
        {&LinkParameters::TxSiteElevation, "TX Elevation", "-500", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " = " + c.text);
        LinkParameters link = Link();
        link.*c.box = c.text;
        const LinkInputReading reading = ReadLinkInput(link);
        const std::string named = "\"" + std::string(c.caption) + "\": \"" + c.text + "\" is ";
        if (!c.range) {
            EXPECT_EQ(reading.Refusal, named + "not a number. Type a number (\".\" as the decimal point).");
        } else if (*c.range) {
            EXPECT_EQ(reading.Refusal, named + "out of range. Type a number " + c.range + ".");
        } else {
            ASSERT_TRUE(reading.Input.has_value()) << reading.Refusal;
        }
        // An Input must be present exactly when range is the empty string. "60" has "" and is
        // read; "5 6" has nullptr and "1e39" has a range text, so neither gives an Input.
        EXPECT_EQ(reading.Input.has_value(), c.range && !*c.range);
    }
    LinkParameters link = Link();
    link.TxAntennaHeight = "-0";
    const LinkInputReading reading = ReadLinkInput(link);
    ASSERT_TRUE(reading.Input.has_value());
    // -0.0 compares equal to 0.0, so only the sign bit can show that the minus was dropped.
    EXPECT_FALSE(std::signbit(reading.Input->Tx.AntennaHeight));
}

TEST(LinkInput, OnlyThePositionsAskedForAreRead) {
    LinkParameters link = Link();
    link.RxLongitude = "";
    link.RxLatitude = "somewhere";
    // The two flags ask for the TX and the RX position in that order. With the second one false,
    // the unusable RX texts are not looked at.
    const LinkInputReading fromTx = ReadLinkInput(link, true, false);  // the path finder from the TX side
    ASSERT_TRUE(fromTx.Input.has_value()) << fromTx.Refusal;
    EXPECT_DOUBLE_EQ(fromTx.Input->Tx.Lat, 45.5 * kS);
    // A position that was not asked for stays 0, so a caller must not take it for a real place.
    EXPECT_EQ(fromTx.Input->Rx.Lat, 0);
    EXPECT_FALSE(ReadLinkInput(link, false, true).Input.has_value());
    // A path-finder pick takes no position of the boxes, but their numbers all the same.
    EXPECT_TRUE(ReadLinkInput(link, false, false).Input.has_value());
    link.TxAntennaGain = "high";
    EXPECT_EQ(ReadLinkInput(link, false, false).Refusal.rfind("\"TX Antenna Gain\"", 0), 0u);
}

TEST(LinkInput, APathFinderPickTakesItsEndsAndTheWindowsRadio) {
    LinkParameters link = Link();
    // This typed elevation belongs to the window's own TX site. The pick puts another place there,
    // so it must not be carried over, while the gain and the loss are.
    link.TxSiteElevation = "900";
    link.TxAntennaGain = "30";
    link.RxMiscLoss = "2";
    PathFinderLink pick;
    pick.OriginLon = 9.5 * kS;
    pick.OriginLat = 45.5 * kS;
    pick.OriginName = "ORIGIN";
    pick.SiteName = "SITE";
    pick.SiteLonText = "E 10\xC2\xB0" "00'00.0''";
    pick.SiteLatText = "N 46\xC2\xB0" "00'00.0''";
    // End A of the span is the origin and becomes TX; end B is the site and becomes RX, here
    // 165600 and 36000 arc seconds.
    pick.SpanLatA = pick.OriginLat;
    pick.SpanLonA = pick.OriginLon;
    pick.SpanLatB = 46 * kS;
    pick.SpanLonB = 10 * kS;
    pick.PathFinderTxHeight = 35;
    const LinkInput in = PathFinderLinkInput(pick, *ReadLinkInput(link).Input);
    EXPECT_EQ(in.Tx.Name, "ORIGIN");
    // The pick was given no text for the origin, so this one is formed from its arc seconds: 34200
    // becomes 9°30'. The site's texts are taken over as they stand.
    EXPECT_EQ(in.Tx.LongitudeText, "E 09\xC2\xB0" "30'00.0''");
    EXPECT_EQ(in.Tx.LatitudeText, "N 45\xC2\xB0" "30'00.0''");
    EXPECT_DOUBLE_EQ(in.Tx.AntennaHeight, 35);
    EXPECT_FALSE(in.Tx.SiteElevation.has_value());
    EXPECT_DOUBLE_EQ(in.Tx.AntennaGain, 30);
    EXPECT_EQ(in.Rx.Name, "SITE");
    EXPECT_EQ(in.Rx.LongitudeText, pick.SiteLonText);
    EXPECT_DOUBLE_EQ(in.Rx.Lat, 46 * kS);
    EXPECT_DOUBLE_EQ(in.Rx.Lon, 10 * kS);
    EXPECT_DOUBLE_EQ(in.Rx.AntennaHeight, 10);
    EXPECT_DOUBLE_EQ(in.Rx.MiscLoss, 2);
}

TEST(LinkInput, TheFrequencyAloneForTheScan) {
    LinkParameters link = Link();
    link.TxAntennaGain = "abc";  // not the scan's business
    // Link() sets no frequency, so 10370 is the default of LinkParameters. The unusable gain would
    // make ReadLinkInput refuse the same link.
    EXPECT_EQ(ReadLinkFrequency(link).FrequencyMHz, 10370);
    link.FrequencyMHz = "10 GHz";
    const LinkFrequencyReading bad = ReadLinkFrequency(link);
    EXPECT_FALSE(bad.FrequencyMHz.has_value());
    EXPECT_EQ(bad.Refusal.rfind("\"Frequency\": \"10 GHz\" is not a number.", 0), 0u) << bad.Refusal;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
