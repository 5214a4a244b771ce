/*
 * Turns the samples of a loaded FM log into export rows and formats those rows as semicolon text,
 * xyz text or KML. MeasureExportWalk builds the rows first, from one frequency slot or from the
 * best of the slots that hold samples; the text functions then only format them for the writers.
 * The walks share the reference levels: a single-frequency walk without Check2 fills them and a
 * later text walk with Check2 subtracts them, so the order of walks matters.
 */
#include "measurements/FmMeasureExport.h"

#include "core/Coordinates.h"
#include "core/KmlFile.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nebw {

namespace {

constexpr int kCentreLimit = 45;

bool CentreOutside(std::int32_t centre) { return centre < -kCentreLimit || centre > kCentreLimit; }

// Slots are 0.05 MHz apart from 87.5 MHz: slot 220 gives 98.5 MHz and slot 410 gives 108 MHz.
double SlotMhz(int slot) { return 87.5 + slot * 0.05; }

const FmSampleRow kNoRow{};

// Level and S/N are maximised separately, so one row can show the level of one slot and the
// frequency and S/N of another.
void AllFrequencyRows(const FmSampleStore& store, const FmViewSettings& settings, FmExportWalk walk,
                      std::vector<MeasureExportRow>& rows) {
    const float K = settings.K();
    const std::vector<FmSlotMatch> slots = SlotMatches(store, settings.Combo1);
    float P = 0;
    const int last = std::min(store.MisLastSample, kFmLastSampleNumber);
    for (int s = 1; s <= last; ++s) {
        MeasureExportRow row;
        row.n = s;
        // L and N keep their values when a slot's code does not match; BL and BN already count
        // them, so such a slot changes neither.
        float L = 0, N = 0, BL = 0, BN = 0;
        for (const FmSlotMatch& m : slots) {
            const FmSampleRow* r = m.rows.Row(s);
            if (!r) r = &kNoRow;
            // Skips the slot before its level and S/N count, so in the KML walk a sample's values
            // come only from slots that place it.
            if (walk == FmExportWalk::Kml && !(r->lon > 0 && r->lat > 0)) continue;
            if (row.longitude == 0) row.longitude = r->lon;
            if (row.latitude == 0) row.latitude = r->lat;
            // A missing row has code 0 and so matches a slot whose number is 0; its level is then
            // K alone.
            if (r->pi == m.pi) {
                L = r->level + K;
                N = static_cast<float>(r->sn);
                if (settings.Check3 && CentreOutside(r->center)) L = N = 0;
            }
            if (L > BL) BL = L;
            if (N > BN) {
                BN = N;
                row.frequency = SlotMhz(m.slot);  // the lowest slot reaching the best S/N
            }
        }
        // A drop is softened to the mean: 60 then 40 shows 50. P keeps the unsmoothed 40 for the
        // next sample.
        row.level = BL > 0 && BL < P ? (BL + P) / 2 : BL;
        P = BL;
        row.sn = BN;
        row.placemark = row.longitude > 0 && row.latitude > 0;
        rows.push_back(row);
    }
}

void OneFrequencyRows(const FmSampleStore& store, const FmViewSettings& settings, FmReferenceLevels& MisRefLevel,
                      std::vector<MeasureExportRow>& rows) {
    // Tested on the 64-bit value, before the narrowing below could turn an outside number into a
    // valid slot.
    if (settings.NFreMis < 0 || settings.NFreMis > kFmLastSlot)
        throw std::out_of_range("frequency slot " + std::to_string(settings.NFreMis));
    const int k = static_cast<int>(settings.NFreMis);
    const std::int64_t pi = store.PiNumber(k, settings.Combo1);
    const float K = settings.K();
    float P = 0, Q = 0;
    for (int s = 1; s <= store.MisLastSample; ++s) {
        MeasureExportRow row;
        row.n = s;
        row.frequency = SlotMhz(k);
        const FmSampleRow* r = store.SampleRow(k, s);
        if (!r) r = &kNoRow;
        float L = r->level + K;
        float N = static_cast<float>(r->sn);
        if (settings.Check3 && CentreOutside(r->center)) L = N = 0;
        if (settings.Check5 && r->pi != pi) L = N = 0;
        row.longitude = r->lon;
        row.latitude = r->lat;
        row.level = L > 0 && L < P ? (L + P) / 2 : L;
        P = L;
        // S/N is compared with the smoothed value before it, the level with the unsmoothed one:
        // 40, 20, 10 gives S/N 40, 30, 20 but level 40, 30, 15.
        row.sn = N > 0 && N < Q ? (N + Q) / 2 : N;
        Q = row.sn;
        // With Check2 the stored levels are the reference to subtract and must survive this walk.
        if (!settings.Check2) MisRefLevel.Store(s, row.level);
        row.placemark = row.longitude != 0 && row.latitude != 0;
        rows.push_back(row);
    }
}

std::string Degrees(double arcSeconds, std::string_view pattern) { return FormatNumber(arcSeconds / 3600, pattern); }

// Rounded down to a whole number, plain digits.
std::string WholeNumber(float value) { return FormatSingle(std::floor(value), "0"); }

}  // namespace

std::vector<MeasureExportRow> MeasureExportWalk(const FmSampleStore& store, const FmViewSettings& settings,
                                                FmReferenceLevels& MisRefLevel, FmExportWalk walk) {
    std::vector<MeasureExportRow> rows;
    // A negative count would become a huge size in the cast.
    rows.reserve(static_cast<std::size_t>(std::max(store.MisLastSample, 0)));
    if (settings.Check6) OneFrequencyRows(store, settings, MisRefLevel, rows);
    else AllFrequencyRows(store, settings, walk, rows);
    // Runs after the smoothing, so the means are taken from full levels. A reference of 0 or less
    // counts as none: level 50 with reference 30 gives 20, with reference 0 it stays 50.
    if (walk == FmExportWalk::Text && settings.Check2)
        for (MeasureExportRow& row : rows)
            if (const std::int16_t ref = MisRefLevel.at(row.n); ref > 0) row.level -= ref;
    return rows;
}

std::string MeasureTxtExportText(const std::vector<MeasureExportRow>& rows) {
    std::string text;
    for (const MeasureExportRow& r : rows) {
        text += Degrees(r.longitude, "+000.000000") + ";" + Degrees(r.latitude, "+000.000000") + ";" +
                FormatSingle(r.level, "000") + ";" + FormatSingle(r.sn, "000") + ";" +
                FormatNumber(r.sn < 10 ? 0.0 : r.frequency, "000.000") + "\r\n";
    }
    return text;
}

std::string MeasureXyzExportText(const std::vector<MeasureExportRow>& rows) {
    std::string text = "4\r\n";
    for (const MeasureExportRow& r : rows)
        text += Degrees(r.longitude, "000.0#####") + ";" + Degrees(r.latitude, "00.0#####") + ";" +
                FormatSingle(r.level, "000") + "\r\n";
    return text;
}

std::string MeasureKmlStyle(float sn) {
    // Rounding down first keeps fractions in the lower class: 35.9 counts as 35 and gives RF01,
    // while 36 gives RF00.
    const double n = std::floor(sn);
    if (n > 35) return "RF00";
    if (n >= 25) return "RF01";
    if (n >= 15) return "RF02";
    return "RF03";
}

std::string MeasureKml(const std::vector<MeasureExportRow>& rows, const std::string& appPath) {
    std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<kml xmlns=\"http://earth.google.com/kml/2.0\"\r\n"
                      "><Document>\r\n"
                      "  <name>MISURE STC</name>\r\n"
                      "  <description>QUALITA'</description>\r\n";
    // Style RF0i takes icon i + 1, so RF00 uses 1.png. The path is escaped because a folder name
    // may hold an ampersand.
    for (int i = 0; i < 4; ++i)
        kml += "  <Style id=\"RF0" + std::to_string(i) + "\"><IconStyle><Icon><href>" +
               XmlEscape(JoinPath(appPath, std::to_string(i + 1) + ".png")) +
               "</href><w>100</w><h>100</h></Icon><Scale>0.5</Scale></IconStyle></Style>\r\n";
    for (const MeasureExportRow& r : rows) {
        if (!r.placemark) continue;
        // The seconds in the description are worked back from these formatted texts, so they agree
        // with the coordinates at the end of the line.
        const std::string lon = Degrees(r.longitude, "00.0#######");
        const std::string lat = Degrees(r.latitude, "000.0#######");
        kml += "  <Placemark><styleUrl>#" + MeasureKmlStyle(r.sn) + "</styleUrl><description><![CDATA[" +
               FormatCoord(LeadingNumber(lon) * 3600, 0) + "<br>" + FormatCoord(LeadingNumber(lat) * 3600, 1) +
               "<br>Freq. <b>" + FormatNumber(r.frequency, "#.000") + " MHz</b><br>S/N: <b>" + WholeNumber(r.sn) +
               "</b> db<br>Signal: <b>" + WholeNumber(r.level) + "</b> db\xC2\xB5V/m]]></description><Point><coordinates>" +
               lon + "," + lat + "</coordinates></Point></Placemark>\r\n";
    }
    kml += "</Document>\r\n</kml>\r\n";
    return kml;
}

void WriteMeasureTxtExport(const std::string& path, const std::vector<MeasureExportRow>& rows) {
    ReplaceFileContents(path, MeasureTxtExportText(rows));
}

void WriteMeasureXyzExport(const std::string& path, const std::vector<MeasureExportRow>& rows) {
    ReplaceFileContents(path, MeasureXyzExportText(rows));
}

std::string WriteMeasureKml(const std::string& MeasFolder, const std::vector<MeasureExportRow>& rows,
                            const std::string& appPath) {
    const std::string path = JoinPath(MeasFolder, kMeasureKmlFileName);
    ReplaceFileContents(path, MeasureKml(rows, appPath));
    return path;
}

}  // namespace nebw
