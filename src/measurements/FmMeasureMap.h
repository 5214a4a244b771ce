#pragma once
// The FM viewer's drawing of a loaded log on the main map: per sample the displayed level, the
// S/N, the colour class and whether it is drawn as a dot, a line from the sample before or not at
// all; the misureaccess.txt line of each sample; the legend and the texts of the measurement panel.
// The window gathers its controls into FmViewSettings, calls FmDrawing and paints what it returns.

#include "core/MapWindow.h"
#include "measurements/FmSampleStore.h"
#include "startup/OptionFiles.h"
#include "studies/StudyState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// The FM viewer's controls as the drawing and the exports read them, by the controls' names;
// the defaults are those of a newly created window.
struct FmViewSettings {
    std::string posta1 = "17";   // "K Aggiuntivo", dB added to every level
    std::string posta2 = "400";  // "Sens.Pallino", arc-seconds
    bool Check1 = false;         // "Somma"
    bool Check2 = false;         // "Differenza"
    bool Check3 = true;          // "Filtro su Center"
    bool Check4 = true;          // "Reset Cartina"
    bool Check5 = true;          // "Filtro su PI"
    bool Check6 = true;          // "Filtro su Frequenza"
    bool QUA = false;            // "Qualità" chosen (else "Livello")
    std::string Combo1;          // the RDS-PI choice
    std::string Combo2;          // the frequency choice ("098.50")
    std::string tx1;             // the log's path
    std::int64_t NFreMis = 0;    // the slot of the single-frequency drawing

    float K() const;                   // the number of posta1 (0 when it holds none)
    double Sensitivity() const;        // the number of posta2 (0 when it holds none)
    int Mode() const;                  // 0 neither box, 1 "Somma", 2 "Differenza"
    // The refusal naming the first of "K Aggiuntivo" and "Sens.Pallino" that holds no number a
    // float holds; nullopt when both do. Nothing is drawn or exported before it is nullopt.
    std::optional<std::string> BoxesRefusal() const;

    bool operator==(const FmViewSettings&) const = default;
};

// MisRefLevel of the viewer: the reference level of each sample number 0..50,000 (16-bit, whole
// dB); at() checks the sample number.
class FmReferenceLevels {
public:
    std::int16_t& at(int sample) { return levels_.at(static_cast<std::size_t>(sample)); }
    std::int16_t at(int sample) const { return levels_.at(static_cast<std::size_t>(sample)); }
    void Clear() { levels_.assign(levels_.size(), 0); }
    // Stores a level rounded half to even, saturated to the 16-bit range.
    void Store(int sample, double level);

    bool operator==(const FmReferenceLevels&) const = default;

private:
    std::vector<std::int16_t> levels_ = std::vector<std::int16_t>(kFmLastSampleNumber + 1, 0);
};

enum class FmDrawingKind { Level, Quality, Difference };
FmDrawingKind DrawingKindOf(const FmViewSettings& settings);

// The map legend of a drawing: its title and the rows shown, with their swatches (rows not listed
// are hidden).
struct FmLegend {
    std::string title;
    std::vector<std::string> rows;
    std::vector<std::int32_t> swatches;
};
FmLegend FmLegendOf(FmDrawingKind kind, const LevelScaleTable& levels);
// The entries of LegendColour the drawing's classes take (0 with LevelScaleColour 5).
void SetFmLegendColours(std::array<std::int32_t, kLegendColours>& LegendColour, FmDrawingKind kind,
                        const LevelScaleTable& levels);

// The texts of the measurement panel: lav(25), lav(41) .. lav(44).
struct FmPanelTexts {
    std::string logFile;
    std::string frequency;
    std::string pi;
    std::string centreFilter;
    std::string offset;
};
FmPanelTexts FmPanelTextsOf(const FmViewSettings& settings);

// Class of a value: level classes 1..5 by the four thresholds, quality classes 1..5 by the S/N,
// difference classes 1..9 by 5 dB steps; a boundary value falls in the lower-numbered class.
int FmLevelClass(double level, const LevelScaleTable& levels);
int FmQualityClass(double sn);
int FmDifferenceClass(double difference);
inline constexpr int kFmZeroClass = 20;  // a displayed value of exactly 0

// The slots 1..410 with samples, each with the number its code list gives the RDS-PI choice (see
// FmSampleStore::PiNumber): a row matches the choice when its code number equals it.
struct FmSlotMatch {
    int slot = 0;
    std::int64_t pi = -1;
    FmSampleStore::SlotRows rows;
};
std::vector<FmSlotMatch> SlotMatches(const FmSampleStore& store, std::string_view Combo1);

enum class FmMark { Nothing, Dot, Line };

// One sample of a drawing.
struct FmDrawnSample {
    int n = 0;          // sample number
    double lat = 0;     // arc-seconds, 0 when the sample has no position
    double lon = 0;
    float level = 0;    // displayed level (after the reference in a difference drawing), dBµV/m or dB
    float sn = 0;       // S/N used by the quality classes
    int colourClass = 0;  // entry of LegendColour
    FmMark mark = FmMark::Nothing;
    double x = 0, y = 0;          // pixel of the sample on the map picture
    double fromX = 0, fromY = 0;  // start of its line
    int lineWidth = 0;            // 2 for a dot (radius MapCellPixels), 8 for a line
    bool accessLine = false;      // a level or quality drawing writes its misureaccess.txt line
};

// The misureaccess.txt line of a sample, without its CR LF: level, latitude, longitude, sample
// number and S/N, TAB between them, each as the plain number text with a blank before a value that
// is not negative.
std::string MisureAccessLine(const FmDrawnSample& sample);

inline constexpr const char* kMisureAccessFileName = "misureaccess.txt";

struct FmDrawingResult;
// The whole misureaccess.txt of a drawing: the line of every sample that has one, each ended by
// CR LF (empty after a difference drawing).
std::string MisureAccessText(const FmDrawingResult& drawing);
// Replaces appPath/misureaccess.txt through a complete temporary file. Throws FileError; the
// drawing does not depend on it.
void WriteMisureAccess(const std::string& appPath, const FmDrawingResult& drawing);

// The main window's zoom label after the route fit: "Zoom Lev: " and the width in km ("#0.0").
std::string ZoomLevelText(double MapScale);

struct FmDrawingResult {
    FmDrawingKind kind = FmDrawingKind::Level;
    int mode = 0;
    bool drawn = false;  // false when the single-frequency slot lies outside 0..410: nothing drawn
    std::vector<FmDrawnSample> samples;  // 1..MisLastSample in order
    // "Differenza" afterwards: enabled after modes 0 and 1; cleared and disabled after mode 2.
    bool Check2Enabled = true;
    bool Check2Value = false;
};

// The drawing's walk over samples 1..MisLastSample. Clears `MisRefLevel` in mode 0 and, in a
// single-frequency drawing without "Differenza", stores each sample's displayed level in it.
// `levels` gives the level thresholds; samples are placed on the picture of `map` at
// MapCellPixels pixels per map cell.
FmDrawingResult FmDrawing(const FmSampleStore& store, const FmViewSettings& settings, FmReferenceLevels& MisRefLevel,
                          const LevelScaleTable& levels, const MapWindow& map, double MapCellPixels);

}  // namespace nebw
