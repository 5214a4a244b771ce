/*
 * Checks what the link window does with its box texts: giving numbers and coordinates their fixed
 * format, filling an end from the site file, adding an end to that file, and starting the path
 * finder from an end. Messages and questions go through ScriptedInteraction, which records what is
 * shown and replies with queued answers. Text that cannot be read stays as typed, and a refused
 * site leaves the file unchanged byte for byte.
 */
#include "radiolink/LinkWindow.h"

#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

TEST(LinkWindow, BoxesLeftTakeTheirFormat) {
    struct Case {
        const char* typed;
        const char* format;
        const char* shown;
    };
    // Halves round up on the digits as typed: 1.005 gives 1.01 and .25 gives 0.3, where printf
    // would give 1.00 and 0.2, the nearest double to 1.005 lying just below it.
    const Case cases[] = {
        {"10370", kLinkFrequencyFormat, "10370.000"},
        {"", kLinkFrequencyFormat, ""},         // no number: kept for the run to refuse, never 0
        {"1,5", kLinkFrequencyFormat, "1,5"},
        {"1e999", kLinkFrequencyFormat, "1e999"},
        {" 10 370", kLinkFrequencyFormat, "10370.000"},  // a blank between thousands
        {" 1 0 3 7 0", kLinkFrequencyFormat, " 1 0 3 7 0"},  // blanks elsewhere: no number, kept
        {"41", kLinkGainLossFormat, "41.00"},
        {"1.005", kLinkGainLossFormat, "1.01"},
        {"-3.5", kLinkGainLossFormat, "-3.50"},
        {"abc", kLinkGainLossFormat, "abc"},
        {"25", kLinkHeightFormat, "25.0"},
        {".25", kLinkHeightFormat, "0.3"},
        {"25m", kLinkHeightFormat, "25m"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatLinkNumber(c.typed, c.format), c.shown) << c.typed;
}

TEST(LinkWindow, CoordinatesAreNormalisedAndOneThatIsNoCoordinateIsRefusedByItsCaptionAsTyped) {
    LinkParameters link;
    link.TxLongitude = "0092345";
    link.TxLatitude = "455736";
    link.RxLongitude = "e 0093000,5";  // a comma before the decimals of the seconds
    link.RxLatitude = "nonsense";
    // The refusal of the fourth box does not undo the others: the three coordinates before it are
    // already rewritten when the message comes back.
    EXPECT_EQ(NormaliseLinkCoordinates(link), "\"RX Latitude\": \"nonsense\" is not a coordinate.");
    EXPECT_EQ(link.TxLongitude, FormatCoord(ParsePackedCoord("0092345"), 0));
    EXPECT_EQ(link.TxLatitude, FormatCoord(ParsePackedCoord("455736"), 1));
    // 009 30 00,5 is 9.5 degrees and half a second, 34200.5 arc-seconds. The second argument of
    // FormatCoord is 0 for a longitude and 1 for a latitude.
    EXPECT_EQ(link.RxLongitude, FormatCoord(9.5 * 3600 + 0.5, 0));
    EXPECT_EQ(link.RxLatitude, "nonsense") << "a box that holds no coordinate stays as typed";
    // Only the wanted end's boxes are refused.
    EXPECT_EQ(NormaliseLinkCoordinates(link, true, false), std::nullopt);
}

TEST(LinkWindow, LeavingACoordinateBoxTakesACommaAsThePoint) {
    ScriptedInteraction ui;
    EXPECT_EQ(NormaliseLinkCoordinate("0093000,5", false, ui), FormatCoord(9.5 * 3600 + 0.5, 0));
    EXPECT_EQ(NormaliseLinkCoordinate("455736,25", true, ui), FormatCoord(45.96 * 3600 + 0.25, 1));
    EXPECT_TRUE(ui.Messages().empty());
}

// The file stores the degree sign as the single byte B0, while the boxes hold it as the UTF-8 pair
// C2 B0; a pick converts it on the way in and an added site on the way out.
const char kSites[] =
    "ALPHA\tE 009\xB0" "23'45.0''\tN 45\xB0" "57'36.0''\t350.0 \t255\r\n"
    "  Beta Site \tE 010\xB0" "00'00.0''\tN 46\xB0" "00'00.0''\t12.0 \t0\r\n";

TEST(LinkWindow, SitePickFindsTheLineWhateverTheCaseAndBlanksAndTakesItsFieldsAsStored) {
    TempFolder folder;
    const std::string sites = folder.Write("site.sit", kSites);
    ScriptedInteraction ui;
    const auto picked = PickLinkSite(sites, "  beta site", ui);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Name, "  Beta Site ");
    EXPECT_EQ(picked->Elevation, "12.0 ");
    LinkParameters link;
    const LinkParameters before = link;
    ApplyPickedSite(link, LinkSide::Rx, *picked);
    EXPECT_EQ(link.RxSiteName, "  Beta Site ");
    EXPECT_EQ(link.RxLongitude, "E 010\xC2\xB0" "00'00.0''");
    EXPECT_EQ(link.RxSiteElevation, "12.0 ");
    EXPECT_EQ(link.TxSiteName, before.TxSiteName);  // the other side stays
    // An unknown name is an ordinary outcome and shows no message; a site file that cannot be
    // found does.
    EXPECT_FALSE(PickLinkSite(sites, "GAMMA", ui));
    EXPECT_TRUE(ui.Messages().empty());

    const auto missing = PickLinkSite(folder.File("gone.sit"), "ALPHA", ui);
    EXPECT_FALSE(missing);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Unable to find site's dBase " + folder.File("gone.sit")});
}

TEST(LinkWindow, AddSiteRefusesEmptyFieldsAfterNormalisingAndStoresTheNameInCapitals) {
    TempFolder folder;
    const std::string sites = folder.Write("site.sit", kSites);
    int refills = 0;
    int redraws = 0;
    // The counters show when the hooks run: once each after a site is stored, and not for a
    // refusal.
    AddLinkSiteHooks hooks{[&] { ++refills; }, [&] { ++redraws; }};

    struct Refusal {
        const char* lon;
        const char* lat;
        const char* name;
        const char* message;
    };
    const Refusal refusals[] = {
        {"", "455736", "X", "Longitude field not valid"},
        {"0092345", "", "X", "Latitude field not valid"},
        {"0092345", "455736", "   ", "Site Name not valid"},
    };
    for (const Refusal& r : refusals) {
        ScriptedInteraction ui;
        LinkParameters link;
        link.TxLongitude = r.lon;
        link.TxLatitude = r.lat;
        link.TxSiteName = r.name;
        EXPECT_FALSE(AddLinkSite(link, LinkSide::Tx, sites, ui, hooks));
        EXPECT_EQ(ui.Messages().back(), r.message);
        if (*r.lon) {
            EXPECT_EQ(link.TxLongitude, FormatCoord(ParsePackedCoord(r.lon), 0));  // normalised first
        }
    }
    EXPECT_EQ(*ReadFileBytes(sites), kSites);

    ScriptedInteraction ui;
    LinkParameters link;
    link.RxSiteName = " new site ";
    link.RxLongitude = "0092000";
    link.RxLatitude = "bad";
    link.RxSiteElevation = "350";
    // The site file never stores a coordinate its reader refuses: the box is named, nothing written.
    for (const char* bad : {"bad", "0910000", "N 38\xC2\xB0" "60'00.0''"}) {
        // 0910000 is 91 degrees, past the pole, and the last text has 60 minutes; both look like
        // coordinates but are out of range.
        link.RxLatitude = bad;
        EXPECT_FALSE(AddLinkSite(link, LinkSide::Rx, sites, ui, hooks)) << bad;
        EXPECT_EQ(ui.Messages().back(), ReadCoordinateBox("RX Latitude", bad, 1).refusal) << bad;
        EXPECT_EQ(*ReadFileBytes(sites), kSites) << bad;
    }
    EXPECT_EQ(refills, 0);
    ui.shown.clear();
    link.RxLatitude = "0381000";
    EXPECT_TRUE(AddLinkSite(link, LinkSide::Rx, sites, ui, hooks));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(link.RxSiteName, "NEW SITE");
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(redraws, 1);
    // The stored name is trimmed and in capitals, 350 gains its decimal, and the new line follows
    // the existing ones, which keep their bytes.
    const std::string added = "NEW SITE\tE 09\xB0" "20'00.0''\tN 38\xB0" "10'00.0''\t350.0\t0\r\n";
    EXPECT_EQ(*ReadFileBytes(sites), std::string(kSites) + added);

    // The overwrite question answered No changes nothing.
    ui.answers.push_back(Answer::No);
    // The name is now in the file, so adding asks before overwriting. The changed elevation would
    // show in the bytes if the line were replaced despite the No.
    link.RxSiteElevation = "1";
    EXPECT_FALSE(AddLinkSite(link, LinkSide::Rx, sites, ui, hooks));
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(*ReadFileBytes(sites), std::string(kSites) + added);
}

TEST(LinkWindow, PathFinderStartsFromTheSideAsked) {
    LinkParameters link;
    link.TxLatitude = "N 45\xC2\xB0" "00'00.0''";
    link.TxLongitude = "E 009\xC2\xB0" "00'00.0''";
    link.TxAntennaHeight = "25.0";
    link.TxSiteName = "TX";
    link.RxLatitude = "N 46\xC2\xB0" "30'00.0''";
    link.RxLongitude = "W 001\xC2\xB0" "00'00.0''";
    link.RxAntennaHeight = "12.5";
    link.RxSiteName = "RX";
    const LinkInput input = *ReadLinkInput(link).Input;
    const PathFinderOrigin rx = PathFinderOriginOf(input, LinkSide::Rx);
    EXPECT_DOUBLE_EQ(rx.Lat, 46.5 * 3600);
    // West longitudes are negative arc-seconds: one degree west is -3600.
    EXPECT_DOUBLE_EQ(rx.Lon, -3600);
    EXPECT_FLOAT_EQ(rx.AntennaHeight, 12.5f);
    EXPECT_EQ(rx.Name, "RX");
    EXPECT_DOUBLE_EQ(PathFinderOriginOf(input, LinkSide::Tx).Lat, 45 * 3600);
}

TEST(LinkWindow, PolarisationCycles) {
    // One-letter forms step as the full words do, and a text outside the cycle, C or empty, starts
    // again at Vertical.
    const std::pair<const char*, const char*> cases[] = {
        {"Vertical", "Horizontal"}, {"V", "Horizontal"}, {"Horizontal", "Dual"}, {"H", "Dual"},
        {"Dual", "Vertical"},       {"D", "Vertical"},   {"C", "Vertical"},     {"", "Vertical"},
    };
    for (const auto& [shown, next] : cases) EXPECT_EQ(NextPolarisation(shown), next) << shown;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
