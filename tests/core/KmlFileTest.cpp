#include "core/KmlFile.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nebw {
namespace {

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
constexpr double kLat = (41 * 3600 + 55 * 60 + 6.0) / 3600;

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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.File("temp")), std::filesystem::directory_iterator()), 1);
}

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
        const std::string line = std::string("<coordinates>") + c.coordinates + ",15m </coordinates>\r\n";
        EXPECT_NE(SiteViewKml("x", c.lon, c.lat).find(line), std::string::npos) << c.coordinates;
    }
}

TEST(KmlFile, EscapingKeepsTextXmlCanRead) {
    struct Case {
        std::string text;
        std::string escaped;
    };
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
    app.Write("temp/keep.txt", "x");
    EXPECT_EQ(ProgramTempFolder(app.Path()), app.File("temp"));
    EXPECT_TRUE(FileExists(app.File("temp/keep.txt")));

    test::TempFolder other;
    other.Write("temp", "a file where the folder should be");
    EXPECT_THROW(ProgramTempFolder(other.Path()), FileError);
    EXPECT_THROW(WriteSiteViewFile(other.Path(), "x", 0, 0), FileError);
    EXPECT_THROW(ProgramTempFolder(other.File("missing/app")), FileError);
}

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
    const Case cases[] = {
        {0.5, 45.25, 30, ".5,45.25,30m "},
        {-0.25, -33.5, 0, "-.25,-33.5,0m "},
        {12.4455555555556, 41.9183333333333, 12.5, "12.4455555555556,41.9183333333333,12.5m "},
        {0.1 / 3600, 0, 0.5, ".0000277777777777778,0,.5m "},  // no exponent form
    };
    for (const Case& c : cases) {
        const std::string kml = StationViewKml("x", c.lon, c.lat, c.height);
        EXPECT_NE(kml.find(std::string("<coordinates>") + c.coordinates + "</coordinates>"), std::string::npos)
            << c.coordinates;
    }
}

}  // namespace
}  // namespace nebw
