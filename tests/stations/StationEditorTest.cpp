/*
 * Drives the station editor without a window: a test writes text into the editor's control fields,
 * calls the click and leave handlers, and checks the slots, caches, messages and files that
 * result. An edit travels from the boxes through FormToTemp into the working copy and from there
 * through TempToArray into a slot, while CheckChange grades how far the screen differs from what
 * is stored. The editor works on slots, caches, map and settings owned by the fixture, so a test
 * can change them behind its back or put a second editor over them. An editor has to be given a
 * number in Text2 and activated before its boxes mean anything. Dialog answers are queued in the
 * scripted interaction before the click that asks for them, and messages pile up there until a
 * test clears them.
 */
#include "stations/StationEditor.h"

#include "core/Coordinates.h"
#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/NumberBox.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/TileFixture.h"
#include "mapview/MapViewState.h"
#include "startup/SettingsFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSettings.h"
#include "stations/StationsFile.h"
#include "studies/SlotCaches.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Arc seconds in a degree. Slot positions and the map centre are kept in arc seconds, so 9.5 E is
// 9.5 * 3600 = 34200.
constexpr double kS = 3600;

// The geo folder of the program folder, with the tiles a map window at 9.5 E, 45.5 N needs.
std::string FlatTerrain(const test::TempFolder& app, int height) {
    // The same bytes go under three names, so the ground has one height wherever the window
    // reaches and a test can work out station heights by hand.
    const std::string tile = test::FlatTileBytes(height);
    for (const char* name : {"E008N45", "E009N45", "E010N45"}) app.Write(std::string("geo/") + name + ".dem", tile);
    return app.File("geo");
}

// A program folder with a flat terrain tile under a 40 km map at 9.5 E, 45.5 N, the slots at their
// start values with two transmitters, and the editor showing transmitter 2 (slot 1).
struct EditorFixture {
    // Members are built in the order they stand here, and the order matters: the folder comes
    // first because the path copy and the tile cache need it, and the editor last because it is
    // handed references to the members above it. Moving the editor up would let it be built over
    // members that do not exist yet.
    test::TempFolder app;
    std::string appPath = app.Path();
    // The editor sees this string itself and not a copy, so a test can assign another service and
    // call Show to get that service's fields.
    std::string service = "RADIO";
    bool mpActive = false;
    StationSlots stations;
    // The study caches hold grids for many slots; keeping them on the heap keeps them off the
    // stack of the test that declares the fixture.
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    MapViewState mapView;
    MapWindow map;
    std::int32_t demMaxHeight = 0;
    ProtectionState protection;
    Settings settings;
    ScriptedInteraction ui;
    TileCache tiles;
    RefractivityMaps noMaps;
    // The three counters are raised by the hooks below, so a test can tell that a commit asked for
    // labels, a settings save or a terrain load, and how often.
    int labelPlacements = 0;
    int settingsSaves = 0;
    int demLoads = 0;
    StationEditor editor;

    // FlatTerrain writes the tile files while the initialisers run, so they are on disk before the
    // cache gets their folder. The editor already exists when the body starts, but it shows
    // nothing until the map and the slots are filled and Show runs at the end.
    explicit EditorFixture(int terrainHeight = 850)
        : tiles(FlatTerrain(app, terrainHeight)),
          editor({stations, SlotCachesOf(*studies), mapView.MapDemLoaded, map, demMaxHeight,
                  protection, settings, appPath, service, mpActive, ui},
                 Hooks()) {
        map.MapCentreLon = 9.5 * kS;
        map.MapCentreLat = 45.5 * kS;
        // The geometry is derived from the centre, so the centre has to be set first; a test that
        // moves the map afterwards changes the resulting fields itself.
        SetMapWindowGeometry(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize);
        // Start values go in before the loop, which overwrites a few fields of two slots. What the
        // loop leaves alone is relied on by the tests: 98 MHz, 1000 W, an antenna 20 m high and a
        // 100 km study radius.
        stations.SetStartValues(appPath);
        for (int im = 0; im < 2; ++im) {
            StationRecord& s = stations.Slot(im);
            s.TxStationName = "STATION " + std::to_string(im + 1);
            s.TxSiteName = "SITE " + std::to_string(im + 1);
            s.TxLon = 9.5 * kS;
            // Slot 1 lies 0.01 degrees north of slot 0, which is 36 arc seconds: 163800 and
            // 163836.
            s.TxLat = (45.5 + 0.01 * im) * kS;
            s.TxBroadcaster = "Radio Uno";
        }
        // TxLast is the index of the last used slot and not a count, so 1 stands for two
        // transmitters.
        stations.TxLast = 1;
        Show(2);
    }

    // Builds a fresh set of hooks on each call, so a test can take one, replace a single hook with
    // one that throws or records, and give it to a second editor over the same fixture. The
    // lambdas hold the fixture's address, so a fixture must stay where it was built as long as an
    // editor uses them.
    StationEditorHooks Hooks() {
        StationEditorHooks hooks;
        hooks.LoadDEM = [this] {
            ++demLoads;
            std::vector<DemStationSite> sites;
            // Only the loaded flag of the result is kept. Other results of the load do not reach
            // the fixture, which matters where demMaxHeight is checked.
            mapView.MapDemLoaded = LoadDEM(map, tiles, noMaps, sites, ui).MapDemLoaded;
        };
        hooks.TerrainHeight = [this](double lon, double lat) { return TerrainHeight(tiles, lon, lat); };
        hooks.PlaceTxLabels = [this] { ++labelPlacements; };
        hooks.SaveINI = [this] {
            ++settingsSaves;
            // Inside the lambda this is the free function, so the hook writes a real settings file
            // into the temporary folder besides counting the call.
            SaveINI(settings, stations, appPath);
        };
        return hooks;
    }

    // Takes the number the user sees, counted from 1, so Show(2) is slot 1. FormActivate reads the
    // number from Text2, so the text has to be set first. Boxes are filled again from the slot,
    // which drops an edit that was not stored.
    void Show(int number) {
        editor.controls.Text2 = std::to_string(number);
        editor.FormActivate();
    }
    // The bounds-checked access turns a wrong box index into an exception instead of a write
    // beside the array.
    std::string& Box(int index) { return editor.controls.Text1.at(static_cast<std::size_t>(index)); }
    // Types into a Text1 box as the user does: the change handler, then leaving the box.
    void Type(int index, const std::string& text) {
        // The handlers are given the box index and not the text, so the text must be in the box
        // before they run.
        Box(index) = text;
        editor.Text1_Change(index);
        editor.Text1_LostFocus(index);
    }
    // The click returns nothing, so success is read from the screen agreeing with the slot
    // afterwards. A commit that goes through but leaves a difference counts as false here: an
    // elevation typed as 123.4 is stored as 123 and still reads as changed. Tests of such cases
    // click Image2 themselves.
    bool Store() {
        editor.Image2_Click();
        return editor.CheckChange() == 0;
    }
};

// Every number of a slot that a refused commit must leave as it was.
void ExpectSameNumbers(const StationRecord& after, const StationRecord& before) {
    // Longitude and latitude are not among these fields; a test that needs them compares them
    // itself. EXPECT rather than ASSERT lets one run report each field that moved.
    EXPECT_EQ(after.TxPowerW, before.TxPowerW);
    EXPECT_EQ(after.TxFreqMHz, before.TxFreqMHz);
    EXPECT_EQ(after.TxHeightAgl, before.TxHeightAgl);
    EXPECT_EQ(after.TxGroundElev, before.TxGroundElev);
    EXPECT_EQ(after.TxRotation, before.TxRotation);
    EXPECT_EQ(after.TxDelayUs, before.TxDelayUs);
    EXPECT_EQ(after.TxGain, before.TxGain);
    EXPECT_EQ(after.TxTilt, before.TxTilt);
    EXPECT_EQ(after.TxMiscLoss, before.TxMiscLoss);
    EXPECT_EQ(after.TxRadiusKm, before.TxRadiusKm);
}

// ---- Showing and comparing ----

TEST(StationEditorCheckChange, LevelOfEachKindOfEdit) {
    // CheckChange grades an edit: 0 is no difference, -1 a difference in names only, 1 a change
    // such as power, radius or tilt, and 2 one such as position, height or channel. The grade
    // decides which caches a commit clears, so a field put in the wrong class would leave stale
    // study results or throw away good ones.
    struct Case {
        const char* what;
        std::function<void(EditorFixture&)> edit;
        int level;
    };
    // The slot holds 98 MHz, so the frequency limit lies at a shift of 2 MHz either way: 100.000
    // is still level 1, while 100.001 and 95.999 are level 2. The station name is compared trimmed
    // and in capitals, so \" station 2 \" is no change, but the broadcaster is compared as
    // written, so capitals alone give -1.
    const std::vector<Case> cases = {
        {"nothing", [](EditorFixture&) {}, 0},
        {"frequency +2.000 MHz", [](EditorFixture& f) { f.Box(kFrequencyBox) = "100.000"; }, 1},
        {"frequency +2.001 MHz", [](EditorFixture& f) { f.Box(kFrequencyBox) = "100.001"; }, 2},
        {"frequency -2.001 MHz", [](EditorFixture& f) { f.Box(kFrequencyBox) = "95.999"; }, 2},
        {"station name only", [](EditorFixture& f) { f.editor.controls.txt_StatName = "OTHER"; }, -1},
        {"station name in lower case", [](EditorFixture& f) { f.editor.controls.txt_StatName = " station 2 "; }, 0},
        {"site name only", [](EditorFixture& f) { f.Box(kSiteNameBox) = "ELSEWHERE"; }, -1},
        {"broadcaster case", [](EditorFixture& f) { f.Box(kBroadcasterBox) = "RADIO UNO"; }, -1},
        {"name and power",
         [](EditorFixture& f) {
             // A name alone gives -1 and power alone 1. Together they must give 1, or the name
             // would hide a change that makes study results stale.
             f.editor.controls.txt_StatName = "OTHER";
             f.Box(kPowerBox) = "2000";
         },
         1},
        {"power and antenna height",
         [](EditorFixture& f) {
             // Power is level 1 and height level 2, so this pair shows that the higher level wins
             // when both are changed.
             f.Box(kPowerBox) = "2000";
             f.Box(kHeightBox) = "35.0";
         },
         2},
        {"radius", [](EditorFixture& f) { f.editor.controls.rdc = "50"; }, 1},
        {"stereo", [](EditorFixture& f) { f.editor.LED_ST_Click(); }, 1},
        {"polarisation", [](EditorFixture& f) { f.editor.cmbPol_Click(1); }, 1},
        {"tilt", [](EditorFixture& f) { f.Box(kTiltBox) = "-2.5"; }, 1},
        {"antenna folder", [](EditorFixture& f) { f.Box(kAntennaFolderBox) = "/elsewhere"; }, 1},
        {"channel", [](EditorFixture& f) { f.editor.controls.Combo1 = "5"; }, 2},
        {"longitude", [](EditorFixture& f) { f.editor.controls.posta[0] = FormatCoord(9.6 * kS, 0); }, 2},
        {"elevation", [](EditorFixture& f) { f.editor.controls.posta[2] = "12"; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps edits from adding up, since a level 2 edit left on
        // screen would hide the grade of the next one.
        EditorFixture f;
        // Many of these edits write the control field without a leave handler, so CheckChange has
        // to read the boxes itself.
        c.edit(f);
        EXPECT_EQ(f.editor.CheckChange(), c.level);
        // Storing is offered for a non-zero level, the -1 of a mere name change included. The two
        // commands below are available only while the screen agrees with the slot.
        EXPECT_EQ(f.editor.controls.Image2, c.level != 0);
        EXPECT_EQ(f.editor.controls.Image4, c.level == 0);
        EXPECT_EQ(f.editor.controls.Image5, c.level == 0);
    }
}

TEST(StationEditorCheckChange, ColoursTheChangedBoxesAndMarksZeroRed) {
    EditorFixture f;
    // Zero gets its own colour, which wins over the plain \"changed\" colour although the power
    // differs from the stored 1000 W too.
    f.Box(kPowerBox) = "0.0";
    f.Box(kHeightBox) = "35";
    f.editor.CheckChange();
    EXPECT_EQ(f.editor.controls.Text1Back[kPowerBox], kEditorBoxZero);
    EXPECT_EQ(f.editor.controls.Text1Back[kHeightBox], kEditorBoxChanged);
    EXPECT_EQ(f.editor.controls.Text1Back[kFrequencyBox], kEditorBoxPlain);
    // Typing the stored height back turns the box plain again, so the colour comes from a new
    // comparison and does not stick once set.
    f.Box(kHeightBox) = "20.0";
    f.editor.CheckChange();
    EXPECT_EQ(f.editor.controls.Text1Back[kHeightBox], kEditorBoxPlain);
}

// From 1000 MHz up the box shows a blank between thousands. Reading must skip that blank; taking 1
// 452.960 as 1 would make a station that was merely shown look edited.
TEST(StationEditorShow, GroupedFrequencyReadsBackUnchanged) {
    EditorFixture f;
    // Service and frequency are changed behind the editor, so Show must run before the boxes
    // follow them.
    f.service = "DAB L";
    f.stations.Slot(1).TxFreqMHz = 1452.96;
    f.Show(2);
    EXPECT_EQ(f.Box(kFrequencyBox), "1 452.960");
    EXPECT_EQ(f.editor.working.TFre, 1452.96);
    EXPECT_EQ(f.editor.CheckChange(), 0);
    // Leaving the box writes it ungrouped, still the same value.
    f.editor.Text1_LostFocus(kFrequencyBox);
    EXPECT_EQ(f.Box(kFrequencyBox), "1452.960");
    EXPECT_EQ(f.editor.CheckChange(), 0);
}

// A stored 2.15 dBi appears as 0.01, so the two units lie 2.14 dB apart here. Typing the shown
// text back must give no change, or leaving the box would shift the gain a little at each visit.
TEST(StationEditorShow, GainIsShownInDbdAndTypedBackWithoutChange) {
    EditorFixture f;
    f.stations.Slot(1).TxGain = 2.15;
    f.stations.Slot(1).TxGainIsDbi = 1;
    f.Show(2);
    EXPECT_EQ(f.Box(kGainBox), "0.01");
    f.Type(kGainBox, "0.01");
    EXPECT_EQ(f.editor.CheckChange(), 0);
    EXPECT_TRUE(f.Store());
    // The commit passes the gain through single precision, so the slot ends with the double
    // nearest to 2.15f and not with 2.15. Comparing with 2.15 itself would fail.
    EXPECT_EQ(f.stations.Slot(1).TxGain, static_cast<double>(2.15f));
    // The unit flag survives, so the value went back to dBi on its way to the slot and was not
    // stored as dBd.
    EXPECT_EQ(f.stations.Slot(1).TxGainIsDbi, 1);
}

TEST(StationEditorShow, ElevationWithDecimalsIsStoredWholeAndStaysChanged) {
    EditorFixture f;
    f.editor.controls.posta[2] = "123.4";
    f.editor.posta_LostFocus(2);
    EXPECT_EQ(f.editor.CheckChange(), 2);
    // Store() would report failure here although the slot is written, because the 0.4 m between
    // box and slot keeps the level at 2.
    f.editor.Image2_Click();
    EXPECT_EQ(f.stations.Slot(1).TxGroundElev, 123.0f);
    EXPECT_EQ(f.editor.controls.posta[2], "123.4");
    EXPECT_EQ(f.editor.CheckChange(), 2);
}

TEST(StationEditorShow, EmptyAntennaBoxesReadAsTheDefaults) {
    EditorFixture f;
    f.Box(kAntennaBox) = "";
    f.Box(kAntennaFolderBox) = "";
    // FormToTemp writes in both directions here: the default goes into the working copy and back
    // into the empty box, so the user sees the antenna that a commit would take.
    f.editor.FormToTemp();
    EXPECT_EQ(f.editor.working.TAntenna, "1-KATH-DIPOLE-FM");
    EXPECT_EQ(f.Box(kAntennaBox), "1-KATH-DIPOLE-FM");
    EXPECT_EQ(f.editor.working.TDirAntenna, AntennaFolder(f.appPath));
    EXPECT_EQ(f.Box(kAntennaFolderBox), AntennaFolder(f.appPath));
}

TEST(StationEditorShow, OutOfRangeNumbersAreClampedAndABadRadiusKeepsThePreviousOne) {
    EditorFixture f;
    // Each text is a number too large for its field. The working copy stops at the field's largest
    // value, 2147483647 for the 32-bit delay, 32767 for the 16-bit rotation and the largest float
    // for the power, so no conversion overflows before the commit can judge the value.
    f.Box(kDelayBox) = "1e12";
    f.Box(kRotationBox) = "99999";
    f.Box(kPowerBox) = "1e300";
    f.editor.controls.rdc = "abc";
    f.editor.FormToTemp();
    EXPECT_EQ(f.editor.working.TInDelay, 2147483647);
    EXPECT_EQ(f.editor.working.TAzimut, 32767);
    EXPECT_EQ(f.editor.working.TPtTx, 3.40282347e38f);
    // Text that is no number leaves the working radius at the 100 km it had.
    EXPECT_EQ(f.editor.working.TRDC, 100.0f);
    // The blank is dropped as a thousands separator, so this reads as 1250 and not as 1.
    f.editor.controls.rdc = "1 250";
    f.editor.FormToTemp();
    EXPECT_EQ(f.editor.working.TRDC, 1250.0f);
    f.editor.controls.rdc = "35.9";
    f.editor.FormToTemp();
    // The radius is cut to whole kilometres and not rounded: 35.9 becomes 35.
    EXPECT_EQ(f.editor.working.TRDC, 35.0f);
}

TEST(StationEditorShow, FieldsOfEachService) {
    struct Case {
        const char* service;
        bool offset, channel, stereo, delay;
        // What Ch2Freq gives in MHz for channel 12, or block 12A with DAB; 0 marks the service
        // without channels. Channel 12 runs from 223 to 230 MHz, so the digital service gets the
        // middle, 226.5, and analogue TV its vision carrier 1.25 MHz above the lower edge, 224.25.
        double channel12;
    };
    const Case cases[] = {
        {"RADIO", false, false, true, true, 0},
        {"TV", true, true, false, false, 224.25},
        {"DVBT", false, true, false, true, 226.5},
        {"DAB VHF", false, true, false, true, 223.936},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        EditorFixture f;
        f.service = c.service;
        // Each service starts with a delay in the slot, so the 0 expected for TV shows that the
        // editor dropped it and not that there was none.
        f.stations.Slot(1).TxDelayUs = 12;
        f.Show(2);
        const StationEditorControls& k = f.editor.controls;
        EXPECT_EQ(k.OffsetShown, c.offset);
        EXPECT_EQ(k.ChannelShown, c.channel);
        EXPECT_EQ(k.StereoShown, c.stereo);
        EXPECT_EQ(k.LED_ST, c.stereo);
        // The mono light stays off for services without stereo as well, so it is not simply the
        // opposite of the stereo light.
        EXPECT_FALSE(k.LED_MO);
        EXPECT_EQ(k.DelayShown, c.delay);
        // A TV station is committed without a local delay, and no service but radio is stereo.
        EXPECT_EQ(f.editor.working.TInDelay, c.delay ? 12 : 0);
        EXPECT_EQ(f.editor.working.TSter, c.stereo);
        EXPECT_EQ(f.editor.Ch2Freq(c.service == std::string("DAB VHF") ? "12A" : "12"), c.channel12);
    }
}

TEST(StationEditorShow, PickingAChannelSetsTheFrequencyAndOnlyFmLeavesItEditable) {
    EditorFixture f;
    f.service = "DAB L";
    // The slot's channel has to be set before Show, which decides from it whether the frequency
    // can be typed.
    f.stations.Slot(1).TxChannel = "LA";
    f.Show(2);
    EXPECT_FALSE(f.editor.controls.FrequencyEnabled);
    f.editor.Combo1_Click("LP");
    // L-band blocks lie 1.712 MHz apart from LA at 1452.960, and LP is 15 blocks further on:
    // 1452.960 + 15 * 1.712 = 1478.640. A picked frequency is shown with the blank, like one read
    // from the slot.
    EXPECT_EQ(f.Box(kFrequencyBox), "1 478.640");
    EXPECT_EQ(f.editor.CheckChange(), 2);
    // The service is still \"DAB L\" here, so it is the channel \"FM\" that frees the frequency
    // box, not the service.
    f.stations.Slot(1).TxChannel = "FM";
    f.Show(2);
    EXPECT_TRUE(f.editor.controls.FrequencyEnabled);
}

// ---- Commit ----

TEST(StationEditorCommit, ZeroPowerWithZeroFrequencyIsOnlyThePowerMessage) {
    EditorFixture f;
    // A copy and not a reference, which would compare the slot with itself after the commit.
    const StationRecord before = f.stations.Slot(1);
    f.Box(kPowerBox) = "0.0";
    f.Box(kFrequencyBox) = "0";
    // The two halves of a commit are called one by one: FormToTemp fills the working copy from the
    // boxes, then TempToArray checks it and writes the slot whose index it is given. Skipping the
    // first would check the values of the previous reading.
    f.editor.FormToTemp();
    EXPECT_FALSE(f.editor.TempToArray(1));
    // The checks stop at the first failing value, and power comes before frequency, so the zero
    // frequency adds no message of its own.
    EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{"Check TX Power value"});
    EXPECT_EQ(f.stations.Slot(1).TxPowerW, before.TxPowerW);
    EXPECT_EQ(f.stations.Slot(1).TxFreqMHz, before.TxFreqMHz);
    EXPECT_EQ(f.demLoads, 0);
    // A negative power is no transmitter's: refused with its range.
    f.Box(kPowerBox) = "-5";
    f.Box(kFrequencyBox) = "98";
    f.editor.FormToTemp();
    EXPECT_FALSE(f.editor.TempToArray(1));
    // Only the newest message is compared, because the one for zero power is still in the list.
    // Zero has a message without a range; a negative value is quoted as typed together with its
    // range.
    EXPECT_EQ(f.ui.Messages().back(), "\"TX Power\": \"-5\" is out of range. Type a number from 0.1 to 1000000 W.");
    EXPECT_EQ(f.stations.Slot(1).TxPowerW, before.TxPowerW);
}

// A value no real station of the project's service has, or the project file cannot hold, is refused
// when it is stored: one message naming the box with the range, nothing of the slot, its caches or
// the terrain touched. The ends of each range are taken.
std::string Range(const char* caption, const char* typed, const char* range) {
    // The message quotes the text as typed and not the number the working copy was limited to.
    // Range(\"TX Power\", \"0.04\", \"from 0.1 to 1000000 W\") gives \"TX Power\": \"0.04\" is out
    // of range. Type a number from 0.1 to 1000000 W.
    return "\"" + std::string(caption) + "\": \"" + typed + "\" is out of range. Type a number " + range + ".";
}

// The frequency limits are those of the fixture's RADIO service. Most boxes are tried just past or
// far past a limit, and several at the limit itself, so a comparison that excludes its end point
// would be noticed. The elevation has a message of its own form, so it is written out in full.
TEST(StationEditorCommit, ValuesAProjectCannotHoldAreRefusedWithTheirRange) {
    struct Case {
        const char* what;
        std::function<void(EditorFixture&)> edit;
        std::string message;  // empty: stored
    } cases[] = {
        {"power far too high", [](EditorFixture& f) { f.Box(kPowerBox) = "99999999999"; },
         Range("TX Power", "99999999999", "from 0.1 to 1000000 W")},
        {"power that saves as 0", [](EditorFixture& f) { f.Box(kPowerBox) = "0.04"; },
         Range("TX Power", "0.04", "from 0.1 to 1000000 W")},
        {"highest power", [](EditorFixture& f) { f.Box(kPowerBox) = "1000000"; }, ""},
        {"lowest power", [](EditorFixture& f) { f.Box(kPowerBox) = "0.1"; }, ""},
        {"negative frequency", [](EditorFixture& f) { f.Box(kFrequencyBox) = "-98"; },
         Range("Frequency", "-98", "from 65.8 to 108 MHz")},
        {"an FM station at 1 kHz", [](EditorFixture& f) { f.Box(kFrequencyBox) = "0.001"; },
         Range("Frequency", "0.001", "from 65.8 to 108 MHz")},
        {"frequency beyond band II", [](EditorFixture& f) { f.Box(kFrequencyBox) = "108.001"; },
         Range("Frequency", "108.001", "from 65.8 to 108 MHz")},
        {"highest frequency", [](EditorFixture& f) { f.Box(kFrequencyBox) = "108"; }, ""},
        {"antenna below ground", [](EditorFixture& f) { f.Box(kHeightBox) = "-1"; },
         Range("Height", "-1", "from 0 to 1000 m")},
        {"antenna 100 km high", [](EditorFixture& f) { f.Box(kHeightBox) = "100 000"; },
         Range("Height", "100 000", "from 0 to 1000 m")},
        {"highest antenna", [](EditorFixture& f) { f.Box(kHeightBox) = "1000"; }, ""},
        {"site below sea level", [](EditorFixture& f) { f.editor.controls.posta[2] = "-10"; },
         "Check Elevation value: valid range 0 to 1677721.5 m asl"},
        {"tilt beyond the editor's range", [](EditorFixture& f) { f.Box(kTiltBox) = "500"; },
         Range("Tilt", "500", "from -40 to 10 \u00b0")},
        {"tilt just below", [](EditorFixture& f) { f.Box(kTiltBox) = "-40.1"; },
         Range("Tilt", "-40.1", "from -40 to 10 \u00b0")},
        {"lowest tilt", [](EditorFixture& f) { f.Box(kTiltBox) = "-40"; }, ""},
        {"rotation beyond a turn", [](EditorFixture& f) { f.Box(kRotationBox) = "1000"; },
         Range("Rotation", "1000", "from -360 to 360 \u00b0")},
        {"lowest rotation", [](EditorFixture& f) { f.Box(kRotationBox) = "-360"; }, ""},
        {"delay beyond any network", [](EditorFixture& f) { f.Box(kDelayBox) = "16767216"; },
         Range("Local Delay", "16767216", "from -10000 to 10000 \u00b5s")},
        {"gain of no antenna", [](EditorFixture& f) { f.Box(kGainBox) = "-1003"; },
         Range("Gain", "-1003", "from -50 to 60 dB")},
        {"negative loss", [](EditorFixture& f) { f.Box(kMiscLossBox) = "-1"; },
         Range("MiscLoss", "-1", "from 0 to 100 dB")},
        {"no study radius", [](EditorFixture& f) { f.editor.controls.rdc = "0"; },
         Range("Study Radius", "0", "from 1 to 1000 km")},
        {"widest study radius", [](EditorFixture& f) { f.editor.controls.rdc = "1000"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorFixture f;
        // A single marked cell of slot 1. A commit of level 1 or 2 clears it, so finding it still
        // set shows that the refusal came before the caches were touched.
        f.studies->TxCornerGrids.TxCornerDone.At(1, 5, 5) = 1;
        // With the terrain marked as not loaded, a commit that got past the checks would call the
        // loader, so zero loads afterwards means that it stopped earlier.
        f.mapView.MapDemLoaded = false;
        const StationRecord before = f.stations.Slot(1);
        c.edit(f);
        f.editor.FormToTemp();
        const bool stored = f.editor.TempToArray(1);
        // Values at the end of a range are taken without a message; the checks below apply to
        // refused values.
        if (c.message.empty()) {
            EXPECT_TRUE(stored);
            EXPECT_TRUE(f.ui.Messages().empty());
            continue;
        }
        EXPECT_FALSE(stored);
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{c.message});
        ExpectSameNumbers(f.stations.Slot(1), before);
        EXPECT_EQ(f.studies->TxCornerGrids.TxCornerDone.At(1, 5, 5), 1);
        EXPECT_EQ(f.demLoads, 0);
        EXPECT_NE(f.editor.CheckChange(), 0);  // the edit stays on screen to be put right
    }
}

// Typed, left with Tab and stored, as a planner does: text that is no number in any number box
// (a decimal comma, letters, an empty box, a number no float holds) is refused naming the box.
// Leaving the box keeps the text as typed, the box shows red, the slot keeps every value and the
// edit stays on screen to be put right.
TEST(StationEditorCommit, TextThatIsNoNumberIsRefusedNamingTheBoxAndNothingIsStored) {
    // The texts cover different ways to fail: a comma for the point, nothing at all, a letter O in
    // place of a zero, a unit after the number, a lone sign. 1e39 is above the largest float,
    // about 3.4e38, and 1e999 above the largest double, so both count as no number instead of as
    // infinity.
    struct Case {
        int box;  // a Text1 box; -1 the radius, -2 the elevation
        const char* text;
        const char* caption;
    } cases[] = {
        {kFrequencyBox, "98,5", "Frequency"}, {kFrequencyBox, "", "Frequency"},
        {kPowerBox, "1,5", "TX Power"},       {kPowerBox, "1e39", "TX Power"},
        {kTiltBox, "2,5", "Tilt"},            {kHeightBox, "abc", "Height"},
        {kHeightBox, "", "Height"},           {kGainBox, "1e999", "Gain"},
        {kGainBox, "1e39", "Gain"},           {kRotationBox, "9O", "Rotation"},
        {kMiscLossBox, "0.5 dB", "MiscLoss"}, {kDelayBox, "-", "Local Delay"},
        {-1, "abc", "Study Radius"},          {-1, "", "Study Radius"},
        {-2, "12,5", "Elevation"},            {-2, "abc", "Elevation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " = \"" + c.text + "\"");
        EditorFixture f;
        f.studies->TxCornerGrids.TxCornerDone.At(1, 5, 5) = 1;
        const StationRecord before = f.stations.Slot(1);
        // These point at the control fields themselves, so the checks further down see what the
        // handlers and the commit left there and not an early copy.
        std::string* typed = nullptr;
        std::int32_t* back = nullptr;
        if (c.box >= 0) {
            f.Type(c.box, c.text);
            typed = &f.Box(c.box);
            back = &f.editor.controls.Text1Back.at(static_cast<std::size_t>(c.box));
        } else if (c.box == -1) {
            f.editor.controls.rdc = c.text;
            // Radius and elevation are not Text1 boxes and have handlers of their own, so Type
            // cannot be used for them.
            f.editor.rdc_Change();
            f.editor.rdc_LostFocus();
            typed = &f.editor.controls.rdc;
            back = &f.editor.controls.rdcBack;
        } else {
            f.editor.controls.posta[2] = c.text;
            f.editor.posta_LostFocus(2);
            typed = &f.editor.controls.posta[2];
            back = &f.editor.controls.postaBack[2];
        }
        EXPECT_EQ(*typed, c.text) << "leaving the box keeps what was typed";
        EXPECT_NE(f.editor.CheckChange(), 0) << "the store command is offered";
        // Text that is no number gets the same colour as zero. The colour is read after
        // CheckChange, which sets it.
        EXPECT_EQ(*back, kEditorBoxZero);
        // Messages shown so far are dropped, so the list compared below holds what the store
        // command said and nothing else.
        f.ui.shown.clear();
        EXPECT_FALSE(f.Store());
        // The expected text comes from the function that words such messages, so this line tests
        // which box and which text are named and that there is just one message, not the wording.
        EXPECT_EQ(f.ui.Messages(),
                  std::vector<std::string>{*NotANumberMessage({{c.caption, c.text, Quantity::Unbounded, false, BoxType::Single}})});
        ExpectSameNumbers(f.stations.Slot(1), before);
        EXPECT_EQ(f.studies->TxCornerGrids.TxCornerDone.At(1, 5, 5), 1);
        EXPECT_EQ(f.settingsSaves, 0);
        // Leaving the editor with Yes to the save question keeps it open on the refused edit.
        f.ui.answers.push_back(Answer::Yes);
        // The Yes queued above is used up by the save question of this click.
        f.editor.Image3_Click();
        EXPECT_EQ(f.stations.Slot(1).TxFreqMHz, before.TxFreqMHz);
        EXPECT_EQ(*typed, c.text);
    }
}

// A number its field cannot keep is not tidied when the box is left (no 31-digit rewrite of
// "1e30"): the text stays as typed and the commit refuses it with the box's range.
TEST(StationEditorCommit, ANumberItsFieldCannotKeepStaysAsTyped) {
    // These texts do parse as numbers, so unlike 1e39 they get as far as the range check. 40000,
    // for example, would be cut to 32767 in the working rotation; the refusal must still quote
    // 40000.
    struct Case {
        int box;  // a Text1 box; -2 the elevation
        const char* text;
        const char* caption;
    } cases[] = {
        {kPowerBox, "1e30", "TX Power"},      {kFrequencyBox, "1e20", "Frequency"},
        {kHeightBox, "2e6", "Height"},        {kTiltBox, "-1e9", "Tilt"},
        {kRotationBox, "40000", "Rotation"}, {kDelayBox, "1e38", "Local Delay"},
        {-2, "1e30", "Elevation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " = \"" + c.text + "\"");
        EditorFixture f;
        const StationRecord before = f.stations.Slot(1);
        std::string* typed = nullptr;
        if (c.box >= 0) {
            f.Type(c.box, c.text);
            typed = &f.Box(c.box);
        } else {
            f.editor.controls.posta[2] = c.text;
            f.editor.posta_LostFocus(2);
            typed = &f.editor.controls.posta[2];
        }
        EXPECT_EQ(*typed, c.text);
        f.ui.shown.clear();
        EXPECT_FALSE(f.Store());
        // An ASSERT, because the next line reads the first message and must not run on an empty
        // list.
        ASSERT_EQ(f.ui.Messages().size(), 1u);
        // Searching backwards from position 0 and finding the text at 0 means \"starts with\". The
        // limits after \"from\" differ from box to box and are left out of the comparison.
        EXPECT_EQ(f.ui.Messages()[0].rfind("\"" + std::string(c.caption) + "\": \"" + c.text + "\" is out of range. Type a number from ", 0), 0u)
            << f.ui.Messages()[0];
        ExpectSameNumbers(f.stations.Slot(1), before);
    }
}

// A position box that holds no coordinate, or one off the globe, is refused by its caption: never
// read as 0 (the Gulf of Guinea) nor stored.
TEST(StationEditorCommit, APositionThatIsNoCoordinateIsRefusedNamingTheBoxAndNothingIsStored) {
    const std::string deg = "\u00B0";
    struct Case {
        int box;  // 0 longitude, 1 latitude
        // \"0910000\" is the packed form, three digits of degrees, then minutes and seconds, so it
        // means 91 degrees, which no latitude reaches. \"E 180\" with 0.1 seconds lies just past
        // the end of the longitudes, \"2x\" has a letter in the minutes, and 60 minutes is one
        // more than a degree part can hold.
        std::string text;
    } const cases[] = {
        {0, "abc"}, {0, ""}, {1, "N 91" + deg}, {1, "0910000"}, {0, "E 180" + deg + "00'00.1''"},
        {1, "N 38" + deg + "2x'00.0''"}, {1, "N 38" + deg + "60'00.0''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditorFixture f;
        const StationRecord before = f.stations.Slot(1);
        f.editor.controls.posta[static_cast<std::size_t>(c.box)] = c.text;
        // The site view is refused by the same box, before any file is written: never a view at 0, 0.
        f.ui.shown.clear();
        f.editor.Image1_Click();
        // The expected refusal is taken from ReadCoordinateBox, whose last argument is the axis: 0
        // for longitude, 1 for latitude.
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{ReadCoordinateBox(c.box == 0 ? "Longitude" : "Latitude",
                                                                                c.text, c.box).refusal});
        EXPECT_TRUE(f.ui.launched.empty());
        // A refused view leaves the command available, so the user can correct the box and try
        // again.
        EXPECT_TRUE(f.editor.controls.Image1);
        f.ui.shown.clear();
        EXPECT_FALSE(f.Store());
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{ReadCoordinateBox(c.box == 0 ? "Longitude" : "Latitude",
                                                                                c.text, c.box).refusal});
        EXPECT_EQ(f.editor.controls.posta[static_cast<std::size_t>(c.box)], c.text) << "the box stays as typed";
        // The position is compared here because ExpectSameNumbers leaves it out.
        EXPECT_EQ(f.stations.Slot(1).TxLon, before.TxLon);
        EXPECT_EQ(f.stations.Slot(1).TxLat, before.TxLat);
        ExpectSameNumbers(f.stations.Slot(1), before);
        EXPECT_EQ(f.settingsSaves, 0);
    }
    // A typed form the box takes is stored as the value of the text it then shows.
    EditorFixture f;
    // Packed as 045 degrees, 31 minutes, 33,5 seconds. A decimal comma is accepted in a
    // coordinate, while the number boxes refuse one. No leave handler is called, so the store
    // itself rewrites the text in its full form.
    f.editor.controls.posta[1] = "0453133,5";
    EXPECT_TRUE(f.Store()) << testing::PrintToString(f.ui.Messages());
    EXPECT_EQ(f.editor.controls.posta[1], "N 45" + deg + "31'33.5''");
    // 162000 + 1860 + 33.5 = 163893.5 arc seconds, a value a double holds exactly, so comparing
    // for equality is sound.
    EXPECT_EQ(f.stations.Slot(1).TxLat, 45 * 3600 + 31 * 60 + 33.5);
}

// "-0" is 0 where 0 is in range, and an empty elevation is "not given": both are stored as 0.
TEST(StationEditorCommit, MinusZeroAndAnEmptyElevationAreStoredAsZero) {
    EditorFixture f;
    // Both fields start away from zero, so that finding 0 in them later proves they were written.
    f.stations.Slot(1).TxTilt = -2;
    f.stations.Slot(1).TxGroundElev = 300;
    f.Show(2);
    f.Type(kTiltBox, "-0");
    // Leaving the box already removes the sign, so the user does not see \"-0.0\".
    EXPECT_EQ(f.Box(kTiltBox), "0.0");
    f.editor.controls.posta[2] = "";
    f.editor.posta_LostFocus(2);
    EXPECT_TRUE(f.Store()) << testing::PrintToString(f.ui.Messages());
    EXPECT_TRUE(f.ui.Messages().empty());
    EXPECT_EQ(f.stations.Slot(1).TxTilt, 0.0);
    // -0.0 and 0.0 compare equal, so the line above would accept a negative zero; the sign has to
    // be asked for separately.
    EXPECT_FALSE(std::signbit(f.stations.Slot(1).TxTilt));
    EXPECT_EQ(f.stations.Slot(1).TxGroundElev, 0.0f);
}

TEST(StationEditorCommit, TheMapEdgeIsInsideAndNoLeavesEverythingAsItWas) {
    EditorFixture f;
    // Marked as loaded at the start, so the flag can show later whether a commit asked for new
    // terrain.
    f.mapView.MapDemLoaded = true;
    // The map's east edge exactly on 9 40' E: 256 m per cell makes the arithmetic exact.
    const double edge = ParseCoord("E 09\xC2\xB0" "40'00.0''");
    f.map.MapMetresPerPixel = 256;
    // Puts the origin 200 cells of 256 m, 51200 m, west of the chosen meridian, so that meridian
    // falls on column 200. LonLatToMercator takes degrees, hence the division of the arc seconds.
    f.map.MapOrigin.x = LonLatToMercator(edge / kS, 45.5).x - 200 * 256;
    f.map.MapOrigin.y = LonLatToMercator(9.5, 45.5).y - 100 * 256;
    // If rounding put the edge on another column, the rest of the test would examine the wrong
    // limit, so it stops here.
    ASSERT_EQ(GeoToPixel(f.map, edge, 45.5 * kS).x, 200);

    f.editor.controls.posta[0] = FormatCoord(edge, 0);
    f.editor.Image2_Click();
    // Column 200 still counts as on the map, so no question is asked and the slot is not marked as
    // outside.
    EXPECT_TRUE(f.ui.shown.empty());
    EXPECT_EQ(f.stations.Slot(1).TxLon, edge);
    EXPECT_FALSE(f.studies->columns.txOutMap[1]);

    // A tenth of a second further east is outside: No stores nothing.
    f.studies->TxCornerGrids.TxCornerValid.At(1, 3, 3) = 1;
    // A position change is level 2 and would clear both marks, so they tell whether the refused
    // commit got as far as the caches.
    f.studies->TxCornerGrids.TxCornerField.At(1, 3, 3) = 40;
    f.ui.answers = {Answer::No};
    // The literal is split after the degree sign because a \\x escape takes in as many hex digits
    // as follow it, so the 4 and 0 of the minutes would be read as part of it.
    f.editor.controls.posta[0] = "E 09\xC2\xB0" "40'00.1''";
    f.editor.Image2_Click();
    ASSERT_EQ(f.ui.shown.size(), 1u);
    EXPECT_EQ(f.ui.shown[0].kind, "yesno");
    EXPECT_EQ(f.ui.shown[0].text,
              "Warning!! TX Station position is out of current map: studies may takes long time... Proceed anyway?");
    EXPECT_EQ(f.stations.Slot(1).TxLon, edge);
    // The editor's own record of the last stored longitude must not move either. If it did, the
    // next CheckChange would find no difference and the unsaved edit would look stored.
    EXPECT_EQ(f.editor.previous.LonPrec, edge);
    EXPECT_EQ(f.studies->TxCornerGrids.TxCornerValid.At(1, 3, 3), 1);
    EXPECT_EQ(f.studies->TxCornerGrids.TxCornerField.At(1, 3, 3), 40);
    EXPECT_TRUE(f.mapView.MapDemLoaded);
    EXPECT_FALSE(f.studies->columns.txOutMap[1]);
    EXPECT_EQ(f.editor.CheckChange(), 2);  // the refused edit is still on screen, still marked

    // Yes marks it outside and has the terrain loaded again.
    f.ui.answers = {Answer::Yes};
    // The refused text is still in the box, so a second click repeats the same commit and asks the
    // question again.
    f.editor.Image2_Click();
    EXPECT_EQ(f.stations.Slot(1).TxLon, ParseCoord("E 09\xC2\xB0" "40'00.1''"));
    EXPECT_TRUE(f.studies->columns.txOutMap[1]);
    EXPECT_FALSE(f.mapView.MapDemLoaded);
    EXPECT_EQ(f.editor.CheckChange(), 0);
}

TEST(StationEditorCommit, EachLevelClearsItsCaches) {
    // The three flags say whether a cache of the edited slot should outlive the commit. Levels -1
    // and 0 keep them, level 1 clears the done marks so that fields are worked out again, and
    // level 2 also clears the valid marks and the fields.
    struct Case {
        const char* what;
        std::function<void(EditorFixture&)> edit;
        bool valid, done, field;
    };
    const std::vector<Case> cases = {
        {"name (-1)", [](EditorFixture& f) { f.editor.controls.txt_StatName = "NEW"; }, true, true, true},
        {"nothing (0)", [](EditorFixture&) {}, true, true, true},
        {"power (1)", [](EditorFixture& f) { f.Box(kPowerBox) = "500"; }, true, false, true},
        {"antenna height (2)", [](EditorFixture& f) { f.Box(kHeightBox) = "40"; }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorFixture f;
        TxCornerGrids& g = f.studies->TxCornerGrids;
        for (int slot : {1, 2}) {
            // The first and last cells of the grid and one inside it, so a clearing loop that
            // stops a row or column short is noticed.
            for (auto [row, column] : {std::pair{0, 0}, {200, 200}, {57, 143}}) {
                g.TxCornerValid.At(slot, row, column) = 1;
                g.TxCornerDone.At(slot, row, column) = 1;
                g.TxCornerField.At(slot, row, column) = 55;
                g.TxCornerLoss1.At(slot, row, column) = 7;
            }
        }
        c.edit(f);
        f.editor.Image2_Click();
        EXPECT_EQ(f.editor.CheckChange(), 0);
        for (auto [row, column] : {std::pair{0, 0}, {200, 200}, {57, 143}}) {
            EXPECT_EQ(g.TxCornerValid.At(1, row, column), c.valid ? 1 : 0);
            EXPECT_EQ(g.TxCornerDone.At(1, row, column), c.done ? 1 : 0);
            EXPECT_EQ(g.TxCornerField.At(1, row, column), c.field ? 55 : 0);
            // The loss grid keeps its 7 even after a level 2 commit. Code reading it must go by
            // the marks and not expect zeros.
            EXPECT_EQ(g.TxCornerLoss1.At(1, row, column), 7);
            EXPECT_EQ(g.TxCornerDone.At(2, row, column), 1);  // another slot keeps its caches
        }
        // The labels are placed once for a commit at each of these levels, including the one where
        // nothing changed.
        EXPECT_EQ(f.labelPlacements, 1);
    }
}

TEST(StationEditorCommit, TypedElevationIsAFloorUnderTheTerrain) {
    struct Case {
        int terrain;
        float heightAsl;
    };
    // The base is the higher of the typed 900 m and the terrain, and the 30 m antenna is added:
    // max(900, 850) + 30 = 930 and max(900, 950) + 30 = 980.
    for (const Case c : {Case{850, 900 + 30}, Case{950, 950 + 30}}) {
        SCOPED_TRACE(c.terrain);
        EditorFixture f(c.terrain);
        f.editor.controls.posta[2] = "900";
        f.Box(kHeightBox) = "30";
        f.editor.Image2_Click();
        // The height above sea level needs the terrain, so the commit loads it, and does so once.
        EXPECT_EQ(f.demLoads, 1);
        EXPECT_TRUE(f.mapView.MapDemLoaded);
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{});
        EXPECT_EQ(f.stations.Slot(1).TxHeightAsl, c.heightAsl);
        // The fixture's loader hook does not pass a terrain maximum on, so this value comes from
        // the typed elevation and is 900 over the 950 m ground as well.
        EXPECT_EQ(f.demMaxHeight, 900);
    }
}

TEST(StationEditorCommit, OnlySlotZeroGoesToTheSettingsFile) {
    EditorFixture f;
    const std::string ini = SettingsFilePath(f.appPath);
    f.Box(kSiteNameBox) = "monte cucco";
    f.editor.Image2_Click();  // slot 1
    EXPECT_EQ(f.settingsSaves, 0);
    EXPECT_FALSE(std::filesystem::exists(ini));
    // Storing slot 1 leaves the settings in memory alone too, so a later save for another reason
    // would not carry its site into the file.
    EXPECT_NE(f.settings.SiteName, "MONTE CUCCO");

    // The same edit on transmitter 1, which is slot 0, is the one that must reach the settings.
    f.Show(1);
    f.Box(kSiteNameBox) = "monte cucco";
    f.editor.controls.posta[1] = "N 45\xC2\xB0" "31'00.0''";
    f.editor.Image2_Click();
    EXPECT_EQ(f.settingsSaves, 1);
    EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{});
    EXPECT_EQ(f.settings.SiteName, "MONTE CUCCO");
    // Site name, search text and both coordinates are filled by the one commit, the name in
    // capitals as the slot has it.
    EXPECT_EQ(f.settings.SiteSearch, "MONTE CUCCO");
    EXPECT_EQ(f.settings.SiteLatitude, "N 45\xC2\xB0" "31'00.0''");
    EXPECT_EQ(f.settings.SiteLongitude, FormatCoord(9.5 * kS, 0));
    const auto lines = ReadTextLines(ini);
    ASSERT_TRUE(lines.has_value());
    // Reading the file back shows that the new name was in the settings before they were written,
    // which the counter alone would not tell.
    EXPECT_NE(std::find(lines->begin(), lines->end(), "MONTE CUCCO"), lines->end());
}

TEST(StationEditorCommit, AFailingTerrainLoadIsReportedAndTheCommitStands) {
    EditorFixture f;
    StationEditorHooks hooks = f.Hooks();
    // The exception leaves the hook in the middle of the commit, so the editor has to catch it and
    // finish.
    hooks.LoadDEM = [] { throw FileError("Tile unreadable"); };
    StationEditor editor({f.stations, SlotCachesOf(*f.studies), f.mapView.MapDemLoaded, f.map,
                          f.demMaxHeight, f.protection, f.settings, f.appPath,
                          f.service, f.mpActive, f.ui},
                         hooks);
    // This editor has control fields of its own, so it needs a number and an activation although
    // the fixture's editor already shows the slot.
    editor.controls.Text2 = "2";
    editor.FormActivate();
    editor.controls.Text1[kPowerBox] = "250";
    editor.Image2_Click();
    EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{"LoadDEM error... Tile unreadable"});
    // The slot is written although the load failed; a terrain error is reported but does not undo
    // the commit.
    EXPECT_EQ(f.stations.Slot(1).TxPowerW, 250);
}

// ---- Commands ----

TEST(StationEditorCommands, ARefusedSaveKeepsTheEditorOnTheTransmitter) {
    EditorFixture f;
    f.Show(1);
    // A zero power is refused, so answering Yes to the save question makes a save that fails. The
    // move must then be given up, or the edit would be lost without the user choosing that.
    f.Box(kPowerBox) = "0";
    f.ui.answers = {Answer::Yes};
    f.editor.Command5_Click();
    EXPECT_EQ(f.editor.controls.Text2, "1");
    EXPECT_EQ(f.Box(kPowerBox), "0");
    EXPECT_EQ(f.editor.CheckChange(), 1);
    EXPECT_EQ(f.stations.Slot(0).TxPowerW, 1000);

    // Exit stays open too.
    bool hidden = false;
    StationEditorHooks hooks = f.Hooks();
    // HideEditor is missing from the fixture's hooks, so it is added here to record whether the
    // editor closed.
    hooks.HideEditor = [&hidden] { hidden = true; };
    StationEditor editor({f.stations, SlotCachesOf(*f.studies), f.mapView.MapDemLoaded, f.map,
                          f.demMaxHeight, f.protection, f.settings, f.appPath,
                          f.service, f.mpActive, f.ui},
                         hooks);
    editor.FormActivate();
    editor.controls.Text1[kFrequencyBox] = "0";
    // A Yes with a zero frequency fails in the same way, so the editor stays visible. The No
    // further down drops the edit and closes it.
    f.ui.answers = {Answer::Yes};
    editor.Image3_Click();
    EXPECT_FALSE(hidden);
    f.ui.answers = {Answer::No};
    editor.Image3_Click();
    EXPECT_TRUE(hidden);
    // After No the box shows the stored 98 MHz again, so the dropped text does not wait for the
    // next time the editor opens.
    EXPECT_EQ(editor.controls.Text1[kFrequencyBox], "98.000");
}

TEST(StationEditorCommands, PreviousAndNextStopAtTheEnds) {
    EditorFixture f;
    f.editor.Command5_Click();  // on the last transmitter
    EXPECT_EQ(f.editor.controls.Text2, "2");
    f.editor.Command3_Click();
    EXPECT_EQ(f.editor.controls.Text2, "1");
    EXPECT_EQ(f.editor.controls.txt_StatName, "STATION 1");
    // An index that belongs to no transmitter here, as another part of the program might leave it.
    // The step goes by the number on screen and puts TxCurrent back to the shown slot, even though
    // there is no earlier transmitter to go to.
    f.stations.TxCurrent = 7;
    f.editor.Command3_Click();
    EXPECT_EQ(f.stations.TxCurrent, 0);
    // Nothing was edited until here, so moving must not have asked a question.
    EXPECT_TRUE(f.ui.shown.empty());
    // Changed: asked; No drops the edit.
    f.Box(kPowerBox) = "5";
    f.ui.answers = {Answer::No};
    f.editor.Command5_Click();
    EXPECT_EQ(f.editor.controls.Text2, "2");
    EXPECT_EQ(f.stations.Slot(0).TxPowerW, 1000);
}

TEST(StationEditorCommands, AddingCopiesTheShownTransmitterIntoAClearedSlot) {
    EditorFixture f;
    // Marks left in the slot the new transmitter will take. If they stayed, results of an earlier
    // station would pass for those of the new one.
    f.studies->TxCornerGrids.TxCornerDone.At(2, 9, 9) = 1;
    f.studies->TxCornerGrids.TxCornerAzimuth.At(2, 9, 9) = 33;
    f.studies->TxClassGrid.At(2, 100, 100) = 4;
    f.Show(1);
    f.stations.TxCurrent = 1;  // a study left another transmitter there
    f.editor.Image10_Click();
    EXPECT_EQ(f.stations.TxLast, 2);
    EXPECT_EQ(f.stations.TxCurrent, 2);
    EXPECT_EQ(f.editor.controls.Text2, "3");
    EXPECT_EQ(f.stations.Slot(2).TxSiteName, "SITE 1");
    // The new slot carries the copied station name, while the name box is left blank. That
    // difference is what gives the -1 below, so the copy counts as not stored until it gets a name
    // or the old one is put back.
    EXPECT_EQ(f.stations.Slot(2).TxStationName, "STATION 1");
    EXPECT_EQ(f.editor.controls.txt_StatName, "");
    EXPECT_EQ(f.editor.CheckChange(), -1);
    EXPECT_EQ(f.studies->TxCornerGrids.TxCornerDone.At(2, 9, 9), 0);
    // Adding clears the slot further than an edit does: the azimuths and the class grid go back to
    // 0 along with the marks.
    EXPECT_EQ(f.studies->TxCornerGrids.TxCornerAzimuth.At(2, 9, 9), 0);
    EXPECT_EQ(f.studies->TxClassGrid.At(2, 100, 100), 0);

    // With changes on screen it refuses; at 20 transmitters it does nothing.
    f.editor.Image10_Click();
    EXPECT_EQ(f.ui.Messages().back(), "Parameters are changed. Save before proceeding!!");
    EXPECT_EQ(f.stations.TxLast, 2);
    f.stations.TxLast = 19;
    // Showing transmitter 1 again drops the pending name change, so it is the limit of 20 slots,
    // index 19, and not the unsaved edit that stops the next attempt.
    f.Show(1);
    f.editor.Image10_Click();
    EXPECT_EQ(f.stations.TxLast, 19);
}

TEST(StationEditorCommands, TheTerrainLoadedWhileAddingSeesTheCopyInTheNewSlot) {
    EditorFixture f;
    // Makes the commit inside the add command call the loader.
    f.mapView.MapDemLoaded = false;
    f.stations.Slot(2).TxLon = 0;  // left by no transmitter
    f.stations.Slot(2).TxLat = 0;
    // Neither the 0 left in slot 2 nor the 34200 of slot 0, so the final check also fails if the
    // loader is never called.
    double lonSeen = -1;
    StationEditorHooks hooks = f.Hooks();
    // Looks at the slots from inside the load. If the copy were written only afterwards, the
    // loader would find the 0 left in the new slot and choose terrain for the wrong place.
    hooks.LoadDEM = [&] { lonSeen = f.stations.Slot(f.stations.TxLast).TxLon; };
    StationEditor editor({f.stations, SlotCachesOf(*f.studies), f.mapView.MapDemLoaded, f.map,
                          f.demMaxHeight, f.protection, f.settings, f.appPath,
                          f.service, f.mpActive, f.ui},
                         hooks);
    editor.controls.Text2 = "1";
    editor.FormActivate();
    editor.Image10_Click();
    ASSERT_EQ(f.stations.TxLast, 2);
    EXPECT_EQ(lonSeen, f.stations.Slot(0).TxLon);
}

// A transmitter added into a slot that an earlier transmitter used takes its source's antenna
// tables whole: entries its pattern text does not write (a smaller vertical table, the last
// elevation row) are the source's, never the earlier transmitter's.
TEST(StationEditorCommands, AddingIntoAReusedSlotTakesTheSourcesWholeAntennaTables) {
    EditorFixture f;
    // Slot 2 held a transmitter that was removed; its tables are still full of its pattern.
    AntennaPattern& reused = f.stations.Pattern(2);
    // Each entry of both tables is overwritten, so any cell the copy fails to write is counted as
    // a difference below.
    for (int a = 0; a < VerticalFieldMatrix::kAzimuths; ++a)
        for (int e = 0; e < VerticalFieldMatrix::kRows; ++e) reused.AntennaMatrix.AtAzimuthRow(a, e) = 0.25;
    for (int d = 0; d < HorizontalPowerTable::kDegrees; ++d) reused.HorizontalPatternTable.AtDegree(d) = 0.5;
    // The source: a pattern with a vertical table of 2 azimuths by 3 rows, loaded over entries an
    // earlier pattern of its own had put beyond them.
    std::string text = "SMALL,2.0,1\r\n";
    // One line for each 5 degrees, 72 directions in all, the same layout the other pattern texts
    // in these tests use.
    for (int a = 0; a < 360; a += 5) text += std::to_string(a) + ",0.9\r\n";
    text += "VERTICAL\r\n2,3\r\n";
    for (int b = 0; b < 2; ++b) {
        text += "AZ," + std::to_string(10 * b) + "\r\n";
        // Elevations run from -10 to -8 and the fields count up in tenths: 0.1, 0.2, 0.3 for the
        // first azimuth and 0.4, 0.5, 0.6 for the second.
        for (int r = 0; r < 3; ++r) text += std::to_string(r - 10) + "," + std::to_string(0.1 * (b * 3 + r + 1)) + "\r\n";
    }
    StationRecord& source = f.stations.Slot(0);
    // Lies outside the 2 by 3 table and is set before the load, so it shows whether loading
    // empties the cells that the text does not give.
    f.stations.Pattern(0).AntennaMatrix.AtAzimuthRow(20, 40) = 0.75;
    source.TxAntennaName = "SMALL";
    source.TxPatternText = text;
    // No file called SMALL exists; the pattern is read from the text held in the record.
    ASSERT_NE(LoadAntenna(f.stations, 0, f.appPath, false, f.ui), AntennaLoadResult::Failed);
    f.Show(1);
    f.editor.Image10_Click();
    ASSERT_EQ(f.stations.TxLast, 2);
    EXPECT_TRUE(f.ui.Messages().empty());
    const AntennaPattern& copy = f.stations.Pattern(2);
    const AntennaPattern& from = f.stations.Pattern(0);
    // Differences are counted and checked once, so a bad copy gives one failure with a number
    // instead of one for each cell.
    int differing = 0;
    for (int a = 0; a < VerticalFieldMatrix::kAzimuths; ++a)
        for (int e = 0; e < VerticalFieldMatrix::kRows; ++e)
            differing += copy.AntennaMatrix.AtAzimuthRow(a, e) != from.AntennaMatrix.AtAzimuthRow(a, e);
    for (int d = 0; d < HorizontalPowerTable::kDegrees; ++d)
        differing += copy.HorizontalPatternTable.AtDegree(d) != from.HorizontalPatternTable.AtDegree(d);
    EXPECT_EQ(differing, 0);
    // Second azimuth, third row: 0.1 * (1 * 3 + 2 + 1) = 0.6. It shows that the tables agree
    // because they hold the pattern and not because both are empty.
    EXPECT_DOUBLE_EQ(copy.AntennaMatrix.AtAzimuthRow(1, 2), 0.6);
    EXPECT_EQ(copy.AntennaMatrix.AtAzimuthRow(20, 40), kVerticalFieldNotGiven);
    EXPECT_EQ(f.stations.Slot(2).TxAntennaName, "SMALL");
}

// A station picked from the stations file whose antenna file is missing: the loader says so once
// and sets the isotropic pattern, and the editor shows and stores that pattern under its own name
// and folder, not the missing file's name with the isotropic pattern behind it.
TEST(StationEditorCommands, APickedStationWithoutItsAntennaFileShowsAndStoresTheIsotropicPattern) {
    EditorFixture f;
    f.settings.DbStationPath = f.app.File("stations.sta");
    StationRecord station = f.stations.Slot(1);
    station.TxSiteName = "FAR SITE";
    station.TxAntennaName = "GONE";
    station.TxAntennaDir = f.app.File("ant");
    // The file holds one station, under the name FAR, with the fixture's service; its antenna GONE
    // is never written to the folder it names.
    WriteTextLines(f.settings.DbStationPath, {StationLineText("RADIO", "FAR", station, "01/01/2025", "10:00")});
    f.editor.controls.cmbStation = "FAR";
    f.editor.cmbStation_Click();
    const std::string missing = AntennaPatternPath(f.app.File("ant"), "GONE");
    EXPECT_EQ(f.ui.Messages(),
              std::vector<std::string>{"Unable to find antenna file [" + missing + "]. Isotropic pattern will be set"});
    EXPECT_EQ(f.Box(kAntennaBox), "ISOTROPIC");
    EXPECT_EQ(f.Box(kAntennaFolderBox), AntennaFolder(f.appPath));
    EXPECT_EQ(f.Box(kSiteNameBox), "FAR SITE");

    ASSERT_TRUE(f.Store());
    const StationRecord& stored = f.stations.Slot(1);
    EXPECT_EQ(stored.TxSiteName, "FAR SITE");
    EXPECT_EQ(stored.TxAntennaName, "ISOTROPIC");
    EXPECT_EQ(stored.TxAntennaDir, AntennaFolder(f.appPath));
    EXPECT_EQ(stored.TxPatternText, IsotropicPatternText());
    // Still the one message from the pick: storing uses the isotropic pattern already set and does
    // not look for the missing file again.
    EXPECT_EQ(f.ui.Messages().size(), 1U);
}

TEST(StationEditorCommands, AddingARefusedCopyTakesNothing) {
    EditorFixture f;
    // Written straight into the slot, since the editor itself would refuse a zero power. The copy
    // goes through the same checks as a typed edit and fails there.
    f.stations.Slot(0).TxPowerW = 0;
    f.Show(1);
    f.editor.Image10_Click();
    EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{"Check TX Power value"});
    // The number of transmitters, the current slot and the number on screen must agree again after
    // the refusal, or the user would be left on a slot that holds no transmitter.
    EXPECT_EQ(f.stations.TxLast, 1);
    EXPECT_EQ(f.stations.TxCurrent, 0);
    EXPECT_EQ(f.editor.controls.Text2, "1");
}

// The result leaves with its panel, whether or not a window is there to be told.
TEST(StationEditorCommands, StoringClearsTheProtectionPointResult) {
    EditorFixture f;
    f.protection.PdvMarkers.push_back({1, 2, 3});
    f.protection.PdvShown = true;
    f.protection.panel = PdvPanel{std::string("P1812"), f.protection.result};
    // Makes sure there is a panel to lose; otherwise the null check at the end would pass without
    // showing anything.
    ASSERT_NE(f.protection.PanelOfNow(), nullptr);
    // Nothing was edited, so the result is dropped by the store command itself and not only by a
    // commit that changes the station.
    f.editor.Image2_Click();
    EXPECT_TRUE(f.protection.PdvMarkers.empty());
    EXPECT_FALSE(f.protection.PdvShown);
    EXPECT_EQ(f.protection.PanelOfNow(), nullptr);
}

TEST(StationEditorCommands, ActivationKeepsAChosenAntennaOnce) {
    EditorFixture f;
    f.app.Write("ant/DIPOLE.pat", "DIPOLE,3.5,0\r\n" + [] {
        std::string lines;
        for (int a = 0; a < 360; a += 5) lines += std::to_string(a) + ",1\r\n";
        return lines;
    }());
    f.ui.files = {f.app.File("ant/DIPOLE.pat")};
    f.editor.Image8_Click();
    EXPECT_EQ(f.Box(kAntennaBox), "DIPOLE");
    EXPECT_EQ(f.Box(kAntennaFolderBox), f.app.File("ant"));
    EXPECT_EQ(f.Box(kGainBox), "3.5");
    EXPECT_EQ(f.editor.CheckChange(), 1);
    // Form_Activate is the window's own event and differs from FormActivate, which Show calls.
    // Closing a file dialog activates the window, and showing the slot again at that moment would
    // wipe out the antenna just chosen, so the first activation after a choice leaves the boxes
    // alone.
    f.editor.Form_Activate();  // back from the file dialog
    EXPECT_EQ(f.Box(kAntennaBox), "DIPOLE");
    f.editor.Form_Activate();  // any later activation shows the slot again
    EXPECT_EQ(f.Box(kAntennaBox), "ISOTROPIC");
    // A dialog cancelled changes nothing.
    f.ui.files = {std::nullopt};
    f.editor.Image8_Click();
    EXPECT_EQ(f.Box(kAntennaBox), "ISOTROPIC");
}

// A pattern file without a vertical table: gain in dBd, relative field 1 in every direction but
// `at90` at 90 degrees.
std::string PatternFile(const std::string& name, const std::string& gain, const std::string& at90) {
    // PatternFile(\"OWN\", \"12.1\", \"0.5\") starts with OWN,12.1,0 and goes on with 0,1 and 5,1
    // up to 90,0.5 and 355,1.
    std::string text = name + "," + gain + ",0\r\n";
    for (int a = 0; a < 360; a += 5) text += std::to_string(a) + "," + (a == 90 ? at90 : "1") + "\r\n";
    return text;
}

// "Load Antenna" with a file that is no pattern: one message naming it; neither the editor's boxes
// nor, at the next Store, the slot take anything of it or of another antenna left in the editor's
// scratch slot.
TEST(StationEditorCommands, ABadPatternFileChangesNeitherTheEditorNorTheSlot) {
    const std::string bad[] = {"BAD,3,0\r\n0,1\r\n",                      // cut after its first direction
                               PatternFile("BAD", "3", "-1"),                // a negative field
                               "BAD;3;0\nnot a pattern"};                    // not the format at all
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 12));
        EditorFixture f;
        f.app.Write("ant/OWN.pat", PatternFile("OWN", "12.1", "0.5"));
        f.app.Write("ant/OTHER.pat", PatternFile("OTHER", "4.6", "0.1"));
        f.app.Write("ant/BAD.pat", text);
        f.ui.files = {f.app.File("ant/OWN.pat")};
        f.editor.Image8_Click();
        // OWN gets into the slot by the ordinary way of choosing and storing, so the state to be
        // protected is one the editor itself produced.
        ASSERT_TRUE(f.Store());
        // Another antenna in the scratch slot, as viewing another station's diagram leaves it.
        StationRecord& scratch = f.stations.Slot(kAntennaScratchSlot);
        scratch.TxAntennaName = "OTHER";
        scratch.TxAntennaDir = f.app.File("ant");
        // Marks the text as not read yet, so LoadAntenna goes to the file in the folder set above.
        scratch.TxPatternText = kPatternNotLoaded;
        ASSERT_EQ(LoadAntenna(f.stations, kAntennaScratchSlot, f.appPath, false, f.ui), AntennaLoadResult::Loaded);
        f.Show(2);
        // Copies of record, tables and boxes, taken before the bad file is chosen. References
        // would follow any damage and the comparisons below would still pass.
        const StationRecord slot = f.stations.Slot(1);
        const AntennaPattern tables = f.stations.Pattern(1);
        ASSERT_EQ(slot.TxAntennaName, "OWN");
        // The gain has passed through single precision, so 12.1 comes back slightly off and is
        // compared with a tolerance.
        ASSERT_NEAR(slot.TxGain, 12.1, 1e-5);
        const auto boxes = f.editor.controls.Text1;
        ASSERT_TRUE(f.ui.Messages().empty());

        f.ui.files = {f.app.File("ant/BAD.pat")};
        f.editor.Image8_Click();
        // The choice gives one message. Its beginning names the file; the reason after the line
        // break depends on what is wrong and is not compared.
        ASSERT_EQ(f.ui.Messages().size(), 1u);
        EXPECT_EQ(f.ui.Messages()[0].rfind("Antenna file not correct...\n[" + f.app.File("ant/BAD.pat") + "]\n", 0), 0u)
            << f.ui.Messages()[0];
        EXPECT_EQ(f.editor.controls.Text1, boxes);
        EXPECT_EQ(f.editor.CheckChange(), 0);
        // Storing after the refused file is the critical step: a commit that took its pattern from
        // the scratch slot would now write OTHER, or part of BAD, under the name OWN.
        f.editor.Image2_Click();  // "Store"
        EXPECT_EQ(f.ui.Messages().size(), 1u);
        const StationRecord& after = f.stations.Slot(1);
        EXPECT_EQ(after.TxAntennaName, "OWN");
        EXPECT_EQ(after.TxAntennaDir, f.app.File("ant"));
        EXPECT_EQ(after.TxPatternText, slot.TxPatternText);
        EXPECT_EQ(after.TxGain, slot.TxGain);
        EXPECT_EQ(after.TxGainIsDbi, slot.TxGainIsDbi);
        EXPECT_TRUE(f.stations.Pattern(1) == tables);
    }
}

TEST(StationEditorCommands, SitesAndStationsCommandsRefuseWhatTheyCannotStore) {
    EditorFixture f;
    f.settings.DbStationPath = f.app.File("stations.sta");
    f.settings.DbSitePath = f.app.File("site.sit");
    // A name is stored in the slot before it can name a station.
    f.editor.controls.txt_StatName = "  ";
    // A blank station name can be stored in a slot; it is the station file that refuses it, at the
    // click below.
    ASSERT_TRUE(f.Store());
    f.editor.Image5_Click();
    f.editor.controls.txt_StatName = "NEW";
    f.editor.Image5_Click();
    // Kept to put the coordinates back one by one, so that a single box is wrong at each click and
    // each message has one possible cause.
    const std::array<std::string, 3> position = f.editor.controls.posta;
    f.editor.controls.posta[0].clear();
    f.editor.Image6_Click();
    f.editor.controls.posta[0] = position[0];
    f.editor.controls.posta[1].clear();
    f.editor.Image6_Click();
    f.editor.controls.posta[1] = "0910000";  // off the globe: the site file never holds it
    f.editor.Image6_Click();
    f.editor.controls.posta[1] = position[1];
    f.Box(kSiteNameBox) = " ";
    f.editor.Image6_Click();
    f.editor.controls.Combo2 = "SITE 1";
    f.editor.Combo2_Click();
    // One message for each refused click, in the order of the clicks, so a check that lets
    // something through or speaks twice shifts the whole list.
    EXPECT_EQ(f.ui.Messages(), (std::vector<std::string>{"Give a name to station",
                                                         "Parameters are changed. Save before proceeding!!",
                                                         "Longitude field not valid", "Latitude field not valid",
                                                         ReadCoordinateBox("Latitude", "0910000", 1).refusal,
                                                         "Site Name not valid",
                                                         "Unable to find site's dBase " + f.settings.DbSitePath}));
    // The refusals come before any file is opened for writing, so not even an empty file is left
    // behind.
    EXPECT_FALSE(FileExists(f.settings.DbStationPath));
    EXPECT_FALSE(FileExists(f.settings.DbSitePath));
    // A pick of a name the file does not hold, or no file at all, is silent.
    f.editor.controls.cmbStation = "NONE";
    f.editor.cmbStation_Click();
    // The seven messages from above and no eighth.
    EXPECT_EQ(f.ui.Messages().size(), 7U);
}

TEST(StationEditorCommands, StationSavedFromTheSlotAndPickedBack) {
    EditorFixture f;
    f.settings.DbStationPath = f.app.File("stations.sta");
    // Blanks and small letters are typed on purpose: the slot, and the line written from it, hold
    // the name trimmed and in capitals.
    f.editor.controls.txt_StatName = " my station ";
    ASSERT_TRUE(f.Store());
    f.editor.Image5_Click();
    EXPECT_TRUE(f.ui.Messages().empty());
    const auto lines = ReadTextLines(f.settings.DbStationPath);
    ASSERT_TRUE(lines && lines->size() == 1);
    const std::vector<std::string> fields = SplitText((*lines)[0], ';');
    // A station line has a fixed number of fields split by semicolons. The positions checked below
    // are part of the format that a later pick reads.
    ASSERT_EQ(fields.size(), 24U);
    EXPECT_EQ(fields[0], "RADIO");
    EXPECT_EQ(fields[1], "MY STATION");
    EXPECT_EQ(fields[2], "SITE 2");
    EXPECT_EQ(fields[7], "Radio Uno");

    // Shown again over another transmitter: the stored fields come back, marked as not stored.
    f.Show(1);
    f.editor.controls.cmbStation = "MY STATION";
    f.editor.cmbStation_Click();
    EXPECT_EQ(f.editor.controls.txt_StatName, "MY STATION");
    EXPECT_EQ(f.Box(kSiteNameBox), "SITE 2");
    EXPECT_EQ(f.editor.controls.Combo2, "SITE 2");
    // The pick fills the editor and leaves the slot alone, so transmitter 1 stays as it was until
    // the user stores.
    EXPECT_NE(f.editor.CheckChange(), 0);
}

// Every name the list shows loads its station: one written in small letters or with a blank after
// it (listed in capitals, trimmed), and one held by two lines of the service (listed once, for its
// first line, which the pick loads); the other service's line of a shared name never does.
TEST(StationEditorCommands, EveryListedNamePicksTheLineTheListHolds) {
    EditorFixture f;
    f.settings.DbStationPath = f.app.File("stations.sta");
    // Writes a line with the name X and then swaps the three characters ;X; for the wanted name,
    // so that trimming and capitals are not applied to it as they would be on the way through the
    // editor.
    const auto line = [&](const char* service, const char* name, const char* site) {
        StationRecord station = f.stations.Slot(1);
        station.TxSiteName = site;
        station.TxFreqMHz = std::string(service) == "TV" ? 567.25 : 98.5;
        std::string text = StationLineText(service, "X", station, "01/01/2025", "10:00");
        // The name as another tool wrote it, not as the editor would.
        return text.replace(text.find(";X;"), 3, std::string(";") + name + ";");
    };
    WriteTextLines(f.settings.DbStationPath, {line("TV", "SHARED", "TV SITE"), line("RADIO", "radio uno ", "LOWER SITE"),
                                              line("RADIO", "SHARED", "FIRST SITE"), line("RADIO", "Shared", "SECOND SITE")});
    std::string message;
    const std::vector<std::string> names = FillStationList(f.settings.DbStationPath, "RADIO", &message);
    // SHARED appears once, and the TV line with the same name is neither listed nor counted as a
    // duplicate.
    EXPECT_EQ(names, (std::vector<std::string>{"RADIO UNO", "SHARED"}));
    EXPECT_EQ(message, "stations.sta: the station name \"SHARED\" is on lines 3 and 4 (RADIO); the list holds line 3.");
    const std::pair<const char*, const char*> picks[] = {{"RADIO UNO", "LOWER SITE"}, {"SHARED", "FIRST SITE"}};
    for (const auto& [name, site] : picks) {
        SCOPED_TRACE(name);
        // Goes back to the slot before each pick, so the site found afterwards belongs to this
        // name and not to the one before.
        f.Show(1);
        f.editor.controls.cmbStation = name;
        f.editor.cmbStation_Click();
        EXPECT_EQ(f.editor.controls.txt_StatName, name);
        EXPECT_EQ(f.Box(kSiteNameBox), site);
    }
    // The text after the check is evaluated only when it fails, and then there is at least one
    // message to read.
    EXPECT_TRUE(f.ui.Messages().empty()) << f.ui.Messages()[0];
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
