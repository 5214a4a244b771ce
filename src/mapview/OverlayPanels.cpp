/*
 * Composes the texts, colours and visibilities of the panels around the map, and the marker
 * rectangles over it, as plain values. ComposeOverlayPanels first scans the slots to count the
 * enabled ones and pick the one to describe, then fills the single-transmitter panel, the captions
 * and, with two or more enabled, the list rows. The COFDM texts reach it through its input;
 * CofdmTextsOfNow supplies such texts and is the only code here that keeps state between calls.
 * Markers take a separate path: ParsePdvMarkers, then PdvMarkerPlanOf, then PaintPdvMarkers.
 */
#include "mapview/OverlayPanels.h"

#include "core/Coordinates.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "startup/CofdmTables.h"
#include "startup/OptionFiles.h"
#include "startup/ProgramRevision.h"
#include "stations/SiteFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nebw {

namespace {

constexpr std::int32_t kBlack = 0;
// Colours are packed with red in the lowest byte, so 255 is pure red.
constexpr std::int32_t kRed = 255;
constexpr std::int32_t kWhite = 0xFFFFFF;

// Only blanks: the panels trim as the captions always did, keeping tabs.
std::string Trim(std::string_view text) { return std::string(TrimBlanks(text, " ")); }

// The FM band, both ends excluded: 87 and 108 MHz are shown as channels.
bool InFmBand(double f) { return f > 87 && f < 108; }

// An unknown code gives nullopt, which leaves the label showing its former text, whereas
// PolarizationSuffix answers the same case with an empty string.
std::optional<std::string> PolarizationText(std::int16_t p) {
    switch (p) {
        case 0: return "Vertical";
        case 1: return "Horizontal";
        case 2: return "Both";
        default: return std::nullopt;
    }
}

std::optional<std::string> OffsetText(std::int16_t c) {
    switch (c) {
        case 0: return "NO";
        case 1: return "Non Precision";
        case 2: return "Precision";
        default: return std::nullopt;
    }
}

// Suffixes of the channel column; an unknown code adds nothing.
std::string PolarizationSuffix(std::int16_t p) {
    switch (p) {
        case 0: return "-V";
        case 1: return "-H";
        case 2: return "-C";
        default: return "";
    }
}

std::string OffsetSuffix(std::int16_t c) {
    switch (c) {
        case 0: return "--";
        case 1: return "-N";
        case 2: return "-P";
        default: return "";
    }
}

// Removes blanks inside the text as well as at its ends, so "8 MHz" becomes "8MHz"; tabs stay.
std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

std::string ItemText(const CofdmTable& table, CofdmListId id, int position) {
    const CofdmList* list = table.List(id);
    // Positions count from 0 here. A missing list, a negative position or one past the end gives
    // an empty text, and the sign is checked before the cast to an unsigned index.
    if (!list || position < 0 || position >= static_cast<int>(list->Items.size())) return "";
    return Cp1252ToUtf8(list->Items[static_cast<std::size_t>(position)]);
}

// Fills the panel for one slot. The count of enabled transmitters matters only for the offset row,
// whose visibility is decided when exactly one is enabled and otherwise left as it is.
TxParPanel TxParPanelOf(const StationRecord& tx, int cnt, std::string_view PrjService) {
    TxParPanel p;
    p.lav[1] = "Site Name: " + Trim(tx.TxSiteName);
    p.lav[2] = "Lon " + FormatCoord(tx.TxLon, 0) + "  Lat " + FormatCoord(tx.TxLat, 1);
    // The ground height of the site: the antenna's height above sea level less its mast.
    p.lav[4] = "Elev " + FormatSingle(tx.TxHeightAsl - tx.TxHeightAgl, "#0.0") + " m";
    p.Label23_0 = "Broadcaster:  " + Trim(tx.TxBroadcaster);
    p.lav[6] = FormatNumber(tx.TxPowerW, "##,##0.0") + " W";

    const std::string frequency = FormatNumber(tx.TxFreqMHz, "###,##0.000 ") + " MHz";
    if (InFmBand(tx.TxFreqMHz)) {
        p.lav[5] = frequency;
        p.lac8 = "Frequency";
        if (cnt == 1) p.offsetRowVisible = false;
    } else {
        p.lav[5] = tx.TxChannel + " - " + frequency;
        p.lac8 = "Channel";
        if (cnt == 1) p.offsetRowVisible = PrjService == "TV";
        // Written only outside the FM band, so an FM station leaves the offset label with its
        // former text.
        p.lav[12] = OffsetText(tx.TxOffsetClass);
    }

    p.lav[13] = PolarizationText(tx.TxPolarization);
    p.lav[8] = FormatNumber(tx.TxRotation, "##0.0 °N");
    p.lav[9] = FormatNumber(tx.TxTilt, "#0.0 °");
    p.lav[7] = UpperCaseName(Trim(tx.TxAntennaName));
    p.lav[14] = FormatSingle(tx.TxMiscLoss, "#0.0 dB");
    p.lav[10] = FormatSingle(tx.TxHeightAgl, "##0.0 m. agl");
    p.lav[11] = FormatSingle(tx.TxDelayUs, "##,###,##0.0 µS");
    return p;
}

std::string PropagationCaption(const PropagationSettings& prop) {
    std::string caption = prop.PropModelName;
    // Both percentages must be positive; if either is zero the caption is the model name alone.
    if (prop.PropTimePercent > 0 && prop.PropLocationPercent > 0)
        caption += " T" + std::to_string(prop.PropTimePercent) + "% L" + std::to_string(prop.PropLocationPercent) + "%";
    return caption;
}

// Pixel coordinate of a marker corner; far-off points are held within int so the painter clips.
int ToPixel(double gridUnits, double MapCellPixels) {
    const double v = RoundHalfEven(gridUnits * MapCellPixels);
    // Converting a double outside the range of int is undefined, so the value is clamped before
    // the cast. A NaN would pass through the clamp, which is why PdvMarkerPlanOf drops non-finite
    // points beforehand.
    constexpr double kLimit = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

CofdmComboTexts CofdmComboTextsOf(const CofdmTable& table, const CofdmParameterSet& set) {
    const CofdmChoice choice = CofdmChoiceOf(set);
    CofdmComboTexts t;
    t.cmbMod = ItemText(table, CofdmListId::Mod, choice[CofdmListId::Mod]);
    t.cmbFec = ItemText(table, CofdmListId::Fec, choice[CofdmListId::Fec]);
    t.cmbGI = ItemText(table, CofdmListId::GI, choice[CofdmListId::GI]);
    t.cmbCBW = ItemText(table, CofdmListId::CBW, choice[CofdmListId::CBW]);
    t.cmbFFS = ItemText(table, CofdmListId::FFS, choice[CofdmListId::FFS]);
    return t;
}

// Everything the cached texts depend on. The defaulted comparison covers all three members, so a
// further input to Texts must be added here or a change in it would go unnoticed.
struct CofdmTextsOfNow::Key {
    std::string appPath;
    std::string service;
    CofdmParameterSet set;
    bool operator==(const Key&) const = default;
};

// Returns a reference to the cached member, so a later call with other arguments changes the texts
// the caller sees through it. Copy them if they must outlast that call.
const CofdmComboTexts& CofdmTextsOfNow::Texts(const std::string& appPath, const std::string& service,
                                               const CofdmParameterSet& set) {
    Key now{appPath, service, set};
    // The pointer is null until the first call, so it is tested before being compared.
    if (key_ && *key_ == now) return texts_;
    const CofdmTableLoad load = LoadCofdmTable(appPath, service, CofdmTableUse::FillLists);
    // A failed load is cached as empty texts too, and the file isn't tried again until the folder,
    // service or set changes.
    texts_ = load.table ? CofdmComboTextsOf(*load.table, set) : CofdmComboTexts{};
    // Stored after the load: if loading throws, the old key still matches the old texts.
    key_ = std::make_shared<const Key>(std::move(now));
    return texts_;
}

ModulationLine ModulationLineOf(std::string_view PrjService, MapContentKind kind, bool MpActive,
                                const CofdmComboTexts& c) {
    ModulationLine line;
    // These cases come before the service test and only hide the line; the caption stays nullopt,
    // so the control keeps its text.
    if (kind == MapContentKind::Nothing || kind == MapContentKind::Elevation || MpActive) {
        line.visible = false;
        return line;
    }
    if (PrjService == "DVBT")
        line.caption = "Modulation:" + c.cmbMod + " - FEC:" + c.cmbFec + " - Guard:" + c.cmbGI;
    else if (PrjService == "DVBT-2")
        line.caption = "MS:" + c.cmbMod + " CR:" + c.cmbFec + " GI:" + c.cmbGI + " BW:" + WithoutBlanks(c.cmbCBW) +
                       " FT:" + c.cmbFFS;
    else if (PrjService == "DAB VHF" || PrjService == "DAB L")
        line.caption = "Protect.Level:" + c.cmbFec + " - Mode:" + c.cmbGI;
    // An unlisted service has set no caption, so the visibility remains nullopt as well.
    if (line.caption) line.visible = true;
    return line;
}

PopulationCaption PopulationCaptionOf(bool CalcPop, MapContentKind kind, bool PopStale, double PopCovered,
                                      double countedTotal, const LevelScaleTable& levels) {
    PopulationCaption out;
    out.PopStale = PopStale;
    // A stale total is replaced by the fresh count, 1234.5 becoming 1234; otherwise the earlier
    // total stands and countedTotal is ignored.
    out.PopCovered = PopStale ? RoundHalfEven(countedTotal) : PopCovered;
    if (!CalcPop) return out;
    // The pattern writes nothing for 0; a count that found nobody still says so.
    std::string total = FormatNumber(out.PopCovered, "##,###,###");
    if (total.empty()) total = "0";
    auto level = [&](int entry) { return NumberText(levels.LevelScaleValue(entry)); };
    switch (kind) {
        case MapContentKind::Coverage: out.Label29 = "Population (E.>=" + level(kScaleFieldDemographic) + " dBµV/m)= " + total; break;
        case MapContentKind::Interference: out.Label29 = "Population (PR.<= " + level(kScaleInterferenceDemographic) + "dB)= " + total; break;
        case MapContentKind::CofdmQuality: out.Label29 = "Covered Population= " + total; break;
        case MapContentKind::FmQuality: out.Label29 = "Population (Q.>= " + level(kScaleQualityDemographic) + ")= " + total; break;
        // Other map kinds have no population figure: the caption stays empty, and returning here
        // keeps PopStale as it came in.
        default: return out;
    }
    out.PopStale = false;
    return out;
}

OverlayPanels ComposeOverlayPanels(const StationSlots& stations, const StudyColumns& columns,
                                   const LevelScaleTable& levels, const OverlayPanelInput& in) {
    OverlayPanels out;
    // The list has one row per transmitter slot; a TxLast beyond it has nothing to show.
    const int last = std::min<int>(stations.TxLast, kTxListRows - 1);

    int s = 0;
    for (int i = 0; i <= last; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (columns.txEnable[slot]) {
            ++out.EnabledCount;
            // Overwritten at each enabled slot, so the highest one wins; with slots 2 and 5
            // enabled, 5 is described.
            s = i;
        }
        out.rows[slot].textColour = i == stations.TxCurrent ? kRed : kBlack;
    }
    const int cnt = out.EnabledCount;
    out.DescribedSlot = s;

    out.picMeasureVisible = false;
    // No enabled transmitter also leads to the list panel, while its rows and headers are filled
    // only from two upwards.
    if (cnt == 1) {
        out.picTxParVisible = true;
        out.lblTx0 = std::to_string(s + 1);
    } else {
        out.picMTxParVisible = true;
    }
    // Overrides the choice just made, so neither panel shows in a multi-project run or over
    // measurements.
    if (in.MpActive || in.MapContentKind == MapContentKind::Measurements) {
        out.picTxParVisible = false;
        out.picMTxParVisible = false;
    }

    // Filled even when the panel is hidden; with nothing enabled it describes slot 0.
    out.txPar = TxParPanelOf(stations.Slot(s), cnt, in.PrjService);
    out.lblData = in.StudyDate;
    out.lblOra = in.StudyTime;

    out.lblZL = "Zoom Lev: " + FormatNumber(in.MapScale / 1000, "#0.0");
    out.Label65 = (in.MpActive || in.MapContentKind == MapContentKind::Measurements) ? "" : PropagationCaption(in.propagation);
    out.Label61 = "NEBW [Ver. " + FormatNumber(ProgramRevision, "0-00-000") + "]";

    const ModulationLine mod = ModulationLineOf(in.PrjService, in.MapContentKind, in.MpActive, in.cofdm);
    out.lblModCaption = mod.caption;
    out.lblModVisible = mod.visible;

    if (cnt > 1) {
        out.Label23_1 = "Project:  " + Trim(UpperCaseName(in.PrjName));
        out.listHeadersVisible = true;
        // Placed for every row, hidden ones included: row 3 starts at 17 * 3 + 50 = 101 pixels.
        for (int r = 0; r < kTxListRows; ++r) out.rows[static_cast<std::size_t>(r)].top = 17 * r + 50;
        for (int i = 0; i <= last; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            // A disabled slot leaves its row hidden and the later rows don't move up, because the
            // row number is the slot number.
            if (!columns.txEnable[slot]) continue;
            const StationRecord& tx = stations.Slot(i);
            TxListRow& row = out.rows[slot];
            row.Label48 = tx.TxSiteName;
            if (InFmBand(tx.TxFreqMHz)) {
                row.Label49 = FormatNumber(tx.TxFreqMHz, "##,##0.000");
                // The heading is shared by all rows and set again at each enabled slot, so in a
                // mix of FM and channel stations the last one names it.
                out.Label15 = "Freq.";
            } else {
                const bool tv = in.PrjService == "TV";
                out.Label15 = tv ? "CH-P-O" : "CH-P";
                row.Label49 = tx.TxChannel + PolarizationSuffix(tx.TxPolarization);
                if (tv) row.Label49 += OffsetSuffix(tx.TxOffsetClass);
            }
            row.Label50 = NumberText(tx.TxPowerW);
            row.Label51 = columns.txInterf[slot] ? "X" : "";
            row.Label52 = tx.TxBroadcaster;
            row.visible = true;
            row.Label71 = std::to_string(i + 1);
            row.Label71Back = tx.TxColour;
        }
    }

    std::string ending = " m";
    if (in.MapContentKind == MapContentKind::CofdmQuality) ending = in.CofdmRxToBestServer ? " m Dir" : " m Omni";
    out.Label7 = "Rx Ant=" + NumberTextSingle(in.propagation.PropRxHeight) + ending;

    // The returned total and stale flag are the new count state; nothing is written back into the
    // input.
    out.population =
        PopulationCaptionOf(in.CalcPop, in.MapContentKind, in.PopStale, in.PopCovered, in.PopCountTotal, levels);
    return out;
}

std::optional<PdvMarker> ParsePdvMarker(std::string_view item) {
    const std::vector<std::string> fields = SplitText(item, '|');
    // Fields after the third are ignored, which also admits the closing bar of an item.
    if (fields.size() < 3) return std::nullopt;
    PdvMarker m;
    double colour = 0;
    if (!ParseWholeNumber(fields[0], m.Lon) || !ParseWholeNumber(fields[1], m.Lat) ||
        !ParseWholeNumber(fields[2], colour))
        return std::nullopt;
    if (!std::isfinite(m.Lon) || !std::isfinite(m.Lat)) return std::nullopt;
    // The range is checked before the cast below, and comparing with the floor refuses fractions
    // such as 12.5.
    if (colour < 0 || colour > kWhite || colour != std::floor(colour)) return std::nullopt;
    m.Colour = static_cast<std::int32_t>(colour);
    return m;
}

PdvMarkerParse ParsePdvMarkers(const std::vector<std::string>& items) {
    PdvMarkerParse out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const std::optional<PdvMarker> m = ParsePdvMarker(items[i]))
            out.markers.push_back(*m);
        else
            out.brokenItems.push_back(i);
    }
    return out;
}

PdvMarkerPlan PdvMarkerPlanOf(bool PdvShown, const std::vector<PdvMarker>& markers, const MapWindow& map,
                              double MapCellPixels) {
    PdvMarkerPlan plan;
    if (!PdvShown) return plan;
    // Over the map as it is drawn (the elevation map, a measurement track): clearing it would
    // leave the markers alone on white.
    plan.yieldAfter = true;
    // Half sizes in map cells; the marker keeps its size on the ground whatever the zoom.
    const double a = 1000000.0 / map.MapScale;
    const double b = 1400000.0 / map.MapScale;
    // A zero MapScale makes the half sizes infinite and a negative one makes them negative; either
    // way the plan has no rectangles, though yieldAfter is already set.
    if (!std::isfinite(a) || !std::isfinite(b) || a < 0) return plan;
    const int n = map.MapGridSize;
    for (const PdvMarker& m : markers) {
        const GridPoint g = GeoToPixel(map, m.Lon, m.Lat);
        if (!std::isfinite(g.x) || !std::isfinite(g.y)) continue;
        const double x = g.x;
        const double y = n - g.y;  // rows counted from the top of the picture
        // With n = 100, g.y = 30 and b = 7 the centre is at row 70 and the marker spans rows 63 to
        // 77; at 4 pixels a cell, top is 252 and bottom 308.
        PdvMarkerRect r;
        r.left = ToPixel(x - a, MapCellPixels);
        r.right = ToPixel(x + a, MapCellPixels);
        r.top = ToPixel(y - b, MapCellPixels);
        r.bottom = ToPixel(y + b, MapCellPixels);
        r.colour = m.Colour;
        plan.rects.push_back(r);
    }
    return plan;
}

void PaintPdvMarkers(const PdvMarkerPlan& plan, PixelSurface& picture) {
    // Must come before the rectangles, or the fill would wipe them out. Where markers overlap, the
    // later one in the list covers the earlier.
    if (plan.clearPicture) picture.Fill(kWhite);
    for (const PdvMarkerRect& r : plan.rects) picture.FillRect(r.left, r.top, r.right, r.bottom, r.colour);
}

}  // namespace nebw
