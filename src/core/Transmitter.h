#pragma once
// What the field computation reads of a transmitter: its position, heights, radio values and
// antenna tables. The station slots hold one of each per slot and hand them out through
// TransmitterTable, so the computation needs nothing of the stations subsystem.

#include <array>
#include <cstddef>
#include <cstdint>

namespace nebw {

// The index into a table of `count` entries; throws std::out_of_range naming `what` otherwise.
std::size_t CheckedIndex(int index, int count, const char* what);

// The radio part of a transmitter slot. Gains are held in the unit that the slot's TxGainIsDbi
// names (1 dBi, 0 dBd).
struct TransmitterRecord {
    double TxLon = 0;                        // arc-seconds, east positive
    double TxLat = 0;                        // arc-seconds, north positive
    double TxFreqMHz = 98.0;
    double TxPowerW = 1000;
    float TxMiscLoss = 0.5f;                 // dB subtracted from the field
    float TxDelayUs = 0;                     // the station's own network delay
    double TxGain = 0;                       // dB
    std::int16_t TxPolarization = 0;         // 0 vertical, 1 horizontal, 2 dual
    std::int16_t TxRotation = 0;             // degrees from north of the pattern's 0 degrees
    double TxTilt = 0;                       // degrees
    float TxHeightAgl = 20;                  // antenna height above ground, m
    float TxHeightAsl = 0;                   // derived: antenna height above sea level, m

    bool operator==(const TransmitterRecord&) const = default;
};

// Relative power of the horizontal pattern per whole degree 0..359, clockwise from the antenna's
// reference direction. Entries read 0 until a pattern is loaded; a loaded pattern never leaves 0.
class HorizontalPowerTable {
public:
    static constexpr int kDegrees = 360;
    double& AtDegree(int degree);
    double AtDegree(int degree) const;
    bool operator==(const HorizontalPowerTable&) const = default;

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
    bool operator==(const VerticalFieldMatrix&) const = default;

private:
    std::array<double, static_cast<std::size_t>(kAzimuths) * kRows> field_{};
};

// Depression angle in degrees of a row of the vertical table.
double VerticalRowDepression(int row);

// The antenna tables of one slot; only pattern loading writes them.
struct AntennaPattern {
    HorizontalPowerTable HorizontalPatternTable;
    VerticalFieldMatrix AntennaMatrix;

    bool operator==(const AntennaPattern&) const = default;
};

// The transmitters by slot index, as the field computation reads them. Both throw
// std::out_of_range for an index outside the table.
class TransmitterTable {
public:
    virtual const TransmitterRecord& Transmitter(int slot) const = 0;
    virtual const AntennaPattern& Pattern(int slot) const = 0;

protected:
    TransmitterTable() = default;
    TransmitterTable(const TransmitterTable&) = default;
    TransmitterTable& operator=(const TransmitterTable&) = default;
    ~TransmitterTable() = default;
};

}  // namespace nebw
