#pragma once
// The COFDM table files of the program folder and what the "COFDM SFN" window derives from them:
// the required C/N ("C/N Ricean", dB) and the guard-interval time ("GI Time", µs) of the
// modulation, code rate, guard interval and, for DVB-T2, bandwidth, FFT size and pilot pattern
// the user picks.
//
// One read-only table per service: dabtab.txt ("DAB VHF", "DAB L"), ttab.txt ("DVBT") and
// t2tab.txt ("DVBT-2"). CR LF lines, fields separated by ",", "." as decimal point, lines counted
// from 0; line 0 is a free title. Value lines start with two fields that are not read, so the
// value of list position k (from 0) is field k + 2.
//   list lines 1..3 (dabtab, ttab) or 1..6 (t2tab): box name without "cmb" ("Mod", "Fec", "GI",
//     "CBW", "FFS", "PP"), caption of the label lblN of line N, item count n, then the n items
//   dabtab, ttab:  4       GI time of each guard-interval item, as the GI box shows it
//                  5 + m   C/N of each FEC item for modulation m, as the C/N box shows it
//   t2tab:         7       elementary period of each bandwidth, µs, as a fraction "a/b"
//                  8 + m   C/N term 1, per FEC item, for modulation m (at most 4 modulations)
//                  12..14  C/N terms 2, 3, 4, per pilot pattern
//                  15 + m  C/N term 5, per FEC item, for modulation m
//                  19      extra term for a sum of 15 dB or more, one per whole dB from 15
//   t2tab guard intervals are fractions "p/q"; FFT-size item F stands for 2^(F + 10) carriers.

#include "startup/OptionFiles.h"  // CofdmParameterSet

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

enum class CofdmTableKind { None, Dab, DvbT, DvbT2 };

// "DAB VHF" and "DAB L" (any service beginning "DAB") read dabtab.txt, "DVBT" ttab.txt,
// "DVBT-2" t2tab.txt; every other service has no COFDM table.
CofdmTableKind CofdmTableKindFor(std::string_view prjService);
// "dabtab.txt", "ttab.txt", "t2tab.txt"; "" for None.
std::string CofdmTableFileName(CofdmTableKind kind);

// The window shows the missing table in two texts: filling the lists names the DAB table
// "DABtab.txt", computing names it "dabtab.txt".
enum class CofdmTableUse { FillLists, Compute };
// "Unable to find file [<name>]. NEBW will be closed"; the program ends after it.
std::string CofdmMissingTableMessage(CofdmTableKind kind, CofdmTableUse use);

// The check box "CCIR RX Antenna pointing to best server" and its label are offered for DVB-T
// and DVB-T2 only (the receiving-antenna discrimination is a television planning rule).
inline bool CofdmRxOptionVisible(CofdmTableKind kind) {
    return kind == CofdmTableKind::DvbT || kind == CofdmTableKind::DvbT2;
}

inline constexpr const char* kCofdmWarningDesignText = "WARNING: not all parameter combinations are allowed";
inline constexpr const char* kCofdmWarningCaption =
    "WARNING: not all parameter combinations are allowed. Please check ITU Racc. for details";

// The six list boxes cmbMod, cmbFec, cmbGI, cmbCBW, cmbFFS, cmbPP.
enum class CofdmListId { Mod, Fec, GI, CBW, FFS, PP };
inline constexpr int kCofdmListCount = 6;
// The box name without "cmb": "Mod", "Fec", "GI", "CBW", "FFS", "PP".
const char* CofdmListName(CofdmListId id);
// Positions are stored as one digit in the option and project files, so no list is longer.
inline constexpr int kCofdmMaxListItems = 9;
// The line numbers of t2tab.txt leave room for four modulations.
inline constexpr int kCofdmMaxDvbT2Modulations = 4;

struct CofdmList {
    CofdmListId Id = CofdmListId::Mod;
    std::string Caption;             // caption of the label beside the box
    std::vector<std::string> Items;  // 1..9 items, in list order
};

// One table file, checked whole when it is read: every list has its items and every value that
// a choice of items can reach is there, so a computation never runs off the file.
class CofdmTable {
public:
    CofdmTableKind Kind() const { return kind_; }
    // The list lines in file order: entry N - 1 is line N and fills label lblN.
    const std::vector<CofdmList>& Lists() const { return lists_; }
    // The list of one box; nullptr when this kind of table has none (DAB and DVB-T have no
    // bandwidth, FFT-size or pilot-pattern list).
    const CofdmList* List(CofdmListId id) const;
    int ItemCount(CofdmListId id) const;
    // Field `field` (from 0) of line `line` (from 0) as the file holds it; "" past the end.
    const std::string& Field(int line, int field) const;

private:
    friend struct CofdmTableReader;
    CofdmTableKind kind_ = CofdmTableKind::None;
    std::vector<CofdmList> lists_;
    std::vector<std::vector<std::string>> fields_;  // every line split at ","
};

// Reads the lines of a table of this kind. nullopt, with the reason in `problem` when given,
// when a list line is missing or malformed (unknown or repeated box name, an item count that is
// not a whole number 1..9, fewer items than announced), a value line lacks a field that some
// choice reads, a DVB-T2 guard interval or elementary period is not a fraction with a non-zero
// denominator, or line 19 of t2tab.txt stops before the largest sum the table can reach.
std::optional<CofdmTable> ParseCofdmTable(CofdmTableKind kind, const std::vector<std::string>& lines,
                                          std::string* problem = nullptr);

enum class CofdmTableStatus {
    Loaded,    // table holds the file
    NoTable,   // the service has no COFDM table: the window changes nothing
    Missing,   // message is the missing-file text; the program ends after showing it
    Invalid,   // message is "Error while loading <file name>"; the window keeps its lists
};

struct CofdmTableLoad {
    CofdmTableStatus status = CofdmTableStatus::NoTable;
    std::optional<CofdmTable> table;
    std::string message;  // what the window shows; empty for Loaded and NoTable
    std::string problem;  // for Invalid: what is wrong with the file
};

// Reads the table of prjService from the program folder.
CofdmTableLoad LoadCofdmTable(const std::string& appPath, std::string_view prjService, CofdmTableUse use);

// The chosen positions of the six lists, counted from 0; -1 (or any position outside the list)
// means nothing chosen.
struct CofdmChoice {
    std::array<int, kCofdmListCount> Position{-1, -1, -1, -1, -1, -1};

    int& operator[](CofdmListId id) { return Position[static_cast<std::size_t>(id)]; }
    int operator[](CofdmListId id) const { return Position[static_cast<std::size_t>(id)]; }
};

// The positions a parameter set selects (its 1-based indices less one; index 0 selects nothing).
CofdmChoice CofdmChoiceOf(const CofdmParameterSet& set);

// What a change of the list choices does to the window.
struct CofdmComputation {
    std::optional<std::string> GiText;  // new text of the "GI Time" box; nullopt leaves it
    std::optional<std::string> CnText;  // new text of the "C/N Ricean" box; nullopt leaves it
    bool ShowWarning = false;           // show the warning label with kCofdmWarningCaption; else hide it
    bool Complete = false;              // false: DVB-T2 with a list not chosen, nothing else changes
};

// The GI time and C/N of the chosen items.
//  DAB, DVB-T: the GI box shows the file's text for the chosen guard interval and the C/N box the
//    file's text for the chosen modulation and FEC, unformatted. A box whose items are not all
//    chosen keeps its text.
//  DVB-T2, once all six lists have a choice: GI time = 2^(F + 10) x T x G rounded half to even,
//    T the elementary period of the bandwidth, G the guard fraction; C/N = S + X shown "#0.0",
//    S the sum of the five terms and X the field Int(S) - 13 of line 19 when S >= 15, else 0.
//    The warning that not every combination is allowed is shown.
// Sums are taken to 1e-9 before they are compared or rounded: terms written with one decimal
// that add up to exactly 15 must reach the 15 dB field although their binary sum may fall a
// hair short of it.
CofdmComputation ComputeCofdmParameters(const CofdmTable& table, const CofdmChoice& choice);

// Leaving the "GI Time" box: the whole part of its number, rounded down ("224.9" -> "224").
// Text that is no number, or a number Store refuses, stays as typed for "Store" to refuse naming the box.
std::string CofdmGiTextOnLeave(std::string_view text);
// Leaving the "C/N Ricean" box: its number with one decimal ("12.345" -> "12.3"); text that is
// no number, or a number Store refuses ("1e300"), stays as typed.
std::string CofdmCnTextOnLeave(std::string_view text);

// What "Store" refuses before anything is stored: a C/N that is no number or lies outside
// -kWidestCofdmCn..kWidestCofdmCn dB (far beyond any receiver, and written back exactly by the
// option file), or a GI time that is no number or lies beyond the 16 bits the option file holds;
// the message names the box ("C/N Ricean", "GI Time"). nullopt when both hold numbers.
inline constexpr double kWidestCofdmCn = 100;
std::optional<std::string> CofdmBoxesRefusal(std::string_view cnText, std::string_view giText);

// "Store": C/N and GI time from the two boxes (GI rounded half to even and held within 16 bits),
// the pointing option from the check box, the six indices from the choice (0 where nothing is
// chosen). The boxes must have passed CofdmBoxesRefusal; a box that holds no number reads as 0.
CofdmParameterSet StoreCofdmParameters(std::string_view cnText, std::string_view giText, bool rxToBestServer,
                                       const CofdmChoice& choice);

// Whether "Store" makes the covered population stale: the C/N, the GI time or the pointing option
// differs from what the set held when the window was activated. A new choice of items alone
// does not count.
bool CofdmStoreMakesPopulationStale(const CofdmParameterSet& atActivation, const CofdmParameterSet& stored);

// The parameter set "Go to Map" gives a new project of a COFDM service: "DAB VHF" mode I with the
// first protection level (12.1 dB, 246 µs), "DAB L" mode II with the third (13.3 dB, 62 µs),
// "DVBT" 64QAM 3/4 1/4 (21.7 dB, 224 µs), "DVBT-2" 256QAM 3/4 1/16 8 MHz 32K PP7 (22.0 dB, 224 µs);
// the pointing option off. The DVB-T2 indices of the other services are kept from `current`.
// nullopt for "RADIO", "TV" and any other service, which keep their set.
std::optional<CofdmParameterSet> CofdmServiceDefaults(std::string_view prjService, const CofdmParameterSet& current);

}  // namespace nebw
