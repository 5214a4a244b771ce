/*
 * Moves slot 0's broadcaster and antenna between the station table and the settings file through a
 * small intermediate record, so the settings code works on copies and the slot changes only after
 * a load that goes on.
 */
#include "stations/StationSettings.h"

#include "stations/AntennaPatterns.h"

namespace nebw {

SettingsSlot0 SettingsSlot0Of(const StationRecord& slot) {
    return {slot.TxBroadcaster, slot.TxAntennaDir, slot.TxAntennaName};
}

void SaveINI(const Settings& settings, const StationSlots& stations, const std::string& appPath) {
    SaveINI(settings, SettingsSlot0Of(stations.Slot(0)), appPath);
}

SettingsLoadResult LoadINI(Settings& settings, StationSlots& stations, const std::string& appPath,
                           UserInteraction& ui) {
    SettingsSlot0 slot0 = SettingsSlot0Of(stations.Slot(0));
    const SettingsLoadResult result = LoadINI(settings, slot0, appPath, ui,
                                              [&ui](const std::string& folder) { FixAntennaFileNamesAtStart(folder, ui); });
    // Leaving before slot 0 is written keeps its present station when the program is to end.
    if (result.Status == SettingsLoadStatus::EndProgram) return result;
    StationRecord& slot = stations.Slot(0);
    slot.TxBroadcaster = slot0.TxBroadcaster;
    slot.TxAntennaDir = slot0.TxAntennaDir;
    // Name and folder must be in the slot before LoadAntenna, which is told only the slot index.
    slot.TxAntennaName = kIsotropicAntennaName;
    LoadAntenna(stations, 0, appPath, false, ui);
    return result;
}

}  // namespace nebw
