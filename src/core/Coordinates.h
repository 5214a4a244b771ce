#pragma once
// Positions are ArcSecondCoordinate values: Double seconds of arc (degrees x 3600), east and north
// positive. This file converts them to and from the texts the windows show and the files store.
//
// CoordinateText: "N 45°27'34.5''" -- hemisphere letter, blank, degrees (at least two digits),
// degree sign, two-digit minutes, apostrophe, seconds with one decimal, two apostrophes.
// PackedCoordinateText: [-]DDDMMSS[.fraction], e.g. 0092300, 451230, -0740530.25.

#include <optional>
#include <string>
#include <string_view>

namespace nebw {

class UserInteraction;

using ArcSecondCoordinate = double;

// latitudeFlag 0 = longitude (E/W), any other value = latitude (N/S).
std::string FormatCoord(double seconds, int latitudeFlag);
// 0 on any failure (no separate failure value). Only for a CoordinateText the program formatted
// itself: what a user typed or a file holds goes through ReadCoordinate.
double ParseCoord(std::string_view text);
double ParsePackedCoord(std::string_view text);
// A CoordinateText a file stores, read only when it is one: its hemisphere letter of the kind
// (E or W for latitudeFlag 0, N or S otherwise, either case) first, then degrees, whole minutes
// below 60 and seconds below 60, each a whole number text between its marks; what follows the
// closing "''" is not read. nullopt for anything else, where ParseCoord would give 0 or a part's
// leading digits, and for a position off the globe. The value is ReadCoordinate's.
std::optional<double> ReadStoredCoord(std::string_view text, int latitudeFlag);

// Every coordinate the program takes lies on the globe: a latitude within 90° of the equator, a
// longitude within 180° of Greenwich, both ends included.
inline constexpr double kLatitudeLimit = 90 * 3600.0;
inline constexpr double kLongitudeLimit = 180 * 3600.0;
bool CoordinateInRange(double seconds, int latitudeFlag);

// Where a coordinate text comes from, which decides the forms it may take.
enum class CoordinateForm {
    // A file field: the CoordinateText only, its hemisphere letter of the kind (either case), blanks
    // allowed around the field and each number, whole minutes below 60, seconds below 60 (seconds
    // that round to 60.0, as FormatCoord writes them just below a minute, are the next minute).
    Stored,
    // A box: degrees, minutes and seconds told apart by their marks or blanks ("E 15°20'5''",
    // "15 20 5", "15°20.5'", the CoordinateText), or the packed digits "0092300" when the text has
    // neither; a decimal comma; a hemisphere letter of the box's own axis only. The value is that
    // of the CoordinateText the box then shows.
    Typed,
};

// The one reader of a coordinate text: what a box or a file field holds, in seconds of arc.
struct CoordinateReading {
    std::optional<double> seconds;  // nullopt when the text is refused
    std::string text;               // the CoordinateText of the value; empty when refused
    bool offTheGlobe = false;       // the text reads, but beyond kLatitudeLimit / kLongitudeLimit
    bool otherAxis = false;         // a typed hemisphere letter of the other axis
};
CoordinateReading ReadCoordinate(std::string_view text, int latitudeFlag, CoordinateForm form);

// A coordinate box as a command reads it: its value, or the refusal naming the box by its caption.
struct CoordinateBoxReading {
    double seconds = 0;
    std::string text;     // the CoordinateText of the value
    std::string refusal;  // empty when the box holds a coordinate
    bool Refused() const { return !refusal.empty(); }
};
CoordinateBoxReading ReadCoordinateBox(const std::string& caption, std::string_view text, int latitudeFlag);
// A command's reading of a box it keeps showing: a box that holds a coordinate gets its
// CoordinateText; one that holds none stays as typed and its refusal (naming it) is returned.
std::optional<std::string> TidyCoordinateBox(const std::string& caption, std::string& text, int latitudeFlag);

inline constexpr const char* kInvalidCoordinatesMessage = "Invalid Coodinates";
// Cleans and validates text typed into a coordinate box as ReadCoordinate reads it. Valid: the
// CoordinateText. Invalid: shows "Invalid Coodinates" through ui and returns the text as typed.
std::string NormaliseCoordText(std::string_view text, int latitudeFlag, UserInteraction& ui);
// The CoordinateText of a typed coordinate, as NormaliseCoordText gives it; nullopt for a text
// ReadCoordinate refuses (an empty one included). Shows nothing.
std::optional<std::string> CheckedCoordText(std::string_view text, int latitudeFlag);
// Name of the 1-degree tile with this south-west corner: E009N45, W074S13.
std::string TileName(int lonDegrees, int latDegrees);

}  // namespace nebw
