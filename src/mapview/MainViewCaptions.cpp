/*
 * Builds the table of side-column labels once, in the constructor, and afterwards changes only the
 * entries it holds. The setters go through one lookup by name and index, and a key that is not in
 * the table is silently ignored, so a misspelt name shows up only as a label that never changes.
 * The free functions turn model values into such calls, one per panel or event. Hiding a caption
 * leaves its text and background in place, so a later show brings the old content back unless it
 * is written again.
 */
#include "mapview/MainViewCaptions.h"

#include "core/Coordinates.h"
#include "mapview/ElevationMap.h"
#include "mapview/OverlayPanels.h"
#include "startup/NewProject.h"
#include "studies/StudyFrame.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace nebw {

namespace {

// SetOverlayCaptions indexes p.rows with this count, so the overlay must supply at least this many
// rows.
constexpr int kListRows = 20;
constexpr int kPanelLines = 15;  // lav(0..14)
// Red sits in the lowest byte: Rgb(255, 255, 225) gives 255 + 65280 + 14745600 = 14811135. Each
// part must stay within 0..255 or it spills into the next colour.
constexpr std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

ShownCaption Caption(std::string name, std::optional<int> index, std::string text, bool visible = true,
                     std::optional<std::int32_t> background = std::nullopt) {
    ShownCaption c{std::move(name), index, std::move(text), visible, std::nullopt};
    if (background) c.background = ShownCaption::Colour{*background, 255};
    return c;
}

// The captions of the panel's rows: lac(k) beside value lav(k); lav(0) and lav(3) stand on no row.
struct PanelRow {
    int lac;
    const char* caption;
};
// The lac number is not always that of the value beside it: SetOverlayCaptions shows and hides
// lac(21) together with lav(12).
constexpr PanelRow kPanelRows[] = {{8, "Frequency"},       {9, "Power"},           {10, "Antenna File"},
                                   {11, "Offset Rotation"}, {12, "Offset Tilt"},     {13, "Antenna Height"},
                                   {14, "Local Delay"},     {21, "Freq. Offset"},    {22, "Polarization"},
                                   {23, "Misc Loss"}};
// SetOverlayCaptions pairs these by position with its texts array, so both must change order
// together.
constexpr std::array<const char*, 5> kListCells = {"Label48", "Label51", "Label49", "Label50", "Label52"};

}  // namespace

MainViewCaptions::MainViewCaptions() {
    std::vector<ShownCaption>& c = captions_;
    // One station.
    c.push_back(Caption("Label23", 0, ""));
    c.push_back(Caption("Label23", 1, ""));
    // lav(0) and lav(3) are created hidden rather than left out, so writing their text still finds
    // an entry.
    for (int k = 0; k < kPanelLines; ++k) c.push_back(Caption("lav", k, k == 4 ? "Elev " : "", k != 0 && k != 3));
    for (const PanelRow& row : kPanelRows) c.push_back(Caption("lac", row.lac, row.caption));
    // The captions of the measurement rows; their values lav(41..44) are added further down, and
    // SetMeasureCaptions needs both sets.
    for (int k = 41; k <= 44; ++k) c.push_back(Caption("lac", k, ""));
    c.push_back(Caption("lblTx0", std::nullopt, "1"));
    // The list.
    for (const char* header : kTxListHeaders) {
        // Held as std::string so that the comparisons below test the characters and not the
        // pointers.
        const std::string name = header;
        // The last branch serves Label22, and would also catch a header newly added to
        // kTxListHeaders without a branch here.
        const char* text = name == "Label47"   ? "TX Station"
                           : name == "Label2"  ? "Postazione"
                           : name == "Label5"  ? "N."
                           : name == "Label4"  ? "Site Name"
                           : name == "Label17" ? "Intf"
                           : name == "Label15" ? "Freq."
                           : name == "Label16" ? "Pwr-W"
                                               : "Broadcaster";
        c.push_back(Caption(name, std::nullopt, text, false));
    }
    // The index counts from 0 and the text from 1: index 0 reads "1" and index 19 reads "20".
    for (int r = 0; r < kListRows; ++r) c.push_back(Caption("Label71", r, std::to_string(r + 1), false));
    for (const char* cell : kListCells)
        for (int r = 0; r < kListRows; ++r) c.push_back(Caption(cell, r, "", false));
    // The measurement panel.
    c.push_back(Caption("Label8", std::nullopt, "TRAVEL CHECK MEASURES", true, Rgb(255, 255, 225)));
    c.push_back(Caption("Label6", std::nullopt, "Measures File"));
    c.push_back(Caption("lav", 25, ""));
    for (int k = 41; k <= 44; ++k) c.push_back(Caption("lav", k, ""));
    // The legend, population, zoom, date, version and notes.
    c.push_back(Caption("Label18", std::nullopt, ""));
    c.push_back(Caption("Label65", std::nullopt, ""));
    // Label1 carries no text: SetLegendCaptions colours its background, while the Label1d of the
    // same index takes the wording.
    for (int i = 0; i < 12; ++i) c.push_back(Caption("Label1", i, ""));
    for (int i = 0; i < 12; ++i) c.push_back(Caption("Label1d", i, ""));
    c.push_back(Caption("lblMod", std::nullopt, "Modulation:"));
    c.push_back(Caption("Label29", std::nullopt, ""));
    c.push_back(Caption("lblTerrainMissing", std::nullopt, "", false));
    c.push_back(Caption("Label7", std::nullopt, ""));
    c.push_back(Caption("lblZL", std::nullopt, "Zoom Lev: "));
    c.push_back(Caption("lblData", std::nullopt, ""));
    c.push_back(Caption("lblOra", std::nullopt, ""));
    c.push_back(Caption("Label61", std::nullopt, "NEBW"));
    c.push_back(Caption("Text4", std::nullopt, ""));
    c.push_back(Caption("pdvmodprop", std::nullopt, ""));
}

// Name and index must both match, and no index is different from index 0: looking up "lav" without
// one finds nothing. The pointer leads into captions_, which does not grow after construction, but
// assigning another object over this one can invalidate it.
const ShownCaption* MainViewCaptions::Find(std::string_view name, std::optional<int> index) const {
    const auto it = std::find_if(captions_.begin(), captions_.end(),
                                 [&](const ShownCaption& c) { return c.name == name && c.index == index; });
    return it == captions_.end() ? nullptr : &*it;
}

ShownCaption* MainViewCaptions::At(std::string_view name, std::optional<int> index) {
    // Reuses the const search; dropping const is legitimate because this method is non-const and
    // so works on a modifiable captions_.
    return const_cast<ShownCaption*>(std::as_const(*this).Find(name, index));
}

void MainViewCaptions::SetText(std::string_view name, std::optional<int> index, const std::string& text) {
    if (ShownCaption* c = At(name, index)) c->text = text;
}

void MainViewCaptions::SetVisible(std::string_view name, std::optional<int> index, bool visible) {
    if (ShownCaption* c = At(name, index)) c->visible = visible;
}

void MainViewCaptions::SetBackground(std::string_view name, std::optional<int> index,
                                     std::optional<std::int32_t> rgb) {
    ShownCaption* c = At(name, index);
    if (!c) return;
    // An absent colour removes the background altogether, which is not the same as black, the
    // value 0.
    if (rgb) c->background = ShownCaption::Colour{*rgb, 255};
    else c->background.reset();
}

// Fields tested before use leave their caption alone when unset; the others overwrite it on each
// refresh, even with an empty text.
void SetOverlayCaptions(MainViewCaptions& c, const OverlayPanels& p) {
    for (int r = 0; r < kListRows; ++r) {
        const TxListRow& row = p.rows[static_cast<std::size_t>(r)];
        const std::string* texts[] = {&row.Label48, &row.Label51, &row.Label49, &row.Label50, &row.Label52};
        for (std::size_t k = 0; k < kListCells.size(); ++k) {
            c.SetText(kListCells[k], r, *texts[k]);
            c.SetVisible(kListCells[k], r, row.visible);
        }
        c.SetVisible("Label71", r, row.visible);
        if (row.Label71) c.SetText("Label71", r, *row.Label71);
        // A row without a colour keeps the one it was last given, so a highlight lasts until
        // another refresh supplies a replacement.
        if (row.Label71Back) c.SetBackground("Label71", r, *row.Label71Back);
    }
    // The three panel flags are taken over unconditionally, so a refresh overrides what
    // SetMeasureCaptions or HidePanelsForJoinedMap set before.
    c.picMeasure = p.picMeasureVisible;
    c.picTxPar = p.picTxParVisible;
    c.picMTxPar = p.picMTxParVisible;
    if (p.lblTx0) c.SetText("lblTx0", std::nullopt, *p.lblTx0);
    for (const char* header : kTxListHeaders) c.SetVisible(header, std::nullopt, p.listHeadersVisible);
    if (p.Label15) c.SetText("Label15", std::nullopt, *p.Label15);
    if (p.Label23_1) c.SetText("Label23", 1, *p.Label23_1);
    c.SetText("Label23", 0, p.txPar.Label23_0);
    for (int k = 0; k < kPanelLines; ++k)
        if (const auto& line = p.txPar.lav[static_cast<std::size_t>(k)]) c.SetText("lav", k, *line);
    c.SetText("lac", 8, p.txPar.lac8);
    // Three states: unset leaves the row as it is, while a set value shows or hides it. The test
    // asks only whether there is a value, hence the dereference below.
    if (p.txPar.offsetRowVisible) {
        c.SetVisible("lac", 21, *p.txPar.offsetRowVisible);
        c.SetVisible("lav", 12, *p.txPar.offsetRowVisible);
    }
    c.SetText("lblData", std::nullopt, p.lblData);
    c.SetText("lblOra", std::nullopt, p.lblOra);
    c.SetText("lblZL", std::nullopt, p.lblZL);
    c.SetText("Label65", std::nullopt, p.Label65);
    c.SetText("Label61", std::nullopt, p.Label61);
    if (p.lblModCaption) c.SetText("lblMod", std::nullopt, *p.lblModCaption);
    if (p.lblModVisible) c.SetVisible("lblMod", std::nullopt, *p.lblModVisible);
}

void SetLegendCaptions(MainViewCaptions& c, const std::string& title, const std::array<std::string, 12>& captions,
                       const std::array<std::int32_t, 12>& colours, const std::array<bool, 12>& visible) {
    // A new legend: the terrain of its own map is said once that map is complete.
    SetTerrainCaption(c, "");
    c.SetText("Label18", std::nullopt, title);
    for (int i = 0; i < 12; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // Text and colour are stored for hidden rows too; only the visible flag decides what
        // appears.
        c.SetText("Label1d", i, captions[k]);
        c.SetBackground("Label1", i, colours[k]);
        c.SetVisible("Label1", i, visible[k]);
        c.SetVisible("Label1d", i, visible[k]);
    }
}

void SetLegendCaptions(MainViewCaptions& c, const StudyLegend& legend) {
    SetLegendCaptions(c, legend.title, legend.captions, legend.colours, legend.visible);
    c.SetVisible("Label29", std::nullopt, legend.populationCaptionVisible);
}

void SetTerrainCaption(MainViewCaptions& c, const std::string& mark) {
    c.SetText("lblTerrainMissing", std::nullopt, mark);
    // Visibility follows the text, so passing an empty mark both clears and hides the caption.
    c.SetVisible("lblTerrainMissing", std::nullopt, !mark.empty());
}

// Label29 is not touched here, so the population caption keeps the visibility it last had.
void SetLegendCaptions(MainViewCaptions& c, const ElevationLegend& legend) {
    std::array<bool, 12> visible{};
    visible.fill(true);
    SetLegendCaptions(c, legend.Title, legend.Captions, legend.Colours, visible);
}

void SetMeasureCaptions(MainViewCaptions& c, const std::string& title, const std::string& logName,
                        const std::array<MeasurePanelRow, 4>& rows) {
    c.SetText("Label8", std::nullopt, title);
    c.SetText("lav", 25, logName);
    for (int r = 0; r < 4; ++r) {
        const MeasurePanelRow& row = rows[static_cast<std::size_t>(r)];
        // Row r maps to index 41 + r in both label groups: row 2 writes lac(43) and lav(43).
        c.SetText("lac", 41 + r, row.caption);
        c.SetText("lav", 41 + r, row.value);
        c.SetVisible("lac", 41 + r, row.shown);
        c.SetVisible("lav", 41 + r, row.shown);
    }
    c.picMeasure = true;
}

// Only the panel flag drops; title, log name and rows keep their contents.
void HideMeasureCaptions(MainViewCaptions& c) { c.picMeasure = false; }

void SetZoomCaption(MainViewCaptions& c, double MapScale) { c.SetText("lblZL", std::nullopt, ZoomCaption(MapScale)); }

void SetPanelLine(MainViewCaptions& c, int k, const std::string& text) { c.SetText("lav", k, text); }

void SetPickedPoint(MainViewCaptions& c, double lon, double lat, float elevation) {
    c.SetText("lav", 4, ElevationCaption(elevation));
    c.SetText("lav", 2, "Lon " + FormatCoord(lon, 0) + "  Lat " + FormatCoord(lat, 1));
}

void SetPopulationCaptions(MainViewCaptions& c, const std::string& antenna, const std::string& population) {
    c.SetText("Label7", std::nullopt, antenna);
    c.SetText("Label29", std::nullopt, population);
}

void SetPopulationCaption(MainViewCaptions& c, const std::optional<std::string>& population,
                          std::optional<bool> visible) {
    // Text and visibility are independent: either can be given alone, and an empty but present
    // text clears the caption.
    if (population) c.SetText("Label29", std::nullopt, *population);
    if (visible) c.SetVisible("Label29", std::nullopt, *visible);
}

void SetNotesCaption(MainViewCaptions& c, const std::string& notes) { c.SetText("Text4", std::nullopt, notes); }

void SetStudyStamp(MainViewCaptions& c, const std::string& date, const std::string& time) {
    c.SetText("lblData", std::nullopt, date);
    c.SetText("lblOra", std::nullopt, time);
}

void SetProjectLine(MainViewCaptions& c, const std::string& name) { c.SetText("Label23", 1, "Project:  " + name); }

// The rows are only hidden, keeping their wording and colours, whereas title, stamp and terrain
// mark are emptied.
void DropStudyLegend(MainViewCaptions& c) {
    c.SetText("Label18", std::nullopt, "");
    for (int i = 0; i < 12; ++i) {
        c.SetVisible("Label1", i, false);
        c.SetVisible("Label1d", i, false);
    }
    SetStudyStamp(c, "", "");
    SetTerrainCaption(c, "");
}

// Unlike DropStudyLegend, this leaves the legend title, the stamp and the terrain mark alone; of
// the list, only the headers are hidden.
void HideListAndLegend(MainViewCaptions& c) {
    for (const char* header : kTxListHeaders) c.SetVisible(header, std::nullopt, false);
    for (int i = 0; i < 12; ++i) {
        c.SetVisible("Label1", i, false);
        c.SetVisible("Label1d", i, false);
    }
}

void EmptyTxList(MainViewCaptions& c) {
    c.picMTxPar = false;
    // Starts at 1 so that row 0 keeps its cells and its number. The other numbers are hidden but
    // not erased, ready for when their rows return.
    for (int r = 1; r < kListRows; ++r) {
        for (const char* cell : kListCells) {
            c.SetText(cell, r, "");
            c.SetVisible(cell, r, false);
        }
        c.SetVisible("Label71", r, false);
    }
    for (const char* header : kTxListHeaders) c.SetVisible(header, std::nullopt, false);
}

void HideListNumbers(MainViewCaptions& c) {
    for (int r = 0; r < kListRows; ++r) c.SetVisible("Label71", r, false);
}

void SetPdvCaptions(MainViewCaptions& c, const std::optional<std::string>& model) {
    c.SetVisible("Label7", std::nullopt, false);
    // Without a model the text of an earlier check stays.
    if (model) c.SetText("pdvmodprop", std::nullopt, *model);
}

// Label7 returns with the text it had, since SetPdvCaptions only hid it; pdvmodprop is not
// cleared.
void DropPdvCaptions(MainViewCaptions& c) { c.SetVisible("Label7", std::nullopt, true); }

void SetJoinedMapTotals(MainViewCaptions& c, const std::string& population, const std::string& notes) {
    // The string becomes a present optional, so an empty population still overwrites the old
    // figure.
    SetPopulationCaption(c, population, true);
    if (!notes.empty()) SetNotesCaption(c, notes);
}

void HidePanelsForJoinedMap(MainViewCaptions& c) {
    c.picTxPar = false;
    c.picMTxPar = false;
    c.picMeasure = false;
}

}  // namespace nebw
