/*
 * Checks how the chosen demographic file decides the town base and its country, and how chosen
 * paths reach the saved settings. The first test runs TownBaseOf over a table of files; the second
 * passes one Settings object through three choice functions, saves it and reads the result back.
 */
#include "stations/DatabaseChoice.h"

#include "core/TextFile.h"
#include "startup/SettingsFile.h"
#include "stations/StationSettings.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace nebw::NEBW_UNIT {
namespace {

TEST(DatabaseChoice, DemographicFileNamesTheTownBase) {
    test::TempFolder app;
    const std::string national = JoinPath(app.Path(), "istat16.idd");
    struct Case {
        std::string path;
        std::string country;
        bool ownTownFile;
    };
    // The country is the second tab-separated field below the header. FR and DE are accepted, but
    // "Lombardia", a lone header, another extension or a missing file falls back to IT and the
    // national path.
    const Case cases[] = {
        {app.Write("fr.idd", "header\r\n75056\tFR\tParis\r\n"), "FR", true},
        {app.Write("upper.IDD", "header\r\n1\tDE\r\n"), "DE", true},
        {app.Write("it.idd", "header\r\n3\tLombardia\tMilano\r\n"), "IT", false},
        {app.Write("short.idd", "header only\r\n"), "IT", false},
        {app.Write("fr.wdd", "header\r\n75056\tFR\r\n"), "IT", false},
        {app.File("missing.idd"), "IT", false},
    };
    for (const Case& c : cases) {
        const TownBase base = TownBaseOf(c.path, app.Path());
        EXPECT_EQ(base.DbTownCountry, c.country) << c.path;
        EXPECT_EQ(base.DbTownPath, c.ownTownFile ? c.path : national) << c.path;
    }
}

TEST(DatabaseChoice, ChoicesReachTheSettingsLine) {
    test::TempFolder app;
    Settings settings;
    Image1_Choice(settings, app.File("mine.sit"));
    Image2_Choice(settings, app.File("mine.sta"));
    Image4_Choice(settings, app.Write("fr.idd", "h\r\n1\tFR\r\n"), app.Path());
    EXPECT_EQ(settings.DbSitePath, app.File("mine.sit"));
    EXPECT_EQ(settings.DbTownCountry, "FR");
    StationSlots stations;
    SaveINI(settings, stations, app.Path());
    const auto lines = ReadTextLines(SettingsFilePath(app.Path()));
    // Index 15 needs sixteen lines; stopping here keeps the next check from dereferencing an empty
    // result.
    ASSERT_TRUE(lines && lines->size() >= 16);
    EXPECT_EQ((*lines)[15], app.File("mine.sit") + ";" + app.File("mine.sta") + ";" + app.File("fr.idd"));
    EXPECT_THROW(ChosenSiteNames(app.File("gone.sit")), FileError);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
