/*
 * Checks how the text of an FM drive-test log is parsed into a store of levels, positions, codes
 * and S/N, and how a map view is fitted to the route that was read. Most tests build a log in
 * memory, read it and compare both the returned summary and the store. A store slot is the number
 * of 0.05 MHz steps above 87.5, so 98.5 MHz is slot 220 and 99.0 is slot 230. Samples start at 1,
 * because index 0 of a slot's levels counts the lines stored there. A damaged line is left out and
 * counted, while a DriveTestLogError ends the read.
 */
#include "measurements/FmDriveTestLog.h"

#include "core/Geodesy.h"
#include "core/TextFile.h"
#include "measurements/FmLogFixture.h"
#include "support/LineEnds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::FmLog;
using test::FmLogLine;
using test::ReadLog;

// Fields not set here keep the fixture's defaults: level 60, code 5201, 38° N and 15°30' E. The
// 60, 136800 and 55800 expected further down come from those defaults, so changing one of them
// changes these tests.
FmLogLine At(int sample, std::string mhz = "98.5") {
    FmLogLine l;
    l.sample = sample;
    l.mhz = std::move(mhz);
    return l;
}

// Gives 0 when the read ends without throwing. Damaged lines and refused logs are reported in the
// returned summary and do not throw, so they give 0 as well.
int ErrorNumberOf(const FmLog& log) {
    FmSampleStore store;
    try {
        ReadLog(log, store);
    } catch (const DriveTestLogError& e) {
        return e.Number();
    }
    return 0;
}

// An emptied store holds no level in any slot.
bool Empty(const FmSampleStore& store) { return store.SlotsWithSamples().empty(); }

// The four damaged logs: an empty or random log is refused naming the file; a log cut inside its
// last line, or with a level or S/N of letters, loses that line, counted, and never reads it as 0.
TEST(FmDriveTestLog, DamagedLogsFailOrLoseTheirDamagedLines) {
    // Both variants run through the same cases because they differ in two ways that move the
    // expected numbers: an STC log has two header lines instead of one, and its data lines end
    // with an S/N field.
    for (const bool stc : {false, true}) {
        SCOPED_TRACE(stc ? "STC" : "plain");
        // Builds five lines of which the fourth alone carries the values under test. The good
        // lines around it show that damage costs one line and that reading goes on after it.
        const auto log = [&](const std::string& level4, const std::string& sn4) {
            FmLog l(stc);
            for (int n = 1; n <= 5; ++n) {
                FmLogLine line = At(n);
                line.level = n == 4 ? level4 : "79";
                line.sn = n == 4 ? sn4 : "30";
                l.Add(line);
            }
            return l.Bytes();
        };
        const std::string good = log("79", "30");
        const int first = stc ? 3 : 2;  // the first data line
        std::string noise;
        // A fixed formula gives the same bytes in each run, so a failure can be repeated. As 167
        // is odd, any 256 steps in a row pass through all byte values once, tabs and line ends
        // included.
        for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
        const struct {
            const char* name;
            std::string bytes;
            int accepted;
            int damagedLine;
        } cases[] = {
            {"cut inside its last line", good.substr(0, good.size() - 12), 4, first + 4},
            {"a level of letters", log("abc", "30"), 4, first + 3},
            {"a cut level", log("7e", "30"), 4, first + 3},
            {"an S/N of letters", log("79", "abc"), stc ? 4 : 5, stc ? first + 3 : 0},
            // A value outside its quantity: a level of dBuV/m, an S/N of dB.
            {"a level above 200 dBuV/m", log("200.5", "30"), 4, first + 3},
            {"a level of -1e30", log("-1e30", "30"), 4, first + 3},
            {"an S/N above 100 dB", log("79", "100.5"), stc ? 4 : 5, stc ? first + 3 : 0},
        };
        // A plain log has no S/N field, so the fixture drops the bad S/N and the expectation
        // becomes five accepted lines with 0 as the first damaged one.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            FmSampleStore store;
            const DriveTestLogRead read = ReadDriveTestLog(c.bytes, store);
            EXPECT_EQ(read.extent.count, c.accepted);
            EXPECT_EQ(read.damaged.first, c.damagedLine);
            // A lost sample reads 0 and a kept one 79. Any other number would mean that part of a
            // damaged field was taken for a level, such as 7 out of "7e".
            for (int n = 1; n <= 5; ++n) {
                if (store.MisLevel(read.NFreMis, n) != 0) {
                    EXPECT_EQ(store.MisLevel(read.NFreMis, n), 79) << n;
                }
            }
        }
        // Empty input and noise are refused as a whole: the message names the file without its
        // folder, and the store must stay empty.
        for (const std::string& refused : {std::string(), noise}) {
            FmSampleStore store;
            const DriveTestLogRead read = ReadDriveTestLog(refused, store, "/logs/tour.txt");
            EXPECT_EQ(read.refusal, "File not correct...\ntour.txt");
            EXPECT_TRUE(Empty(store));
        }
    }
}

// A frequency no receiver tunes to is damage, not a line of another band passed over: the line is
// left out and counted. A place off the globe likewise.
TEST(FmDriveTestLog, AFrequencyOrPlaceOutsideItsQuantityIsADamagedLine) {
    // These values lie outside what counts as a frequency at all, below 30 or above 4000 MHz. The
    // odd line is third in the file, after the header and sample 1, hence damaged.first of 3.
    for (const char* mhz : {"0", "29.9", "4000.5", "1e30"}) {
        SCOPED_TRACE(mhz);
        FmLogLine odd = At(2);
        odd.mhz = mhz;
        FmSampleStore store;
        const DriveTestLogRead read = ReadLog(FmLog(false).Add(At(1)).Add(odd).Add(At(3)), store);
        EXPECT_EQ(read.extent.count, 2);
        EXPECT_EQ(read.damaged.count, 1);
        EXPECT_EQ(read.damaged.first, 3);
    }
    FmLogLine off = At(2);
    // 90 degrees are 90 * 3600 = 324000 arc-seconds, so this is half a second too far north.
    off.lat = 324000.5;  // beyond the pole
    FmSampleStore store;
    const DriveTestLogRead read = ReadLog(FmLog(false).Add(At(1)).Add(off).Add(At(3)), store);
    EXPECT_EQ(read.damaged.count, 1);
    EXPECT_EQ(read.damaged.first, 3);
}

// Fault of the positions: a coordinate that is no coordinate (letters in its degrees or minutes,
// a cut one, one of the other axis) makes its line damaged, left out and counted, never a position
// read as another one nor a line dropped without a word.
TEST(FmDriveTestLog, APositionThatIsNoCoordinateIsADamagedLine) {
    const struct {
        const char* name;
        std::string lat, lon;
    } cases[] = {
        {"letters in the minutes", "N 38\u00B02x'00.0''", "E 15\u00B030'00.0''"},
        {"letters in the degrees", "N 3x\u00B010'00.0''", "E 15\u00B030'00.0''"},
        {"a cut longitude", "N 38\u00B010'00.0''", "E 15\u00B030'"},
        {"an empty latitude", "", "E 15\u00B030'00.0''"},
        {"a longitude for the latitude", "E 15\u00B030'00.0''", "E 15\u00B030'00.0''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FmSampleStore store;
        // Raw is used because Add formats its positions from numbers and could not write a broken
        // coordinate. The bad line carries sample 2, between the good samples 1 and 3.
        const DriveTestLogRead read =
            ReadLog(FmLog(false).Add(At(1)).Raw("98.5\t60\t0\tx\t5201\t" + c.lat + "\t" + c.lon + "\t2\r\n").Add(At(3)),
                    store);
        EXPECT_EQ(read.damaged.count, 1);
        EXPECT_EQ(read.damaged.first, 3);
        EXPECT_EQ(read.extent.count, 2);
        // Level 0 at sample 2 shows that nothing was stored for the bad line, and the latitude of
        // sample 3 shows that the next line kept its own position.
        EXPECT_EQ(store.MisLevel(220, 2), 0.0f);
        EXPECT_DOUBLE_EQ(store.MisLat(220, 3), 136800);
    }
    // The good coordinate next to them is read to the tenth of a second.
    FmSampleStore store;
    // 38°20'00.5'' is 136800 + 1200 + 0.5 = 138000.5 arc-seconds, so losing the decimal or the
    // minutes would show.
    ReadLog(FmLog(false).Raw("98.5\t60\t0\tx\t5201\tN 38\u00B020'00.5''\tE 15\u00B030'00.0''\t1\r\n"), store);
    EXPECT_DOUBLE_EQ(store.MisLat(220, 1), 38 * 3600 + 20 * 60 + 0.5);
}

// Line ends, a byte-order mark and a last line without its line end read as the good log, nothing
// counted as damaged.
TEST(FmDriveTestLog, AnyLineEndsAMarkAndAnUnendedLastLineReadAsTheGoodLog) {
    // Each case holds the same three lines in other bytes. The log with the mark is converted to
    // UTF-8 first, since a UTF-8 mark in front of Windows-1252 bytes would announce the wrong
    // encoding. Dropping two bytes takes away just the final CR LF and leaves the last field
    // whole.
    for (const bool stc : {false, true}) {
        SCOPED_TRACE(stc ? "STC" : "plain");
        const std::string good = FmLog(stc).Add(At(1)).Add(At(2, "99.0")).Add(At(3)).Bytes();
        const struct {
            const char* name;
            std::string bytes;
        } cases[] = {
            {"CR LF", good},
            {"LF", test::WithLineEnds(good, "\n")},
            {"CR", test::WithLineEnds(good, "\r")},
            {"a byte-order mark", "\xEF\xBB\xBF" + Cp1252ToUtf8(good)},
            {"no line end after the last line", good.substr(0, good.size() - 2)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            FmSampleStore store;
            const DriveTestLogRead read = ReadDriveTestLog(c.bytes, store);
            EXPECT_TRUE(read.refusal.empty()) << read.refusal;
            EXPECT_EQ(read.stc, stc);
            EXPECT_FALSE(read.damaged.Any()) << read.damaged.first;
            EXPECT_EQ(read.extent.count, 3);
            EXPECT_EQ(store.MisLevel(220, 3), 60.0f);
            EXPECT_EQ(store.MisLastSample, 3);
            EXPECT_DOUBLE_EQ(store.MisLon(230, 2), 55800);
        }
    }
}

TEST(FmDriveTestLog, PlainCentreReadingsAreTransformedStcKeptAsLogged) {
    // Up to 80 on either side the expected value is seven times the reading, so 10 gives 70. Above
    // 80 the numbers follow (v - 123) * 7, so 81 gives -294, and below -80 they follow (v + 145) *
    // 7, so -81 gives 448. The pairs 80/81 and -80/-81 pin both jumps.
    const std::vector<std::pair<std::string, int>> cases = {
        {"-100", 315}, {"-81", 448}, {"-80", -560}, {"80", 560}, {"81", -294}, {"100", -161}, {"10", 70}};
    FmLog plain(false), stc(true);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The same line goes into both logs, so a difference between the two stores can come only
        // from the variant.
        FmLogLine l = At(static_cast<int>(i) + 1);
        l.centre = cases[i].first;
        plain.Add(l);
        stc.Add(l);
    }
    FmSampleStore p, s;
    ReadLog(plain, p);
    ReadLog(stc, s);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        EXPECT_EQ(p.MisCenter(220, n), cases[i].second) << cases[i].first;
        EXPECT_EQ(s.MisCenter(220, n), std::stoi(cases[i].first)) << cases[i].first;
    }
}

TEST(FmDriveTestLog, AcceptsFrequenciesAndPositionsInsideTheBoxOnly) {
    struct Case {
        std::string mhz;
        double lat, lon;
        bool accepted;
        int slot;
    };
    // The frequency limits belong to the accepted range: 87.5 is slot 0 and 108.0 is slot 410. The
    // limits of the position do not: latitude must lie strictly between 90000 and 180000
    // arc-seconds (25° and 50°), longitude strictly between 14400 and 72000 (4° and 20°). Half a
    // second inside a limit is enough to be accepted.
    const std::vector<Case> cases = {
        {"108.0", 136800, 55800, true, 410},  {"108.05", 136800, 55800, false, 0},
        {"87.45", 136800, 55800, false, 0},   {"87.5", 136800, 55800, true, 0},
        {"98.5", 90000, 55800, false, 0},     {"98.5", 90000.5, 55800, true, 220},
        {"98.5", 180000, 55800, false, 0},    {"98.5", 136800, 14400, false, 0},
        {"98.5", 136800, 72000, false, 0},    {"98.5", 136800, 71999.5, true, 220},
    };
    for (const Case& c : cases) {
        FmLogLine l = At(7, c.mhz);
        l.lat = c.lat;
        l.lon = c.lon;
        FmSampleStore store;
        const DriveTestLogRead read = ReadLog(FmLog(false).Add(l), store);
        EXPECT_EQ(read.extent.count, c.accepted ? 1 : 0) << c.mhz << " " << c.lat << " " << c.lon;
        EXPECT_EQ(store.MisLastSample, 7) << "a refused line still counts as read";
        if (c.accepted) {
            // Index 0 is the slot's line count and index 7 the level of sample 7, so one accepted
            // line must change both.
            EXPECT_EQ(store.MisLevel(c.slot, 0), 1.0f);
            EXPECT_EQ(store.MisLevel(c.slot, 7), 60.0f);
            EXPECT_EQ(read.NFreMis, c.slot);
        }
    }
}

// Slot 277 comes from (101.35 - 87.5) / 0.05. The level keeps its fraction, whereas centre and S/N
// are stored as whole numbers: 20.5 becomes 20 by the same rounding to even as the centre. Blanks
// around the code are cut off.
TEST(FmDriveTestLog, StoresEveryFieldOfAnStcLine) {
    FmLogLine l = At(12, "101.35");
    l.level = "47.25";
    l.centre = "-12.5";
    l.pi = " 5A01 ";
    l.sn = "20.5";
    FmSampleStore store;
    const DriveTestLogRead read = ReadLog(FmLog(true).Add(l), store);
    const int slot = 277;
    EXPECT_TRUE(read.stc);
    EXPECT_EQ(store.MisLevel(slot, 12), 47.25f);
    EXPECT_EQ(store.MisCenter(slot, 12), -12);  // halves to even
    EXPECT_EQ(store.MisSN(slot, 12), 20);
    EXPECT_EQ(store.MisPi(slot, 12), "5A01");
    EXPECT_DOUBLE_EQ(store.MisLat(slot, 12), 136800);
    EXPECT_DOUBLE_EQ(store.MisLon(slot, 12), 55800);
    EXPECT_EQ(LoggedFrequencies(store), std::vector<std::string>{"101.35"});
}

TEST(FmDriveTestLog, ReadsStcFromLineThreePlainFromLineTwoAndAnUnendedLastLine) {
    // The STC log's second line is a header that looks like data: it must not be stored.
    FmSampleStore stc;
    ReadLog(FmLog(true, " STC\r\n98.5\t60\t0\tx\t5201\tN 38°00'00.0''\tE 15°30'00.0''\t3\t30\r\n").Add(At(1)), stc);
    EXPECT_EQ(stc.MisLevel(220, 0), 1.0f);
    EXPECT_EQ(stc.MisLevel(220, 3), 0.0f);

    // The last line ends right after its sample number. Unlike a line cut inside a field it has
    // all that a plain log needs, so it is stored and not counted as damaged.
    FmSampleStore plain;
    const DriveTestLogRead read =
        ReadLog(FmLog(false).Add(At(1)).Add(At(2, "99.0")).Raw("98.5\t60\t0\tx\t5201\tN 38°00'00.0''\tE 15°30'00.0''\t3"),
                plain);
    EXPECT_FALSE(read.stc);
    EXPECT_EQ(plain.MisLevel(220, 1), 60.0f);
    EXPECT_EQ(plain.MisLevel(230, 2), 60.0f);
    EXPECT_EQ(plain.MisLevel(220, 3), 60.0f) << "a whole last line without its line end is read";
    EXPECT_FALSE(read.damaged.Any());
    EXPECT_EQ(plain.MisLastSample, 3);
    EXPECT_EQ(LoggedFrequencies(plain), (std::vector<std::string>{"098.50", "099.00"}));
}

// Samples from 25000 on keep their level but no code. The code list holds its length as text at
// index 0 and its entries from 1, so three lines with 5201 and one without a code give a list of
// one, while the line count reaches 4.
TEST(FmDriveTestLog, KeepsCodesBelowSample25000AndListsEachCodeOnce) {
    FmSampleStore store;
    FmLogLine a = At(24999), b = At(25000), c = At(3), empty = At(4);
    empty.pi = "";
    ReadLog(FmLog(false).Add(a).Add(b).Add(c).Add(empty), store);
    EXPECT_EQ(store.MisPi(220, 24999), "5201");
    EXPECT_EQ(store.MisPi(220, 25000), "");
    EXPECT_EQ(store.MisPiList(220, 0), "1");
    EXPECT_EQ(store.MisPiList(220, 1), "5201");
    EXPECT_EQ(store.MisPiList(220, 2), "") << "an empty code is never listed";
    EXPECT_EQ(store.MisLevel(220, 0), 4.0f);
}

// The count goes up per stored line, not per distinct sample: two lines for sample 5 leave one
// level, the later 70, and a count of 2.
TEST(FmDriveTestLog, ALineSeenAgainOverwritesAndStillCounts) {
    FmLogLine again = At(5);
    again.level = "70";
    FmSampleStore store;
    ReadLog(FmLog(false).Add(At(5)).Add(again), store);
    EXPECT_EQ(store.MisLevel(220, 5), 70.0f);
    EXPECT_EQ(store.MisLevel(220, 0), 2.0f);
}

// Storing sample 0 would put its level into the count. MisLastSample follows the line read last,
// not the highest number, so it goes back from 1 to 0 even though that line is refused.
TEST(FmDriveTestLog, RefusesLineZeroWhichWouldOverwriteTheCount) {
    FmSampleStore store;
    const DriveTestLogRead read = ReadLog(FmLog(false).Add(At(1)).Add(At(0)), store);
    EXPECT_EQ(read.extent.count, 1);
    EXPECT_EQ(store.MisLevel(220, 0), 1.0f);
    EXPECT_EQ(store.MisLastSample, 0);
}

// 50000 is the highest sample number that is taken. One more, or a negative number, ends the read
// with a subscript error, and a centre of 1e300 ends it with an overflow because it fits no
// integer field.
TEST(FmDriveTestLog, FailuresCarryTheirErrorNumbers) {
    EXPECT_EQ(ErrorNumberOf(FmLog(false).Add(At(50000))), 0);
    EXPECT_EQ(ErrorNumberOf(FmLog(false).Add(At(50001))), kErrSubscript);
    EXPECT_EQ(ErrorNumberOf(FmLog(false).Add(At(-1))), kErrSubscript);
    FmLogLine huge = At(1);
    huge.centre = "1e300";
    EXPECT_EQ(ErrorNumberOf(FmLog(false).Add(huge)), kErrOverflow);
}

// A log of no usable data line is refused naming the file, nothing stored; a data line short of a
// field its variant needs is left out and counted, the lines after it read.
TEST(FmDriveTestLog, LogsOfNoDataLineAreRefusedShortLinesLeftOut) {
    // With the longitude left out, the sample number 1 stands where the longitude belongs and the
    // line ends one field early. The second line is a complete plain line, which makes it one
    // field short in an STC log.
    const std::string shortPlain = "98.5\t60\t0\tx\t5201\tN 38°00'00.0''\t1\r\n";
    const std::string noSn = "98.5\t60\t0\tx\t5201\tN 38°00'00.0''\tE 15°00'00.0''\t2\r\n";
    const struct {
        const char* name;
        FmLog log;
        int damagedFirst;  // 0: refused
        int damagedCount;
    } cases[] = {
        {"the header alone", FmLog(false), 0, 0},
        {"an empty second line", FmLog(false).Raw("\r\n"), 0, 0},
        {"the STC header lines alone", FmLog(true), 0, 0},
        {"text lines alone", FmLog(false).Raw("x\r\n\r\njust text\r\n"), 0, 0},
        {"a plain line without its longitude alone", FmLog(false).Raw(shortPlain), 0, 0},
        {"a plain line without its longitude", FmLog(false).Add(At(1)).Raw(shortPlain).Add(At(3)), 3, 1},
        {"an STC line without its S/N", FmLog(true).Add(At(1)).Raw(noSn).Add(At(3)), 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FmSampleStore store;
        const DriveTestLogRead read = ReadDriveTestLog(c.log.Bytes(), store, "tour.txt");
        if (c.damagedFirst == 0) {
            EXPECT_EQ(read.refusal, "File not correct...\ntour.txt");
            EXPECT_TRUE(Empty(store));
            continue;
        }
        EXPECT_TRUE(read.refusal.empty());
        EXPECT_EQ(read.damaged.count, c.damagedCount);
        EXPECT_EQ(read.damaged.first, c.damagedFirst);
        EXPECT_EQ(read.extent.count, 2);
        EXPECT_EQ(store.MisLastSample, 3);
    }
}

// The read stores as it goes and takes nothing back: sample 4 is in the store before 60000 throws.
// The failing line does not reach MisLastSample, which stays at 4.
TEST(FmDriveTestLog, WhatWasReadBeforeAFailureStays) {
    FmSampleStore store;
    EXPECT_THROW(ReadLog(FmLog(false).Add(At(4)).Add(At(60000)), store), DriveTestLogError);
    EXPECT_EQ(store.MisLevel(220, 4), 60.0f);
    EXPECT_EQ(store.MisLastSample, 4);
}

TEST(FmDriveTestLog, ACodeListFullAfter500EntriesEndsTheRead) {
    FmLog log(false);
    // The codes run from 1001 to 1501 and must all differ, because a repeated code takes no new
    // entry in the list. The 501st finds the list full.
    for (int i = 1; i <= 501; ++i) {
        FmLogLine l = At(i);
        l.pi = std::to_string(1000 + i);
        log.Add(l);
    }
    try {
        FmSampleStore store;
        ReadLog(log, store);
        FAIL() << "501 codes were listed";
    } catch (const DriveTestLogError& e) {
        EXPECT_EQ(e.Number(), kErrSubscript);
        EXPECT_EQ(DriveTestLogMessage(e), "Apertura file misure..9: Subscript out of range");
    }
}

// ReadLog clears the store before it reads. The second log has no S/N field and no sample 2, so
// without that clearing the 33 would still be there. The ASSERT makes sure that it was there to
// begin with.
TEST(FmDriveTestLog, ClearingTheStoreClearsTheSnOfAnEarlierStcLog) {
    FmLogLine l = At(2);
    l.sn = "33";
    FmSampleStore store;
    ReadLog(FmLog(true).Add(l), store);
    ASSERT_EQ(store.MisSN(220, 2), 33);
    ReadLog(FmLog(false).Add(At(1)), store);
    EXPECT_EQ(store.MisSN(220, 2), 0);
    EXPECT_EQ(store.MisSN(220, 1), 0);
}

// A route whose accepted points give the extent below: mean, then north and south (or east and
// west) of it by the half extents.
RouteExtent Route(double meanLat, double meanLon, double halfLat, double halfLon) {
    RouteExtent e;
    const double lats[] = {meanLat - halfLat, meanLat + halfLat};
    const double lons[] = {meanLon - halfLon, meanLon + halfLon};
    // Two opposite corners are enough, since their sums divided by the count give back the mean.
    // With 136800 and 162 the latitudes are 136638 and 136962, their sum is 273600 and the mean is
    // 136800.
    for (int i = 0; i < 2; ++i) {
        e.sumLat += lats[i];
        e.sumLon += lons[i];
        e.minLat = std::min(e.minLat, lats[i]);
        e.maxLat = std::max(e.maxLat, lats[i]);
        e.minLon = std::min(e.minLon, lons[i]);
        e.maxLon = std::max(e.maxLon, lons[i]);
        ++e.count;
    }
    return e;
}

TEST(FmRouteFit, SpansTheLargerHalfExtentAndScalesItElevenFold) {
    // 10 km north-south by 2 km east-west around 38° N: 5 km = 162 arc-seconds of latitude,
    // 1 km = 45.7 of longitude.
    const RouteExtent tall = Route(136800, 55800, 162, 45.7);
    // The span runs from the centre to the edge along the longer direction and leaves the other
    // coordinate at the centre. The scale is rounded down before the factor 1.1 is applied: about
    // 5000 m give 50000 and then 55000, eleven times the half extent.
    const RouteFit fit = FitRoute(tall);
    EXPECT_DOUBLE_EQ(fit.MapCentreLat, 136800);
    EXPECT_DOUBLE_EQ(fit.MapCentreLon, 55800);
    EXPECT_DOUBLE_EQ(fit.spanLatB, 136800 + 162);
    EXPECT_DOUBLE_EQ(fit.spanLonB, 55800);
    const double d = GeodesicDistance(136800, 136800 + 162, 55800, 55800);
    EXPECT_NEAR(d, 5000, 20);
    EXPECT_DOUBLE_EQ(fit.MapScale, std::floor(10 * d) * 1.1);

    // With the extents swapped the longitude has the larger half, so the span runs east and the
    // latitude stays at the centre.
    const RouteFit wide = FitRoute(Route(136800, 55800, 45.7, 162));
    EXPECT_DOUBLE_EQ(wide.spanLatB, 136800);
    EXPECT_DOUBLE_EQ(wide.spanLonB, 55800 + 162);
}

TEST(FmRouteFit, CapsTheWidthAndGivesOnePositionTheSmallestZoom) {
    // 454.6 km of latitude from 38° N is about 14,730 arc-seconds.
    const RouteFit far = FitRoute(Route(136800, 55800, 14740, 0));
    EXPECT_DOUBLE_EQ(far.MapScale, 5000000);
    const RouteFit near = FitRoute(Route(136800, 55800, 14600, 0));
    EXPECT_LT(near.MapScale, 5000000);
    const RouteFit point = FitRoute(Route(136800, 55800, 0, 0));
    EXPECT_DOUBLE_EQ(point.MapScale, 10000);
    EXPECT_DOUBLE_EQ(point.MapCentreLat, 136800);
}

TEST(FmRouteFit, NoAcceptedLineHasNoCentre) {
    FmSampleStore store;
    // 120 MHz lies above the band that is stored, so no line is accepted and the count stays 0.
    // The centre is a mean over that count, hence the division error instead of a centre at 0, 0.
    const DriveTestLogRead read = ReadLog(FmLog(false).Add(At(1, "120")), store);
    EXPECT_TRUE(LoggedFrequencies(store).empty());
    try {
        FitRoute(read.extent);
        FAIL() << "a route without points was fitted";
    } catch (const DriveTestLogError& e) {
        EXPECT_EQ(e.Number(), kErrDivisionByZero);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
