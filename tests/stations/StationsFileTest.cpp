#include "stations/StationsFile.h"

#include "core/FileFields.h"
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

// A whole station line of the service and name, fields 2..21 in the form the editor writes.
std::string Station(const std::string& service, const std::string& name, const std::string& tail = ";13/12/2026;18:00:00") {
    return service + ";" + name + ";SITE;55662;137370;1061;100;RAI;89.6;FM;0;500;1.5;Vero;0;;DIPOLE;12.1;0;65;0;35" + tail;
}

// The pick finds the line the list holds for the entry: the same name, compared as the list shows
// it (trimmed, in capitals), of the list's service; another service's line only when the service
// holds none.
TEST(StationsFile, PickFindsTheLineTheListHolds) {
    test::TempFolder dir;
    const std::string path = dir.Write("stations.sta",
                                       Station("TV", "SHARED") + "\r\n" +
                                       Station("RADIO", "SHARED") + "\r\n"
                                       "RADIO;SHORT;a;b\r\n" +
                                       Station("RADIO", "GOOD", "") + "\r\n" +
                                       Station("TV", "ONLY TV") + "\r\n" +
                                       Station("RADIO", "Radio uno ") + "\r\n" +
                                       Station(" RADIO ", "\tcitt\xE0") + "\r\n");
    struct Case {
        const char* entry;
        StationPick::Kind kind;
        int line;
    };
    const Case cases[] = {
        {"SHARED", StationPick::Found, 2},  // the service's own line, though another comes first
        {" GOOD ", StationPick::Found, 4},  // a line that ends after field 21 is whole
        {"good", StationPick::Found, 4},
        {"RADIO UNO", StationPick::Found, 6},  // written in small letters with a trailing blank
        {"CITT\xC3\x80", StationPick::Found, 7},
        {"ONLY TV", StationPick::OtherService, 5},
        {"SHORT", StationPick::NotFound, 0},  // under 22 fields is no station
        {"NONE", StationPick::NotFound, 0},
    };
    for (const Case& c : cases) {
        const StationPick pick = PickStation(path, c.entry, "RADIO");
        EXPECT_EQ(pick.kind, c.kind) << c.entry;
        EXPECT_EQ(pick.line, c.line) << c.entry;
    }
    EXPECT_EQ(PickStation(path, "SHARED", "RADIO").fields[0], "RADIO");
    EXPECT_EQ(PickStation(path, "ONLY TV", "RADIO").fields[0], "TV");
    EXPECT_EQ(PickStation(path, "CITT\xC3\x80", "RADIO").fields[0], "RADIO");  // trimmed
    // Every name the list shows picks a station of the list's service.
    const Names listed = FillStationList(path, "RADIO");
    EXPECT_EQ(listed, (Names{"CITT\xC3\x80", "GOOD", "RADIO UNO", "SHARED"}));
    for (const std::string& name : listed) EXPECT_EQ(PickStation(path, name, "RADIO").kind, StationPick::Found) << name;
    const StationPick good = PickStation(path, "GOOD", "RADIO");
    EXPECT_EQ(good.fields[21], "35");
    EXPECT_EQ(good.numbers[8], 89.6);
    EXPECT_EQ(good.numbers[14], 0);  // the delay
    EXPECT_EQ(PickStation(dir.File("missing.sta"), "GOOD", "RADIO").kind, StationPick::NotFound);
    // A lone line break ends the line: the station broken by it is no station, nor its pieces.
    const std::string broken = dir.Write("broken.sta", "RADIO;BROKEN;SITE\rTWO;55800;137400;0;50;RAI\n1;98.5;FM;0;1000;0;1;0;a;ISO;0;0;0;0;30\r\n");
    EXPECT_EQ(PickStation(broken, "BROKEN", "RADIO").kind, StationPick::NotFound);
}

// A name held by two lines of one service is listed once, for its first line, and told naming
// the file, the name and its lines; the pick then finds that first line. One name on lines of two
// services is no duplicate.
TEST(StationsFile, ListShowsEachNameOnceAndTellsTheDuplicates) {
    test::TempFolder dir;
    const std::string path = dir.Write("stations.sta",
                                       Station("RADIO", "zeta") + "\r\n" +
                                       Station("TV", "ALPHA") + "\r\n" +
                                       Station("RADIO", " Beta ") + "\r\n"
                                       "\r\n" +
                                       Station("RADIO", "ZETA") + "\r\n" +
                                       Station("RADIO", "alpha") + "\r\n" +
                                       Station("RADIO", "Zeta ") + "\r\n");
    std::string message = "before";
    EXPECT_EQ(FillStationList(path, "RADIO", &message), (Names{"ALPHA", "BETA", "ZETA"}));
    EXPECT_EQ(message, "stations.sta: the station name \"ZETA\" is on lines 1, 5 and 7 (RADIO); the list holds line 1.");
    EXPECT_EQ(PickStation(path, "ZETA", "RADIO").line, 1);
    EXPECT_EQ(PickStation(path, "ALPHA", "RADIO").line, 6);
    message = "before";
    EXPECT_EQ(FillStationList(path, "TV", &message), (Names{"ALPHA"}));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(FillStationList(dir.File("missing.sta"), "RADIO").empty());
}

// Five RADIO stations written every way a file reaches the program: the list always holds the
// five; a damaged line is left out of the list, so it can never be picked, and named once.
TEST(StationsFile, EveryLineEndAndDamagedLinesGiveTheWholeListOrAMessage) {
    const std::vector<std::string> lines = {Station("RADIO", "A"), Station("RADIO", "B"), Station("TV", "T"),
                                            Station("RADIO", "C"), Station("RADIO", "D"), Station("RADIO", "E")};
    const auto joined = [&](const std::vector<std::string>& ends) {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) out += lines[i] + ends[i % ends.size()];
        return out;
    };
    const Names all = {"A", "B", "C", "D", "E"};
    const std::string crlf = joined({"\r\n"});
    std::string cut = crlf;
    cut.replace(cut.find(Station("RADIO", "C")), Station("RADIO", "C").size(), "RADIO;C;SITE;55662;1373");
    std::string letters = crlf;
    letters.replace(letters.find(";89.6;"), 6, ";89.x;");
    // A station off the globe: a latitude beyond the pole, a longitude beyond 180°.
    std::string pole = crlf;
    pole.replace(pole.find("RADIO;B;SITE;55662;137370;"), 26, "RADIO;B;SITE;55662;327600;");
    std::string dateLine = crlf;
    dateLine.replace(dateLine.find("RADIO;E;SITE;55662;"), 19, "RADIO;E;SITE;-648001;");
    // Each field inside its quantity: an FM station on a DAB frequency, a power of -1, a height of
    // 1e30, a service that is none of the six, a blank longitude.
    const auto changed = [&](const std::string& station, const std::string& line) {
        std::string out = crlf;
        out.replace(out.find(station), station.size(), line);
        return out;
    };
    const std::string lineB = Station("RADIO", "B"), lineC = Station("RADIO", "C"), lineD = Station("RADIO", "D");
    const auto field = [](std::string line, std::size_t index, const std::string& value) {
        std::vector<std::string> fields = SplitText(line, ';');
        fields[index] = value;
        std::string out;
        for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? ";" : "") + fields[i];
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
        Names names;
        int damagedLine;  // 0: none
    };
    const Case cases[] = {
        {"CR LF", crlf, all, 0},
        {"LF", joined({"\n"}), all, 0},
        {"CR", joined({"\r"}), all, 0},
        {"mixed", joined({"\n", "\r\n", "\r"}), all, 0},
        {"a byte-order mark", "\xEF\xBB\xBF" + crlf, all, 0},
        // Other tools write stations files too: the last line without its end is read, and
        // checked as every other.
        {"no line end after the last line", crlf.substr(0, crlf.size() - 2), all, 0},
        {"the last line cut inside its longitude", crlf.substr(0, crlf.rfind("RADIO;E;SITE;55662;") + 19) + "1e99",
         {"A", "B", "C", "D"}, 6},
        {"a line cut inside a field", cut, {"A", "B", "D", "E"}, 4},
        {"letters in the frequency", letters, {"B", "C", "D", "E"}, 1},
        {"a latitude beyond the pole", pole, {"A", "C", "D", "E"}, 2},
        {"a longitude beyond 180", dateLine, {"A", "B", "C", "D"}, 6},
        {"a frequency of another band", changed(lineB, field(lineB, 8, "223.936")), {"A", "C", "D", "E"}, 2},
        {"a power of -1", changed(lineC, field(lineC, 11, "-1")), {"A", "B", "D", "E"}, 4},
        {"a height of 1e30", changed(lineD, field(lineD, 21, "1e30")), {"A", "B", "C", "E"}, 5},
        {"a gain of 1e30", changed(lineD, field(lineD, 17, "1e30")), {"A", "B", "C", "E"}, 5},
        {"a service of none of the six", changed(lineB, field(lineB, 0, "RADIO FM")), {"A", "C", "D", "E"}, 2},
        {"a blank longitude", changed(lineC, field(lineC, 3, "")), {"A", "B", "D", "E"}, 4},
        {"a polarisation of 3", changed(lineC, field(lineC, 18, "3")), {"A", "B", "D", "E"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        const std::string path = dir.Write("stations.sta", c.bytes);
        std::string message;
        EXPECT_EQ(FillStationList(path, "RADIO", &message), c.names);
        if (c.damagedLine == 0) {
            EXPECT_EQ(message, "");
            continue;
        }
        EXPECT_EQ(message, DamagedLinesMessage(path, DamagedLines{1, c.damagedLine}));
        const std::string damaged(1, "ABTCDE"[c.damagedLine - 1]);  // the names of the lines in order
        EXPECT_EQ(PickStation(path, damaged, "RADIO").kind, StationPick::NotFound);
    }
    test::TempFolder dir;
    std::string message;
    const std::string none = dir.Write("none.sta", "RADIO;A\r\nRADIO;B\r\n");
    EXPECT_TRUE(FillStationList(none, "RADIO", &message).empty());
    EXPECT_EQ(message, FileNotCorrectMessage(none));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
