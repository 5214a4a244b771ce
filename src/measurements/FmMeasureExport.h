#pragma once
// The FM viewer's exports of a loaded log: the five-field text export, the three-field "xyz"
// export and misure.kml. One walk computes a MeasureExportRow per sample number; the writers turn
// the rows into their file. Files are replaced only through a complete temporary file.

#include "measurements/FmMeasureMap.h"
#include "measurements/FmSampleStore.h"

#include <string>
#include <vector>

namespace nebw {

struct MeasureExportRow {
    int n = 0;             // sample number
    double longitude = 0;  // arc-seconds, 0 when the sample has none
    double latitude = 0;
    float level = 0;       // dBµV/m after K, filters and smoothing (less the reference in a
                           // difference text export)
    float sn = 0;          // dB
    double frequency = 0;  // MHz
    bool placemark = false;  // the KML export writes this row
};

// The text exports' walk, or the KML export's: in the KML walk a slot takes part in the
// all-frequency rows only where the sample has a position in it, the frequency of a
// single-frequency row is the slot's whatever the S/N, and the reference level is never
// subtracted.
enum class FmExportWalk { Text, Kml };

// Rows for sample numbers 1..MisLastSample. In a single-frequency walk without "Differenza" each
// row's level is stored in MisRefLevel. Throws std::out_of_range when the single-frequency slot
// lies outside 0..410.
std::vector<MeasureExportRow> MeasureExportWalk(const FmSampleStore& store, const FmViewSettings& settings,
                                                FmReferenceLevels& MisRefLevel, FmExportWalk walk);

// MeasureTxtExport: one line per row, "+000.000000;+000.000000;000;000;000.000" (longitude and
// latitude in degrees, level, S/N, frequency or 0 when the S/N is below 10), CR LF line ends.
std::string MeasureTxtExportText(const std::vector<MeasureExportRow>& rows);
// MeasureXyzExport: the line "4", then "000.0#####;00.0#####;000" per row.
std::string MeasureXyzExportText(const std::vector<MeasureExportRow>& rows);

// S/N style of a placemark by the S/N rounded down: RF00 above 35, RF01 25..35, RF02 15..24,
// RF03 below 15 (negative values included).
std::string MeasureKmlStyle(float sn);
// misure.kml (UTF-8, CR LF): the header, the four styles whose icons are 1.png..4.png of the
// program folder `appPath`, one placemark line per row that has one, the closing lines.
std::string MeasureKml(const std::vector<MeasureExportRow>& rows, const std::string& appPath);

// Writers through a complete temporary file; throw FileError, leaving an older file whole.
void WriteMeasureTxtExport(const std::string& path, const std::vector<MeasureExportRow>& rows);
void WriteMeasureXyzExport(const std::string& path, const std::vector<MeasureExportRow>& rows);
inline constexpr const char* kMeasureKmlFileName = "misure.kml";
// Writes MeasFolder/misure.kml and returns its path.
std::string WriteMeasureKml(const std::string& MeasFolder, const std::vector<MeasureExportRow>& rows,
                            const std::string& appPath);

}  // namespace nebw
