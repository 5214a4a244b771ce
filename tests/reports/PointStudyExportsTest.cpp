// The named points' spreadsheet and KML document: which rows and columns they take, the formats
// and borders of the sheet, the unit of the values and the escaping of names.

#include "reports/PointStudyExports.h"

#include "core/Coordinates.h"
#include "core/ExportedFile.h"
#include "core/FileHelpers.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/StartupSequence.h"
#include "stations/StationSlots.h"
#include "support/PointFigures.h"
#include "support/TempFolder.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::Xlsx;

// Station longitudes and latitudes are held in seconds of arc, so degrees are multiplied by 3600:
// 15.6 degrees becomes 56160.
constexpr double kS = 3600;

// Counts occurrences that do not overlap, as each search resumes after the whole of the last
// match. The part must not be empty: the search would then stay at the same place and never end.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Three transmitters; slot 1 is a site whose name holds "&".
StationSlots Stations() {
    StationSlots stations;
    // The names are chosen for how differently they come out: "Peak Scilla" keeps its case in the
    // sheet's heading but is in capitals in a KML description, and "R&D" is escaped in a name
    // element but becomes "ReD" in a description.
    const char* names[] = {"PEAK MESSINA", "R&D", "Peak Scilla"};
    for (int t = 0; t < 3; ++t) {
        StationRecord& slot = stations.Slot(t);
        slot.TxSiteName = names[t];
        // The slots lie at 15.5, 15.6 and 15.7 degrees on one latitude, so a longitude found in a
        // document tells which slot it came from.
        slot.TxLon = (15.5 + 0.1 * t) * kS;
        slot.TxLat = 38.25 * kS;
        slot.TxHeightAgl = 30;
        slot.TxFreqMHz = 98.5 + t;
    }
    // TxLast is the index of the last slot in use, not a count: 2 stands for three transmitters.
    stations.TxLast = 2;
    return stations;
}

// Points in rows 1 and 3, with the cells of slots 0 and 2.
PointStudyState RowsOneAndThree() {
    PointStudyState study;
    // The blanks around the name and the longitude typed as bare digits are deliberate. The sheet
    // trims the name to "Messina", and its export rewrites 0153317 as 15 degrees 33 minutes 17
    // seconds east.
    study.Point(0) = {" Messina ", "0153317", "N 38\u00B011'33.0''"};
    study.Point(2) = {"Scilla", "E 15\u00B043'00.0''", "N 38\u00B015'00.0''"};
    // Each value encodes its place as 50 + 10 * k + t, then ".5": row index 0 gives 50.5 and 52.5,
    // row index 2 gives 70.5 and 72.5. A value in the wrong cell is therefore recognisable by
    // itself.
    std::vector<test::PointFigure> figures;
    for (int k : {0, 2})
        for (int t : {0, 2}) figures.push_back({k, t, std::to_string(50 + 10 * k + t) + ".5"});
    // The rows must be filled before this call, because figures count as current only for the
    // coordinates they were set with.
    test::SetFiguresOfNow(study, figures);
    return study;
}

// The sheet has two heading rows, so the point of index k stands in row k + 3: index 0 in row 3
// and index 2 in row 5. The empty row between them keeps its line, row 4, so that later points do
// not move up.
TEST(PointStudySheet, RowsOneAndThreeGiveThreePointRowsAfterTwoMessagesForTheEmptyRow) {
    test::TempFolder folder;
    ScriptedInteraction ui;
    PointStudyState study = RowsOneAndThree();
    const StationSlots stations = Stations();
    // The study is passed to be changed: the export rewrites the coordinate boxes in place, which
    // is checked further down. That is why the study is not const while the stations are.
    const std::string path = ExportPointsSheet(ui, study, test::SomeColumnInputs(), stations, folder.Path());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(ui.launched, std::vector<std::string>{path});
    EXPECT_EQ(ui.statusTexts, std::vector<std::string>{kExportedFileStatus + path}) << "the file is named on the status strip";
    // The spelling is part of the expected text and has to match the exporter's message letter for
    // letter.
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Invalid Coodinates", "Invalid Coodinates"}));
    // The typed longitude became its CoordinateText in the rows themselves.
    EXPECT_EQ(study.Point(0).Longitude, "E 15\u00B033'17.0''");

    // The checks from here on read the file back from disk, so they cover what was really written
    // and not the sheet in memory.
    const Xlsx book(path);
    // The reader hands back cell text as it stands in the XML, hence "R&amp;D" for the heading of
    // slot 1. Columns A to C belong to the point and each slot takes one column from D on.
    const std::vector<std::pair<const char*, const char*>> values = {
        {"A1", "Point Name"},   {"B1", "Longitude"},    {"C1", "Latitude"},           {"D1", "PEAK MESSINA"},
        {"E1", "R&amp;D"},      {"F1", "Peak Scilla"},  {"D2", "dB\u00B5V/m"},        {"F2", "dB\u00B5V/m"},
        {"A3", "Messina"},      {"B3", "E 15\u00B033'17.0''"}, {"D3", "50.5"},        {"F3", "52.5"},
        {"A5", "Scilla"},       {"F5", "72.5"}};
    for (const auto& [ref, value] : values) EXPECT_EQ(book.Value(ref), value) << ref;
    // The figure has to be stored as a number; as text it would show the same characters but
    // ignore the number format.
    EXPECT_TRUE(book.IsNumber("D3"));
    EXPECT_EQ(book.Value("A4"), "");
    EXPECT_EQ(book.Value("E3"), "") << "an unticked slot's column is there, empty";
    // Formats on rows 1..20, borders around rows 1..5.
    EXPECT_NE(book.Fill("F2").find("FFDCDCDC"), std::string::npos);
    // The grey fill belongs to the heading rows only.
    EXPECT_EQ(book.Fill("A3").find("FFDCDCDC"), std::string::npos);
    EXPECT_NE(book.Font("D2").find("<sz val=\"7\"/>"), std::string::npos);
    EXPECT_NE(book.Font("D2").find("<i/>"), std::string::npos);
    EXPECT_NE(book.Font("A3").find("<sz val=\"9\"/>"), std::string::npos);
    EXPECT_EQ(book.Font("A3").find("<i/>"), std::string::npos);
    // Row 20 is far below the last point here, which shows that the font is applied to a fixed
    // range and not just to the rows in use.
    EXPECT_NE(book.Font("A20").find("Trebuchet MS"), std::string::npos);
    EXPECT_NE(book.Xf("B4").find("horizontal=\"center\""), std::string::npos);
    EXPECT_EQ(book.Xf("A3").find("horizontal="), std::string::npos);
    EXPECT_EQ(book.NumberFormat("F20"), "#,##0.0");
    // Each pattern stops after the decimal point of the width, so only the whole part is pinned
    // and the fraction may vary.
    for (const char* col : {"<col min=\"1\" max=\"1\" width=\"25.", "<col min=\"2\" max=\"2\" width=\"11.",
                            "<col min=\"3\" max=\"3\" width=\"11.", "<col min=\"6\" max=\"6\" width=\"12."})
        EXPECT_NE(book.sheet.find(col), std::string::npos) << col;
    // The four corners of the table and one cell of the empty row 4: borders follow the extent of
    // the table, not whether a cell has content.
    for (const char* ref : {"A1", "F1", "C4", "A5", "F5"})
        for (const char* side : {"left", "top", "bottom", "right"})
            EXPECT_EQ(book.Side(ref, side), "thin") << ref << " " << side;
    // Just outside the table: row 6 is below the last point and column G is to the right of the
    // third slot, F being column 3 + 3.
    EXPECT_EQ(book.Side("A6", "top"), "");
    EXPECT_EQ(book.Cell("G3"), "");
}

// With the grid full, the last point is in row 20 + 2 = 22, while the fixed format range ends at
// row 20. Points 19 and 20 therefore have borders but neither the font, the number format nor the
// centring.
TEST(PointStudySheet, TwentyPointsHaveBordersToRow22AndFormatsToRow20) {
    test::TempFolder folder;
    ScriptedInteraction ui;
    PointStudyState study;
    std::vector<test::PointFigure> figures;
    for (int k = 0; k < kStudyPointCount; ++k) {
        // FormatCoord takes seconds of arc, with 0 for a longitude and 1 for a latitude as used
        // here. 55000 is 15 degrees 16 minutes 40 seconds; adding k gives every row its own
        // longitude.
        study.Point(k) = {"P" + std::to_string(k + 1), FormatCoord(55000 + k, 0), FormatCoord(137000, 1)};
        figures.push_back({k, 0, "1234.5"});
    }
    test::SetFiguresOfNow(study, figures);
    const Xlsx book(ExportPointsSheet(ui, study, test::SomeColumnInputs(), Stations(), folder.Path()));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(book.Value("A22"), "P20");
    for (const char* side : {"left", "bottom"}) EXPECT_EQ(book.Side("A22", side), "thin") << side;
    EXPECT_EQ(book.Side("F22", "right"), "thin");
    EXPECT_EQ(book.NumberFormat("D20"), "#,##0.0");
    EXPECT_EQ(book.NumberFormat("D21"), "");
    EXPECT_EQ(book.Font("A21").find("Trebuchet MS"), std::string::npos);
    EXPECT_EQ(book.Xf("B22").find("horizontal=\"center\""), std::string::npos);
}

// A name alone does not make a row a point. With no point at all both exports return an empty path
// silently, and not even the folder "temp" is created.
TEST(PointStudyExports, WithoutACoordinateNothingIsExported) {
    test::TempFolder folder;
    ScriptedInteraction ui;
    PointStudyState study;
    study.Point(3).Name = "Named only";
    EXPECT_EQ(ExportPointsSheet(ui, study, test::SomeColumnInputs(), Stations(), folder.Path()), "");
    EXPECT_EQ(ExportPointsKml(ui, study, test::SomeColumnInputs(), Stations(), folder.Path()), "");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(FolderExists(folder.File("temp")));
}

TEST(PointsKml, PointsThenTransmittersWithEscapedNamesInAValidDocument) {
    PointStudyState study = RowsOneAndThree();
    // Unlike the sheet, the KML keeps the blanks around a name, so the placemark reads "P1: "
    // followed by the name's own leading blank.
    study.Point(0).Name = " A <B> ";
    study.Point(0).Longitude = "E 15\u00B033'17.0''";
    StationSlots stations = Stations();
    const std::string kml = PointsKml(study, test::SomeColumnInputs(), stations);
    EXPECT_EQ(Count(kml, "<Placemark>"), 5u) << "two points, three transmitters";
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the document begins with the declaration.
    EXPECT_EQ(kml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
    EXPECT_NE(kml.find("\r\n<Document>\r\n    <name>link.kml</name>\r\n    <Style id=\"points\">\r\n"), std::string::npos);
    EXPECT_NE(kml.find("/mapfiles/kml/shapes/capital_big_highlight.png</href>"), std::string::npos);
    EXPECT_NE(kml.find("    <Style id=\"txs\">\r\n"), std::string::npos);
    EXPECT_NE(kml.find("<StyleMap id=\"msn_ylw-pushpin\">"), std::string::npos);

    // The first point: its name untrimmed and escaped, a line per slot, its tuple 10 m high.
    const std::string first =
        "<Placemark>\r\n        <styleUrl>#points</styleUrl>\r\n        <name>P1:  A &lt;B&gt; </name>\r\n"
        "        <description>\r\n"
        "<![CDATA[<font face='Geneva' size='1'><b><i>1:PEAK MESSINA</i></font><font face='Geneva' color='blue' "
        "size='3'><b>&nbsp;50.5</font></b><font face='Geneva' size='1'>&nbsp;dB\u00B5V/m]]>\r\n"
        "<![CDATA[<font face='Geneva' size='1'><b><i>2:ReD</i></font><font face='Geneva' color='blue' "
        "size='3'><b>&nbsp;0.0</font></b><font face='Geneva' size='1'>&nbsp;dB\u00B5V/m]]>\r\n"
        "<![CDATA[<font face='Geneva' size='1'><b><i>3:PEAK SCILLA</i></font><font face='Geneva' color='blue' "
        "size='3'><b>&nbsp;52.5</font></b><font face='Geneva' size='1'>&nbsp;dB\u00B5V/m]]>\r\n"
        "        </description>\r\n        <Point>\r\n            <extrude>1</extrude>\r\n"
        "            <altitudeMode>relativeToGround</altitudeMode>\r\n"
        "            <coordinates>15.5547222222222,38.1925,10</coordinates>\r\n        </Point>\r\n</Placemark>\r\n";
    // The tuple is worked out from the row: 15 + 33/60 + 17/3600 = 15.5547222222222 and 38 + 11/60
    // + 33/3600 = 38.1925. Slot 1 has no figure and still gets its line, with 0.0, where the sheet
    // leaves the cell empty.
    EXPECT_NE(kml.find(first), std::string::npos) << kml;
    // The empty middle row is no point: no placemark (it was one, nameless, at 0, 0); the third
    // row keeps its number.
    EXPECT_EQ(kml.find("<name>P2: "), std::string::npos);
    EXPECT_EQ(kml.find("<coordinates>0,0"), std::string::npos);
    EXPECT_NE(kml.find("<name>P3: Scilla</name>"), std::string::npos);
    // A transmitter: its name as stored, escaped; its frequency; its antenna height.
    EXPECT_NE(kml.find("<Placemark>\r\n        <styleUrl>#txs</styleUrl>\r\n        <name>R&amp;D</name>\r\n"
                       "        <description>99.500 MHz</description>\r\n"),
              std::string::npos);
    EXPECT_NE(kml.find("<coordinates>15.6,38.25,30</coordinates>"), std::string::npos);
    // The tail is 14 + 13 + 8 + 3 = 38 characters, each line break counting as two. The last line
    // holds a single blank, so the length passed here must change with the text.
    EXPECT_EQ(kml.substr(kml.size() - 38), "</Placemark>\r\n</Document>\r\n</kml>\r\n \r\n");
}

// A row with one coordinate only is no point and gets no placemark; one whose coordinate does not
// read is refused by its box before anything is written. Neither is ever placed at 0, 0.
TEST(PointsKml, NoPlacemarkAtZeroForARowWithoutAReadableCoordinate) {
    struct Case {
        StudyPoint row;
        std::string refusal;  // the export's message; empty: exported without the row
    };
    // The first two rows lack one coordinate and are passed over; the last two have both, but one
    // does not read, as the cut latitude ends before its seconds are complete.
    const Case cases[] = {
        {{"Half", "E 15\u00B043'00.0''", ""}, ""},
        {{"Other half", "", "N 38\u00B015'00.0''"}, ""},
        {{"Letters", "abc", "N 38\u00B015'00.0''"}, "Long. of point 2"},
        {{"Cut", "E 15\u00B043'00.0''", "N 38\u00B015'00."}, "Latit. of point 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.Name);
        PointStudyState study = RowsOneAndThree();
        // Index 1 is the row that messages and placemark names call point 2, between two good
        // points that must come through in each case.
        study.Point(1) = c.row;
        // The figures are set again once the row under test is in place, so that they belong to
        // the grid as it now stands.
        test::SetFiguresOfNow(study, {{0, 0, "50.5"}, {2, 0, "70.5"}});
        const StationSlots stations = Stations();
        // Building the text never refuses: an unreadable row is simply left out here. Refusing
        // with a message is the work of the export command called below.
        const std::string kml = PointsKml(study, test::SomeColumnInputs(), stations);
        EXPECT_EQ(Count(kml, "<styleUrl>#points</styleUrl>"), 2u);
        EXPECT_EQ(kml.find("<coordinates>0,0"), std::string::npos);
        EXPECT_EQ(kml.find("<name>P2: "), std::string::npos);

        test::TempFolder folder;
        ScriptedInteraction ui;
        const std::string path = ExportPointsKml(ui, study, test::SomeColumnInputs(), stations, folder.Path());
        if (c.refusal.empty()) {
            EXPECT_FALSE(path.empty());
            EXPECT_TRUE(ui.Messages().empty());
        } else {
            EXPECT_EQ(path, "");
            // This has to stop the test when it fails, because the next line reads the first
            // message.
            ASSERT_EQ(ui.Messages().size(), 1u);
            EXPECT_NE(ui.Messages()[0].find(c.refusal), std::string::npos) << ui.Messages()[0];
            EXPECT_TRUE(ui.launched.empty());
        }
    }
}

TEST(PointsKml, AfterDelayTheUnitIsMicrosecondsAndAClosingCdataMarkInANameIsSplit) {
    PointStudyState study = RowsOneAndThree();
    study.PointTableKind = PointTable::Delay;
    // The text "12" comes out as "12.0": values are written with one decimal whatever the figure's
    // own text has.
    test::SetFiguresOfNow(study, {{0, 0, "12"}});
    StationSlots stations = Stations();
    // These three characters would end the CDATA section in the middle of the name and leave the
    // rest as loose markup.
    stations.Slot(2).TxSiteName = "X]]>Y";
    const std::string kml = PointsKml(study, test::SomeColumnInputs(), stations);
    EXPECT_NE(kml.find("&nbsp;12.0</font></b><font face='Geneva' size='1'>&nbsp;\u00B5S]]>\r\n"), std::string::npos);
    EXPECT_EQ(Count(kml, "&nbsp;\u00B5S]]>\r\n"), 6u) << "three slots for each of the two points";
    EXPECT_EQ(Count(kml, "dB\u00B5V/m"), 0u);
    // The mark is cut between its brackets and its ">": one section closes after "]]" and a new
    // one opens with ">", so a reader joins them to the name as stored. In the plain name element,
    // outside CDATA, escaping the ">" is enough.
    EXPECT_NE(kml.find("<i>3:X]]]]><![CDATA[>Y</i>"), std::string::npos);
    EXPECT_NE(kml.find("<name>X]]&gt;Y</name>"), std::string::npos);

    // Skipping leaves the test at once, so the checks on the text have already run, while those on
    // the written file need the tool to be installed.
    if (!FileExists("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint is not installed";
    test::TempFolder folder;
    ScriptedInteraction ui;
    const std::string path = ExportPointsKml(ui, study, test::SomeColumnInputs(), stations, folder.Path());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(ui.launched, std::vector<std::string>{path});
    EXPECT_EQ(ui.statusTexts, std::vector<std::string>{kExportedFileStatus + path}) << "the file is named on the status strip";
    // The text was built before the export rewrote the typed longitude, so equality also shows
    // that both spellings give the same document. A file that cannot be read counts as empty and
    // fails.
    EXPECT_EQ(ReadFileBytes(path).value_or(""), kml);
    // xmllint ends with 0 only when the document parses; --noout keeps it from printing the
    // document.
    EXPECT_EQ(std::system(("/usr/bin/xmllint --noout '" + path + "'").c_str()), 0);
}

// A row whose coordinates were typed after the grid was computed has no figures of now: the
// documents leave its values empty and the commands refuse, naming the table and what to run,
// before any file is written or any printer chosen.
TEST(PointStudyExports, ARowWithoutTheFiguresOfNowIsNeverWrittenOrPrinted) {
    test::TempFolder folder;
    const StationSlots stations = Stations();
    for (const PointTable kind : {PointTable::Field, PointTable::Delay}) {
        SCOPED_TRACE(PointValueUnit(kind));
        PointStudyState study;
        study.PointTableKind = kind;
        study.Point(0) = {"Messina", "0153317", "0381133"};
        study.Point(1) = {"Scilla", "0154300", "0381500"};
        test::SetFiguresOfNow(study, {{0, 0, "100.0"}, {1, 0, "71.5"}});
        const PointSlotKeys now = test::SomeColumnInputs();
        // The point moves from 15 degrees 33 minutes 17 seconds to 15 degrees 25 minutes, so its
        // figure of 100.0 belongs to another place. Point 2 is untouched and keeps its 71.5.
        study.Point(0).Longitude = "0152500";  // typed, the grid not computed again

        // Value takes row and column counted from 1, so (3, 4) is cell D3: the first point under
        // the first slot. Building the sheet alone leaves the typed text as it is.
        const Spreadsheet sheet = PointsSheet(study, now, stations);
        EXPECT_EQ(sheet.Value(3, 2), "0152500");
        EXPECT_EQ(sheet.Value(3, 4), "") << "no figure of the point before beside the new coordinates";
        EXPECT_EQ(sheet.Value(4, 4), "71.5");
        const std::string kml = PointsKml(study, now, stations);
        EXPECT_EQ(kml.find("&nbsp;100.0<"), std::string::npos);
        EXPECT_NE(kml.find("&nbsp;71.5<"), std::string::npos);

        ScriptedInteraction ui;
        StartupState startup;
        // Set by the page renderer passed to the print command; it must stay false, as the refusal
        // comes before any page is drawn.
        bool rendered = false;
        EXPECT_EQ(ExportPointsSheet(ui, study, now, stations, folder.Path()), "");
        EXPECT_EQ(ExportPointsKml(ui, study, now, stations, folder.Path()), "");
        EXPECT_EQ(PrintPointStudy(ui, study, now, startup, [&rendered] {
                      rendered = true;
                      return std::vector<PrintedPage>{};
                  }),
                  std::nullopt);
        const std::string told = PointFiguresOutOfDateMessage(kind);
        // One message from each of the three commands, all with the same text.
        EXPECT_EQ(ui.Messages(), (std::vector<std::string>{told, told, told}));
        EXPECT_NE(told.find(kind == PointTable::Field ? "Run Field" : "Run Delay"), std::string::npos) << told;
        EXPECT_TRUE(ui.launched.empty());
        EXPECT_FALSE(rendered);
        EXPECT_EQ(study.Point(0).Longitude, "0152500") << "a refused export leaves the boxes alone";

        // The value typed back: the figures are those of now again, and everything goes out.
        study.Point(0).Longitude = "E 15\u00B033'17.0''";
        // The longitude returns in another spelling than the 0153317 the figures were set with,
        // and they hold again: the position is compared, not the text.
        EXPECT_EQ(PointsSheet(study, now, stations).Value(3, 4), "100.0");
        EXPECT_FALSE(ExportPointsKml(ui, study, now, stations, folder.Path()).empty());
        // Still the three refusals from before, so the successful export added no message.
        EXPECT_EQ(ui.Messages().size(), 3u);
    }
}

TEST(PointStudyExports, UnitsOfTheTwoTables) {
    // The sign is U+00B5, the micro sign; the Greek letter mu looks alike but has other bytes and
    // would fail here.
    EXPECT_STREQ(PointValueUnit(PointTable::Field), "dB\u00B5V/m");
    EXPECT_STREQ(PointValueUnit(PointTable::Delay), "\u00B5S");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
