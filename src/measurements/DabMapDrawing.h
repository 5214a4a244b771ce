#pragma once
// The DAB measurement map: the loaded samples of one ensemble as a coloured track over the main
// map, by level class (field strength, C/N, MER or one transmitter's TII C/N) or by best server.
// Computed here from the sample store and the viewer's control values: per positioned sample its
// value, class and colour, the track segments in map-picture pixels, the misureaccess.txt text and
// the export rows; the viewer paints and writes what this returns.

#include "core/MapWindow.h"
#include "measurements/DabMapExport.h"
#include "measurements/DabSamples.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// The options of the viewer's "View on Map" frame.
enum class DabDisplay {
    PWR,  // "FIELD": level + 107 + Kc, classes by TvL
    CNR,
    MER,
    TII,  // "TII CNR": the C/N of the transmitter chosen in cmb_Tii
};

// Best-server colours Bsc(0..9), fixed: red, green, blue, yellow, orange, pink, lilac, cyan,
// brown, light pink (red in the low byte).
inline constexpr std::array<std::int32_t, 10> kDabBestServerColours{
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x0080FF, 0xFF80FF, 0xFFC0C0, 0xFFFF00, 0x404080, 0xFFC0FF};

inline constexpr int kDabTrackPenWidth = 12;  // pixels

// What the drawing reads of the viewer's controls.
struct DabViewControls {
    DabDisplay display = DabDisplay::PWR;
    bool BsEna = true;                       // colour by best server
    std::array<std::string, 4> Tv{"90", "80", "70", "60"};   // dB: CNR, MER, TII CNR
    std::array<std::string, 4> TvL{"90", "80", "70", "60"};  // dBµV/m: FIELD
    std::array<std::int32_t, 5> Tc{};        // class colours 0..4
    std::array<std::int32_t, 10> Bsc = kDabBestServerColours;
    std::array<std::string, 10> Bsn{};       // best-server captions
    std::vector<std::string> eidEntries;     // cmb_Eid
    int eidIndex = -1;                       // its selected entry; -1 none
    std::vector<std::string> tiiEntries;     // cmb_Tii, the TII list
    int tiiIndex = -1;
    std::string sens = "10";                 // track gap limit, arc-seconds
    std::string kc = "16.3";                 // "Kc Antenna", dB added to every field
    std::string FileCk = "0";                // non-zero: the receiver program's layout
    std::string fileloaded;                  // path of the loaded log

    bool operator==(const DabViewControls&) const = default;
};

// The refusal naming the first box of the viewer that holds no number of its quantity: "Kc Antenna",
// "Dist.Sensib", then the thresholds "CNR 1".."CNR 4" and "Field 1".."Field 4"; nullopt when all
// hold numbers. Nothing is drawn, saved or exported before it is nullopt.
std::optional<std::string> DabViewBoxesRefusal(const DabViewControls& c);

// A legend as the main window shows it: title Label18, rows Label1 (colour) and Label1d (text).
struct DabLegend {
    std::string title;
    std::array<std::string, 12> captions{};
    std::array<std::int32_t, 12> colours{};
    std::array<bool, 12> visible{};
};

// The main window's measurement panel picMeasure.
struct DabMeasurePanel {
    std::string title = "DAB Map Measure";     // Label8
    std::string logName;                       // lav(25)
    std::string eidCaption = "Selected Ensamble ID";  // lac(41)
    std::string eidText;                       // lav(41)
    bool tiiShown = false;                     // lac(42), lav(42)
    std::string tiiCaption = "Selected TII";
    std::string tiiText;
};

struct DabTrackSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // map-picture pixels
    std::int32_t colour = 0;
};

// One positioned sample of the drawn ensemble.
struct DabDrawnSample {
    int n = 0;           // sample number
    double value = 0;    // as drawn (FIELD corrected; best server: the server's TII index)
    int cls = -1;        // level class 0..5; -1 by best server
    std::int32_t colour = 0;
    bool segment = false;  // a track segment ends at it
};

struct DabDrawing {
    int ensemble = 0;     // the EnsembleIndex drawn
    int selectEid = -1;   // the cmb_Eid entry to select now (none was); -1 leave it
    DabLegend legend;
    std::array<std::int32_t, 6> DabClassColours{};
    std::vector<DabDrawnSample> samples;
    std::vector<DabTrackSegment> segments;
    std::string misureaccess;  // the whole of misureaccess.txt
    DabMapRows rows;           // export rows in drawing order, never past the table
    int DabDrawnCount = 0;
    std::string DabValueLabel;
    DabMeasurePanel panel;
};

// "#RRGGBB" of a colour with red in the low byte (255 -> "#FF0000").
std::string ColoreLongToHex(std::int32_t colore);

// The level class of a value on thresholds T0 > T1 > T2 > T3: 0 above T0, 1..3 between (a bound
// belongs to the upper class), 4 below T3; `last` when none holds (thresholds out of order).
int DabLevelClass(double value, const std::array<double, 4>& T, int last);

// The misureaccess.txt form of a number: a blank before a number that is not negative, up to
// 15 significant digits, no 0 before the point (" 63.3", " .5", "-2.5").
std::string MisureAccessNumber(double value);

// One drawing. `classColours` is DabClassColours before it (kept in best-server mode).
DabDrawing DrawDabMeasurements(const DabSampleSet& store, const DabViewControls& c, const MapWindow& map,
                               double MapCellPixels, const std::array<std::int32_t, 6>& classColours);

}  // namespace nebw
