#pragma once
// What the start-up sequence decides, apart from its windows: the left-over updater, the start
// window's wait, the saved printer, the map defaults, and the state the start window keeps for
// the whole run (the program end reads it to put things back).

#include "startup/NumberSeparators.h"
#include "startup/SingleInstance.h"

#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct MapWindow;

// The updater the update check downloads into the program folder; a copy left by an update is
// deleted at the next start.
inline constexpr const char* kUpdaterFileName = "nebw_update.exe";

// Kept by the start window from its load to the end of the program.
struct StartupState {
    SingleInstanceLock instanceLock;   // held for the whole run
    KeptSeparators separators;         // Orig_LOCALE_SDECIMAL ... of SetDecimalSeparator
    bool UnpackBusy = false;           // the second half of the sequence is running
    std::string AppSavedPrinter;       // device name of the default printer at start; empty: none
    std::string CurrentPrinter;        // the printer the program prints on now; empty: the default
};

// Deletes appPath/nebw_update.exe when it is there, read-only or not. A file that cannot be
// deleted (a permission, a read-only medium) is left for the next start; never fails.
void RemoveLeftOverUpdater(const std::string& appPath) noexcept;

// The first installed printer, in the system's order, whose name equals (exactly) the name of
// the printer in effect; nullopt when none does (no printer installed, no default printer).
std::optional<std::string> FindSavedPrinter(const std::vector<std::string>& installedPrinters,
                                            const std::string& currentPrinter);

// MapScale 0 becomes 200000; MapGridSize is always 200.
void ApplyStartMapDefaults(MapWindow& map);

// The start window stays until the time of day passes its nearest whole second (halves to even)
// plus half a second: between 0 and 1 second. Seconds still to wait, given the time of day in
// seconds since midnight. The caller waits on a steady clock, so a wait across midnight ends too.
double SplashWaitSeconds(double timeOfDaySeconds);

}  // namespace nebw
