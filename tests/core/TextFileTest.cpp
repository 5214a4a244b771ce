#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw {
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

TEST(JoinPath, OneSeparator) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

}  // namespace
}  // namespace nebw
