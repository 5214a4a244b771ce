/*
 * Builds a worksheet and a KML document from the named points and the station slots, writes and
 * opens them, and prints the study window. Each command stops while the rows' figures do not match
 * the inputs of now; the two builders only return a document, and the commands around them do the
 * writing, opening and messages. Both documents take the number of rows from LastPointRow and the
 * slots from LastSlot. The spreadsheet command rewrites the study's coordinate texts, while the
 * other two take the study as const.
 */
#include "reports/PointStudyExports.h"

#include "core/Coordinates.h"
#include "core/ExportedFile.h"
#include "core/KmlFile.h"
#include "core/MissingTerrain.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "pointstudy/NamedPoints.h"
#include "reports/PathFinderExports.h"  // the export failure messages
#include "stations/SiteFile.h"           // UpperCaseName
#include "stations/StationSlots.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace nebw {

namespace {

// The worksheet's formats reach this row whatever the number of points.
constexpr int kFormattedRows = 20;

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text, " ")); }

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text. DescriptionSiteName relies on this, as its
    // replacement for "]]>" holds "]]>" again and a search from the start would never end. The
    // pattern must not be empty, since an empty one matches at every position.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Indent(int blanks, const std::string& text) { return std::string(static_cast<std::size_t>(blanks), ' ') + text; }

// A result of -1 means no slot, and the loops that run up to it then do nothing. The upper limit
// keeps a larger TxLast from reaching past the slots of the point table.
int LastSlot(const StationSlots& stations) { return std::clamp<int>(stations.TxLast, -1, kPointTableSlots - 1); }

// A site name as the point descriptions show it: in capitals, "&" as "e", inside a CDATA section
// (control characters dropped, a "]]>" split over two sections).
std::string DescriptionSiteName(const std::string& name) {
    // Upper-casing comes before the replacement, so the "e" stays small: "a&b" becomes "AeB".
    std::string upper = ReplaceAll(UpperCaseName(name), "&", "e");
    std::string kept;
    // The cast matters where char is signed: a byte of 0x80 or more would compare as negative and
    // be dropped with the control characters.
    for (const char c : upper)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') kept += c;
    // Splitting comes last because dropping a control character can bring "]]" and ">" together.
    return ReplaceAll(kept, "]]>", "]]]]><![CDATA[>");
}

// The tuple is longitude, latitude, height, in degrees and metres as KML orders them; the height
// counts from the terrain, and extrude ties the point to the ground.
void AppendPoint(std::vector<std::string>& lines, const std::string& tuple) {
    lines.push_back(Indent(8, "<Point>"));
    lines.push_back(Indent(12, "<extrude>1</extrude>"));
    lines.push_back(Indent(12, "<altitudeMode>relativeToGround</altitudeMode>"));
    lines.push_back(Indent(12, "<coordinates>" + tuple + "</coordinates>"));
    lines.push_back(Indent(8, "</Point>"));
}

}  // namespace

const char* PointValueUnit(PointTable kind) { return kind == PointTable::Field ? "dBµV/m" : "µS"; }

std::string PointFiguresOutOfDateMessage(PointTable kind) {
    const std::string command = kind == PointTable::Field ? "Field" : "Delay";
    return "The " + command + " figures of the point study are not those of the points, stations and settings of now.\r\n"
           "Run " + command + " first.";
}

bool PointFiguresReady(UserInteraction& ui, const PointStudyState& study, const PointSlotKeys& now) {
    if (study.RowsCurrent(LastPointRow(study.points), now)) return true;
    ui.Message(PointFiguresOutOfDateMessage(study.PointTableKind), "NEBW", MessageIcon::Warning);
    return false;
}

int NormaliseExportedPoints(PointStudyState& study, UserInteraction& ui) {
    const int n = LastPointRow(study.points);
    for (int k = 0; k < n; ++k) {
        StudyPoint& point = study.Point(k);
        // The second argument tells the axes apart, 0 for longitude and 1 for latitude. The
        // cleaned text goes back into the study, where PointsSheet reads it.
        point.Longitude = NormaliseCoordText(point.Longitude, 0, ui);
        point.Latitude = NormaliseCoordText(point.Latitude, 1, ui);
    }
    return n;
}

Spreadsheet PointsSheet(const PointStudyState& study, const PointSlotKeys& now, const StationSlots& stations) {
    const int n = LastPointRow(study.points);
    const int lastSlot = LastSlot(stations);
    // Columns 1 to 3 hold the name and the coordinates, so slot t stands in column 4 + t. With
    // slots 0..2 the last column is 6; with no slot it is 3.
    const int lastColumn = lastSlot + 4;
    const std::string unit = PointValueUnit(study.PointTableKind);
    const SheetRange formatted{1, 1, kFormattedRows, lastColumn};
    Spreadsheet sheet;
    sheet.SetCell(1, 1, "Point Name");
    sheet.SetCell(1, 2, "Longitude");
    sheet.SetCell(1, 3, "Latitude");
    for (int t = 0; t <= lastSlot; ++t) {
        sheet.SetCell(1, 4 + t, Trimmed(stations.Slot(t).TxSiteName));
        sheet.SetCell(2, 4 + t, unit);
    }
    sheet.SetColumnWidth({1, 1, kFormattedRows, 1}, 25);
    sheet.SetFill({1, 1, 2, lastColumn}, 220, 220, 220);
    sheet.SetFontName(formatted, "Trebuchet MS");
    sheet.SetFontSize(formatted, 9);
    sheet.SetColumnWidth({1, 2, kFormattedRows, 3}, 11);
    sheet.SetHorizontalAlignment({1, 2, kFormattedRows, lastColumn}, kAlignCenter);
    // Without a slot the last column is 3, and a range from column 4 to 3 would run backwards.
    if (lastColumn >= 4) {
        sheet.SetColumnWidth({1, 4, kFormattedRows, lastColumn}, 12);
        sheet.SetNumberFormat({1, 4, kFormattedRows, lastColumn}, "#,##0.0");
    }
    // This must follow the size 9 set on the whole block, which would otherwise overwrite the
    // smaller unit row.
    sheet.SetFontSize({2, 1, 2, lastColumn}, 7);
    sheet.SetItalic({2, 1, 2, lastColumn}, true);
    // Rows 1 and 2 are the header and the units, so point k, counted from 0, goes to row k + 3:
    // the first point to row 3, the fifth to row 7.
    for (int k = 0; k < n; ++k) {
        const StudyPoint& point = study.Point(k);
        const PointRowFigures figures = study.Figures(k, now);
        sheet.SetCell(k + 3, 1, Trimmed(point.Name));
        sheet.SetCell(k + 3, 2, Trimmed(point.Longitude));
        sheet.SetCell(k + 3, 3, Trimmed(point.Latitude));
        for (int t = 0; t <= lastSlot; ++t) sheet.SetCell(k + 3, 4 + t, Trimmed(figures[static_cast<std::size_t>(t)]));
    }
    // The borders follow the number of points, unlike the formats: 5 points give a grid over rows
    // 1..7.
    for (const int edge : {kEdgeLeft, kEdgeTop, kEdgeBottom, kEdgeRight, kInsideVertical, kInsideHorizontal})
        sheet.SetBorder({1, 1, n + 2, lastColumn}, edge, kLineContinuous, kWeightThin, kColorIndexAutomatic);
    // Rows computed over missing terrain say so in a column after the grid (none when no row is).
    for (int k = 0; k < n; ++k) {
        const std::string mark = MissingTerrainMark(study.RowMissingTerrain(k, now));
        if (mark.empty()) continue;
        // Each marked row writes this same header again, so the column gets its title with the
        // first mark and needs no separate pass.
        sheet.SetCell(1, lastColumn + 1, "Missing terrain");
        sheet.SetCell(k + 3, lastColumn + 1, mark);
    }
    return sheet;
}

std::string ExportPointsSheet(UserInteraction& ui, PointStudyState& study, const PointSlotKeys& now,
                              const StationSlots& stations, const std::string& appPath) {
    // The empty study is tested first, so it ends quietly without a message about figures.
    if (LastPointRow(study.points) == 0 || !PointFiguresReady(ui, study, now)) return "";
    // Normalising has to come before PointsSheet, which copies the coordinate texts as they stand.
    NormaliseExportedPoints(study, ui);
    std::string path;
    try {
        path = PointsSheet(study, now, stations).WriteNew(appPath, "PointStudy");
    } catch (const std::exception& e) {
        ui.Message(std::string(kSheetNotWrittenMessage) + "\r\n" + e.what(), "NEBW", MessageIcon::Critical);
        return "";
    }
    // The workbook is already written here, so a failure to open it only warns and the path is
    // still returned.
    if (!OpenExportedFile(ui, path))
        ui.Message("Unable to open the spreadsheet\r\n" + path, "NEBW", MessageIcon::Warning);
    return path;
}

std::string PointsKml(const PointStudyState& study, const PointSlotKeys& now, const StationSlots& stations) {
    const int n = LastPointRow(study.points);
    const int lastSlot = LastSlot(stations);
    const std::string unit = PointValueUnit(study.PointTableKind);
    std::vector<std::string> lines = KmlHeadLines("link.kml");
    auto append = [&lines](std::vector<std::string> more) {
        for (std::string& line : more) lines.push_back(std::move(line));
    };
    // The ids "points" and "txs" must stay equal to the styleUrl references of the placemarks
    // below, or these lose their icons.
    append(KmlIconStyleLines("points", kPointIconPath));
    append(KmlIconStyleLines("txs", kTransmitterIconPath));
    append(KmlPushpinStyleLines());

    for (int k = 0; k < n; ++k) {
        const StudyPoint& point = study.Point(k);
        // Where the figures were computed: a typed text reads as the box shows it once normalised.
        // A row without both coordinates, or with one that does not read, is no point: it gets no
        // placemark rather than one at 0, 0.
        const PointRowPlace place = PointRowPlaceOf(point);
        if (!place.usable || !place.readable) continue;
        const PointRowFigures figures = study.Figures(k, now);
        lines.push_back("<Placemark>");
        lines.push_back(Indent(8, "<styleUrl>#points</styleUrl>"));
        // The number is the row's place in the table, not a count of placemarks: if row 2 is
        // skipped, P1 is followed by P3.
        lines.push_back(Indent(8, "<name>P" + std::to_string(k + 1) + ": " + XmlEscape(point.Name) + "</name>"));
        lines.push_back(Indent(8, "<description>"));
        for (int t = 0; t <= lastSlot; ++t) {
            const std::string value = FormatNumber(LeadingNumber(figures[static_cast<std::size_t>(t)]), "#0.0");
            // Each slot opens and closes its own CDATA section, so the HTML needs no escaping.
            // Slots are shown counted from 1.
            lines.push_back("<![CDATA[<font face='Geneva' size='1'><b><i>" + std::to_string(t + 1) + ":" +
                            DescriptionSiteName(stations.Slot(t).TxSiteName) +
                            "</i></font><font face='Geneva' color='blue' size='3'><b>&nbsp;" + value +
                            "</font></b><font face='Geneva' size='1'>&nbsp;" + unit + "]]>");
        }
        if (const std::string mark = MissingTerrainMark(study.RowMissingTerrain(k, now)); !mark.empty())
            lines.push_back("<![CDATA[<br><font face='Geneva' color='red' size='1'>" + mark + "</font>]]>");
        lines.push_back(Indent(8, "</description>"));
        // Places are in arc-seconds and KML takes degrees: 18000 / 3600 gives 5. Points get a
        // fixed height of 10 above ground.
        AppendPoint(lines, KmlNumber(place.lon / 3600) + "," + KmlNumber(place.lat / 3600) + ",10");
        lines.push_back("</Placemark>");
    }
    for (int t = 0; t <= lastSlot; ++t) {
        const StationRecord& tx = stations.Slot(t);
        lines.push_back("<Placemark>");
        lines.push_back(Indent(8, "<styleUrl>#txs</styleUrl>"));
        lines.push_back(Indent(8, "<name>" + XmlEscape(tx.TxSiteName) + "</name>"));
        lines.push_back(Indent(8, "<description>" + FormatNumber(tx.TxFreqMHz, "#0.000") + " MHz</description>"));
        // Unlike the points, a transmitter stands at its own height above ground.
        AppendPoint(lines, KmlNumber(tx.TxLon / 3600) + "," + KmlNumber(tx.TxLat / 3600) + "," +
                               KmlNumber(tx.TxHeightAgl));
        lines.push_back("</Placemark>");
    }
    lines.push_back("</Document>");
    lines.push_back("</kml>");
    lines.push_back(" ");
    return KmlText(lines);
}

std::string ExportPointsKml(UserInteraction& ui, const PointStudyState& study, const PointSlotKeys& now,
                            const StationSlots& stations, const std::string& appPath) {
    if (LastPointRow(study.points) == 0) return "";
    // A box that holds no coordinate is named first: running Field again would only refuse it.
    if (const std::optional<std::string> refusal = UnreadablePointRefusal(study)) {
        ui.Message(*refusal);
        return "";
    }
    if (!PointFiguresReady(ui, study, now)) return "";
    std::string path;
    try {
        // Building the text and writing it share one try block, so a failure of either ends in the
        // same message and an empty path.
        path = WriteTempKmlFile(appPath, PointsKml(study, now, stations));
    } catch (const std::exception& e) {
        ui.Message(std::string(kKmlNotWrittenMessage) + "\r\n" + e.what(), "NEBW", MessageIcon::Critical);
        return "";
    }
    OpenExportedFile(ui, path);  // the viewer's own failures are not reported, as for every KML view
    return path;
}

std::optional<PrintOutcome> PrintPointStudy(UserInteraction& ui, const PointStudyState& study, const PointSlotKeys& now,
                                            StartupState& startup, const PageRenderer& render) {
    // An empty result means that printing was never started, which the caller can tell from a
    // cancelled or failed print. Unlike the two exports, this command has no test of its own for a
    // study without points.
    if (!PointFiguresReady(ui, study, now)) return std::nullopt;
    return PrintWindowPage(ui, startup, "Point Study", render, PageOrientation::Landscape, PrinterAfterPrint::Chosen);
}

}  // namespace nebw
