#pragma once
// The synthetic sample logs of the program folder's measurement folder (misure/): drives around
// the Strait of Messina whose levels come from the field computation of the sample stations over
// the sample terrain, with seeded noise, written in the layouts the measurement viewers read.
//
//   qirx-messina-milazzo-1.txt, -2.txt  DAB receiver log (QIRX layout), the 12A SFN, cut in two
//   plain-messina-torrefaro.txt         DAB receiver log (plain layout), the 12A SFN
//   stc-messina-taormina.txt            FM drive-test log (STC variant), the five sample FM stations

#include <cstdint>
#include <map>
#include <string>

namespace nebw {

inline constexpr std::uint32_t kMeasureSampleSeed = 20261214;

struct MeasureSampleInput {
    std::string builtApp;   // a built program folder: geo/*.dem tiles, c1546.txt, dn50.txt, n050.txt
    std::string dataApp;    // the authored program folder: stations.sta, site.sit, antenne/
    std::uint32_t seed = kMeasureSampleSeed;
};

// File name -> bytes (Windows-1252, CR LF). Throws std::runtime_error when the terrain or the
// curve table of the built folder, or a sample station, is missing.
std::map<std::string, std::string> MakeMeasureSamples(const MeasureSampleInput& input);

}  // namespace nebw
