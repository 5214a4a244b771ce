/*
 * Turns one PathFinder list into four outputs: tab-separated clipboard text, a paged print
 * listing, a spreadsheet and a KML document. For each, one function builds the content from the
 * list alone, and a second one copies, prints or saves it and reports to the user. The file
 * exports return the path, or an empty string when writing failed. The outputs share the caption,
 * heading and cell helpers only in part, so a change of format in one place does not reach them
 * all.
 */
#include "reports/PathFinderExports.h"

#include "core/Coordinates.h"
#include "core/ExportedFile.h"
#include "core/KmlFile.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "startup/StartupSequence.h"

#include <exception>
#include <utility>

namespace nebw {

namespace {

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text, " ")); }

// Upper case of ASCII letters and of the Latin-1 letters written as two UTF-8 bytes.
std::string UpperCase(std::string_view text) {
    std::string out(text);
    // Working byte by byte is sound because the bytes of a multi-byte UTF-8 character are all
    // above 0x7F and cannot pass for a to z.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const unsigned char next = static_cast<unsigned char>(out[i + 1]);
            // In this block a capital lies 0x20 below its small letter: C3 A9 (é) becomes C3 89
            // (É). B7 is the division sign and has no capital; BF (ÿ) is left out because its
            // capital lies outside the block.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
            // Steps over the second byte of the pair, which has been dealt with.
            ++i;
        }
    }
    return out;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A figure as the list shows it, to the tenth.
double Tenths(float value) {
    // Going through the list's own text gives the same rounding as the list and drops the digits a
    // float gains when widened: 12.3 held as a float would otherwise come out as 12.3000001907.
    double shown = 0;
    ParseWholeNumber(FormatSingle(value, "0.0"), shown);
    return shown;
}

// A number as the link description writes it: the sign's place (a blank when not negative), then
// the plain number.
std::string SignedPlainNumber(double value) { return (value < 0 ? "" : " ") + KmlNumber(value); }

// KML wants longitude first, then latitude and height, with no blanks inside, because a blank
// separates one tuple from the next.
std::string Tuple(double lonDeg, double latDeg, int heightM) {
    return KmlNumber(lonDeg) + "," + KmlNumber(latDeg) + "," + std::to_string(heightM);
}

// Where each column's text goes in the printed block.
ListingText Placed(int column, std::string text) {
    // The heading line and the site lines both take their positions from here, so a heading stays
    // over its column when a number is changed. The default case serves column 5, the last one.
    switch (column) {
        case 0: return {std::move(text), ListingPlacement::Left, 0, 0};
        case 1: return {std::move(text), ListingPlacement::Centred, 3000, 4500};
        case 2: return {std::move(text), ListingPlacement::Centred, 4500, 6000};
        case 3: return {std::move(text), ListingPlacement::Right, 0, 7000};
        case 4: return {std::move(text), ListingPlacement::Right, 0, 8000};
        default: return {std::move(text), ListingPlacement::Right, 0, 9000};
    }
}

// A twip is 1/1440 inch, so both margins are about 0.35 inch.
constexpr int kListingTopTwips = 500;
constexpr int kListingBottomMarginTwips = 500;

}  // namespace

// The array is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order has to match the cells of PathFinderCells, as the two are paired by index.
const std::array<std::string, 6>& PathFinderHeaderTexts() {
    static const std::array<std::string, 6> headers = {"Site Name", "Long (°)",  "Latit (°)",
                                                       "Dist.(Km)", "Azm.(°)", "Znt.(°)"};
    return headers;
}

// A line break inside the name would split the caption, so it becomes a dash. With an empty name
// the trim removes the blank left at the end.
std::string PathFinderCaption(const std::string& originName) {
    return Trimmed("All possible link from " + ReplaceAll(originName, "\r\n", " - "));
}

std::string PathFinderClipboardText(const PathFinderGridList& list) {
    auto joined = [](const std::array<std::string, 6>& cells) {
        std::string line = cells[0];
        for (std::size_t i = 1; i < cells.size(); ++i) line += "\t" + cells[i];
        return line;
    };
    std::string text = joined(PathFinderHeaderTexts());
    // An empty list still gets one row of six empty cells, that is five tabs, below the headings.
    // Rows are parted by a single CR and the text does not end with one.
    if (list.rows.empty()) text += "\r" + joined({});
    for (const PathFinderRow& row : list.rows) text += "\r" + joined(PathFinderCells(row));
    return text;
}

void PathFinderClipboard(UserInteraction& ui, const PathFinderGridList& list) {
    ui.CopyTextToClipboard(PathFinderClipboardText(list));
    ui.Message(kCopiedInClipboardMessage);
}

TextListing PathFinderListing(const PathFinderGridList& list) {
    TextListing listing;
    // The first page has to exist before the first line is added, because add looks at the last
    // page.
    listing.pages.emplace_back();
    int top = kListingTopTwips;
    // Places a line below the previous one and opens a new page when it would reach into the
    // bottom margin. It sets topTwips itself, so the 0 that starts each line below is just a
    // placeholder. The title and headings are added once and are not repeated on later pages.
    auto add = [&](ListingLine line) {
        const int height = ListingLineHeight(line.points);
        // A line that ends exactly at the margin still fits. The test for an empty page lets a
        // line taller than the page be placed anyway, instead of leaving a blank page before it.
        if (top + height > listing.pageHeightTwips - kListingBottomMarginTwips && !listing.pages.back().lines.empty()) {
            listing.pages.emplace_back();
            top = kListingTopTwips;
        }
        line.topTwips = top;
        top += height;
        listing.pages.back().lines.push_back(std::move(line));
    };
    const int block = listing.blockWidthTwips;
    add({0, 16, true, false, {{"NEBW - PathFinder", ListingPlacement::Centred, 0, block}}});
    add({0, 12, false, false, {{PathFinderCaption(list.originName), ListingPlacement::Centred, 0, block}}});
    // A line without texts still takes up its height, which sets the caption apart from the column
    // headings.
    add({0, 12, false, false, {}});
    ListingLine header{0, 8, false, false, {}};
    for (int c = 0; c < 6; ++c) header.texts.push_back(Placed(c, Trimmed(PathFinderHeaderTexts()[c])));
    add(std::move(header));
    add({0, 8, false, true, {}});
    for (const PathFinderRow& row : list.rows) {
        ListingLine line{0, 9, false, false, {}};
        line.texts.push_back(Placed(0, UpperCase(Trimmed(row.SiteName))));
        line.texts.push_back(Placed(1, Trimmed(row.LonText)));
        line.texts.push_back(Placed(2, Trimmed(row.LatText)));
        // Distances are kept in metres and shown in kilometres: 12345 prints as 12.3. The three
        // figures are formatted here from the row's values, not taken from PathFinderCells.
        line.texts.push_back(Placed(3, FormatSingle(row.Distance / 1000.0f, "#0.0")));
        line.texts.push_back(Placed(4, FormatNumber(row.Azimuth, "#0.0")));
        line.texts.push_back(Placed(5, FormatSingle(row.Depression, "#0.0")));
        add(std::move(line));
    }
    return listing;
}

PrintOutcome PrintPathFinderListing(UserInteraction& ui, StartupState& startup, const PathFinderGridList& list,
                                    const ListingRenderer& render) {
    const PrintOutcome outcome = PrintWindowPage(
        ui, startup, "NEBW - PathFinder",
        [&] { return render ? render(PathFinderListing(list)) : std::vector<PrintedPage>{}; },
        PageOrientation::Portrait);
    // Any other outcome goes back to the caller without a message from here.
    if (outcome == PrintOutcome::NotPrinted) ui.Message(kListingNotPrintedMessage);
    return outcome;
}

Spreadsheet PathFinderSheet(const PathFinderGridList& list) {
    const int n = static_cast<int>(list.rows.size());
    // Row 1 holds the status line and row 2 the headings, so the sites start at row 3 and n of
    // them end at row n + 2: five sites end at row 7.
    const std::string last = std::to_string(n + 2);
    Spreadsheet sheet;
    sheet.SetCell(1, 1, list.statusLine);
    sheet.SetFontSize(Cells("A1"), 12);
    sheet.Merge(Cells("A1:F1"));
    const char* headers[] = {"Site Name", "Long", "Latit", "Dist.(Km)", "Azim.(°N)", "Zenith(°)"};
    for (int c = 0; c < 6; ++c) sheet.SetCell(2, c + 1, headers[c]);
    sheet.SetColumnWidth(Cells("A2:A" + last), 40);
    sheet.SetColumnWidth(Cells("B2:C" + last), 12);
    sheet.SetFill(Cells("A2:F2"), 220, 220, 220);
    sheet.SetFontName(Cells("A1:F" + last), "Trebuchet MS");
    sheet.SetFontSize(Cells("A2:F" + last), 9);
    sheet.SetHorizontalAlignment(Cells("A1:F2"), kAlignCenter);
    // With no sites the last row is 2, and a range such as B3:C2 would run backwards over the
    // headings.
    if (n > 0) {
        sheet.SetHorizontalAlignment(Cells("B3:C" + last), kAlignCenter);
        sheet.SetNumberFormat(Cells("D3:F" + last), "#,##0.0");
    }
    // k counts from 1: the first site is element 0 of the list and goes to sheet row 3.
    for (int k = 1; k <= n; ++k) {
        const std::array<std::string, kPathFinderColumns> cells =
            PathFinderCells(list.rows[static_cast<std::size_t>(k - 1)]);
        sheet.SetCell(k + 2, 1, cells[0]);
        sheet.SetCell(k + 2, 2, Trimmed(cells[1]));
        sheet.SetCell(k + 2, 3, Trimmed(cells[2]));
        sheet.SetCell(k + 2, 4, cells[3]);
        sheet.SetCell(k + 2, 5, cells[4]);
        sheet.SetCell(k + 2, 6, cells[5]);
    }
    // The four outer edges and the two kinds of inner line are set one after another, which gives
    // every cell of the table, title row included, a full frame.
    for (const int edge : {kEdgeLeft, kEdgeTop, kEdgeBottom, kEdgeRight, kInsideVertical, kInsideHorizontal})
        sheet.SetBorder(Cells("A1:F" + last), edge, kLineContinuous, kWeightThin, kColorIndexAutomatic);
    return sheet;
}

std::string ExportPathFinderSheet(UserInteraction& ui, const PathFinderGridList& list, const std::string& appPath) {
    std::string path;
    try {
        path = PathFinderSheet(list).WriteNew(appPath, "PathFinder");
    } catch (const std::exception& e) {
        // Nothing is opened after a failed write; the empty string tells the caller that there is
        // no file.
        ui.Message(std::string(kSheetNotWrittenMessage) + "\r\n" + e.what(), "NEBW", MessageIcon::Critical);
        return "";
    }
    // Failing to open the sheet is just a warning. The file has been written by then, so its path
    // is still returned.
    if (!OpenExportedFile(ui, path))
        ui.Message("Unable to open the spreadsheet\r\n" + path, "NEBW", MessageIcon::Warning);
    return path;
}

std::string PathFinderKml(const PathFinderGridList& list) {
    std::string kml;
    for (const std::string& part : KmlHeadLines("NEBW-PathFinder.kml")) kml += part;
    for (const std::string& part : KmlIconStyleLines("default_copy0", kShadedDotIconPath)) kml += part;
    for (const std::string& part : KmlPushpinStyleLines()) kml += part;
    kml += "\r\n";

    const double originLonSec = list.originLon;
    const double originLatSec = list.originLat;
    // List positions are in arc seconds and KML wants degrees, hence the 3600. The origin is set
    // 20 m above ground and the sites 10 m.
    const std::string originTuple = Tuple(originLonSec / 3600, originLatSec / 3600, 20);
    const std::string originName = XmlEscape(list.originName);
    // Writes one point placemark. Name and description go in as given, so a caller has to escape
    // any text that may hold XML characters.
    auto point = [&kml](const std::string& name, const std::string& description, const std::string& tuple) {
        kml += "<Placemark>";
        kml += "        <styleUrl>#default_copy0</styleUrl>";
        kml += "        <name>" + name + "</name>";
        kml += "        <description>" + description + "</description>";
        kml += "        <Point>";
        kml += "            <extrude>1</extrude>";
        kml += "            <altitudeMode>relativeToGround</altitudeMode>";
        kml += "            <coordinates>" + tuple + "</coordinates>";
        kml += "        </Point>";
        kml += "</Placemark>";
    };
    // Each row adds three placemarks: the origin, the site and the line between them, so 3 rows
    // give 9. The origin is drawn inside the loop, which means an empty list produces a document
    // without any placemark.
    for (const PathFinderRow& row : list.rows) {
        point(originName,
              "Long: " + FormatCoord(originLonSec, 0) + "\r\nLat: " + FormatCoord(originLatSec, 1), originTuple);
        const double siteLon = row.Lon / 3600;
        const double siteLat = row.Lat / 3600;
        const std::string siteTuple = Tuple(siteLon, siteLat, 10);
        // Takes the name as the list shows it, so the map and the list agree.
        const std::string siteName = PathFinderCells(row)[0];
        point(XmlEscape(siteName), "Long: " + KmlNumber(siteLon) + "\r\nLat: " + KmlNumber(siteLat), siteTuple);
        kml += "    <Placemark>";
        // The arrow's bare > is allowed in XML text; the two names around it are escaped.
        kml += "        <name>" + XmlEscape(Trimmed(list.originName)) + " --> " + XmlEscape(siteName) +
               "</name>";
        // The distance is rounded to the tenth as in the list, while the azimuth below keeps its
        // own digits. A positive figure brings its own leading blank, so two blanks follow the
        // colon.
        kml += "        <description>Distanza: " + SignedPlainNumber(Tenths(row.Distance / 1000.0f)) + " Km\r\n";
        kml += "Azimuth: " + SignedPlainNumber(row.Azimuth) + " °N</description>";
        kml += "        <styleUrl>#msn_ylw-pushpin</styleUrl>";
        kml += "        <LineString>";
        kml += "            <extrude>1</extrude>";
        kml += "            <tessellate>1</tessellate>";
        kml += "            <altitudeMode>relativeToGround</altitudeMode>";
        kml += "            <coordinates>";
        // The blank between the tuples separates the two ends of the line, the origin first.
        kml += "                " + originTuple + " " + siteTuple;
        kml += "            </coordinates>";
        kml += "        </LineString>";
        kml += "    </Placemark>\r\n";
    }
    kml += "</Document></kml> \r\n";
    return kml;
}

std::string ExportPathFinderKml(UserInteraction& ui, const PathFinderGridList& list, const std::string& appPath) {
    std::string path;
    try {
        // The document is built inside the try as well, so a failure there is reported with the
        // same message as a failed write.
        path = WriteTempKmlFile(appPath, PathFinderKml(list) + "\r\n");
    } catch (const std::exception& e) {
        ui.Message(std::string(kKmlNotWrittenMessage) + "\r\n" + e.what(), "NEBW", MessageIcon::Critical);
        return "";
    }
    OpenExportedFile(ui, path);  // the viewer's own failures are not reported, as for every KML view
    return path;
}

}  // namespace nebw
