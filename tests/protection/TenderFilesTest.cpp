// The DVB-T2 tender files: list reading, station files, the merge and the whole run.

#include "protection/TenderFiles.h"

#include "core/Geodesy.h"
#include "core/TextFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <stdexcept>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// A field that names its slot and percentage of time: 40 + slot + percentage / 100 dBµV/m.
float FakeField(int slot, double, double, int timePercent) {
    // The position is ignored, so a value in a file names just the slot and the percentage that
    // made it: slot 3 gives 43.10 at 10 %, 43.50 at 50 % and 43.01 at 1 %.
    return 40.0f + static_cast<float>(slot) + static_cast<float>(timePercent) / 100.0f;
}

// Slots count from 0, while the station files are numbered from 1, so Tx(3) writes pdvNaz-04.csv.
// Polarisation 0, 1 and 2 come out as V, H and M. Coordinates are in arc seconds: the longitude is
// 55662 and the latitude 137370.
TenderTransmitter Tx(int slot, int polarisation = 0) {
    // DINNAMMARE, 15°27'42'' E 38°09'30'' N.
    return {slot, "RAI" + std::to_string(slot), polarisation, "21", 15 * 3600 + 27 * 60 + 42.0, 38 * 3600 + 9 * 60 + 30.0};
}

constexpr const char* kNational =
    "regione;id;lon;lat\r\n"
    "19;MESSINA-1;15.5500;38.1900\r\n"
    "\r\n"
    "18;REGGIO-1;15.6500;38.1100\r\n";
// The id, longitude and latitude stand in fields 1, 2 and 3, counted from 0, as in the national
// list. The lines end in a bare LF here, so a run over all three lists meets both kinds of line
// end.
constexpr const char* kForeign = "r;id;lon;lat\nMT;GOZO-1;14.2500;36.0500\n";
// This layout differs from the other two: the id is field 0, and the longitude and latitude are
// fields 3 and 4. A reader using the national columns would take the cell name for a longitude.
constexpr const char* kPopulation =
    "id;pop;cell;lon;lat\n"
    "px1;1200;1kmN4229E4876;15.5400;38.1800\n";

// A missing file reads as a marker text, so a comparison with an empty string passes only when the
// file exists and is empty.
std::string Read(const std::string& path) { return ReadFileBytes(path).value_or("<missing>"); }

// Each case feeds raw bytes to the reader and compares the points kept, their coordinate texts and
// the number of lines left out. The coordinate texts matter because the station files repeat them
// as written instead of formatting the numbers again.
TEST(TenderList, ReadsPointsAsTheListLayoutSays) {
    // The three vectors run in parallel, one entry for each point expected, in list order. Lines
    // that are empty do not belong in skipped, which counts lines that hold something but give no
    // point.
    struct Case {
        const char* name;
        TenderList list;
        const char* text;
        std::vector<std::string> ids, lonTexts, latTexts;
        int skipped;
    };
    // The header is the first line that is not empty, so its own content is not checked and "h"
    // will do. In the case with a short line, ";A;15" has no field 3 for the latitude and is
    // counted, while the empty line before it is not.
    const std::vector<Case> cases{
        {"national, CR LF lines, an empty line", TenderList::National, kNational,
         {"MESSINA-1", "REGGIO-1"}, {"15.5500", "15.6500"}, {"38.1900", "38.1100"}, 0},
        {"foreign, LF lines", TenderList::Foreign, kForeign, {"GOZO-1"}, {"14.2500"}, {"36.0500"}, 0},
        {"population: id 0, lon 3, lat 4", TenderList::Population, kPopulation,
         {"px1"}, {"15.5400"}, {"38.1800"}, 0},
        {"header after empty lines, no end on the last line", TenderList::National, "\n\r\nh\n;A;15;38",
         {"A"}, {"15"}, {"38"}, 0},
        {"a CR alone is an empty line, short lines are skipped", TenderList::National, "h\r\n\r\n;A;15\r\n;B;15;38",
         {"B"}, {"15"}, {"38"}, 1},
        {"the header only", TenderList::Population, "id;pop;cell;lon;lat\r\n", {}, {}, {}, 0},
        {"CR line ends", TenderList::National, "h\r19;A;15;38\r19;B;15.5;38\r", {"A", "B"}, {"15", "15.5"},
         {"38", "38"}, 0},
        {"CR LF and LF mixed", TenderList::Foreign, "h\r\nMT;A;15;38\nMT;B;15.5;38\r\n", {"A", "B"}, {"15", "15.5"},
         {"38", "38"}, 0},
        {"a byte-order mark", TenderList::Population, "\xEF\xBB\xBFid;pop;cell;lon;lat\r\npx1;1;c;15;38\r\n", {"px1"},
         {"15"}, {"38"}, 0},
        {"a coordinate of letters", TenderList::National, "h\n;A;1x;38\n;B;15;38\n", {"B"}, {"15"}, {"38"}, 1},
        // Coordinates off the globe are damage, the edges of the globe are not.
        {"a latitude beyond the pole", TenderList::National, "h\n;A;15;91\n;B;15;38\n", {"B"}, {"15"}, {"38"}, 1},
        {"a longitude beyond 180", TenderList::Foreign, "h\nMT;A;-180.5;38\nMT;B;15;38\n", {"B"}, {"15"}, {"38"}, 1},
        {"the edges", TenderList::Population, "h\nE;1;c;180;-90\nW;1;c;-180;90\n", {"E", "W"}, {"180", "-180"},
         {"-90", "90"}, 0},
        // The lists are not quoted: a quoted id that held a ";" was cut by it, and every column
        // after it moved (here the point's own field 2 would be read as its longitude).
        {"a quoted id holding the separator", TenderList::Population,
         "h\n\"px;1\";9;9;15;38\npx2;1;c;15.5;38.5\n", {"px2"}, {"15.5"}, {"38.5"}, 1},
        {"a quoted field after the coordinates", TenderList::National, "h\n19;A;15;38;\"Reggio; Calabria\"\n",
         {}, {}, {}, 1},
        {"a quoted id without a separator is kept as written", TenderList::National, "h\n19;\"A 1\";15;38\n",
         {"\"A 1\""}, {"15"}, {"38"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TenderListRead read = ReadTenderList(c.text, c.list);
        EXPECT_TRUE(read.hasHeader);
        // A wrong count has to end the test here, because the loop below indexes the points by the
        // expected ids and would run past the end of a shorter list.
        ASSERT_EQ(read.points.size(), c.ids.size());
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(read.points[i].id, c.ids[i]);
            EXPECT_EQ(read.points[i].lonText, c.lonTexts[i]);
            EXPECT_EQ(read.points[i].latText, c.latTexts[i]);  // no CR left at the end of the last field
        }
        EXPECT_EQ(read.skipped, c.skipped);
    }
    // The texts are decimal degrees but the numbers are kept in arc seconds: 15.5500 becomes 55980
    // and 38.1900 becomes 137484.
    const TenderListRead read = ReadTenderList(kNational, TenderList::National);
    EXPECT_DOUBLE_EQ(read.points[0].lon, 15.55 * 3600);
    EXPECT_DOUBLE_EQ(read.points[0].lat, 38.19 * 3600);
    // A text of nothing but line ends has no header, which sets it apart from a list that has a
    // header and no points.
    EXPECT_FALSE(ReadTenderList("\r\n\n", TenderList::National).hasHeader);
}

// The radius is an exclusive limit: a point gets a field value only when it lies nearer than the
// radius. Beyond that the value is the fixed text -200.00 and the field is not computed at all.
TEST(TenderValue, PointsAtTheRadiusOrFartherGetMinus200) {
    const TenderTransmitter tx = Tx(0);
    // The texts and the arc seconds are given separately and must agree by hand here, since no
    // list reader fills this point.
    TenderPoint point{"P", "15.46", "40.86", 15.46 * 3600, 40.86 * 3600};  // just under 300 km north
    const double km = GeodesicDistance(tx.lat, point.lat, tx.lon, point.lon) / 1000;
    // The two radii tried below, 299 and 300 km, have to fall on either side of this distance. If
    // the geodesy gave another figure, the expectations after it would mean nothing, so the test
    // stops.
    ASSERT_GT(km, 299.5);
    ASSERT_LT(km, 300);
    int calls = 0;
    // Counting the calls shows whether a point was turned away by its distance before the field
    // was asked for, which the returned text alone would not tell.
    const TenderFieldFunction field = [&](int slot, double lon, double lat, int t) {
        ++calls;
        return FakeField(slot, lon, lat, t);
    };
    EXPECT_EQ(TenderValue(tx, point, 299, 10, field), "-200.00");
    EXPECT_EQ(calls, 0);
    // Slot 0 at 10 % gives 40 + 0 + 0.10, printed with two decimals. The counter then stands at 1,
    // so one value costs one field computation.
    EXPECT_EQ(TenderValue(tx, point, 300, 10, field), "40.10");
    EXPECT_EQ(calls, 1);
    // With the default 300 km: a point 300 km away or farther.
    TenderPoint far{"F", "15.46", "41.00", 15.46 * 3600, 41.0 * 3600};
    EXPECT_EQ(TenderValue(tx, far, 300, 10, field), "-200.00");
}

// A station text is a header and one line for each point, joined by CR LF with no line end after
// the last one. The latitude is written before the longitude, the reverse of the order in the
// lists.
TEST(TenderStationText, LinesCarryTheStationTheInputTextsAndTheValues) {
    struct Case {
        const char* name;
        TenderList list;
        int polarisation;
        const char* text;
        std::string expected;
    };
    // The list decides the percentages of time and thus the value columns: 10 % for the national
    // list, 1 % for the foreign one, 50 % and then 10 % for the population. The polarisation
    // varies along with it so that each of the three letters appears once.
    const std::vector<Case> cases{
        {"national, vertical", TenderList::National, 0, kNational,
         "id_impianto;pol;ch;id_pdv;latit;longit;c10\r\n"
         "RAI3;V;21;MESSINA-1;38.1900;15.5500;43.10\r\n"
         "RAI3;V;21;REGGIO-1;38.1100;15.6500;43.10"},
        {"foreign, horizontal, 1 %", TenderList::Foreign, 1, kForeign,
         "id_impianto;pol;ch;id_pdv;latit;longit;c1\r\n"
         "RAI3;H;21;GOZO-1;36.0500;14.2500;43.01"},
        {"population, dual: eight fields, 50 % then 10 %", TenderList::Population, 2, kPopulation,
         "id_impianto;pol;ch;id_pixel;latit;longit;c50;c10\r\n"
         "RAI3;M;21;px1;38.1800;15.5400;43.50;43.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TenderStationText(c.list, ReadTenderList(c.text, c.list), Tx(3, c.polarisation), 300, FakeField),
                  c.expected);
    }
    // A list that could not be read gives an empty text without even a header. In a whole run this
    // leaves a merged file holding a single line end.
    EXPECT_EQ(TenderStationText(TenderList::National, std::nullopt, Tx(0), 300, FakeField), "");
}

// Merging takes one station file at a time. The first replaces the merged file whole, header
// included; a later one loses its header line and is added at the end with one more CR LF. Nothing
// but the flag tells the two apart, so a wrong flag would either drop earlier stations or keep
// lines of an old run.
TEST(TenderMerge, MergesByteForByte) {
    struct Case {
        const char* name;
        const char* merged;   // nullptr: no merged file
        const char* station;  // nullptr: no station file
        bool first;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"first: the station file becomes the merged file", "OLD\r\n", "H\r\nA\r\n", true, "H\r\nA\r\n"},
        {"later: lines after the header, one more line end", "H\r\nA\r\n", "H\r\nB\r\n", false, "H\r\nA\r\nB\r\n\r\n"},
        {"later, merged file missing", nullptr, "H\r\nB\r\n", false, "B\r\n\r\n"},
        {"later, station file missing reads as empty", "H\r\nA\r\n", nullptr, false, "H\r\nA\r\n\r\n"},
        {"first, station file missing: empty", "OLD\r\n", nullptr, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder out;
        const std::string folder = out.Path() + "/";
        // A null pointer leaves the file uncreated, which is a different case from a file that is
        // there but empty.
        if (c.merged) out.Write("pdvEst.csv", c.merged);
        if (c.station) out.Write("pdvEst-04.csv", c.station);
        // Index 3 is the slot, and the file it takes up is pdvEst-04.csv, numbered one higher.
        MergeFiles(folder, TenderList::Foreign, 3, c.first);
        EXPECT_EQ(Read(folder + "pdvEst.csv"), c.expected);
        // The station file must be gone after either kind of merge. In the cases that never wrote
        // one, this shows that the merge does not leave an empty one behind.
        EXPECT_FALSE(fs::exists(folder + "pdvEst-04.csv"));
    }
}

// The output path is built from the app folder, so app has to stay declared before out: members
// are initialised in the order of their declaration.
struct TenderRunFixture : ::testing::Test {
    test::TempFolder lists;
    test::TempFolder app;
    std::string out = app.Path() + "/pdv/pdvelaborati/";  // neither folder exists yet
    std::set<std::string> held;                           // files another program holds
    std::vector<std::string> asked;                       // files asked about, in order

    // Each call writes the three good lists afresh. A test that wants a damaged list must
    // therefore call this first and overwrite the list afterwards, or its damage is lost. The
    // radius text is left at its default.
    TenderRunInput Input(std::vector<TenderTransmitter> txs) {
        TenderRunInput in;
        in.outputFolder = out;
        // The order is national, foreign, population, and the tests index listPaths by it. The
        // short file names matter too, as the end message shows them.
        in.listPaths = {lists.Write("naz.csv", kNational), lists.Write("est.csv", kForeign),
                        lists.Write("pop.csv", kPopulation)};
        in.transmitters = std::move(txs);
        in.field = FakeField;
        // The lambda reads the fixture when it is called, not when the input is built, and
        // compares bare file names. Entries of held are thus written without a folder, and asked
        // keeps the order of the questions.
        in.fileInUse = [this](const std::string& path) {
            asked.push_back(fs::path(path).filename().string());
            return held.count(fs::path(path).filename().string()) > 0;
        };
        return in;
    }
};

// Two transmitters that are not neighbours show that the files are named by slot and not by
// position in the vector: the second one writes number 04, not 02.
TEST_F(TenderRunFixture, SlotsZeroAndThreeMergeHeaderOnceThenTheirLinesThenAnEmptyLine) {
    const TenderRunResult result = RunTender(Input({Tx(0), Tx(3, 2)}));
    EXPECT_TRUE(result.filesInUse.empty());
    for (const char* name : {"pdvNaz-01.csv", "pdvNaz-04.csv", "pdvEst-01.csv", "pdvEst-04.csv", "pdvPop-01.csv",
                             "pdvPop-04.csv"}) {
        // Each station file must have been checked for use by another program before it was
        // written, and must be gone once its lines are merged.
        EXPECT_NE(std::find(asked.begin(), asked.end(), name), asked.end()) << name;
        EXPECT_FALSE(fs::exists(out + name)) << name << " is merged and removed";
    }
    // Slot 0 comes first and brings the header and its two lines; slot 3 adds its lines without a
    // header and one more line end, which shows as the empty last line.
    EXPECT_EQ(Read(out + "pdvNaz.csv"),
              "id_impianto;pol;ch;id_pdv;latit;longit;c10\r\n"
              "RAI0;V;21;MESSINA-1;38.1900;15.5500;40.10\r\n"
              "RAI0;V;21;REGGIO-1;38.1100;15.6500;40.10\r\n"
              "RAI3;M;21;MESSINA-1;38.1900;15.5500;43.10\r\n"
              "RAI3;M;21;REGGIO-1;38.1100;15.6500;43.10\r\n"
              "\r\n");
    EXPECT_EQ(Read(out + "pdvPop.csv"),
              "id_impianto;pol;ch;id_pixel;latit;longit;c50;c10\r\n"
              "RAI0;V;21;px1;38.1800;15.5400;40.50;40.10\r\n"
              "RAI3;M;21;px1;38.1800;15.5400;43.50;43.10\r\n"
              "\r\n");
    // Gozo lies about 180 km from the transmitter: inside the radius.
    EXPECT_EQ(Read(out + "pdvEst.csv"),
              "id_impianto;pol;ch;id_pdv;latit;longit;c1\r\n"
              "RAI0;V;21;GOZO-1;36.0500;14.2500;40.01\r\n"
              "RAI3;M;21;GOZO-1;36.0500;14.2500;43.01\r\n"
              "\r\n");
}

// A radius box that holds no radius of 1 to 20 000 km refuses the run naming the box before any
// folder or file is made; an earlier run's merged file stays.
TEST_F(TenderRunFixture, ARadiusThatIsNoNumberRunsNothing) {
    // The texts fail in different ways: stray characters, a comma for the point, numbers too large
    // or too small to hold, an empty box, and plain numbers just outside the range such as 0.5 and
    // 20001.
    for (const char* text : {"5 6", "12abc", "12,5", "1e39", "1e300", "1e-400", "abc", "5d3", "", "150.9 km", "0.5",
                             "20001"}) {
        SCOPED_TRACE(text);
        TenderRunInput in = Input({Tx(5)});
        in.radiusText = text;
        try {
            RunTender(in);
            ADD_FAILURE() << "ran";
        } catch (const std::invalid_argument& refusal) {
            // The run must pass on the refusal of the box itself, so both are built from the same
            // text. Searching with rfind from position 0 tests that the message starts with the
            // caption of the box.
            EXPECT_EQ(refusal.what(), *BoxRefusal(TenderRadiusBox(text)));
            EXPECT_EQ(std::string(refusal.what()).rfind("\"Max RdC (Km)\": ", 0), 0u) << refusal.what();
        }
        // The output folder does not exist before the run, so its absence proves that the radius
        // is checked before the folder is made. It also leaves the fixture unchanged for the next
        // text of the loop.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(asked.empty());
    }
    // The whole km of a radius as typed with its thousands blank.
    TenderRunInput in = Input({Tx(5)});
    // Outer blanks and the blank between thousands are accepted and this reads as 1000, whereas
    // the blank in "5 6" above groups no thousands and is refused.
    in.radiusText = " 1 000.0 ";
    EXPECT_NO_THROW(RunTender(in));
    EXPECT_NE(Read(out + "pdvEst.csv").find("GOZO-1"), std::string::npos);
}

TEST_F(TenderRunFixture, OneTransmitterAndMissingLists) {
    TenderRunInput in = Input({Tx(5)});
    // A path that still holds the wildcard counts as no list, just like a file that does not
    // exist. Neither stops the run, unlike a list that is there but holds no point.
    in.listPaths[1] = lists.Path() + "/*.csv";  // a picker left as it was
    in.listPaths[2] = lists.Path() + "/gone.csv";
    in.radiusText = "150.9";  // 150: Gozo is out
    RunTender(in);
    // With a single transmitter nothing is appended, so the file ends after the last point without
    // the empty line seen when two are merged.
    EXPECT_EQ(Read(out + "pdvNaz.csv"),
              "id_impianto;pol;ch;id_pdv;latit;longit;c10\r\n"
              "RAI5;V;21;MESSINA-1;38.1900;15.5500;45.10\r\n"
              "RAI5;V;21;REGGIO-1;38.1100;15.6500;45.10\r\n");
    // A missing list still gets its merged file: the station text is empty and the line end
    // written after it is all that remains.
    EXPECT_EQ(Read(out + "pdvEst.csv"), "\r\n");
    EXPECT_EQ(Read(out + "pdvPop.csv"), "\r\n");
    // The same input now has a real foreign list and the radius is still 150 km. Gozo, about 180
    // km away, keeps its line and gets -200.00 as its value.
    in.listPaths[1] = lists.Path() + "/est.csv";
    RunTender(in);
    EXPECT_EQ(Read(out + "pdvEst.csv"),
              "id_impianto;pol;ch;id_pdv;latit;longit;c1\r\n"
              "RAI5;V;21;GOZO-1;36.0500;14.2500;-200.00\r\n");
}

// Old merged and old station files lie in the folder before each run. None of their lines may
// reach a new merged file, and when there is nothing to compute they must stay as they were.
TEST_F(TenderRunFixture, NoLineOfAnEarlierRunSurvives) {
    struct Case {
        const char* name;
        std::set<std::string> held;
        std::vector<TenderTransmitter> txs;
        std::string merged;
        std::vector<std::string> namedInUse;
    };
    const std::string header = "id_impianto;pol;ch;id_pdv;latit;longit;c10\r\n";
    const std::string slot3 = "RAI3;V;21;MESSINA-1;38.1900;15.5500;43.10\r\n"
                              "RAI3;V;21;REGGIO-1;38.1100;15.6500;43.10\r\n";
    // In the second case slot 0 is left out because its station file is held, so slot 3 is the
    // first to be merged and replaces the old file. Were it treated as a later one, its lines
    // would land after OLD MERGED without a header.
    const std::vector<Case> cases{
        {"an earlier merged file, one transmitter", {}, {Tx(3)}, header + slot3, {}},
        {"the first transmitter's station file held: slot 3 takes its role", {"pdvNaz-01.csv"}, {Tx(0), Tx(3)},
         header + slot3, {"pdvNaz-01.csv"}},
        {"no wanted transmitter leaves the files alone", {}, {}, "OLD MERGED\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same two old files; without the removal, output of the case
        // before could pass for a result of this one.
        fs::remove_all(app.Path() + "/pdv");
        app.Write("pdv/pdvelaborati/pdvNaz.csv", "OLD MERGED\r\n");
        app.Write("pdv/pdvelaborati/pdvNaz-01.csv", header + "OLD STATION\r\n");
        held = c.held;
        const TenderRunResult result = RunTender(Input(c.txs));
        EXPECT_EQ(Read(out + "pdvNaz.csv"), c.merged);
        std::vector<std::string> named;
        for (const std::string& path : result.filesInUse) named.push_back(fs::path(path).filename().string());
        EXPECT_EQ(named, c.namedInUse);
        for (const std::string& name : c.namedInUse)
            EXPECT_NE(TenderEndMessage(out, result).find(name), std::string::npos);
    }
}

// A held merged file stops only the merge of its own list. The station files of that list are
// still written and stay in the folder, and the other lists are merged as usual.
TEST_F(TenderRunFixture, AMergedFileHeldIsNamedAndItsListLeftUnmerged) {
    app.Write("pdv/pdvelaborati/pdvEst.csv", "HELD\r\n");
    held = {"pdvEst.csv"};
    const TenderRunResult result = RunTender(Input({Tx(0), Tx(3)}));
    EXPECT_EQ(Read(out + "pdvEst.csv"), "HELD\r\n");
    ASSERT_EQ(result.filesInUse.size(), 1u);
    EXPECT_EQ(result.filesInUse[0], out + "pdvEst.csv");
    EXPECT_TRUE(fs::exists(out + "pdvEst-04.csv"));  // written, not merged
    EXPECT_NE(Read(out + "pdvNaz.csv").find("RAI3"), std::string::npos);
    // The message has the folder, then the files in use, then one count for each list, with punto
    // for one point and punti for more. The foreign list is counted although its merge did not
    // take place.
    EXPECT_EQ(TenderEndMessage(out, result),
              "I file csv sono stati salvati nella cartella\r\n" + out + "\r\n\r\nFile in uso, non scritti:\r\n" + out +
                  "pdvEst.csv\r\n\r\nnaz.csv: 2 punti\r\nest.csv: 1 punto\r\npop.csv: 1 punto");
}

// The four damaged national lists, after a good run wrote the merged files: a list with no point
// refuses the run and nothing is written; from the others the damaged line is left out, counted and
// named in the end message.
TEST_F(TenderRunFixture, DamagedListsWriteNothingOrLeaveTheirDamagedLinesOut) {
    std::string noise;
    // The bytes are the same on every run. As 167 is odd, the sequence goes through all 256 byte
    // values before it repeats, so NUL, CR, LF and the separator all occur.
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    const std::string national = kNational;
    std::string letters = national;
    letters.replace(letters.find("15.5500"), 7, "abcdef");
    const struct {
        const char* name;
        std::string text;
        bool refused;
        const char* kept;  // the point left, when not refused
        int firstDamaged;
    } cases[] = {
        {"empty", "", true, nullptr, 0},
        {"the header alone", "regione;id;lon;lat\r\n", true, nullptr, 0},
        {"2000 random bytes", noise, true, nullptr, 0},
        {"cut inside the last line", national.substr(0, national.size() - 10), false, "MESSINA-1", 4},
        {"a longitude of letters", letters, false, "REGGIO-1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good run comes first so that there are merged files to compare with. Without it, a
        // refused run that wrote nothing could not be told from one that removed old results.
        RunTender(Input({Tx(0)}));
        const std::string before = Read(out + "pdvNaz.csv");
        const std::string beforeEst = Read(out + "pdvEst.csv");
        TenderRunInput in = Input({Tx(0)});
        // The bad text must be written after Input, which has just put the good national list back
        // under the same name.
        in.listPaths[0] = lists.Write("naz.csv", c.text);
        if (c.refused) {
            try {
                RunTender(in);
                ADD_FAILURE() << "run";
            } catch (const TenderListNotCorrect& e) {
                // The exception carries the full path of the list as its text; the message for the
                // user is made from it separately and shows just the file name.
                EXPECT_EQ(std::string(e.what()), in.listPaths[0]);
            }
            EXPECT_EQ(Read(out + "pdvNaz.csv"), before);
            // The foreign list is good, yet its merged file must not change either: the lists are
            // judged before the first file is written.
            EXPECT_EQ(Read(out + "pdvEst.csv"), beforeEst);
            EXPECT_EQ(FileNotCorrectMessage(in.listPaths[0]), "File not correct...\nnaz.csv");
            continue;
        }
        const TenderRunResult result = RunTender(in);
        const std::string merged = Read(out + "pdvNaz.csv");
        EXPECT_NE(merged.find(c.kept), std::string::npos);
        EXPECT_EQ(std::count(merged.begin(), merged.end(), '\n'), 2);  // the header and one point
        EXPECT_EQ(merged.find("abcdef"), std::string::npos);
        ASSERT_EQ(result.lists.size(), 3u);
        EXPECT_EQ(result.lists[0].points, 1);
        EXPECT_EQ(result.lists[0].damaged.first, c.firstDamaged);
        const std::string message = TenderEndMessage(out, result);
        EXPECT_NE(message.find("naz.csv: 1 punto\r\nnaz.csv: 1 damaged line left out (the first is line " +
                               std::to_string(c.firstDamaged) + ")."),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("est.csv: 1 punto\r\npop.csv: 1 punto"), std::string::npos) << message;
    }
}

TEST_F(TenderRunFixture, AFolderThatCannotBeWrittenIsSaidBeforeAnythingChanges) {
    app.Write("pdv/pdvelaborati/pdvNaz.csv", "OLD MERGED\r\n");
    // Without search rights no file in it can be named; without write rights none made.
    for (const fs::perms rights : {fs::perms::owner_read | fs::perms::owner_exec, fs::perms::owner_read}) {
        // The two passes fail at different points: with read and search rights the files can be
        // seen but none created, with read rights alone not even their names can be resolved.
        fs::permissions(out, rights);
        // A privileged user can write in spite of the rights, and then the test would prove
        // nothing, so a probe file decides. The rights are restored before the skip so that the
        // temporary folder can be removed.
        if (std::FILE* f = std::fopen((out + "probe").c_str(), "wb")) {
            std::fclose(f);
            fs::permissions(out, fs::perms::owner_all);
            GTEST_SKIP() << "running with rights that write any folder";
        }
        try {
            RunTender(Input({Tx(0)}));
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Folder " + out + " cannot be written: ", 0), 0u) << e.what();
        }
        // The rights have to come back before the checks below, which read the folder, and before
        // the next pass changes them again.
        fs::permissions(out, fs::perms::owner_all);
        EXPECT_EQ(Read(out + "pdvNaz.csv"), "OLD MERGED\r\n");
        // One entry means that the old merged file is alone: neither a station file nor any file
        // made to test the folder was left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }
}

// The same for any user, root included: the process folder takes no new file whatever the rights.
TEST_F(TenderRunFixture, AFolderThatTakesNoFileIsSaidForAnyUser) {
    if (!fs::is_directory("/proc/self")) GTEST_SKIP() << "no process folder";
    // Input copies this path when it is called, so it has to be replaced before that.
    out = "/proc/";
    try {
        RunTender(Input({Tx(0)}));
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Folder /proc/ cannot be written: ", 0), 0u) << e.what();
    }
    EXPECT_TRUE(asked.empty());  // no file of the folder looked at
}

// Progress is reported after every hundred points of a pass and when a pass ends, so 250 points
// give two percentages and the one-point lists give none. The population list ends twice, once for
// each of its percentages of time.
TEST_F(TenderRunFixture, ProgressFollowsThePasses) {
    std::string many = "h\n";
    for (int i = 0; i < 250; ++i) many += "r;P" + std::to_string(i) + ";15.5;38.2\n";
    TenderRunInput in = Input({Tx(1)});
    in.listPaths[0] = lists.Write("many.csv", many);
    std::vector<std::string> texts;
    in.progress = [&](const TenderProgress& p) { texts.push_back(p.text); };
    RunTender(in);
    // The figures match 100 and 200 out of 251, one more than the number of points: 39.84 and
    // 79.68, rounded to one decimal. Slot 1 is shown as station 02.
    const std::vector<std::string> expected{
        "Elabor. Impianto 02 File 1 T10 -  39.8%", "Elabor. Impianto 02 File 1 T10 -  79.7%",
        "Calcolo file 1 completato",               "Calcolo file 2 completato",
        "Calcolo file 3 completato",               "Calcolo file 3 T10 completato"};
    EXPECT_EQ(texts, expected);
}

TEST(WantedTenderTransmitters, AreTheUsedNonInterferersUpToTheLastSlot) {
    StationSlots slots;
    slots.TxLast = 3;
    slots.Slot(2).TxBroadcaster = "RAI";
    slots.Slot(2).TxPolarization = 2;
    slots.Slot(2).TxChannel = "21";
    StudyColumns columns;
    // Slot 1 is enabled but marked as an interferer, slot 3 is not enabled, and slot 4 is enabled
    // but lies beyond TxLast. That leaves slots 0 and 2.
    columns.txEnable = {true, true, true, false, true};
    columns.txInterf[1] = true;
    const std::vector<TenderTransmitter> wanted = WantedTenderTransmitters(slots, columns);
    // The result is packed, so the second entry is slot 2 and not slot 1; the size is asserted
    // because the lines below index both entries.
    ASSERT_EQ(wanted.size(), 2u);
    EXPECT_EQ(wanted[0].slot, 0);
    EXPECT_EQ(wanted[1].slot, 2);
    EXPECT_EQ(wanted[1].broadcaster, "RAI");
    EXPECT_EQ(wanted[1].polarisation, 2);
    EXPECT_EQ(wanted[1].channel, "21");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
