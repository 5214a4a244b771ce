#pragma once
// The DAB viewer's export table and its two writers (dabmap.kml and dabmap.geojson in the program
// folder). The drawing fills the table, one row per drawn sample in drawing order; the writers read
// it whole after the last sample has been drawn.

#include <string>
#include <vector>

namespace nebw {

struct DabMapRow {
    double Longitude = 0;  // decimal degrees, east positive
    double Latitude = 0;   // decimal degrees, north positive
    std::string Colour;    // "#RRGGBB", upper-case hexadecimal
    double Value = 0;      // the value drawn (dB, or the best server's number)
};

// Rows 1..DabMapRowCount() in drawing order; row i is Rows[i - 1]. Never more than
// DabMapRowCapacity rows: Add refuses the rest.
struct DabMapRows {
    static constexpr int DabMapRowCapacity = 19999;
    std::vector<DabMapRow> Rows;

    int DabMapRowCount() const { return static_cast<int>(Rows.size()); }
    void Clear() { Rows.clear(); }
    bool Add(const DabMapRow& row) {
        if (DabMapRowCount() >= DabMapRowCapacity) return false;
        Rows.push_back(row);
        return true;
    }
};

// Each writer replaces the file at `path` through a complete temporary file. On failure the older
// file stays whole, the function returns false and `error` says why.
bool ExportDabKml(const DabMapRows& rows, const std::string& path, const std::string& label,
                  std::string& error);
bool ExportDabGeoJson(const DabMapRows& rows, const std::string& path, const std::string& label,
                      std::string& error);

// The two documents as the writers write them (UTF-8, CRLF): the KML one with a style per colour in
// the order the colours first occur and folders of 2000 placemarks ("Layer 1", "Layer 2", ...),
// the GeoJSON one a FeatureCollection with one point feature per row. Each point is named
// label + ": " + value ("#0.0") + " dB".
std::string DabMapKmlText(const DabMapRows& rows, const std::string& label);
std::string DabMapGeoJsonText(const DabMapRows& rows, const std::string& label);

// "#RRGGBB" (red first) to the KML colour text "ff" + blue + green + red; a shorter text gives
// shorter pieces.
std::string HexColourToKml(const std::string& colour);

}  // namespace nebw
