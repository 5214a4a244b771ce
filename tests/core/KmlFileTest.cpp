/*
 * Checks the KML text made for viewing a site, a station or a radio link, and the way it reaches
 * the disk. The writers for all three views put their document at temp/tempge.kml below the folder
 * they are given, so a later view replaces an earlier one. Tests of whole documents compare the
 * bytes read back with complete expected texts, while tables of small cases call the text builders
 * directly for numbers and escaping. Each test that touches the disk makes its own temporary
 * application folder, so no test depends on another's files. One test also runs the external
 * xmllint program and is skipped where that is not installed.
 */
#include "core/KmlFile.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Every byte counts here: CRLF line ends, the space after 15m, and a last line holding a single
// space. The name appears twice, and both times the markup characters become entities while the
// UTF-8 pair C3 A0 passes unchanged.
const std::string kRomaKml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<kml xmlns=\"http://earth.google.com/kml/2.2\">\r\n"
    "<Document>\r\n"
    "    <Style id=\"default_copy0\">\r\n"
    "        <IconStyle>\r\n"
    "            <Icon>\r\n"
    "                <href>http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png</href>\r\n"
    "            </Icon>\r\n"
    "        </IconStyle>\r\n"
    "    </Style>\r\n"
    "<Placemark>\r\n"
    "        <styleUrl>#default_copy0</styleUrl>\r\n"
    "        <name>R&amp;D &lt;Monte&gt; Citt\xC3\xA0</name>\r\n"
    "        <description>R&amp;D &lt;Monte&gt; Citt\xC3\xA0</description>\r\n"
    "        <Point>\r\n"
    "            <extrude>1</extrude>\r\n"
    "            <altitudeMode>relativeToGround</altitudeMode>\r\n"
    "            <coordinates>12.4455555555556,41.9183333333333,15m </coordinates>\r\n"
    "        </Point>\r\n"
    "</Placemark>\r\n"
    "</Document>\r\n"
    "</kml>\r\n"
    " \r\n";

// E 12 26 44.0 and N 41 55 06.0 in degrees.
constexpr double kLon = (12 * 3600 + 26 * 60 + 44.0) / 3600;
// The seconds are written with a decimal point so that the sum is a double; whole numbers would
// divide to 41. Here 150906 / 3600 gives 41.91833..., and the longitude 44804 / 3600 gives
// 12.44555..., which the document rounds to 15 significant digits as 12.4455555555556.
constexpr double kLat = (41 * 3600 + 55 * 60 + 6.0) / 3600;

// The name goes in raw, so the match with the expected text also shows that the writer does the
// escaping itself; callers must not escape beforehand, or the ampersands would be escaped twice.
TEST(KmlFile, SiteViewGoesByteForByteIntoTheTemporaryFolder) {
    test::TempFolder app;
    const std::string name = "R&D <Monte> Citt\xC3\xA0";
    const std::string path = WriteSiteViewFile(app.Path(), name, kLon, kLat);
    EXPECT_EQ(path, app.File("temp/tempge.kml"));
    EXPECT_EQ(*ReadFileBytes(path), kRomaKml);
    EXPECT_FALSE(FileExists(app.File("tempge.kml")));

    // A second view replaces the first and leaves no temporary file behind.
    WriteSiteViewFile(app.Path(), "B", 1, 2);
    EXPECT_NE(ReadFileBytes(path)->find("<name>B</name>"), std::string::npos);
    // Counts every entry of the folder whatever its name, so a leftover from writing under another
    // name would make this 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.File("temp")), std::filesystem::directory_iterator()), 1);
}

// The limit is on significant digits, so zeros straight after the point do not use it up: 0.1 /
// 3600 still shows all 15 digits of 277777777777778 behind its four zeros. A %g style format would
// switch to an exponent for a value this small.
TEST(KmlFile, DegreesArePlainDecimalsWithUpTo15Digits) {
    struct Case {
        double lon;
        double lat;
        const char* coordinates;
    };
    const Case cases[] = {
        {0, 0, "0,0"},  // the view of a text ParseCoord cannot read
        {-0.5, 45, "-0.5,45"},
        {-73.9855, -33.25, "-73.9855,-33.25"},
        {0.1 / 3600, -0.1 / 3600, "0.0000277777777777778,-0.0000277777777777778"},  // no exponent form
    };
    for (const Case& c : cases) {
        // The site view takes no height, so 15m is fixed text. Including the opening tag and the
        // rest of the line keeps a number with extra digits on either side from matching.
        const std::string line = std::string("<coordinates>") + c.coordinates + ",15m </coordinates>\r\n";
        EXPECT_NE(SiteViewKml("x", c.lon, c.lat).find(line), std::string::npos) << c.coordinates;
    }
}

TEST(KmlFile, EscapingKeepsTextXmlCanRead) {
    struct Case {
        // Has to be a std::string, since one input contains a NUL, at which a plain C string would
        // end.
        std::string text;
        std::string escaped;
    };
    // XML 1.0 allows only tab, CR and LF below U+0020, so other control characters are dropped,
    // not replaced. The literals are split after \x01 and \x1F because a hex escape swallows any
    // hex digits that follow: \x01b would be one character. In the last row C3 lacks its
    // continuation byte, so it goes but the bracket after it stays; FF never occurs in UTF-8, and
    // ED A0 80 would encode the surrogate U+D800.
    const Case cases[] = {
        {"A&B <C> \"D\" 'E'", "A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos;"},
        {"tab\there\r\nline", "tab\there\r\nline"},
        {std::string("a\x01" "b\x1F" "c", 5) + std::string(1, '\0') + "d", "abcd"},  // control characters
        {"\xE2\x82\xAC \xF0\x9F\x93\xA1", "\xE2\x82\xAC \xF0\x9F\x93\xA1"},          // euro, antenna emoji
        {"x\xEF\xBF\xBEy", "xy"},                                                     // U+FFFE
        {"bad\xC3(\xFF\xED\xA0\x80!", "bad(!"},  // broken, stray and surrogate sequences
    };
    for (const Case& c : cases) EXPECT_EQ(XmlEscape(c.text), c.escaped) << c.text;
}

TEST(KmlFile, TemporaryFolderIsCreatedOnceAndRefusesAFile) {
    test::TempFolder app;
    EXPECT_EQ(ProgramTempFolder(app.Path()), app.File("temp"));
    EXPECT_TRUE(FolderExists(app.File("temp")));
    // A marker file: the second call has to reuse the existing folder, not empty or recreate it.
    app.Write("temp/keep.txt", "x");
    EXPECT_EQ(ProgramTempFolder(app.Path()), app.File("temp"));
    EXPECT_TRUE(FileExists(app.File("temp/keep.txt")));

    test::TempFolder other;
    other.Write("temp", "a file where the folder should be");
    EXPECT_THROW(ProgramTempFolder(other.Path()), FileError);
    // The writer has to let the folder's error through instead of returning a path to a file that
    // was not written.
    EXPECT_THROW(WriteSiteViewFile(other.Path(), "x", 0, 0), FileError);
    // Only the last level, temp, is created; an application folder that does not exist is an error
    // and is not made on the way.
    EXPECT_THROW(ProgramTempFolder(other.File("missing/app")), FileError);
}

// The pieces below join without line breaks, so the only CRLF is the one after the closing tag and
// a space. Unlike the site view, the height comes from the caller, and the Placemark is indented
// by four spaces.
TEST(KmlFile, StationViewIsOneLineWithTheAntennaHeight) {
    test::TempFolder app;
    const std::string path = WriteStationViewFile(app.Path(), "M.TE <CUCCO> & CO", 9.5, 45.25, 30);
    EXPECT_EQ(path, app.File("temp/tempge.kml"));
    const std::string kml = *ReadFileBytes(path);
    EXPECT_EQ(kml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<kml xmlns=\"http://earth.google.com/kml/2.2\">"
              "<Document>"
              "    <Style id=\"default_copy0\">"
              "        <IconStyle>"
              "            <Icon>"
              "                <href>http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png</href>"
              "            </Icon>"
              "        </IconStyle>"
              "    </Style>"
              "    <Placemark>"
              "        <styleUrl>#default_copy0</styleUrl>"
              "        <name>M.TE &lt;CUCCO&gt; &amp; CO</name>"
              "        <description>M.TE &lt;CUCCO&gt; &amp; CO</description>"
              "        <Point>"
              "            <extrude>1</extrude>"
              "            <altitudeMode>relativeToGround</altitudeMode>"
              "            <coordinates>9.5,45.25,30m </coordinates>"
              "        </Point>"
              "    </Placemark>"
              "</Document>"
              "</kml> \r\n");
}

TEST(KmlFile, StationViewNumbersHaveNoZeroBeforeThePoint) {
    struct Case {
        double lon, lat, height;
        const char* coordinates;
    };
    // Only a lone zero before the point goes: 0.5 becomes .5 and -0.25 becomes -.25, but a value
    // of exactly 0 stays 0. The rule covers the height too, as .5m shows.
    const Case cases[] = {
        {0.5, 45.25, 30, ".5,45.25,30m "},
        {-0.25, -33.5, 0, "-.25,-33.5,0m "},
        {12.4455555555556, 41.9183333333333, 12.5, "12.4455555555556,41.9183333333333,12.5m "},
        {0.1 / 3600, 0, 0.5, ".0000277777777777778,0,.5m "},  // no exponent form
    };
    for (const Case& c : cases) {
        const std::string kml = StationViewKml("x", c.lon, c.lat, c.height);
        // The opening tag directly before the number matters: without it, .5 would also be found
        // inside 0.5 and the test would pass on the wrong form.
        EXPECT_NE(kml.find(std::string("<coordinates>") + c.coordinates + "</coordinates>"), std::string::npos)
            << c.coordinates;
    }
}

// The link window's view of one end: the site view's 23 lines with the antenna height plainly.
const std::string kLinkSiteKml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<kml xmlns=\"http://earth.google.com/kml/2.2\">\r\n"
    "<Document>\r\n"
    "    <Style id=\"default_copy0\">\r\n"
    "        <IconStyle>\r\n"
    "            <Icon>\r\n"
    "                <href>http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png</href>\r\n"
    "            </Icon>\r\n"
    "        </IconStyle>\r\n"
    "    </Style>\r\n"
    "<Placemark>\r\n"
    "        <styleUrl>#default_copy0</styleUrl>\r\n"
    "        <name>A&amp;B &lt;1&gt;</name>\r\n"
    "        <description>A&amp;B &lt;1&gt;</description>\r\n"
    "        <Point>\r\n"
    "            <extrude>1</extrude>\r\n"
    "            <altitudeMode>relativeToGround</altitudeMode>\r\n"
    "            <coordinates>9.39583333333333,45.96,25</coordinates>\r\n"
    "        </Point>\r\n"
    "</Placemark>\r\n"
    "</Document>\r\n"
    "</kml>\r\n"
    " \r\n";

// The whole link, 83 lines.
const std::string kLinkKml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
    "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\r\n"
    "<Document>\r\n"
    "    <name>link.kml</name>\r\n"
    "    <Style id=\"default_copy0\">\r\n"
    "        <IconStyle>\r\n"
    "            <Icon>\r\n"
    "                <href>http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png</href>\r\n"
    "            </Icon>\r\n"
    "        </IconStyle>\r\n"
    "    </Style>\r\n"
    "    <Style id=\"sn_ylw-pushpin\">\r\n"
    "        <IconStyle>\r\n"
    "            <scale>1.1</scale>\r\n"
    "            <Icon>\r\n"
    "                <href>http://maps.google.com/mapfiles/kml/pushpin/ylw-pushpin.png</href>\r\n"
    "            </Icon>\r\n"
    "            <hotSpot x=\"20\" y=\"2\" xunits=\"pixels\" yunits=\"pixels\"/>\r\n"
    "        </IconStyle>\r\n"
    "        <LineStyle>\r\n"
    "            <color>ff0000ff</color>\r\n"
    "            <width>3</width>\r\n"
    "        </LineStyle>\r\n"
    "    </Style>\r\n"
    "    <StyleMap id=\"msn_ylw-pushpin\">\r\n"
    "        <Pair>\r\n"
    "            <key>normal</key>\r\n"
    "            <styleUrl>#sn_ylw-pushpin</styleUrl>\r\n"
    "        </Pair>\r\n"
    "        <Pair>\r\n"
    "            <key>highlight</key>\r\n"
    "            <styleUrl>#sh_ylw-pushpin</styleUrl>\r\n"
    "        </Pair>\r\n"
    "    </StyleMap>\r\n"
    "    <Style id=\"sh_ylw-pushpin\">\r\n"
    "        <IconStyle>\r\n"
    "            <scale>1.3</scale>\r\n"
    "            <Icon>\r\n"
    "                <href>http://maps.google.com/mapfiles/kml/pushpin/ylw-pushpin.png</href>\r\n"
    "            </Icon>\r\n"
    "            <hotSpot x=\"20\" y=\"2\" xunits=\"pixels\" yunits=\"pixels\"/>\r\n"
    "        </IconStyle>\r\n"
    "        <LineStyle>\r\n"
    "            <color>ff0000ff</color>\r\n"
    "            <width>3</width>\r\n"
    "        </LineStyle>\r\n"
    "    </Style>\r\n"
    "<Placemark>\r\n"
    "        <styleUrl>#default_copy0</styleUrl>\r\n"
    "        <name>A&amp;B &lt;1&gt; </name><description>10370.000 MHz</description>\r\n"
    "        <Point>\r\n"
    "            <extrude>1</extrude>\r\n"
    "            <altitudeMode>relativeToGround</altitudeMode>\r\n"
    "            <coordinates>9.39583333333333,45.96,25</coordinates>\r\n"
    "        </Point>\r\n"
    "</Placemark>\r\n"
    "<Placemark>\r\n"
    "        <styleUrl>#default_copy0</styleUrl>\r\n"
    "        <name>MONTALTO</name>\r\n"
    "        <description>Freq. RX: 10370.000 MHz</description>\r\n"
    "        <Point>\r\n"
    "            <extrude>1</extrude>\r\n"
    "            <altitudeMode>relativeToGround</altitudeMode>\r\n"
    "            <coordinates>-.5,.5,12.5</coordinates>\r\n"
    "        </Point>\r\n"
    "</Placemark>\r\n"
    "    <Placemark>\r\n"
    "        <name>link</name>\r\n"
    "        <description>A&amp;B &lt;1&gt;--> MONTALTO\r\n"
    "Freq TX 10370 MHz</description>\r\n"
    "        <styleUrl>#msn_ylw-pushpin</styleUrl>\r\n"
    "        <LineString>\r\n"
    "            <extrude>1</extrude>\r\n"
    "            <tessellate>1</tessellate>\r\n"
    "            <altitudeMode>relativeToGround</altitudeMode>\r\n"
    "            <coordinates>\r\n"
    "                9.39583333333333,45.96,25 -.5,.5,12.5\r\n"
    "            </coordinates>\r\n"
    "        </LineString>\r\n"
    "    </Placemark>\r\n"
    "</Document>\r\n"
    "</kml>\r\n"
    " \r\n";

// E 9 23 45.0, N 45 57 36.0 in degrees.
constexpr double kLinkLon = (9 * 3600 + 23 * 60 + 45.0) / 3600;
// 165456 / 3600 is 45.96, and the longitude 33825 / 3600 is 9.3958333..., matching the coordinates
// in both link texts above.
constexpr double kLinkLat = (45 * 3600 + 57 * 60 + 36.0) / 3600;

// Counts CRLF pairs, stepping past both characters after each hit. A lone LF is not counted, nor
// is text after the last CRLF, and an empty text gives 0.
std::size_t LineCount(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

// Runs xmllint on a file; false with a reason when it is not installed.
bool XmllintAvailable() { return std::filesystem::exists("/usr/bin/xmllint"); }
// Returns the raw status of std::system, so compare it only with 0, which means the file parsed.
// The quotes keep a path with spaces as one argument, and --noout stops xmllint from printing the
// document.
int Xmllint(const std::string& path) { return std::system(("/usr/bin/xmllint --noout '" + path + "' 2>&1").c_str()); }

TEST(KmlFile, LinkSiteViewLineByLine) {
    test::TempFolder app;
    const std::string path = WriteLinkSiteViewFile(app.Path(), "A&B <1>", kLinkLon, kLinkLat, 25.0);
    EXPECT_EQ(path, app.File("temp/tempge.kml"));
    const std::string kml = *ReadFileBytes(path);
    EXPECT_EQ(kml, kLinkSiteKml);
    // The text already equals the constant, so this guards the constant itself. The final line
    // with its single space is one of the 23.
    EXPECT_EQ(LineCount(kml), 23u);

    // The site editor's view stays as it was: 15 m and a leading zero.
    EXPECT_NE(SiteViewKml("x", 0.5, 45).find("<coordinates>0.5,45,15m </coordinates>"), std::string::npos);
}

TEST(KmlFile, LinkDocumentLineByLine) {
    test::TempFolder app;
    // The trailing space is deliberate input: the first Placemark keeps it in its name, while the
    // link's description drops it before the arrow.
    const KmlLinkEnd tx{"A&B <1> ", kLinkLon, kLinkLat, 25};
    const KmlLinkEnd rx{"MONTALTO", -0.5, 0.5, 12.5};
    // The frequency is passed as text. Both end points show it unchanged as 10370.000, but the
    // link's description shows it as 10370.
    const std::string path = WriteLinkKmlFile(app.Path(), tx, rx, "10370.000");
    EXPECT_EQ(path, app.File("temp/tempge.kml"));
    const std::string kml = *ReadFileBytes(path);
    EXPECT_EQ(kml, kLinkKml);
    EXPECT_EQ(LineCount(kml), 83u);
    // The head and styles are the first 47 lines, for the exports that share them.
    std::vector<std::string> head = KmlHeadLines("link.kml");
    // Order matters, as the joined lines are compared with the start of the document: head, icon
    // style, then the pushpin styles.
    for (const auto& part : {KmlIconStyleLines("default_copy0", kShadedDotIconPath), KmlPushpinStyleLines()})
        head.insert(head.end(), part.begin(), part.end());
    ASSERT_EQ(head.size(), 47u);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(kml.rfind(KmlText(head), 0), 0u);
}

TEST(KmlFile, LinkNumbersArePlainWithoutALeadingZero) {
    struct Case {
        double value;
        const char* text;
    };
    // The first value loses its sixteenth digit to the limit of 15. At the other extreme, 1e20 is
    // written out with all its zeros, and -1e-5 keeps its sign directly before the point.
    const Case cases[] = {
        {9.395833333333334, "9.39583333333333"}, {45.96, "45.96"}, {25.0, "25"}, {12.5, "12.5"}, {0.5, ".5"},
        {-0.5, "-.5"}, {-12.5, "-12.5"}, {0, "0"}, {0.1 / 3600, ".0000277777777777778"},
        {1e20, "100000000000000000000"}, {-1e-5, "-.00001"},
    };
    for (const Case& c : cases) EXPECT_EQ(KmlNumber(c.value), c.text) << c.value;
}

TEST(KmlFile, LinkDocumentsWithReservedCharactersAreWellFormed) {
    if (!XmllintAvailable()) GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    test::TempFolder app;
    const KmlLinkEnd tx{"A&B <1>", kLinkLon, kLinkLat, 25};
    const KmlLinkEnd rx{"\"C\" & 'D' > E", -0.5, 0.5, 12.5};
    // The frequency text carries markup characters as well, since it lands in the descriptions and
    // needs the same escaping as the names.
    EXPECT_EQ(Xmllint(WriteLinkKmlFile(app.Path(), tx, rx, "10370.000 <&>")), 0);
    EXPECT_EQ(Xmllint(WriteLinkSiteViewFile(app.Path(), "A&B <1>", kLinkLon, kLinkLat, 25)), 0);
    // The check itself refuses a name written raw.
    const std::string raw = app.Write("raw.kml", std::string(kLinkSiteKml).replace(kLinkSiteKml.find("A&amp;B"), 7, "A&B"));
    // Seven characters are replaced because that is the length of A&amp;B. The bare ampersand then
    // starts an entity reference that never ends, so a non-zero status here proves that the zeros
    // above mean something.
    EXPECT_NE(Xmllint(raw), 0);
}

TEST(KmlFile, TwoLinkViewsInARowLeaveOnlyTheSecond) {
    test::TempFolder app;
    const std::string first = WriteLinkSiteViewFile(app.Path(), "FIRST", 1, 2, 3);
    // The braces fill a link end in the order name, longitude, latitude, height.
    const std::string second = WriteLinkKmlFile(app.Path(), {"TX", 1, 2, 3}, {"RX", 4, 5, 6}, "100");
    const std::string third = WriteLinkSiteViewFile(app.Path(), "THIRD", 7, 8, 9);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second, third);
    const std::string kml = *ReadFileBytes(third);
    // FIRST occurs only in the first document and link.kml only in the second, so finding neither
    // shows that the last write replaced the contents instead of adding to them.
    EXPECT_EQ(kml.find("FIRST"), std::string::npos);
    EXPECT_EQ(kml.find("link.kml"), std::string::npos);
    EXPECT_NE(kml.find("<coordinates>7,8,9</coordinates>"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.File("temp")), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
