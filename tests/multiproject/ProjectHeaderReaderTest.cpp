// The project header reader of the multi-project listing, on project heads of every layout built
// here field by field, and the folder listing on files of those heads.

#include "multiproject/ProjectHeaderReader.h"

#include "project/ProjectCodec.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// A project head as the older and current layouts store it. The record and matrix sizes are
// given here, not taken from the codec, so that a reader walking the wrong layout misreads the
// service or runs past the end.
struct Head {
    // Bytes writes the marker as plain text and derives nothing from it, so a test that changes it
    // must also set the three sizes below. The defaults belong together: 32, 357 and 20 are what
    // the reader is expected to walk for NEB5-04015.
    std::string marker = "NEB5-04015";
    int modelWidth = 32;
    int recordBytes = 357;
    int pairs = 20;
    // Name, time percentage, location percentage and clutter, then one digit per COFDM setting
    // after the "@". The text is 26 characters long, so a 20-wide field has room only up to the
    // "@" and the digits are lost; such a head must still fit.
    std::string modelLine = "ITU-R1546-6|50|50|2@321111";
    float cn = 12.5f;
    float pointing = 0;
    float gi = 224;
    // Index of the last transmitter, not a count: 2 means that three station records follow.
    int txLast = 2;
    std::string scale = "200000";
    // "S" precedes a count of arc seconds: 55800 / 3600 = 15.5 degrees, and 137000 / 3600 is about
    // 38.06.
    std::string lon = "S55800";
    std::string lat = "S137000";
    std::string service = "RADIO";
    // Transmitters 1 and 3 wanted, 2 an enabled interferer; more pairs are disabled.
    std::vector<std::pair<int, int>> matrix{{1, 0}, {1, 1}, {1, 0}};
};

// One FM station record of the layout's size (the antenna height is N(3,1,0) in 357 bytes,
// N(2,0,1) in 356).
std::string StationBytes(int recordBytes) {
    // The second argument of PutNebN is the field's width in bytes. The text fields add up to 326,
    // the flag takes 1 and the numbers 30, which makes 357; the shorter antenna height brings it
    // to 356. A changed width here must keep these sums, or the fields behind the records move.
    std::string b = PutNebT("PEAK", 50) + PutNebB(true) + PutNebT("S55800", 10) + PutNebT("S137000", 10);
    b += PutNebN(0, 3, 1, 0) + PutNebN(100, 2, 0, 0) + PutNebT("", 50) + PutNebN(1000, 3, 1, 0);
    b += PutNebN(98.5f, 3, 3, 0) + PutNebT("FM", 6) + PutNebT("ISOTROPIC", 95) + PutNebT("0", 5) + PutNebT("", 100);
    b += PutNebN(0, 3, 1, 1) + PutNebN(0, 2, 0, 1) + PutNebN(0, 3, 1, 1);
    b += recordBytes == 357 ? PutNebN(30, 3, 1, 0) : PutNebN(30, 2, 0, 1);
    b += PutNebN(0, 3, 0, 1) + PutNebN(0, 1, 0, 0) + PutNebN(0, 1, 0, 0) + PutNebN(0, 3, 0, 0);
    return b;
}

std::string Bytes(const Head& h) {
    // The fields have no separators or names, so their order and widths are the format. A station
    // record misjudged by one byte puts a reader 3 bytes off after the three records, and the
    // scale, centre, service and matrix are then read from the wrong place.
    std::string b = PutNebT(h.marker, 10);
    // 42 pairs of 3 + 3 bytes are 252 bytes. The C/N case below counts on this block to find its
    // offset.
    for (int i = 0; i < 42; ++i) {
        AppendNebN(b, 60, 3, 1, 1);
        AppendNebN(b, 255, 3, 0, 0);
    }
    AppendNebT(b, h.modelLine, h.modelWidth);
    AppendNebN(b, h.cn, 2, 1, 1);
    AppendNebN(b, h.pointing, 2, 1, 1);
    AppendNebN(b, h.gi, 2, 1, 1);
    AppendNebN(b, 10, 2, 1, 1);  // receiving antenna height
    AppendNebN(b, static_cast<float>(h.txLast), 1, 0, 0);
    for (int t = 0; t <= h.txLast; ++t) b += StationBytes(h.recordBytes);
    AppendNebT(b, h.scale, 10);
    for (int i = 0; i < 3; ++i) AppendNebN(b, 4, 1, 0, 0);  // zoom, boundary and town levels
    AppendNebT(b, h.lon, 10);
    AppendNebT(b, h.lat, 10);
    for (int i = 0; i < 7; ++i) b += PutNebB(false);
    AppendNebT(b, "PROJECT", 30);
    AppendNebT(b, "MESSINA", 30);
    AppendNebT(b, h.service, 10);
    AppendNebT(b, "01/02/2026", 15);
    AppendNebT(b, "10:00:00", 15);
    AppendNebT(b, "notes", 399);
    b += PutNebB(false);
    // The layout's pair count decides how much is written: missing pairs are filled with 0, 0
    // (disabled), and entries of h.matrix beyond the count are dropped. In each pair the first
    // number enables the transmitter and the second makes it an interferer, so only 1, 0 is
    // wanted.
    for (int i = 0; i < h.pairs; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::pair<int, int> pair = at < h.matrix.size() ? h.matrix[at] : std::pair{0, 0};
        AppendNebN(b, static_cast<float>(pair.first), 1, 0, 0);
        AppendNebN(b, static_cast<float>(pair.second), 1, 0, 0);
    }
    // Nine one-byte flags close the head, so a cut from the end must take more than 9 bytes to
    // reach the matrix.
    for (int i = 0; i < 9; ++i) b += PutNebB(i == 0);
    return b;
}

TEST(ReadProjectHeader, EveryCurrentLayoutIsWalkedToItsServiceAndMatrix) {
    struct Case {
        const char* marker;
        int modelWidth, recordBytes, pairs;
    };
    // Neighbouring markers pin the borders between layouts: 02004 and 02005 differ only in the
    // station record, while NEB5-00999 and NEB5-02000 share a prefix but differ in model line
    // width and matrix size.
    const Case cases[] = {
        {"NEB5-04015", 32, 357, 20},
        {"NEBW-02004", 20, 356, 15},
        {"NEBW-02005", 20, 357, 15},
        {"NEB5-00999", 20, 357, 15},
        {"NEB5-02000", 30, 357, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        Head h;
        h.marker = c.marker;
        h.modelWidth = c.modelWidth;
        h.recordBytes = c.recordBytes;
        h.pairs = c.pairs;
        // A wanted transmitter in the last pair counts only where the layout has 20 pairs.
        if (c.pairs == 20) h.matrix.resize(20, {0, 0}), h.matrix[19] = {1, 0};
        const ProjectHeaderSummary s = ReadProjectHeaderBytes(Bytes(h), "RADIO");
        EXPECT_TRUE(s.HeaderFits);
        EXPECT_EQ(s.HeaderWantedTxCount, c.pairs == 20 ? 3 : 2);
        EXPECT_EQ(s.layout.modelLineWidth, c.modelWidth);
        EXPECT_EQ(s.layout.stationRecordBytes, c.recordBytes);
        EXPECT_EQ(s.layout.txMatrixPairs, c.pairs);
        EXPECT_EQ(s.HeaderCentreLonText, "S55800");
        EXPECT_EQ(s.HeaderCentreLatText, "S137000");
        ASSERT_TRUE(s.header.has_value());
        EXPECT_EQ(s.header->map.MapScale, 200000);
        EXPECT_EQ(s.header->TxLast, 2);
    }
}

TEST(ReadProjectHeader, FilesThatCannotTakePartGetNoRow) {
    struct Case {
        const char* what;
        Head head;
        std::size_t cut = 0;  // bytes taken off the end
    };
    std::vector<Case> cases;
    // Each case starts from a head that fits and spoils one thing, so a refusal can be traced to
    // that change.
    auto add = [&](const char* what, auto change, std::size_t cut = 0) {
        Head h;
        change(h);
        cases.push_back({what, h, cut});
    };
    add("older marker", [](Head& h) {
        // The sizes are those of the NEBW-02004 layout, which is otherwise readable, so that the
        // marker is what gets the file refused.
        h.marker = "NEBM-00002";
        h.modelWidth = 20;
        h.recordBytes = 356;
        h.pairs = 15;
    });
    add("no marker", [](Head& h) { h.marker = "XXXX-00000"; });
    add("other service", [](Head& h) { h.service = "TV"; });
    add("all interferers or disabled", [](Head& h) { h.matrix = {{1, 1}, {0, 0}, {0, 1}}; });
    add("scale 0", [](Head& h) { h.scale = "0"; });
    add("no scale", [](Head& h) { h.scale = "none"; });
    // Two parts are refused, whereas a bare name and a name with both percentages are accepted in
    // the model line test below.
    add("model line with two parts", [](Head& h) { h.modelLine = "ITU-R1546-6|50"; });
    // Read by the opening's own reader: a centre text that is no coordinate, a level off its list.
    add("centre longitude no coordinate", [](Head& h) { h.lon = "S12abc"; });
    // 90 degrees are 324000 arc seconds, so this is one second too far.
    add("centre latitude off the globe", [](Head& h) { h.lat = "S324001"; });
    add("model line percentage no number", [](Head& h) { h.modelLine = "ITU-R1546-6|5x|50|2@321111"; });
    add("2-byte code above 32767", [](Head&) {});
    // Twelve bytes are the nine closing flags and three of the matrix: the last pair and half of
    // the one before it.
    add("cut in the matrix", [](Head&) {}, 12);
    add("cut after the marker", [](Head&) {}, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = Bytes(c.head);
        // The case text is more than a trace label here: this case and the next are recognised by
        // it, so rewording one in the list alone would leave its bytes unspoiled. Ten bytes keep
        // just the marker.
        if (std::string(c.what) == "cut after the marker") bytes.resize(10);
        else if (std::string(c.what) == "2-byte code above 32767") bytes[10 + 252 + 32] = '\x90';  // C/N
        else bytes.resize(bytes.size() - c.cut);
        EXPECT_FALSE(ReadProjectHeaderBytes(bytes, "RADIO").HeaderFits);
    }
    EXPECT_FALSE(ReadProjectHeaderBytes("", "RADIO").HeaderFits);
    EXPECT_FALSE(ReadProjectHeaderBytes("*old record file", "RADIO").HeaderFits);
}

TEST(ReadProjectHeader, ModelLineCofdmValuesAndCentreTexts) {
    Head h;
    h.pointing = 2;
    h.lon = "12345";
    h.lat = "12345";
    ProjectHeaderSummary s = ReadProjectHeaderBytes(Bytes(h), "RADIO");
    ASSERT_TRUE(s.header.has_value());
    EXPECT_EQ(s.header->propagation.PropModelName, "ITU-R1546-6");
    EXPECT_EQ(s.header->propagation.PropTimePercent, 50);
    EXPECT_EQ(s.header->propagation.PropLocationPercent, 50);
    EXPECT_EQ(s.header->propagation.PropClutter, 2);
    const CofdmParameterSet& c = s.header->cofdm;
    // The digits 321111 go to the settings in this order, one each.
    EXPECT_EQ(std::vector<int>({c.CofdmModulation, c.CofdmFec, c.CofdmGuard, c.CofdmBandwidth, c.CofdmFftSize,
                                c.CofdmPilot}),
              std::vector<int>({3, 2, 1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(c.CofdmCN, 12.5f);
    EXPECT_EQ(c.CofdmRxToBestServer, 1);  // stored 2
    EXPECT_EQ(c.CofdmGiTime, 224);
    // A longitude without "S" is padded to six digits, while a latitude of five digits stays as it
    // is.
    EXPECT_EQ(s.HeaderCentreLonText, "012345");
    EXPECT_EQ(s.HeaderCentreLatText, "12345");

    // A name alone is a valid model line; the two flags tell the caller that it brought no
    // settings of its own.
    h.modelLine = "FreeSpace";
    s = ReadProjectHeaderBytes(Bytes(h), "RADIO");
    ASSERT_TRUE(s.header.has_value());
    EXPECT_EQ(s.header->propagation.PropModelName, "FreeSpace");
    EXPECT_FALSE(s.header->ModelLineHasSettings);
    EXPECT_FALSE(s.header->ModelLineHasCofdm);

    h.modelLine = "ITU-R1812-6|10|50";
    s = ReadProjectHeaderBytes(Bytes(h), "RADIO");
    ASSERT_TRUE(s.header.has_value());
    EXPECT_EQ(s.header->propagation.PropTimePercent, 10);
    // The line has no clutter part, so 2 is the reader's default here and not a stored value.
    EXPECT_EQ(s.header->propagation.PropClutter, 2);
}

TEST(ListProjectFolder, ProjectFilesInAnyLetterCaseThatFitTheService) {
    test::TempFolder folder;
    Head tv;
    tv.service = "TV";
    Head one;
    one.matrix = {{1, 0}};
    const std::string good = Bytes(Head{});
    folder.Write("south.NEB", good);
    folder.Write("North.neb", Bytes(one));
    folder.Write("cut.neb", good.substr(0, good.size() / 2));
    folder.Write("tv.Neb", Bytes(tv));
    folder.Write("notes.txt", good);
    folder.Write("sub.neb/inside.neb", good);  // a folder named like a project

    // Capitals sort before small letters, so "North.neb" precedes "cut.neb". The text file, the
    // folder named like a project and the file inside it are left out; the unfit projects are
    // still named, since this step looks at names and not at contents.
    EXPECT_EQ(ProjectFileNames(folder.Path()),
              (std::vector<std::string>{"North.neb", "cut.neb", "south.NEB", "tv.Neb"}));
    const ProjectFolderListing listing = ListProjectFolder(folder.Path(), "RADIO");
    EXPECT_EQ(listing.projectFiles, 4);
    // Four project files less two rows: the truncated one and the TV one.
    EXPECT_EQ(listing.Refused(), 2);
    const std::vector<ListedProject>& rows = listing.rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].file, "North.neb");
    EXPECT_EQ(rows[0].name, "North");
    EXPECT_EQ(rows[0].wantedTx, 1);
    EXPECT_EQ(rows[1].file, "south.NEB");
    EXPECT_EQ(rows[1].name, "south");
    EXPECT_EQ(WantedTxCaption(rows[1].wantedTx), "2 TX");
    EXPECT_EQ(UnlistedFolderMessage(folder.Path(), "RADIO", listing), "");

    // A folder of project files none of which fits lists no row; one without any lists nothing.
    const ProjectFolderListing tvOnly = ListProjectFolder(folder.Path(), "DAB VHF");
    EXPECT_EQ(tvOnly.projectFiles, 4);
    EXPECT_TRUE(tvOnly.rows.empty());
    test::TempFolder empty;
    empty.Write("a.txt", "x");
    EXPECT_EQ(ListProjectFolder(empty.Path(), "RADIO").projectFiles, 0);
    // A folder that does not exist lists like an empty one, without an error.
    EXPECT_EQ(ListProjectFolder(empty.File("missing"), "RADIO").projectFiles, 0);
}

// A listing with no row says so, naming the folder and counting the project files it refused.
TEST(ListProjectFolder, AnEmptyListingNamesTheFolderAndCountsTheRefusedFiles) {
    const std::string good = Bytes(Head{});
    struct Case {
        // File name and content. The whole head is a RADIO project, so under DAB VHF it is refused
        // for its service, while an empty or truncated file is refused as unreadable; the message
        // gives one common reason for both.
        std::vector<std::pair<std::string, std::string>> files;
        const char* service;
        std::string said;  // after the folder's line
    };
    const std::string why = ": unreadable, of an older format, of another service than DAB VHF or without a wanted transmitter.";
    const Case cases[] = {
        {{}, "RADIO", ""},
        {{{"notes.txt", good}}, "RADIO", ""},
        {{{"cut.neb", good.substr(0, 40)}}, "DAB VHF", "\n1 project file was refused" + why},
        {{{"a.neb", good}, {"b.NEB", ""}, {"c.neb", good.substr(0, 40)}}, "DAB VHF", "\n3 project files were refused" + why},
    };
    for (const Case& c : cases) {
        test::TempFolder f;
        for (const auto& [name, bytes] : c.files) f.Write(name, bytes);
        const ProjectFolderListing listing = ListProjectFolder(f.Path(), c.service);
        ASSERT_TRUE(listing.rows.empty());
        const std::string said = UnlistedFolderMessage(f.Path(), c.service, listing);
        // Without any project file the message has a different first line and no count, and c.said
        // is not looked at.
        if (listing.projectFiles == 0) EXPECT_EQ(said, "No project file (*.neb) in the folder\n" + f.Path());
        else EXPECT_EQ(said, "No project to list in the folder\n" + f.Path() + c.said);
    }
}

TEST(ReadProjectHeader, ReadsTheWholeFileAtAPathWithQuotes) {
    test::TempFolder folder;
    const std::string path = folder.Write("a b.neb", Bytes(Head{}));
    // The surrounding quotes must be taken off before the file is opened; the blank in the name is
    // part of the path. A missing file gives a header that does not fit, as unreadable bytes do.
    EXPECT_TRUE(ReadProjectHeader("\"" + path + "\"", "RADIO").HeaderFits);
    EXPECT_FALSE(ReadProjectHeader(folder.File("none.neb"), "RADIO").HeaderFits);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
