#pragma once
// The four ways the path finder's list leaves the program: the clipboard, a printed listing, a
// spreadsheet and a KML document of every found link. All take the listed rows in the order the
// window shows them, with the origin of the scan; the texts are the list's cells (PathFinderCells),
// the positions and figures the rows' numbers. None changes the list.

#include "core/Interaction.h"
#include "radiolink/PathFinder.h"
#include "reports/PrintCommand.h"
#include "reports/Spreadsheet.h"
#include "core/TextListing.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace nebw {

struct StartupState;

// The list with the origin it was found from.
struct PathFinderGridList {
    double originLon = 0;  // arc-seconds
    double originLat = 0;
    std::string originName;       // may hold CR LF (a scan started from the map)
    std::string statusLine;       // the window's status line: after a scan, the list caption
    std::vector<PathFinderRow> rows;  // in the order shown
};

// The header row of the list.
const std::array<std::string, 6>& PathFinderHeaderTexts();

// "All possible link from " and the origin name with every CR LF as " - ", trimmed.
std::string PathFinderCaption(const std::string& originName);

// The whole grid as text: the header row and every result row (one row of empty cells when there
// is none), cells joined by TAB, rows by CR, no line end after the last.
std::string PathFinderClipboardText(const PathFinderGridList& list);
inline constexpr const char* kCopiedInClipboardMessage = "Copied in Clipboard";
// Puts PathFinderClipboardText on the clipboard and shows "Copied in Clipboard".
void PathFinderClipboard(UserInteraction& ui, const PathFinderGridList& list);

// The printed table: title, caption, the header over a rule, one line per row (name upper-cased,
// numbers as "#0.0"), on A4 portrait pages; rows beyond a page go on the next one.
TextListing PathFinderListing(const PathFinderGridList& list);

// Draws a listing's pages for the printer (a window-side renderer).
using ListingRenderer = std::function<std::vector<PrintedPage>(const TextListing&)>;
inline constexpr const char* kListingNotPrintedMessage = "The PathFinder list could not be printed";
// The Print command: the printer choice, then PathFinderListing rendered and printed in portrait.
// A chosen printer that prints nothing ends with kListingNotPrintedMessage.
PrintOutcome PrintPathFinderListing(UserInteraction& ui, StartupState& startup, const PathFinderGridList& list,
                                    const ListingRenderer& render);

// The worksheet of the list: the caption merged over A1:F1, the header in row 2, row k of the
// list in row k + 2, with its widths, fonts, fill, alignment, number format and borders.
Spreadsheet PathFinderSheet(const PathFinderGridList& list);
inline constexpr const char* kSheetNotWrittenMessage = "Unable to write the spreadsheet";
// Writes PathFinderSheet as a new workbook in the program's temporary folder and opens it with the
// default program; returns its path, or "" after showing kSheetNotWrittenMessage and the reason.
std::string ExportPathFinderSheet(UserInteraction& ui, const PathFinderGridList& list, const std::string& appPath);

// The KML document of every found link: head "NEBW-PathFinder.kml" with the point and pushpin
// styles, then for each row the origin, the site and the line between them; the parts follow each
// other without line breaks except where the description of a point or link holds one.
std::string PathFinderKml(const PathFinderGridList& list);
inline constexpr const char* kKmlNotWrittenMessage = "Unable to write the KML file";
// Writes PathFinderKml (ended by CR LF) as the temporary KML file and opens it with the default
// program; returns its path, or "" after showing kKmlNotWrittenMessage and the reason.
std::string ExportPathFinderKml(UserInteraction& ui, const PathFinderGridList& list, const std::string& appPath);

}  // namespace nebw
