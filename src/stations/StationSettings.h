#pragma once
// The settings file together with transmitter slot 0, whose broadcaster and antenna it keeps:
// copies between the slot and the file's slot-0 record around SaveINI and LoadINI.

#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"

#include <string>

namespace nebw {

class UserInteraction;

// What the settings file keeps of a slot.
SettingsSlot0 SettingsSlot0Of(const StationRecord& slot);

// Writes the whole settings file from settings and slot 0 (broadcaster, antenna folder and name).
// Throws FileError; the old file then stays whole.
void SaveINI(const Settings& settings, const StationSlots& stations, const std::string& appPath);

// Reads the settings file into settings and slot 0 (see LoadINI in startup/SettingsFile.h): slot 0
// gets the broadcaster and the antenna folder, the folder's pattern file names are tidied, and
// slot 0's antenna becomes "ISOTROPIC" and its pattern is loaded. The caller sets PrjService from
// settings.Service, the toolbar from the layer switches and the menu from the result.
// An unreadable file, or a failure to tidy the antenna folder, throws FileError before anything
// changes; with EndProgram nothing changes either.
[[nodiscard]] SettingsLoadResult LoadINI(Settings& settings, StationSlots& stations, const std::string& appPath,
                                         UserInteraction& ui);

}  // namespace nebw
