#pragma once
// The protection-point lists: the DVB-T national mux lists (fixed columns) and foreign channel
// lists, the DVB-T2 national and foreign lists of one channel and the DAB national and foreign
// lists of one block (TAB fields). Each list is read whole and parsed whole before a check looks
// at it; a line the check cannot use is marked skipped, never guessed at.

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
    Empty,    // an empty line
    Header,   // the list's header line
    Point,    // a protection point
    Skipped,  // too few fields, or an azimuth outside 0..360
};

struct PdvLine {
    PdvLineKind kind = PdvLineKind::Empty;
    std::string text;  // the line as read (UTF-8)
    // Non-empty lines counted up to and including this one; the progress steps of the DVB-T2
    // and DAB checks fall on the lines where it is a multiple of their step.
    int count = 0;
    PdvPoint point;
};

struct PdvList {
    std::vector<PdvLine> lines;
    int lastIndex = 0;  // index of the last CRLF-separated piece (pieces - 1)
};

// Parses a whole list (the file's Windows-1252 bytes, CRLF lines; fixed columns count bytes, the
// kept texts are UTF-8). The DVB-T national header is the first line, empty or
// not; the other lists' header is their first non-empty line. Coordinates and limits are read
// with decimal commas turned into points first; channels and azimuths are read as they stand.
PdvList ParsePdvList(PdvListKind kind, std::string_view bytes);

// The leading number of a list field after every "," became ".".
double PdvNumber(std::string_view field);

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
