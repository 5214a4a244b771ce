/*
 * Turns the loaded samples of one ensemble into a coloured track and the texts that go with it,
 * holding no state between calls. The viewer's boxes are checked first by the refusal function,
 * because the drawing takes 0 for a text it can't read. The drawing then picks the ensemble and
 * transmitter, lets the legend fill in the class colours, and walks the samples in number order.
 * Each sample gets a value, then a position test, then a colour, and is added to the access text,
 * the export rows and, where close enough to the last one, the segments.
 */
#include "measurements/DabMapDrawing.h"

#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "measurements/DabLogReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nebw {

namespace {

std::array<double, 4> Thresholds(const std::array<std::string, 4>& texts) {
    std::array<double, 4> t{};
    for (std::size_t i = 0; i < 4; ++i) t[i] = BoxNumber(texts[i]).value_or(0);
    return t;
}

// Counts characters of UTF-8 text, not bytes: the lead byte tells how far to step, so a cut never
// falls inside a multi-byte character.
std::string FirstChars(const std::string& s, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < s.size(); ++n) {
        const unsigned char u = static_cast<unsigned char>(s[at]);
        at += u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
    }
    // A character cut short at the end of the text can carry the step past it, hence the limit to
    // the size.
    return s.substr(0, std::min(at, s.size()));
}

// The log's name: after the last folder separator, without its last four characters.
std::string LogName(const std::string& path) {
    // Both separators count: "logs/run1.txt" gives "run1". A name of four characters or fewer
    // gives an empty text.
    const std::size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

// Builds the legend and, in the class displays only, also overwrites classColours: 0 to 4 from the
// controls and 5 with 0. Best-server mode returns earlier and leaves them as they came. tiiCount
// must not exceed 10, the size of Bsc and Bsn.
DabLegend Legend(const DabViewControls& c, std::array<std::int32_t, 6>& classColours, int tiiCount,
                 const std::string& tiiText) {
    DabLegend l;
    switch (c.display) {
        case DabDisplay::PWR: l.title = "Field"; break;
        case DabDisplay::CNR: l.title = "CNR"; break;
        case DabDisplay::MER: l.title = "MER"; break;
        case DabDisplay::TII: l.title = "TII " + tiiText; break;
    }
    if (c.BsEna) {
        l.title = "Best Server";
        for (int i = 0; i < tiiCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            l.colours[k] = c.Bsc[k];
            l.captions[k] = FirstChars(c.Bsn[k], 18);
            l.visible[k] = true;
        }
        return l;
    }
    // The captions use the box texts as typed, from the same set that later classes the values.
    const std::array<std::string, 4>& T = c.display == DabDisplay::PWR ? c.TvL : c.Tv;
    l.captions[0] = "> " + T[0] + " dB";
    l.captions[1] = T[1] + " to " + T[0] + " dB";
    l.captions[2] = T[2] + " to " + T[1] + " dB";
    l.captions[3] = T[3] + " to " + T[2] + " dB";
    l.captions[4] = "< " + T[3] + " dB";
    for (std::size_t i = 0; i < 5; ++i) {
        l.visible[i] = true;
        l.colours[i] = c.Tc[i];
        classColours[i] = c.Tc[i];
    }
    classColours[5] = 0;
    return l;
}

}  // namespace

std::string ColoreLongToHex(std::int32_t colore) {
    // Room for "#", six digits and the closing zero. The masks keep each part to two digits even
    // for a negative colour, whose remainders are negative. 0x0080FF gives "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(colore % 256 & 0xFF),
                  static_cast<unsigned>(colore / 256 % 256 & 0xFF), static_cast<unsigned>(colore / 65536 % 256 & 0xFF));
    return text;
}

// The tests run from the top, so a value on a shared bound takes the upper class: with 90, 80, 70,
// 60, the value 80 is class 1 and 60 is class 3. A number failing one lower bound lies under the
// next upper one, so some test holds for it in any threshold order; `last` comes back only for
// NaN.
int DabLevelClass(double v, const std::array<double, 4>& T, int last) {
    if (v > T[0]) return 0;
    if (T[1] <= v && v <= T[0]) return 1;
    if (T[2] <= v && v <= T[1]) return 2;
    if (T[3] <= v && v <= T[2]) return 3;
    if (v < T[3]) return 4;
    return last;
}

std::string MisureAccessNumber(double value) {
    const std::string text = NumberText(value);
    return value < 0 ? text : " " + text;
}

namespace {
// Shared by the check and the drawing, so both read the Kc text under the same quantity and type.
NumberBoxText KcBox(const std::string& text) { return {"Kc Antenna", text, Quantity::FieldCorrection, false, BoxType::Single}; }
}  // namespace

// Both threshold sets are checked whatever the display, since best-server mode also reads the
// fourth CNR box as its floor.
std::optional<std::string> DabViewBoxesRefusal(const DabViewControls& c) {
    std::vector<NumberBoxText> boxes = {KcBox(c.kc),
                                        {"Dist.Sensib", c.sens, Quantity::TrackGap, false, BoxType::Single}};
    for (std::size_t i = 0; i < c.Tv.size(); ++i)
        boxes.push_back({"CNR " + std::to_string(i + 1), c.Tv[i], Quantity::CofdmCn, false, BoxType::Single});
    for (std::size_t i = 0; i < c.TvL.size(); ++i)
        boxes.push_back({"Field " + std::to_string(i + 1), c.TvL[i], Quantity::FieldStrength, false, BoxType::Single});
    return NotANumberMessage(boxes);
}

DabDrawing DrawDabMeasurements(const DabSampleSet& store, const DabViewControls& c, const MapWindow& map,
                               double MapCellPixels, const std::array<std::int32_t, 6>& classColours) {
    DabDrawing d;
    d.DabClassColours = classColours;
    // Held to the ten places of the best-server colours and captions.
    const int tiiCount = std::min(static_cast<int>(c.tiiEntries.size()), 10);

    // Selection: the receiver program's layout draws the chosen ensemble (the first when none is
    // chosen; ensemble 0 when there is no list at all) and the chosen TII transmitter.
    int e = 0, tSel = 0;
    std::string eidText, tiiText;
    if (LeadingNumber(c.FileCk) != 0) {
        if (c.eidIndex >= 0 && c.eidIndex < static_cast<int>(c.eidEntries.size())) {
            e = c.eidIndex;
        } else if (!c.eidEntries.empty()) {
            // e stays 0 here, so the first ensemble is drawn in this same pass while the viewer is
            // told to select it.
            d.selectEid = 0;
        }
        if (c.tiiIndex >= 0 && c.tiiIndex < tiiCount) tSel = c.tiiIndex;
    }
    // Keeps the index within the ensembles kept per sample, even if the list is longer.
    e = std::min(e, kDabEnsembleListSize - 1);
    d.ensemble = e;
    if (e < static_cast<int>(c.eidEntries.size())) eidText = c.eidEntries[static_cast<std::size_t>(e)];
    if (c.tiiIndex >= 0 && c.tiiIndex < static_cast<int>(c.tiiEntries.size()))
        tiiText = c.tiiEntries[static_cast<std::size_t>(c.tiiIndex)];

    // Must come before the loop, which reads the class colours this call sets.
    d.legend = Legend(c, d.DabClassColours, tiiCount, tiiText);

    // The boxes have passed DabViewBoxesRefusal.
    const double gapLimit = BoxNumber(c.sens).value_or(0);
    const double kc_Ant = BoxValue(KcBox(c.kc)).value_or(0);
    const std::array<double, 4> T = Thresholds(c.display == DabDisplay::PWR ? c.TvL : c.Tv);
    // The best-server C/N floor.
    const double floor = BoxNumber(c.Tv[3]).value_or(0);
    const int N = map.MapGridSize;
    const double edge = N * MapCellPixels;

    // Both carry over from sample to sample: where no transmitter qualifies, or C/N is not above
    // the floor, the previous server stays, starting from 0.
    int server = 0, lastClass = 0;
    double prevX = 0, prevY = 0, prevLat = 0, prevLon = 0;
    const int last = std::min(store.SampleCount, DabSampleSet::kLastSample);
    for (int n = 1; n <= last; ++n) {
        double value = 0;
        if (c.BsEna) {
            double best = -999;
            const double cnr = store.SampleCnr(n, e);
            for (int t = 0; t < tiiCount; ++t) {
                // Only a transmitter heard at the sample competes: an empty slot reads 0 and
                // would win over transmitters heard with a negative C/N.
                if (store.SampleTiiCode(n, e, t).empty()) continue;
                const double v = store.SampleTiiValue(n, e, t);
                // Strictly greater, so a tie goes to the earlier slot: 12, 15, 15 gives server 1.
                if (v > best && cnr > floor) {
                    best = v;
                    server = t;
                }
            }
            value = server;
        } else {
            switch (c.display) {
                case DabDisplay::PWR:
                    value = store.SampleField(n, e);
                    d.DabValueLabel = "PWR";
                    break;
                case DabDisplay::MER:
                    value = store.SampleMer(n, e);
                    d.DabValueLabel = "MER";
                    break;
                case DabDisplay::CNR:
                    value = store.SampleCnr(n, e);
                    d.DabValueLabel = "C/N";
                    break;
                case DabDisplay::TII:
                    value = store.SampleTiiValue(n, e, tSel);
                    d.DabValueLabel = "TII " + DabTiiCodeCaption(store.SampleTiiCode(n, e, tSel)) + " - C/N";
                    break;
            }
        }

        const double lonDeg = store.SampleLon(n, e), latDeg = store.SampleLat(n, e);
        const double lon = lonDeg * 3600, lat = latDeg * 3600;
        // Written as a negation so that NaN is dropped along with zero and negative positions. A
        // dropped sample leaves the previous point as it was, so the track can run across it.
        if (!(lon > 0 && lat > 0)) continue;
        ++d.DabDrawnCount;

        const GridPoint g = GeoToPixel(map, lon, lat);
        const double x = g.x * MapCellPixels;
        // Grid rows count upwards and picture rows downwards, so g.y equal to N lands on row 0.
        const double y = (N - g.y) * MapCellPixels;
        DabDrawnSample s;
        s.n = n;
        if (c.BsEna) {
            s.colour = c.Bsc[static_cast<std::size_t>(server)];
        } else {
            // A level of -80 with Kc 16.3 becomes 43.3; the thresholds, the texts and the export
            // all use the corrected value.
            if (c.display == DabDisplay::PWR) value = value + 107 + kc_Ant;
            lastClass = DabLevelClass(value, T, lastClass);
            // Exactly 0 takes class 5, the colour the legend set to 0. For field strength the test
            // sees the corrected value, so a stored level of 0 does not fall here.
            s.cls = value == 0 ? 5 : lastClass;
            s.colour = d.DabClassColours[static_cast<std::size_t>(s.cls)];
        }
        s.value = value;
        // Positions go here in arc-seconds, latitude first, while the export row below takes
        // degrees, longitude first.
        d.misureaccess += MisureAccessNumber(value) + "\t" + MisureAccessNumber(lat) + "\t" + MisureAccessNumber(lon) +
                          "\t" + MisureAccessNumber(n) + "\t" + MisureAccessNumber(value) + "\r\n";
        if (x < edge && y < edge) {
            const double gap = std::sqrt((lat - prevLat) * (lat - prevLat) + (lon - prevLon) * (lon - prevLon));
            // The gap is in arc-seconds and the limit itself still joins: differences of 6 and 8
            // make 10, which passes a limit of 10. A previous coordinate of 0 stands for no
            // earlier point, so the first sample starts no segment.
            if (gap <= gapLimit && prevX != 0 && prevY != 0) {
                d.segments.push_back({prevX, prevY, x, y, s.colour});
                s.segment = true;
            }
            prevX = x;
            prevY = y;
        }
        prevLat = lat;
        prevLon = lon;
        d.rows.Add({lonDeg, latDeg, ColoreLongToHex(s.colour), value});
        d.samples.push_back(s);
    }

    d.panel.logName = LogName(c.fileloaded);
    // selectEid is 0 only when the list has entries, so front() has one to return.
    d.panel.eidText = d.selectEid == 0 ? c.eidEntries.front() : eidText;
    d.panel.tiiShown = c.display == DabDisplay::TII;
    d.panel.tiiText = tiiText;
    return d;
}

}  // namespace nebw
