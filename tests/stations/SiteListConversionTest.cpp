/*
 * Converts fixed-column .pos site lists into TAB-separated .sit files and checks the bytes that
 * result. PosLine builds the input lines, ConvertPosLine is tried on single lines, and
 * ConvertSiteList and ConvertPostcomList then run on whole files in a temporary program folder.
 * ConvertSiteList is driven by the settings, asks through the ScriptedInteraction before
 * overwriting and redirects the settings to site.sit, while ConvertPostcomList works on fixed
 * names in the folder and hands its report back as a string. A bad line costs only itself, but a
 * list without a usable line is refused.
 */
#include "stations/SiteListConversion.h"

#include "core/FileFields.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/SettingsFile.h"
#include "stations/StationSettings.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

std::string Bytes(const std::string& path) { return ReadFileBytes(path).value_or("<unreadable>"); }

// Columns: name 1-20, 6 unread, longitude d m s at 27, latitude d m s at 36, elevation at 45,
// 3 unread, colour at 53.
std::string PosLine(const std::string& name, const std::string& lon, const std::string& lat, const std::string& elev,
                    const std::string& colour) {
    // Only the name is fitted to its width here, padded or cut to 20. The other fields must arrive
    // at full width, 9 characters for each coordinate, 5 for the elevation and 8 for the colour,
    // or everything after them shifts.
    std::string line = name;
    line.resize(20, ' ');
    line += "xxxxxx" + lon + lat + elev + "yyy" + colour;
    return line;
}

// A full line has 20 + 6 + 9 + 9 + 5 + 3 + 8 = 60 characters; the truncation loop below relies on
// this one being complete.
const std::string kDinnammare = PosLine("DINNAMMARE", " 15 27 42", " 38  9 30", " 1061", "     255");

TEST(SiteListConversion, LinesByColumn) {
    struct Case {
        std::string line;
        std::string record;
        const char* why;
    };
    // Numbers lose their blanks and leading zero, so "  1 5" gives 15 and "     0.5" gives .5. The
    // sign of the degrees picks the letter, so -3 becomes W 03. Blank elevation and colour count
    // as 0, unlike blank coordinates, which are refused further down.
    const Case cases[] = {
        {kDinnammare, "DINNAMMARE\tE 15\xB0" "27'42.0''\tN 38\xB0" "09'30.0''\t1061\t255", "the example site"},
        {PosLine("  San Marco  Vecchio", " 15 27 42", " 38  9 30", "     ", "        "),
         "San Marco  Vecchio\tE 15\xB0" "27'42.0''\tN 38\xB0" "09'30.0''\t0\t0",
         "blanks inside the name, blank elevation and colour"},
        {PosLine("CESAR\xD2", " 14  0  0", " 37 50  0", "  1 5", "     0.5"),
         "CESAR\xD2\tE 14\xB0" "00'00.0''\tN 37\xB0" "50'00.0''\t15\t.5", "blanks inside a number, code page kept"},
        {PosLine("WEST", " -3  0  0", "-33  0  0", "   -4", "       0"),
         "WEST\tW 03\xB0" "00'00.0''\tS 33\xB0" "00'00.0''\t-4\t0", "signed degrees"},
        {PosLine("EDGES", " 15 59 59", " 90  0  0", " 1061", "16777215"),
         "EDGES\tE 15\xB0" "59'59.0''\tN 90\xB0" "00'00.0''\t1061\t16777215", "59 minutes and seconds, the pole"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertPosLine(c.line), c.record) << c.why;

    // A number field holding anything but a number or outside its quantity, a coordinate left
    // blank, or a TAB that moves the columns after it, makes the line damaged: no site is made of
    // it, least of all one at 0 E 0 N.
    const struct {
        std::string line;
        // Each entry spoils one thing in an otherwise well-formed line, so the reason names what
        // must be caught. "180  0  1" has degrees, minutes and seconds that are each in range;
        // only the whole value is too large.
        const char* why;
    } damaged[] = {
        {PosLine("LETTERS", " 1x 27 42", " 38  9 30", " 1061", "     255"), "letters in the degrees"},
        {PosLine("COMMA", " 15 27 42", " 38  9 30", "10,61", "     255"), "a decimal comma"},
        {PosLine("WORD", " 15 27 42", " 38  9 30", " 1061", "    n.d."), "a word for the colour"},
        {"\t" + kDinnammare, "a TAB"},
        {PosLine("NOWHERE", "         ", "         ", "     ", "        "), "blank coordinates"},
        {PosLine("NOMINUTE", " 15    42", " 38  9 30", " 1061", "     255"), "blank minutes"},
        {PosLine("MINUTES", " 15 69 42", " 38  9 30", " 1061", "     255"), "69 minutes"},
        {PosLine("SECONDS", " 15 27 42", " 38  9 60", " 1061", "     255"), "60 seconds"},
        {PosLine("EAST", "181  0  0", " 38  9 30", " 1061", "     255"), "181 degrees of longitude"},
        {PosLine("NORTH", " 15 27 42", " 91  0  0", " 1061", "     255"), "91 degrees of latitude"},
        {PosLine("EDGE", "180  0  1", " 38  9 30", " 1061", "     255"), "beyond 180 degrees by a second"},
        {PosLine("HIGH", " 15 27 42", " 38  9 30", "99999", "     255"), "an elevation above any summit"},
        {PosLine("COLOUR", " 15 27 42", " 38  9 30", " 1061", "16777216"), "a colour beyond 24 bits"},
        {PosLine("NEGATIVE", " 15 27 42", " 38  9 30", " 1061", "      -1"), "a negative colour"},
    };
    for (const auto& d : damaged) EXPECT_EQ(ConvertPosLine(d.line), std::nullopt) << d.why;

    // A line cut anywhere after its name, however much of it is left, is damaged: its missing
    // columns are never read as blanks (a site at 0 E 0 N, elevation 0).
    for (std::size_t length = 20; length < kDinnammare.size(); ++length)
        EXPECT_EQ(ConvertPosLine(kDinnammare.substr(0, length)), std::nullopt) << length << " characters";
    // Characters past column 60 are ignored, so only a line that is too short is damaged, not one
    // that is too long.
    EXPECT_NE(ConvertPosLine(kDinnammare + "   more"), std::nullopt) << "what follows the colour is not read";
}

// The list reads alike with any line ends, a byte-order mark or no final line end; a damaged line
// is left out of site.sit and told once, naming the list and the line.
TEST(SiteListConversion, LineEndsAndDamagedLinesOfTheOldList) {
    const std::string other = PosLine("MONTALTO", " 15 55  0", " 38  9 36", " 1919", "       0");
    // The minutes "2x" are the only fault, so the line has its full length and is rejected for its
    // content.
    const std::string bad = PosLine("BAD", " 15 2x 42", " 38  9 30", " 1061", "     255");
    // One expected result serves every layout, because the output has CR LF line ends whatever the
    // input used, and a damaged line leaves no gap between its neighbours.
    const std::string records = "DINNAMMARE\tE 15\xB0" "27'42.0''\tN 38\xB0" "09'30.0''\t1061\t255\r\n"
                                "MONTALTO\tE 15\xB0" "55'00.0''\tN 38\xB0" "09'36.0''\t1919\t0\r\n";
    struct Case {
        const char* name;
        std::string list;
        // Counted from 1 as the message shows it; 0 means the list has no damaged line.
        int damagedLine;
    } cases[] = {
        {"CR LF", kDinnammare + "\r\n" + other + "\r\n", 0},
        {"LF", kDinnammare + "\n" + other + "\n", 0},
        {"CR", kDinnammare + "\r" + other + "\r", 0},
        {"no final line end", kDinnammare + "\r\n" + other, 0},
        {"a byte-order mark", "\xEF\xBB\xBF" + kDinnammare + "\r\n" + other + "\r\n", 0},
        {"a damaged line", kDinnammare + "\r\n" + bad + "\r\n" + other + "\r\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each layout keeps a site.sit from the previous round from raising the
        // overwrite question, for which no answer is scripted.
        test::TempFolder app;
        const std::string old = app.Write("old.pos", c.list);
        Settings settings;
        settings.DbSiteSetting = old;
        settings.DbSitePath = old;
        ScriptedInteraction ui;
        // The conversion reports success even when a line was left out; the damage is told as a
        // message and does not stop the start.
        ASSERT_TRUE(ConvertSiteList(settings, app.Path(), ui));
        EXPECT_EQ(Bytes(app.File("site.sit")), records);
        if (c.damagedLine == 0) {
            EXPECT_TRUE(ui.shown.empty());
        } else {
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{DamagedLinesMessage(old, {1, c.damagedLine})});
        }
        app.Write("postcom.pos", c.list);
        // The same list goes through the second converter, which has no interaction object and so
        // returns the message, empty when nothing was damaged.
        const std::string told = ConvertPostcomList(app.Path());
        EXPECT_EQ(Bytes(app.File("site_conv.sit")), records);
        EXPECT_EQ(told, c.damagedLine == 0 ? "" : DamagedLinesMessage(app.File("postcom.pos"), {1, c.damagedLine}));
    }
}

TEST(SiteListConversion, OldListNamedBySettingsBecomesSiteSit) {
    test::TempFolder app;
    // The mixed-case extension must still be recognised as an old list. The site is listed twice
    // because the conversion copies records one for one and does not merge equal names.
    const std::string old = app.Write("lists/Old.Pos", kDinnammare + "\r\n" + kDinnammare);
    Settings settings;
    settings.DbSiteSetting = old;
    settings.DbSitePath = old;
    settings.DbStationPath = app.File("stations.sta");
    settings.DbDemographicPath = app.File("istat16.idd");
    ScriptedInteraction ui;
    ASSERT_TRUE(ConvertSiteList(settings, app.Path(), ui));
    EXPECT_TRUE(ui.shown.empty()) << "no site.sit yet: nothing to ask";
    const std::string record = "DINNAMMARE\tE 15\xB0" "27'42.0''\tN 38\xB0" "09'30.0''\t1061\t255\r\n";
    EXPECT_EQ(Bytes(app.File("site.sit")), record + record);
    // Both fields have to move to the new file. If the setting kept the .pos name, the next start
    // would convert again and ask to overwrite site.sit.
    EXPECT_EQ(settings.DbSitePath, app.File("site.sit"));
    EXPECT_EQ(settings.DbSiteSetting, app.File("site.sit"));

    // Saved, the settings name site.sit, so the next start converts nothing.
    StationSlots stations;
    SaveINI(settings, stations, app.Path());
    const auto lines = ReadTextLines(SettingsFilePath(app.Path()));
    ASSERT_TRUE(lines && lines->size() >= 16);
    EXPECT_EQ((*lines)[15].substr(0, (*lines)[15].find(';')), app.File("site.sit"));
    EXPECT_FALSE(ConvertSiteList(settings, app.Path(), ui));
}

TEST(SiteListConversion, AnExistingSiteSitIsReplacedOnlyAfterYes) {
    test::TempFolder app;
    const std::string old = app.Write("old.POS", kDinnammare + "\r\n");
    const std::string site = app.Write("site.sit", "KEEP\tE 1\tN 1\t1.0\t0\r\n");
    Settings settings;
    settings.DbSiteSetting = old;
    settings.DbSitePath = old;
    ScriptedInteraction ui;
    ui.answers = {Answer::No};
    // After No the call returns false and leaves both site.sit and the settings alone, so the old
    // list is still named and the second call below can ask again.
    EXPECT_FALSE(ConvertSiteList(settings, app.Path(), ui));
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ui.shown[0].text, "Site dBase [" + old + "] will be converted in new format, overwriting file [" + site +
                                    "]. Proceed ?");
    EXPECT_EQ(ui.shown[0].title, "Warning");
    EXPECT_EQ(Bytes(site), "KEEP\tE 1\tN 1\t1.0\t0\r\n");
    EXPECT_EQ(settings.DbSitePath, old);

    // A new answer is needed because site.sit still exists and the question comes up a second
    // time.
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(ConvertSiteList(settings, app.Path(), ui));
    EXPECT_EQ(Bytes(site), "DINNAMMARE\tE 15\xB0" "27'42.0''\tN 38\xB0" "09'30.0''\t1061\t255\r\n");
}

TEST(SiteListConversion, OtherSettingsConvertNothing) {
    test::TempFolder app;
    ScriptedInteraction ui;
    struct Case {
        std::string setting;
        const char* why;
    };
    // Nothing is converted unless the setting ends in .pos and the file exists. "list.pos.sit"
    // holds a valid old line, yet its last extension makes it a site file. A missing list is
    // passed over without a message.
    const Case cases[] = {
        {app.Write("site.sit", "A\tE 1\tN 1\t1\t0\r\n"), "a site file"},
        {app.File("gone.pos"), "a missing old list"},
        {app.Write("list.pos.sit", kDinnammare), "only the last extension counts"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.DbSiteSetting = c.setting;
        settings.DbSitePath = c.setting;
        EXPECT_FALSE(ConvertSiteList(settings, app.Path(), ui)) << c.why;
        EXPECT_EQ(settings.DbSitePath, c.setting) << c.why;
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST(SiteListConversion, PostcomListGoesToSiteConv) {
    test::TempFolder app;
    // A missing postcom.pos is a normal case and must not throw, unlike a list that exists but
    // yields no site.
    ConvertPostcomList(app.Path());
    EXPECT_FALSE(FileExists(app.File("site_conv.sit"))) << "no list, nothing written";

    // A list of no site line is refused naming it, and leaves the last conversion as it was.
    app.Write("site_conv.sit", "OLD\r\n");
    // The three lists are an empty file, blank lines only, and a single line of 20 + 6 + 3 + 3 =
    // 32 characters, too short to reach its colour.
    for (const std::string& list : {std::string(), std::string("\r\n  \r\n"), PosLine("X", "abc", "", "", "")}) {
        app.Write("postcom.pos", list);
        try {
            ConvertPostcomList(app.Path());
            // ADD_FAILURE lets the loop go on, so the remaining lists and the check of the old
            // output still run.
            ADD_FAILURE() << "not refused: " << list;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("postcom.pos"), std::string::npos) << e.what();
        }
        // The old bytes survive only if the list is judged before the output is opened for
        // writing.
        EXPECT_EQ(Bytes(app.File("site_conv.sit")), "OLD\r\n");
    }

    app.Write("postcom.pos", kDinnammare + "\r\n");
    ConvertPostcomList(app.Path());
    // A good list replaces the earlier site_conv.sit without a question, where site.sit would need
    // a Yes.
    EXPECT_EQ(Bytes(app.File("site_conv.sit")), "DINNAMMARE\tE 15\xB0" "27'42.0''\tN 38\xB0" "09'30.0''\t1061\t255\r\n");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
