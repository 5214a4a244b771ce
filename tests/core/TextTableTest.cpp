/*
 * Feeds small tables, written out as byte strings or put into a temporary folder, to the table
 * reader and checks what comes back. A test builds a TableLayout, reads bytes or a file with it,
 * then looks at the records, the count and first line number of damaged lines, and the refusal
 * text. Where a later check indexes into the records, their number is checked first. Several tests
 * run one layout over a list of named cases, and the case name is printed when a check fails.
 */
#include "core/TextTable.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using namespace std::string_literals;

// name;frequency;longitude, an optional note after them.
TableLayout Stations(OnDamagedLine onDamaged = OnDamagedLine::LeaveOut) {
    TableLayout layout;
    layout.name = "test stations";
    layout.onDamaged = onDamaged;
    // A line of three fields reads as well as one with the note. The longitude is packed digits,
    // degrees then minutes then seconds, and reads as seconds of arc: 0153000 is 15 degrees 30
    // minutes, so 55800.
    layout.kinds = {DelimitedLine("station", ';',
                                  {{"name"}, {"frequency", TableField::Number}, {"longitude", TableField::PackedCoord},
                                   {"note", TableField::Text, true}},
                                  3)};
    return layout;
}

// One string holds the names, their order and their line numbers, so a single comparison covers
// all three. The good file gives "A@1 B@2 C@3 ", with a blank after the last entry too.
std::string Names(const TableRead& read) {
    std::string out;
    for (const TableRecord& r : read.records) out += r.Text(0) + "@" + std::to_string(r.line) + " ";
    return out;
}

TEST(TextTable, LineEndsMarksAndAnUnendedLastLineReadAsTheGoodFile) {
    const std::string good = "A;98.5;0153000\r\nB;99;0152000;roof\r\nC;100;0151000\r\n";
    const TableRead reference = ReadTableBytes(good, Stations(), "s.txt");
    ASSERT_FALSE(reference.Refused());
    ASSERT_EQ(Names(reference), "A@1 B@2 C@3 ");
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"LF", "A;98.5;0153000\nB;99;0152000;roof\nC;100;0151000\n"},
        {"CR", "A;98.5;0153000\rB;99;0152000;roof\rC;100;0151000\r"},
        {"mixed", "A;98.5;0153000\nB;99;0152000;roof\r\nC;100;0151000\r"},
        {"mark", "\xEF\xBB\xBF" + good},
        {"unended", "A;98.5;0153000\r\nB;99;0152000;roof\r\nC;100;0151000"},
        {"trailing separators", "A;98.5;0153000;;\r\nB;99;0152000;roof\r\nC;100;0151000\r\n"},
    };
    for (const Case& c : cases) {
        const TableRead read = ReadTableBytes(c.bytes, Stations(), "s.txt");
        EXPECT_FALSE(read.Refused()) << c.what;
        EXPECT_EQ(Names(read), Names(reference)) << c.what;
        EXPECT_FALSE(read.damaged.Any()) << c.what;
        ASSERT_EQ(read.records.size(), 3u) << c.what;
        EXPECT_EQ(read.records[1].Text(3), "roof") << c.what;
        EXPECT_EQ(read.records[0].Number(1), 98.5) << c.what;
        EXPECT_EQ(read.records[0].Number(2), 15 * 3600 + 30 * 60) << c.what;
    }
}

TEST(TextTable, EveryLineIsCheckedAndADamagedLineIsCountedNotPadded) {
    struct Case {
        const char* what;
        // A std::string, and the s suffix on the NUL case, keep the bytes after the NUL. That
        // literal is split after \0 because an octal escape would otherwise take in the digits
        // that follow.
        std::string bytes;
        int damagedLine;
    } const cases[] = {
        {"letters in a number", "A;98.5;0153000\r\nB;9x9;0152000\r\nC;100;0151000\r\n", 2},
        {"decimal comma", "A;98.5;0153000\r\nB;99,5;0152000\r\nC;100;0151000\r\n", 2},
        {"cut short", "A;98.5;0153000\r\nB;99\r\nC;100;0151000\r\n", 2},
        {"extra field", "A;98.5;0153000;x;y\r\nB;99;0152000\r\nC;100;0151000\r\n", 1},
        {"shifted", "A;;98.5;0153000\r\nB;99;0152000\r\nC;100;0151000\r\n", 1},
        {"tabs", "A;98.5;0153000\r\nB\t99\t0152000\r\nC;100;0151000\r\n", 2},
        {"NUL", "A;98.5;0153000\r\nB;99;015\0" "2000\r\nC;100;0151000\r\n"s, 2},
        {"last line cut in a field", "A;98.5;0153000\r\nB;99;0152000\r\nC;100;015", 3},
        {"blank name", "A;98.5;0153000\r\n ;99;0152000\r\nC;100;0151000\r\n", 2},
        {"a 1 MB line", "A;98.5;0153000\r\nB;99;0152000;" + std::string(1 << 20, 'x') + "\r\nC;100;0151000\r\n", 2},
    };
    for (const Case& c : cases) {
        const TableRead read = ReadTableBytes(c.bytes, Stations(), "/tmp/x/s.txt");
        EXPECT_FALSE(read.Refused()) << c.what;
        // Each case spoils one line of three, so the two others must still be read.
        EXPECT_EQ(read.records.size(), 2u) << c.what;
        EXPECT_EQ(read.damaged.count, 1) << c.what;
        EXPECT_EQ(read.damaged.first, c.damagedLine) << c.what;
        // The message gives the file name without its folder, though the reader was handed a full
        // path.
        EXPECT_EQ(read.DamagedMessage(),
                  "s.txt: 1 damaged line left out (the first is line " + std::to_string(c.damagedLine) + ").")
            << c.what;

        // The same bytes under Refuse: one damaged line costs the whole file, and the two good
        // records are not handed out either.
        const TableRead strict = ReadTableBytes(c.bytes, Stations(OnDamagedLine::Refuse), "/tmp/x/s.txt");
        EXPECT_EQ(strict.refusal, "File not correct...\ns.txt") << c.what;
        EXPECT_TRUE(strict.records.empty()) << c.what;
    }
}

TEST(TextTable, HeadersKindsChecksAndFixedColumns) {
    TableLayout layout;
    layout.name = "test log";
    layout.headerLines = 1;
    layout.kinds = {DelimitedLine("position", ',', {{"lat", TableField::Latitude}, {"lon", TableField::Longitude}}),
                    FixedColumnLine("level", {{0, 3}, {3, 6}}, {{"tag"}, {"dB", TableField::Number}})};
    // Returns an index into kinds, or one of the two marks for a line to pass over or to count as
    // damaged. The empty line has to be dealt with first, since line[0] needs a character.
    layout.kindOf = [](std::string_view line, int) {
        if (line.empty()) return kTableSkip;
        return line.substr(0, 3) == "LEV" ? 1 : line[0] == 'N' || line[0] == 'S' ? 0 : kTableDamaged;
    };
    // The limit is for levels alone. Field 1 of a position is a longitude in seconds, here 55800,
    // which would fail it.
    layout.check = [](const TableRecord& r) { return r.kind != 1 || r.Number(1) < 200; };
    // The literals are split after \xB0 because a hex escape runs on through every hex digit
    // behind it. In the last line the level column ends after nine characters, so "extra" is left
    // over.
    const std::string text = "title line; anything\r\n"
                             "N 38\xB0" "10'00.0'',E 15\xB0" "30'00.0''\r\n"
                             "LEV  55.5\r\n"
                             "\r\n"
                             "N 38\xB0" "2x'00.0'',E 15\xB0" "30'00.0''\r\n"
                             "LEV 999.0\r\n"
                             "junk\r\n"
                             "LEV  60.0extra\r\n";
    const TableRead read = ReadTableBytes(text, layout, "log.txt");
    ASSERT_FALSE(read.Refused());
    ASSERT_EQ(read.headers, std::vector<std::string>{"title line; anything"});
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].Number(0), 38 * 3600 + 10 * 60);
    EXPECT_EQ(read.records[0].Number(1), 15 * 3600 + 30 * 60);
    EXPECT_EQ(read.records[1].kind, 1);
    EXPECT_EQ(read.records[1].Number(1), 55.5);
    EXPECT_EQ(read.damaged.count, 4);  // the cut minutes, the range, the unknown line, the extra text
    EXPECT_EQ(read.damaged.first, 5);
}

TEST(TextTable, FieldsPartedByRunsOfBlanks) {
    TableLayout layout;
    layout.name = "test grid";
    // A run of blanks or tabs parts two fields, and blanks at either end of the line make no field
    // of their own.
    layout.kinds = {BlankSeparatedLine("row", {{"a", TableField::Number}, {"b", TableField::Number}, {"c", TableField::Number}})};
    struct Case {
        const char* what;
        const char* line;
        bool read;
    } const cases[] = {
        {"leading blanks", "   1.5   2   -3", true},
        {"tabs and spaces", "1.5\t 2 \t-3\t", true},
        {"single blanks", "1.5 2 -3", true},
        {"two fields", "   1.5   2", false},
        {"four fields", "1.5 2 -3 4", false},
        {"letters", "1.5 2x -3", false},
        {"a comma for a blank", "1.5,2 -3", false},
    };
    for (const Case& c : cases) {
        const TableRead read = ReadTableBytes(std::string(c.line) + "\r\n", layout, "g.txt");
        EXPECT_EQ(read.records.size(), c.read ? 1u : 0u) << c.what;
        // The size check above doesn't stop the test, so an empty list is kept from being indexed
        // here.
        if (c.read && !read.records.empty()) {
            EXPECT_EQ(read.records[0].Number(0), 1.5) << c.what;
            EXPECT_EQ(read.records[0].Number(2), -3) << c.what;
        }
    }
}

TEST(TextTable, LinesOfOneField) {
    TableLayout layout;
    layout.name = "test lines";
    layout.kinds = {OneFieldLine("number", TableField::Number, true)};
    const TableRead read = ReadTableBytes(" 12.5 \r\n\r\n1e3\r\n12 5\r\nx\r\n", layout, "n.txt");
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].Number(0), 12.5);
    EXPECT_EQ(read.records[1].Number(0), 1000);
    EXPECT_EQ(read.damaged.count, 2);  // two numbers on a line, a letter
    EXPECT_EQ(read.damaged.first, 4);
}

TEST(TextTable, FilesWithNothingToReadAreRefusedNamingThem) {
    test::TempFolder folder;
    const std::string empty = folder.Write("empty.txt", "");
    const std::string blank = folder.Write("blank.txt", "\r\n  \r\n");
    // A damaged line is left out under this layout, but here no record remains, so the file is
    // refused.
    const std::string bad = folder.Write("bad.txt", "x;y;z\r\n");
    // A folder under a file's name must be refused like a missing file, which none.txt stands for.
    std::filesystem::create_directories(folder.File("dir.txt"));
    for (const std::string& path : {empty, blank, bad, folder.File("dir.txt"), folder.File("none.txt")}) {
        const TableRead read = ReadTableFile(path, Stations());
        EXPECT_EQ(read.refusal, "File not correct...\n" + FileNameOf(path)) << path;
        EXPECT_TRUE(read.records.empty()) << path;
    }
    TableLayout list = Stations();
    // With this set, an empty file is a valid table of no records.
    list.mayBeEmpty = true;
    EXPECT_FALSE(ReadTableFile(empty, list).Refused());
}

TEST(TextTable, Windows1252IsReadIntoUtf8AndAMarkedFileAsUtf8) {
    const TableRead cp = ReadTableBytes("Citt\xE0;1;0153000\r\n", Stations(), "s.txt");
    const TableRead marked = ReadTableBytes("\xEF\xBB\xBF" "Citt\xC3\xA0;1;0153000\r\n", Stations(), "s.txt");
    ASSERT_EQ(cp.records.size(), 1u);
    ASSERT_EQ(marked.records.size(), 1u);
    EXPECT_EQ(cp.records[0].Text(0), "Citt\xC3\xA0");
    EXPECT_EQ(marked.records[0].Text(0), "Citt\xC3\xA0");
    // A mark an editor put before Windows-1252 text leaves it Windows-1252.
    const TableRead markedCp = ReadTableBytes("\xEF\xBB\xBF" "Citt\xE0;1;0153000\r\n", Stations(), "s.txt");
    ASSERT_EQ(markedCp.records.size(), 1u);
    EXPECT_EQ(markedCp.records[0].Text(0), "Citt\xC3\xA0");
    // A lone B0 is not valid UTF-8, so the text is taken as Windows-1252 despite the mark, and the
    // mark is dropped. In the last call the flag alone, with no mark, keeps C2 B0 as one degree
    // sign instead of converting each byte.
    EXPECT_EQ(TableTextOf("\xEF\xBB\xBF" "E 15\xB0", false), "E 15\xC2\xB0");
    EXPECT_EQ(TableTextOf("\xEF\xBB\xBF" "E 15\xC2\xB0", false), "E 15\xC2\xB0");
    EXPECT_EQ(TableTextOf("E 15\xC2\xB0", true), "E 15\xC2\xB0");
}

// Fixed columns count characters: an accented letter of an 8-bit file before a column moves
// nothing, in Windows-1252 as in a marked UTF-8 file, and the text after the last column stays
// one more field.
TEST(TextTable, FixedColumnsCountCharactersNotBytes) {
    TableLayout layout;
    layout.name = "test columns";
    // Columns are given as start and width. In "CITTA  45.5" the name takes characters 0 to 5 and
    // the level 6 to 10. Counted in bytes, the two-byte letter of the UTF-8 case would push the
    // final 5 out of the level column.
    layout.kinds = {FixedColumnLine("point", {{0, 6}, {6, 5}}, {{"name"}, {"level", TableField::Number}})};
    const struct {
        const char* what;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"ASCII", "CITTA  45.5\r\n", false},
        {"Windows-1252", "CITT\xC0  45.5\r\n", false},
        {"marked UTF-8", "\xEF\xBB\xBF" "CITT\xC3\x80  45.5\r\n", false},
        {"text after the last column", "CITT\xC0  45.5x\r\n", true},
    };
    for (const auto& c : cases) {
        // The second line is good in every case, so a damaged first line doesn't leave the file
        // without records, which would refuse it.
        const TableRead read = ReadTableBytes(c.bytes + "OTHER  12.0\r\n", layout, "c.txt");
        EXPECT_EQ(read.damaged.Any(), c.damaged) << c.what;
        if (c.damaged) continue;
        ASSERT_EQ(read.records.size(), 2u) << c.what;
        EXPECT_EQ(read.records[0].Number(1), 45.5) << c.what;
        // The size is in bytes of UTF-8 and takes in the blank that fills the column: six for
        // "CITTA ", seven once the last letter is accented, even where the file held it as one
        // byte.
        EXPECT_EQ(read.records[0].fields[0].size(), c.bytes[4] == 'A' ? 6u : 7u) << c.what;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
