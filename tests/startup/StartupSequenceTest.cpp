/*
 * Checks the small separate steps of program start, from the splash wait to the revision shown in
 * captions. The calculating steps run through tables of cases, while the updater tests act on real
 * files in a temporary folder. No test depends on another's result.
 */
#include "startup/StartupSequence.h"

#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "startup/ProgramRevision.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

TEST(SplashWaitSeconds, WaitsUntilHalfASecondPastTheNearestWholeSecond) {
    struct Case { double timeOfDay; double wait; } cases[] = {
        {10.2, 0.3}, {10.7, 0.8}, {10.5, 0.0},  // 10.5 rounds to 10: its half-second has come
        {11.5, 1.0},                            // 11.5 rounds to 12
        {0.0, 0.5}, {86399.4, 0.1},
        {86399.8, 0.7},                         // past midnight on a clock that does not restart
    };
    for (const auto& c : cases) EXPECT_NEAR(SplashWaitSeconds(c.timeOfDay), c.wait, 1e-9) << c.timeOfDay;
}

TEST(FindSavedPrinter, TakesTheInstalledPrinterNamedExactlyAsTheOneInEffect) {
    // The list holds a name differing only in case and an exact duplicate; neither may disturb the
    // match.
    const std::vector<std::string> installed = {"Office", "HP LaserJet", "hp laserjet", "HP LaserJet"};
    struct Case { const char* current; std::optional<std::string> saved; } cases[] = {
        {"HP LaserJet", "HP LaserJet"},
        {"hp laserjet", "hp laserjet"},
        {"HP LASERJET", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FindSavedPrinter(installed, c.current), c.saved) << c.current;
    EXPECT_EQ(FindSavedPrinter({}, "Office"), std::nullopt);  // no printer installed
}

// A scale of 0 counts as missing and becomes 200000, while any other scale here is kept. The grid
// size ends at 200 whether it was 50, 200 or 400.
TEST(ApplyStartMapDefaults, SetsAMissingScaleAndAlwaysTheGridSize) {
    struct Case { double scale; int grid; double scaleAfter; } cases[] = {
        {0, 50, 200000}, {150000, 200, 150000}, {1e6, 400, 1e6},
    };
    for (const auto& c : cases) {
        MapWindow map;
        map.MapScale = c.scale;
        map.MapGridSize = c.grid;
        ApplyStartMapDefaults(map);
        EXPECT_EQ(map.MapScale, c.scaleAfter);
        EXPECT_EQ(map.MapGridSize, 200);
    }
}

TEST(RemoveLeftOverUpdater, DeletesTheUpdaterEvenReadOnlyAndNothingElse) {
    TempFolder app;
    const std::string updater = app.Write(kUpdaterFileName, "MZ");
    // Where a read-only file refuses deletion, as on Windows, the step has to clear that state
    // first; on POSIX the folder's permissions decide.
    fs::permissions(updater, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    app.Write("neb.ini", "settings");
    RemoveLeftOverUpdater(app.Path());
    EXPECT_FALSE(fs::exists(updater));
    EXPECT_TRUE(fs::exists(app.File("neb.ini")));
    RemoveLeftOverUpdater(app.Path());  // nothing left: nothing happens
}

TEST(RemoveLeftOverUpdater, LeavesAFolderOfThatName) {
    TempFolder app;
    // The inner folder would be lost to a recursive delete, so its survival shows that none took
    // place.
    fs::create_directories(app.File(std::string(kUpdaterFileName) + "/inside"));
    RemoveLeftOverUpdater(app.Path());
    EXPECT_TRUE(fs::is_directory(app.File(std::string(kUpdaterFileName) + "/inside")));
}

TEST(ProgramRevision, ReadsAsTheCaptionsShowIt) {
    // Both masks split the digits into groups of one, two and three. The zeros inside the number
    // must survive the # mask too, and a new revision needs both texts changed.
    EXPECT_EQ(FormatNumber(ProgramRevision, "0 00 000"), "5 04 015");
    EXPECT_EQ(FormatNumber(ProgramRevision, "# ## ###"), "5 04 015");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
