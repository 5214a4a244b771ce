/*
 * Checks how COFDM tables are found, parsed, computed from and stored, first on small fixtures and
 * then on the tables in the source tree's data folder. LoadCofdmTable picks a file by service text
 * and ParseCofdmTable accepts or refuses it whole. ComputeCofdmParameters then turns zero-based
 * list positions into guard time and C/N texts, and StoreCofdmParameters keeps those positions as
 * numbers from 1, with 0 for no choice. Most refusal tests copy a good fixture and damage one or
 * two lines, so line numbers here count from 0 and depend on the fixtures' layout, blank lines
 * included.
 */
#include "startup/CofdmTables.h"

#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using Id = CofdmListId;

// Ends each line, the last included, with CR LF. Empty strings become empty lines in the file,
// which keeps the lines after them at the numbers the DVB-T2 table relies on.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// The list lines come in another order than the boxes: captions follow the line, values the box.
const std::vector<std::string> kDvbTLines = {
    "DVB-T fixture",
    "GI,Guard Interval,2,1/4,1/32",
    "Mod,Modulation Type,2,QPSK,64QAM",
    "Fec,FEC,2,1/2,3/4",
    "GI Time,us,224,28",
    "CN,QPSK,3.6,6.8",
    "CN,64QAM,14.7,18.6",
};

const std::vector<std::string> kDabLines = {
    "DAB fixture",
    "Mod,Modulation Type,1,DQPSK",
    "Fec,Protection,3,1-A,2-A,3-A",
    "GI,Mode,2,I,II",
    "GI Time,us,246,62",
    "CN,DQPSK,07.50,12.1 ,9",
};

// Terms chosen so that the sums hit the edges of the extra line: 14.99, 15 exactly, 16.4, and
// 14.1 + 0.1 + 0.1 + 0.0 + 0.7, which is 15 in decimals but 14.999999999999998 in binary.
const std::vector<std::string> kDvbT2Lines = {
    "DVB-T2 fixture",
    "Mod,Modulation,2,A,B",
    "Fec,Code Rate,2,1/2,3/4",
    "GI,Guard Interval,3,1/32,1/16,1/4",
    "CBW,Channel BW,2,8 MHz,X MHz",
    "FFS,FFT Size,4,1K,2K,4K,8K",
    "PP,Pilot Pattern,4,PP1,PP2,PP3,PP4",
    "T,us,7/64,5/64",
    "t1,A,14.1,10.0",
    "t1,B,14.0,12.0",
    "",
    "",
    "t2,,0.1,0.5,1.0,0.6",
    "t3,,0.1,0.49,1.0,0.4",
    "t4,,0.0,0.0,0.4,0.0",
    "t5,A,0.7,0.0",
    "t5,B,0.0,0.0",
    "",
    "",
    "X,,0.5,0.7,0.9",
};

// A refused table is recorded as a failure together with its problem text, and the caller gets an
// empty table instead of dereferencing an empty optional. The helper returns a value, so the
// ASSERT macros, which return void, cannot be used in it.
CofdmTable Parse(CofdmTableKind kind, const std::vector<std::string>& lines) {
    std::string problem;
    auto t = ParseCofdmTable(kind, lines, &problem);
    EXPECT_TRUE(t) << problem;
    return t ? *t : CofdmTable{};
}

// Positions count from 0 and -1 means no choice. The last three lists exist only in DVB-T2, so DAB
// and DVB-T callers leave them out. Mind the order: CBW comes before FFS.
CofdmChoice Choose(int mod, int fec, int gi, int cbw = -1, int ffs = -1, int pp = -1) {
    CofdmChoice c;
    c[Id::Mod] = mod;
    c[Id::Fec] = fec;
    c[Id::GI] = gi;
    c[Id::CBW] = cbw;
    c[Id::FFS] = ffs;
    c[Id::PP] = pp;
    return c;
}

TEST(CofdmTables, EachServiceHasItsTableAndMissingMessage) {
    struct Case {
        const char* service;
        CofdmTableKind kind;
        const char* file;
        // The wording depends on the use: for DAB, filling the lists names [DABtab.txt] while
        // computing names [dabtab.txt]. The two expectations must not be merged.
        const char* listsMessage;
        const char* computeMessage;
    };
    const Case cases[] = {
        {"DAB VHF", CofdmTableKind::Dab, "dabtab.txt", "Unable to find file [DABtab.txt]. NEBW will be closed",
         "Unable to find file [dabtab.txt]. NEBW will be closed"},
        {"DAB L", CofdmTableKind::Dab, "dabtab.txt", "Unable to find file [DABtab.txt]. NEBW will be closed",
         "Unable to find file [dabtab.txt]. NEBW will be closed"},
        {"DVBT", CofdmTableKind::DvbT, "ttab.txt", "Unable to find file [ttab.txt]. NEBW will be closed",
         "Unable to find file [ttab.txt]. NEBW will be closed"},
        {"DVBT-2", CofdmTableKind::DvbT2, "t2tab.txt", "Unable to find file [t2tab.txt]. NEBW will be closed",
         "Unable to find file [t2tab.txt]. NEBW will be closed"},
    };
    // Stands in for a program folder without any table, so each known service has to report its
    // own file as missing.
    test::TempFolder empty;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        EXPECT_EQ(CofdmTableKindFor(c.service), c.kind);
        EXPECT_EQ(CofdmTableFileName(c.kind), c.file);
        const auto lists = LoadCofdmTable(empty.Path(), c.service, CofdmTableUse::FillLists);
        EXPECT_EQ(lists.status, CofdmTableStatus::Missing);
        EXPECT_EQ(lists.message, c.listsMessage);
        EXPECT_FALSE(lists.table);
        const auto compute = LoadCofdmTable(empty.Path(), c.service, CofdmTableUse::Compute);
        EXPECT_EQ(compute.message, c.computeMessage);
    }
    EXPECT_TRUE(CofdmRxOptionVisible(CofdmTableKind::DvbT));
    EXPECT_TRUE(CofdmRxOptionVisible(CofdmTableKind::DvbT2));
    EXPECT_FALSE(CofdmRxOptionVisible(CofdmTableKind::Dab));
    for (const char* other : {"RADIO", "TV", "", "dvbt"}) {
        EXPECT_EQ(CofdmTableKindFor(other), CofdmTableKind::None) << other;
        const auto load = LoadCofdmTable(empty.Path(), other, CofdmTableUse::FillLists);
        // A service without a table is not an error: the status differs from Missing and there is
        // no message to show.
        EXPECT_EQ(load.status, CofdmTableStatus::NoTable);
        EXPECT_TRUE(load.message.empty());
    }
}

TEST(CofdmTables, ListsTakeTheirCaptionFromTheLineAndTheirBoxFromFieldZero) {
    test::TempFolder dir;
    dir.Write("ttab.txt", Crlf(kDvbTLines));
    const auto load = LoadCofdmTable(dir.Path(), "DVBT", CofdmTableUse::FillLists);
    ASSERT_EQ(load.status, CofdmTableStatus::Loaded) << load.problem;
    const CofdmTable& t = *load.table;
    ASSERT_EQ(t.Lists().size(), 3u);
    // Lists() follows the order of the lines in the file, while List(id) searches by the box name
    // in field 0. The fixture puts GI first so that mixing up the two lookups shows.
    EXPECT_EQ(t.Lists()[0].Id, Id::GI);  // line 1 -> lbl1
    EXPECT_EQ(t.Lists()[0].Caption, "Guard Interval");
    EXPECT_EQ(t.Lists()[1].Id, Id::Mod);
    EXPECT_EQ(t.Lists()[2].Caption, "FEC");
    EXPECT_EQ(t.List(Id::Mod)->Items, (std::vector<std::string>{"QPSK", "64QAM"}));
    // A list the table lacks gives a null pointer from List but a plain 0 from ItemCount, so only
    // List needs a check before use.
    EXPECT_EQ(t.List(Id::CBW), nullptr);
    EXPECT_EQ(t.ItemCount(Id::PP), 0);

    const CofdmTable t2 = Parse(CofdmTableKind::DvbT2, kDvbT2Lines);
    ASSERT_EQ(t2.Lists().size(), 6u);
    EXPECT_EQ(t2.List(Id::FFS)->Items, (std::vector<std::string>{"1K", "2K", "4K", "8K"}));
    EXPECT_EQ(t2.List(Id::CBW)->Items[1], "X MHz");
    EXPECT_EQ(t2.Lists()[5].Caption, "Pilot Pattern");

    // Items after the announced count are not listed.
    auto lines = kDabLines;
    // The count of 2 rules, so "III" is ignored. A count larger than the items present is refused
    // instead, as a later test shows.
    lines[3] = "GI,Mode,2,I,II,III";
    EXPECT_EQ(Parse(CofdmTableKind::Dab, lines).List(Id::GI)->Items.size(), 2u);
}

TEST(CofdmTables, DabAndDvbTShowTheFileTextOfTheChosenItems) {
    const CofdmTable dvbt = Parse(CofdmTableKind::DvbT, kDvbTLines);
    const CofdmComputation c = ComputeCofdmParameters(dvbt, Choose(1, 0, 1));
    EXPECT_EQ(c.GiText, "28");
    EXPECT_EQ(c.CnText, "14.7");  // line 5 + modulation 1, field 2 + FEC 0
    EXPECT_FALSE(c.ShowWarning);
    EXPECT_TRUE(c.Complete);

    const CofdmTable dab = Parse(CofdmTableKind::Dab, kDabLines);
    struct Case {
        int fec;
        const char* cn;
    };
    for (const Case& k : {Case{0, "07.50"}, Case{1, "12.1 "}, Case{2, "9"}}) {
        const CofdmComputation d = ComputeCofdmParameters(dab, Choose(0, k.fec, 0));
        EXPECT_EQ(d.CnText, std::string(k.cn));  // no formatting, not even of blanks
        EXPECT_EQ(d.GiText, "246");
    }

    // A box whose lists have no choice (or a stored position past the list) keeps its text.
    const CofdmComputation noGuard = ComputeCofdmParameters(dvbt, Choose(0, 1, -1));
    EXPECT_FALSE(noGuard.GiText);
    EXPECT_EQ(noGuard.CnText, "6.8");
    // FEC position 2 is one past the two-item list, so it counts as no choice rather than reading
    // a field that is not there.
    const CofdmComputation noFec = ComputeCofdmParameters(dvbt, Choose(0, 2, 0));
    EXPECT_FALSE(noFec.CnText);
    EXPECT_EQ(noFec.GiText, "224");
}

TEST(CofdmTables, DvbT2GuardTimeIsFftSizeTimesPeriodTimesFractionRoundedHalfToEven) {
    const CofdmTable t = Parse(CofdmTableKind::DvbT2, kDvbT2Lines);
    struct Case {
        int ffs, cbw, gi;
        const char* time;
    };
    const Case cases[] = {
        {3, 0, 0, "28"},   // 8K x 7/64 x 1/32
        {0, 0, 0, "4"},    // 1K x 7/64 x 1/32 = 3.5
        {0, 1, 0, "2"},    // 1K x 5/64 x 1/32 = 2.5
        {2, 0, 2, "112"},  // 4K x 7/64 x 1/4
        {1, 1, 1, "10"},   // 2K x 5/64 x 1/16
    };
    for (const Case& c : cases) {
        // The case lists FFT size before bandwidth, but Choose takes bandwidth first, hence the
        // swapped order of arguments.
        const CofdmComputation r = ComputeCofdmParameters(t, Choose(0, 1, c.gi, c.cbw, c.ffs, 0));
        EXPECT_EQ(r.GiText, std::string(c.time)) << c.ffs << " " << c.cbw << " " << c.gi;
        EXPECT_TRUE(r.ShowWarning);
        EXPECT_TRUE(r.Complete);
    }
}

TEST(CofdmTables, DvbT2CnIsTheFiveTermSumPlusTheExtraTermFrom15dB) {
    const CofdmTable t = Parse(CofdmTableKind::DvbT2, kDvbT2Lines);
    struct Case {
        int mod, fec, pp;
        const char* cn;
        const char* why;
    };
    const Case cases[] = {
        {1, 0, 1, "15.0", "14.99 adds nothing"},
        {1, 0, 3, "15.5", "exactly 15 adds field 2"},
        {0, 0, 0, "15.5", "15 in decimals, a hair less in binary, still adds field 2"},
        {1, 0, 2, "17.1", "16.4 adds field 3"},
        {0, 0, 2, "18.1", "17.2 adds field 4"},
        {0, 1, 3, "11.0", "below 15"},
    };
    for (const Case& c : cases) {
        // Guard, bandwidth and FFT size have no part in the sum but still need a choice, since
        // DVB-T2 computes nothing with a list left open.
        const CofdmComputation r = ComputeCofdmParameters(t, Choose(c.mod, c.fec, 0, 0, 0, c.pp));
        EXPECT_EQ(r.CnText, std::string(c.cn)) << c.why;
    }
}

TEST(CofdmTables, DvbT2ComputesNothingUntilAllSixListsHaveAChoice) {
    const CofdmTable t = Parse(CofdmTableKind::DvbT2, kDvbT2Lines);
    // A default choice must mean "nothing chosen" in each list; if it meant position 0, the first
    // pass would already be complete.
    CofdmChoice c;
    const std::vector<std::pair<Id, int>> picks = {{Id::Mod, 0}, {Id::Fec, 1}, {Id::GI, 0},
                                                   {Id::CBW, 0}, {Id::FFS, 3}, {Id::PP, 2}};
    for (std::size_t i = 0; i < picks.size(); ++i) {
        c[picks[i].first] = picks[i].second;
        const CofdmComputation r = ComputeCofdmParameters(t, c);
        // Unlike DAB and DVB-T, no partial result is given: even with GI, CBW and FFS chosen the
        // guard time waits for the pilot pattern, the last pick.
        if (i + 1 < picks.size()) {
            EXPECT_FALSE(r.Complete) << i;
            EXPECT_FALSE(r.GiText);
            EXPECT_FALSE(r.CnText);
            EXPECT_FALSE(r.ShowWarning);
        } else {
            EXPECT_TRUE(r.Complete);
            EXPECT_EQ(r.GiText, "28");
            EXPECT_EQ(r.CnText, "12.4");  // 10.0 + 1.0 + 1.0 + 0.4 + 0.0
        }
    }
    // A stored position past its list counts as no choice.
    c[Id::PP] = 4;
    // The fixture has four pilot patterns, positions 0..3, so 4 is the first one past the end.
    EXPECT_FALSE(ComputeCofdmParameters(t, c).Complete);
}

// Each case damages one line of an otherwise accepted fixture, so the refusal can only come from
// that line. Checking the whole table on parsing is what lets the computation index fields without
// running off. Five modulations are refused because the layout has four t1 lines (8..11) and four
// t5 lines (15..18). Surplus values on a GI time or C/N line are refused, although surplus list
// items are merely ignored.
TEST(CofdmTables, TablesThatAChoiceCouldRunOffAreRefusedWhole) {
    struct Case {
        CofdmTableKind kind;
        std::size_t line;
        const char* text;  // replaces the line; nullptr removes the lines from there on
        const char* why;
    };
    const Case cases[] = {
        {CofdmTableKind::Dab, 2, "Fec,Protection,4,1-A,2-A,3-A", "fewer items than the count"},
        {CofdmTableKind::Dab, 2, "Fec,Protection,0", "empty list"},
        {CofdmTableKind::Dab, 2, "Fec,Protection,10,a,b,c,d,e,f,g,h,i,j", "more items than one digit can index"},
        {CofdmTableKind::Dab, 2, "Fec,Protection,two,1-A,2-A", "count not a number"},
        {CofdmTableKind::Dab, 2, "Fec,Protection", "no count"},
        {CofdmTableKind::Dab, 2, "Mod,Protection,1,1-A", "box named twice"},
        {CofdmTableKind::Dab, 2, "PP,Pilot,1,PP1", "box this table does not have"},
        {CofdmTableKind::Dab, 4, "GI Time,us,246", "GI time missing for mode II"},
        {CofdmTableKind::Dab, 5, "CN,DQPSK,7.5,12.1", "C/N missing for the third level"},
        {CofdmTableKind::Dab, 5, nullptr, "C/N line missing"},
        {CofdmTableKind::DvbT2, 3, "GI,Guard Interval,3,1/32,1/16,quarter", "guard interval not a fraction"},
        {CofdmTableKind::DvbT2, 7, "T,us,7/64,5/0", "zero denominator"},
        {CofdmTableKind::DvbT2, 1, "Mod,Modulation,5,A,B,C,D,E", "five modulations"},
        {CofdmTableKind::DvbT2, 14, "t4,,0.0,0.0,0.4", "pilot term missing for PP4"},
        {CofdmTableKind::DvbT2, 16, "t5,B,0.0", "term 5 missing"},
        {CofdmTableKind::DvbT2, 19, "X,,0.5,0.7", "extra line stops at 16 dB, sums reach 17.2"},
        // Letters in a term, a decimal comma or a separator too many: no value may be read as
        // another or in another's place.
        {CofdmTableKind::Dab, 5, "CN,DQPSK,07.50,12.1x,9", "letters in a C/N value"},
        {CofdmTableKind::Dab, 5, "CN,DQPSK,07.50,12,1,9", "a decimal comma in a C/N value"},
        {CofdmTableKind::Dab, 5, "CN,DQPSK,,07.50,12.1,9", "a C/N value shifted by a column"},
        {CofdmTableKind::Dab, 4, "GI Time,us,246,6x2", "letters in a GI time"},
        {CofdmTableKind::Dab, 4, "GI Time,us,246,62,31", "a GI time too many"},
        {CofdmTableKind::DvbT2, 3, "GI,Guard Interval,3,1/32,1x/16,1/4", "letters in a guard interval"},
        {CofdmTableKind::DvbT2, 7, "T,us,7/64,5/6x4", "letters in an elementary period"},
        {CofdmTableKind::DvbT2, 8, "t1,A,14.1x,10.0", "letters in C/N term 1"},
        {CofdmTableKind::DvbT2, 12, "t2,,0.1,0.5,1.0,O.6", "a letter O for a zero in a pilot term"},
        {CofdmTableKind::DvbT2, 15, "t5,A,0.7,0.0,0.1", "term 5 with a value too many"},
        {CofdmTableKind::DvbT2, 19, "X,,0.5,0.7,0.9,abc", "letters in the extra line"},
        // Values outside their quantity: a GI time is 0 to 1000 µs, a C/N term -100 to 100 dB.
        {CofdmTableKind::Dab, 4, "GI Time,us,246,-35", "a negative GI time"},
        {CofdmTableKind::Dab, 4, "GI Time,us,246,99999999", "a GI time of another field"},
        {CofdmTableKind::Dab, 5, "CN,DQPSK,07.50,1e30,9", "an impossible C/N"},
        {CofdmTableKind::Dab, 5, "CN,DQPSK,07.50,12.1,100.1", "a C/N just above its range"},
        {CofdmTableKind::DvbT2, 12, "t2,,0.1,0.5,1.0,-100.1", "a pilot term just below its range"},
        {CofdmTableKind::DvbT2, 3, "GI,Guard Interval,3,1/32,5/4,1/4", "a guard interval longer than the symbol"},
        {CofdmTableKind::DvbT2, 3, "GI,Guard Interval,3,1/32,0/16,1/4", "a guard interval of nothing"},
        {CofdmTableKind::DvbT2, 7, "T,us,7/64,-7/64", "a negative elementary period"},
        {CofdmTableKind::DvbT2, 7, "T,us,7/64,1e30/1", "an impossible elementary period"},
    };
    for (const Case& c : cases) {
        auto lines = c.kind == CofdmTableKind::Dab ? kDabLines : kDvbT2Lines;
        if (c.text) lines[c.line] = c.text;
        else lines.resize(c.line);
        std::string problem;
        EXPECT_FALSE(ParseCofdmTable(c.kind, lines, &problem)) << c.why;
        EXPECT_FALSE(problem.empty()) << c.why;
    }

    test::TempFolder dir;
    auto lines = kDvbT2Lines;
    // Leaves an extra term for 15 dB only, while the largest sum is 14.1 + 1.0 + 1.0 + 0.4 + 0.7 =
    // 17.2 dB and would need field 4.
    lines[19] = "X,,0.5";
    dir.Write("t2tab.txt", Crlf(lines));
    const auto load = LoadCofdmTable(dir.Path(), "DVBT-2", CofdmTableUse::Compute);
    EXPECT_EQ(load.status, CofdmTableStatus::Invalid);
    // The load message is a short fixed text; the detail goes to the separate problem string.
    EXPECT_EQ(load.message, "Error while loading t2tab.txt");
    EXPECT_FALSE(load.table);
}

// A C/N term far beyond any real table (a damaged or hostile file) is refused, naming its line (or
// the value and its range on the extra line), before any sum becomes a field position: "1e300" and
// terms whose sum would be no finite number; a "D" exponent ("21.d22") is no number at all.
TEST(CofdmTables, T2TermsBeyondTheExtraLineOrNotFiniteAreRefusedBeforeAnyConversion) {
    struct Case {
        // A list of pairs, because some cases need two large terms at once: 1.7e308 twice
        // overflows a double to infinity only when added. The expected problem names the first bad
        // line, which shows that terms are checked one by one before they are summed.
        std::vector<std::pair<std::size_t, const char*>> lines;  // replaced lines
        // Only a part of the problem text, so its other wording may change. For the last case the
        // sum is 99 + 1.0 + 1.0 + 0.4 + 0.7 = 102.1 dB: each term is in range, but the extra line
        // is too short for it.
        const char* problemHolds;
    };
    const Case cases[] = {
        {{{8, "t1,A,1e300,10.0"}}, "line 8 is damaged"},
        {{{8, "t1,A,21.d22,10.0"}}, "line 8 is damaged"},
        {{{12, "t2,,0.1,0.5,1.0,1e300"}}, "line 12 is damaged"},
        {{{15, "t5,A,0.7,21.D22"}}, "line 15 is damaged"},
        {{{8, "t1,A,1.7e308,10.0"}, {15, "t5,A,1.7e308,0.0"}}, "line 8 is damaged"},
        {{{8, "t1,A,-1.7e308,10.0"}, {15, "t5,A,-1.7e308,0.0"}}, "line 8 is damaged"},
        {{{12, "t2,,1e308,0.5,1.0,0.6"}, {13, "t3,,1e308,0.49,1.0,0.4"}}, "line 12 is damaged"},
        // The extra line holds as many terms as the sums need: each is still a C/N.
        {{{19, "X,,0.5,0.7,0.9,1e30"}}, "line 19 (extra term) holds 1e30, not a C/N from -100 to 100 dB"},
        // Inside the range, a sum past the extra line is still named.
        {{{8, "t1,A,99,10.0"}}, "stops before the largest C/N sum, 102.1 dB"},
    };
    for (const Case& c : cases) {
        auto lines = kDvbT2Lines;
        for (const auto& [line, text] : c.lines) lines[line] = text;
        const std::string what = Crlf(lines);
        std::string problem;
        EXPECT_FALSE(ParseCofdmTable(CofdmTableKind::DvbT2, lines, &problem)) << what;
        EXPECT_NE(problem.find(c.problemHolds), std::string::npos) << what << problem;

        // Takes the same lines through a real file as well, so that loading also ends in Invalid
        // and not in a table.
        test::TempFolder dir;
        dir.Write("t2tab.txt", what);
        const auto load = LoadCofdmTable(dir.Path(), "DVBT-2", CofdmTableUse::Compute);
        EXPECT_EQ(load.status, CofdmTableStatus::Invalid) << what;
        EXPECT_EQ(load.message, "Error while loading t2tab.txt") << what;
    }
}

TEST(CofdmTables, BoxesNormaliseTheirTextWhenLeft) {
    EXPECT_EQ(CofdmCnTextOnLeave("12.345"), "12.3");
    EXPECT_EQ(CofdmCnTextOnLeave("7"), "7.0");
    EXPECT_EQ(CofdmCnTextOnLeave(".45"), "0.5");
    EXPECT_EQ(CofdmCnTextOnLeave("dB"), "dB");  // no number: kept for Store to refuse
    EXPECT_EQ(CofdmCnTextOnLeave("12,5"), "12,5");
    // A text Store refuses stays as typed: never rewritten into a longer one.
    for (const char* text : {"5 6", "12abc", "12,5", "1e39", "1e300", "1e-400", "abc", "5d3", ""}) {
        // Leaving a box must not alter a text that cannot be stored, so the user sees what was
        // typed when Store refuses it. Below, the text is tried in each box beside a good value in
        // the other, so the refusal must come from the text itself.
        EXPECT_EQ(CofdmCnTextOnLeave(text), text);
        EXPECT_EQ(CofdmGiTextOnLeave(text), text);
        EXPECT_TRUE(CofdmBoxesRefusal(text, "224")) << text;
        EXPECT_TRUE(CofdmBoxesRefusal("21.7", text)) << text;
    }
    // Leaving the box cuts the decimals off, while Store rounds half to even. The two agree for a
    // box that was left first, since its text is then a whole number.
    EXPECT_EQ(CofdmGiTextOnLeave("224.9"), "224");
    EXPECT_EQ(CofdmGiTextOnLeave("letters"), "letters");
    EXPECT_EQ(CofdmGiTextOnLeave("-0.4"), "-0.4");  // no guard interval: kept for Store to refuse
    EXPECT_EQ(CofdmGiTextOnLeave("-0"), "0");
}

// The six positions 3, 2, 0, 4, 5, 6 are all different, so a mix-up of two fields would show. Each
// is stored plus one, which frees 0 to mean no choice; CofdmChoiceOf takes the one off again,
// turning 7 into 6 and 0 into -1.
TEST(CofdmTables, StoreTakesTheBoxesAndThePositionsAndTellsWhetherPopulationIsStale) {
    const CofdmParameterSet s = StoreCofdmParameters("21.7", "224.5", true, Choose(3, 2, 0, 4, 5, 6));
    EXPECT_FLOAT_EQ(s.CofdmCN, 21.7f);
    EXPECT_EQ(s.CofdmGiTime, 224);  // half to even
    EXPECT_EQ(s.CofdmRxToBestServer, 1);
    EXPECT_EQ(s.CofdmModulation, 4);
    EXPECT_EQ(s.CofdmFec, 3);
    EXPECT_EQ(s.CofdmGuard, 1);
    EXPECT_EQ(s.CofdmBandwidth, 5);
    EXPECT_EQ(s.CofdmFftSize, 6);
    EXPECT_EQ(s.CofdmPilot, 7);
    EXPECT_EQ(CofdmChoiceOf(s)[Id::PP], 6);  // and back to the positions activation selects

    const CofdmParameterSet dab = StoreCofdmParameters("12.1", "225.5", false, Choose(0, 0, 0));
    // Belongs with 224.5 above: rounding half up would give 225 there, and cutting off would give
    // 225 here. Only half to even gives 224 and 226.
    EXPECT_EQ(dab.CofdmGiTime, 226);
    EXPECT_EQ(dab.CofdmRxToBestServer, 0);
    EXPECT_EQ(dab.CofdmBandwidth, 0);  // no choice in the hidden DVB-T2 lists
    EXPECT_EQ(dab.CofdmPilot, 0);
    // Store limits the time to a signed 16-bit range instead of wrapping. The narrower 0..1000
    // rule is kept by CofdmBoxesRefusal, so that check has to run before Store.
    EXPECT_EQ(StoreCofdmParameters("21.7", "99999", false, {}).CofdmGiTime, 32767);
    EXPECT_EQ(StoreCofdmParameters("21.7", "-99999", false, {}).CofdmGiTime, -32768);
    EXPECT_EQ(CofdmChoiceOf(dab)[Id::CBW], -1);

    // Only C/N, GI time and the pointing option make the population stale; new items do not.
    CofdmParameterSet other = dab;
    other.CofdmFec = 3;
    other.CofdmGuard = 2;
    EXPECT_FALSE(CofdmStoreMakesPopulationStale(dab, other));
    // Changes one field at a time from the same base, so each must make the population stale by
    // itself.
    for (int field = 0; field < 3; ++field) {
        CofdmParameterSet changed = dab;
        if (field == 0) changed.CofdmCN = 12.2f;
        if (field == 1) changed.CofdmGiTime = 62;
        if (field == 2) changed.CofdmRxToBestServer = 1;
        EXPECT_TRUE(CofdmStoreMakesPopulationStale(dab, changed)) << field;
    }
}

// What Store refuses before anything is stored, naming the box: no number, or a C/N no float holds.
TEST(CofdmTables, StoreRefusesBoxesThatHoldNoNumber) {
    // Both ranges include their ends: C/N -100 and 100 and GI times 0 and 1000 are taken, while
    // 100.1 and 1001 are refused. A number too large for its type, such as 1e39 or 1e999, is "out
    // of range" and not "not a number".
    const struct {
        const char* cn;
        const char* gi;
        const char* refused;  // nullptr: taken
        const char* why;      // "not a number" or "out of range"
    } cases[] = {
        {"21.7", "224", nullptr, ""},           {"-0", "-0", nullptr, ""},
        {"100", "1000", nullptr, ""},           {"-100", "0", nullptr, ""},
        {"21.7", "1001", "GI Time", "out of range"}, {"21.7", "-1", "GI Time", "out of range"},
        {"21.7", "32767", "GI Time", "out of range"},
        {"1e39", "224", "C/N Ricean", "out of range"}, {"abc", "224", "C/N Ricean", "not a number"},
        {"12,5", "224", "C/N Ricean", "not a number"}, {"", "224", "C/N Ricean", "not a number"},
        {"100.1", "224", "C/N Ricean", "out of range"}, {"-3e38", "224", "C/N Ricean", "out of range"},
        {"21.7", "abc", "GI Time", "not a number"},     {"21.7", "12,5", "GI Time", "not a number"},
        {"21.7", "", "GI Time", "not a number"},        {"21.7", "1e999", "GI Time", "out of range"}, {"5 6", "224", "C/N Ricean", "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cn) + " / " + c.gi);
        const std::optional<std::string> refusal = CofdmBoxesRefusal(c.cn, c.gi);
        if (!c.refused) {
            // The message dereferences the optional only when the check fails, that is, when a
            // refusal is present.
            EXPECT_FALSE(refusal) << *refusal;
            continue;
        }
        ASSERT_TRUE(refusal);
        const std::string text = std::string(c.refused) == "GI Time" ? c.gi : c.cn;
        // rfind with position 0 tests for a prefix: the refusal must begin, for example, with "GI
        // Time": "1001" is out of range, each name and text in quotes. What follows is left open.
        EXPECT_EQ(refusal->rfind("\"" + std::string(c.refused) + "\": \"" + text + "\" is " + c.why, 0), 0u)
            << *refusal;
    }
    const CofdmParameterSet zero = StoreCofdmParameters("-0", "-0", false, {});
    // The sign bit is tested because -0.0 == 0.0 holds, so a plain comparison would let a negative
    // zero through.
    EXPECT_FALSE(std::signbit(zero.CofdmCN));
    EXPECT_EQ(zero.CofdmGiTime, 0);
}

TEST(CofdmTables, ServiceDefaultsOfANewProject) {
    // Starts from values other than the defaults so that a field that is kept can be told from one
    // that is reset: the DVB-T2 numbers survive the DAB defaults, while the pointing option goes
    // from 1 back to 0.
    CofdmParameterSet current;
    current.CofdmBandwidth = 2;
    current.CofdmFftSize = 3;
    current.CofdmPilot = 1;
    current.CofdmRxToBestServer = 1;
    const auto dabL = CofdmServiceDefaults("DAB L", current);
    ASSERT_TRUE(dabL);
    EXPECT_EQ(dabL->CofdmModulation, 1);
    EXPECT_EQ(dabL->CofdmFec, 3);
    EXPECT_EQ(dabL->CofdmGuard, 2);
    EXPECT_EQ(dabL->CofdmBandwidth, 2);  // the DVB-T2 indices stay as they were
    EXPECT_EQ(dabL->CofdmPilot, 1);
    EXPECT_FLOAT_EQ(dabL->CofdmCN, 13.3f);
    EXPECT_EQ(dabL->CofdmGiTime, 62);
    EXPECT_EQ(dabL->CofdmRxToBestServer, 0);
    const auto t2 = CofdmServiceDefaults("DVBT-2", current);
    ASSERT_TRUE(t2);
    // These are positions from 0, each one below the number stored in the set.
    EXPECT_EQ(CofdmChoiceOf(*t2).Position, (std::array<int, 6>{3, 3, 2, 4, 5, 6}));
    EXPECT_FLOAT_EQ(t2->CofdmCN, 22.0f);
    EXPECT_FALSE(CofdmServiceDefaults("TV", current));
    EXPECT_FALSE(CofdmServiceDefaults("RADIO", current));
}

// The tables shipped in the program folder.
class CofdmShippedTables : public ::testing::Test {
protected:
    // Built from the source directory given at compile time, so the tests do not depend on the
    // working directory.
    static std::string Folder() { return std::string(NEBW_SOURCE_DIR) + "/data/app"; }
    static CofdmTable Load(const char* service) {
        const auto load = LoadCofdmTable(Folder(), service, CofdmTableUse::Compute);
        EXPECT_EQ(load.status, CofdmTableStatus::Loaded) << service << ": " << load.problem;
        return load.table ? *load.table : CofdmTable{};
    }
    // Takes the stored numbering from 1. A stored 0 or a number past the list makes at() throw,
    // which fails the test instead of reading a wrong item; a missing list gives an empty text.
    static std::string Item(const CofdmTable& t, Id id, int indexFrom1) {
        const CofdmList* l = t.List(id);
        return l ? l->Items.at(static_cast<std::size_t>(indexFrom1 - 1)) : "";
    }
};

TEST_F(CofdmShippedTables, DefaultsOfEachServiceGiveTheirGuardTimes) {
    struct Case {
        const char* service;
        const char* guardItem;
        const char* giTime;
    };
    for (const Case& c : {Case{"DAB VHF", "I", "246"}, Case{"DAB L", "II", "62"}, Case{"DVBT", "1/4", "224"},
                          Case{"DVBT-2", "1/16", "224"}}) {
        SCOPED_TRACE(c.service);
        const CofdmTable t = Load(c.service);
        const auto set = CofdmServiceDefaults(c.service, CofdmParameterSet{});
        ASSERT_TRUE(set);
        EXPECT_EQ(Item(t, Id::GI, set->CofdmGuard), c.guardItem);
        // Runs the defaults through the real path, from stored numbers to positions to field
        // texts, so reordering a shipped table without adjusting the defaults shows up here.
        const CofdmComputation r = ComputeCofdmParameters(t, CofdmChoiceOf(*set));
        EXPECT_EQ(r.GiText, std::string(c.giTime));
        ASSERT_TRUE(r.CnText);
        EXPECT_GT(LeadingNumber(*r.CnText), 0);
    }
}

TEST_F(CofdmShippedTables, DvbT2DefaultIs22dBAt224MicrosecondsWith8MHzAndPeriod7Over64) {
    const CofdmTable t = Load("DVBT-2");
    const auto set = CofdmServiceDefaults("DVBT-2", CofdmParameterSet{});
    ASSERT_TRUE(set);
    EXPECT_EQ(Item(t, Id::Mod, set->CofdmModulation), "256QAM");
    EXPECT_EQ(Item(t, Id::Fec, set->CofdmFec), "3/4");
    EXPECT_EQ(Item(t, Id::CBW, set->CofdmBandwidth), "8 MHz");
    // Minus 1 turns the stored number into a position, and plus 2 skips the two label fields
    // before the first period.
    EXPECT_EQ(t.Field(7, set->CofdmBandwidth - 1 + 2), "7/64");
    EXPECT_EQ(Item(t, Id::FFS, set->CofdmFftSize), "32K");
    EXPECT_EQ(Item(t, Id::PP, set->CofdmPilot), "PP7");
    const CofdmComputation r = ComputeCofdmParameters(t, CofdmChoiceOf(*set));
    // 32K x 7/64 x 1/16 = 32768 x 7/64 / 16 = 224.
    EXPECT_EQ(r.GiText, "224");
    EXPECT_EQ(r.CnText, "22.0");
    // The C/N stored as a default must print just like the computed one, or the box would change
    // without a new choice.
    EXPECT_EQ(r.CnText, FormatNumber(set->CofdmCN, "#0.0"));

    // Every combination computes, and a stronger modulation or code never needs less C/N.
    for (int pp = 0; pp < t.ItemCount(Id::PP); ++pp)
        for (int mod = 0; mod < t.ItemCount(Id::Mod); ++mod)
            for (int fec = 0; fec < t.ItemCount(Id::Fec); ++fec) {
                const auto cn = ComputeCofdmParameters(t, Choose(mod, fec, 0, 0, 0, pp)).CnText;
                ASSERT_TRUE(cn);
                if (fec > 0) {
                    const auto lower = ComputeCofdmParameters(t, Choose(mod, fec - 1, 0, 0, 0, pp)).CnText;
                    // Compares the rounded texts, so two codes may tie; a stronger modulation
                    // below must be strictly higher.
                    EXPECT_GE(LeadingNumber(*cn), LeadingNumber(*lower)) << mod << " " << fec << " " << pp;
                }
                if (mod > 0) {
                    const auto lower = ComputeCofdmParameters(t, Choose(mod - 1, fec, 0, 0, 0, pp)).CnText;
                    EXPECT_GT(LeadingNumber(*cn), LeadingNumber(*lower)) << mod << " " << fec << " " << pp;
                }
            }
}

TEST_F(CofdmShippedTables, DvbTValuesAreTheRiceanChannelOfTheStandard) {
    const CofdmTable t = Load("DVBT");
    EXPECT_EQ(t.List(Id::Mod)->Items, (std::vector<std::string>{"QPSK", "16QAM", "64QAM"}));
    EXPECT_EQ(t.List(Id::Fec)->Items, (std::vector<std::string>{"1/2", "2/3", "3/4", "5/6", "7/8"}));
    struct Case {
        int mod, fec, gi;
        const char* cn;
        const char* time;
    };
    // Covers the four guard positions, each half the time before it, and the first and last C/N of
    // the table. The texts are compared as written in the file, so "13.0" must keep its zero.
    for (const Case& c : {Case{0, 0, 0, "3.6", "224"}, Case{1, 2, 1, "13.0", "112"}, Case{2, 2, 2, "18.6", "56"},
                          Case{2, 4, 3, "21.0", "28"}}) {
        const CofdmComputation r = ComputeCofdmParameters(t, Choose(c.mod, c.fec, c.gi));
        EXPECT_EQ(r.CnText, std::string(c.cn));
        EXPECT_EQ(r.GiText, std::string(c.time));
    }
}

TEST_F(CofdmShippedTables, EveryListFitsTheOneDigitIndicesOfTheOptionFile) {
    // DAB L is left out because it reads the same dabtab.txt as DAB VHF.
    for (const char* service : {"DAB VHF", "DVBT", "DVBT-2"}) {
        const CofdmTable t = Load(service);
        // Without this check an empty table from a failed load would skip the loop below and test
        // nothing.
        EXPECT_FALSE(t.Lists().empty()) << service;
        for (const auto& l : t.Lists()) {
            EXPECT_GE(l.Items.size(), 1u) << service;
            EXPECT_LE(l.Items.size(), static_cast<std::size_t>(kCofdmMaxListItems)) << service;
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
