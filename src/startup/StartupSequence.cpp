/*
 * Holds small, independent start-up decisions that keep no state between calls; only the updater
 * removal touches the disk.
 */
#include "startup/StartupSequence.h"

#include "core/MapWindow.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <algorithm>
#include <filesystem>

namespace nebw {

void RemoveLeftOverUpdater(const std::string& appPath) noexcept {
    const std::filesystem::path path = JoinPath(appPath, kUpdaterFileName);
    // symlink_status looks at the link itself, so a symbolic link of this name is left alone; the
    // error_code overloads report failures without throwing out of a noexcept function.
    std::error_code ec;
    // Unlinking ignores the file's own read-only mode.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) std::filesystem::remove(path, ec);
}

std::optional<std::string> FindSavedPrinter(const std::vector<std::string>& installedPrinters,
                                            const std::string& currentPrinter) {
    const auto it = std::find(installedPrinters.begin(), installedPrinters.end(), currentPrinter);
    if (it == installedPrinters.end()) return std::nullopt;
    return *it;
}

void ApplyStartMapDefaults(MapWindow& map) {
    if (map.MapScale == 0) map.MapScale = 200000;
    map.MapGridSize = 200;
}

double SplashWaitSeconds(double timeOfDaySeconds) {
    const double startSecond = RoundHalfEven(timeOfDaySeconds);
    // At 10.3 the nearest second is 10, leaving 0.2; at 11.5 it is 12, leaving 1.0.
    return std::max(0.0, startSecond + 0.5 - timeOfDaySeconds);
}

}  // namespace nebw
