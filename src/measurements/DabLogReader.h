#pragma once
// The DAB receiver log reader: a log's text into the sample store, with the ensemble and TII lists
// the viewer offers and the map window that shows the measured area.
//
// Two layouts. A log whose first line holds "QIRX" (that case) is the receiver program's: five
// header lines, then TAB-separated lines, several per time stamp, one per transmitter heard
// (fields: 0 time stamp, 2 EID, 3 ensemble label, 4 level dBm, 5 C/N, 6 MER, 9 and 10 the TII main
// and sub identifier, 11 that transmitter's C/N, 12 its label, 17 latitude, 18 longitude). Any
// other log is the plain layout, one sample per line (1 latitude, 2 longitude, 4 level, 5 quality
// times the factor of 6, 9 the frequency in MHz). Both are read through the table reader (any line
// end, a last line without its end read); a line holding "PC_TIME" is skipped everywhere.

#include "core/FileFields.h"
#include "core/TextTable.h"
#include "measurements/DabSamples.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

inline constexpr int kDabEnsembleListSize = 4;  // EnsembleList: the most frequent EIDs kept
inline constexpr int kDabTiiListSize = 10;      // TiiList: the most frequent TII codes kept
inline constexpr int kDabPlainSampleLimit = 9999;

// A key of the tallies and how often it came, with the label of its first line.
struct DabTallyEntry {
    std::string key;
    int count = 0;
    std::string label;
};

// Ranks a tally as the viewer always has: for each position i, every later position j whose
// count is strictly higher is exchanged with i. Counts come out descending; ties are not kept
// in first-met order (counts 1, 1, 2 of A, B, C give C, B, A).
void RankTally(std::vector<DabTallyEntry>& entries);

// The TII code of a line: main and sub identifier, each rounded and written with two digits at
// least ("05" "12" -> "0512").
std::string DabTiiCode(std::string_view mainId, std::string_view subId);
// A code as the lists show it: read as a number, format "00:00" (0512 -> "05:12"); an empty code
// stays empty.
std::string DabTiiCodeCaption(const std::string& code);

// True for a position inside the measurement box: 34 < lat < 49 and 5 < lon < 20 (degrees).
bool InMeasurementBox(double latDeg, double lonDeg);

enum class DabLoadOutcome {
    Loaded,      // samples read; centred when `centred`
    NoEnsemble,  // "Nessun EID trovato.": a receiver log of no usable line; nothing changed
    Unusable,    // "File inutilizzabile": every sample at one point
    ReadError,   // "Apertura file misure.." and the reason: one sample too many; nothing changed
    NotCorrect,  // "File not correct...": no sample (an empty or unreadable log); nothing changed
};

struct DabLogLoad {
    DabLoadOutcome outcome = DabLoadOutcome::Loaded;
    std::string message;  // the message to show, naming the file; empty when Loaded
    std::string FileCk;   // 1-based place of "QIRX" in the first line, "0" when absent
    bool qirxLayout = false;
    // cmb_Eid's entries once they were formed (the plain layout's single entry is its frequency).
    std::optional<std::vector<std::string>> ensembleEntries;
    // cmb_Tii's entries, which are also the best-server captions Bsn(0..), once formed (QIRX).
    std::optional<std::vector<std::string>> tiiEntries;
    // SampleCount as the load set it (also written into the store); nullopt when the load ended
    // before (the store keeps its previous count).
    std::optional<int> sampleCount;
    // The map window over the measured area: centre in arc-seconds and the map scale value.
    bool centred = false;
    double centreLat = 0;
    double centreLon = 0;
    double MapScale = 0;
    // Lines left out: a line short of a field its layout reads, or a number field holding letters
    // or a cut number (a log cut inside its last line too).
    DamagedLines damaged;
    int records = 0;  // the log's lines read, each a transmitter heard (QIRX) or a sample (plain)
};

// Reads the log's bytes (Windows-1252, or UTF-8 after a byte-order mark) into `store`, whose
// samples it replaces only when the load succeeds: NoEnsemble, ReadError (the 20,001st sample)
// and NotCorrect leave `store` as it was. Never throws for what a file holds; damaged lines are
// left out and counted. `path` names the file in the messages.
// The log read through the layout its first line tells (`qirx` set when the receiver program names
// itself there), each record keeping its line with `keepLineText`. A plain log's title line stands
// in `headers`.
TableRead ReadDabLogTable(std::string_view bytes, const std::string& path, bool& qirx, bool keepLineText = false);

DabLogLoad ReadDabLog(std::string_view bytes, DabSampleSet& store, const std::string& path = "log.txt");
// The same for the log at `path`; a missing or unreadable file is NotCorrect.
DabLogLoad ReadDabLogFile(const std::string& path, DabSampleSet& store);

}  // namespace nebw
