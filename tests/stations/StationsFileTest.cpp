#include "stations/StationsFile.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using Names = std::vector<std::string>;

std::string Bytes(const std::string& path) { return ReadFileBytes(path).value_or("<unreadable>"); }

StationRecord FmStation() {
    StationRecord s;
    s.TxSiteName = "Monte Cavo";
    s.TxLon = 45720;
    s.TxLat = 150300.5;
    s.TxGroundElev = 949;
    s.TxRadiusKm = 120;
    s.TxBroadcaster = "RAI; Radio";
    s.TxFreqMHz = 98.5;
    s.TxChannel = "FM";
    s.TxOffsetClass = 0;
    s.TxStereo = true;
    s.TxPowerW = 2500;
    s.TxMiscLoss = 1.5f;
    s.TxDelayUs = 12.7f;
    s.TxAntennaDir = "/app/antenne";
    s.TxAntennaName = "DIPOLE";
    s.TxGain = 10.6;
    s.TxPolarization = 2;
    s.TxRotation = -30;
    s.TxTilt = -1.5;
    s.TxHeightAgl = 30;
    return s;
}

TEST(StationsFile, LineHasTwentyFourFieldsInPlainNumbers) {
    const std::string line = StationLineText("RADIO", "  rai uno ", FmStation(), "13/12/2026", "19:05:07");
    EXPECT_EQ(line,
              "RADIO;RAI UNO;MONTE CAVO;45720;150300.5;949;120;RAI, Radio;98.5;FM;0;2500;1.5;Vero;12.7;"
              "/app/antenne;DIPOLE;10.6;2;-30;-1.5;30;13/12/2026;19:05:07");
    EXPECT_EQ(SplitText(line, ';').size(), kStationLineFields);
    StationRecord mono = FmStation();
    mono.TxStereo = false;
    EXPECT_EQ(SplitText(StationLineText("RADIO", "A", mono, "d", "t"), ';')[13], "Falso");
}

TEST(StationsFile, ClockFieldsAreLocaleFree) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    EXPECT_EQ(StationSaveDate(when), "04/03/2026");
    EXPECT_EQ(StationSaveTime(when), "07:08:09");
}

TEST(StationsFile, StereoWords) {
    struct Case {
        const char* field;
        bool stereo;
    };
    const Case cases[] = {{"Vero", true}, {"True", true}, {"-1", true}, {"1", true},
                          {"Falso", false}, {"False", false}, {"0", false}, {"", false}, {"vero", false}};
    for (const Case& c : cases) EXPECT_EQ(ReadsAsStereo(c.field), c.stereo) << c.field;
}

TEST(StationsFile, SavingAnExistingNameReplacesItsLineAfterYes) {
    test::TempFolder dir;
    const std::string path = dir.Write("stations.sta",
                                       "TV;ALPHA;x\r\n"
                                       "\r\n"
                                       "DAB L;Rai Uno;old\r\n"
                                       "RADIO;ZETA;z\r\n");
    ScriptedInteraction ui;
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(SaveStationLine(path, " rai uno", "RADIO;RAI UNO;new", ui));
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ui.shown[0].text, "Station Name already exist in dBase. Overwrite ?");
    EXPECT_EQ(ui.shown[0].title, "Warning");
    EXPECT_EQ(Bytes(path), "TV;ALPHA;x\r\nRADIO;RAI UNO;new\r\nRADIO;ZETA;z\r\n");

    const std::string before = Bytes(path);
    ui.answers = {Answer::No};
    EXPECT_FALSE(SaveStationLine(path, "ZETA", "RADIO;ZETA;other", ui));
    EXPECT_EQ(Bytes(path), before);
}

TEST(StationsFile, SavingANewNameAppendsOrCreates) {
    test::TempFolder dir;
    ScriptedInteraction ui;
    const std::string created = dir.File("stations.sta");
    EXPECT_TRUE(SaveStationLine(created, "B", "RADIO;B;1", ui));
    EXPECT_TRUE(SaveStationLine(created, "A", "RADIO;A;2", ui));
    EXPECT_EQ(Bytes(created), "RADIO;B;1\r\nRADIO;A;2\r\n");
    const std::string unended = dir.Write("unended.sta", "RADIO;B;1");
    EXPECT_TRUE(SaveStationLine(unended, "A", "RADIO;A;2", ui));
    EXPECT_EQ(Bytes(unended), "RADIO;B;1\r\nRADIO;A;2\r\n");
    EXPECT_TRUE(ui.shown.empty());
}

TEST(StationsFile, PickTakesTheFirstLineOfTheExactName) {
    test::TempFolder dir;
    const std::string full = ";a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t";  // fields 2..21
    const std::string path = dir.Write("stations.sta",
                                       "TV;SHARED" + full + "\r\n"
                                       "RADIO;SHARED" + full + "\r\n"
                                       "RADIO;SHORT;a;b\r\n"
                                       "RADIO;GOOD" + full + ";d;t\r\n");
    struct Case {
        const char* entry;
        StationPick::Kind kind;
    };
    const Case cases[] = {
        {"SHARED", StationPick::OtherService},  // the first match decides
        {" GOOD ", StationPick::Found},
        {"good", StationPick::NotFound},  // letter case counts
        {"SHORT", StationPick::NotFound},  // under 22 fields loads nothing
        {"NONE", StationPick::NotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(PickStation(path, c.entry, "RADIO").kind, c.kind) << c.entry;
    EXPECT_EQ(PickStation(path, "SHARED", "RADIO").fields[0], "TV");
    EXPECT_EQ(PickStation(path, "GOOD", "RADIO").fields[21], "t");
    EXPECT_EQ(PickStation(dir.File("missing.sta"), "GOOD", "RADIO").kind, StationPick::NotFound);
    // A lone line break inside a field (lines end at CR LF) comes to the editor as a blank.
    const std::string broken = dir.Write("broken.sta", "RADIO;BROKEN;SITE\rTWO;55800;137400;0;50;RAI\n1;98.5;FM;0;1000;0;1;0;a;ISO;0;0;0;0;30\r\n");
    const StationPick pick = PickStation(broken, "BROKEN", "RADIO");
    ASSERT_EQ(pick.kind, StationPick::Found);
    EXPECT_EQ(pick.fields[2], "SITE TWO");
    EXPECT_EQ(pick.fields[7], "RAI 1");
}

TEST(StationsFile, ListShowsTheServiceSortedWithDuplicates) {
    test::TempFolder dir;
    const std::string path = dir.Write("stations.sta",
                                       "RADIO;zeta\r\n"
                                       "TV;ALPHA\r\n"
                                       "RADIO; Beta \r\n"
                                       "\r\n"
                                       "RADIO;ZETA\r\n"
                                       "RADIO;alpha\r\n");
    EXPECT_EQ(FillStationList(path, "RADIO"), (Names{"ALPHA", "BETA", "ZETA", "ZETA"}));
    EXPECT_TRUE(FillStationList(dir.File("missing.sta"), "RADIO").empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
