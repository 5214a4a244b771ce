#pragma once
// The FM drive-test log (DriveTestLog) and the map window that fits its route.
//
// A log is Windows-1252 text, TAB between fields, "." as decimal point, read through the table
// reader (any line end, a last line without its end read). Line 1 is a header; when it begins
// (blanks aside) with "STC" the log is of the STC variant, whose line 2 is a second header and
// whose data lines carry the S/N as field 8. Data lines:
//   0 frequency MHz   1 level dBµV/m   2 centre reading   3 (not used)   4 RDS-PI code
//   5 latitude and 6 longitude as CoordinateText   7 sample number 1..50,000   8 S/N dB (STC)
// A line is accepted when its frequency lies in 87.5..108 MHz and its position inside the box
// 25°..50° north, 4°..20° east (both ends excluded).

#include "core/FileFields.h"
#include "core/TextTable.h"
#include "measurements/FmSampleStore.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nebw {

// A failure of the open command: the error number and its description, shown after
// "Apertura file misure..".
class DriveTestLogError : public std::runtime_error {
public:
    DriveTestLogError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};

inline constexpr int kErrSubscript = 9;      // "Subscript out of range"
inline constexpr int kErrOverflow = 6;       // "Overflow"
inline constexpr int kErrDivisionByZero = 11;  // "Division by zero"
inline constexpr int kErrPastEnd = 62;       // "Input past end of file"

// "Apertura file misure.." followed by the number, ": " and the description.
std::string DriveTestLogMessage(const DriveTestLogError& error);

// Latitude and longitude of the accepted lines (arc-seconds): sums for the mean, and the extremes.
struct RouteExtent {
    double sumLat = 0;
    double sumLon = 0;
    std::int64_t count = 0;
    double maxLat = 0;
    double maxLon = 0;
    double minLat = 1000000;
    double minLon = 1000000;
};

struct DriveTestLogRead {
    bool stc = false;
    // The slot of the first data line's frequency at first, then of the last accepted line.
    std::int64_t NFreMis = 0;
    RouteExtent extent;
    // Data lines left out: a line short of a field its variant needs, a frequency, level, position
    // or sample number that is no number, a centre reading or S/N of letters.
    DamagedLines damaged;
    // "File not correct...\n<name>": a log of no usable data line, or a file that cannot be read;
    // nothing was stored. Empty when the log was read.
    std::string refusal;
};

// Reads the log's bytes into `store`, which the caller has emptied; `path` names the file in the
// messages. A refused log stores nothing. Throws DriveTestLogError when a sample number lies outside
// 0..50,000 (9), when a slot would list more than 500 codes (9) or a number does not fit its table
// (6); what was stored before stays, so the caller reads into a store of its own. A line numbered
// 0 is not accepted (row 0 holds the slot's count). MisLastSample is the sample number of the last
// data line read, accepted or not.
// The log's layout: line 1 a header telling the variant, line 2 a second header in an STC log; then
// one line per frequency logged at a point (0 MHz, 1 level, 2 centre reading, 3 free text, 4 RDS-PI,
// 5 latitude, 6 longitude, 7 sample number, 8 S/N in an STC log). A blank centre reading or S/N
// reads as 0; the logger may write further columns, which are not read. `stc` is set from line 1
// as the read passes it, and must outlive the layout.
TableLayout DriveTestLogLayout(bool& stc);

DriveTestLogRead ReadDriveTestLog(std::string_view bytes, FmSampleStore& store, const std::string& path = "log.txt");
// The same for the log at `path`; a missing or unreadable file is refused.
DriveTestLogRead ReadDriveTestLogFile(const std::string& path, FmSampleStore& store);

// The frequency list of the viewer after a read: the "000.00" text of every slot 0..410 with
// samples, ascending.
std::vector<std::string> LoggedFrequencies(const FmSampleStore& store);

// The map window that shows a route: its centre is the mean position; its width, MapScale, is
// 11 times the larger half extent of the route seen from the mean (north when the latitude half
// extent is the larger, else east), floored to a tenth of a metre before the factor 1.1, and at
// most 5,000,000. A route at one position gets the smallest zoom step, 10,000.
struct RouteFit {
    double MapCentreLat = 0;
    double MapCentreLon = 0;
    double MapScale = 0;
    double spanLatB = 0;  // the second span point (the first is the centre)
    double spanLonB = 0;
};
inline constexpr double kRouteFitMaxScale = 5000000;
inline constexpr double kRouteFitPointScale = 10000;

// Throws DriveTestLogError (11) when no line was accepted: there is no mean to centre on.
RouteFit FitRoute(const RouteExtent& extent);

}  // namespace nebw
