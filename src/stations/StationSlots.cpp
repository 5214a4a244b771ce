/*
 * Keeps the station records and their antenna patterns in two vectors of equal length, so one slot
 * index addresses both. Each accessor passes its index through the same range check. The two
 * resets differ in reach: one replaces whole records in all 21 slots, the other restores chosen
 * fields in the transmitter slots.
 */
#include "stations/StationSlots.h"

#include "core/TextFile.h"

#include <stdexcept>
#include <string>

namespace nebw {

std::string AntennaFolder(const std::string& appPath) { return JoinPath(appPath, "antenne"); }

StationSlots::StationSlots() : records_(kStationSlotCount), patterns_(kStationSlotCount) {}

StationRecord& StationSlots::Slot(int im) { return records_[CheckedIndex(im, kStationSlotCount, "station slot")]; }
const StationRecord& StationSlots::Slot(int im) const {
    return records_[CheckedIndex(im, kStationSlotCount, "station slot")];
}
AntennaPattern& StationSlots::Pattern(int im) { return patterns_[CheckedIndex(im, kStationSlotCount, "station slot")]; }
const AntennaPattern& StationSlots::Pattern(int im) const {
    return patterns_[CheckedIndex(im, kStationSlotCount, "station slot")];
}
const TransmitterRecord& StationSlots::Transmitter(int slot) const {
    return records_[CheckedIndex(slot, kStationSlotCount, "station slot")];
}

void StationSlots::SetStartValues(const std::string& appPath) {
    StationRecord start;
    start.TxAntennaDir = AntennaFolder(appPath);
    // Copying the whole record also clears names and positions and marks the pattern text as not
    // loaded.
    for (auto& r : records_) r = start;
    TxLast = 0;
    TxCurrent = 0;
    AntLoadError.clear();
}

void StationSlots::SetDefaultSystem(const std::string& antennaFolder) {
    const StationRecord start;
    // Stops before slot 20, so an antenna being tried in the editor is left alone.
    for (int slot = 0; slot < kMaxTransmitters; ++slot) {
        StationRecord& s = Slot(slot);
        // Copied field by field because assigning the whole record would wipe the position, names,
        // colour and pattern text.
        s.TxFreqMHz = start.TxFreqMHz;
        s.TxChannel = start.TxChannel;
        s.TxPowerW = start.TxPowerW;
        s.TxMiscLoss = start.TxMiscLoss;
        s.TxAntennaName = start.TxAntennaName;
        s.TxAntennaDir = antennaFolder;
        s.TxGain = start.TxGain;
        s.TxGainIsDbi = start.TxGainIsDbi;
        s.TxRotation = start.TxRotation;
        s.TxTilt = start.TxTilt;
        s.TxDelayUs = start.TxDelayUs;
        s.TxHeightAgl = start.TxHeightAgl;
        s.TxGroundElev = start.TxGroundElev;
        s.TxRadiusKm = start.TxRadiusKm;
        s.TxStereo = start.TxStereo;
        s.TxPolarization = start.TxPolarization;
        s.TxOffsetClass = start.TxOffsetClass;
        s.TxBroadcaster = start.TxBroadcaster;
    }
}

}  // namespace nebw
