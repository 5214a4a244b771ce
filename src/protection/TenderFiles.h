#pragma once
// The DVB-T2 tender files: for every wanted transmitter, the field at every point of three
// supplied lists (national protection points, foreign protection points, population pixels) at
// fixed time percentages, one ";"-separated file per list and transmitter (pdvNaz-NN.csv,
// pdvEst-NN.csv, pdvPop-NN.csv), merged into one file per list (pdvNaz.csv, pdvEst.csv,
// pdvPop.csv) in the program folder's pdv/pdvelaborati/.
//
// Lists are read as bytes and their texts copied unchanged; the files written are 8-bit text with
// CRLF line ends, each replaced through a complete temporary file.

#include "core/FileFields.h"
#include "core/NumberBox.h"

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

struct StationSlots;
struct StudyColumns;

enum class TenderList { National = 0, Foreign = 1, Population = 2 };
inline constexpr int kTenderLists = 3;

// "pdvNaz", "pdvEst", "pdvPop".
const char* TenderBaseName(TenderList list);
// The header of a list's output file.
const char* TenderHeader(TenderList list);
// The station file of a list and slot: base name, "-", slot + 1 with two digits, ".csv".
std::string TenderStationFileName(TenderList list, int slot);
// The polarisation letter: "V" for 0, "H" for 1, "M" for 2 (any other value: "V").
const char* TenderPolarisation(int polarisation);

// One point of a supplied list: its id, longitude and latitude texts as read, and the position
// they give (decimal degrees × 3600).
struct TenderPoint {
    std::string id;
    std::string lonText;
    std::string latText;
    double lon = 0;  // arc-seconds
    double lat = 0;
};

// A supplied list read whole through the table reader (any line end, a last line without its end
// read), empty lines skipped; the first non-empty line is the header. Point id, longitude and latitude are fields 1, 2, 3 of the
// protection-point lists and 0, 3, 4 of the population list; coordinates are decimal degrees with
// "." as decimal point, on the globe. A damaged line (too few fields, a coordinate holding letters
// or a cut number or off the globe, a quoted field cut by a ";" it held) is left out and counted.
// The lists are the supplier's files: a last line cut inside its last number reads as the shorter
// number when that still lies on the globe (38.154496 cut to 38).
struct TenderListRead {
    bool hasHeader = false;
    std::vector<TenderPoint> points;
    int skipped = 0;
    DamagedLines damaged;  // by line number in the file, from 1
};
// `path` names the file in the damaged-lines message.
TenderListRead ReadTenderList(std::string_view bytes, TenderList list, const std::string& path = "list.csv");

// One wanted transmitter as the tender files name it.
struct TenderTransmitter {
    int slot = 0;
    std::string broadcaster;  // id_impianto (UTF-8)
    int polarisation = 0;
    std::string channel;      // ch (UTF-8)
    double lon = 0;           // arc-seconds
    double lat = 0;
};

// The wanted transmitters (txEnable ticked, txInterf not) of slots 0..TxLast, in slot order.
std::vector<TenderTransmitter> WantedTenderTransmitters(const StationSlots& slots, const StudyColumns& columns);

// The level E - loss1 - loss2 of a slot at a point (arc-seconds) under ITU-R P.1546-6 at the given
// percentage of time.
using TenderFieldFunction = std::function<float(int slot, double lon, double lat, int timePercent)>;

// The value column of one point: the level formatted "#0.00" when the point lies closer than the
// radius (km), else "-200.00". The field is asked only for points inside the radius.
std::string TenderValue(const TenderTransmitter& tx, const TenderPoint& point, int radiusKm, int timePercent,
                        const TenderFieldFunction& field);

// The text of one station file (without the file's final CRLF): the header, then per point CRLF
// and its line. The population file carries the 50 % and the 10 % value; the other lists 10 % or
// 1 %. A missing list (nullopt) gives an empty text.
std::string TenderStationText(TenderList list, const std::optional<TenderListRead>& points,
                              const TenderTransmitter& tx, int radiusKm, const TenderFieldFunction& field);

// Merges a station file into the list's merged file. First transmitter: the merged file is
// deleted and the station file renamed to it. Later ones: the merged file is written anew as its
// text, the station file's text after its first CRLF, and one more CRLF; the station file is
// deleted. A missing file reads as empty. Throws FileError when a file cannot be written.
void MergeFiles(const std::string& folder, TenderList list, int slot, bool firstTransmitter);

// Progress of a run: the status text, and the part done (0..1) when the bar moves.
struct TenderProgress {
    std::string text;
    std::optional<double> fraction;
};

struct TenderRunInput {
    std::string outputFolder;  // ends in "/"; made with its parents when missing
    // The lists' paths as the window shows them; one that names no file (the picker's "*.csv") is
    // a missing list.
    std::array<std::string, kTenderLists> listPaths;
    std::string radiusText = "300";  // the radius box: its whole km are the radius
    std::vector<TenderTransmitter> transmitters;
    TenderFieldFunction field;
    std::function<bool(const std::string&)> fileInUse;  // IsFileInUse when empty
    std::function<void(const TenderProgress&)> progress;
};

// The radius box's caption, as its refusal names it; it takes a Quantity::CheckRadius.
inline constexpr const char* kTenderRadiusCaption = "Max RdC (Km)";
// The radius box as a run reads it.
NumberBoxText TenderRadiusBox(const std::string& text);

// A supplied list that is there but holds no point (empty, the header alone, no line of a point):
// the run refuses it before anything is written. what() is the list's path.
class TenderListNotCorrect : public std::runtime_error {
public:
    explicit TenderListNotCorrect(const std::string& path) : std::runtime_error(path) {}
};

// The list at `path` as a run reads it: nullopt when the path names nothing (a missing list);
// throws TenderListNotCorrect for a folder or unreadable file in its place, or a list of no point.
std::optional<TenderListRead> ReadTenderListFile(const std::string& path, TenderList list);
// What a run read of one list.
struct TenderListResult {
    std::string path;
    int points = 0;  // the points written for each transmitter
    DamagedLines damaged;
};

struct TenderRunResult {
    std::vector<std::string> filesInUse;  // station and merged files left unwritten, by name
    int skippedLines = 0;                 // damaged list lines left out
    std::vector<TenderListResult> lists;  // the lists read, in list order
};

// The whole production: lists read first, then per transmitter the three station files written
// and merged. Merged files of an earlier run are removed first, and the first-transmitter role of
// the merge passes to the first transmitter whose station file was written, so no line of an
// earlier run survives and no station file in use is merged stale. Throws TenderListNotCorrect
// for a list with no point, and std::invalid_argument with the radius box's refusal, before
// anything is written. Throws FileError when the
// output folder cannot be made, or cannot be written (said before anything in it changes), or a
// file cannot be written.
TenderRunResult RunTender(const TenderRunInput& input);

// The end message: the output folder, the files in use if any, then per list read its points and
// the damaged lines left out.
std::string TenderEndMessage(const std::string& outputFolder, const TenderRunResult& result);

}  // namespace nebw
