// The DAB receiver log reader on small logs of both layouts.

#include "measurements/DabLogReader.h"

#include "measurements/DabLogFixture.h"
#include "support/LineEnds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::PlainLine;
using test::QirxLine;
using test::QirxLog;

std::vector<std::string> Keys(const std::vector<DabTallyEntry>& v) {
    std::vector<std::string> out;
    for (const auto& e : v) out.push_back(e.key);
    return out;
}

TEST(DabLogReader, RankingExchangesOnlyOnStrictlyHigherCounts) {
    struct Case {
        std::vector<int> counts;
        std::vector<std::string> ranked;
    } const cases[] = {
        {{1, 1, 2}, {"C", "B", "A"}},
        {{1, 2, 2}, {"B", "C", "A"}},
        {{3, 2, 1}, {"A", "B", "C"}},
        {{2, 2, 2}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        std::vector<DabTallyEntry> t{{"A", c.counts[0], ""}, {"B", c.counts[1], ""}, {"C", c.counts[2], ""}};
        RankTally(t);
        EXPECT_EQ(Keys(t), c.ranked) << c.counts[0] << c.counts[1] << c.counts[2];
    }
}

TEST(DabLogReader, EnsemblesRankedByLinesAndCutToFour) {
    // Lines of E1 1, E2 1, E3 2 ranked C, B, A as the tally exchanges them; a fifth EID with the
    // fewest lines is dropped: its lines make no samples and add no TII entries.
    std::vector<QirxLine> lines;
    int second = 0;
    auto add = [&](const char* eid, int copies, int main) {
        for (int i = 0; i < copies; ++i) {
            QirxLine l;
            l.time = "t" + std::to_string(++second);
            l.eid = eid;
            l.ensemble = std::string("(") + eid + ") LONG ENSEMBLE NAME";
            l.main = main;
            l.lat = 38.2 + second * 1e-3;
            l.tx = std::string("TX ") + eid;
            lines.push_back(l);
        }
    };
    add("E1", 2, 1);
    add("E2", 3, 2);
    add("E3", 4, 3);
    add("E4", 5, 4);
    add("E5", 1, 5);
    DabSampleSet store;
    const DabLogLoad load = ReadDabLog(QirxLog(lines), store);
    ASSERT_EQ(load.outcome, DabLoadOutcome::Loaded) << load.message;
    EXPECT_EQ(load.FileCk, "1");
    ASSERT_TRUE(load.ensembleEntries);
    EXPECT_EQ(*load.ensembleEntries, (std::vector<std::string>{"E4 - E4 LONG ENSEMBL", "E3 - E3 LONG ENSEMBL",
                                                                "E2 - E2 LONG ENSEMBL", "E1 - E1 LONG ENSEMBL"}));
    // Every TII code is tallied (the fifth ensemble's too); the list shows "00:00" codes.
    ASSERT_TRUE(load.tiiEntries);
    EXPECT_EQ(load.tiiEntries->front(), "04:12 - TX E4");
    EXPECT_EQ(load.sampleCount, 14);  // the E5 line makes no sample
    EXPECT_EQ(store.SampleCount, 14);
    // Sample 1 is E1's first line, ensemble index 3 (its rank), position in that column only.
    EXPECT_DOUBLE_EQ(store.SampleLat(1, 3), 38.201);
    EXPECT_DOUBLE_EQ(store.SampleLat(1, 0), 0);
    EXPECT_DOUBLE_EQ(store.SampleField(1, 3), -60);
}

TEST(DabLogReader, OneTimeStampMakesOneSampleWithEveryTransmitterHeard) {
    QirxLine a;
    QirxLine b = a;
    b.main = 7;
    b.sub = 3;
    b.tiiCnr = -4;
    b.level = -99;  // the levels of the second line are not stored
    b.tx = "TX B";
    QirxLine c = a;
    c.time = "10:00:01";
    c.lat = 38.21;
    DabSampleSet store;
    const DabLogLoad load = ReadDabLog(QirxLog({a, b, a, c}), store);
    ASSERT_EQ(load.outcome, DabLoadOutcome::Loaded) << load.message;
    EXPECT_EQ(store.SampleCount, 2);
    ASSERT_TRUE(load.tiiEntries);
    EXPECT_EQ(*load.tiiEntries, (std::vector<std::string>{"05:12 - TX A", "07:03 - TX B"}));
    EXPECT_DOUBLE_EQ(store.SampleField(1, 0), -60);
    EXPECT_EQ(store.SampleTiiCode(1, 0, 0), "0512");
    EXPECT_EQ(store.SampleTiiCode(1, 0, 1), "0703");
    EXPECT_DOUBLE_EQ(store.SampleTiiValue(1, 0, 1), -4);
    EXPECT_EQ(store.SampleTiiCode(2, 0, 1), "");
    EXPECT_EQ(store.SampleTiiCode(1, 0, 10), "");
    EXPECT_THROW((void)store.SampleTiiCode(1, 0, 11), std::out_of_range);
}

TEST(DabLogReader, TimeStampWhoseFirstLineIsOutsideMakesNoSample) {
    QirxLine a;
    QirxLine outside = a;
    outside.time = "10:00:05";
    outside.lat = 50;
    QirxLine late = a;  // same time stamp, inside: no new sample; its transmitter goes to sample 1
    late.time = "10:00:05";
    late.main = 9;
    late.tx = "TX C";
    DabSampleSet store;
    const DabLogLoad load = ReadDabLog(QirxLog({a, outside, late}), store);
    EXPECT_EQ(store.SampleCount, 1);
    EXPECT_EQ(store.SampleTiiCode(1, 0, 1), "0912") << (*load.tiiEntries)[1];
}

TEST(DabLogReader, MeasurementBoxIsStrict) {
    struct Case {
        double lat, lon;
        bool inside;
    } const cases[] = {{34, 15, false},   {49, 15, false},    {38, 5, false},        {38, 20, false},
                       {34.0001, 15, true}, {48.999, 19.999, true}, {38, 5.0001, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(InMeasurementBox(c.lat, c.lon), c.inside) << c.lat << " " << c.lon;
        QirxLine l;
        l.lat = c.lat;
        l.lon = c.lon;
        DabSampleSet store;
        (void)ReadDabLog(QirxLog({l}), store);
        EXPECT_EQ(store.SampleCount, c.inside ? 1 : 0) << c.lat << " " << c.lon;
    }
}

TEST(DabLogReader, LayoutAndLineEnds) {
    DabSampleSet store;
    // "qirx" in lower case is the plain layout; a first line without a TAB is its title.
    DabLogLoad load = ReadDabLog("qirx log\r\n" + PlainLine(38.2, 15.6) + PlainLine(38.3, 15.6), store);
    EXPECT_FALSE(load.qirxLayout);
    EXPECT_EQ(load.FileCk, "0");
    EXPECT_EQ(*load.ensembleEntries, std::vector<std::string>{"223.936 MHz"});
    EXPECT_EQ(store.SampleCount, 2);
    EXPECT_DOUBLE_EQ(store.SampleCnr(1, 0), 50);
    // "QIRX" anywhere in the first line; five header lines and no line of a transmitter: no
    // ensemble.
    load = ReadDabLog("my QIRX log\r\n2\r\n3\r\n4\r\nPC_TIME\r\n", store, "dir/short.txt");
    EXPECT_EQ(load.FileCk, "4");
    EXPECT_EQ(load.outcome, DabLoadOutcome::NoEnsemble);
    EXPECT_EQ(load.message, "Nessun EID trovato.\nshort.txt");
    EXPECT_EQ(store.SampleCount, 2);
}

// A log's line ends, a byte-order mark and a last line without its line end change nothing: the
// same samples as the log with CR LF after every line, nothing left out.
TEST(DabLogReader, AnyLineEndsAMarkAndAnUnendedLastLineReadAsTheGoodLog) {
    QirxLine second;
    second.time = "10:00:09";
    second.lat = 38.3;
    const std::string qirx = QirxLog({QirxLine{}, second});
    const std::string plain = PlainLine(38.2, 15.6) + PlainLine(38.3, 15.6, 55);
    for (const std::string& good : {qirx, plain}) {
        SCOPED_TRACE(good == qirx ? "QIRX" : "plain");
        DabSampleSet reference;
        ASSERT_EQ(ReadDabLog(good, reference).sampleCount, 2);
        const struct {
            const char* name;
            std::string text;
        } cases[] = {
            {"LF", test::WithLineEnds(good, "\n")},
            {"CR", test::WithLineEnds(good, "\r")},
            {"a byte-order mark", "\xEF\xBB\xBF" + good},
            {"no line end after the last line", good.substr(0, good.size() - 2)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            DabSampleSet store;
            const DabLogLoad load = ReadDabLog(c.text, store);
            EXPECT_EQ(load.outcome, DabLoadOutcome::Loaded) << load.message;
            EXPECT_FALSE(load.damaged.Any()) << load.damaged.first;
            ASSERT_EQ(store.SampleCount, 2);
            EXPECT_DOUBLE_EQ(store.SampleLat(2, 0), 38.3);
            EXPECT_DOUBLE_EQ(store.SampleCnr(2, 0), reference.SampleCnr(2, 0));
        }
    }
}

// The four damaged logs of each layout, after a good log was loaded: an empty or random log is
// refused and the loaded samples stay; a log cut inside a line or with a level of letters loses
// that line, counted.
TEST(DabLogReader, DamagedLogsAreRefusedOrLoseTheirDamagedLines) {
    QirxLine second;
    second.time = "10:00:01";
    second.lat = 38.3;
    const std::string qirx = QirxLog({QirxLine{}, second});
    std::string qirxLetters = qirx;
    qirxLetters.replace(qirxLetters.find("-60"), 3, "abc");
    const std::string plain = "log\r\n" + PlainLine(38.2, 15.6) + PlainLine(38.3, 15.6);
    std::string plainLetters = plain;
    plainLetters.replace(plainLetters.find("\t50\t"), 4, "\tabc");
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    const struct {
        const char* name;
        std::string text;
        int samples;  // 0: refused
        int firstDamaged;
    } cases[] = {
        {"empty", "", 0, 0},
        {"2000 random bytes", noise, 0, 0},
        {"QIRX cut inside its last line", qirx.substr(0, qirx.size() - 10), 1, 7},
        {"QIRX level of letters", qirxLetters, 1, 6},
        {"plain cut inside its last line", plain.substr(0, plain.size() - 10), 1, 3},
        {"plain level of letters", plainLetters, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DabSampleSet store;
        QirxLine third;
        third.time = "10:00:02";
        ASSERT_EQ(ReadDabLog(QirxLog({QirxLine{}, second, third}), store).sampleCount, 3);
        const DabLogLoad load = ReadDabLog(c.text, store, "/logs/drive.txt");
        if (c.samples == 0) {
            EXPECT_EQ(load.outcome, DabLoadOutcome::NotCorrect);
            EXPECT_EQ(load.message, "File not correct...\ndrive.txt");
            EXPECT_EQ(store.SampleCount, 3);
            EXPECT_DOUBLE_EQ(store.SampleLat(2, 0), 38.3);
            continue;
        }
        EXPECT_EQ(store.SampleCount, c.samples);
        EXPECT_EQ(load.damaged.count, 1);
        EXPECT_EQ(load.damaged.first, c.firstDamaged);
        if (load.qirxLayout) {
            EXPECT_DOUBLE_EQ(store.SampleField(1, 0), -60);  // never a level read as 0
        } else {
            EXPECT_DOUBLE_EQ(store.SampleCnr(1, 0), 50);
        }
    }
}

// A field outside its quantity, just outside its range or impossible, damages its line: the line
// is left out and counted, the others read. Levels are dBm of a receiver's input (the receiver's
// log) or dBuV/m (the plain log), C/N and MER dB, places decimal degrees, TII identifiers whole
// numbers of two digits.
TEST(DabLogReader, AFieldOutsideItsQuantityLeavesItsLineOut) {
    const auto qirx = [](const std::function<void(QirxLine&)>& spoil) {
        QirxLine first, second, third;
        second.time = "10:00:01";
        third.time = "10:00:02";
        third.lat = 38.3;
        spoil(second);
        return QirxLog({first, second, third});
    };
    const struct {
        const char* name;
        std::string text;
        int damaged;
    } cases[] = {
        {"a level of 100.5 dBm", qirx([](QirxLine& l) { l.level = 100.5; }), 7},
        {"a level of -1e30 dBm", qirx([](QirxLine& l) { l.level = -1e30; }), 7},
        {"a C/N of 100.5 dB", qirx([](QirxLine& l) { l.cnr = 100.5; }), 7},
        {"a MER of -100.5 dB", qirx([](QirxLine& l) { l.mer = -100.5; }), 7},
        {"a TII C/N of 1e30 dB", qirx([](QirxLine& l) { l.tiiCnr = 1e30; }), 7},
        {"a TII identifier of 100", qirx([](QirxLine& l) { l.main = 100; }), 7},
        {"a negative TII identifier", qirx([](QirxLine& l) { l.sub = -1; }), 7},
        {"a latitude of 90.5", qirx([](QirxLine& l) { l.lat = 90.5; }), 7},
        {"a longitude of 99999999", qirx([](QirxLine& l) { l.lon = 99999999; }), 7},
        {"a plain latitude of -91", "log\r\n" + PlainLine(38.2, 15.6) + PlainLine(-91, 15.6) + PlainLine(38.3, 15.6), 3},
        {"a plain longitude of 180.5", "log\r\n" + PlainLine(38.2, 15.6) + PlainLine(38.2, 180.5) + PlainLine(38.3, 15.6), 3},
        {"a plain field of 200.5 dBuV/m", "log\r\n" + PlainLine(38.2, 15.6) + PlainLine(38.2, 15.6, 200.5) + PlainLine(38.3, 15.6), 3},
        {"a plain field of -35 dBm", "log\r\n" + PlainLine(38.2, 15.6) + PlainLine(38.2, 15.6, -65) + PlainLine(38.3, 15.6), 3},
        {"a plain quality of 1e30", "log\r\n" + PlainLine(38.2, 15.6) + PlainLine(38.2, 15.6, 50, 1e30) + PlainLine(38.3, 15.6), 3},
        {"a plain frequency of 0 MHz", "log\r\n" + PlainLine(38.2, 15.6) + PlainLine(38.2, 15.6, 50, 3, 1, 0) + PlainLine(38.3, 15.6), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DabSampleSet store;
        const DabLogLoad load = ReadDabLog(c.text, store, "/logs/drive.txt");
        EXPECT_EQ(load.outcome, DabLoadOutcome::Loaded);
        EXPECT_EQ(store.SampleCount, 2);
        EXPECT_EQ(load.damaged.count, 1);
        EXPECT_EQ(load.damaged.first, c.damaged);
    }
}

// A load that fails, whatever the reason, leaves the log loaded before: its count, its samples
// and their transmitters, so that nothing of the failed file is drawn or exported.
TEST(DabLogReader, AFailedLoadLeavesTheLogLoadedBefore) {
    std::vector<QirxLine> many(20001);
    for (int i = 0; i < 20001; ++i) {
        many[static_cast<std::size_t>(i)].time = std::to_string(i);
        many[static_cast<std::size_t>(i)].lat = 38 + i * 1e-5;
    }
    const struct {
        const char* name;
        std::string text;
        DabLoadOutcome outcome;
    } cases[] = {
        {"a receiver log of headers only", QirxLog({}), DabLoadOutcome::NoEnsemble},
        {"a receiver log whose only line is short of its fields", QirxLog({}) + "t\tx\tE1\tENS\r\n",
         DabLoadOutcome::NoEnsemble},
        {"20,001 samples", QirxLog(many), DabLoadOutcome::ReadError},
        {"a plain log whose only line lacks the frequency", "1\t38\t15\r\n", DabLoadOutcome::NotCorrect},
        {"a plain log of positions outside the box", PlainLine(50, 15.6), DabLoadOutcome::NotCorrect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QirxLine second;
        second.time = "10:00:01";
        second.lat = 38.3;
        second.main = 7;
        DabSampleSet store;
        ASSERT_EQ(ReadDabLog(QirxLog({QirxLine{}, second}), store).sampleCount, 2);
        const DabLogLoad load = ReadDabLog(c.text, store, "failed.txt");
        EXPECT_EQ(load.outcome, c.outcome);
        EXPECT_NE(load.message.find("\nfailed.txt"), std::string::npos) << load.message;
        EXPECT_FALSE(load.sampleCount);
        EXPECT_EQ(store.SampleCount, 2);
        EXPECT_DOUBLE_EQ(store.SampleLat(2, 0), 38.3);
        EXPECT_DOUBLE_EQ(store.SampleField(1, 0), -60);
        EXPECT_EQ(store.SampleTiiCode(2, 0, 1), "0712");
        EXPECT_DOUBLE_EQ(store.SampleLat(3, 0), 0);
    }
}

// A line cut anywhere in the log, short of a field its layout reads, is left out and counted; the
// lines after it are read.
TEST(DabLogReader, ALineCutInsideTheLogIsLeftOutAndTheRestRead) {
    std::string qirxCut = test::QirxText(QirxLine{});
    qirxCut = qirxCut.substr(0, qirxCut.rfind('\t'));
    QirxLine later;
    later.time = "10:00:03";
    later.lat = 38.4;
    const std::string plainCut = PlainLine(38.25, 15.6);
    const struct {
        const char* name;
        std::string text;
        int firstDamaged;
        double lastLat;
    } cases[] = {
        {"QIRX", QirxLog({QirxLine{}}) + qirxCut + "\r\n" + test::QirxText(later) + "\r\n", 7, 38.4},
        {"plain", PlainLine(38.2, 15.6) + plainCut.substr(0, 12) + "\r\n" + PlainLine(38.4, 15.6), 2, 38.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DabSampleSet store;
        const DabLogLoad load = ReadDabLog(c.text, store);
        EXPECT_EQ(load.outcome, DabLoadOutcome::Loaded) << load.message;
        EXPECT_EQ(load.damaged.count, 1);
        EXPECT_EQ(load.damaged.first, c.firstDamaged);
        ASSERT_EQ(store.SampleCount, 2);
        EXPECT_DOUBLE_EQ(store.SampleLat(2, 0), c.lastLat);
    }
}

TEST(DabLogReader, PlainLayoutKeepsAtMostNineThousandNineHundredNinetyEight) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += PlainLine(38 + i * 1e-4, 15.5, 40, 2, i % 2 ? 5 : -2);
    DabSampleSet store;
    const DabLogLoad load = ReadDabLog(text, store);
    EXPECT_EQ(load.outcome, DabLoadOutcome::Loaded);
    EXPECT_EQ(store.SampleCount, 9999);
    EXPECT_GT(store.SampleLat(9998, 0), 0);
    EXPECT_EQ(store.SampleLat(9999, 0), 0);
    // The factor: above 0 counts as 1, otherwise as read.
    EXPECT_DOUBLE_EQ(store.SampleMer(1, 0), -4);
    EXPECT_DOUBLE_EQ(store.SampleMer(2, 0), 2);
    EXPECT_TRUE(load.centred);
}

TEST(DabLogReader, CentreAndScale) {
    DabSampleSet store;
    // All at one point: unusable, but the count and lists are set.
    DabLogLoad load = ReadDabLog(QirxLog({QirxLine{}}), store);
    EXPECT_EQ(load.outcome, DabLoadOutcome::Unusable);
    EXPECT_EQ(load.message, "File inutilizzabile");
    EXPECT_EQ(load.sampleCount, 1);
    EXPECT_FALSE(load.centred);
    // Two points 0.02 degrees of latitude apart: centred between them, the window 1.1 times the
    // half extent from the centre.
    QirxLine a, b;
    b.time = "10:00:01";
    b.lat = 38.22;
    load = ReadDabLog(QirxLog({a, b}), store);
    ASSERT_TRUE(load.centred);
    EXPECT_NEAR(load.centreLat, 38.21 * 3600, 1e-6);
    EXPECT_NEAR(load.centreLon, 15.6 * 3600, 1e-6);
    EXPECT_NEAR(load.MapScale, 11100 * 1.1, 30);  // 0.01 degrees of latitude: about 1110 m
    // Far apart: capped.
    a.lat = 34.5;
    a.lon = 5.5;
    b.lat = 48.5;
    b.lon = 19.5;
    load = ReadDabLog(QirxLog({a, b}), store);
    EXPECT_EQ(load.MapScale, 5000000);
}

TEST(DabLogReader, TwentyThousandSamplesAtMost) {
    std::vector<QirxLine> lines(20001);
    for (int i = 0; i < 20001; ++i) {
        lines[static_cast<std::size_t>(i)].time = std::to_string(i);
        lines[static_cast<std::size_t>(i)].lat = 38 + i * 1e-5;
    }
    DabSampleSet store;
    DabLogLoad load = ReadDabLog(QirxLog(lines), store);
    EXPECT_EQ(load.outcome, DabLoadOutcome::ReadError);
    EXPECT_EQ(load.message.rfind("Apertura file misure..9: ", 0), 0u) << load.message;
    lines.pop_back();
    load = ReadDabLog(QirxLog(lines), store);
    EXPECT_EQ(load.outcome, DabLoadOutcome::Loaded);
    EXPECT_EQ(store.SampleCount, 20000);
}

TEST(DabLogReader, TiiCodes) {
    EXPECT_EQ(DabTiiCode("5", "12"), "0512");
    EXPECT_EQ(DabTiiCode(" 4.6", "0"), "0500");
    EXPECT_EQ(DabTiiCodeCaption("0512"), "05:12");
    EXPECT_EQ(DabTiiCodeCaption("1203"), "12:03");
    EXPECT_EQ(DabTiiCodeCaption(""), "");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
