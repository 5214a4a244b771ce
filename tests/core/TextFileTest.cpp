#include "core/FileReplacement.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

TEST(Cp1252, RoundTripsEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MapsTheSpecialCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\xB0\x80\xB5"), "\xC2\xB0\xE2\x82\xAC\xC2\xB5");  // ° € µ
    EXPECT_EQ(Utf8ToCp1252("N 45\xC2\xB0" "27'"), "N 45\xB0" "27'");
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no Windows-1252 byte
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");       // cut sequence
}

TEST(TextFile, WritesCrlfWindows1252AndReadsItBack) {
    test::TempFolder dir;
    const std::string path = dir.File("a.txt");
    WriteTextLines(path, {"E 09\xC2\xB0" "11'02.0''", "", "last"});
    EXPECT_EQ(*ReadFileBytes(path), "E 09\xB0" "11'02.0''\r\n\r\nlast\r\n");
    auto lines = ReadTextLines(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"E 09\xC2\xB0" "11'02.0''", "", "last"}));
}

// Every byte back, for files smaller and larger than one read; an empty file or a folder reads
// empty, a missing file not at all.
TEST(TextFile, ReadsEveryByteOfAFile) {
    test::TempFolder dir;
    for (const std::size_t size : {std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{300001}}) {
        std::string bytes(size, '\0');
        for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>((k * 7919 + k / 251) % 256);
        const std::string path = dir.File("f" + std::to_string(size));
        ReplaceFileContents(path, bytes);
        const std::optional<std::string> read = ReadFileBytes(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == bytes) << size;
    }
    ReplaceFileContents(dir.File("empty"), "");
    EXPECT_EQ(ReadFileBytes(dir.File("empty")), std::optional<std::string>(""));
    std::filesystem::create_directories(dir.File("folder"));
    EXPECT_EQ(ReadFileBytes(dir.File("folder")), std::optional<std::string>(""));
    EXPECT_EQ(ReadFileBytes(dir.File("nothing")), std::nullopt);
}

TEST(TextFile, SplitsAnyLineEndAndKeepsAnUnendedLastLine) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(SplitLines("").empty());
    EXPECT_FALSE(ReadTextLines("/nonexistent/file.txt"));
}

TEST(TextFile, FailedReplaceKeepsTheOldFileAndReports) {
    test::TempFolder dir;
    const std::string path = dir.Write("neb.ini", "old contents\r\n");
    // The temporary file cannot be created (its name is taken by a folder), even for root.
    std::filesystem::create_directory(path + ".~tmp");
    EXPECT_THROW(WriteTextLines(path, {"new"}), FileError);
    EXPECT_EQ(*ReadFileBytes(path), "old contents\r\n");
}

TEST(TextFile, FailedReplaceInAFolderThatCannotBeWritten) {
    test::TempFolder dir;
    const std::string path = dir.File("missing-folder/neb.ini");
    try {
        ReplaceFileContents(path, "x");
        FAIL() << "no error reported";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("neb.ini"), std::string::npos);
    }
    EXPECT_FALSE(FileExists(path));
}

TEST(TextFile, ReplaceLeavesNoTemporaryFileBehind) {
    test::TempFolder dir;
    const std::string path = dir.Write("x.txt", "1");
    ReplaceFileContents(path, "2");
    EXPECT_EQ(*ReadFileBytes(path), "2");
    EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FileExists(dir.Path()));  // a folder is not a file
    EXPECT_TRUE(FolderExists(dir.Path()));
}

// A run that defers its flushes still writes every file whole and replaces pairs as one; the
// flush comes once per file system at the end of the outermost scope, never for a scope that wrote
// nothing, and a write that fails still fails.
TEST(DeferredFileFlush, FilesAreWholeAndFlushedOnceAtTheOuterEnd) {
    test::TempFolder dir;
    const std::string single = dir.Write("a.txt", "old");
    const std::string csv = dir.Write("sub/b.csv", "old csv");
    const std::string project = dir.Write("sub/b.neb", "old neb");
    {
        const DeferredFileFlush outer;
        {
            const DeferredFileFlush inner;
            ReplaceFileContents(single, "new");
        }
        EXPECT_EQ(DeferredFileFlush::FlushesOnThisThread(), 0);  // the inner end flushed nothing
        ReplaceFilesTogether({{WriteTemporaryFile(csv, "new csv"), csv}, {WriteTemporaryFile(project, "new neb"), project}});
        WriteTextLines(dir.File("sub/c.txt"), {"line"});
        EXPECT_THROW(ReplaceFileContents(dir.File("missing/d.txt"), "x"), FileError);
        EXPECT_EQ(*ReadFileBytes(single), "new");
        EXPECT_EQ(*ReadFileBytes(csv), "new csv");
        EXPECT_EQ(*ReadFileBytes(project), "new neb");
    }
    EXPECT_EQ(DeferredFileFlush::FlushesOnThisThread(), 1);  // both folders are on one file system
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".~"), std::string::npos) << entry.path();
    {
        const DeferredFileFlush nothingWritten;
    }
    EXPECT_EQ(DeferredFileFlush::FlushesOnThisThread(), 0);
}

// ---- Files replaced together, cut short ----

struct Killed {};

// Every name in the folder, sorted.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FilesReplacedTogether, KilledBetweenAnyTwoStepsTheNextRecoveryLeavesAWholeOldOrNewPair) {
    struct Case {
        const char* what;
        bool csvBefore;      // the population file existed before the save
        bool wholeFolder;    // recovered by the start-up's look through the folder
    } cases[] = {
        {"both files there before", true, false},
        {"population file new", false, false},
        {"recovered by the folder's look", true, true},
    };
    for (const Case& c : cases) {
        std::vector<char> outcomes;  // 'o' old pair, 'n' new pair, per step killed after
        for (int killAt = 0;; ++killAt) {
            test::TempFolder folder;
            const std::string neb = folder.Write("Rete.NEB", "old project");
            const std::string csv = folder.File("Rete.csv");
            if (c.csvBefore) folder.Write("Rete.csv", "old population");
            const std::vector<std::string> before = Listing(folder.Path());
            const std::string csvTemp = WriteTemporaryFile(csv, "new population");
            const std::string nebTemp = WriteTemporaryFile(neb, "new project");
            bool killed = false;
            try {
                ReplaceFilesTogether({{csvTemp, csv}, {nebTemp, neb}}, [&](int step) {
                    // No moment without the project or, when there was one, its population file.
                    EXPECT_TRUE(FileExists(neb)) << c.what << " step " << step;
                    if (c.csvBefore) {
                        EXPECT_TRUE(FileExists(csv)) << c.what << " step " << step;
                    }
                    if (step == killAt) throw Killed{};
                });
            } catch (const Killed&) {
                killed = true;
            }
            if (!killed) {
                EXPECT_EQ(ReadFileBytes(neb), "new project") << c.what;
                EXPECT_FALSE(FinishInterruptedReplacement(neb)) << c.what;  // nothing left to do
                break;
            }
            if (c.wholeFolder) EXPECT_TRUE(FinishInterruptedReplacementsIn(folder.Path()).empty()) << c.what;
            else EXPECT_TRUE(FinishInterruptedReplacement(neb)) << c.what;
            const auto project = ReadFileBytes(neb);
            const auto population = ReadFileBytes(csv);
            ASSERT_TRUE(project) << c.what << " killed after step " << killAt;
            if (project == "old project") {
                outcomes.push_back('o');
                EXPECT_EQ(population, c.csvBefore ? std::optional<std::string>("old population") : std::nullopt)
                    << c.what << " killed after step " << killAt;
                EXPECT_EQ(Listing(folder.Path()), before) << c.what << " killed after step " << killAt;
            } else {
                outcomes.push_back('n');
                EXPECT_EQ(project, "new project") << c.what;
                EXPECT_EQ(population, "new population") << c.what << " killed after step " << killAt;
                EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"Rete.NEB", "Rete.csv"}))
                    << c.what << " killed after step " << killAt;
            }
            EXPECT_FALSE(FinishInterruptedReplacement(neb)) << c.what;  // the journal is gone
            ASSERT_LT(killAt, 20) << c.what;
        }
        // Cut short before every old file was kept aside it is undone, after that finished.
        const std::string seen(outcomes.begin(), outcomes.end());
        EXPECT_EQ(seen.find("no"), std::string::npos) << c.what << ": " << seen;
        EXPECT_NE(seen.find('o'), std::string::npos) << c.what << ": " << seen;
        EXPECT_NE(seen.find('n'), std::string::npos) << c.what << ": " << seen;
    }
}

TEST(FilesReplacedTogether, AFileThatCannotBePutInPlaceBringsTheOldOnesBack) {
    for (const bool folderInPlace : {true, false}) {
        test::TempFolder folder;
        const std::string a = folder.Write("a.txt", "old a");
        const std::string b = folder.File("b");
        if (folderInPlace) std::filesystem::create_directories(JoinPath(b, "inside"));
        const std::string ta = WriteTemporaryFile(a, "new a");
        const std::string tb = WriteTemporaryFile(b, "new b");
        // Otherwise the second temporary file goes missing once the first file is in place.
        const auto hook = [&](int) {
            if (!folderInPlace && ReadFileBytes(a) == "new a") std::filesystem::remove(tb);
        };
        EXPECT_THROW(ReplaceFilesTogether({{ta, a}, {tb, b}}, hook), FileError) << folderInPlace;
        EXPECT_EQ(ReadFileBytes(a), "old a") << folderInPlace;
        const std::vector<std::string> left =
            folderInPlace ? std::vector<std::string>{"a.txt", "b"} : std::vector<std::string>{"a.txt"};
        EXPECT_EQ(Listing(folder.Path()), left);
    }
}

TEST(FilesReplacedTogether, ADamagedJournalOrOneNamingFilesOutsideItsFolderIsReportedAndTouchesNothing) {
    test::TempFolder folder;
    const std::string victim = folder.Write("victim.txt", "keep me");
    const std::string neb = folder.Write("project/Rete.NEB", "project");
    const std::string head = "NEBW file replacement\r\nback\r\n1\r\n0\r\n";
    const std::string journals[] = {
        "",
        "NEBW file replacement\r\nforward\r\n1\r\n",
        "NEBW file replacement\r\nlater\r\n1\r\n0\r\nx.~tmp\r\nx\r\n",
        head + "../victim.txt.~tmp\r\n../victim.txt\r\n",
        head + victim + ".~tmp\r\n" + victim + "\r\n",
        // Names no replacement writes: a bare line end inside one. Followed, the failed move
        // would roll back and write the journal again.
        "NEBW file replacement\r\nforward\r\n1\r\n1\r\nRete.csv.~tmp\r\nno/such\nfile\r\n",
        "NEBW file replacement\r\nforward\r\n1\r\n1\r\nRete.csv.~tmp\r\nno/such\rfile\r\n",
        "NEBW file replacement\r\nkeeping\r\n1\r\n0\r\nRete\n.~tmp\r\nRete.NEB\r\n",
    };
    folder.Write("project/Rete.csv.~tmp", "new population");
    for (const std::string& journal : journals) {
        folder.Write("project/Rete.NEB.~rep", journal);
        EXPECT_THROW(FinishInterruptedReplacement(neb), FileError) << journal;
        EXPECT_EQ(FinishInterruptedReplacementsIn(folder.File("project")).size(), 1u) << journal;
        EXPECT_TRUE(FileExists(neb + ".~rep"));
        EXPECT_EQ(ReadFileBytes(neb), "project");
        EXPECT_EQ(ReadFileBytes(victim), "keep me");
    }
    // Files outside the last one's folder are refused before anything moves.
    const std::string tmp = WriteTemporaryFile(victim, "new");
    EXPECT_THROW(ReplaceFilesTogether({{tmp, victim}, {WriteTemporaryFile(neb, "new project"), neb}}), FileError);
    EXPECT_EQ(ReadFileBytes(victim), "keep me");
    EXPECT_EQ(ReadFileBytes(neb), "project");
}

TEST(JoinPath, OneSeparator) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
