#include "radiolink/LinkComputation.h"
#include "radiolink/LinkMissingTerrain.h"

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/MissingTerrain.h"
#include "core/NumberText.h"
#include "core/PathAnalysis.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;
constexpr double kPiRef = 3.14159265358979323846;

TEST(LinkRules, FreeSpaceLossDelayStepAndReach) {
    // Free-space loss: the distance term enters above 10 m only.
    EXPECT_NEAR(LinkFreeSpaceLoss(20000, 10370), 138.776, 0.0005);
    EXPECT_DOUBLE_EQ(LinkFreeSpaceLoss(8, 10370), 32.44 + 20 * std::log10(10370.0));
    EXPECT_DOUBLE_EQ(LinkFreeSpaceLoss(10, 7500), 32.44 + 20 * std::log10(7500.0));
    EXPECT_NEAR(LinkFreeSpaceLoss(10.001, 7500), 32.44 + 20 * std::log10(7500.0) - 40, 0.001);

    struct DelayCase {
        double D;
        int us;
    } delays[] = {{20000, 67}, {450, 2}, {750, 2}, {1050, 4}, {0, 0}, {149.9, 0}};
    for (const DelayCase& c : delays) EXPECT_EQ(LinkDelayUs(c.D), c.us) << c.D;

    struct StepCase {
        double d0, step;
    } steps[] = {{0, 5}, {9999.9, 5}, {10000, 5}, {10000.1, 50}, {700000, 50}};
    for (const StepCase& c : steps) EXPECT_EQ(LinkProfileStep(c.d0), c.step) << c.d0;

    EXPECT_TRUE(LinkWithinReach(0));
    EXPECT_TRUE(LinkWithinReach(700000.0f));
    EXPECT_FALSE(LinkWithinReach(700000.5f));
    EXPECT_FALSE(LinkWithinReach(700000.0625f));  // the next Single above 700 km
}

TEST(LinkRules, TerrainLossCombination) {
    struct Case {
        double main, tx, rx, D, loss;
    } cases[] = {
        {0, 0, 0, 20000, 0},
        {6.0, 5, 5, 20000, 6.0},       // exactly 6 dB: the secondary edges do not count
        {5.99, 30, 30, 20000, 5.99},
        {10, 0, 0, 20000, 17.2447},    // C = 10.8, T = 1 - e^(-10/9) = 0.67078
        {10, 3, 2, 20000, 20.5988},    // 10 + 0.67078 * (3 + 2 + 10.8)
        {9, 0, 0, 100000, 9 + (1 - std::exp(-1.0)) * 14},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CombineTerrainLoss(c.main, c.tx, c.rx, c.D), c.loss, 0.0005) << c.main << " " << c.D;
    }
    EXPECT_EQ(FormatNumber(CombineTerrainLoss(10, 0, 0, 20000), "##,##0.0"), "17.2");
}

// The figure labels in the order the result window lists them.
const std::vector<std::string> kLabelOrder = {
    "txn", "lotx", "latx", "rxn", "lorx", "larx", "altx", "alrx", "alatx", "alarx", "potx", "gutx", "gurx",
    "attx", "atrx", "Label4", "Label57", "Label11", "Label60", "Label49", "Label3", "lblDistTot", "Label7",
    "tx_pol", "freq", "Label51", "Label55", "lblNEBW", "Label15", "Label18", "Label5", "Label46", "lblTerrainMissing"};

std::vector<std::string> LabelNames(const LinkRunResult& run) {
    std::vector<std::string> names;
    for (const auto& label : run.Labels) names.push_back(label.first);
    return names;
}

class ComputeLinkTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::string geo = folder.Path() + "/geo";
    LinkClock clock{false, "01/02/2020", "03:04:05", "14/12/2026", "12:00:00"};

    void Terrain(int height) { folder.Write("geo/E009N45.dem", test::FlatTileBytes(height)); }

    // The design link from (txLat, txLon) to (rxLat, rxLon), arc-seconds, through the box texts.
    static LinkParameters Link(double txLat, double txLon, double rxLat, double rxLon) {
        LinkParameters link;
        link.TxSiteName = "  DINNAMMARE ";
        link.TxLongitude = FormatCoord(txLon, 0);
        link.TxLatitude = FormatCoord(txLat, 1);
        link.TxSiteElevation = "0";
        link.RxSiteName = "MONTALTO ";
        link.RxLongitude = FormatCoord(rxLon, 0);
        link.RxLatitude = FormatCoord(rxLat, 1);
        link.RxSiteElevation = "0";
        link.FrequencyMHz = "10370.000";
        link.TxPowerW = "1.00";
        link.TxAntennaGain = "41.00";
        link.RxAntennaGain = "41.00";
        link.TxMiscLoss = "1.50";
        link.RxMiscLoss = "1.50";
        link.TxAntennaHeight = "25.0";
        link.RxAntennaHeight = "25.0";
        link.Polarisation = " Vertical";
        return link;
    }
    // Due north from 45.5 N 9.5 E over `seconds` of latitude.
    static LinkParameters Northward(double seconds) {
        return Link(45.5 * kS, 9.5 * kS, 45.5 * kS + seconds, 9.5 * kS);
    }
};

// The run of the boxes' texts, read as the link window reads them at Run Study.
LinkRunResult RunLink(const LinkParameters& link, const LinkClock& clock, TileCache& tiles) {
    const LinkInputReading reading = ReadLinkInput(link);
    EXPECT_TRUE(reading.Input.has_value()) << reading.Refusal;
    return reading.Input ? ComputeLink(*reading.Input, clock, tiles) : LinkRunResult{};
}

// The run of a path-finder pick with the boxes' frequency, power, gains, losses and polarisation.
LinkRunResult RunLink(const LinkParameters& link, const PathFinderLink& pick, const LinkClock& clock, TileCache& tiles) {
    const LinkInputReading reading = ReadLinkInput(link, false, false);
    EXPECT_TRUE(reading.Input.has_value()) << reading.Refusal;
    return reading.Input ? ComputeLink(PathFinderLinkInput(pick, *reading.Input), clock, tiles) : LinkRunResult{};
}

// What the window says after computing the link: the messages of the tiles its result carries.
std::vector<std::string> MissingTiles(const LinkParameters& link, const LinkClock& clock, TileCache& tiles) {
    return LinkMissingTiles(RunLink(link, clock, tiles), tiles);
}

// Haversine length in metres on a sphere of 6371 km, for the references below.
double SphereMetres(double lat1, double lon1, double lat2, double lon2) {
    const double r = kPiRef / 180 / kS;
    const double a = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
                     std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    return 2 * 6371000 * std::asin(std::sqrt(a));
}

TEST_F(ComputeLinkTest, TwentyKilometreLinkWritesEveryFigure) {
    Terrain(100);
    TileCache tiles(geo);
    // 647.5 arc-seconds of latitude: 20.0 km on the profile's sphere.
    const LinkRunResult run = RunLink(Northward(647.5), clock, tiles);
    ASSERT_EQ(run.End, LinkRunEnd::Shown);
    EXPECT_NEAR(run.Budget.D, 20000, 1);
    EXPECT_EQ(LabelNames(run), kLabelOrder);

    struct Expect {
        const char* label;
        std::string text;
    } expected[] = {
        {"txn", "DINNAMMARE"},
        {"lotx", "E 09\xC2\xB0" "30'00.0''"},
        {"latx", "N 45\xC2\xB0" "30'00.0''"},
        {"rxn", "MONTALTO"},
        {"larx", "N 45\xC2\xB0" "40'47.5''"},
        {"altx", "100.0 m. asl"},
        {"alrx", "100.0 m. asl"},
        {"alatx", "25.0 m. agl"},
        {"potx", "1.00 W"},
        {"gutx", "41.0 dBi"},
        {"atrx", "1.5 dB"},
        {"Label4", "0.0 \xC2\xB0N"},
        {"Label57", "180.0 \xC2\xB0N"},
        {"Label11", FormatSingle(run.Budget.TiltTxRx, "##,##0.0") + " \xC2\xB0"},
        {"Label49", "Path Loss 138.8 dB"},
        {"Label3", "Path Lenght: 20.0 Km"},
        {"lblDistTot", NumberText(run.Budget.D / 1000)},
        {"Label7", "67 \xC2\xB5S"},
        {"tx_pol", "Polarization: VERTICAL"},
        {"freq", "Frequency: 10 370.000 MHz"},
        {"Label51", "14/12/2026"},
        {"Label55", "12:00:00"},
        {"lblNEBW", "NEBW [Ver. 5-04-015]"},
        {"Label15", "LoS RX Level: -29.8dBm"},
        {"Label18", "Terrain Loss 0.0 dB"},
        {"Label5", "RX Level -29.8 dBm"},
        {"Label46", "Sea Path: 0.0 %"},
    };
    for (const Expect& e : expected) EXPECT_EQ(LabelText(run, e.label), e.text) << e.label;
    EXPECT_EQ(LabelText(run, "nosuchlabel"), "");
    EXPECT_DOUBLE_EQ(LeadingNumber(LabelText(run, "lblDistTot")), run.Budget.D / 1000);

    // Tilts: the ends stand at the same height, so only the curvature term of 3.28e-6 deg/m.
    EXPECT_NEAR(run.Budget.TiltTxRx, 20000 * 3.28e-6, 0.001);
    EXPECT_NEAR(run.Budget.LoS, -29.776, 0.001);
    EXPECT_EQ(run.Budget.RxLevel, run.Budget.LoS);
    EXPECT_EQ(run.Budget.TL, 0);

    // Free-space loss against ITU-R P.525, over a length computed here.
    const double dKm = SphereMetres(45.5 * kS, 9.5 * kS, 45.5 * kS + 647.5, 9.5 * kS) / 1000;
    EXPECT_NEAR(run.Budget.FSL, 32.44 + 20 * std::log10(10370.0) + 20 * std::log10(dKm), 0.01);

    // What the chart is drawn from: the 50 m profile with the end heights.
    ASSERT_TRUE(run.Chart.has_value());
    const LinkChartInputs& chart = *run.Chart;
    EXPECT_EQ(chart.D, run.Budget.D);
    EXPECT_EQ(chart.profile.size(), 400u);  // 19 999.6 m: 398 steps of 50 m and a last of 99.6 m
    EXPECT_EQ(chart.profile[1].distance, 50);
    EXPECT_EQ(chart.f, 10370);
    EXPECT_EQ(chart.gTx, 100);
    EXPECT_EQ(chart.aTx, 25);
    EXPECT_EQ(chart.hTx, 125);
    EXPECT_EQ(chart.hRx, 125);
    EXPECT_EQ(run.StudyDate, "14/12/2026");
    EXPECT_EQ(run.StudyTime, "12:00:00");
}

TEST_F(ComputeLinkTest, ProfileStepFollowsTheGeodesicLength) {
    Terrain(50);
    TileCache tiles(geo);
    struct Case {
        double seconds;  // of latitude, northward
        double step;
        std::size_t points;  // 0: not checked
    } cases[] = {
        {3.3, 5, 21},   // 101.9 m: 5 m steps, 21 points
        {320, 5, 0},    // 9.9 km
        {327, 50, 0},   // 10.1 km
    };
    for (const Case& c : cases) {
        const LinkRunResult run = RunLink(Northward(c.seconds), clock, tiles);
        ASSERT_TRUE(run.Chart.has_value()) << c.seconds;
        const TerrainProfile& p = run.Chart->profile;
        EXPECT_EQ(p[1].distance, c.step) << c.seconds;
        if (c.points) {
            EXPECT_EQ(p.size(), c.points) << c.seconds;
        }
        EXPECT_EQ(p.back().distance, run.Budget.D);
    }
}

TEST_F(ComputeLinkTest, TypedElevationCountsOnlyAboveTheTerrain) {
    Terrain(250);
    TileCache tiles(geo);
    struct Case {
        const char* typedTx;
        const char* typedRx;
        const char* altx;
        const char* alrx;
        double hTx;
    } cases[] = {
        {"300", "0", "300.0 m. asl", "250.0 m. asl", 325},
        {"200", "260.5", "250.0 m. asl", "260.5 m. asl", 275},
        {"250", "", "250.0 m. asl", "250.0 m. asl", 275},
    };
    for (const Case& c : cases) {
        LinkParameters link = Northward(647.5);
        link.TxSiteElevation = c.typedTx;
        link.RxSiteElevation = c.typedRx;
        const LinkRunResult run = RunLink(link, clock, tiles);
        EXPECT_EQ(LabelText(run, "altx"), c.altx) << c.typedTx;
        EXPECT_EQ(LabelText(run, "alrx"), c.alrx) << c.typedRx;
        ASSERT_TRUE(run.Chart.has_value());
        EXPECT_EQ(run.Chart->hTx, c.hTx) << c.typedTx;
    }
}

TEST_F(ComputeLinkTest, PathFinderModeTakesTheScanAndThePickedSite) {
    Terrain(250);
    TileCache tiles(geo);
    // The window's own ends are far away and its typed elevations high: neither is used.
    LinkParameters link = Link(10 * kS, 20 * kS, 11 * kS, 21 * kS);
    link.TxSiteElevation = "900";
    link.RxSiteElevation = "900";
    link.RxAntennaHeight = "60";
    link.TxPowerW = "2";
    PathFinderLink pick;
    pick.OriginLon = 9.5 * kS;
    pick.OriginLat = 45.5 * kS;
    pick.OriginName = " ORIGIN ";
    pick.SiteName = "PEAK SCILLA  ";
    pick.SiteLonText = "E 09\xC2\xB0" "30'00.0'' ";
    pick.SiteLatText = "N 45\xC2\xB0" "40'47.5''";
    pick.SpanLatA = 45.5 * kS;
    pick.SpanLonA = 9.5 * kS;
    pick.SpanLatB = 45.5 * kS + 647.5;
    pick.SpanLonB = 9.5 * kS;
    pick.PathFinderTxHeight = 30;
    const LinkRunResult run = RunLink(link, pick, clock, tiles);
    ASSERT_EQ(run.End, LinkRunEnd::Shown);
    EXPECT_EQ(LabelNames(run), kLabelOrder);
    struct Expect {
        const char* label;
        const char* text;
    } expected[] = {
        {"txn", "ORIGIN"},
        {"lotx", "E 09\xC2\xB0" "30'00.0''"},
        {"latx", "N 45\xC2\xB0" "30'00.0''"},
        {"rxn", "PEAK SCILLA"},
        {"lorx", "E 09\xC2\xB0" "30'00.0'' "},
        {"larx", "N 45\xC2\xB0" "40'47.5''"},
        {"altx", "250.0 m. asl"},
        {"alrx", "250.0 m. asl"},
        {"alatx", "30.0 m. agl"},
        {"alarx", "10.0 m. agl"},
        {"potx", "2.00 W"},
        {"Label3", "Path Lenght: 20.0 Km"},
        {"Label4", "0.0 \xC2\xB0N"},
    };
    for (const Expect& e : expected) EXPECT_EQ(LabelText(run, e.label), e.text) << e.label;
    ASSERT_TRUE(run.Chart.has_value());
    EXPECT_EQ(run.Chart->hTx, 280);
    EXPECT_EQ(run.Chart->hRx, 260);
    // The window's power still counts: 3 dB more than at 1 W.
    EXPECT_NEAR(run.Budget.LoS, -29.776 + 10 * std::log10(2.0), 0.001);
}

TEST_F(ComputeLinkTest, RefusalsComeBeforeAnyTerrainIsRead) {
    // No tile at all: any height lookup would note a missing tile.
    TileCache tiles(geo);
    struct Case {
        const char* frequency;
        const char* power;
        double seconds;
        const char* message;
    } cases[] = {
        {"0", "0", 647.5, kLinkCheckFrequencyMessage},  // the frequency is checked first
        {"10370", "0", 647.5, kLinkCheckPowerMessage},
        {"10370", "1", 7 * kS, kLinkTooFarMessage},  // about 778 km
        {"0", "1", 7 * kS, kLinkCheckFrequencyMessage},
    };
    for (const Case& c : cases) {
        LinkParameters link = Northward(c.seconds);
        link.FrequencyMHz = c.frequency;
        link.TxPowerW = c.power;
        const LinkRunResult run = RunLink(link, clock, tiles);
        EXPECT_EQ(run.End, LinkRunEnd::Refused) << c.frequency << " " << c.power;
        EXPECT_EQ(run.Message, c.message) << c.frequency << " " << c.power;
        EXPECT_TRUE(run.Labels.empty());
        EXPECT_FALSE(run.Chart.has_value());
        EXPECT_EQ(LabelText(run, "Label3"), "");
    }
    EXPECT_TRUE(tiles.TakeUnreportedProblems().empty());
    EXPECT_EQ(tiles.LoadedTileCount(), 0);
}

// The latitude north of 45.5 N 9.5 E whose DistAzEl distance (a Single) is exactly `metres`.
double LatitudeAtDistance(float metres) {
    const double lat1 = 45.5 * kS;
    const double lon = 9.5 * kS;
    double low = lat1 + 6 * kS;
    double high = lat1 + 7 * kS;
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        const float d = DistAzEl(mid, lat1, lon, lon, 0, 0).distance;  // RX toward TX, as the run
        if (d == metres) return mid;
        (d < metres ? low : high) = mid;
    }
    ADD_FAILURE() << "no latitude at " << metres;
    return low;
}

TEST_F(ComputeLinkTest, SevenHundredKilometresIsTheLastLengthComputed) {
    TileCache tiles(geo);  // all sea
    PathFinderLink pick;
    pick.SpanLatA = 45.5 * kS;
    pick.SpanLonA = 9.5 * kS;
    pick.SpanLonB = 9.5 * kS;
    pick.PathFinderTxHeight = 25;

    pick.SpanLatB = LatitudeAtDistance(700000.5f);
    const LinkRunResult far = RunLink(Northward(0), pick, clock, tiles);
    EXPECT_EQ(far.End, LinkRunEnd::Refused);
    EXPECT_EQ(far.Message, kLinkTooFarMessage);
    EXPECT_TRUE(far.Labels.empty());
    EXPECT_TRUE(tiles.TakeUnreportedProblems().empty());

    pick.SpanLatB = LatitudeAtDistance(700000.0f);
    const LinkRunResult run = RunLink(Northward(0), pick, clock, tiles);
    EXPECT_EQ(run.End, LinkRunEnd::Shown);
    EXPECT_EQ(run.Message, "");
    EXPECT_NEAR(run.Budget.D, 700000, 2000);  // the profile's sphere, not the ellipsoid
    EXPECT_GT(run.Budget.SeaShare, 0.9998f);  // all but the stretch after the last sample
    EXPECT_GT(run.Budget.TL, run.Budget.MainEdgeLoss);  // far beyond the horizon: secondary edges too
    EXPECT_EQ(LabelText(run, "Label46"), "Sea Path: 100.0 %");
}

TEST_F(ComputeLinkTest, TheRunNamesTheMissingTilesUnderItsPathEveryTime) {
    Terrain(100);  // E009N45 only: a link north past 46 N leaves it
    TileCache tiles(geo);
    const auto missing = [&](int tx, int ty) {
        return "Terrain tile [" + tiles.TilePath(tx, ty) + "] is missing or incomplete: its area reads as sea level (0 m).";
    };
    // The cache names a tile once; the link names it with every result that stands on it.
    for (int run = 0; run < 2; ++run) {
        const LinkRunResult across = RunLink(Northward(1.0 * kS), clock, tiles);
        ASSERT_EQ(across.End, LinkRunEnd::Shown);
        EXPECT_EQ(MissingTiles(Northward(1.0 * kS), clock, tiles), std::vector<std::string>{missing(9, 46)})
            << "run " << run;
    }
    // Eastward across the 10 E line into E010N45, then a short one in the tile.
    EXPECT_EQ(MissingTiles(Link(45.5 * kS, 9.5 * kS, 45.6 * kS, 10.2 * kS), clock, tiles),
              std::vector<std::string>{missing(10, 45)});
    EXPECT_TRUE(MissingTiles(Northward(0.3 * kS), clock, tiles).empty());
    // The path finder's pick is the path when there is one.
    PathFinderLink pick;
    pick.SpanLatA = 45.5 * kS;
    pick.SpanLonA = 9.5 * kS;
    pick.SpanLatB = 46.2 * kS;
    pick.SpanLonB = 9.5 * kS;
    EXPECT_EQ(LinkMissingTiles(RunLink(Northward(0.3 * kS), pick, clock, tiles), tiles),
              std::vector<std::string>{missing(9, 46)});
}

// The figures of a link over a missing tile were computed over 0 m: the result carries the tiles,
// and its sheet label says so; a link over complete terrain carries no mark (an empty label, so
// that a sheet shown before is cleared).
TEST_F(ComputeLinkTest, ALinkOverMissingTerrainCarriesTheMarkInItsResult) {
    Terrain(100);  // E009N45 only
    TileCache tiles(geo);
    const struct {
        const char* what;
        LinkParameters link;
        std::vector<std::string> tiles;
        std::string label;
    } cases[] = {
        {"inside the tile", Northward(0.3 * kS), {}, ""},
        {"north past 46 N", Northward(1.0 * kS), {"E009N46"}, "Computed over missing terrain (read as 0 m): E009N46"},
        {"east past 10 E", Link(45.5 * kS, 9.5 * kS, 45.6 * kS, 10.2 * kS), {"E010N45"},
         "Computed over missing terrain (read as 0 m): E010N45"},
        {"both ends in no tile", Link(46.2 * kS, 10.2 * kS, 46.3 * kS, 10.3 * kS), {"E010N46"},
         "Computed over missing terrain (read as 0 m): E010N46"},
    };
    for (const auto& c : cases) {
        const LinkRunResult run = RunLink(c.link, clock, tiles);
        ASSERT_EQ(run.End, LinkRunEnd::Shown) << c.what;
        EXPECT_EQ(run.MissingTerrain, c.tiles) << c.what;
        EXPECT_EQ(LabelText(run, "lblTerrainMissing"), c.label) << c.what;
        // The window's message names the same tiles, as the walk of the path finds them.
        const LinkInput in = *ReadLinkInput(c.link).Input;
        EXPECT_EQ(LinkMissingTiles(run, tiles), MissingTilesAlong(tiles, in.Tx.Lat, in.Tx.Lon, in.Rx.Lat, in.Rx.Lon))
            << c.what;
    }
}

TEST_F(ComputeLinkTest, ZeroLengthWritesTheFiguresAndDrawsNothing) {
    Terrain(100);
    TileCache tiles(geo);
    const LinkRunResult run = RunLink(Northward(0), clock, tiles);
    EXPECT_EQ(run.End, LinkRunEnd::ZeroLength);
    EXPECT_FALSE(run.Chart.has_value());
    EXPECT_EQ(LabelNames(run), kLabelOrder);
    EXPECT_EQ(LabelText(run, "Label3"), "Path Lenght: 0.0 Km");
    EXPECT_EQ(LabelText(run, "lblDistTot"), "0");
    EXPECT_EQ(LabelText(run, "Label7"), "0 \xC2\xB5S");
    EXPECT_EQ(LabelText(run, "Label49"), "Path Loss " + FormatNumber(32.44 + 20 * std::log10(10370.0), "##,##0.0") + " dB");
    EXPECT_EQ(LabelText(run, "Label49"), "Path Loss 112.8 dB");
    EXPECT_EQ(LabelText(run, "Label18"), "Terrain Loss 0.0 dB");
    EXPECT_EQ(LabelText(run, "Label46"), "Sea Path: 0.0 %");
}

TEST_F(ComputeLinkTest, DateAndTimeOfTheFileOrOfNow) {
    Terrain(100);
    TileCache tiles(geo);
    struct Case {
        bool fromFile;
        const char* date;
        const char* time;
    } cases[] = {{true, "01/02/2020", "03:04:05"}, {false, "14/12/2026", "12:00:00"}};
    for (const Case& c : cases) {
        LinkClock at = clock;
        at.LinkDateFromFile = c.fromFile;
        for (const double seconds : {647.5, 0.0}) {  // a shown run and a zero-length one
            const LinkRunResult run = RunLink(Northward(seconds), at, tiles);
            EXPECT_EQ(run.StudyDate, c.date) << c.fromFile;
            EXPECT_EQ(run.StudyTime, c.time) << c.fromFile;
            EXPECT_EQ(LabelText(run, "Label51"), c.date);
            EXPECT_EQ(LabelText(run, "Label55"), c.time);
        }
    }
}

TEST_F(ComputeLinkTest, RidgeLossIsTheKnifeEdgeOfItsGeometry) {
    // Flat land at 100 m with one east-west ridge of 145 m along row 325 (45 deg 32'30" N). The
    // link runs due north along 9.5 E from row 300 to row 354 with 40 m antennas: the line of
    // sight stands at 140 m and the main-path samples, 3 arc-seconds apart, fall on the ridge.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int) { return r == 325 ? 145 : 100; }));
    TileCache tiles(geo);
    const double latTx = 45.5 * kS;
    const double latRx = latTx + 324;
    const double latRidge = latTx + 150;
    const double lon = 9.5 * kS;
    LinkParameters link = Link(latTx, lon, latRx, lon);
    link.TxAntennaHeight = "40";
    link.RxAntennaHeight = "40";
    const double f = 10370;
    const LinkRunResult run = RunLink(link, clock, tiles);
    ASSERT_EQ(run.End, LinkRunEnd::Shown);

    // ITU-R P.526: v = h sqrt(2/lambda (1/d1 + 1/d2)), h the ridge (plus the earth's bulge at
    // k = 4/3) above the line of sight, J(v) = 6.9 + 20 log10(sqrt((v - 0.1)^2 + 1) + v - 0.1).
    const double d1 = GeodesicDistance(latTx, latRidge, lon, lon);
    const double d2 = GeodesicDistance(latRidge, latRx, lon, lon);
    const double bulge = d1 * d2 / (2 * (4.0 / 3) * 6378137);
    const double lambda = 300 / f;
    const double h = 145 + bulge - 140;
    const double v = h * std::sqrt(2 / lambda * (1 / d1 + 1 / d2));
    const double j = 6.9 + 20 * std::log10(std::sqrt((v - 0.1) * (v - 0.1) + 1) + v - 0.1);
    ASSERT_GT(v, 0.8);
    EXPECT_NEAR(run.Budget.MainEdgeLoss, j, 0.01);

    // Above 6 dB the sub-paths to the ridge's top (2 m above it) are clear, so only their constant
    // term enters; the received level is the line-of-sight level less that loss.
    EXPECT_NEAR(run.Budget.TL, CombineTerrainLoss(j, 0, 0, run.Budget.D), 0.01);
    EXPECT_GT(run.Budget.TL, j + 6);
    EXPECT_DOUBLE_EQ(run.Budget.RxLevel, run.Budget.LoS - run.Budget.TL);
    EXPECT_EQ(LabelText(run, "Label18"), "Terrain Loss " + FormatNumber(run.Budget.TL, "##,##0.0") + " dB");
    EXPECT_EQ(LabelText(run, "Label5"), "RX Level " + FormatNumber(run.Budget.RxLevel, "##,##0.0") + " dBm");
}

TEST_F(ComputeLinkTest, TiltsOfUnequalEndsLookDownFromTheHigherEnd) {
    // Flat land at 100 m, 20 km due north; the RX antenna 1000 m higher than the TX one. Each tilt
    // is the angle below the horizontal towards the other end, plus 3.28e-6 degrees per metre.
    Terrain(100);
    TileCache tiles(geo);
    LinkParameters link = Northward(647.5);
    link.TxAntennaHeight = "0";  // the highest antenna the link window takes is 1 000 m
    link.RxAntennaHeight = "1000";
    const LinkRunResult run = RunLink(link, clock, tiles);
    ASSERT_EQ(run.End, LinkRunEnd::Shown);
    const double d = SphereMetres(45.5 * kS, 9.5 * kS, 45.5 * kS + 647.5, 9.5 * kS);
    const double rise = std::atan(1000 / d) * 180 / kPiRef, curvature = d * 3.28e-6;
    EXPECT_NEAR(run.Budget.TiltTxRx, -rise + curvature, 0.002);  // the TX looks up
    EXPECT_NEAR(run.Budget.TiltRxTx, rise + curvature, 0.002);   // the RX looks down
    EXPECT_EQ(LabelText(run, "Label11"), "-2.8 \xC2\xB0");
    EXPECT_EQ(LabelText(run, "Label60"), "2.9 \xC2\xB0");
}

TEST_F(ComputeLinkTest, SecondaryEdgesAreTakenOnPathsEndingTwoMetresAboveTheMainObstacle) {
    // Flat land at 100 m, 40 m antennas, a 10 km link due north. The main ridge (row 325, 160 m)
    // takes far more than 6 dB; a lower ridge on the TX side (row 310, 147 m, where the sub-path's
    // 10 arc-second samples meet a tile row) stands just under the path from the TX antenna to 2 m
    // above the main ridge, inside its first Fresnel zone, so its loss depends on where that path
    // ends: about 2.9 dB there, 4.5 dB on the ridge itself, none from 12 m above it.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int) { return r == 325 ? 160 : r == 310 ? 147 : 100; }));
    TileCache tiles(geo);
    const double latTx = 45.5 * kS, latRx = latTx + 324, lon = 9.5 * kS, f = 10370;
    LinkParameters link = Link(latTx, lon, latRx, lon);
    link.TxAntennaHeight = "40";
    link.RxAntennaHeight = "40";
    const LinkRunResult run = RunLink(link, clock, tiles);
    ASSERT_EQ(run.End, LinkRunEnd::Shown);

    const PathAnalysisResult main = PathAnalysis(tiles, latTx, latRx, lon, lon, 140, 140, f, 3);
    ASSERT_GT(main.loss, kSecondaryEdgeThreshold);
    ASSERT_EQ(main.obstacleHeight, 160);
    const auto txSide = [&](double top) {
        return PathAnalysis(tiles, latTx, main.obstacleLat, lon, main.obstacleLon, 140, top, f, 10).loss;
    };
    const auto rxSide = [&](double top) {
        return PathAnalysis(tiles, main.obstacleLat, latRx, main.obstacleLon, lon, top, 140, f, 10).loss;
    };
    // The lower ridge matters: ending on the main ridge itself, or 10 m above it, gives another loss.
    ASSERT_GT(txSide(162), 0.5f);
    ASSERT_GT(std::fabs(txSide(160) - txSide(162)), 0.5f);
    ASSERT_GT(std::fabs(txSide(172) - txSide(162)), 0.5f);
    EXPECT_NEAR(run.Budget.MainEdgeLoss, main.loss, 1e-4);
    EXPECT_NEAR(run.Budget.TL, CombineTerrainLoss(main.loss, txSide(162), rxSide(162), run.Budget.D), 0.01);
}

TEST_F(ComputeLinkTest, SeaShareOfTheWholePath) {
    // Sea (height 0) on the southern quarter of a 10 km northward link, land beyond.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int) { return r <= 313 ? 0 : 20; }));
    TileCache tiles(geo);
    LinkParameters link = Link(45.5 * kS, 9.5 * kS, 45.5 * kS + 324, 9.5 * kS);
    const LinkRunResult run = RunLink(link, clock, tiles);
    ASSERT_EQ(run.End, LinkRunEnd::Shown);
    EXPECT_GT(run.Budget.SeaShare, 0.22);
    EXPECT_LT(run.Budget.SeaShare, 0.27);
    EXPECT_EQ(LabelText(run, "Label46"), "Sea Path: " + FormatSingle(run.Budget.SeaShare, "##0.0 %"));
    EXPECT_EQ(FormatSingle(0.25f, "##0.0 %"), "25.0 %");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
