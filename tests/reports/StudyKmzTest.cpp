/*
 * Checks the KML document of a study and the packing of a folder into a KMZ archive. The document
 * tests build a StudyKmzInput from the Tile and Station helpers, cut the text at its CR LF ends
 * and look for exact pieces, blanks included. Where xmllint and unzip are installed, they confirm
 * independently that the XML is well formed and the archive readable; elsewhere those checks are
 * skipped.
 */
#include "reports/StudyKmz.h"

#include "core/TextFile.h"
#include "reports/ZipPacking.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

// Takes a full path, since the programs are later started by that same path and not searched for.
bool Installed(const char* program) { return std::filesystem::exists(program); }
// Returns the status from the shell, 0 for success. In a command with a pipe both the status and
// the silencing apply to the last program, so a grep at the end decides the result and must be the
// quiet one.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

OverlayTile Tile(int tx, int ty, const std::string& png, bool made = true) {
    OverlayTile tile;
    tile.tx = tx;
    tile.ty = ty;
    tile.s = 1;
    tile.png = png;
    tile.made = made;
    // The last longitude is negative and smaller than 1 in size, to show how such a number is
    // written in the coordinates.
    tile.corners = {GeoPointDeg{15.25, 37.5}, GeoPointDeg{15.75, 37.5}, GeoPointDeg{15.75, 38}, GeoPointDeg{-0.5, 38}};
    return tile;
}

StationRecord Station(const std::string& site, const std::string& broadcaster) {
    StationRecord s;
    s.TxSiteName = site;
    s.TxBroadcaster = broadcaster;
    s.TxFreqMHz = 98.0;
    s.TxPowerW = 1000;
    s.TxHeightAgl = 20;
    // Seconds of arc, as the station records keep them; the document must show 15.5 and 38.25
    // degrees.
    s.TxLon = 15.5 * 3600;
    s.TxLat = 38.25 * 3600;
    return s;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    // The pieces are views into the text. They are copied because callers pass a temporary
    // document that is gone once the call's statement ends.
    for (std::string_view line : SplitCrLf(text)) lines.emplace_back(line);
    return lines;
}

TEST(StudyKmz, ArchiveBaseReplacesBlanksSlashesAndQuotes) {
    EXPECT_EQ(KmzArchiveBase("NewProject.KMZ"), "NewProject");
    EXPECT_EQ(KmzArchiveBase("New Project.KMZ"), "New_Project");
    // The apostrophe, the blank and the slash each become one underscore, and the ending is
    // dropped in small letters as well. The last case, a name without that ending, gives an empty
    // base.
    EXPECT_EQ(KmzArchiveBase("it's a/b.kmz"), "it_s_a_b");
    EXPECT_EQ(KmzArchiveBase("abc"), "");
}

TEST(StudyKmz, DocumentHeadOverlaysAndTheTransmitterLines) {
    const StationRecord one = Station("MONTE A", "Alfa & Beta");
    const StationRecord three = Station("MONTE C", "Gamma");
    StudyKmzInput input;
    input.documentName = "NewProject.KMZ";
    input.PrjName = "NewProject";
    input.tiles = {Tile(0, 0, "/work/kmz/NewProject00.png")};
    // A null pointer is a slot without a station. It still takes up a line, so the station in slot
    // n is always found in line n + 1, and the third one in lines[3].
    input.stations = {&one, nullptr, &three};
    const std::string kml = StudyKmzDocument(input);
    const std::vector<std::string> lines = Lines(kml);
    // Line 1, three slots (the second an empty line), the three closing lines, and the final CR LF.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[4], "</Document>");
    EXPECT_EQ(lines[5], "</kml>");
    EXPECT_EQ(lines[6], " ");
    EXPECT_EQ(lines[7], "");

    const std::string& head = lines[0];
    EXPECT_EQ(head.rfind(R"(<?xml version="1.0" encoding="UTF-8"?><kml xmlns="http://www.opengis.net/kml/2.2")", 0), 0u);
    EXPECT_NE(head.find("<Document>    <name>NewProject.KMZ</name>    <open>1</open>    <Style id=\"default_copy0\">"),
              std::string::npos);
    EXPECT_NE(head.find("<href>http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png</href>"), std::string::npos);
    EXPECT_NE(head.find("<name>Legend</name>         <Icon><href>lgd.bmp</href></Icon> "), std::string::npos);
    EXPECT_NE(head.find(R"(<screenXY x="0" y="0.05" xunits="fraction" yunits="fraction"/>)"), std::string::npos);
    // The logo was not asked for, so its picture must not be named: the link would lead to nothing
    // in the archive.
    EXPECT_EQ(head.find("nelog.log"), std::string::npos);
    // An overlay is named after the project followed by the tile's two numbers. The link below it
    // has the bare file name, without the folder from the tile's path.
    EXPECT_NE(head.find("<name>NewProject00</name>       <color>6bffffff</color>"), std::string::npos);
    EXPECT_NE(head.find("<href>NewProject00.png</href>"), std::string::npos);
    // The corners keep the order of the tile and get a height of 0. -0.5 is written as -.5,
    // without the zero before the point.
    EXPECT_NE(head.find("<coordinates>15.25,37.5,0 15.75,37.5,0 15.75,38,0 -.5,38,0             </coordinates> "),
              std::string::npos);

    const std::string& placemark = lines[1];
    EXPECT_EQ(placemark.rfind("   <Placemark>        <styleUrl>#default_copy0</styleUrl>        <name>MONTE A</name>", 0),
              0u);
    // The broadcaster is put in capitals and its ampersand becomes a small "e".
    EXPECT_NE(placemark.find("<b>ALFA e BETA</b>"), std::string::npos);
    EXPECT_NE(placemark.find("<i>Freq.: </i><b>98.000</b> MHz<br>"), std::string::npos);
    EXPECT_NE(placemark.find("<i>Pwr.: </i><b>1000.0</b> W <br>"), std::string::npos);
    EXPECT_NE(placemark.find("<i>H.Ant.: </i><b>20.0</b> m agl <br>]]></description>"), std::string::npos);
    // The third number is the antenna height above ground, the 20 set by Station.
    EXPECT_NE(placemark.find("<coordinates>15.5,38.25,20</coordinates>"), std::string::npos);
    EXPECT_NE(lines[3].find("<name>MONTE C</name>"), std::string::npos);
}

TEST(StudyKmz, LogoOverlayEmptyHrefsAndTheJoinedMap) {
    StudyKmzInput input;
    input.documentName = "New Project.KMZ";
    input.PrjName = "New Project";
    input.logo = true;
    input.MpActive = true;
    // The second tile was not made. Its overlay must still be there under its own name, but with
    // an empty link, because no picture exists for it.
    input.tiles = {Tile(0, 0, "/w/NewProject00.png"), Tile(1, 0, "/w/NewProject10.png", false)};
    const StationRecord one = Station("A", "B");
    input.stations = {&one};
    const std::vector<std::string> lines = Lines(StudyKmzDocument(input));
    // One head line, three closing lines and the empty piece after the last CR LF make five; the
    // station given above adds none.
    ASSERT_EQ(lines.size(), 5u);  // no transmitter lines on the joined map
    EXPECT_EQ(lines[1], "</Document>");
    const std::string& head = lines[0];
    EXPECT_NE(head.find("<name>NEBW</name>         <Icon><href>nelog.log</href></Icon> "), std::string::npos);
    EXPECT_NE(head.find(R"(<overlayXY x="0" y="1" xunits="fraction" yunits="fraction"/>)"), std::string::npos);
    EXPECT_LT(head.find("lgd.bmp"), head.find("nelog.log"));
    EXPECT_NE(head.find("<name>New Project.KMZ</name>"), std::string::npos);
    EXPECT_NE(head.find("<name>New_Project00</name>"), std::string::npos);
    EXPECT_NE(head.find("<name>New_Project10</name>       <color>6bffffff</color>       <Icon>           <href></href>"),
              std::string::npos);
}

// "]]>" would end a CDATA section wherever it stands. The text is cut between "]]" and ">": the
// first section closes after the brackets and a new one opens before the ">", so a reader gets the
// same characters back.
TEST(StudyKmz, CdataSectionsAreSplitWhereTheyWouldEnd) {
    EXPECT_EQ(CdataText("plain <b>"), "plain <b>");
    EXPECT_EQ(CdataText("a]]>b]]>"), "a]]]]><![CDATA[>b]]]]><![CDATA[>");
}

TEST(StudyKmz, ReservedCharactersKeepTheDocumentWellFormed) {
    if (!Installed("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    test::TempFolder folder;
    const StationRecord odd = Station("<A & B>", "x]]>y <i> & 'q'");
    StudyKmzInput input;
    input.documentName = "R&D <1>.KMZ";
    input.PrjName = "R&D <1>";
    input.tiles = {Tile(0, 0, "/w/R&D<1>00.png")};
    input.stations = {&odd};
    const std::string path = folder.Write("odd.kml", StudyKmzDocument(input));
    // With --noout the tool just parses, and its status is 0 when the document is well formed.
    EXPECT_EQ(Shell("/usr/bin/xmllint --noout '" + path + "'"), 0);
    const std::string kml = *ReadFileBytes(path);
    EXPECT_NE(kml.find("<name>&lt;A &amp; B&gt;</name>"), std::string::npos);
    // Within the description the reserved characters are escaped after the change to capitals. The
    // "]]>" of the name thus becomes "]]&gt;" and can no longer close the CDATA section around it.
    EXPECT_NE(kml.find("X]]&gt;Y &lt;I&gt; e &apos;Q&apos;"), std::string::npos);
}

TEST(ZipPacking, EveryFileOfTheFolderUnderItsBareName) {
    test::TempFolder folder;
    folder.Write("work/a.kml", "<kml/>");
    folder.Write("work/lgd.bmp", std::string(100, 'x'));
    folder.Write("work/sub/inner.txt", "not packed");
    const std::string archive = folder.File("out.kmz");
    // An archive of that name already exists and holds no zip data, so the unzip test below can
    // pass only if packing replaced it.
    folder.Write("out.kmz", "old");
    PackFolderAsZip(folder.File("work"), archive);
    EXPECT_FALSE(std::filesystem::exists(archive + ".~tmp"));
    if (!Installed("/usr/bin/unzip")) GTEST_SKIP() << "unzip is not installed (Debian package unzip)";
    EXPECT_EQ(Shell("/usr/bin/unzip -t '" + archive + "'"), 0);
    // The blank before the name and the end of line after it prove that a.kml is stored without a
    // folder in front.
    EXPECT_EQ(Shell("/usr/bin/unzip -l '" + archive + "' | grep -q ' a.kml$'"), 0);
    EXPECT_NE(Shell("/usr/bin/unzip -l '" + archive + "' | grep -q inner"), 0);
    // A folder that is not there: an error, and the archive before it stays.
    EXPECT_THROW(PackFolderAsZip(folder.File("missing"), archive), FileError);
    // The failed packing must not have touched the archive: it still passes the same test as
    // before.
    EXPECT_EQ(Shell("/usr/bin/unzip -t '" + archive + "'"), 0);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
