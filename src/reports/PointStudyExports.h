#pragma once
// The three ways the named points leave the program: a spreadsheet, a KML document of the points
// and the transmitters, and the printed window. The spreadsheet and the KML document take rows
// 1..n, n the last row with a coordinate text (empty rows inside included), and one column or
// placemark for every slot 0..TxLast, ticked for studies or not; with n = 0 they do nothing.
// Each takes a row's figures only while they are those of the inputs of now (`now`, the columns'
// inputs as PointSlotKeysOf gives them): the commands refuse while a row lacks them, and the
// documents themselves leave such a row's values empty rather than write figures of other inputs.

#include "core/Interaction.h"
#include "pointstudy/PointStudyState.h"
#include "reports/PrintCommand.h"
#include "reports/Spreadsheet.h"

#include <optional>
#include <string>

namespace nebw {

struct StartupState;
struct StationSlots;

// The unit of the grid's values: "dBµV/m" for Field, "µS" for Delay.
const char* PointValueUnit(PointTable kind);

// Whether rows 1..n show the figures of now; otherwise says which table is out of date and what
// to run (kPointFiguresOutOfDateMessage) and returns false.
bool PointFiguresReady(UserInteraction& ui, const PointStudyState& study, const PointSlotKeys& now);
std::string PointFiguresOutOfDateMessage(PointTable kind);

// The coordinate boxes of rows 1..n made CoordinateTexts before a spreadsheet is filled; an empty
// or unreadable text shows "Invalid Coodinates" and stays as cleaned. Returns n.
int NormaliseExportedPoints(PointStudyState& study, UserInteraction& ui);

// The worksheet: the header (names of the points' columns, the site names of slots 0..TxLast) over
// the unit row, then one row per point from row 3, with their widths, fill, fonts, alignment and
// number format on rows 1..20 and borders around rows 1..n + 2.
Spreadsheet PointsSheet(const PointStudyState& study, const PointSlotKeys& now, const StationSlots& stations);
// The spreadsheet command: with n > 0 and the figures of now, normalises the rows' coordinates, writes PointsSheet as a new
// workbook in the program's temporary folder and opens it with the default program. Returns its
// path; "" when there was nothing to export, or after kSheetNotWrittenMessage and the reason.
std::string ExportPointsSheet(UserInteraction& ui, PointStudyState& study, const PointSlotKeys& now,
                              const StationSlots& stations, const std::string& appPath);

// The viewer's standard icons of the points and of the transmitters.
inline constexpr const char* kPointIconPath = "/mapfiles/kml/shapes/capital_big_highlight.png";
inline constexpr const char* kTransmitterIconPath = "/mapfiles/kml/shapes/capital_big.png";

// The KML document "link.kml": the head, the styles "points" and "txs" and the pushpin styles, a
// placemark "P<k>: <name>" per point described by one line per slot (site name in capitals, value
// "#0.0", unit) and a placemark per transmitter described by its frequency. Names are XML-escaped;
// the descriptions' HTML lines are CDATA sections, in which a site's "&" is written "e".
std::string PointsKml(const PointStudyState& study, const PointSlotKeys& now, const StationSlots& stations);
// The KML command: with n > 0 and the figures of now, writes PointsKml as the temporary KML file and opens it with the
// default program. Returns its path; "" when there was nothing to export, or after
// kKmlNotWrittenMessage and the reason.
std::string ExportPointsKml(UserInteraction& ui, const PointStudyState& study, const PointSlotKeys& now,
                            const StationSlots& stations, const std::string& appPath);

// The Print command: with the figures of now in rows 1..n (PointFiguresReady), the printer choice,
// then the window rendered by the caller and printed in landscape with the printer's own copies
// setting; the chosen printer stays current. Nothing is printed while a row lacks its figures.
std::optional<PrintOutcome> PrintPointStudy(UserInteraction& ui, const PointStudyState& study, const PointSlotKeys& now,
                                            StartupState& startup, const PageRenderer& render);

}  // namespace nebw
