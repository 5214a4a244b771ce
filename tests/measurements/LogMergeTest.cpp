// The log merge: FM renumbering across both files, the lines it drops or cuts, the DAB header of
// File 2, and the file-level refusals that leave the output as it was.

#include "measurements/LogMerge.h"

#include "core/TextFile.h"
#include "measurements/FmDriveTestLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// An FM drive-test line (Windows-1252) with the sample field as given; 69 characters for a
// one-digit sample.
std::string FmLine(const std::string& sample, const std::string& text = "MESSINA CENTRO") {
    return "98.50\t61.5\t-12\t" + text + "\t5201\tN 38\xB0" "11'33.0''\tE 15\xB0" "33'17.0''\t" + sample + "\t35";
}

std::string Log(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A DAB plain log: a title, then `samples` samples in the measurement box.
std::string DabLog(int samples) {
    std::vector<std::string> lines{"DAB LOG"};
    for (int n = 1; n <= samples; ++n)
        lines.push_back("t" + std::to_string(n) + "\t38.2" + std::to_string(n) + "\t15.5\tx\t70\t12\t1\ta\tb\t225.648");
    return Log(lines);
}

std::string FmLog(const std::vector<int>& samples) {
    std::vector<std::string> lines{"FREQ\tLEVEL"};
    for (int n : samples) lines.push_back(FmLine(std::to_string(n)));
    return Log(lines);
}

// The sample field (field 7) of every line after the first.
std::vector<std::string> Samples(const std::string& merged) {
    std::vector<std::string> out;
    const std::vector<std::string_view> lines = LogMergeLines(merged);
    for (std::size_t i = 1; i < lines.size(); ++i) out.push_back(SplitText(lines[i], '\t').at(7));
    return out;
}

TEST(LogMerge, FmSamplesAreRenumberedThroughBothFiles) {
    struct Case {
        std::vector<int> first, second;
        std::vector<std::string> merged;
    };
    const Case cases[] = {
        {{1, 1, 2, 3}, {1, 2, 2}, {"1", "1", "2", "3", "4", "5", "5"}},
        // A number that falls back inside its file keeps the current number.
        {{1, 2, 5, 3, 6}, {}, {"1", "2", "3", "3", "4"}},
        // File 2 always starts a new number, even below File 1's last.
        {{7, 9}, {2, 2, 3}, {"1", "2", "3", "3", "4"}},
    };
    for (const Case& c : cases) {
        const std::string merged = MergeFmLogs(FmLog(c.first), FmLog(c.second));
        EXPECT_EQ(Samples(merged), c.merged);
    }
}

TEST(LogMerge, FmLinesDroppedOrCut) {
    const std::string line = FmLine("4");
    ASSERT_EQ(line.size(), 69u);
    const std::string head = line.substr(0, line.find("''", line.find("''") + 1) + 2);
    std::string fifty = "98.5\t1\t0\t\t5201\tN 38\xB0" "11'33''\tE 15\xB0" "33'17''\t3\t35";
    fifty.insert(9, 50 - fifty.size(), 'X');
    ASSERT_EQ(fifty.size(), 50u);
    const std::string fortyNine = fifty.substr(1);

    const std::string file1 = Log({"HDR", line, fortyNine, fifty, FmLine("0"), FmLine("x"),
                                   // 50+ characters lacking the second mark, or the TAB after the number
                                   "98.50\t61.5\t-12\tMESSINA CENTRO\t5201\tN 38 11 33\tE 15\xB0" "33'17.0''\t9\t35",
                                   head + "\t9" + std::string(40, ' ')});
    const std::string file2 = Log({FmLine("5"), FmLine("6")});
    const std::string text = MergeFmLogs(file1, file2);
    const std::vector<std::string_view> merged = LogMergeLines(text);
    ASSERT_EQ(merged.size(), 6u);
    EXPECT_EQ(merged[0], "HDR");  // the first line of File 1 is copied, however short
    std::string renumbered = line;
    renumbered.replace(head.size() + 1, 1, "1");
    EXPECT_EQ(merged[1], renumbered);
    EXPECT_EQ(SplitText(merged[2], '\t').at(7), "1");  // the 50-character line, sample 3 below 4
    EXPECT_EQ(merged[3], head);                        // sample 0: cut after the coordinates
    EXPECT_EQ(merged[4], head);                        // no number
    EXPECT_EQ(SplitText(merged[5], '\t').at(7), "2");  // File 2's first line dropped, its 6 is new
}

TEST(LogMerge, FmFilesWithoutALineFail) {
    EXPECT_THROW(MergeFmLogs("", FmLog({1})), LogMergeError);
    EXPECT_THROW(MergeFmLogs(FmLog({1}), ""), LogMergeError);
    // A file of its first line alone merges; a last line without CR LF counts.
    EXPECT_EQ(MergeFmLogs("HDR", "H2\r\n" + FmLine("2")), "HDR\r\n" + [] {
        std::string l = FmLine("2");
        return l.replace(l.size() - 4, 1, "1") + "\r\n";
    }());
}

TEST(LogMerge, DabTakesFileOneWholeAndFileTwoAfterItsHeader) {
    const std::string file1 = Log({"QIRX 1", "h2", "h3", "h4", "h5", "t1\ta", "t2\tb"});
    const std::string file2 = Log({"QIRX 2", "g2", "g3", "g4", "g5", "t3\tc", "", "t4\td"});
    EXPECT_EQ(MergeDabLogs(file1, file2), file1 + Log({"t3\tc", "", "t4\td"}));
    EXPECT_EQ(MergeDabLogs(file1, Log({"1", "2", "3", "4", "5"})), file1);
    EXPECT_EQ(MergeDabLogs("", Log({"1", "2", "3", "4", "5", "x"})), "x\r\n");
    EXPECT_THROW(MergeDabLogs(file1, Log({"1", "2", "3", "4"})), LogMergeError);
}

TEST(LogMerge, FilesByService) {
    test::TempFolder dir;
    const std::string a = dir.File("a.txt"), b = dir.File("b.txt"), out = dir.File("out.txt");
    const std::string fm1 = FmLog({1, 2}), fm2 = FmLog({1, 1, 3, 4, 4});
    dir.Write("a.txt", fm1);
    dir.Write("b.txt", fm2);

    MergeLogFiles("RADIO", a, b, out);
    EXPECT_EQ(ReadFileBytes(out), MergeFmLogs(fm1, fm2));
    // Each merge reads its inputs as the viewer of its service does: DAB logs for DAB.
    const std::string dab1 = DabLog(7), dab2 = DabLog(9);
    dir.Write("a.txt", dab1);
    dir.Write("b.txt", dab2);
    MergeLogFiles("DAB VHF", a, b, out);
    EXPECT_EQ(ReadFileBytes(out), MergeDabLogs(dab1, dab2));
    MergeLogFiles("DVBT", a, b, out);  // no merge for the service: an empty output
    EXPECT_EQ(ReadFileBytes(out), "");
}

TEST(LogMerge, FailuresLeaveTheOutputAsItWas) {
    test::TempFolder dir;
    const std::string a = dir.File("a.txt"), b = dir.File("b.txt"), out = dir.File("out.txt");
    const std::string fm1 = FmLog({1, 2});
    dir.Write("a.txt", fm1);
    dir.Write("b.txt", "");
    dir.Write("out.txt", "older");
    const auto fails = [](const std::function<void()>& merge, const std::string& reason) {
        try {
            merge();
            ADD_FAILURE() << "no failure: " << reason;
        } catch (const LogMergeError& e) {
            EXPECT_EQ(std::string(e.what()), reason);
        }
    };
    // An empty input is refused as its viewer refuses it.
    fails([&] { MergeLogFiles("RADIO", a, b, out); }, "File not correct...\nb.txt");
    const std::string d = dir.Write("d.txt", DabLog(6));
    fails([&] { MergeLogFiles("DAB VHF", d, b, out); }, "File not correct...\nb.txt");
    // An FM log is no DAB log.
    fails([&] { MergeLogFiles("DAB VHF", a, d, out); }, "File not correct...\na.txt");
    dir.Write("b.txt", DabLog(3));
    fails([&] { MergeLogFiles("DAB VHF", b, b, out); }, "File 2 has fewer than 5 lines");
    dir.Write("b.txt", "");
    fails([&] { MergeLogFiles("RADIO", "", b, out); }, "File 1 not chosen");
    fails([&] { MergeLogFiles("RADIO", a, dir.File("none.txt"), out); }, "Unable to read " + dir.File("none.txt"));
    fails([&] { MergeLogFiles("RADIO", a, a, ""); }, "Merged File not chosen");
    EXPECT_EQ(ReadFileBytes(out), "older");

    // An output that is an input: refused, the input whole (also through another spelling).
    fails([&] { MergeLogFiles("RADIO", a, a, a); }, "The merged file is one of the files to merge");
    fails([&] { MergeLogFiles("DAB VHF", d, d, dir.Path() + "/./d.txt"); },
          "The merged file is one of the files to merge");
    EXPECT_EQ(ReadFileBytes(a), fm1);

    // A folder that does not exist: the write fails with its reason.
    EXPECT_THROW(MergeLogFiles("RADIO", a, a, dir.File("no/such/out.txt")), LogMergeError);
}

// The four damaged second logs after a good merge: an empty or random file (no line the viewer
// reads) is refused and the output stays; a log cut inside its last line merges without that line, which
// is counted; a level of letters is merged as it stands and left out, counted, by the viewer.
TEST(LogMerge, DamagedSecondLogs) {
    test::TempFolder dir;
    const std::string a = dir.File("a.txt"), b = dir.File("b.txt"), out = dir.File("out.txt");
    const std::string good = FmLog({1, 2, 3});
    dir.Write("a.txt", good);
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    ASSERT_EQ(noise.find("\r\n"), std::string::npos);
    std::string letters = good;
    letters.replace(letters.find("61.5"), 4, "abc");
    const struct {
        const char* name;
        std::string text;
        const char* refusal;
        int firstLeftOut;   // by the merge
        int viewerLeftOut;  // damaged lines the viewer counts in the merged log
    } cases[] = {
        {"empty", "", "File not correct...\nb.txt", 0, 0},
        {"2000 random bytes", noise, "File not correct...\nb.txt", 0, 0},
        {"cut inside its last line", good.substr(0, good.size() - 20), nullptr, 4, 0},
        // Left out by the merge as by the viewer: the merged log holds only lines the viewer reads.
        {"a level of letters", letters, nullptr, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("b.txt", good);
        MergeLogFiles("RADIO", a, b, out);
        const std::string before = ReadFileBytes(out).value();
        dir.Write("b.txt", c.text);
        if (c.refusal) {
            try {
                MergeLogFiles("RADIO", a, b, out);
                ADD_FAILURE() << "merged";
            } catch (const LogMergeError& e) {
                EXPECT_EQ(std::string(e.what()), c.refusal);
            }
            EXPECT_EQ(ReadFileBytes(out), before);
            continue;
        }
        const LogMergeOutcome outcome = MergeLogFiles("RADIO", a, b, out);
        EXPECT_FALSE(outcome.file1.Any());
        EXPECT_EQ(outcome.file2.first, c.firstLeftOut);
        const std::string merged = ReadFileBytes(out).value();
        for (const std::string_view line : SplitCrLf(merged)) {
            if (!line.empty()) {
                EXPECT_TRUE(line == "FREQ\tLEVEL" || line.size() >= 60) << line;
            }
        }
        if (c.firstLeftOut > 0) {
            EXPECT_EQ(outcome.Message(a, b), "b.txt: 1 damaged line left out (the first is line " +
                                                 std::to_string(c.firstLeftOut) + ").");
        }
        FmSampleStore store;
        EXPECT_EQ(ReadDriveTestLog(merged, store).damaged.count, c.viewerLeftOut);
    }
}

// Line ends the viewers read alike merge alike; a line the viewer's layout refuses, wherever it
// stands, is left out of the merge and counted, and a refused input writes nothing.
TEST(LogMerge, InputsAreReadAsTheirViewerReadsThem) {
    test::TempFolder dir;
    const std::string a = dir.File("a.txt"), b = dir.File("b.txt"), out = dir.File("out.txt");
    const auto relined = [](std::string text, const std::string& end) {
        std::string done;
        for (std::size_t at = 0; (at = text.find("\r\n")) != std::string::npos;) {
            done += text.substr(0, at) + end;
            text.erase(0, at + 2);
        }
        return done + text;
    };
    const auto unended = [](std::string text) {
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        return text;
    };
    for (const char* service : {"RADIO", "DAB VHF"}) {
        const bool fm = std::string(service) == "RADIO";
        const std::string good1 = fm ? FmLog({1, 2, 3}) : DabLog(4), good2 = fm ? FmLog({1, 2}) : DabLog(8);
        dir.Write("a.txt", good1);
        dir.Write("b.txt", good2);
        MergeLogFiles(service, a, b, out);
        const std::string expected = ReadFileBytes(out).value();
        std::string damaged = good1;
        damaged.replace(fm ? damaged.find("61.5") : damaged.find("\t70\t") + 1, fm ? 4 : 2, "abc");  // in line 2
        const struct {
            const char* name;
            std::string text;
            int leftOut;
        } cases[] = {
            {"LF", relined(good1, "\n"), 0},
            {"CR", relined(good1, "\r"), 0},
            {"byte-order mark", "\xEF\xBB\xBF" + good1, 0},
            {"last line without its end", unended(good1), 0},
            {"LF, last line without its end", unended(relined(good1, "\n")), 0},
            {"a number of letters in line 2", damaged, 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(service) + ": " + c.name);
            dir.Write("a.txt", c.text);
            const LogMergeOutcome outcome = MergeLogFiles(service, a, b, out);
            EXPECT_EQ(outcome.file1.first, c.leftOut);
            EXPECT_FALSE(outcome.file2.Any());
            if (c.leftOut == 0) {
                EXPECT_EQ(ReadFileBytes(out), expected);
                EXPECT_EQ(outcome.Message(a, b), "");
            } else {
                EXPECT_EQ(outcome.Message(a, b), "a.txt: 1 damaged line left out (the first is line 2).");
                EXPECT_EQ(ReadFileBytes(out).value().find("abc"), std::string::npos);
            }
        }
        // Every line damaged: refused, the output as it was.
        dir.Write("out.txt", "older");
        dir.Write("a.txt", fm ? Log({"HDR", "98.5\tabc\t1"}) : Log({"DAB LOG", "t\tx\ty"}));
        EXPECT_THROW(MergeLogFiles(service, a, b, out), LogMergeError);
        EXPECT_EQ(ReadFileBytes(out), "older");
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
