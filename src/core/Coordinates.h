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
// 0 on any failure (no separate failure value, as the files expect).
double ParseCoord(std::string_view text);
double ParsePackedCoord(std::string_view text);
// A CoordinateText a file stores, read only when it is one: its hemisphere letter of the kind
// (E or W for latitudeFlag 0, N or S otherwise, either case) first, then degrees, whole minutes
// below 60 and seconds below 60, each a whole number text between its marks; what follows the
// closing "''" is not read. nullopt for anything else, where ParseCoord would give 0 or a part's
// leading digits. The value is ParseCoord's.
std::optional<double> ReadStoredCoord(std::string_view text, int latitudeFlag);
inline constexpr const char* kInvalidCoordinatesMessage = "Invalid Coodinates";
// Cleans and validates text typed into a coordinate box. Valid: the CoordinateText. Invalid:
// shows "Invalid Coodinates" through ui and returns the cleaned text.
std::string NormaliseCoordText(std::string_view text, int latitudeFlag, UserInteraction& ui);
// The CoordinateText of a typed coordinate, as NormaliseCoordText gives it; nullopt for a text it
// cannot read (an empty one included). Shows nothing.
std::optional<std::string> CheckedCoordText(std::string_view text, int latitudeFlag);
// Name of the 1-degree tile with this south-west corner: E009N45, W074S13.
std::string TileName(int lonDegrees, int latDegrees);

}  // namespace nebw
