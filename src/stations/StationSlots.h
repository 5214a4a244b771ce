#pragma once
// The transmitter slots: the table of stations every computation, painter and file reads by slot
// index. Slots 0..19 hold the project's transmitters, slot 20 is the station editor's antenna
// scratch slot (an antenna file chosen in the editor is loaded there until the slot is committed).
// Beside its fields every slot owns the antenna tables that pattern loading fills.

#include "core/Transmitter.h"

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

// One transmitter slot: the radio values the field computation reads (TransmitterRecord: position,
// frequency, power, gain, losses, antenna orientation and heights), then the rest. Gains are held
// in the unit that TxGainIsDbi names (1 dBi, 0 dBd); the editor shows them in dBd.
struct StationRecord : TransmitterRecord {
    std::string TxStationName;               // upper case; key of the stations file
    std::string TxSiteName;                  // upper case
    float TxGroundElev = 0;                  // m asl as typed or from the site file; 0 = not given
    std::int32_t TxRadiusKm = 100;           // study radius
    std::string TxBroadcaster;
    std::string TxChannel = "FM";            // channel or block name; "FM" for radio
    std::int16_t TxOffsetClass = 0;          // TV offset: 0 none, 1 non precision, 2 precision
    bool TxStereo = true;
    std::string TxAntennaName = kIsotropicAntennaName;  // pattern file name without ".pat"
    std::int16_t TxGainIsDbi = 1;
    std::string TxAntennaDir;                // folder of the pattern file, no trailing "/"
    std::string TxPatternText = kPatternNotLoaded;  // whole pattern text as loaded (UTF-8)
    std::int32_t TxColour = kColourNotSet;   // red + 256 green + 65536 blue
};

// The 21 slots with their tables, for the whole run.
struct StationSlots final : TransmitterTable {
    StationSlots();

    // Slot im, 0..20; any other index throws std::out_of_range.
    StationRecord& Slot(int im);
    const StationRecord& Slot(int im) const;
    AntennaPattern& Pattern(int im);
    const AntennaPattern& Pattern(int im) const override;
    const TransmitterRecord& Transmitter(int slot) const override;

    // Start values of every slot, with the program folder's antenna folder as the pattern folder.
    // The antenna tables keep their contents: only pattern loading writes them.
    void SetStartValues(const std::string& appPath);
    // The default transmitter system the main window loads with (slots 0..19): the radio values,
    // heights, study radius, antenna and broadcaster back to a new slot's, patterns read from
    // `antennaFolder`. Positions, names, colours and loaded patterns stay.
    void SetDefaultSystem(const std::string& antennaFolder);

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
