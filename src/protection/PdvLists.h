#pragma once
// The protection-point lists: the DVB-T national mux lists (fixed columns) and foreign channel
// lists, the DVB-T2 national and foreign lists of one channel and the DAB national and foreign
// lists of one block (TAB fields). Each list is read whole and parsed whole before a check looks
// at it; a line the check cannot use is marked skipped, never guessed at.

#include "core/FileFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

enum class PdvListKind {
    National,    // DVB-T national mux list, fixed columns
    Foreign,     // DVB-T foreign channel list
    T2National,  // DVB-T2 national list of one channel
    T2Foreign,   // DVB-T2 foreign list of one channel
    Dab,         // DAB national or foreign list of one block
};

// Receiving polarisation of a point; Unknown for any text but "H" and "V".
enum class PdvPolarisation { Vertical = 0, Horizontal = 1, Unknown = 2 };

struct PdvPoint {
    double channel = 0;            // DVB-T only; the other lists' channel is not compared
    double lon = 0;                // arc-seconds
    double lat = 0;
    double limit = 0;              // dBµV/m
    bool azimuthGiven = false;     // the azimuth field was not empty
    double azimuth = 0;            // degrees from north, 0..360
    PdvPolarisation polarisation = PdvPolarisation::Unknown;
    double ratio = 21;             // protection ratio, dB (DVB-T2 national: 20 or 12.2)
    std::string region;            // DAB: first two characters of the region field
};

enum class PdvLineKind {
    Header,  // the list's header line
    Point,   // a protection point
};

struct PdvLine {
    PdvLineKind kind = PdvLineKind::Point;
    std::string text;  // the line as read (UTF-8)
    // Non-empty lines counted up to and including this one; the progress steps of the DVB-T2
    // and DAB checks fall on the lines where it is a multiple of their step.
    int count = 0;
    PdvPoint point;
};

struct PdvList {
    std::vector<PdvLine> lines;  // the header, then the points in line order
    int lastIndex = 0;           // the number of lines ended by a line end, the progress' whole
    // Lines that are no point (a field short, a number of letters such as a limit "n.d.", an
    // azimuth outside 0..360): left out and counted, never guessed at.
    DamagedLines damaged;
    // "File not correct...\n<name>": a list of no point; it has no lines.
    std::string refusal;
};

// Parses a whole list (the file's Windows-1252 bytes; any line end; fixed columns count bytes,
// the kept texts are UTF-8) through the table reader before a check looks at it. The DVB-T
// national header is the first line, empty or not; the other lists' header is their first
// non-empty line. Coordinates and limits take a decimal comma or point; channels and azimuths are
// plain numbers. `path` names the file in the messages.
PdvList ParsePdvList(PdvListKind kind, std::string_view bytes, const std::string& path = "list.txt");
// The list at `path`; nullopt when there is no such file (a missing list is passed over); a
// folder or an unreadable file in its place is refused.
std::optional<PdvList> ReadPdvList(PdvListKind kind, const std::string& path);

// The file `name` of `folder` (ending in "/") in any letter case: the exact spelling first, then
// the first match in name order. nullopt when there is none.
std::optional<std::string> FindPdvFile(const std::string& folder, const std::string& name);

// The lists' file names.
std::string NationalMuxListName(int mux);        // "PDVNazionaliMux_<mux>.txt"
std::string ForeignChannelListName(int channel);  // "PDVEsteri_<channel>.txt"
std::string T2NationalListName(int channel);      // "PDVNazionali_<channel>.txt"
std::string T2ForeignListName(int channel);       // "PDVEsteri19_<channel>.txt"
std::string DabNationalListName(const std::string& block);  // "PDVnazionali_<block>.txt"
std::string DabForeignListName(const std::string& block);   // "PDVesteri_<block>.txt"

// The DAB block of slot 0's channel text: one "0" in front when shorter than three characters.
std::string DabBlockOf(const std::string& channelText);

}  // namespace nebw
