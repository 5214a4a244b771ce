#pragma once
// What the overlay refresh (Comuni) shows around the map: the one-transmitter panel picTxPar or
// the transmitter list picMTxPar, the legend captions (study date and time, zoom, propagation
// model, version, modulation, receiving antenna, covered population), and the protection-point
// markers of the last DAB check drawn over the map picture.
//
// The refresh sets some captions only in some cases and leaves them as they were otherwise; such
// values are optional here, nullopt meaning "leave the control as it is". Texts are UTF-8.

#include "core/MapContentKind.h"
#include "core/MapWindow.h"
#include "core/PixelSurface.h"
#include "core/PropagationSettings.h"
#include "core/ProtectionState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

struct StationSlots;
struct StudyColumns;
class LevelScaleTable;
class CofdmTable;
struct CofdmParameterSet;

inline constexpr int kTxListRows = 20;
inline constexpr int kTxParLabels = 15;  // lav(0..14)

// The current texts of the COFDM window's boxes that the modulation line quotes.
struct CofdmComboTexts {
    std::string cmbMod;  // modulation
    std::string cmbFec;  // code rate (DAB: protection level)
    std::string cmbGI;   // guard interval (DAB: mode)
    std::string cmbCBW;  // channel bandwidth, DVB-T2 only
    std::string cmbFFS;  // FFT size, DVB-T2 only
};

// The texts the COFDM window's boxes hold for a parameter set: the item at each 1-based index of
// the set, "" for an index that chooses nothing or lies outside its list, or a list the table
// lacks. Items come from the table file (Windows-1252) and are returned as UTF-8.
CofdmComboTexts CofdmComboTextsOf(const CofdmTable& table, const CofdmParameterSet& set);

// The texts of the COFDM parameter set in force (the one the COFDM window stores in the option
// set), kept with the set, the service and the program folder they were read for, so that the
// table file is read again only when one of them changes. A service without a table, or a table
// that cannot be read, gives empty texts.
class CofdmTextsOfNow {
public:
    const CofdmComboTexts& Texts(const std::string& appPath, const std::string& service, const CofdmParameterSet& set);

private:
    struct Key;
    std::shared_ptr<const Key> key_;
    CofdmComboTexts texts_;
};

// One-transmitter panel picTxPar for the described slot.
struct TxParPanel {
    std::string Label23_0;  // "Broadcaster:  " line
    // lav(k) by k; nullopt leaves the label as it is. lav(0) and lav(3) are never written.
    std::array<std::optional<std::string>, kTxParLabels> lav;
    std::string lac8;                        // "Frequency" or "Channel"
    std::optional<bool> offsetRowVisible;    // lac(21) and lav(12); nullopt: left as they are
};

// Row r of the list: Label71(r) (number badge), Label48(r) site, Label51(r) interferer mark,
// Label49(r) frequency or channel, Label50(r) power, Label52(r) broadcaster. Row r is slot r.
struct TxListRow {
    bool visible = false;                      // all six labels
    std::optional<std::string> Label71;        // slot + 1; nullopt: caption left as it is
    std::optional<std::int32_t> Label71Back;   // background: the station colour
    std::string Label48, Label51, Label49, Label50, Label52;  // "" on a hidden row
    std::optional<std::int32_t> textColour;    // Label48..Label52: black, red for TxCurrent
    std::optional<int> top;                    // pixels: 17 r + 50, set only when the list is filled
};

// Covered-population caption and what it does to the count state.
struct PopulationCaption {
    std::string Label29;     // "" unless a map with a population figure was asked to count
    double PopCovered = 0;   // the total shown, whole residents
    bool PopStale = false;
};

struct OverlayPanelInput {
    bool MpActive = false;
    ::nebw::MapContentKind MapContentKind = MapContentKind::Nothing;
    std::string PrjService;
    std::string PrjName;
    std::string StudyDate;
    std::string StudyTime;
    double MapScale = 200000;
    PropagationSettings propagation;  // model name, percentages and PropRxHeight
    bool CofdmRxToBestServer = false;
    CofdmComboTexts cofdm;
    // The population count of the refresh: whether it was asked for,
    // the count state before it, and the total it counted (0 when it did not count).
    bool CalcPop = false;
    bool PopStale = false;
    double PopCovered = 0;
    double PopCountTotal = 0;
};

struct OverlayPanels {
    int EnabledCount = 0;   // transmitters 0..TxLast taking part in the study
    int DescribedSlot = 0;  // the highest enabled slot, 0 when none is enabled

    bool picMeasureVisible = false;
    bool picTxParVisible = false;
    bool picMTxParVisible = false;
    std::optional<std::string> lblTx0;  // slot + 1, set only when one transmitter is enabled

    TxParPanel txPar;
    std::string lblData;  // StudyDate
    std::string lblOra;   // StudyTime

    // Transmitter list: the headers Label47, Label2, Label4, Label5, Label15, Label16, Label17,
    // Label22 shown together; Label15 names the frequency column after the last enabled slot.
    bool listHeadersVisible = false;
    std::optional<std::string> Label15;
    std::optional<std::string> Label23_1;  // "Project:  " line
    std::array<TxListRow, kTxListRows> rows;

    std::string lblZL;    // zoom caption
    std::string Label65;  // propagation-model caption
    std::string Label61;  // version caption
    std::optional<std::string> lblModCaption;  // nullopt: caption left as it is
    std::optional<bool> lblModVisible;         // nullopt: visibility left as it is
    std::string Label7;   // receiving-antenna caption
    PopulationCaption population;
};

// Every panel text and visibility of one refresh, from the slots, the study settings' columns
// and the current option set's level scale. Slots above 19 are never listed (the list has 20
// rows), and a TxCurrent outside 0..TxLast marks no row red.
OverlayPanels ComposeOverlayPanels(const StationSlots& stations, const StudyColumns& columns,
                                   const LevelScaleTable& levels, const OverlayPanelInput& in);

// The steps of the refresh after the count: PopCovered takes the counted total (rounded half to
// even) while PopStale is set; the caption names the total for coverage (3), interference (4),
// COFDM quality (5) and FM quality (6) maps when CalcPop is set, and only then clears PopStale.
PopulationCaption PopulationCaptionOf(bool CalcPop, MapContentKind kind, bool PopStale, double PopCovered,
                                      double countedTotal, const LevelScaleTable& levels);

// lblMod for the service: DVBT, DVBT-2, DAB VHF and DAB L show their parameters; any other service
// leaves caption and visibility as they are. Hidden on an empty or elevation map and in
// multi-project mode.
struct ModulationLine {
    std::optional<std::string> caption;
    std::optional<bool> visible;
};
ModulationLine ModulationLineOf(std::string_view PrjService, MapContentKind kind, bool MpActive,
                                const CofdmComboTexts& cofdm);

// One protection-point marker item: "lon|lat|colour|" (arc-seconds, arc-seconds, red + 256 green
// + 65536 blue). nullopt when it has fewer than three fields or a field is not a number; the
// colour must be a whole number 0..16777215.
std::optional<PdvMarker> ParsePdvMarker(std::string_view item);

struct PdvMarkerParse {
    std::vector<PdvMarker> markers;          // the readable items, in list order
    std::vector<std::size_t> brokenItems;    // indexes of the items that were skipped
};
PdvMarkerParse ParsePdvMarkers(const std::vector<std::string>& items);

// A marker's filled rectangle in map-picture pixels, both ends included.
struct PdvMarkerRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t colour = 0;
};

struct PdvMarkerPlan {
    bool clearPicture = false;  // clear picMain first (never now: the markers go over the map)
    std::vector<PdvMarkerRect> rects;
    bool yieldAfter = false;    // yield to the window system once after the last marker
};

// The markers are drawn only while a check result is shown, over the picture as it is. Each is centred on its point, half
// 1 000 000 / MapScale cells wide and 1 400 000 / MapScale cells high (5 by 7 cells at 1:200 000),
// corners converted to pixels with MapCellPixels and rounded half to even.
PdvMarkerPlan PdvMarkerPlanOf(bool PdvShown, const std::vector<PdvMarker>& markers, const MapWindow& map,
                              double MapCellPixels);

// Clears the picture to white when the plan says so, then fills every rectangle in its colour.
void PaintPdvMarkers(const PdvMarkerPlan& plan, PixelSurface& picture);

}  // namespace nebw
