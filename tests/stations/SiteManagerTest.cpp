/*
 * Drives the site manager through its controls and event handlers and checks the file, the
 * messages and the hooks after each action. A test picks a site with Choose, edits a box with Type
 * and then clicks Image2 to save or Image1 to delete. The lost focus of a box decides whether the
 * edit counts as a change or as a new site, so it has to come before the save. A refused save
 * leaves the file and the boxes untouched so that the user can correct the entry.
 */
#include "stations/SiteManager.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The empty line in the middle is deliberate: changing or deleting a site drops it, while
// appending a new one keeps it.
const std::string kFile =
    "ALPHA\tE 12\xB0" "00'00.0''\tN 41\xB0" "00'00.0''\t100.0\t255\r\n"
    "\r\n"
    "BETA\tE 13\xB0" "00'00.0''\tN 42\xB0" "00'00.0''\t200.0\t0\r\n";

// Members are initialised in the order they are declared, so dir must come before path, and path,
// state and ui before manager, which is built from them. The hooks capture this, so a fixture must
// stay where it was created and not be copied.
struct ManagerFixture {
    test::TempFolder dir;
    std::string path = dir.Write("site.sit", kFile);
    SiteManagerState state;
    ScriptedInteraction ui;
    std::vector<std::string> added, removed;
    int markerDraws = 0;
    SiteManager manager{state, path, ui,
                        SiteManagerHooks{[this](const std::string& n) { removed.push_back(n); },
                                         [this](const std::string& n) { added.push_back(n); },
                                         [this] { ++markerDraws; }, nullptr}};

    // Sets the text first and then fires the click, since the handler reads the entry from the
    // control.
    void Choose(const std::string& entry) {
        manager.controls.Combo2 = entry;
        manager.Combo2_Click();
    }
    // Mimics a user who types and leaves the box; writing to txtSite alone would not run the
    // handler that sets the edit mode.
    void Type(int box, const std::string& text) {
        manager.controls.txtSite.at(static_cast<std::size_t>(box)) = text;
        manager.txtSite_LostFocus(box);
    }
    std::string Bytes() const { return ReadFileBytes(path).value_or("<unreadable>"); }
};

TEST(SiteManager, NewElevationChangesTheLineInPlaceAndKeepsItsColour) {
    ManagerFixture f;
    f.Choose("ALPHA");
    EXPECT_EQ(f.manager.controls.txtSite[kSiteElevationBox], "100.0");
    EXPECT_EQ(f.state.Colour, 255);
    EXPECT_TRUE(f.manager.controls.Image1);
    f.Type(kSiteElevationBox, "150");
    EXPECT_EQ(f.state.SiteEditMode, kSiteChange);
    EXPECT_EQ(f.manager.controls.Label6, "Edit");
    EXPECT_TRUE(f.manager.controls.Image2);
    f.manager.Image2_Click();
    EXPECT_EQ(f.ui.shown.back().text, "Changing ALPHA. Are you sure?");
    // The record keeps its place and its colour 255, the elevation 150 is written with one
    // decimal, and the empty line is gone.
    EXPECT_EQ(f.Bytes(), "ALPHA\tE 12\xB0" "00'00.0''\tN 41\xB0" "00'00.0''\t150.0\t255\r\n"
                         "BETA\tE 13\xB0" "00'00.0''\tN 42\xB0" "00'00.0''\t200.0\t0\r\n");
    // A change fires both hooks with the same name, a removal and an addition, even though the
    // name did not change.
    EXPECT_EQ(f.removed, (std::vector<std::string>{"ALPHA"}));
    EXPECT_EQ(f.added, (std::vector<std::string>{"ALPHA"}));
    EXPECT_EQ(f.markerDraws, 1);
    EXPECT_TRUE(f.manager.controls.txtSite[kSiteManagerNameBox].empty());
}

// An elevation box of letters, a decimal comma or a number no float holds is refused naming the
// box: the file, the lists and the boxes stay as they were. An empty box is 0.0; "-0" too.
TEST(SiteManager, AnElevationThatIsNoNumberIsRefusedAndAnEmptyOneIsZero) {
    // The limits are -500 and 9000 m, so 9001 is refused while -500 is stored. A blank is accepted
    // before a group of three digits, so "1 452.5" becomes 1452.5, but "5 6" is refused. "90O1"
    // contains the letter O.
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused
    } cases[] = {{"abc", nullptr}, {"12,5", nullptr}, {"1e39", nullptr}, {"90O1", nullptr},
                 {"5 6", nullptr}, {"12abc", nullptr}, {"1e300", nullptr}, {"1e-400", nullptr},
                 {"5d3", nullptr}, {"9001", nullptr},
                 {"", "0.0"},      {"-0", "0.0"},     {"-500", "-500.0"}, {"8848", "8848.0"}, {"1 452.5", "1452.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ManagerFixture f;
        f.Choose("ALPHA");
        f.Type(kSiteElevationBox, c.typed);
        if (!c.stored) {
            EXPECT_EQ(f.manager.controls.txtSite[kSiteElevationBox], c.typed) << "kept as typed";
        }
        // Clears what was shown so far, so the count below covers the save alone.
        f.ui.shown.clear();
        f.manager.Image2_Click();
        if (!c.stored) {
            ASSERT_EQ(f.ui.Messages().size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the caption and the typed text; the reason after "is" is
            // left open.
            EXPECT_EQ(f.ui.Messages()[0].rfind("\"Elevation\": \"" + std::string(c.typed) + "\" is ", 0), 0u)
                << f.ui.Messages()[0];
            EXPECT_EQ(f.Bytes(), kFile);
            EXPECT_TRUE(f.added.empty());
            EXPECT_EQ(f.manager.controls.txtSite[kSiteManagerNameBox], "ALPHA") << "the boxes stay to be put right";
            continue;
        }
        EXPECT_EQ(f.Bytes(), "ALPHA\tE 12\xB0" "00'00.0''\tN 41\xB0" "00'00.0''\t" + std::string(c.stored) +
                                 "\t255\r\nBETA\tE 13\xB0" "00'00.0''\tN 42\xB0" "00'00.0''\t200.0\t0\r\n");
    }
}

// A position typed into a box is saved as the CoordinateText of its value, which the site file's
// reader takes back as the same place; a box that holds no coordinate, or one off the globe, is
// refused by its caption and the file stays as it was.
TEST(SiteManager, APositionIsSavedAsTheFileReadsItBackOrRefusedNamingItsBox) {
    const std::string deg = "\u00B0";
    const struct {
        // Typed positions may be packed as degrees, minutes and seconds: "0123015,5" is 12 degrees
        // 30 minutes 15.5 seconds, or 45015.5 arc-seconds. A decimal comma is accepted here,
        // though the elevation box refuses it.
        int box;
        std::string typed;
        const char* caption;  // nullptr: saved
    } cases[] = {
        {kSiteLonBox, "E 12" + deg + "30'00.0''", nullptr},
        {kSiteLonBox, "0123015,5", nullptr},
        {kSiteLatBox, "N 41 30 15", nullptr},
        {kSiteLatBox, "S 90" + deg + "00'00.0''", nullptr},
        {kSiteLatBox, "N 91" + deg, "Latitude"},
        {kSiteLatBox, "0910000", "Latitude"},
        {kSiteLonBox, "E 181" + deg + "00'00.0''", "Longitude"},
        {kSiteLonBox, "0126000", "Longitude"},  // minutes 60
        {kSiteLonBox, "abc", "Longitude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ManagerFixture f;
        f.Choose("ALPHA");
        // The readers take 1 for a latitude and 0 for a longitude, which decides whether the limit
        // is 90 or 180 degrees.
        const int flag = c.box == kSiteLatBox ? 1 : 0;
        f.manager.controls.txtSite.at(static_cast<std::size_t>(c.box)) = c.typed;
        f.Type(kSiteElevationBox, "100.0");  // the edit as the window sees it
        f.ui.shown.clear();
        f.manager.Image2_Click();
        if (c.caption) {
            // The expected text comes from ReadCoordinateBox itself, so this ties the window to
            // that function and does not fix the wording.
            EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{ReadCoordinateBox(c.caption, c.typed, flag).refusal});
            EXPECT_EQ(f.Bytes(), kFile);
            EXPECT_TRUE(f.added.empty());
            EXPECT_EQ(f.manager.controls.txtSite.at(static_cast<std::size_t>(c.box)), c.typed) << "kept as typed";
            continue;
        }
        // Only the accepted cases get this far, so the optional holds a value.
        const double typed = *ReadCoordinate(c.typed, flag, CoordinateForm::Typed).seconds;
        // Choosing the site again reloads the boxes from the file, so the comparison covers the
        // whole way through text and back, and it must be exact.
        f.Choose("ALPHA");
        const std::string stored = f.manager.controls.txtSite.at(static_cast<std::size_t>(c.box));
        EXPECT_EQ(CoordinateField(stored, flag), typed) << stored;
    }
}

TEST(SiteManager, RenameAddsARecordWithTheOldPositionAndColour) {
    ManagerFixture f;
    // Lower case and a trailing blank still find ALPHA, and the new name is stored in capitals as
    // GAMMA.
    f.Choose("alpha ");
    f.Type(kSiteManagerNameBox, "gamma");
    EXPECT_EQ(f.state.SiteEditMode, kSiteNew);
    EXPECT_EQ(f.manager.controls.Label6, "New");
    f.manager.Image2_Click();
    // ALPHA stays and the new record goes to the end, so the earlier bytes, empty line included,
    // are unchanged. This is why no removal is reported.
    EXPECT_EQ(f.Bytes(), kFile + "GAMMA\tE 12\xB0" "00'00.0''\tN 41\xB0" "00'00.0''\t100.0\t255\r\n");
    EXPECT_TRUE(f.removed.empty());
    EXPECT_EQ(f.added, (std::vector<std::string>{"GAMMA"}));
}

TEST(SiteManager, NewSiteOfAKnownNameIsRefused) {
    ManagerFixture f;
    // The boxes are filled without choosing a site, so the save is treated as a new one. " beta "
    // matches BETA because names are compared trimmed and without regard to case.
    f.manager.controls.txtSite = {" beta ", "0010000", "0010000", "", ""};
    f.manager.Image2_Click();
    EXPECT_EQ(f.ui.Messages().back(), "Site Name already exist");
    EXPECT_EQ(f.Bytes(), kFile);
    EXPECT_EQ(f.manager.controls.txtSite[kSiteManagerNameBox], " beta ") << "boxes kept";
}

TEST(SiteManager, DeleteRemovesTheLineAndTheEmptyOnes) {
    ManagerFixture f;
    f.Choose("BETA");
    f.manager.Image1_Click();
    EXPECT_EQ(f.ui.shown.back().text, "Deleting BETA. Are you sure?");
    EXPECT_EQ(f.Bytes(), "ALPHA\tE 12\xB0" "00'00.0''\tN 41\xB0" "00'00.0''\t100.0\t255\r\n");
    EXPECT_EQ(f.removed, (std::vector<std::string>{"BETA"}));
    // Loading the form again reads the names from the file, which confirms that the deleted site
    // is gone from the list as well.
    EXPECT_EQ(f.manager.Form_Load(), (std::vector<std::string>{"ALPHA"}));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
