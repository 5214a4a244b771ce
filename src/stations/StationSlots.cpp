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
    for (auto& r : records_) r = start;
    TxLast = 0;
    TxCurrent = 0;
    AntLoadError.clear();
}

}  // namespace nebw
