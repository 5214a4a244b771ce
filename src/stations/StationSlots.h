#pragma once
// The transmitter slots: the table of stations every computation, painter and file reads by slot
// index. Slots 0..19 hold the project's transmitters, slot 20 is the station editor's antenna
// scratch slot (an antenna file chosen in the editor is loaded there until the slot is committed).
// Beside its fields every slot owns the antenna tables that pattern loading fills.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nebw {

inline constexpr int kStationSlotCount = 21;
inline constexpr int kMaxTransmitters = 20;
inline constexpr int kAntennaScratchSlot = 20;

// Pattern text of a slot whose pattern file has not been read yet.
inline constexpr const char* kPatternNotLoaded = "NOPATLOAD";
inline constexpr const char* kIsotropicAntennaName = "ISOTROPIC";
// Station colour meaning "none chosen": white.
inline constexpr std::int32_t kColourNotSet = 0xFFFFFF;

// The antenna folder of the program folder, where pattern files live unless a station names
// another folder.
std::string AntennaFolder(const std::string& appPath);

// One transmitter slot. Gains are held in the unit that TxGainIsDbi names (1 dBi, 0 dBd); the
// editor shows them in dBd.
struct StationRecord {
    std::string TxStationName;               // upper case; key of the stations file
    std::string TxSiteName;                  // upper case
    double TxLon = 0;                        // arc-seconds, east positive
    double TxLat = 0;                        // arc-seconds, north positive
    float TxGroundElev = 0;                  // m asl as typed or from the site file; 0 = not given
    std::int32_t TxRadiusKm = 100;           // study radius
    std::string TxBroadcaster;
    double TxFreqMHz = 98.0;
    std::string TxChannel = "FM";            // channel or block name; "FM" for radio
    std::int16_t TxOffsetClass = 0;          // TV offset: 0 none, 1 non precision, 2 precision
    bool TxStereo = true;
    double TxPowerW = 1000;
    float TxMiscLoss = 0.5f;                 // dB subtracted from the field
    float TxDelayUs = 0;                     // the station's own network delay
    std::string TxAntennaName = kIsotropicAntennaName;  // pattern file name without ".pat"
    std::int16_t TxGainIsDbi = 1;
    std::string TxAntennaDir;                // folder of the pattern file, no trailing "/"
    std::string TxPatternText = kPatternNotLoaded;  // whole pattern text as loaded (UTF-8)
    double TxGain = 0;                       // dB
    std::int16_t TxPolarization = 0;         // 0 vertical, 1 horizontal, 2 dual
    std::int16_t TxRotation = 0;             // degrees from north of the pattern's 0 degrees
    double TxTilt = 0;                       // degrees
    float TxHeightAgl = 20;                  // antenna height above ground, m
    float TxHeightAsl = 0;                   // derived: antenna height above sea level, m
    std::int32_t TxColour = kColourNotSet;   // red + 256 green + 65536 blue
};

// Relative power of the horizontal pattern per whole degree 0..359, clockwise from the antenna's
// reference direction. Entries read 0 until a pattern is loaded; a loaded pattern never leaves 0.
class HorizontalPowerTable {
public:
    static constexpr int kDegrees = 360;
    double& AtDegree(int degree);
    double AtDegree(int degree) const;

private:
    std::array<double, kDegrees> power_{};
};

// Relative field (not squared) of the vertical table: 36 azimuth columns every 10 degrees by 51
// depression rows. Row e stands for the depression angle (degrees below the horizontal)
//   e - 10 for rows 0..10, (e - 10) / 2 for rows 10..30, e - 20 for rows 30..40,
//   2 (e - 30) for rows 40..50.
class VerticalFieldMatrix {
public:
    static constexpr int kAzimuths = 36;
    static constexpr int kRows = 51;
    double& AtAzimuthRow(int azimuth, int row);
    double AtAzimuthRow(int azimuth, int row) const;

private:
    std::array<double, static_cast<std::size_t>(kAzimuths) * kRows> field_{};
};

// Depression angle in degrees of a row of the vertical table.
double VerticalRowDepression(int row);

// The antenna tables of one slot; only pattern loading writes them.
struct AntennaPattern {
    HorizontalPowerTable HorizontalPatternTable;
    VerticalFieldMatrix AntennaMatrix;
};

// The 21 slots with their tables, for the whole run.
struct StationSlots {
    StationSlots();

    // Slot im, 0..20; any other index throws std::out_of_range.
    StationRecord& Slot(int im);
    const StationRecord& Slot(int im) const;
    AntennaPattern& Pattern(int im);
    const AntennaPattern& Pattern(int im) const;

    // Start values of every slot, with the program folder's antenna folder as the pattern folder.
    // The antenna tables keep their contents: only pattern loading writes them.
    void SetStartValues(const std::string& appPath);

    std::int16_t TxLast = 0;     // index of the last transmitter: the count minus one
    std::int16_t TxCurrent = 0;  // the transmitter being edited or studied
    // Path of the pattern file the latest LoadAntenna did not find; empty when it found its file
    // or needed none.
    std::string AntLoadError;

private:
    std::vector<StationRecord> records_;
    std::vector<AntennaPattern> patterns_;  // on the heap: 21 vertical tables are 300 kB
};

}  // namespace nebw
