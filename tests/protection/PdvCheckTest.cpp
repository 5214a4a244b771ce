// The protection-point checks on small lists written by the tests, with a fake field provider:
// classes, report lines, markers, progress steps, stops, and all cores against the plain walk.

#include "protection/PdvCheck.h"
#include "protection/PdvDialog.h"
#include "protection/PdvLists.h"
#include "protection/PdvMarkers.h"
#include "protection/PdvReport.h"

#include "core/Colours.h"
#include "core/ExportedFile.h"
#include "core/NumberText.h"
#include "core/PixelSurface.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/NewProject.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

namespace nebw::NEBW_UNIT {
namespace {

// The transmitters and points below are placed relative to this centre, in degrees. The code under
// test works in seconds of arc, hence the factor 3600 throughout.
constexpr double kLon = 15.5;  // map centre, degrees
constexpr double kLat = 38.2;

// A national mux line: channel in columns 4-6, longitude 49-54, column 55 blank, latitude 56-61,
// limit 71-76.
std::string MuxLine(int channel, double lon, double lat, const std::string& limit, const std::string& name = "PUNTO") {
    // The line starts as 80 blanks and put overwrites columns counted from 1 with text of the same
    // length, so later columns do not shift. A name longer than 41 characters would run from
    // column 8 into the longitude at 49.
    std::string line(80, ' ');
    auto put = [&line](std::size_t column, const std::string& text) { line.replace(column - 1, text.size(), text); };
    char buf[32];
    put(1, "001");
    std::snprintf(buf, sizeof buf, "%3d", channel);
    put(4, buf);
    put(8, name);
    // Six characters hold a coordinate below 100 degrees, so 15.25 becomes "15.250". A longitude
    // of three digits would spill into the blank column 55.
    std::snprintf(buf, sizeof buf, "%6.3f", lon);
    put(49, buf);
    std::snprintf(buf, sizeof buf, "%6.3f", lat);
    put(56, buf);
    // The limit is padded or cut to exactly six characters: "45,5" is written with two blanks
    // behind it.
    put(71, (limit + "      ").substr(0, 6));
    return line;
}

// The list separates its titles with tabs; the report shows the same titles separated by
// semicolons.
const std::string kMuxHeader = "ID\tCH\tNOME\tLON\tLAT\tLIMITE";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// Builds a wanted transmitter from degrees. Polarisation 0 is vertical, 1 horizontal and 2 dual,
// as the excess cases below use them. Without a site name, slot 0 is called SITE0, which is what
// the report lines are compared with.
PdvTransmitter Tx(int slot, double lonDeg, double latDeg, double channel = 21, int pol = 0, double freq = 474,
                  const std::string& site = "") {
    PdvTransmitter t;
    t.slot = slot;
    t.wanted = true;
    t.channel = channel;
    t.lon = lonDeg * 3600;
    t.lat = latDeg * 3600;
    t.freqMHz = freq;
    t.polarisation = pol;
    t.site = site.empty() ? "SITE" + std::to_string(slot) : site;
    return t;
}

// The slot is left unset. Tests that hand fields straight to PdvClass or PdvDabSum must fill it in
// themselves, since the verdict names the best server by slot.
PdvTxField Field(float level, float reverseAzimuth = 0, const std::string& model = "") {
    PdvTxField f;
    f.level = level;
    f.reverseAzimuth = reverseAzimuth;
    f.model = model;
    return f;
}

// Gives each test its own program folder, map and transmitters. A test fills txs and fields,
// writes its lists into the folder, sets hooks if it needs them and then calls Run for the
// description of the check.
class PdvCheck : public ::testing::Test {
protected:
    void SetUp() override {
        map.MapScale = 2000000;
        SetMapWindowGeometry(map, kLon * 3600, kLat * 3600, map.MapScale, 200);
    }

    PdvRun Run() {
        // The field provider looks up one fixed value per slot whatever the place. The at() call
        // throws for a slot without an entry, so asking for a transmitter that should have been
        // skipped makes the test fail. The stop flag is shared with the run, which clears it.
        return PdvRun{app.Path(), map, 4.0, txs, rx,
                      [this](int slot, double, double) { return fields.at(slot); },
                      nullptr, stop, hooks, 1, 256, false};
    }
    // The lists are stored in the Windows code page 1252, while the test texts are UTF-8.
    void Write(const std::string& name, const std::string& text) { app.Write(name, Utf8ToCp1252(text)); }

    test::TempFolder app;
    MapWindow map;
    RxDiscriminationTable rx;
    bool stop = false;
    std::vector<PdvTransmitter> txs;
    std::map<int, PdvTxField> fields;
    PdvRunHooks hooks;
};

// ---- Lists ----

TEST(PdvLists, NumbersColumnsAndFieldsAreReadAsTheListsGiveThem) {
    const PdvList national = ParsePdvList(
        PdvListKind::National, Lines({kMuxHeader, MuxLine(21, 15.25, 38.5, "45,5"), "", "short line"}), "mux.txt");
    // The header and the one point are kept. The blank line is passed over silently, but the short
    // line counts as damaged.
    ASSERT_EQ(national.lines.size(), 2u);
    // Counts the lines of the file rather than those kept, so progress can be measured against the
    // whole list.
    EXPECT_EQ(national.lastIndex, 4);
    EXPECT_EQ(national.lines[0].kind, PdvLineKind::Header);
    EXPECT_EQ(national.lines[0].text, kMuxHeader);
    ASSERT_EQ(national.lines[1].kind, PdvLineKind::Point);
    const PdvPoint& p = national.lines[1].point;
    EXPECT_EQ(national.lines[1].text, MuxLine(21, 15.25, 38.5, "45,5"));
    EXPECT_EQ(p.channel, 21);
    EXPECT_DOUBLE_EQ(p.lon, 15.25 * 3600);
    EXPECT_DOUBLE_EQ(p.lat, 38.5 * 3600);
    EXPECT_DOUBLE_EQ(p.limit, 45.5);
    EXPECT_EQ(national.damaged.count, 1);
    // The number is the one a person sees in the file: the blank third line is counted as well, so
    // the short line is the fourth.
    EXPECT_EQ(national.damaged.first, 4);

    // Foreign: decimal commas in coordinates and limit; azimuth and polarisation trimmed; too few
    // fields and an azimuth beyond 360 left out and counted.
    const PdvList foreign = ParsePdvList(
        PdvListKind::Foreign, Lines({"", "CH\ta\tb\tLON\tLAT\tc\tAZ\tPOL\td\tLIM",
                                     "21\tx\tx\t14,25\t36,05\tx\t 120 \t h \tx\t12,5",
                                     "21\tx\tx\t14.25\t36.05\tx\t\tQ\tx\t50", "21\tx\tx\t14\t36",
                                     "21\tx\tx\t14\t36\tx\t361\tV\tx\t50"}));
    ASSERT_EQ(foreign.lines.size(), 3u);
    EXPECT_EQ(foreign.lines[0].kind, PdvLineKind::Header);
    // This index starts at 0, so the header after one blank line has 1 and the first point has 2.
    // The damaged line number below starts at 1: the line with too few fields is the fifth.
    EXPECT_EQ(foreign.lines[0].count, 1);
    ASSERT_EQ(foreign.lines[1].kind, PdvLineKind::Point);
    EXPECT_EQ(foreign.lines[1].count, 2);
    EXPECT_DOUBLE_EQ(foreign.lines[1].point.lon, 14.25 * 3600);
    EXPECT_DOUBLE_EQ(foreign.lines[1].point.limit, 12.5);
    EXPECT_TRUE(foreign.lines[1].point.azimuthGiven);
    EXPECT_DOUBLE_EQ(foreign.lines[1].point.azimuth, 120);
    // The field " h " is accepted with its blanks and in lower case. The letter Q further down
    // gives an unknown polarisation and does not make its point damaged.
    EXPECT_EQ(foreign.lines[1].point.polarisation, PdvPolarisation::Horizontal);
    EXPECT_FALSE(foreign.lines[2].point.azimuthGiven);
    EXPECT_EQ(foreign.lines[2].point.polarisation, PdvPolarisation::Unknown);
    EXPECT_EQ(foreign.damaged.count, 2);
    EXPECT_EQ(foreign.damaged.first, 5);

    const PdvList t2 = ParsePdvList(PdvListKind::T2National,
                                    Lines({"H", "21\tx\t15\t38\tx\t\tV\t45\t1", "21\tx\t15\t38\tx\t\tV\t45\t0"}));
    // The last field picks the protection ratio of the point: 1 gives 20 dB and 0 gives 12.2 dB.
    EXPECT_DOUBLE_EQ(t2.lines[1].point.ratio, 20);
    EXPECT_DOUBLE_EQ(t2.lines[2].point.ratio, 12.2);
    const PdvList dab = ParsePdvList(PdvListKind::Dab, Lines({"H", "1\tx\t38,1\t15,2\tx\t 03 ROMA\tx\t50"}));
    // In the DAB lists latitude comes before longitude, the reverse of the other lists, so swapped
    // columns would show here.
    EXPECT_DOUBLE_EQ(dab.lines[1].point.lat, 38.1 * 3600);
    EXPECT_DOUBLE_EQ(dab.lines[1].point.lon, 15.2 * 3600);
    // The region is the number at the start of the field; the leading blank and the name after it
    // are dropped.
    EXPECT_EQ(dab.lines[1].point.region, "03");
    // A block with a single digit is padded to two, as in the names of the block lists.
    EXPECT_EQ(DabBlockOf("5A"), "05A");
    EXPECT_EQ(DabBlockOf("12C"), "12C");
}

// A limit or a coordinate that is no number ("n.d.", letters, a cut number) makes its point
// damaged: left out and counted with the file and line named, never a limit of 0 reported
// violated nor a point silently dropped as outside the map. Each list alike.
TEST(PdvLists, ALimitOrCoordinateThatIsNoNumberIsLeftOutAndCounted) {
    // One entry per list format. Its function puts the same longitude, latitude and limit into the
    // columns of that format, so a single table of damages serves all five.
    struct Kind {
        PdvListKind kind;
        std::string header;
        std::function<std::string(const std::string& lon, const std::string& lat, const std::string& limit)> line;
    };
    const std::vector<Kind> kinds = {
        {PdvListKind::National, kMuxHeader,
         [](const std::string& lon, const std::string& lat, const std::string& limit) {
             // MuxLine takes its coordinates as numbers and cannot write letters, so the two
             // fields are overwritten afterwards. Offsets 48 and 55 are columns 49 and 56, and six
             // characters keep the rest in place.
             std::string l = MuxLine(21, 15.25, 38.5, limit);
             l.replace(48, 6, (lon + "      ").substr(0, 6));
             l.replace(55, 6, (lat + "      ").substr(0, 6));
             return l;
         }},
        {PdvListKind::Foreign, "H",
         [](const std::string& lon, const std::string& lat, const std::string& limit) {
             return "21\tx\tx\t" + lon + "\t" + lat + "\tx\t\tV\tx\t" + limit;
         }},
        {PdvListKind::T2National, "H",
         [](const std::string& lon, const std::string& lat, const std::string& limit) {
             return "1\t21\t" + lon + "\t" + lat + "\tx\t\tV\t" + limit + "\t1";
         }},
        {PdvListKind::T2Foreign, "H",
         [](const std::string& lon, const std::string& lat, const std::string& limit) {
             return "1\t21\t" + lon + "\t" + lat + "\tx\t\tx\tV\tx\t" + limit;
         }},
        {PdvListKind::Dab, "H",
         [](const std::string& lon, const std::string& lat, const std::string& limit) {
             return "1\tx\t" + lat + "\t" + lon + "\tx\t03 ROMA\tx\t" + limit;
         }},
    };
    // Each row spoils one of the three values and leaves the other two good, so a point left out
    // can be blamed on that value alone.
    const struct {
        const char* name;
        std::string lon, lat, limit;
    } damages[] = {
        {"a limit n.d.", "15,25", "38,5", "n.d."},
        {"letters in the limit", "15,25", "38,5", "4x"},
        {"an empty limit", "15,25", "38,5", ""},
        {"letters in the longitude", "15,2x", "38,5", "45"},
        {"letters in the latitude", "15,25", "3x,5", "45"},
        {"a word for the latitude", "15,25", "n.d.", "45"},
        // A place off the globe or a limit no field strength can be: just outside and impossible.
        {"a longitude of 181 degrees", "181", "38,5", "45"},
        {"a longitude of another field", "999999", "38,5", "45"},
        {"a latitude of 90,1 degrees", "15,25", "90,1", "45"},
        {"a latitude of -91 degrees", "15,25", "-91", "45"},
        {"a limit of -50,1", "15,25", "38,5", "-50,1"},
        {"a limit above 200", "15,25", "38,5", "200,1"},
        {"a limit of 1e30", "15,25", "38,5", "1e30"},
    };
    int k = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(k++);
        for (const auto& d : damages) {
            SCOPED_TRACE(d.name);
            // The damaged line stands between two good ones. That shows that reading goes on after
            // it, and it fixes the reported number: header 1, good 2, damaged 3.
            const std::string good = kind.line("15,25", "38,5", "45");
            const PdvList list = ParsePdvList(
                kind.kind, Lines({kind.header, good, kind.line(d.lon, d.lat, d.limit), good}), "pdv/list.txt");
            EXPECT_TRUE(list.refusal.empty());
            ASSERT_EQ(list.lines.size(), 3u);
            // Both neighbours must keep their own values; nothing of the damaged line may slip
            // into the point after it.
            for (std::size_t i = 1; i < 3; ++i) {
                EXPECT_DOUBLE_EQ(list.lines[i].point.limit, 45);
                EXPECT_DOUBLE_EQ(list.lines[i].point.lat, 38.5 * 3600);
                EXPECT_DOUBLE_EQ(list.lines[i].point.lon, 15.25 * 3600);
            }
            EXPECT_EQ(list.damaged.count, 1);
            EXPECT_EQ(list.damaged.first, 3);
            // The message names the file without its folder and uses the singular for one line.
            // Two lines give the plural, as a later test shows.
            EXPECT_EQ(DamagedLinesMessage("pdv/list.txt", list.damaged),
                      "list.txt: 1 damaged line left out (the first is line 3).");
        }
        // A list of no point is refused, naming the file.
        const PdvList none = ParsePdvList(kind.kind, Lines({kind.header, kind.line("15,25", "38,5", "n.d.")}),
                                          "pdv/list.txt");
        // With its single point left out, the list is refused as a whole: the header is dropped
        // too, and the refusal takes the place of an empty result.
        EXPECT_EQ(none.refusal, "File not correct...\nlist.txt");
        EXPECT_TRUE(none.lines.empty());
    }
}

// A channel, an azimuth or a protection-ratio flag outside what it can be leaves its point out and
// counted: the check would compare it with no transmitter, aim the receiving antenna nowhere, or
// pick the ratio by a flag the list does not hold.
TEST(PdvLists, AChannelAzimuthOrFlagOutsideItsRangeIsLeftOutAndCounted) {
    // Each case pairs a good line with one that differs from it in a single field, so the count of
    // 1 must come from that field.
    const struct {
        const char* name;
        PdvListKind kind;
        std::string good, damaged;
    } cases[] = {
        {"a negative channel", PdvListKind::Foreign, "21\tx\tx\t14\t36\tx\t30\tV\tx\t50", "-1\tx\tx\t14\t36\tx\t30\tV\tx\t50"},
        {"a channel of 1000", PdvListKind::Foreign, "21\tx\tx\t14\t36\tx\t30\tV\tx\t50", "1000\tx\tx\t14\t36\tx\t30\tV\tx\t50"},
        {"an azimuth of 360,5", PdvListKind::Foreign, "21\tx\tx\t14\t36\tx\t30\tV\tx\t50", "21\tx\tx\t14\t36\tx\t360.5\tV\tx\t50"},
        {"a negative azimuth", PdvListKind::T2Foreign, "1\t21\t14\t36\tx\t30\tx\tV\tx\t50", "1\t21\t14\t36\tx\t-1\tx\tV\tx\t50"},
        {"an azimuth of 1e30", PdvListKind::T2National, "1\t21\t15\t38\tx\t30\tV\t45\t1", "1\t21\t15\t38\tx\t1e30\tV\t45\t1"},
        {"a flag of 2", PdvListKind::T2National, "1\t21\t15\t38\tx\t\tV\t45\t1", "1\t21\t15\t38\tx\t\tV\t45\t2"},
        {"a flag of letters", PdvListKind::T2National, "1\t21\t15\t38\tx\t\tV\t45\t0", "1\t21\t15\t38\tx\t\tV\t45\tyes"},
        {"a negative channel in the mux list", PdvListKind::National, MuxLine(21, 15.25, 38.5, "45,5"),
         MuxLine(-1, 15.25, 38.5, "45,5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string header = c.kind == PdvListKind::National ? kMuxHeader : "H";
        const PdvList list = ParsePdvList(c.kind, Lines({header, c.good, c.damaged, c.good}), "pdv/list.txt");
        EXPECT_TRUE(list.refusal.empty());
        // The header and the two good lines remain.
        EXPECT_EQ(list.lines.size(), 3u);
        EXPECT_EQ(list.damaged.count, 1);
        EXPECT_EQ(list.damaged.first, 3);
    }
    // The flag read as the list writes it: 1 for 20 dB, 0 or empty for 12.2 dB.
    const PdvList flags = ParsePdvList(PdvListKind::T2National,
                                       Lines({"H", "1\t21\t15\t38\tx\t\tV\t45\t", "1\t21\t15\t38\tx\t\tV\t45\t 1 "}));
    // The first line ends in an empty flag field and gets 12.2 dB; the second has its 1 between
    // blanks and gets 20 dB.
    ASSERT_EQ(flags.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(flags.lines[1].point.ratio, 12.2);
    EXPECT_DOUBLE_EQ(flags.lines[2].point.ratio, 20);
}

TEST(PdvLists, FilesAreFoundInAnyLetterCase) {
    test::TempFolder app;
    app.Write("pdv/pdvnazionalimux_3.TXT", "x");
    // The path comes back with the spelling found on disk, not with that of the name asked for,
    // because on a file system that tells cases apart only the former can be opened.
    EXPECT_EQ(FindPdvFile(app.Path() + "/pdv/", NationalMuxListName(3)), app.Path() + "/pdv/pdvnazionalimux_3.TXT");
    EXPECT_FALSE(FindPdvFile(app.Path() + "/pdv/", NationalMuxListName(4)));
}

// ---- DVB-T ----

TEST_F(PdvCheck, NationalPointsAreRedYellowAndGreenByTheirLimit) {
    // At about 111 km to the degree, the transmitter stands some 120 km south of the points.
    txs = {Tx(0, kLon, kLat - 120 / 111.0)};
    fields[0] = Field(40);
    // Worked with the ratio of 21 and red margin of 15 from the excess cases below: 40 + 21 - 30 =
    // 31 is red, 40 + 21 - 46 = 15 is not above the margin and so yellow, and 40 + 21 - 61.5 =
    // -0.5 is green.
    Write("pdv/PDVNazionaliMux_1.txt", Lines({kMuxHeader, MuxLine(21, kLon, kLat, "30", "ROSSO"),
                                              MuxLine(21, kLon, kLat, "46", "GIALLO"),
                                              MuxLine(21, kLon, kLat, "61,5", "VERDE")}));
    PdvRun run = Run();
    const PdvOutcome out = RunPdvt(run);
    ASSERT_TRUE(out.completed);
    // Red and yellow points are written in list order with level and best server added. The
    // foreign section keeps its title even though there is no foreign list.
    const std::string expected = "PDV NAZIONALI\r\n"
                                 "ID;CH;NOME;LON;LAT;LIMITE;NEBW_StudyLevel;NEBW_BestServer\r\n" +
                                 PdvPointLine(MuxLine(21, kLon, kLat, "30", "ROSSO"), 40, "SITE0") + "\r\n" +
                                 PdvPointLine(MuxLine(21, kLon, kLat, "46", "GIALLO"), 40, "SITE0") + "\r\n" +
                                 "\r\nPDV ESTERI\r\n\r\n";
    EXPECT_EQ(out.report, expected);
    EXPECT_NE(out.report.find("ROSSO"), std::string::npos);
    EXPECT_EQ(out.report.find("VERDE"), std::string::npos);
    // The green point is missing from the report but still gets its marker, so the markers number
    // one more than the reported points.
    ASSERT_EQ(out.markers.size(), 3u);
    EXPECT_EQ(out.markers[0].Colour, kPdvRed);
    EXPECT_EQ(out.markers[1].Colour, kPdvYellow);
    EXPECT_EQ(out.markers[2].Colour, kPdvGreen);
}

// A point whose limit is "n.d." is never reported violated, one whose latitude holds letters never
// passed over as outside the map: both are left out, and the check says so naming the list and the
// line; a list of no point is refused by name, the report made of the others.
TEST_F(PdvCheck, PointsThatAreNoPointsAreToldNotReportedNorDropped) {
    txs = {Tx(0, kLon, kLat - 120 / 111.0)};
    fields[0] = Field(40);
    std::string letters = MuxLine(21, kLon, kLat, "30", "LETTERE");
    // Offset 56 is column 57, the second character of the latitude, which turns 38.200 into
    // 3x.200.
    letters.replace(56, 1, "x");
    Write("pdv/PDVNazionaliMux_1.txt", Lines({kMuxHeader, MuxLine(21, kLon, kLat, "n.d.", "ND"), letters,
                                              MuxLine(21, kLon, kLat, "30", "ROSSO")}));
    // This list holds nothing but a damaged point. It must be refused without stopping the check
    // of the first list.
    Write("pdv/PDVNazionaliMux_2.txt", Lines({kMuxHeader, MuxLine(21, kLon, kLat, "n.d.", "ND")}));
    PdvRun run = Run();
    const PdvOutcome out = RunPdvt(run);
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(out.report.find("ND"), std::string::npos);
    EXPECT_EQ(out.report.find("LETTERE"), std::string::npos);
    EXPECT_NE(out.report.find("ROSSO"), std::string::npos);
    // A damaged point gets no marker either, which leaves the one of ROSSO.
    EXPECT_EQ(out.markers.size(), 1u);
    EXPECT_EQ(out.listMessages,
              (std::vector<std::string>{"PDVNazionaliMux_1.txt: 2 damaged lines left out (the first is line 2).",
                                        "File not correct...\nPDVNazionaliMux_2.txt"}));
}

TEST_F(PdvCheck, WithoutListsTheReportHoldsOnlyItsSectionLines) {
    PdvRun run = Run();
    // No lists, no transmitters and no fields: the run still completes with its section titles.
    // The T2 check below writes no titles at all, just one line end.
    EXPECT_EQ(RunPdvt(run).report, "PDV NAZIONALI\r\n\r\nPDV ESTERI\r\n\r\n");
    PdvRun run2 = Run();
    EXPECT_EQ(RunPdvt2(run2, 21).report, "\r\n");
}

TEST_F(PdvCheck, MarkersFollowTheCoChannelTransmittersAndTheMapEdge) {
    // Slot 0 beyond 300 km on channel 21; slot 1 on channel 22.
    txs = {Tx(0, kLon, kLat - 3.0), Tx(1, kLon, kLat - 0.5, 22)};
    // A field of 90 against a limit of 10 would be a clear violation, so whatever keeps these
    // points out of the report is distance, channel or map edge and not the level.
    fields[0] = Field(90);
    fields[1] = Field(90);
    Write("pdv/PDVNazionaliMux_2.txt",
          Lines({kMuxHeader, MuxLine(21, kLon, kLat, "10", "FAR"), MuxLine(23, kLon, kLat, "10", "NOTX"),
                 MuxLine(22, kLon, map.MapNorth / 3600, "10", "EDGE")}));
    PdvRun run = Run();
    const PdvOutcome out = RunPdvt(run);
    ASSERT_EQ(out.markers.size(), 1u);  // NOTX has no co-channel transmitter, EDGE lies on MapNorth
    // The one transmitter on FAR's channel is 3 degrees away, about 333 km. The point is drawn
    // because that transmitter exists, and it is green because the transmitter is too far to
    // count.
    EXPECT_EQ(out.markers[0].Colour, kPdvGreen);
    EXPECT_EQ(out.report.find("FAR"), std::string::npos);
    EXPECT_EQ(out.report.find("EDGE"), std::string::npos);
}

TEST_F(PdvCheck, TiesGoToTheLowerSlotAndCommasBecomePoints) {
    // Equal distances and equal levels leave the slot number as the difference between the two
    // transmitters.
    txs = {Tx(0, kLon, kLat - 0.5), Tx(1, kLon, kLat + 0.5)};
    fields[0] = Field(30);
    fields[1] = Field(30);
    // The third field is not used for the check. Its 12,5 shows that commas become points in the
    // whole reported line, not just in the coordinates.
    Write("pdv/PDVEsteri_21.txt", Lines({"CH\ta\tb\tLON\tLAT\tc\tAZ\tPOL\td\tLIM",
                                         "21\tMALTA\t12,5\t15,5\t38,2\tx\t\t\tx\t40"}));
    PdvRun run = Run();
    const PdvOutcome out = RunPdvt(run);
    // The excess is 30 + 21 - 40 = 11, above 0 and below the margin of 15, so the point is
    // reported.
    EXPECT_NE(out.report.find("21;MALTA;12.5;15.5;38.2;x;;;x;40;30.0;SITE0\r\n"), std::string::npos) << out.report;
    EXPECT_NE(out.report.find("PDV ESTERI\r\nCH;a;b;LON;LAT;c;AZ;POL;d;LIM;NEBW_StudyLevel;NEBW_BestServer\r\n"),
              std::string::npos);
}

TEST(PdvExcess, ForeignDiscriminationAndRedMargins) {
    RxDiscriminationTable rx;
    // The first index is the angle between the point's azimuth and the direction of the
    // transmitter, the second the frequency band. All other entries stay 0, so an angle of 30
    // degrees is the one that gives discrimination.
    rx(30, 3) = 12;  // 474 MHz is band 3
    struct Case {
        const char* what;
        PdvVariant variant;
        bool azimuthGiven;
        double azimuth;
        PdvPolarisation pol;
        int txPol;
        float reverseAzimuth;
        double ratio;
        double d, excess, margin;
    };
    // The excess is level + ratio - d - limit, so the first row gives 19 + 21 - 0 - 30 = 10. A
    // horizontal point against a vertical or dual transmitter gives d = 15. In the second row 12
    // dB for the angle would be added to that, but d is capped at 15.
    const Case cases[] = {
        {"no azimuth, V on vertical", PdvVariant::Dvbt, false, 0, PdvPolarisation::Vertical, 0, 0, 21, 0, 10, 15},
        {"H on vertical, 12 dB off axis: capped", PdvVariant::Dvbt, true, 90, PdvPolarisation::Horizontal, 0, 120, 21, 15,
         -5, 0},
        {"H, no azimuth, dual", PdvVariant::Dvbt, false, 0, PdvPolarisation::Horizontal, 2, 0, 21, 15, -5, 0},
        {"no polarisation", PdvVariant::Dvbt, false, 0, PdvPolarisation::Unknown, 1, 0, 21, 0, 10, 15},
        {"T2: flag 1, V on vertical", PdvVariant::Dvbt2, false, 0, PdvPolarisation::Vertical, 0, 0, 20, 0, 9, 15},
        {"T2: azimuth 90, table 0: margin 0", PdvVariant::Dvbt2, true, 90, PdvPolarisation::Vertical, 0, 90, 20, 0, 9, 0},
        {"T2: azimuth 0 is no direction", PdvVariant::Dvbt2, true, 0, PdvPolarisation::Horizontal, 0, 30, 20, 15, -6, 0},
        {"T2: azimuth 120, no polarisation", PdvVariant::Dvbt2, true, 120, PdvPolarisation::Unknown, 0, 150, 20, 12, -3,
         3},
    };
    // In these rows the red margin is 15 - d, as in the last one with 15 - 12 = 3, but it falls to
    // 0 when azimuth and polarisation are both known, even if d is 0.
    for (const Case& c : cases) {
        PdvPoint p;
        p.limit = 30;
        p.azimuthGiven = c.azimuthGiven;
        p.azimuth = c.azimuth;
        p.polarisation = c.pol;
        p.ratio = c.ratio;
        PdvTransmitter tx = Tx(0, 0, 0, 21, c.txPol);
        // The level is 19 in each case and the reverse azimuth comes from the row, so the
        // transmitter's position, left at 0, plays no part in the angle.
        const PdvExcessResult r = PdvExcess(c.variant, false, p, tx, Field(19, c.reverseAzimuth), rx);
        EXPECT_DOUBLE_EQ(r.d, c.d) << c.what;
        EXPECT_NEAR(r.excess, c.excess, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(r.redMargin, c.margin) << c.what;
    }
}

TEST(PdvClass, RedByAnyTransmittersOwnMarginWhateverTheSlotOrder) {
    RxDiscriminationTable rx;
    PdvPoint p;
    p.limit = 40;
    p.polarisation = PdvPolarisation::Horizontal;  // no azimuth
    // Slot "a" horizontal: d 0, margin 15, excess 10 (under it); slot "b" vertical: d 15,
    // margin 0, excess 1 (above it).
    for (const bool swapped : {false, true}) {
        // The two transmitters exchange slots in the second round. A verdict that depended on
        // which comes first would change between the rounds.
        const int a = swapped ? 1 : 0;
        const int b = swapped ? 0 : 1;
        std::vector<PdvTransmitter> txs(2);
        txs[static_cast<std::size_t>(a)] = Tx(a, 0, 0, 21, 1);
        txs[static_cast<std::size_t>(b)] = Tx(b, 0, 0, 21, 0);
        PdvPointFields f;
        f.marker = true;
        std::vector<PdvTxField> byslot(2);
        byslot[static_cast<std::size_t>(a)] = Field(29);  // 29 + 21 - 40 = 10
        byslot[static_cast<std::size_t>(b)] = Field(35);  // 35 + 6 - 40 = 1
        // The fields are added in rising slot order in both rounds, each labelled with its slot.
        for (int s = 0; s < 2; ++s) {
            byslot[static_cast<std::size_t>(s)].slot = s;
            f.fields.push_back(byslot[static_cast<std::size_t>(s)]);
        }
        const PdvVerdict v = PdvClass(PdvVariant::Dvbt, false, p, txs, f, rx);
        // The transmitter with the largest excess alone would give yellow, since 10 is under its
        // margin of 15. The other one, with an excess of 1 over a margin of 0, makes the point
        // red.
        EXPECT_EQ(v.cls, PdvClassKind::Red) << swapped;
        EXPECT_EQ(v.bestSlot, a) << swapped;  // the report keeps the largest excess
        // The level reported is that of the best slot, 29, although the other transmitter's field
        // of 35 is stronger.
        EXPECT_FLOAT_EQ(v.level, 29) << swapped;
    }
}

TEST_F(PdvCheck, AStopEndsTheRunWithoutAReport) {
    txs = {Tx(0, kLon, kLat - 0.5)};
    fields[0] = Field(90);
    Write("pdv/PDVNazionaliMux_1.txt", Lines({kMuxHeader, MuxLine(21, kLon, kLat, "30")}));
    Write("pdv/PDVEsteri_21.txt", Lines({"H", "21\tx\tx\t15.5\t38.2\tx\t\t\tx\t40"}));
    // The run must clear the flag when it starts; otherwise it would end at once and the national
    // point would not be drawn.
    stop = true;  // a request left from before does not count
    int yields = 0;
    hooks.yield = [&](bool) {
        // The number depends on how often the run yields. If that changes, 60 may fall into
        // another pass or not be reached at all, and then the run would complete.
        if (++yields == 60) stop = true;  // during the foreign pass
    };
    PdvRun run = Run();
    const PdvOutcome out = RunPdvt(run);
    EXPECT_FALSE(out.completed);
    EXPECT_TRUE(out.report.empty());
    // The request is used up, so that it does not end the next run.
    EXPECT_FALSE(stop);
    EXPECT_EQ(out.markers.size(), 1u);  // the national point was drawn
}

// ---- DVB-T2 ----

TEST_F(PdvCheck, T2PointsUseTheirOwnRatioAndTheProgressStepsEvery200Lines) {
    txs = {Tx(0, kLon, kLat - 0.5, 34), Tx(1, kLon, kLat + 0.5, 40)};
    // Slot 1 is not wanted and has no entry in fields, so a check that asked for its field would
    // end in an exception.
    txs[1].wanted = false;
    fields[0] = Field(30);
    std::vector<std::string> lines = {"ID\tCH\tLON\tLAT\tx\tAZ\tPOL\tLIM\tFLAG", "1\t34\t15.5\t38.2\tx\t\tV\t45\t1",
                                      "2\t34\t15.5\t38.2\tx\t\tV\t45\t0", "3\t34\t15.5\t38.2\tx\t90\tV\t45\t1"};
    while (lines.size() < 450) lines.push_back("9\t34\t1\t1\tx\t\tV\t45\t1");  // outside the map
    // The list is filled up to 450 lines, the header included. The added points at 1 degree east
    // and north lie outside the map: they count for the progress but get no marker.
    Write("pdv/PDVNazionali_34.txt", Lines(lines));
    std::vector<std::string> texts;
    hooks.progress = [&](double, const std::string& t) { texts.push_back(t); };
    PdvRun run = Run();
    const PdvOutcome out = RunPdvt2(run, 34);
    ASSERT_TRUE(out.completed);
    // The position must be 0, so the report begins with these lines and nothing comes before them.
    EXPECT_EQ(out.report.find("PDV NAZIONALI\r\nID;CH;LON;LAT;x;AZ;POL;LIM;FLAG;NEBW_StudyLevel;NEBW_BestServer\r\n"
                              "1;34;15.5;38.2;x;;V;45;1;30.0;SITE0\r\n3;34;15.5;38.2;x;90;V;45;1;30.0;SITE0\r\n"),
              0u)
        << out.report;
    EXPECT_EQ(out.report.find("2;34"), std::string::npos);  // -2.8: green
    ASSERT_EQ(out.markers.size(), 3u);
    // The second point, with flag 0, has 30 + 12.2 - 45 = -2.8. It is green: drawn between these
    // two and not reported.
    EXPECT_EQ(out.markers[0].Colour, kPdvYellow);  // 30 + 20 - 45 = 5 under margin 15
    EXPECT_EQ(out.markers[2].Colour, kPdvRed);     // azimuth and polarisation known: margin 0
    EXPECT_EQ(texts, (std::vector<std::string>{"Check National PDV - Mux 34 -  44.4%",
                                               "Check National PDV - Mux 34 -  88.9%"}));
}

// ---- DAB ----

TEST_F(PdvCheck, DabSumsPowersAndReportsReachedLimits) {
    // DAB transmitters carry channel 0 and are found by their frequency, which is the one of block
    // 12A.
    txs = {Tx(0, kLon, kLat - 0.5, 0, 0, 223.936, "DINNAMMARE"), Tx(1, kLon, kLat + 0.5, 0, 0, 223.936, "SCILLA")};
    fields[0] = Field(60, 0, "ITU-R1812-6");
    fields[1] = Field(60, 0, "ITU-R1546-6");
    // The model behind the value is kept apart from the model chosen for the path. The report
    // shows a model for the best server, and the run leaves one in force.
    fields[0].chosenModel = "ITU-R1812-6";
    fields[1].chosenModel = "ITU-R1546-6";
    const std::string header = "N\tNOME\tLAT\tLON\tx\tREG\tx\tLIM";
    Write("pdv/dab/PDVnazionali_12A.txt",
          Lines({header, "1\tA\t38,2\t15,5\tx\t03\tx\t70", "2\tB\t38.2\t15.5\tx\t19\tx\t63,0",
                 "3\tC\t38.2\t15.5\tx\t19\tx\t70", "4\tD\t38.2\t15.5\tx\t19\tx\t64"}));
    Write("pdv/dab/PDVesteri_12A.txt", Lines({header, "5\tE\t38.2\t15.5\tx\t03\tx\t70"}));
    PropagationSettings prop;
    prop.PropModelName = "ITU-R1812-6";
    PdvDabArgs args;  // region 3 left out, 500 km, violated points only
    PdvRun run = Run();
    const PdvOutcome out = RunPdvDab(run, "12A", args, prop);
    ASSERT_TRUE(out.completed);
    // Two equal fields of 60 add as powers: 10 * log10(10^6 + 10^6) = 63.01, about 3 dB above
    // either of them.
    const double P = 10 * std::log10(2e6);
    const std::string expected =
        "\r\nPDV NAZIONALI NON RISPETTATI\r\n"
        "N;NOME;LAT;LON;x;REG;x;LIM;NEBW_StudyLevel;NEBW_BestServer;NEBW_BestServerLevel;NEBW_BestServerPropagModel\r\n"
        "2;B;38.2;15.5;x;19;x;63.0;63.0;DINNAMMARE;60.0;ITU-R1812-6\r\n"
        "\r\nPDV ESTERI NON RISPETTATI\r\n"
        "N;NOME;LAT;LON;x;REG;x;LIM;NEBW_StudyLevel;NEBW_BestServer;NEBW_BestServerLevel;NEBW_BestServerPropagModel\r\n"
        "\r\n";
    EXPECT_GT(P, 63.0);  // the sum of B is above its limit ...
    // Point B appears with 63.0 as both limit and level, because the sum of 63.01 is rounded for
    // the report after the comparison. C and D have limits of 70 and 64 that the sum does not
    // reach. With equal levels the lower slot is named as best server.
    EXPECT_EQ(out.report, expected);
    // ... and the foreign point of region 03 is evaluated: green, not reported. Point A is left out.
    ASSERT_EQ(out.markers.size(), 4u);
    // The markers are B, C and D from the national list and then E from the foreign one. Region 3
    // is excluded in the national list alone.
    EXPECT_EQ(out.markers[0].Colour, kPdvDabRed);  // B: P > 63
    EXPECT_EQ(out.markers[2].Colour, kPdvGreen);
    // The run changes the settings handed to it, and they stay changed afterwards: a caller that
    // needs its own values must keep a copy.
    EXPECT_EQ(prop.PropTimePercent, 1);
    EXPECT_EQ(prop.PropClutter, 2);
    EXPECT_FLOAT_EQ(prop.PropRxHeight, 10);
    // The model left behind is that of slot 1, the last transmitter evaluated, and not that of the
    // best server in slot 0.
    EXPECT_EQ(prop.PropModelName, "ITU-R1546-6");
    EXPECT_EQ(out.modelInForce, "ITU-R1546-6");
}

TEST(PdvDabSum, ClassesAndBestServer) {
    struct Case {
        const char* what;
        std::vector<float> levels;
        double limit;
        std::int32_t colour;
        double summed;
        int best;
    };
    // A sum equal to the limit already counts as reached. A point with no field in range, or with
    // nothing but -99, is grey and has no best server, although 0 and -99 are above the limits
    // chosen for those rows.
    const Case cases[] = {
        {"two 60.0", {60, 60}, 70, kPdvGreen, 10 * std::log10(2e6), 0},
        {"P = L", {60}, 60, kPdvDabRed, 60, 0},
        {"none in range", {}, -10, kPdvDabGrey, 0, -1},
        {"only -99", {-99}, -200, kPdvDabGrey, -99, -1},
        {"the stronger second", {50, 55}, 80, kPdvGreen, 10 * std::log10(1e5 + std::pow(10.0, 5.5)), 1},
    };
    for (const Case& c : cases) {
        PdvPointFields f;
        f.marker = true;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            PdvTxField t = Field(c.levels[i], 0, "M" + std::to_string(i));
            // The index serves as slot, so the expected best server is the position in the list of
            // levels.
            t.slot = static_cast<int>(i);
            f.fields.push_back(t);
        }
        const PdvDabVerdict v = PdvDabSum(f, c.limit);
        EXPECT_EQ(v.colour, c.colour) << c.what;
        // The levels are stored as float, so the sum is compared with a small tolerance.
        EXPECT_NEAR(v.summed, c.summed, 1e-4) << c.what;
        EXPECT_EQ(v.bestSlot, c.best) << c.what;
    }
    // Shows the rounding that makes 63.0103 appear as 63.0 in the report.
    EXPECT_EQ(FormatNumber(10 * std::log10(2e6), "#0.0"), "63.0");
}

TEST_F(PdvCheck, DabRadiusIsStrictGreyPointsAreNeverReportedAndProgressStepsEvery100Lines) {
    // The transmitter stands on the very place of the points, so the distance is exactly 0 and can
    // be set equal to the radius.
    txs = {Tx(0, kLon, kLat, 0, 0, 223.936)};
    fields[0] = Field(80);
    std::vector<std::string> lines = {"N\tNOME\tLAT\tLON\tx\tREG\tx\tLIM"};
    while (lines.size() < 250) lines.push_back("9\tX\t38.2\t15.5\tx\t19\tx\t50");
    Write("pdv/dab/PDVnazionali_12A.txt", Lines(lines));
    std::vector<std::string> texts;
    hooks.progress = [&](double, const std::string& t) { texts.push_back(t); };
    const double km = GeodesicDistance(kLat * 3600, 38.2 * 3600, kLon * 3600, 15.5 * 3600) / 1000;
    EXPECT_EQ(km, 0);
    PropagationSettings prop;
    PdvDabArgs args;
    // The radius is set directly, since the dialog accepts no 0. A distance counts if it is
    // smaller than the radius, and 0 is not smaller than 0, which leaves every point without a
    // transmitter.
    args.pdvray = 0;  // exactly the distance: not counted
    args.expallpdv = true;
    PdvRun run = Run();
    const PdvOutcome out = RunPdvDab(run, "12A", args, prop);
    EXPECT_EQ(out.report.find("9;X"), std::string::npos);  // grey, even with every point reported
    // The list has 250 lines and one of them is the header, so 249 points are drawn, grey as they
    // are.
    ASSERT_EQ(out.markers.size(), 249u);
    EXPECT_EQ(out.markers[0].Colour, kPdvDabGrey);
    EXPECT_EQ(texts, (std::vector<std::string>{"Check National PDV - Mux 12A -  40.0%",
                                               "Check National PDV - Mux 12A -  80.0%"}));
    // Stopped: no report, the markers so far kept.
    texts.clear();
    args.pdvray = 500;
    // Yields without a repaint are ignored, so the stop falls on the first progress step. A
    // request already made is kept.
    hooks.yield = [&](bool repaint) { stop = stop || repaint; };  // at the first progress step
    PdvRun stopped = Run();
    const PdvOutcome out2 = RunPdvDab(stopped, "12A", args, prop);
    EXPECT_FALSE(out2.completed);
    EXPECT_TRUE(out2.report.empty());
    // The header and 99 points make up the first 100 lines, and the stop takes effect there.
    EXPECT_EQ(out2.markers.size(), 99u);  // up to the first progress step's yield
}

// ---- All cores ----

TEST_F(PdvCheck, AllCoresGiveThePlainWalksResults) {
    // One transmitter of each polarisation, all on one channel, so that every point has several
    // fields to compare.
    txs = {Tx(0, kLon - 0.3, kLat, 21, 0, 474, "A"), Tx(1, kLon + 0.4, kLat - 0.2, 21, 1, 474, "B"),
           Tx(2, kLon, kLat + 0.3, 21, 2, 474, "C")};
    rx = ComputeRxDiscriminationTable();
    std::vector<std::string> national = {kMuxHeader}, foreign = {"H"}, dab = {"N\tNOME\tLAT\tLON\tx\tREG\tx\tLIM"};
    // The points form a grid of 37 columns and 19 rows around the map centre, with limits from 40
    // to 70, so that reached and unreached limits are mixed.
    for (int i = 0; i < 700; ++i) {
        const double lon = kLon - 1.5 + (i % 37) * 0.08;
        const double lat = kLat - 1.5 + (i / 37) * 0.16;
        const int limit = 40 + i % 31;
        national.push_back(MuxLine(21, lon, lat, std::to_string(limit)));
        char buf[128];
        // Azimuths spread round the circle, and the polarisation goes through horizontal, vertical
        // and none, so the points take different branches of the discrimination.
        std::snprintf(buf, sizeof buf, "21\tP%d\tx\t%.3f\t%.3f\tx\t%d\t%s\tx\t%d", i, lon, lat, (i * 7) % 360,
                      i % 3 == 0 ? "H" : i % 3 == 1 ? "V" : "", limit);
        foreign.push_back(buf);
        // The regions run from 1 to 20. Region 3, excluded by default, therefore takes 35 of the
        // 700 points out of the national DAB list.
        std::snprintf(buf, sizeof buf, "%d\tP\t%.3f\t%.3f\tx\t%02d\tx\t%d", i, lat, lon, i % 20 + 1, limit);
        dab.push_back(buf);
    }
    Write("pdv/PDVNazionaliMux_1.txt", Lines(national));
    Write("pdv/PDVEsteri_21.txt", Lines(foreign));
    Write("pdv/dab/PDVnazionali_12A.txt", Lines(dab));
    Write("pdv/dab/PDVesteri_12A.txt", Lines(dab));
    // Several workers call this at once. It reads txs and writes nothing shared, and a replacement
    // must keep to that.
    const PdvFieldFunction field = [this](int slot, double lon, double lat) {
        const PdvTransmitter& t = txs[static_cast<std::size_t>(slot)];
        const double km = GeodesicDistance(t.lat, lat, t.lon, lon) / 1000;
        PdvTxField f;
        // The level falls with distance, 95 at the site and 55 at 99 km, and the slot is
        // subtracted so that equal distances do not give equal levels.
        f.level = static_cast<float>(95 - 20 * std::log10(km + 1) - slot);
        f.reverseAzimuth = static_cast<float>(std::fmod(lon + lat + slot * 97, 360.0));
        // The model changes with the longitude, so the one left in force depends on which point is
        // taken as the last. A result that followed the order in which workers finish would show
        // up here.
        f.model = f.chosenModel = std::fmod(lon, 3.0) < 1.5 ? "ITU-R1546-6" : "ITU-R1812-6";
        return f;
    };
    // Runs both checks either as the plain walk or with eight workers. Chunks of 64 points are
    // small enough to split each list of 700 over several workers.
    auto runAll = [&](bool plain, PixelSurface& picture, std::string& modelLeft) {
        PdvRun run = Run();
        run.field = field;
        run.plainWalk = plain;
        run.workers = 8;
        run.chunkPoints = 64;
        run.picture = &picture;
        PropagationSettings prop;
        // The elements of a braced list are evaluated from left to right, so the DVB-T markers are
        // painted first and the DAB markers over them, the same way in both runs.
        std::vector<PdvOutcome> outs = {RunPdvt(run), RunPdvDab(run, "12A", PdvDabArgs{}, prop)};
        modelLeft = prop.PropModelName;
        return outs;
    };
    // The picture has the 200 pixels of the map window times the scale of 4.0 that Run passes.
    PixelSurface plainPicture(800, 800), fastPicture(800, 800);
    std::string plainModel, fastModel;
    const std::vector<PdvOutcome> plain = runAll(true, plainPicture, plainModel);
    const std::vector<PdvOutcome> fast = runAll(false, fastPicture, fastModel);
    for (std::size_t k = 0; k < plain.size(); ++k) {
        EXPECT_TRUE(fast[k].completed);
        EXPECT_EQ(fast[k].report, plain[k].report) << k;
        // The sizes must agree before the loop below may use one index for both lists.
        ASSERT_EQ(fast[k].markers.size(), plain[k].markers.size()) << k;
        for (std::size_t i = 0; i < plain[k].markers.size(); ++i)
            EXPECT_EQ(fast[k].markers[i].Colour, plain[k].markers[i].Colour) << k << " " << i;
        EXPECT_EQ(fast[k].modelInForce, plain[k].modelInForce) << k;
    }
    // Guards the comparison: two empty reports would be equal as well.
    EXPECT_NE(plain[0].report.find(";A\r\n"), std::string::npos);  // the lists give reported points
    EXPECT_EQ(fastModel, plainModel);
    // Where markers overlap, the one painted last shows. Equal pixels therefore prove the same
    // painting order, which the list of colours alone does not.
    EXPECT_TRUE(std::equal(plainPicture.Data(), plainPicture.Data() + 800 * 800, fastPicture.Data()));
}

// ---- Markers and delivery ----

TEST(PdvMarkers, CornersRoundHalvesToEvenAndTheOutlineIsDarker) {
    MapWindow map;
    // The marker size follows from the map scale. The half cells put the corners exactly between
    // two pixels, where the way of rounding matters.
    map.MapScale = 400000;  // a = 2.5, b = 3.5 cells
    SetMapWindowGeometry(map, kLon * 3600, kLat * 3600, map.MapScale, 200);
    const auto c = PdvMarkerCorners(map, 1.0, kLon * 3600, kLat * 3600);
    // At the centre x is 100: 97.5 and 102.5 go to the even pixels, 98 and 102.
    const double Y = 200 - GeoToPixel(map, kLon * 3600, kLat * 3600).y;
    // The default rounding mode of nearbyint takes a half to the even neighbour, as the code under
    // test must. Rounding halves upwards would give 103 instead of 102 on the right side.
    const int top = static_cast<int>(std::nearbyint(Y - 3.5));
    const int bottom = static_cast<int>(std::nearbyint(Y + 3.5));
    // The corners go round the marker: top left, bottom left, bottom right, top right.
    EXPECT_EQ(c[0], (PixelCorner{98, top}));
    EXPECT_EQ(c[1], (PixelCorner{98, bottom}));
    EXPECT_EQ(c[2], (PixelCorner{102, bottom}));
    EXPECT_EQ(c[3], (PixelCorner{102, top}));
    PixelSurface picture(200, 200);
    PaintPdvMarker(picture, c, kPdvYellow, kPdvOutlineDvbt);
    EXPECT_EQ(picture.ColourAt(100, 100), kPdvYellow);
    // The outline lies on the corner pixels themselves and belongs to the marker, so the first
    // pixel beyond it, at 103, still has the white of the empty surface.
    EXPECT_EQ(picture.ColourAt(98, top), Darken(kPdvYellow, 0.6f));
    EXPECT_EQ(picture.ColourAt(102, bottom), Darken(kPdvYellow, 0.6f));
    EXPECT_EQ(picture.ColourAt(103, 100), 0xFFFFFF);
}

TEST(PdvReport, AReportInUseIsNeitherWrittenNorOpened) {
    test::TempFolder app;
    ScriptedInteraction ui;
    const std::string path = PdvReportPath(app.Path());
    EXPECT_EQ(DeliverPdvReport(path, "PDV NAZIONALI\r\nè\r\n", ui), PdvDelivery::Opened);
    // The accented letter, two bytes in the UTF-8 source text, is stored as the single byte of
    // code page 1252.
    EXPECT_EQ(*ReadFileBytes(path), "PDV NAZIONALI\r\n\xE8\r\n");
    EXPECT_EQ(ui.launched, std::vector<std::string>{path});
    EXPECT_EQ(ui.statusTexts, std::vector<std::string>{kExportedFileStatus + path}) << "the file is named on the status strip";
    // A lock file of this name beside the report marks it as open in another program.
    app.Write(".~lock.pdvtableout.csv#", "x");
    EXPECT_EQ(DeliverPdvReport(path, "NEW\r\n", ui), PdvDelivery::InUse);
    // The old report must survive unchanged: nothing is written, nothing is launched a second
    // time, and one message tells the user.
    EXPECT_EQ(*ReadFileBytes(path), "PDV NAZIONALI\r\n\xE8\r\n");
    EXPECT_EQ(ui.launched.size(), 1u);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(PdvDabReportPath(app.Path(), 1234).find("pdvtableout1234.csv"), std::string::npos);
}

// The check's radius is the radius box's number; a box that holds none is refused naming it.
TEST(PdvDialogArgs, TheRadiusBoxIsReadWhole) {
    // Blanks around the number are dropped, and the one in 1 000.0 is read as a thousands
    // separator. The ends of the range, 1 and 1000, are themselves accepted.
    const std::pair<const char*, double> read[] = {{"500", 500}, {" 1 000.0 ", 1000}, {"1", 1}};
    for (const auto& [text, km] : read) {
        PdvDialogChoice choice;
        choice.rdcpdv = text;
        EXPECT_EQ(PdvDabArgsOf(choice).pdvray, km) << text;
    }
    // The blank in "5 6" separates no thousands, so it is refused and not read as 56. The values
    // 0.9 and 1000.5 lie just outside the range, and the large exponents must be refused rather
    // than turned into infinity or 0.
    for (const char* text : {"5 6", "12abc", "12,5", "1e39", "1e300", "1e-400", "abc", "5d3", "", "500 km", "-1", "0", "-0", "0.9", "1000.5"}) {
        PdvDialogChoice choice;
        choice.rdcpdv = text;
        try {
            PdvDabArgsOf(choice);
            // Reached when no exception came, that is when a text that should be refused was read
            // as a number.
            ADD_FAILURE() << text << " was read";
        } catch (const std::invalid_argument& refusal) {
            // The exception carries the same text as the box's own refusal, so the user reads one
            // wording wherever the check is made.
            EXPECT_EQ(refusal.what(), *BoxRefusal(PdvRadiusBox(text))) << text;
            // Searching backwards from position 0 can match at the start alone, so the message
            // must begin with the caption of the box.
            EXPECT_EQ(std::string(refusal.what()).rfind("\"Raggio di Calcolo PDV (Km)\": ", 0), 0u) << refusal.what();
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
