#pragma once
// The side column's captions as the main view model holds them: every label of the transmitter
// panel and list, the measurement panel, the legend panel and the protection-point model, each
// with its text, its visibility and the background it paints, and which panels are up. The
// functions below set them from model values, one per panel; the side column paints its labels
// from this record and the printed page copies it, so neither reads a label. Texts are UTF-8.

#include "mapview/MainViewShown.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

struct ElevationLegend;
struct OverlayPanels;
struct StudyLegend;

class MainViewCaptions {
public:
    // The side column before anything is shown: the panel's fixed captions, the list hidden.
    MainViewCaptions();

    // The panels up.
    bool picTxPar = true;
    bool picMTxPar = false;
    bool picMeasure = false;

    // Every caption, in the side column's order.
    const std::vector<ShownCaption>& All() const { return captions_; }
    // The caption of that name and index; nullptr when the side column has none.
    const ShownCaption* Find(std::string_view name, std::optional<int> index = std::nullopt) const;

    // One caption's text, visibility or background (a caption the side column lacks is ignored).
    void SetText(std::string_view name, std::optional<int> index, const std::string& text);
    void SetVisible(std::string_view name, std::optional<int> index, bool visible);
    void SetBackground(std::string_view name, std::optional<int> index, std::optional<std::int32_t> rgb);

    bool operator==(const MainViewCaptions&) const = default;

private:
    ShownCaption* At(std::string_view name, std::optional<int> index);
    std::vector<ShownCaption> captions_;
};

// The list's column headers, in the side column's order.
inline constexpr std::array<const char*, 8> kTxListHeaders = {"Label47", "Label2",  "Label5",  "Label4",
                                                              "Label17", "Label15", "Label16", "Label22"};

// The transmitter panels, the study stamp, zoom, model, version and modulation lines of an overlay
// refresh; what the refresh leaves as it is stays.
void SetOverlayCaptions(MainViewCaptions& c, const OverlayPanels& panels);
// The legend: title Label18, twelve rows of caption Label1d and swatch Label1, both shown or not.
void SetLegendCaptions(MainViewCaptions& c, const std::string& title, const std::array<std::string, 12>& captions,
                       const std::array<std::int32_t, 12>& colours, const std::array<bool, 12>& visible);
// A study's legend, with the population caption shown or not.
void SetLegendCaptions(MainViewCaptions& c, const StudyLegend& legend);
// The elevation map's legend, every row shown.
void SetLegendCaptions(MainViewCaptions& c, const ElevationLegend& legend);
// The measurement panel shown: its title Label8, the log's name lav(25) and four rows of caption
// lac(41..44) and value lav(41..44), each shown or not; or the panel hidden.
struct MeasurePanelRow {
    std::string caption;
    std::string value;
    bool shown = false;
};
void SetMeasureCaptions(MainViewCaptions& c, const std::string& title, const std::string& logName,
                        const std::array<MeasurePanelRow, 4>& rows);
void HideMeasureCaptions(MainViewCaptions& c);
// The zoom caption of the map's scale ("Zoom Lev: 200.0").
void SetZoomCaption(MainViewCaptions& c, double MapScale);
// A value line lav(k) of the transmitter panel (2 the position, 4 the elevation).
void SetPanelLine(MainViewCaptions& c, int k, const std::string& text);
// The position and ground elevation of a point picked on the map: lav(2) and lav(4).
void SetPickedPoint(MainViewCaptions& c, double lon, double lat, float elevation);
// The receiving-antenna caption Label7 and the covered-population caption Label29.
void SetPopulationCaptions(MainViewCaptions& c, const std::string& antenna, const std::string& population);
void SetPopulationCaption(MainViewCaptions& c, const std::optional<std::string>& population,
                          std::optional<bool> visible);
// The project notes.
void SetNotesCaption(MainViewCaptions& c, const std::string& notes);
// The date and time of the study shown.
void SetStudyStamp(MainViewCaptions& c, const std::string& date, const std::string& time);
// The project line of the list ("Project:  NAME").
void SetProjectLine(MainViewCaptions& c, const std::string& name);
// The legend and the study stamp taken away: the picture they belong to is no longer on show.
void DropStudyLegend(MainViewCaptions& c);
// The mark of the missing terrain tiles the study on show was computed over (MissingTerrainMark),
// lblTerrainMissing, shown only when there is one. A new legend and dropping it clear it.
void SetTerrainCaption(MainViewCaptions& c, const std::string& mark);
// The list headers and the legend rows hidden, as the window's load leaves them.
void HideListAndLegend(MainViewCaptions& c);
// The list emptied but for its first row (a new project).
void EmptyTxList(MainViewCaptions& c);
// The number buttons of the list hidden (the start-up loader's last step).
void HideListNumbers(MainViewCaptions& c);
// A protection-point check's panel up (Label7 hidden; the propagation model's caption when the
// check named one), or its result dropped (Label7 back).
void SetPdvCaptions(MainViewCaptions& c, const std::optional<std::string>& model);
void DropPdvCaptions(MainViewCaptions& c);
// The transmitter panels, the list and the measurement panel down under a joined map.
void HidePanelsForJoinedMap(MainViewCaptions& c);
// A multi-project run's totals beside the joined map: the population caption shown with its
// text, and the notes when there are some (a run's start empties the caption and keeps them).
void SetJoinedMapTotals(MainViewCaptions& c, const std::string& population, const std::string& notes);

}  // namespace nebw
