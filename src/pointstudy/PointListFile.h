#pragma once
// The point list file (.pdm): the named points of the point study, names and coordinates only.
//
// Plain Windows-1252 text, CR LF lines, no header and no count: three lines a point, in row order,
//   the name, trimmed (may be empty);
//   "S" and the longitude in seconds of arc, east positive ("S41400");
//   "S" and the latitude in seconds of arc, north positive ("S156600").
// Numbers have up to 15 significant digits, "." as the decimal point and no 0 before it (".5",
// "-.5"). A coordinate line without the "S" is the older packed form [-]DDDMMSS[.f], still read.
// The reader takes at most 20 points.

#include "pointstudy/PointStudyState.h"

#include <optional>
#include <string>
#include <string_view>

namespace nebw {

class UserInteraction;

inline constexpr const char* kPointListFilterText = "File pdm";  // shown as "File pdm (*.pdm)"
inline constexpr const char* kPointListOverwriteQuestion = "File already existing. Overwrite?";
inline constexpr const char* kOpenPointListTitle = "Open";
inline constexpr const char* kSavePointListTitle = "Save";
inline constexpr const char* kSavePointListErrorPrefix = "Save PointList error... ";

// A coordinate line: "S" and the number of seconds of arc.
std::string PointListCoordinate(double seconds);

// The refusal of the first coordinate box of rows 1..LastPointRow that holds a text that is no
// coordinate, naming it ("Long. of point 3"); nullopt when every box is empty or holds one.
std::optional<std::string> PointListRefusal(const StudyPointRows& points);

// The file's text (UTF-8 in memory): rows 1..LastPointRow, empty rows inside included (an empty
// name, "S0", "S0"); a coordinate is the value of its box as ReadCoordinate reads it, an empty box
// 0. nullopt when no row has a coordinate text (there is nothing to write) or when a box holds no
// coordinate (PointListRefusal).
std::optional<std::string> EncodePointList(const StudyPointRows& points);

// The rows a file's bytes fill (CRLF, LF or CR line ends and a byte-order mark read alike): all 20
// emptied, then one point after the other from row 1 on, each line read by its place in its point
// (the name trimmed, a coordinate as its CoordinateText); a 21st record and the rest are not read.
// nullopt when the file is no whole point list: a name line holding a control character; a
// coordinate line that neither form reads, that is blank (Save writes "S0" for an empty box, so a
// blank one is a line end doubled or a line put in), or that lies beyond its axis (a latitude
// beyond 90°, a longitude beyond 180°); lines that are no whole points (a line put in or lost, a
// file cut inside a point: Save writes three lines a point, each with its line end); or no line
// to take (an empty file, line ends or blanks only). Blank lines after the last point carry
// nothing.
std::optional<StudyPointRows> DecodePointList(std::string_view bytes);


// The Save command: a box that holds no coordinate refused naming it (PointListRefusal) before
// anything else; the save dialog in the program folder; the overwrite question for an existing
// file; then, when some row has a coordinate text, the whole file written through a complete
// temporary file renamed into place. Cancel, No or nothing to write end it without a message; a
// failed write shows "Save PointList error... " and the reason. An existing file is whole unless
// written. True when the file was written.
bool SavePointList(const StudyPointRows& points, const std::string& appPath, UserInteraction& ui);

// The Open command: the open dialog in the program folder, then the whole file read before any
// row changes. Cancel, or a file that is not there, ends it without a message and the rows stay
// as they were; a file that is no point list (DecodePointList) gives "File not correct...\n<name>"
// and what is wrong ("\nLine <n> is damaged." for its first damaged line, or its count of lines
// that are no whole points) and the rows stay; otherwise every row is replaced by the file's
// (DecodePointList) and the grid's figures, computed for the points before, are cleared. True
// when the rows were replaced. The grid is not computed again.
bool OpenPointList(PointStudyState& study, const std::string& appPath, UserInteraction& ui);

}  // namespace nebw
