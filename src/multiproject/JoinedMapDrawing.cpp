/*
 * Turns the joined map's entry lists into colours and paints them. LegendColour has to be set
 * first, because the classification looks up each cell's colour there, by field band or by quality
 * class. Classifying works row by row on several threads and fills a flat colour array and the
 * study image; painting then needs just that array, which must hold gridSize * gridSize colours.
 */
#include "multiproject/JoinedMapDrawing.h"

#include "core/ParallelRows.h"

#include <cmath>

namespace nebw {

// The leading space stands where a minus sign would, so captions append the text directly: 90
// gives "> 90" and -5 gives ">-5".
std::string LegendThresholdText(int value) {
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

JoinedLegend JoinedMapLegend(const LevelScaleTable& levels, int qualityMode) {
    JoinedLegend legend;
    if (qualityMode != 0) {
        legend.title = "Quality";
        legend.captions = {"S/I OK", "S/I Fault - GI OK", "S/I Fault - GI Fault"};
        for (int i = 0; i < 3; ++i) legend.swatches.push_back(levels.LevelScaleColour(26 + i));
        return legend;
    }
    const std::string unit = " dB\xC2\xB5V/m";
    std::array<std::string, 5> s;
    for (int i = 1; i <= 4; ++i) s[static_cast<std::size_t>(i)] = LegendThresholdText(levels.LevelScaleValue(i));
    legend.title = "Field Strength";
    legend.captions = {">" + s[1] + unit, s[2] + " to" + s[1] + unit, s[3] + " to" + s[2] + unit,
                       s[4] + " to" + s[3] + unit, "<" + s[4] + unit};
    for (int i = 1; i <= 4; ++i) legend.swatches.push_back(levels.LevelScaleColour(i));
    legend.swatches.push_back(kJoinedEmptyColour);
    return legend;
}

// The indices are those JoinedCellColour looks up: 0 for sea, 1 to 4 for the field bands or 1 to 3
// for quality class plus one, 5 for the weakest. Quality mode leaves entry 4 as it was and does
// not look it up.
void SetJoinedLegendColours(std::array<std::int32_t, kLegendColours>& LegendColour, const LevelScaleTable& levels,
                            int qualityMode) {
    LegendColour[0] = levels.LevelScaleColour(kScaleSea);
    if (qualityMode != 0) {
        for (int i = 1; i <= 3; ++i) LegendColour[static_cast<std::size_t>(i)] = levels.LevelScaleColour(25 + i);
        LegendColour[9] = kJoinedEmptyColour;
    } else {
        for (int i = 1; i <= 4; ++i) LegendColour[static_cast<std::size_t>(i)] = levels.LevelScaleColour(i);
    }
    LegendColour[5] = kJoinedBand5Colour;
}

// The order of the tests settles shared thresholds. With 90, 70, 50 and 30, a field of 90 or 70
// gives band 2, 69.9 gives 3, 30 gives 4 and 29.9 gives 5.
int FieldBand(double best, int L1, int L2, int L3, int L4) {
    if (best > L1) return 1;
    if (L2 <= best && best <= L1) return 2;
    if (L3 <= best && best <= L2) return 3;
    if (L4 <= best && best <= L3) return 4;
    return 5;
}

JoinedDrawSettings JoinedDrawSettingsOf(const OptionSet& options, int qualityMode) {
    JoinedDrawSettings s;
    s.qualityMode = qualityMode;
    s.L1 = options.levels.LevelScaleValue(1);
    s.L2 = options.levels.LevelScaleValue(2);
    s.L3 = options.levels.LevelScaleValue(3);
    s.L4 = options.levels.LevelScaleValue(4);
    s.CofdmCN = options.cofdm.CofdmCN;
    s.CofdmGiTime = options.cofdm.CofdmGiTime;
    return s;
}

namespace {

// The first entry holding the highest field above -99; -1 when none.
int BestEntry(std::span<const JoinedCellEntry> entries, float& best) {
    best = -99;
    int b = -1;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const float f = static_cast<float>(entries[k].Field());
        if (f > best) {
            best = f;
            b = static_cast<int>(k);
        }
    }
    return b;
}

}  // namespace

int CofdmQualityClass(std::span<const JoinedCellEntry> entries, const JoinedDrawSettings& settings) {
    float best = -99;
    const int b = BestEntry(entries, best);
    if (b < 0 || best < static_cast<float>(settings.L4)) return -1;
    const std::size_t n = entries.size();
    std::vector<float> F(n), D(n), Fr(n);
    std::vector<int> P(n);
    for (std::size_t k = 0; k < n; ++k) {
        F[k] = static_cast<float>(entries[k].Field());
        D[k] = static_cast<float>(entries[k].Delay());
        Fr[k] = static_cast<float>(entries[k].FreqMHz);
        P[k] = entries[k].Polarization;
    }
    const std::size_t bb = static_cast<std::size_t>(b);
    const auto required = [&](std::size_t m) -> float {
        if (Fr[bb] != Fr[m]) return 999.0f;
        if (P[bb] == 2 || P[m] == 2 || P[bb] == P[m]) return settings.CofdmCN;
        return settings.CofdmCN + 15.0f;
    };
    // How far the best field clears entry m beyond the required ratio: 60 against 50 at the same
    // frequency and polarisation, with CofdmCN 15, gives -5.
    const auto margin = [&](std::size_t m) { return best - F[m] - required(m); };
    std::size_t e = bb;
    float t = D[bb];
    // The guard interval starts at the earliest arrival among the best entry and those with a
    // negative margin; an entry weak enough does not move it.
    for (std::size_t m = 0; m < n; ++m)
        if (margin(m) < 0 && D[m] < t) {
            e = m;
            t = D[m];
        }
    const float window = static_cast<float>(settings.CofdmGiTime) + D[e];
    // With the best entry at 50 µs, a strong one at 20 µs and a guard time of 28 µs, the window
    // closes at 48 µs, before the best arrives: class 2 at once.
    if (window < D[bb]) return 2;
    int worst = 0;
    for (std::size_t m = 0; m < n; ++m) {
        if (m == bb) continue;
        int cls = 0;
        // A margin of exactly 0 counts as a fault here, though it did not move the window's start
        // above. An arrival exactly at the window's end counts as outside.
        if (!(margin(m) > 0)) cls = window > D[m] ? 1 : 2;
        if (cls > worst) worst = cls;
    }
    return worst;
}

std::int32_t JoinedCellColour(std::span<const JoinedCellEntry> entries, const JoinedDrawSettings& settings,
                              const std::array<std::int32_t, kLegendColours>& LegendColour) {
    if (entries.empty()) return kJoinedEmptyColour;
    if (settings.qualityMode != 0) {
        const int cls = CofdmQualityClass(entries, settings);
        if (cls >= 0) return LegendColour[static_cast<std::size_t>(cls + 1)];
        float best = -99;
        BestEntry(entries, best);
        return best < 0 ? LegendColour[0] : LegendColour[5];
    }
    double best = -99;
    for (const JoinedCellEntry& e : entries)
        if (e.Field() > best) best = e.Field();
    // Station fields are stored as 0 or more, so a negative best means the cell holds sea entries
    // alone; one station entry lifts it to a band.
    if (best < 0) return LegendColour[0];
    return LegendColour[static_cast<std::size_t>(FieldBand(best, settings.L1, settings.L2, settings.L3, settings.L4))];
}

void ClassifyJoinedMap(const JoinedMap& map, int gridSize, const JoinedDrawSettings& settings,
                       const std::array<std::int32_t, kLegendColours>& LegendColour, std::vector<std::int32_t>& colours,
                       StudyImageGrid& StudyImage, int workers) {
    const int n = gridSize < 0 ? 0 : gridSize;
    colours.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), kJoinedEmptyColour);
    StudyImage.Resize(n + 6);
    RunParallelRows(
        n,
        [&](int y) {
            for (int x = 0; x < n; ++x) {
                const std::int32_t c = JoinedCellColour(map.Cell(x, y), settings, LegendColour);
                colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)] = c;
                // The test compares colours, not classes: a band sharing the sea's colour also
                // becomes 0.
                StudyImage.At(x, y) = (c == LegendColour[0] || c == LegendColour[5]) ? 0 : c;
            }
        },
        {}, {}, workers);
}

void PaintJoinedMap(PixelSurface& picture, const std::vector<std::int32_t>& colours, int gridSize, double cellPixels) {
    const int n = gridSize;
    // Each edge is rounded from its cell index, not summed from widths, so errors do not add up
    // and neighbours share an edge: at 1.5 pixels per cell the edges are 0, 2, 3, 4, 6.
    const auto edge = [cellPixels](double cells) { return static_cast<int>(std::nearbyint(cells * cellPixels)); };
    for (int y = 0; y < n; ++y) {
        // Row 0 is the southernmost, so it lands at the bottom: with 200 cells of 4 pixels it
        // spans 796 to 800.
        const int top = edge(n - y - 1);
        const int bottom = edge(n - y);
        int x = 0;
        while (x < n) {
            const std::int32_t c =
                colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)];
            int end = x + 1;
            while (end < n &&
                   colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(end)] == c)
                ++end;
            picture.FillRect(edge(x), top, edge(end), bottom, c);
            x = end;
        }
    }
}

}  // namespace nebw
