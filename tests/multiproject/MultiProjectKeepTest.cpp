// What the multi-project window keeps while it is open: slot 0's line in station_tmp.txt and the
// map view.

#include "multiproject/MultiProjectKeep.h"

#include "core/FileHelpers.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "mapview/MapViewState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nebw::NEBW_UNIT {
namespace {

StationRecord EtnaFm() {
    StationRecord s;
    s.TxStationName = "Etna Fm";
    s.TxSiteName = "Monte Etna";
    s.TxLon = 54123.5;
    s.TxLat = 135456.25;
    s.TxGroundElev = 1800.5f;
    s.TxRadiusKm = 60;
    s.TxBroadcaster = "RAI";
    s.TxFreqMHz = 98.5;
    s.TxChannel = "FM";
    s.TxOffsetClass = 0;
    s.TxPowerW = 1000;
    s.TxMiscLoss = 0.5f;
    s.TxStereo = true;
    s.TxDelayUs = 12;
    s.TxAntennaDir = "/app/antenne";
    s.TxAntennaName = "DIR3";
    s.TxGain = 2.15;
    s.TxPolarization = 1;
    s.TxRotation = 270;
    s.TxTilt = -1.5;
    s.TxHeightAgl = 41.25f;
    return s;
}

TEST(StationTmpLine, WritesSlotZeroInTheStationsFieldOrder) {
    const std::string line = StationTmpLine("RADIO", EtnaFm());
    EXPECT_EQ(line,
              "RADIO;ETNA FM;MONTE ETNA;54123.5;135456.25;1800.5;60;RAI;98.5;FM;0;1000;.5;True;12;/app/antenne;DIR3;"
              "2.15;1;270;-1.5;41.25");
    const std::vector<std::string> fields = SplitText(line, ';');
    EXPECT_EQ(fields.size(), 22u);

    StationRecord mono = EtnaFm();
    mono.TxStereo = false;
    mono.TxBroadcaster = "A;B";  // a separator inside a text never adds a field
    EXPECT_EQ(SplitText(StationTmpLine("RADIO", mono), ';').size(), 22u);
    EXPECT_EQ(SplitText(StationTmpLine("RADIO", mono), ';')[13], "False");
}

TEST(StationTmpLine, ReadsBackIntoSlotZero) {
    StationRecord other;  // whatever a run left in the slot
    other.TxPatternText = "run's pattern";
    const StationRecord back = StationFromTmpLine(StationTmpLine("RADIO", EtnaFm()), other);
    EXPECT_EQ(back.TxStationName, "ETNA FM");
    EXPECT_EQ(back.TxSiteName, "MONTE ETNA");
    EXPECT_EQ(back.TxLon, 54123.5);
    EXPECT_EQ(back.TxLat, 135456.25);
    EXPECT_EQ(back.TxGroundElev, 1800.5f);
    EXPECT_EQ(back.TxRadiusKm, 60);
    EXPECT_EQ(back.TxFreqMHz, 98.5);
    EXPECT_EQ(back.TxPowerW, 1000);
    EXPECT_EQ(back.TxMiscLoss, 0.5f);
    EXPECT_TRUE(back.TxStereo);
    EXPECT_EQ(back.TxDelayUs, 12);
    EXPECT_EQ(back.TxAntennaDir, "/app/antenne");
    EXPECT_EQ(back.TxAntennaName, "DIR3");
    EXPECT_EQ(back.TxGain, 2.15);
    EXPECT_EQ(back.TxPolarization, 1);
    EXPECT_EQ(back.TxRotation, 270);
    EXPECT_EQ(back.TxTilt, -1.5);
    EXPECT_EQ(back.TxHeightAgl, 41.25f);
    EXPECT_EQ(back.TxPatternText, "run's pattern");  // the caller loads the pattern

    // Conversions: rounded integers, extra loss to a tenth, the delay's whole part.
    const StationRecord rounded = StationFromTmpLine(
        "RADIO;A;B;1;2;3;59.6;X;98.1;FM;1;500;1.26;False;7.9;d;n;0;2;89.5;0;30", other);
    EXPECT_EQ(rounded.TxRadiusKm, 60);
    EXPECT_EQ(rounded.TxOffsetClass, 1);
    EXPECT_FLOAT_EQ(rounded.TxMiscLoss, 1.3f);
    EXPECT_EQ(rounded.TxDelayUs, 7);
    EXPECT_EQ(rounded.TxPolarization, 2);
    EXPECT_EQ(rounded.TxRotation, 90);
    EXPECT_FALSE(rounded.TxStereo);
}

TEST(StationTmpLine, ALineThatCannotBeReadGivesNothingBack) {
    const std::string good = StationTmpLine("RADIO", EtnaFm());
    std::vector<std::string> fields = SplitText(good, ';');
    // The position and the frequency too: letters there were once read as 0.
    for (std::size_t i : {3u, 4u, 5u, 6u, 8u, 11u, 13u, 17u, 21u}) {
        std::vector<std::string> bad = fields;
        bad[i] = "abc";
        std::string line;
        for (std::size_t k = 0; k < bad.size(); ++k) line += (k ? ";" : "") + bad[k];
        EXPECT_THROW(StationFromTmpLine(line, StationRecord{}), std::invalid_argument) << i;
    }
    EXPECT_THROW(StationFromTmpLine("RADIO;A;B", StationRecord{}), std::invalid_argument);
    EXPECT_THROW(StationFromTmpLine(good + ";9", StationRecord{}), std::invalid_argument);
    // A value outside its quantity, just outside and impossible, or a code the slot never holds:
    // the station kept would be another one.
    const struct {
        std::size_t field;
        const char* value;
    } outside[] = {
        {0, "FM"},          {3, "648000.5"}, {4, "-324001"},  {4, "99999999"}, {5, "-501"},   {5, "1e30"},
        {6, "0"},           {6, "1001"},     {8, "29.9"},     {8, "1e30"},     {10, "3"},     {10, "1.4"},
        {11, "0"},          {11, "-1"},      {11, "1e30"},    {12, "-0.1"},    {12, "100.1"}, {13, "Vero"},
        {14, "10000.5"},    {17, "60.1"},    {17, "-1e30"},   {18, "0.6"},     {18, "3"},     {19, "360.5"},
        {20, "10.1"},       {20, "-40.1"},   {21, "-35"},     {21, "1000.1"},
    };
    for (const auto& c : outside) {
        std::vector<std::string> bad = fields;
        bad[c.field] = c.value;
        std::string line;
        for (std::size_t k = 0; k < bad.size(); ++k) line += (k ? ";" : "") + bad[k];
        EXPECT_THROW(StationFromTmpLine(line, StationRecord{}), std::invalid_argument) << c.field << " " << c.value;
        EXPECT_EQ(ReadTableBytes(line + "\r\n", StationTmpLayout(), "/a/station_tmp.txt").refusal,
                  "File not correct...\nstation_tmp.txt")
            << c.field << " " << c.value;
    }
    // A kept file with a damaged line is refused whole; LF line ends read alike; the program ends
    // the line it writes, so a line without its end is a station cut short.
    const std::string bad = good.substr(0, good.rfind(';'));
    EXPECT_EQ(ReadTableBytes(good + "\r\n" + bad + "\r\n", StationTmpLayout(), "/a/station_tmp.txt").refusal,
              "File not correct...\nstation_tmp.txt");
    EXPECT_EQ(ReadTableBytes(good + "\n" + good + "\n", StationTmpLayout(), "station_tmp.txt").records.size(), 2u);
    EXPECT_EQ(ReadTableBytes(good + "\r\n" + good.substr(0, good.size() - 1), StationTmpLayout(), "/a/station_tmp.txt")
                  .refusal,
              "File not correct...\nstation_tmp.txt");
}

TEST(SavedMapView, PutsBackWhatItTook) {
    MapWindow map;
    map.MapCentreLon = 55000;
    map.MapCentreLat = 137000;
    map.MapScale = 500000;
    LayerSwitches layers;
    layers.MapShowProvBounds = true;
    layers.MapShowHighways = true;
    MapViewState view;
    view.TownDensityLevel = 3;
    StationRecord slot0 = EtnaFm();
    slot0.TxPatternText = "own pattern";
    const SavedMapView saved = TakeSavedView(map, layers, view, slot0);

    MapWindow map2 = map;
    map2.MapCentreLon = 1;
    map2.MapCentreLat = 2;
    map2.MapScale = 3;
    LayerSwitches layers2;
    layers2.MapShowRoads = true;
    layers2.MapShowRegionBounds = true;
    layers2.MapShowTownBounds = true;
    MapViewState view2;
    view2.TownDensityLevel = 7;
    StationRecord slot2;
    slot2.TxLon = 9;
    slot2.TxLat = 9;
    slot2.TxSiteName = "OTHER";
    slot2.TxPatternText = "run pattern";
    RestoreSavedView(saved, map2, layers2, view2, slot2);
    EXPECT_EQ(map2.MapCentreLon, 55000);
    EXPECT_EQ(map2.MapCentreLat, 137000);
    EXPECT_EQ(map2.MapScale, 500000);
    EXPECT_TRUE(layers2.MapShowProvBounds);
    EXPECT_TRUE(layers2.MapShowHighways);
    EXPECT_FALSE(layers2.MapShowRoads);
    EXPECT_FALSE(layers2.MapShowRegionBounds);
    EXPECT_TRUE(layers2.MapShowTownBounds);  // not one of the kept switches
    EXPECT_EQ(view2.TownDensityLevel, 3);
    EXPECT_EQ(slot2.TxLon, slot0.TxLon);
    EXPECT_EQ(slot2.TxLat, slot0.TxLat);
    EXPECT_EQ(slot2.TxSiteName, "Monte Etna");
    EXPECT_EQ(slot2.TxPatternText, "own pattern");
}

// The kept option set goes back into the file of the service it was taken from, and into the set
// in force only while that service is the current one.
TEST(MpOptions, GoBackOnlyIntoTheServiceTheyWereTakenFrom) {
    struct Case {
        const char* what;
        const char* current;
        bool inForce;  // the kept set becomes the set in force
    } cases[] = {
        {"same service", "RADIO", true},
        {"another service since", "DVBT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder app;
        ScriptedInteraction ui;
        OptionSet radio;
        radio.levels.LevelScaleValue(1) = 74;
        radio.propagation = {"ITU-R1546-6", 50, 50, 2, 10};
        OptionSet dvbt = radio;
        dvbt.levels.LevelScaleValue(1) = 88;
        ASSERT_TRUE(SaveFileOption(dvbt, app.Path(), "option", std::string("DVBT")));
        const auto dvbtFile = ReadFileBytes(OptionFilePath(app.Path(), "option", std::string("DVBT")));

        std::string kept;
        KeepMpOptions(radio, app.Path(), "RADIO", kept);
        EXPECT_EQ(kept, "RADIO");
        OptionSet inForce = std::string(c.current) == "RADIO" ? radio : dvbt;
        inForce.levels.LevelScaleValue(2) = 11;  // what the run left in the set
        const OptionSet before = inForce;
        EXPECT_TRUE(PutBackMpOptions(inForce, app.Path(), c.current, kept, ui));
        EXPECT_EQ(inForce, c.inForce ? radio : before);
        OptionSet radioFile;
        ASSERT_TRUE(LoadFileOption(radioFile, app.Path(), "option", std::string("RADIO"), ui));
        EXPECT_EQ(radioFile, radio);
        EXPECT_EQ(ReadFileBytes(OptionFilePath(app.Path(), "option", std::string("DVBT"))), dvbtFile);
        EXPECT_FALSE(FileExists(OptionFilePath(app.Path(), kMpOptionFileName, std::nullopt)));
        // Nothing kept: nothing to put back.
        EXPECT_FALSE(PutBackMpOptions(inForce, app.Path(), c.current, kept, ui));
        EXPECT_TRUE(ui.Messages().empty());
    }

    // A copy no service was recorded for is no copy of this run: removed, nothing written.
    test::TempFolder app;
    ScriptedInteraction ui;
    OptionSet set;
    set.propagation = {"ITU-R1546-6", 50, 50, 2, 10};
    ASSERT_TRUE(SaveFileOption(set, app.Path(), kMpOptionFileName));
    EXPECT_FALSE(PutBackMpOptions(set, app.Path(), "RADIO", "", ui));
    EXPECT_FALSE(FileExists(OptionFilePath(app.Path(), kMpOptionFileName, std::nullopt)));
    EXPECT_FALSE(FileExists(OptionFilePath(app.Path(), "option", std::string("RADIO"))));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
