/*
 * Checks the ways a list of possible links leaves the program: clipboard text, KML, worksheet and
 * printed listing. List() and Row() build small lists with known distances and angles, and each
 * export is compared with the exact text, cells or line positions expected from them. A
 * ScriptedInteraction takes the place of the user interface: it records messages, launched files
 * and print jobs, and supplies the printer choices queued beforehand. Exported files go to a
 * temporary folder and are read back. The last tests run the exports on an empty list and on a
 * folder that cannot be written.
 */
#include "reports/PathFinderExports.h"

#include "core/Coordinates.h"
#include "core/ExportedFile.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/StartupSequence.h"
#include "support/TempFolder.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace nebw::NEBW_UNIT {
namespace {

using test::Xlsx;

// Counts occurrences that do not overlap, moving on by the length of the part after each hit. The
// part must not be empty, since the search would then stay in one place for ever.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The origin at 9°23'45.0'' E, 45°57'36.0'' N, and rows as the scan lists them.
PathFinderGridList List(std::vector<PathFinderRow> rows, std::string originName = "DINNAMMARE") {
    // Arc seconds: 9 * 3600 + 23 * 60 + 45 = 33825 and 45 * 3600 + 57 * 60 + 36 = 165456. In
    // degrees they are the 9.39583333333333 and 45.96 that the KML tests look for.
    PathFinderGridList list;
    list.originLon = 33825;
    list.originLat = 165456;
    list.originName = std::move(originName);
    // The caption must read list.originName, because the parameter has been moved from by now.
    list.statusLine = PathFinderCaption(list.originName);
    list.rows = std::move(rows);
    return list;
}

// A listed site: distance in metres, azimuth and depression in degrees, its position the texts'.
PathFinderRow Row(const char* name, const char* lon, const char* lat, float metres, int azimuth, float depression) {
    return {name, lon, lat, metres, azimuth, depression, ParseCoord(lon), ParseCoord(lat)};
}

// Distances are in metres and the exports show kilometres with one decimal: 10800 appears as 10.8,
// 24720 as 24.7 and 123360 as 123.4.
const PathFinderRow kMessina = Row("Messina", "E 15°33'14.0''", "N 38°11'30.0''", 10800, 120, 2.1f);
const PathFinderRow kScilla = Row("Peak Scilla", "E 15°30'00.0''", "N 38°15'00.0''", 24720, 73, -0.4f);
// The ampersand and angle brackets need escaping in XML, and the trailing blanks show where a name
// is trimmed.
const PathFinderRow kEtna = Row("Etna & Co <1>  ", "E 14°59'42.0''", "N 37°45'04.0''", 123360, 45, 0.3f);

TEST(PathFinderClipboard, TheHeaderAndEveryRowCrSeparatedCellsTabSeparatedThenTheMessage) {
    ScriptedInteraction ui;
    PathFinderClipboard(ui, List({kMessina, kScilla}));
    ASSERT_EQ(ui.clipboardTexts.size(), 1u);
    const std::string& text = ui.clipboardTexts[0];
    // Splitting at CR gives the header and two rows; a CR after the last row would add a fourth,
    // empty piece.
    const std::vector<std::string> rows = SplitText(text, '\r');
    ASSERT_EQ(rows.size(), 3u) << "no line end after the last row";
    // Six cells in a row are separated by five tabs.
    for (const std::string& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 5) << row;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(rows[0], "Site Name\tLong (°)\tLatit (°)\tDist.(Km)\tAzm.(°)\tZnt.(°)");
    EXPECT_EQ(rows[2], "Peak Scilla\tE 15°30'00.0''\tN 38°15'00.0''\t24.7\t73.0\t-0.4")
        << "cells as shown, in list order";
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Copied in Clipboard"});
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].kind, "clipboard text") << "the text is on the clipboard before the message shows";

    // An empty list still gives one row after the header, made of six empty cells.
    EXPECT_EQ(PathFinderClipboardText(List({})),
              "Site Name\tLong (°)\tLatit (°)\tDist.(Km)\tAzm.(°)\tZnt.(°)\r\t\t\t\t\t");
}

TEST(PathFinderCaption, LineBreaksOfTheOriginNameBecomeDashes) {
    // The caption must fit on one line, so in the case below the CR LF of the name turns into a
    // dash between blanks, and the blanks at the end are dropped.
    EXPECT_EQ(PathFinderCaption("DINNAMMARE"), "All possible link from DINNAMMARE");
    EXPECT_EQ(PathFinderCaption("E 09°23'45.0''\r\nN 45°57'36.0''  "),
              "All possible link from E 09°23'45.0'' - N 45°57'36.0''");
}

TEST(PathFinderKml, ThreeSitesGiveNinePlacemarksInAValidDocument) {
    const std::string kml = PathFinderKml(List({kMessina, kScilla, kEtna}));
    // Each listed site yields three placemarks: the origin, the site and the line joining them.
    EXPECT_EQ(Count(kml, "<Placemark>"), 9u);
    EXPECT_EQ(Count(kml, "<LineString>"), 3u);
    EXPECT_EQ(Count(kml, "<name>DINNAMMARE</name>"), 3u) << "the origin once per row";
    EXPECT_EQ(kml.rfind(R"(<?xml version="1.0" encoding="UTF-8"?><kml xmlns=)", 0), 0u);
    EXPECT_NE(kml.find("<Document>    <name>NEBW-PathFinder.kml</name>    <Style id=\"default_copy0\">"),
              std::string::npos);
    for (const char* id : {"<Style id=\"sn_ylw-pushpin\">", "<Style id=\"sh_ylw-pushpin\">",
                           "<StyleMap id=\"msn_ylw-pushpin\">"})
        EXPECT_EQ(Count(kml, id), 1u) << id;
    EXPECT_NE(kml.find("    </Style>\r\n<Placemark>"), std::string::npos) << "the head ends with CR LF";
    EXPECT_NE(kml.find("<name>Etna &amp; Co &lt;1&gt;</name>"), std::string::npos);
    EXPECT_NE(kml.find("<name>DINNAMMARE --> Etna &amp; Co &lt;1&gt;</name>"), std::string::npos);
    // These are the last 38 characters: 18 for the closing placemark line and 20 for the
    // document's end, with the blank before its CR LF.
    EXPECT_EQ(kml.substr(kml.size() - 38), "    </Placemark>\r\n</Document></kml> \r\n");

    // Skipping leaves the test at this point, so without xmllint the checks on the launched file,
    // the status text and the file's bytes do not run either.
    if (!FileExists("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint is not installed";
    test::TempFolder folder;
    ScriptedInteraction ui;
    const std::string path = ExportPathFinderKml(ui, List({kMessina, kScilla, kEtna}), folder.Path());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(ui.launched, std::vector<std::string>{path});
    EXPECT_EQ(ui.statusTexts, std::vector<std::string>{kExportedFileStatus + path}) << "the file is named on the status strip";
    // The file holds the document text plus one more CR LF.
    EXPECT_EQ(ReadFileBytes(path).value_or(""), kml + "\r\n");
    // The command returns 0 only if the document parses. The single quotes keep a path with blanks
    // together as one argument for the shell.
    EXPECT_EQ(std::system(("/usr/bin/xmllint --noout '" + path + "'").c_str()), 0);
}

TEST(PathFinderKml, ThePlacemarksOfOneLink) {
    // The origin name has a line break and a trailing blank, so the checks can tell where it is
    // written unchanged and where it is trimmed.
    const std::string kml = PathFinderKml(List({kEtna, kScilla}, "DINNAMMARE\r\n25 m "));
    // The link's description: distance and azimuth read as numbers, each after the place of a sign.
    EXPECT_NE(kml.find("        <description>Distanza:  123.4 Km\r\nAzimuth:  45 °N</description>"),
              std::string::npos);
    // The azimuth is written here without a decimal, 73, whereas the clipboard shows 73.0.
    EXPECT_NE(kml.find("<description>Distanza:  24.7 Km\r\nAzimuth:  73 °N</description>"), std::string::npos);
    // The origin: its name unchanged, the coordinate texts, 20 m.
    EXPECT_NE(kml.find("<Placemark>        <styleUrl>#default_copy0</styleUrl>        <name>DINNAMMARE\r\n25 m </name>"
                       "        <description>Long: E 09°23'45.0''\r\nLat: N 45°57'36.0''</description>        <Point>"
                       "            <extrude>1</extrude>            <altitudeMode>relativeToGround</altitudeMode>"
                       "            <coordinates>9.39583333333333,45.96,20</coordinates>        </Point></Placemark>"),
              std::string::npos)
        << kml;
    // The site: decimal degrees, 10 m.
    EXPECT_NE(kml.find("<name>Peak Scilla</name>        <description>Long: 15.5\r\nLat: 38.25</description>"),
              std::string::npos);
    // 15°30' is 15.5 and 38°15' is 38.25; the third number of a tuple is the height, 10 for a site
    // and 20 for the origin.
    EXPECT_NE(kml.find("<coordinates>15.5,38.25,10</coordinates>"), std::string::npos);
    // The line: the trimmed names, both tuples on one line.
    EXPECT_NE(kml.find("    <Placemark>        <name>DINNAMMARE\r\n25 m --> Peak Scilla</name>"), std::string::npos);
    // The origin's tuple comes before the site's, with one blank between them and no blank after
    // the commas.
    EXPECT_NE(kml.find("            <coordinates>                9.39583333333333,45.96,20 15.5,38.25,10"
                       "            </coordinates>        </LineString>    </Placemark>\r\n"),
              std::string::npos);
}

// Row 1 holds the merged caption and row 2 the headers, so site i of the list, counted from 0, is
// in row i + 3. Reading the file back tests what was stored and not just what was asked for.
TEST(PathFinderSheet, TheWorksheetReadBack) {
    test::TempFolder folder;
    ScriptedInteraction ui;
    const std::string path =
        ExportPathFinderSheet(ui, List({kMessina, kScilla}, "DINNAMMARE\r\nSICILY"), folder.Path());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(ui.launched, std::vector<std::string>{path}) << "opened with the default program";
    EXPECT_EQ(ui.statusTexts, std::vector<std::string>{kExportedFileStatus + path}) << "the file is named on the status strip";
    EXPECT_TRUE(ui.Messages().empty());
    const Xlsx book(path);
    EXPECT_NE(book.sheet.find("<mergeCell ref=\"A1:F1\"/>"), std::string::npos);
    EXPECT_EQ(book.Value("A1"), "All possible link from DINNAMMARE - SICILY");
    // The worksheet has headings of its own, "Azim.(°N)" and "Zenith(°)", which differ from those
    // on the clipboard.
    const char* headers[] = {"Site Name", "Long", "Latit", "Dist.(Km)", "Azim.(°N)", "Zenith(°)"};
    const char* columns[] = {"A", "B", "C", "D", "E", "F"};
    for (int c = 0; c < 6; ++c) {
        const std::string ref = std::string(columns[c]) + "2";
        EXPECT_EQ(book.Value(ref), headers[c]);
        EXPECT_NE(book.Fill(ref).find("FFDCDCDC"), std::string::npos) << ref;
        EXPECT_NE(book.Xf(ref).find("horizontal=\"center\""), std::string::npos) << ref;
    }
    EXPECT_EQ(book.Value("A4"), "Peak Scilla");
    EXPECT_EQ(book.Value("B3"), "E 15°33'14.0''");
    EXPECT_NE(book.Xf("B3").find("horizontal=\"center\""), std::string::npos);
    // The site name carries no horizontal alignment at all, unlike the centred coordinates beside
    // it.
    EXPECT_EQ(book.Xf("A3").find("horizontal="), std::string::npos);
    // Distance and angles must be stored as numbers with a display format. As text they could not
    // be sorted or summed in the worksheet.
    for (const char* ref : {"D3", "E3", "F4"}) {
        EXPECT_TRUE(book.IsNumber(ref)) << ref;
        EXPECT_EQ(book.NumberFormat(ref), "#,##0.0") << ref;
    }
    // Widened to double, the float -0.4f is about -0.400000006; those extra digits must not show
    // up in the cell.
    EXPECT_EQ(book.Value("F4"), "-0.4");
    EXPECT_NE(book.Font("A1").find("<sz val=\"12\"/>"), std::string::npos);
    EXPECT_NE(book.Font("A1").find("Trebuchet MS"), std::string::npos);
    EXPECT_NE(book.Font("F4").find("<sz val=\"9\"/>"), std::string::npos);
    // The comparison stops at the decimal point, so the fraction of the stored column width is
    // left open.
    EXPECT_NE(book.sheet.find("<col min=\"1\" max=\"1\" width=\"40."), std::string::npos);
    EXPECT_NE(book.sheet.find("<col min=\"2\" max=\"2\" width=\"12."), std::string::npos);
    EXPECT_NE(book.sheet.find("<col min=\"3\" max=\"3\" width=\"12."), std::string::npos);
    // Thin borders all round and inside, to F(n + 2).
    for (const char* ref : {"A1", "F1", "C2", "A3", "D4", "F4"})
        for (const char* side : {"left", "top", "bottom", "right"})
            EXPECT_EQ(book.Side(ref, side), "thin") << ref << " " << side;
    // Two sites end the block at row 4 and column F, so nothing may be written at A5 or G3.
    EXPECT_EQ(book.Cell("A5"), "");
    EXPECT_EQ(book.Cell("G3"), "");
}

// With n = 0 the bordered block ends at row n + 2 = 2, which is why F2 has the bottom border and
// A3 has no cell.
TEST(PathFinderSheet, AnEmptyListGivesTheCaptionAndHeaderRowsInABorderedBlock) {
    test::TempFolder folder;
    ScriptedInteraction ui;
    const Xlsx book(ExportPathFinderSheet(ui, List({}), folder.Path()));
    EXPECT_EQ(book.Value("E2"), "Azim.(°N)");
    EXPECT_EQ(book.Side("F2", "bottom"), "thin");
    EXPECT_EQ(book.Side("A1", "top"), "thin");
    EXPECT_EQ(book.Cell("A3"), "");
}

TEST(PathFinderListing, TitleCaptionHeaderRuleThenALinePerSite) {
    const TextListing listing = PathFinderListing(List({kMessina, kEtna}, "DINNAMMARE\r\n25 m"));
    ASSERT_EQ(listing.pages.size(), 1u);
    const std::vector<ListingLine>& lines = listing.pages[0].lines;
    // Five fixed lines, namely title, caption, an empty one, header and rule, plus one for each of
    // the two sites.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].topTwips, 500);
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[0].points, 16);
    ASSERT_EQ(lines[0].texts.size(), 1u);
    EXPECT_EQ(lines[0].texts[0].text, "NEBW - PathFinder");
    EXPECT_EQ(lines[0].texts[0].placement, ListingPlacement::Centred);
    // The block is 9000 twips wide, so a text centred up to 9000 stands in the middle of the
    // block.
    EXPECT_EQ(lines[0].texts[0].to, 9000);
    EXPECT_EQ(lines[1].texts.at(0).text, "All possible link from DINNAMMARE - 25 m");
    EXPECT_TRUE(lines[2].texts.empty());
    ASSERT_EQ(lines[3].texts.size(), 6u);
    EXPECT_EQ(lines[3].points, 8);
    EXPECT_EQ(lines[3].texts[5].text, "Znt.(°)");
    EXPECT_TRUE(lines[4].ruleAtTop);
    EXPECT_TRUE(lines[4].texts.empty());
    auto texts = [](const ListingLine& line) {
        std::vector<std::string> out;
        for (const ListingText& t : line.texts) out.push_back(t.text);
        return out;
    };
    // The printed listing shows site names in capitals, while the clipboard and the worksheet keep
    // their case.
    EXPECT_EQ(texts(lines[5]),
              (std::vector<std::string>{"MESSINA", "E 15°33'14.0''", "N 38°11'30.0''", "10.8", "120.0", "2.1"}));
    EXPECT_EQ(texts(lines[6]),
              (std::vector<std::string>{"ETNA & CO <1>", "E 14°59'42.0''", "N 37°45'04.0''", "123.4", "45.0",
                                        "0.3"}));
    EXPECT_EQ(lines[6].points, 9);
    // Column placement in the block.
    const ListingLine& row = lines[5];
    EXPECT_EQ(row.texts[0].placement, ListingPlacement::Left);
    EXPECT_EQ(row.texts[0].from, 0);
    EXPECT_EQ(row.texts[1].placement, ListingPlacement::Centred);
    EXPECT_EQ(std::make_pair(row.texts[1].from, row.texts[1].to), std::make_pair(3000, 4500));
    EXPECT_EQ(std::make_pair(row.texts[2].from, row.texts[2].to), std::make_pair(4500, 6000));
    for (int c = 3; c < 6; ++c) {
        EXPECT_EQ(row.texts[c].placement, ListingPlacement::Right);
        // The right edges of the three number columns are 7000, 8000 and 9000, the last being the
        // edge of the block.
        EXPECT_EQ(row.texts[c].to, 4000 + 1000 * c);
    }
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].topTwips, lines[i - 1].topTwips);
    // The block is centred on the page: (11906 - 9000) / 2 = 1453 twips remain on the left.
    EXPECT_EQ(listing.BlockLeftTwips(), (11906 - 9000) / 2);
}

TEST(PathFinderListing, RowsBeyondAPageContinueOnTheNextWithoutTitleOrHeader) {
    // 300 copies are meant to exceed one page, which the check on the page count confirms before
    // pages[1] is used.
    std::vector<PathFinderRow> rows(300, kMessina);
    // A name of its own for the final row shows at the end that it comes last on the last page.
    rows.back().SiteName = "last";
    const TextListing listing = PathFinderListing(List(rows));
    ASSERT_GT(listing.pages.size(), 1u);
    std::size_t siteLines = 0;
    for (const ListingPage& page : listing.pages) {
        ASSERT_FALSE(page.lines.empty());
        EXPECT_EQ(page.lines.front().topTwips, 500);
        for (const ListingLine& line : page.lines) {
            // A line must end, with its height included, at least 500 twips above the page's lower
            // edge, the same margin as at the top.
            EXPECT_LE(line.topTwips + ListingLineHeight(line.points), listing.pageHeightTwips - 500);
            // Site lines are recognised by their size of 9 points. The total of 300 below
            // therefore also requires that no heading line uses that size.
            if (line.points == 9) ++siteLines;
        }
    }
    EXPECT_EQ(siteLines, 300u);
    // The second page begins directly with a site, without repeating the headings.
    EXPECT_EQ(listing.pages[1].lines.front().texts.at(0).text, "MESSINA");
    EXPECT_EQ(listing.pages.back().lines.back().texts.at(0).text, "LAST");
}

TEST(PrintPathFinderListing, PrintsTheRenderedPagesInPortraitOnTheChosenPrinter) {
    StartupState startup;
    ScriptedInteraction ui;
    ui.printers = {"Office"};
    // One choice is queued and the first print uses it up. The second call finds none, which
    // counts as leaving the printer window.
    ui.printerChoices.push_back(PrinterChoice{"Office"});
    std::vector<std::size_t> linesSeen;
    // Stands in for the drawing code: it returns one page for each listing page and notes the
    // number of lines. The notes add up over the calls, so their count also shows whether it was
    // called at all.
    const auto render = [&linesSeen](const TextListing& listing) {
        std::vector<PrintedPage> pages;
        for (const ListingPage& page : listing.pages) {
            linesSeen.push_back(page.lines.size());
            pages.push_back(PrintedPage{"png", 1, 1});
        }
        return pages;
    };
    EXPECT_EQ(PrintPathFinderListing(ui, startup, List({kMessina, kScilla}), render), PrintOutcome::Printed);
    ASSERT_EQ(ui.printed.size(), 1u);
    EXPECT_EQ(ui.printed[0].orientation, PageOrientation::Portrait);
    EXPECT_EQ(ui.printed[0].printer, "Office");
    EXPECT_EQ(ui.printed[0].pages.size(), 1u);
    // One page with the five heading lines and two sites.
    EXPECT_EQ(linesSeen, std::vector<std::size_t>{7});
    EXPECT_TRUE(ui.Messages().empty());

    // Exit in the printer window: nothing drawn, nothing said.
    EXPECT_EQ(PrintPathFinderListing(ui, startup, List({kMessina}), render), PrintOutcome::Cancelled);
    EXPECT_EQ(ui.printed.size(), 1u);
    // Still a single entry, so the cancelled call did not reach the renderer.
    EXPECT_EQ(linesSeen.size(), 1u);
    // A printer that gets no page: a message.
    ui.printerChoices.push_back(PrinterChoice{"Office"});
    // An empty renderer supplies no pages, and the result differs from a cancelled print: here the
    // user is told.
    EXPECT_EQ(PrintPathFinderListing(ui, startup, List({kMessina}), nullptr), PrintOutcome::NotPrinted);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kListingNotPrintedMessage});
}

TEST(PathFinderExports, AnEmptyListStillRunsEveryExport) {
    test::TempFolder folder;
    StartupState startup;
    ScriptedInteraction ui;
    const PathFinderGridList list = List({});
    PathFinderClipboard(ui, list);
    EXPECT_EQ(ui.clipboardTexts.size(), 1u);
    // The printer window asks for a choice even when the list has no rows, so one must be queued
    // for the print to go through.
    ui.printerChoices.push_back(PrinterChoice{"Office"});
    std::size_t lines = 0;
    EXPECT_EQ(PrintPathFinderListing(ui, startup, list,
                                     [&lines](const TextListing& l) {
                                         lines = l.pages.at(0).lines.size();
                                         return std::vector<PrintedPage>{PrintedPage{"png", 1, 1}};
                                     }),
              PrintOutcome::Printed);
    EXPECT_EQ(lines, 5u) << "title, caption, empty line, header, rule";
    EXPECT_FALSE(ExportPathFinderSheet(ui, list, folder.Path()).empty());
    const std::string kmlPath = ExportPathFinderKml(ui, list, folder.Path());
    ASSERT_FALSE(kmlPath.empty());
    const std::string kml = ReadFileBytes(kmlPath).value_or("");
    EXPECT_EQ(Count(kml, "<Placemark>"), 0u);
    // The styles are followed at once by the document's end. The 36 characters include the extra
    // CR LF that the file has after the document text.
    EXPECT_EQ(kml.substr(kml.size() - 36), "    </Style>\r\n</Document></kml> \r\n\r\n");
    // The clipboard message is the only one, so neither the print nor the two files reported a
    // failure.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Copied in Clipboard"});
    // The worksheet and the KML file are opened after export; the clipboard and the printer launch
    // nothing.
    EXPECT_EQ(ui.launched.size(), 2u);
}

TEST(PathFinderExports, AFolderThatCannotBeWrittenEndsTheSheetAndKmlExportsWithAMessage) {
    test::TempFolder folder;
    // A plain file stands where a folder is expected, so nothing can be created beneath it and
    // both exports have to fail.
    const std::string notAFolder = folder.Write("program", "a file where the program folder should be");
    ScriptedInteraction ui;
    // An empty path is how the exports signal failure to their caller; no exception gets out.
    EXPECT_EQ(ExportPathFinderSheet(ui, List({kMessina}), notAFolder), "");
    EXPECT_EQ(ExportPathFinderKml(ui, List({kMessina}), notAFolder), "");
    const std::vector<std::string> messages = ui.Messages();
    ASSERT_EQ(messages.size(), 2u);
    // The message must begin with the fixed text; anything may follow it.
    EXPECT_EQ(messages[0].rfind(kSheetNotWrittenMessage, 0), 0u) << messages[0];
    EXPECT_EQ(messages[1].rfind(kKmlNotWrittenMessage, 0), 0u) << messages[1];
    // After a failure there is no file to show, so no program may be started.
    EXPECT_TRUE(ui.launched.empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
