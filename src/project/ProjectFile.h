#pragma once
// The project file (".neb"): everything needed to reopen a finished area study without tracing the
// terrain paths again. Groups in file order, as the current version writes them (T transmitters):
//
//   offset              size    group
//   0                   10      version marker "NEB5-04015"
//   10                  252     42 level-scale pairs: N(3,1,1) threshold, N(3,0,0) colour
//   262                 32      model line "name|time|location|clutter@six COFDM digits"
//   294                 8       four N(2,1,1): C/N, pointing flag, guard time, receiving height
//   302                 1       TxLast
//   303                 357 T   station records
//   303 + 357 T         40      map window and layer flags
//   343 + 357 T         70      project name, municipality, service
//   413 + 357 T         429     study date, study time, notes
//   842 + 357 T         50      population flag, 20 enable/interferer pairs, nine study flags
//   892 + 357 T         281400 T   grid rows: per slot 201 rows of 1400 bytes
//   then                6 + sum(3 + L)   "ANTPAT" and one length-prefixed pattern text per slot
//
// Older markers ("NEBM-00001".."NEBM-00003", "NEBW-", earlier "NEB5-" numbers, or none at all)
// differ in five places, which ProjectLayout collects. The writer always writes the current layout.
//
// Decoding checks the whole file into a ProjectRecord before any caller applies it, so a file that
// fails part-way changes nothing. Every failure throws ProjectCodecError (project/ProjectCodec.h).

#include "core/LayerSwitches.h"
#include "core/PropagationSettings.h"
#include "project/ProjectCodec.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

struct TxCornerGrids;  // studies/CornerGrids.h
struct StudyColumns;   // studies/StudyState.h
struct StudyOptions;   // studies/StudySettings.h

inline constexpr const char* kProjectVersionMarker = "NEB5-04015";
// Files without a marker are read as this one, from byte 0.
inline constexpr const char* kProjectOldestMarker = "NEBM-00001";
inline constexpr const char* kProjectPatternTag = "ANTPAT";
inline constexpr int kProjectGridSize = 200;      // the file does not store it: both sides assume it
inline constexpr int kProjectGridRowBytes = 1400; // 200 of a row's 201 corners; the east edge is cut
inline constexpr int kProjectCornerBytes = 7;     // B valid, N(3,1,1) loss 1, N(3,1,1) loss 2
inline constexpr int kProjectMaxPatternLength = 32767;
inline constexpr int kProjectTxMatrixColumns = 20;
// Slot 20 is the station editor's scratch slot, so a project holds slots 0..19 at most.
inline constexpr int kProjectMaxTxLast = 19;
// Service text PeekProjectService gives for the older record-based format (first byte "*").
inline constexpr const char* kProjectServiceOld = "OLD";

// What the version marker decides about the layout.
struct ProjectLayout {
    std::string marker;            // as read (blanks trimmed); kProjectOldestMarker when absent
    bool markerPresent = true;     // false: the first field starts at byte 0
    int modelLineWidth = 32;       // 20, 30 or 32
    bool powerInTenths = false;    // "NEBM-00003" stored tenths of watts
    bool antennaHeightTenths = true;  // N(3,1,0); else N(2,0,1) whole metres
    int stationRecordBytes = 357;  // 356 with the old antenna height
    bool townLevelStored = true;   // the map window holds TownDensityLevel
    bool townLevelFromBoundary = false;  // without it: "NEBM-00001" takes the boundary level
    int txMatrixPairs = 20;        // 15 for the older markers
};

// The layout of a marker text (the first ten characters of a file that has one).
ProjectLayout ProjectLayoutForMarker(std::string_view marker);

// Map window group. Coordinates as arc-seconds; the stored texts are kept beside them for the
// readers that want the text (the multi-project header listing).
struct ProjectMapWindow : LayerSwitches {
    double MapScale = 200000;        // scale denominator
    int ZoomLevelIndex = 4;          // the opener derives it again from MapScale
    int BoundaryDetailLevel = 4;
    int TownDensityLevel = 4;
    // True when the file's marker holds no town level and is not "NEBM-00001": the level in use
    // stays as it is and TownDensityLevel above means nothing.
    bool TownDensityLevelKept = false;
    double MapCentreLon = 0;
    double MapCentreLat = 0;
    std::string MapCentreLonText;    // as stored; filled by the decoder, ignored by the encoder
    std::string MapCentreLatText;
    bool MapDtmAuto = false;

    bool operator==(const ProjectMapWindow&) const = default;
};

// Study settings group: the population choice, ProjectTxMatrix and ProjectStudyFlags.
struct ProjectStudySettings {
    bool stPopResolutDetailed = false;
    // Pairs the file holds: older markers hold 15 and leave columns 15..19 as they were.
    int ProjectTxMatrixPairs = kProjectTxMatrixColumns;
    std::array<std::int16_t, kProjectTxMatrixColumns> txEnable{};  // check values, 0 or 1
    std::array<std::int16_t, kProjectTxMatrixColumns> txInterf{};
    // ProjectStudyFlags in file order (not the order of StudySelection).
    bool stCover = false;
    bool stInterf = false;
    bool stBestSvr = false;
    bool vistaottica = false;
    bool stRapProt = false;
    bool stQuality = false;
    bool stDiffDB = false;
    bool StResolutDraft = false;  // StResolut(1)
    bool StResolutFine = false;   // StResolut(2)

    bool operator==(const ProjectStudySettings&) const = default;
};

// The study settings window's record as the file stores it.
ProjectStudySettings ProjectStudySettingsFrom(const StudyColumns& columns, const StudyOptions& options);

// Everything before the grid rows; readable on its own (the multi-project listing reads only this).
struct ProjectHeader {
    std::string ProjectVersionMarker = kProjectVersionMarker;  // as read; the writer ignores it
    LevelScaleTable levels;
    bool PropStudyOnSea = false;  // read back: level-scale entry 31 is 1
    // Model line. PropModelName is the name as stored (cut to 11 characters, e.g. "NEB Curves");
    // the opener passes it through PropModelSetup and then, when ModelLineHasSettings, puts the
    // stored percentages and clutter back. PropRxHeight comes from the receiver values.
    PropagationSettings propagation;
    bool ModelLineHasSettings = true;  // the line held "|": percentages and clutter are the file's
    bool ModelLineHasCofdm = true;     // the line held "@": the six COFDM indices are the file's
    CofdmParameterSet cofdm;
    std::int16_t TxLast = 0;
    // Slots 0..TxLast. Not stored: TxStationName (reads empty), TxGainIsDbi, TxHeightAsl. The
    // decoder leaves TxPatternText "NOPATLOAD" (ProjectRecord fills it from the pattern block) and
    // leaves TxFreqMHz as stored (services other than "RADIO" take it from the channel on opening).
    std::vector<StationRecord> stations;
    std::vector<std::string> stationLonTexts;  // as stored, per slot; filled by the decoder only
    std::vector<std::string> stationLatTexts;
    std::vector<std::string> stationLossTexts;
    ProjectMapWindow map;
    std::string PrjName;
    std::string PrjMunicipality;  // the new-project dialog's municipality box
    std::string PrjService;
    std::string StudyDate;
    std::string StudyTime;
    std::string PrjNotes;         // the first 399 characters are stored
    ProjectStudySettings study;
    // Decoder only: where the grid rows start (the header's length in this file).
    std::size_t HeaderLength = 0;

    // Every member equal (station records and propagation settings field by field).
    bool operator==(const ProjectHeader& other) const;
};

// ProjectGridRow contents of every stored slot: the computed flag and the two loss terms (dB) of
// every map corner 0..gridSize in both directions, the row counted from the south edge first, then
// the column from the west edge (the order of TxCornerGrids). Indexes outside throw out_of_range.
class ProjectCornerRows {
public:
    ProjectCornerRows() = default;
    explicit ProjectCornerRows(int slots, int gridSize = kProjectGridSize);

    int Slots() const { return slots_; }
    int GridSize() const { return gridSize_; }
    std::uint8_t& TxCornerValid(int slot, int row, int column) { return valid_.at(Index(slot, row, column)); }
    std::uint8_t TxCornerValid(int slot, int row, int column) const { return valid_.at(Index(slot, row, column)); }
    float& TxCornerLoss1(int slot, int row, int column) { return loss1_.at(Index(slot, row, column)); }
    float TxCornerLoss1(int slot, int row, int column) const { return loss1_.at(Index(slot, row, column)); }
    float& TxCornerLoss2(int slot, int row, int column) { return loss2_.at(Index(slot, row, column)); }
    float TxCornerLoss2(int slot, int row, int column) const { return loss2_.at(Index(slot, row, column)); }

    // A row's corners, column 0 first (GridSize() + 1 of them); std::out_of_range outside.
    std::span<std::uint8_t> ValidRow(int slot, int row) { return RowOf(valid_, slot, row); }
    std::span<float> Loss1Row(int slot, int row) { return RowOf(loss1_, slot, row); }
    std::span<float> Loss2Row(int slot, int row) { return RowOf(loss2_, slot, row); }

    bool operator==(const ProjectCornerRows&) const = default;

private:
    std::size_t Index(int slot, int row, int column) const;
    template <class T>
    std::span<T> RowOf(std::vector<T>& cells, int slot, int row) const {
        const std::size_t first = Index(slot, row, 0);
        if (first >= cells.size()) throw std::out_of_range("ProjectCornerRows index");
        return std::span<T>(cells).subspan(first, static_cast<std::size_t>(gridSize_) + 1);
    }
    int slots_ = 0;
    int gridSize_ = kProjectGridSize;
    std::vector<std::uint8_t> valid_;
    std::vector<float> loss1_;
    std::vector<float> loss2_;
};

// The corners of slots 0..txLast that the file keeps (TxCornerValid and both losses).
ProjectCornerRows ProjectCornerRowsFrom(const TxCornerGrids& grids, int txLast, int gridSize = kProjectGridSize);

// A whole project file.
struct ProjectRecord {
    ProjectHeader header;
    ProjectCornerRows corners;  // header.TxLast + 1 slots
    // Decoder only: false when no "ANTPAT" block follows the grid rows; every slot's pattern text
    // is then "NOPATLOAD" and the opener loads the pattern files named by the stations.
    bool HasPatternBlock = true;

    bool operator==(const ProjectRecord&) const = default;
};

// The whole file in the current layout. Throws ProjectCodecError before any byte leaves memory:
// a value that does not fit its field, a pattern text above 32767 bytes (Overflow), a TxLast
// outside 0..19 or station and corner counts that do not match it (SubscriptOutOfRange), and a
// value the decoder would refuse (StationValue, see CheckProjectHeader): a written file opens.
std::string EncodeProject(const ProjectRecord& record);

// Reads and checks the header groups. Throws ProjectCodecError: ObsoleteFormat for a "*" file,
// PastEndOfFile for a file shorter than its header, SubscriptOutOfRange for a TxLast above 19 or a
// model line with "|" but fewer than three pieces, Overflow for a 2-byte field whose first byte is
// 128 or more or a value that does not fit its 16-bit holder, StationValue for a field that is not
// what its place holds (see above). Every text but the kind's names the field.
ProjectHeader DecodeProjectHeader(std::string_view bytes);
// Reads and checks the whole file: header, grid rows and pattern block. Throws as
// DecodeProjectHeader, and PastEndOfFile for missing grid rows or a pattern block cut short. A
// file of an older version may end after its grid rows (its patterns then come from the pattern
// files) and may hold bytes after its last pattern text, which are ignored; a file of the current
// version may not.
ProjectRecord DecodeProject(std::string_view bytes);

// ---- What each field may hold ----
//
// Every field is checked as it stands, and a project with any field that is not what its place
// holds is refused naming the field (ProjectCodecError; the opening adds the file's name):
//   numbers   within their quantity's range (core/Quantities.h) and their encoding's; the
//             frequency by the project's service; a channel of a service that takes the frequency
//             from it must give one of that service's;
//   codes     levels, indices and check values within their lists (a zoom index 0..10, ...);
//   flags     byte 0 or 1;
//   texts     a coordinate text is "S" and one number of arc-seconds, or the packed form, on the
//             globe; the map scale and the extra loss are one decimal number each (a blank loss is
//             the 0 the format reads); the model line's percentages and clutter are whole numbers
//             and its six COFDM indices one digit each;
//   structure the version marker is one of the known forms; the current version's file ends with
//             its pattern block, whole, and nothing after it.
// The east-edge corner of every grid row is not in the file (it reads as blanks, never computed),
// and the losses of a corner stored as not computed are never read: neither is checked. The save
// holds a record to the same rules, so what the program writes always opens.

struct ProjectFieldRule {
    std::string name;       // as the refusal names the field ("Height", "Map scale")
    double lowest = 0;      // both ends included
    double highest = 0;
    std::string range;      // as the refusal writes the range ("from 0 to 1000 m")
    bool zeroAllowed = false;  // 0 stands for "not used" beside the range (the model percentages)
    bool Holds(double value) const { return (zeroAllowed && value == 0) || (value >= lowest && value <= highest); }
};

// How a field is read.
enum class ProjectFieldKind {
    Text,         // free text
    Flag,         // B
    Number,       // N(bytes, decimals, signed) within the rule
    NumberText,   // T(width) holding one decimal number within the rule (blank where blankAllowed)
    Coordinate,   // T(10) coordinate text within the rule
    Channel,      // T(6) channel text whose frequency under the service is within the rule
    Service,      // T(10) one of the services
    ModelPiece,   // one piece of the model line (piece 1 time, 2 location, 3 clutter, 4..9 a COFDM digit)
    Marker,       // T(10) version marker
    PatternTag,   // T(6) "ANTPAT"
};

// One field of a file as the reader found and checked it.
struct ProjectFieldPlace {
    std::string name;        // the field as every refusal of it names it ("TX n. 2 [PEAK 1]: Height")
    std::size_t offset = 0;  // from the start of the file
    int width = 0;           // bytes
    ProjectFieldKind kind = ProjectFieldKind::Text;
    int bytes = 0, decimals = 0;  // Number: N(bytes, decimals, isSigned)
    bool isSigned = false;
    bool blankAllowed = false;    // NumberText
    int piece = 0;                // ModelPiece
    ProjectFieldRule rule;        // Number, NumberText, Coordinate, Channel, ModelPiece
};

// Every field of a file the decoder takes, in file order, with what it holds it to: the header,
// the pattern block, and of the grid rows each slot's first row (every other row is read alike).
// Throws as DecodeProject.
std::vector<ProjectFieldPlace> ProjectFieldPlaces(std::string_view bytes);

// The values of a header, read or to be written, against the rules above (texts too, where the
// decoder kept them). Throws ProjectCodecError StationValue naming the first field that breaks one.
void CheckProjectHeader(const ProjectHeader& header);

// The service texts a project may name.
const std::vector<std::string>& ProjectServices();

// The service of a project file, reached by skipping the layout without decoding it.
struct ProjectServicePeek {
    std::string service;               // kProjectServiceOld for the older record-based format
    std::optional<std::int16_t> TxLast;  // the stored last slot index; none for that format
};
// Throws ProjectCodecError SubscriptOutOfRange for a file too short to reach its service field
// (an empty one too) and for a stored TxLast above 19.
ProjectServicePeek PeekProjectService(std::string_view bytes);

// A stored coordinate text in arc-seconds: "S" followed by the number of arc-seconds, or the older
// packed degree-minute-second form (lower-case "s" included). Never fails: unreadable text is 0.
// No reader of project files takes it: they read ReadProjectCoordText.
double OldLLVersion(std::string_view crd);
// A stored coordinate text read only when it is one: "S" and one whole decimal number of
// arc-seconds, or the packed form ([-]DDDMMSS[.f], 5 to 7 digits); nullopt for anything else
// ("S12abc", "Sxyz", a blank field), where OldLLVersion gives a part's leading digits or 0.
std::optional<double> ReadProjectCoordText(std::string_view crd);
// The stored form of a coordinate: "S" and the arc-seconds in the short decimal form, cut (not
// rounded) to 10 characters; a magnitude so small that the form takes an exponent is written with
// as many digits as fit, so that the text reads back as the number.
std::string ProjectCoordinateText(double seconds);

}  // namespace nebw
