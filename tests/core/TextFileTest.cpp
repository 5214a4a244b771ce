#include "core/FileReplacement.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

// The names a save of the project "Rete" and its population file writes.
bool PairNames(const std::string& name) { return name == "Rete.NEB" || name == "Rete.csv"; }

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
                EXPECT_FALSE(FinishInterruptedReplacement(neb, PairNames)) << c.what;  // nothing left to do
                break;
            }
            if (c.wholeFolder) EXPECT_TRUE(FinishInterruptedReplacementsIn(folder.Path(), PairNames).empty()) << c.what;
            else EXPECT_TRUE(FinishInterruptedReplacement(neb, PairNames)) << c.what;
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
            EXPECT_FALSE(FinishInterruptedReplacement(neb, PairNames)) << c.what;  // the journal is gone
            ASSERT_LT(killAt, 20) << c.what;
        }
        // Cut short before every old file was kept aside it is undone, after that finished.
        const std::string seen(outcomes.begin(), outcomes.end());
        EXPECT_EQ(seen.find("no"), std::string::npos) << c.what << ": " << seen;
        EXPECT_NE(seen.find('o'), std::string::npos) << c.what << ": " << seen;
        EXPECT_NE(seen.find('n'), std::string::npos) << c.what << ": " << seen;
    }
}

// A recovery finishes a cut replacement only when every new file it still has to put in place is
// there and whole; otherwise it brings the old pair back, never a mix of the two.
TEST(FilesReplacedTogether, ARecoveryMissingANewFileOrFindingOneCutShortKeepsTheOldPair) {
    const struct {
        const char* what;
        int killAfter;  // 3: every old file kept aside; 4: the population file in place too
        std::function<void(const std::string& nebTemp)> spoil;
    } cases[] = {
        {"the project's temporary file gone", 3, [](const std::string& t) { std::filesystem::remove(t); }},
        {"gone after the population file went in", 4, [](const std::string& t) { std::filesystem::remove(t); }},
        {"the project's temporary file cut short", 3,
         [](const std::string& t) { std::filesystem::resize_file(t, std::filesystem::file_size(t) / 2); }},
        {"its bytes changed", 4, [](const std::string& t) { ReplaceFileContents(t, "new prOject"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const std::string neb = folder.Write("Rete.NEB", "old project");
        const std::string csv = folder.Write("Rete.csv", "old population");
        const std::string csvTemp = WriteTemporaryFile(csv, "new population");
        const std::string nebTemp = WriteTemporaryFile(neb, "new project");
        EXPECT_THROW(ReplaceFilesTogether({{csvTemp, csv}, {nebTemp, neb}},
                                          [&](int step) {
                                              if (step == c.killAfter) throw Killed{};
                                          }),
                     Killed);
        c.spoil(nebTemp);
        try {
            FinishInterruptedReplacement(neb, PairNames);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(ReadFileBytes(neb), "old project");
        EXPECT_EQ(ReadFileBytes(csv), "old population");
        EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"Rete.NEB", "Rete.csv"}));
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
        EXPECT_THROW(FinishInterruptedReplacement(neb, PairNames), FileError) << journal;
        EXPECT_EQ(FinishInterruptedReplacementsIn(folder.File("project"), PairNames).size(), 1u) << journal;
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

// Every entry under a folder, links not followed: its bytes, "D" for a folder, "L" and the target
// for a link.
std::vector<std::pair<std::string, std::string>> Tree(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(e.path(), folder).generic_string();
        if (e.is_symlink()) entries.emplace_back(name, "L" + std::filesystem::read_symlink(e.path()).string());
        else if (e.is_directory()) entries.emplace_back(name, "D");
        else entries.emplace_back(name, ReadFileBytes(e.path()).value_or("?"));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A journal is followed only for names its own replacement could have written: its project's
// files, in its folder, reached without a link, with their own temporary and kept names, the last
// one its own. Anything else makes it damaged, says what was wrong, and changes nothing anywhere.
TEST(FilesReplacedTogether, AJournalNamingAFileItsReplacementCouldNotHaveWrittenIsDamagedAndTouchesNothing) {
    const std::string head = "NEBW file replacement 2\r\n";
    const std::string nebLast = "0\r\nRete.NEB.~tmp\r\nRete.NEB\r\n-\r\n";
    const struct {
        const char* what;
        std::string journal;
        const char* fault;  // a part of what the journal says was wrong
        bool linkedKept = false;  // the population file's kept copy a link to the file outside
    } cases[] = {
        {"empty", "", "empty"},
        {"a file through a link", head + "back\r\n2\r\n0\r\nlnk/victim.txt.~tmp\r\nlnk/victim.txt\r\n-\r\n" + nebLast,
         "lnk/victim.txt"},
        {"another project", head + "back\r\n2\r\n0\r\nOther.NEB.~tmp\r\nOther.NEB\r\n-\r\n" + nebLast, "Other.NEB"},
        {"another project as the temporary file", head + "keeping\r\n1\r\n1\r\nOther.NEB\r\nRete.NEB\r\n-\r\n",
         "Other.NEB"},
        {"its project in a sub-folder", head + "back\r\n2\r\n0\r\nsub/Rete.NEB.~tmp\r\nsub/Rete.NEB\r\n-\r\n" + nebLast,
         "sub/Rete.NEB"},
        {"a name through \".\"", head + "back\r\n1\r\n0\r\n./Rete.NEB.~tmp\r\n./Rete.NEB\r\n-\r\n", "./Rete.NEB"},
        {"a kept copy that is a link", head + "back\r\n2\r\n1\r\nRete.csv.~tmp\r\nRete.csv\r\n-\r\n" + nebLast,
         "Rete.csv.~old", true},
        {"a last file not its own", head + "back\r\n2\r\n" + nebLast + "0\r\nRete.csv.~tmp\r\nRete.csv\r\n-\r\n",
         "last file"},
        {"a name twice", head + "back\r\n2\r\n" + nebLast + nebLast, "twice"},
        {"a size that is no number", head + "forward\r\n1\r\n1\r\nRete.NEB.~tmp\r\nRete.NEB\r\n1x 0\r\n", "cut short"},
    };
    test::TempFolder top;
    top.Write("outside/victim.txt", "keep me");
    top.Write("outside/victim.txt.~tmp", "overwritten");
    const std::string neb = top.Write("project/Rete.NEB", "old project");
    top.Write("project/Rete.NEB.~tmp", "new project");
    top.Write("project/Rete.csv", "old population");
    top.Write("project/Other.NEB", "another project");
    top.Write("project/Other.NEB.~tmp", "new other project");
    top.Write("project/sub/Rete.NEB", "a project in a sub-folder");
    std::filesystem::create_directory_symlink("../outside", top.File("project/lnk"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(top.File("project/Rete.csv.~old"));
        if (c.linkedKept) std::filesystem::create_symlink("../outside/victim.txt", top.File("project/Rete.csv.~old"));
        top.Write("project/Rete.NEB.~rep", c.journal);
        const auto before = Tree(top.Path());
        try {
            FinishInterruptedReplacement(neb, PairNames);
            ADD_FAILURE() << "followed";
        } catch (const DamagedJournal& e) {
            EXPECT_EQ(e.Journal(), neb + ".~rep");
            EXPECT_NE(e.Fault().find(c.fault), std::string::npos) << e.Fault();
        }
        EXPECT_EQ(FinishInterruptedReplacementsIn(top.File("project"), PairNames).size(), 1u);
        EXPECT_EQ(Tree(top.Path()), before);
    }
    // A replacement never writes a journal it could not follow itself.
    const std::string victim = top.File("project/lnk/victim.txt");
    EXPECT_THROW(ReplaceFilesTogether({{WriteTemporaryFile(victim, "new"), victim}, {neb + ".~tmp", neb}}), FileError);
    EXPECT_EQ(ReadFileBytes(top.File("outside/victim.txt")), "keep me");
    EXPECT_EQ(ReadFileBytes(neb), "old project");
}

// A journal of the older form records no sizes or checksums: it is finished only where every new
// file is already in place, and otherwise undone.
TEST(FilesReplacedTogether, AnOlderJournalIsFinishedOnlyWhenEveryNewFileIsInPlace) {
    const std::string journal = "NEBW file replacement\r\nforward\r\n2\r\n1\r\nRete.csv.~tmp\r\nRete.csv\r\n"
                                "1\r\nRete.NEB.~tmp\r\nRete.NEB\r\n";
    const struct {
        const char* what;
        bool csvInPlace;
        bool nebInPlace;
        const char* project;     // after the recovery
        const char* population;
    } cases[] = {
        {"nothing in place yet", false, false, "old project", "old population"},
        {"the population file in place", true, false, "old project", "old population"},
        {"both in place", true, true, "new project", "new population"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const std::string neb = folder.Write("Rete.NEB", c.nebInPlace ? "new project" : "old project");
        const std::string csv = folder.Write("Rete.csv", c.csvInPlace ? "new population" : "old population");
        folder.Write("Rete.NEB.~old", "old project");
        folder.Write("Rete.csv.~old", "old population");
        if (!c.nebInPlace) folder.Write("Rete.NEB.~tmp", "new project");
        if (!c.csvInPlace) folder.Write("Rete.csv.~tmp", "new population");
        folder.Write("Rete.NEB.~rep", journal);
        EXPECT_TRUE(FinishInterruptedReplacement(neb, PairNames));
        EXPECT_EQ(ReadFileBytes(neb), c.project);
        EXPECT_EQ(ReadFileBytes(csv), c.population);
        EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"Rete.NEB", "Rete.csv"}));
    }
}

TEST(JoinPath, OneSeparator) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
