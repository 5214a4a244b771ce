/*
 * Drives the study settings rules without a window. A fixture holds the option record, the
 * transmitter columns and two selection snapshots, and each simulated click or refresh works on
 * them through a context built for that one call. The tests open the fixture with chosen
 * transmitters, act on it, and then compare the enabled options, the selections, the study step
 * and the snapshots with the expected ones. The last tests pass the resulting record to
 * PlanRunStudy and check which study it calls for, and when a missing colour holds back Best
 * Server.
 */
#include "studies/StudySettings.h"

#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using O = StudyOption;

// The record, the program state the refresh writes, and a count of the map-label refreshes.
struct Settings {
    StudyColumns columns;
    StudyOptions options;
    StudySelection previous;
    StudySelection current;
    // Starts at 2, the step that goes with the default Draft selection; clicking Fine is expected
    // to bring it to 1.
    int StudyResolution = 2;
    std::int16_t TxCurrent = 0;
    int TxLast = 0;
    std::string service = "RADIO";
    int labelRefreshes = 0;

    // Built anew for each call. The callee's writes must land in this fixture, since the tests
    // read the results from its members, and the lambda captures `this`, so a context must not
    // outlive its Settings. The order of the initialisers has to follow that of the context's
    // members.
    StudySettingsContext Context() {
        return {columns, options, previous, current, StudyResolution, TxCurrent, TxLast, service,
                [this] { ++labelRefreshes; }};
    }
    // A window opened on `last` + 1 transmitters with these enabled and interferer boxes.
    void Open(int last, std::vector<int> enabled, std::vector<int> interferers = {}) {
        // Set before the refresh below, which clears and disables columns above the last
        // transmitter. The enable boxes are replaced as a whole, while the interferer boxes are
        // only added to, so a second Open on the same fixture would keep the earlier ones.
        TxLast = last;
        columns.txEnable = {};
        for (int i : enabled) columns.txEnable[static_cast<std::size_t>(i)] = true;
        for (int i : interferers) columns.txInterf[static_cast<std::size_t>(i)] = true;
        // Refresh first, activate second: activation takes both snapshots, so they start out equal
        // and already hold the refreshed state. A difference found later therefore comes from what
        // the test did after opening.
        Run(chkf7);
        Run(StudySettingsActivate);
    }
    // Takes the actions that need nothing but the context: the refresh, the activation, and the
    // All and No buttons.
    void Run(void (*f)(StudySettingsContext&)) {
        StudySettingsContext ctx = Context();
        f(ctx);
    }
    // A click brings the current snapshot up to date by itself as long as a transmitter is
    // enabled, so the tests compare snapshots right after it without running chkf7.
    void Click(O option) {
        StudySettingsContext ctx = Context();
        ClickOption(ctx, option);
    }
    void Enable(int column, bool checked) {
        StudySettingsContext ctx = Context();
        ClickTxEnable(ctx, column, checked);
    }
    void Interf(int column, bool checked) {
        StudySettingsContext ctx = Context();
        ClickTxInterf(ctx, column, checked);
    }
    // "1" enabled, "0" disabled, for the listed options in order.
    std::string EnabledFlags(std::initializer_list<const StudyChoice*> choices) const {
        // One character per option in list order, so a failure shows the whole group at once:
        // "0111" means that just the first option is disabled.
        std::string flags;
        for (const StudyChoice* c : choices) flags += c->enabled ? '1' : '0';
        return flags;
    }
    std::string Network() const {
        return EnabledFlags({&options.vistaottica, &options.stCover, &options.stInterf, &options.stBestSvr});
    }
    std::string Interference() const {
        return EnabledFlags({&options.stRapProt, &options.stQuality, &options.stDiffDB});
    }
};

// Part of the window's behaviour, one row per situation: how the window is opened, what the user
// does, and what the options then look like. Network flags: Line of Sight, Field Strength,
// Interference, Best Server; interference flags: Protection Ratio, Quality, Field Difference.
TEST(StudySettings, RefreshFollowsTheTransmittersAndTheService) {
    struct Case {
        const char* what;
        const char* service;
        int TxLast;
        std::vector<int> enabled;
        std::vector<int> interferers;
        // Runs after the opening, so its effect is measured against the snapshots taken there.
        std::function<void(Settings&)> act;
        const char* network;
        O selectedNetwork;
        const char* interference;
        O selectedInterference;
        bool frame3;
        bool selAllShown;
        bool selectionChanged;  // what a count reads differs from the selection at the opening
        int studyResolution;
        // Extra checks for a row that needs them; nullptr gives an empty function, which the loop
        // tests before calling.
        std::function<void(const Settings&)> more;
    };
    const auto none = [](Settings&) {};
    const std::vector<Case> cases = {
        {"one transmitter, enabled", "RADIO", 0, {0}, {}, none, "1100", O::stCover, "000", O::stRapProt, false, false,
         false, 2, nullptr},
        {"two enabled, Interference", "RADIO", 1, {0, 1}, {}, [](Settings& s) { s.Click(O::stInterf); }, "0111",
         O::stInterf, "111", O::stRapProt, true, true, true, 2, nullptr},
        {"a third enabled with Field Difference selected", "RADIO", 2, {0, 1}, {},
         [](Settings& s) {
             s.Click(O::stInterf);
             s.Click(O::stDiffDB);
             // Two transmitters give "111", as in the row before; the third makes it "110". Field
             // Difference was selected and is now disabled, so the selection falls back to
             // Protection Ratio.
             s.Enable(2, true);
         },
         "0111", O::stInterf, "110", O::stRapProt, true, true, true, 2, nullptr},
        {"one enabled, its interferer box checked", "RADIO", 1, {0}, {}, [](Settings& s) { s.Interf(0, true); },
         "1110", O::stCover, "000", O::stRapProt, false, true, true, 2, nullptr},
        {"an interferer box of a transmitter not enabled does not count", "RADIO", 1, {0}, {},
         [](Settings& s) { s.Interf(1, true); }, "1100", O::stCover, "000", O::stRapProt, false, true, true, 2,
         nullptr},
        {"DVBT-2, Interference", "DVBT-2", 2, {0, 1, 2}, {}, [](Settings& s) { s.Click(O::stInterf); }, "0111",
         O::stInterf, "010", O::stRapProt, true, true, true, 2, nullptr},
        {"TV, Interference", "TV", 2, {0, 1, 2}, {}, [](Settings& s) { s.Click(O::stInterf); }, "0111", O::stInterf,
         "100", O::stRapProt, true, true, true, 2, nullptr},
        {"DAB L, Interference", "DAB L", 1, {0, 1}, {}, [](Settings& s) { s.Click(O::stInterf); }, "0111",
         O::stInterf, "011", O::stRapProt, true, true, true, 2, nullptr},
        // The interferer boxes keep Interference open down to one transmitter.
        {"no box checked: options disabled, selection, step and interference options kept", "RADIO", 1, {0, 1},
         {0, 1},
         [](Settings& s) {
             s.Click(O::stInterf);
             s.Click(O::stQuality);
             s.Click(O::StResolutFine);
             // One transmitter is still enabled after this and its interferer box is checked, so
             // Interference stays selected. Field Difference goes here, which is where the
             // expected "110" comes from; the next line leaves nothing enabled and the
             // interference options stay as they are.
             s.Enable(0, false);
             s.Enable(1, false);
             // With nothing enabled this click must not reach the step, which stays at the 1 set
             // by Fine.
             s.Click(O::StResolutDraft);
             s.Click(O::stPopResolutDetailed);
         },
         "0000", O::stInterf, "110", O::stQuality, true, true, true, 1,
         [](const Settings& s) {
             EXPECT_EQ(s.current.stQuality, 1);
             // 0 is the value left by the earlier Fine click; a snapshot retaken after the Draft
             // click would differ.
             EXPECT_EQ(s.current.StResolut1, 0) << "the new snapshot is not retaken";
             EXPECT_EQ(s.current.stPopResolut1, 0);
         }},
        {"Draft to Fine changes the step, not the population", "RADIO", 0, {0}, {},
         [](Settings& s) { s.Click(O::StResolutFine); }, "1100", O::stCover, "000", O::stRapProt, false, false, false,
         1, [](const Settings& s) { EXPECT_EQ(s.current.StResolut1, 0); }},
        {"Detailed population changes what a count reads", "RADIO", 0, {0}, {},
         [](Settings& s) { s.Click(O::stPopResolutDetailed); }, "1100", O::stCover, "000", O::stRapProt, false, false,
         true, 2, nullptr},
        {"the last transmitter removed: its column cleared and disabled", "RADIO", 2, {0, 1, 2}, {2},
         [](Settings& s) {
             // Lowering the count does not touch the columns; the refresh that follows clears both
             // boxes of column 2 and disables it. Two enabled transmitters remain, hence "0111".
             s.TxLast = 1;
             s.Run(chkf7);
         },
         "0111", O::stCover, "000", O::stRapProt, false, true, true, 2,
         [](const Settings& s) {
             EXPECT_FALSE(s.columns.txEnable[2]);
             EXPECT_FALSE(s.columns.txInterf[2]);
             EXPECT_FALSE(s.options.columnEnabled[2]);
             EXPECT_TRUE(s.options.columnEnabled[1]);
         }},
        {"Line of Sight left with a second transmitter goes back to Field Strength", "RADIO", 1, {0}, {},
         [](Settings& s) {
             // Line of Sight is available with one transmitter ("1100") but not with two ("0111"),
             // so the second one forces the selection to move.
             s.Click(O::vistaottica);
             s.Enable(1, true);
         },
         "0111", O::stCover, "000", O::stRapProt, false, true, true, 2, nullptr},
        {"Best Server left by unchecking one of two", "RADIO", 1, {0, 1}, {},
         [](Settings& s) {
             s.Click(O::stBestSvr);
             s.Enable(1, false);
         },
         "1100", O::stCover, "000", O::stRapProt, false, true, true, 2, nullptr},
        // "No" clears one box at a time: with one left Best Server goes, then none is left.
        {"No after Best Server", "RADIO", 2, {0, 2}, {},
         [](Settings& s) {
             s.Click(O::stBestSvr);
             // Field Strength is the expected selection because of the step with one transmitter
             // left. Clearing all boxes before a single refresh would keep Best Server, since a
             // refresh with nothing enabled leaves the selection alone.
             s.Run(SelNone);
         },
         "0000", O::stCover, "000", O::stRapProt, false, true, true, 2,
         [](const Settings& s) {
             for (bool on : s.columns.txEnable) EXPECT_FALSE(on);
         }},
        {"All enables every transmitter", "RADIO", 3, {1}, {}, [](Settings& s) { s.Run(SelAll); }, "0111",
         O::stCover, "000", O::stRapProt, false, true, true, 2,
         [](const Settings& s) {
             for (int i = 0; i < 20; ++i) EXPECT_EQ(s.columns.txEnable[static_cast<std::size_t>(i)], i <= 3) << i;
             // The opening with only transmitter 1 enabled made it the current one; All adds
             // transmitter 0, which is now the lowest.
             EXPECT_EQ(s.TxCurrent, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each row, so no selection or snapshot carries over from the row
        // before.
        Settings s;
        s.service = c.service;
        s.Open(c.TxLast, c.enabled, c.interferers);
        c.act(s);
        EXPECT_EQ(s.Network(), c.network);
        EXPECT_TRUE(IsSelected(s.options, c.selectedNetwork));
        EXPECT_EQ(s.Interference(), c.interference);
        EXPECT_TRUE(IsSelected(s.options, c.selectedInterference));
        EXPECT_EQ(s.options.Frame3Enabled, c.frame3);
        EXPECT_EQ(s.options.SelAllVisible, c.selAllShown);
        EXPECT_EQ(CheckChange(s.previous, s.current), c.selectionChanged);
        EXPECT_EQ(s.StudyResolution, c.studyResolution);
        if (c.more) c.more(s);
    }
}

TEST(StudySettings, EveryOptionGroupHoldsOneSelection) {
    StudyOptions o;
    EXPECT_TRUE(o.stCover.value);
    EXPECT_TRUE(o.stRapProt.value);
    EXPECT_TRUE(o.StResolutDraft);
    EXPECT_FALSE(o.stPopResolutDetailed);
    // SelectOption works on the record alone: no transmitters, service or refresh are involved, so
    // only the exclusion within a group is tested here.
    SelectOption(o, O::stBestSvr);
    SelectOption(o, O::stQuality);
    EXPECT_FALSE(o.stCover.value);
    EXPECT_TRUE(o.stBestSvr.value);
    EXPECT_FALSE(o.stRapProt.value);
    EXPECT_TRUE(o.stQuality.value);
    SelectOption(o, O::vistaottica);
    EXPECT_TRUE(o.vistaottica.value);
    EXPECT_FALSE(o.stBestSvr.value);
    EXPECT_TRUE(o.stQuality.value);  // another group
    SelectOption(o, O::StResolutFine);
    EXPECT_TRUE(IsSelected(o, O::StResolutFine));
    EXPECT_FALSE(IsSelected(o, O::StResolutDraft));
    SelectOption(o, O::stPopResolutDetailed);
    EXPECT_TRUE(IsSelected(o, O::stPopResolutDetailed));
    EXPECT_FALSE(IsSelected(o, O::stPopResolutDraft));
}

TEST(StudySettings, RefreshSetsTheLowestEnabledTransmitterAndPlacesTheLabels) {
    Settings s;
    s.TxLast = 5;
    s.columns.txEnable = {};
    s.columns.txEnable[4] = s.columns.txEnable[2] = true;
    // A current transmitter that is not enabled, so the refresh has to move it: of 2 and 4 it must
    // take 2.
    s.TxCurrent = 5;
    s.Run(chkf7);
    EXPECT_EQ(s.TxCurrent, 2);
    EXPECT_GE(s.labelRefreshes, 1);
    EXPECT_EQ(s.current.enable[2], 1);
    EXPECT_EQ(s.current.enable[4], 1);
    EXPECT_EQ(s.current.enable[20], 0);

    // With nothing enabled the labels and the current transmitter stay as they were.
    s.columns.txEnable = {};
    // Reset so that the count covers only the refresh with nothing enabled.
    s.labelRefreshes = 0;
    s.Run(chkf7);
    EXPECT_EQ(s.TxCurrent, 2);
    EXPECT_EQ(s.labelRefreshes, 0);
}

TEST(StudySettings, SnapshotsAndTheirComparison) {
    Settings s;
    s.Open(1, {0, 1});
    EXPECT_EQ(s.previous, s.current);
    StudySelection a = s.current;
    StudySelection b = a;
    // Flips the flag between 0 and 1. The study step alone does not count as a change, so
    // CheckChange stays false.
    b.StResolut1 = 1 - b.StResolut1;
    EXPECT_FALSE(CheckChange(a, b));
    b.interf[20] = 1;  // slot 20 compared too
    EXPECT_TRUE(CheckChange(a, b));
    b = a;
    EXPECT_FALSE(CheckChange(a, b));

    // Activation retakes both snapshots: a change made before it is no longer a change.
    s.Click(O::stBestSvr);
    EXPECT_TRUE(CheckChange(s.previous, s.current));
    EXPECT_NE(s.previous, s.current);
    s.Run(StudySettingsActivate);
    EXPECT_EQ(s.previous, s.current);
    EXPECT_EQ(s.current.stBestSvr, 1);
    // A refresh with nothing altered must build the same selection again, otherwise merely
    // refreshing would be reported as a change.
    s.Run(chkf7);
    EXPECT_FALSE(CheckChange(s.previous, s.current));
}

TEST(StudySettings, ColumnsAboveTheLastTransmitterTakeNoClick) {
    Settings s;
    s.Open(1, {0});
    // The last transmitter is 1, so columns 2 and 5 are out of range while column 1 below still
    // takes its click.
    s.Enable(2, true);
    s.Interf(5, true);
    EXPECT_FALSE(s.columns.txEnable[2]);
    EXPECT_FALSE(s.columns.txInterf[5]);
    s.Enable(1, true);
    EXPECT_TRUE(s.columns.txEnable[1]);
}

// Run Study: which study the refreshed record calls for.
TEST(StudySettings, RunStudyDispatch) {
    struct Case {
        const char* what;
        const char* service;
        int TxLast;
        std::vector<int> enabled;
        // Applied in order. Interference has to come before Quality or Field Difference, which
        // stay disabled until it is selected.
        std::vector<O> clicks;
        const char* serviceAfter;  // the project's service changed under the window, or nullptr
        StudyToRun study;
        // False here only for Line of Sight. A row that runs nothing because the service does not
        // fit the option still expects true.
        bool setPrevious;
    };
    const std::vector<Case> cases = {
        {"line of sight", "RADIO", 0, {0}, {O::vistaottica}, nullptr, StudyToRun::LoS, false},
        {"field strength", "RADIO", 0, {0}, {}, nullptr, StudyToRun::Coverage, true},
        {"field strength, no transmitter enabled", "RADIO", 1, {}, {}, nullptr, StudyToRun::Coverage, true},
        {"protection ratio", "RADIO", 1, {0, 1}, {O::stInterf}, nullptr, StudyToRun::FmInterference, true},
        {"quality, radio", "RADIO", 1, {0, 1}, {O::stInterf, O::stQuality}, nullptr, StudyToRun::FmQuality, true},
        {"quality, DVBT", "DVBT", 1, {0, 1}, {O::stInterf, O::stQuality}, nullptr, StudyToRun::CofdmQuality, true},
        {"quality, DVBT-2", "DVBT-2", 1, {0, 1}, {O::stInterf, O::stQuality}, nullptr, StudyToRun::CofdmQuality, true},
        {"quality, DAB L", "DAB L", 1, {0, 1}, {O::stInterf, O::stQuality}, nullptr, StudyToRun::CofdmQuality, true},
        {"quality, DAB VHF", "DAB VHF", 1, {0, 1}, {O::stInterf, O::stQuality}, nullptr, StudyToRun::CofdmQuality,
         true},
        {"field difference", "RADIO", 1, {0, 1}, {O::stInterf, O::stDiffDB}, nullptr, StudyToRun::Coverage, true},
        {"best server", "RADIO", 2, {0, 1, 2}, {O::stBestSvr}, nullptr, StudyToRun::Coverage, true},
        {"DVBT with Protection Ratio runs nothing", "DVBT", 1, {0, 1}, {O::stInterf}, nullptr, StudyToRun::None,
         true},
        {"TV with Quality runs nothing", "RADIO", 1, {0, 1}, {O::stInterf, O::stQuality}, "TV", StudyToRun::None,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        s.service = c.service;
        s.Open(c.TxLast, c.enabled);
        for (O click : c.clicks) s.Click(click);
        // Changed after the clicks, because Quality can be chosen under RADIO but is disabled
        // under TV.
        if (c.serviceAfter) s.service = c.serviceAfter;
        s.Run(chkf7);  // Run Study refreshes first
        StationSlots stations;
        // Every slot gets a colour so that the Best Server row is not stopped by the colour check.
        for (int i = 0; i < kStudySlots; ++i) stations.Slot(i).TxColour = 0x0000FF;
        const RunStudyPlan plan = PlanRunStudy(s.columns, s.options, stations, s.TxLast, s.service);
        EXPECT_FALSE(plan.colourMissing);
        EXPECT_EQ(plan.study, c.study);
        EXPECT_EQ(plan.SetPreviousValueAfter, c.setPrevious);
    }
}

TEST(StudySettings, BestServerNeedsAColourForEachStudiedTransmitter) {
    EXPECT_STREQ(kSetColourMessage, "Set TX's color before proceed!");
    struct Case {
        const char* what;
        std::vector<int> white;  // slots left without a colour
        std::vector<int> interferers;
        bool missing;
    };
    const std::vector<Case> cases = {
        {"all coloured", {}, {}, false},
        {"an enabled transmitter white", {1}, {}, true},
        {"the white one is an interferer", {1}, {1}, false},
        {"the white one is not enabled", {3}, {}, false},
        {"the white one is beyond the last transmitter", {5}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        // Columns 0 to 3 exist and 3 is left unchecked, which gives the rows a white slot that is
        // not enabled (3) and one out of range (5).
        s.Open(3, {0, 1, 2}, c.interferers);
        s.Click(O::stBestSvr);
        StationSlots stations;
        for (int i = 0; i < kStudySlots; ++i) stations.Slot(i).TxColour = 0x00FF00;
        // Must follow the loop that colours all slots, which would otherwise overwrite the white
        // ones.
        for (int i : c.white) stations.Slot(i).TxColour = kColourNotSet;
        const RunStudyPlan plan = PlanRunStudy(s.columns, s.options, stations, s.TxLast, s.service);
        EXPECT_EQ(plan.colourMissing, c.missing);
        EXPECT_EQ(plan.study, c.missing ? StudyToRun::None : StudyToRun::Coverage);
        // A missing colour withholds both the study and the update of the previous values, unlike
        // the rows above where None still sets them.
        EXPECT_EQ(plan.SetPreviousValueAfter, !c.missing);
    }
    // Another study never asks for colours.
    Settings s;
    // Opening leaves Field Strength selected, and the stations are given no colours at all.
    s.Open(1, {0, 1});
    StationSlots stations;
    EXPECT_FALSE(PlanRunStudy(s.columns, s.options, stations, s.TxLast, s.service).colourMissing);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
