/*
 * Tests the texts and drawing plans laid over the map: the legend, the panel for a single
 * transmitter, the list for several, the modulation line, the population caption and the check
 * markers. ComposeOverlayPanels works out the panels from the stations, the study columns, the
 * level table and one input record, without drawing anything. Many results are optionals, where an
 * empty one means that the control keeps what it has. Markers pass through three steps: text items
 * are parsed, a plan turns them into pixel rectangles for the window, and painting fills those
 * rectangles on the picture.
 */
#include "mapview/OverlayPanels.h"

#include "core/Coordinates.h"
#include "core/MapWindow.h"
#include "startup/CofdmTables.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"
#include "studies/StudyState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;
// Colours are packed as red + 256 * green + 65536 * blue, so 255 is pure red.
constexpr std::int32_t kRed = 255;

// A station as the editor would leave it; the tests change what they look at.
StationRecord Station(const std::string& site, double freq, const std::string& channel, std::int16_t pol,
                      std::int16_t offset) {
    StationRecord r;
    r.TxSiteName = site;
    r.TxFreqMHz = freq;
    r.TxChannel = channel;
    r.TxPolarization = pol;
    r.TxOffsetClass = offset;
    return r;
}

// Holds the things ComposeOverlayPanels reads. Tests change the members directly and call Compose
// again, which works out the panels from their current state.
struct Fixture {
    StationSlots stations;
    StudyColumns columns;
    LevelScaleTable levels;
    OverlayPanelInput in;

    Fixture() {
        // Cleared here so that only the slots a test adds as enabled take part in the count.
        columns.txEnable.fill(false);
        in.PrjService = "TV";
        // The blanks and small letters are deliberate: the list heading is expected trimmed and in
        // capitals.
        in.PrjName = " my project ";
        in.MapContentKind = MapContentKind::Elevation;
    }
    void Add(int slot, const StationRecord& r, bool enabled, bool interferer = false) {
        stations.Slot(slot) = r;
        columns.txEnable[static_cast<std::size_t>(slot)] = enabled;
        columns.txInterf[static_cast<std::size_t>(slot)] = interferer;
        // TxLast only grows, so slots may be added in any order and gaps between them are allowed.
        if (slot > stations.TxLast) stations.TxLast = static_cast<std::int16_t>(slot);
    }
    OverlayPanels Compose() const { return ComposeOverlayPanels(stations, columns, levels, in); }
};

TEST(OverlayPanels, LegendCaptions) {
    struct Case {
        const char* what;
        double MapScale;
        const char* model;
        int timePct, locPct;
        float rxHeight;
        int kind;
        bool mp;
        bool rxToBest;
        const char* lblZL;
        const char* Label65;
        const char* Label7;
    };
    // The zoom level is the scale divided by 1000 with one decimal. The percentages follow the
    // model name only when both are above zero: 50 and 0 give the bare name. The receiver's
    // pointing is added for kind 5 alone, and the model label is empty on the measurement map and
    // during a multi-project run.
    const Case cases[] = {
        {"default", 200000, "ITU-R1546-6", 50, 50, 10, 3, false, false, "Zoom Lev: 200.0", "ITU-R1546-6 T50% L50%",
         "Rx Ant=10 m"},
        {"widest", 5000000, "ITU-R1812-6", 10, 99, 1.5f, 1, false, false, "Zoom Lev: 5000.0", "ITU-R1812-6 T10% L99%",
         "Rx Ant=1.5 m"},
        {"narrow", 10000, "FreeSpace", 0, 0, 10, 1, false, false, "Zoom Lev: 10.0", "FreeSpace", "Rx Ant=10 m"},
        {"one zero percentage", 750000, "NEB Curves VKQ", 50, 0, 10, 1, false, false, "Zoom Lev: 750.0",
         "NEB Curves VKQ", "Rx Ant=10 m"},
        {"cofdm omni", 200000, "ITU-R1546-6", 50, 50, 10, 5, false, false, "Zoom Lev: 200.0",
         "ITU-R1546-6 T50% L50%", "Rx Ant=10 m Omni"},
        {"cofdm directional", 200000, "ITU-R1546-6", 50, 50, 10, 5, false, true, "Zoom Lev: 200.0",
         "ITU-R1546-6 T50% L50%", "Rx Ant=10 m Dir"},
        {"pointing ignored off cofdm", 200000, "ITU-R1546-6", 50, 50, 10, 3, false, true, "Zoom Lev: 200.0",
         "ITU-R1546-6 T50% L50%", "Rx Ant=10 m"},
        {"measurement map", 200000, "ITU-R1546-6", 50, 50, 10, 8, false, false, "Zoom Lev: 200.0", "", "Rx Ant=10 m"},
        {"multi-project", 200000, "ITU-R1546-6", 50, 50, 10, 7, true, false, "Zoom Lev: 200.0", "", "Rx Ant=10 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.in.MapScale = c.MapScale;
        f.in.propagation.PropModelName = c.model;
        f.in.propagation.PropTimePercent = c.timePct;
        f.in.propagation.PropLocationPercent = c.locPct;
        f.in.propagation.PropRxHeight = c.rxHeight;
        f.in.MapContentKind = static_cast<MapContentKind>(c.kind);
        f.in.MpActive = c.mp;
        f.in.CofdmRxToBestServer = c.rxToBest;
        const OverlayPanels p = f.Compose();
        EXPECT_EQ(p.lblZL, c.lblZL);
        EXPECT_EQ(p.Label65, c.Label65);
        EXPECT_EQ(p.Label61, "NEBW [Ver. 5-04-015]");
        EXPECT_EQ(p.Label7, c.Label7);
    }
}

// The single enabled transmitter sits in slot 3 behind a disabled one, so the test also shows that
// the described slot is found by its enable flag and not by its position.
TEST(OverlayPanels, OneEnabledSlotIsDescribedInFull) {
    Fixture f;
    f.in.StudyDate = "12/03/2024";
    f.in.StudyTime = "10:15:00";
    f.Add(0, Station("OTHER", 98, "FM", 0, 0), false);
    StationRecord r = Station("  MONTE SERRA ", 474, "21", 1, 1);
    r.TxBroadcaster = " RAI ";
    r.TxLon = 10.5 * kS;
    r.TxLat = -43.75 * kS;
    r.TxHeightAgl = 30;
    // The panel shows the ground height, worked out as 380 - 30 = 350 m from the two antenna
    // heights.
    r.TxHeightAsl = 380;
    r.TxPowerW = 1500;
    r.TxMiscLoss = 0.5f;
    r.TxAntennaName = " ant_x ";
    r.TxRotation = 45;
    r.TxTilt = -2.5;
    r.TxDelayUs = 12345.5f;
    f.Add(3, r, true);

    const OverlayPanels p = f.Compose();
    EXPECT_EQ(p.EnabledCount, 1);
    EXPECT_EQ(p.DescribedSlot, 3);
    EXPECT_TRUE(p.picTxParVisible);
    EXPECT_FALSE(p.picMTxParVisible);
    EXPECT_FALSE(p.picMeasureVisible);
    // Numbers shown to the user count from 1, so slot 3 reads 4.
    EXPECT_EQ(p.lblTx0, "4");
    EXPECT_EQ(p.txPar.Label23_0, "Broadcaster:  RAI");
    const auto& lav = p.txPar.lav;
    EXPECT_EQ(lav[1], "Site Name: MONTE SERRA");
    EXPECT_EQ(lav[2], "Lon " + FormatCoord(10.5 * kS, 0) + "  Lat " + FormatCoord(-43.75 * kS, 1));
    // The line above compares with the formatter, this one with the literal text. The negative
    // latitude turns into S, and 0.75 of a degree into 45 minutes.
    EXPECT_EQ(lav[2], "Lon E 10°30'00.0''  Lat S 43°45'00.0''");
    EXPECT_EQ(lav[4], "Elev 350.0 m");
    EXPECT_EQ(lav[5], "21 - 474.000  MHz");
    EXPECT_EQ(p.txPar.lac8, "Channel");
    // Thousands are parted by a blank in this panel; the list further down prints its power
    // without one.
    EXPECT_EQ(lav[6], "1 500.0 W");
    EXPECT_EQ(lav[7], "ANT_X");
    EXPECT_EQ(lav[8], "45.0 °N");
    EXPECT_EQ(lav[9], "-2.5 °");
    EXPECT_EQ(lav[10], "30.0 m. agl");
    EXPECT_EQ(lav[11], "12 345.5 µS");
    EXPECT_EQ(lav[12], "Non Precision");
    EXPECT_EQ(lav[13], "Horizontal");
    EXPECT_EQ(lav[14], "0.5 dB");
    // Empty optionals, not empty strings: nothing is to be written to these two captions.
    EXPECT_FALSE(lav[0]);
    EXPECT_FALSE(lav[3]);
    EXPECT_EQ(p.txPar.offsetRowVisible, true);  // a TV project shows the offset row
    EXPECT_EQ(p.lblData, "12/03/2024");
    EXPECT_EQ(p.lblOra, "10:15:00");

    // The list stays hidden and empty.
    EXPECT_FALSE(p.listHeadersVisible);
    EXPECT_FALSE(p.Label15);
    EXPECT_FALSE(p.Label23_1);
    for (const TxListRow& row : p.rows) {
        EXPECT_FALSE(row.visible);
        EXPECT_FALSE(row.top);
        EXPECT_FALSE(row.Label71);
        EXPECT_EQ(row.Label49, "");
    }
}

// A station strictly between 87 and 108 MHz is described by its frequency alone, any other by
// channel and frequency. The frequency form leaves the offset text unset. The offset row is
// decided only when exactly one slot is enabled, and only a TV project shows it.
TEST(OverlayPanels, FrequencyFormAndOffsetRowOfTheDescribedSlot) {
    struct Case {
        const char* service;
        double freq;
        std::int16_t offset;
        int enabled;  // how many slots take part
        const char* lav5;
        const char* lac8;
        std::optional<bool> offsetRow;
        std::optional<std::string> lav12;
    };
    const Case cases[] = {
        {"RADIO", 87.5, 0, 1, "87.500  MHz", "Frequency", false, std::nullopt},
        {"RADIO", 107.9, 0, 1, "107.900  MHz", "Frequency", false, std::nullopt},
        {"RADIO", 87, 0, 1, "5 - 87.000  MHz", "Channel", false, "NO"},  // band ends: channel form
        {"RADIO", 108, 2, 1, "5 - 108.000  MHz", "Channel", false, "Precision"},
        {"TV", 1452.96, 1, 1, "5 - 1 452.960  MHz", "Channel", true, "Non Precision"},
        {"DVBT", 474, 0, 1, "5 - 474.000  MHz", "Channel", false, "NO"},
        {"TV", 474, 9, 1, "5 - 474.000  MHz", "Channel", true, std::nullopt},   // unknown class: left
        {"TV", 474, 1, 2, "5 - 474.000  MHz", "Channel", std::nullopt, "Non Precision"},  // list shown
        {"RADIO", 98, 0, 0, "98.000  MHz", "Frequency", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " " + std::to_string(c.freq) + " x" + std::to_string(c.enabled));
        Fixture f;
        f.in.PrjService = c.service;
        // With no slot enabled the panel still describes slot 0, so the station goes in either way
        // and only its enable flag differs.
        f.Add(0, Station("A", c.freq, "5", 0, c.offset), c.enabled >= 1);
        f.Add(1, Station("B", 98, "FM", 0, 0), false);
        if (c.enabled == 2) {
            f.columns.txEnable[0] = true;
            // With two enabled slots the highest is described, so slot 1 has to carry the station
            // under test as well.
            f.Add(1, Station("B", c.freq, "5", 0, c.offset), true);
        }
        const OverlayPanels p = f.Compose();
        EXPECT_EQ(p.txPar.lav[5], c.lav5);
        EXPECT_EQ(p.txPar.lac8, c.lac8);
        EXPECT_EQ(p.txPar.offsetRowVisible, c.offsetRow);
        EXPECT_EQ(p.txPar.lav[12], c.lav12);
    }
}

// A code outside 0 to 2 sets no text, so the caption already on the panel remains.
TEST(OverlayPanels, UnknownPolarisationLeavesItsCaption) {
    Fixture f;
    f.Add(0, Station("A", 474, "21", 7, 0), true);
    EXPECT_FALSE(f.Compose().txPar.lav[13]);
    for (auto [pol, text] : {std::pair<std::int16_t, const char*>{0, "Vertical"}, {1, "Horizontal"}, {2, "Both"}}) {
        // Changed in place: the next Compose reads the slot afresh.
        f.stations.Slot(0).TxPolarization = pol;
        EXPECT_EQ(f.Compose().txPar.lav[13], text);
    }
}

// Three enabled transmitters with a disabled one between them. Rows belong to slots and do not
// close up: slot 2 leaves a hidden row, and slot 3 keeps row 3 and the number 4.
TEST(OverlayPanels, TelevisionListWithOffsetsAndHiddenDisabledRow) {
    Fixture f;
    f.in.PrjService = "TV";
    StationRecord a = Station("MONTE A", 474, "21", 1, 1);
    a.TxPowerW = 1000;
    a.TxBroadcaster = "RAI";
    a.TxColour = 0x00FF00;
    StationRecord b = Station("COLLE B", 177.5, "5", 0, 0);
    b.TxPowerW = 2.5;
    b.TxBroadcaster = "MEDIASET";
    b.TxColour = 0x0000FF;
    StationRecord c = Station("PIANO C", 666, "45", 2, 2);
    c.TxPowerW = 25000;
    c.TxColour = 0xFF0000;
    f.Add(0, a, true);
    f.Add(1, b, true, true);
    f.Add(2, Station("OFF", 500, "25", 0, 0), false);
    f.Add(3, c, true);
    f.stations.TxCurrent = 1;

    const OverlayPanels p = f.Compose();
    EXPECT_EQ(p.EnabledCount, 3);
    EXPECT_EQ(p.DescribedSlot, 3);  // the highest enabled slot
    EXPECT_FALSE(p.picTxParVisible);
    EXPECT_TRUE(p.picMTxParVisible);
    EXPECT_FALSE(p.lblTx0);
    EXPECT_TRUE(p.listHeadersVisible);
    EXPECT_EQ(p.Label15, "CH-P-O");
    EXPECT_EQ(p.Label23_1, "Project:  MY PROJECT");

    struct Row {
        int r;
        bool visible;
        const char* number;
        const char* site;
        const char* channel;
        const char* power;
        const char* interferer;
        const char* broadcaster;
    };
    // The channel column joins the channel, a letter for the polarisation (V, H, C for 0, 1, 2)
    // and one for the offset (-, N, P for 0, 1, 2). So channel 5 with 0 and 0 reads 5-V--, where
    // the last dash is the offset sign and the one before it the separator.
    const Row rows[] = {
        {0, true, "1", "MONTE A", "21-H-N", "1000", "", "RAI"},
        {1, true, "2", "COLLE B", "5-V--", "2.5", "X", "MEDIASET"},
        {2, false, nullptr, "", "", "", "", ""},
        {3, true, "4", "PIANO C", "45-C-P", "25000", "", ""},
    };
    for (const Row& want : rows) {
        SCOPED_TRACE(want.r);
        const TxListRow& row = p.rows[static_cast<std::size_t>(want.r)];
        EXPECT_EQ(row.visible, want.visible);
        // A disabled slot gets neither a number nor a background colour, so both optionals stay
        // empty while its texts are blanked.
        if (want.number) {
            EXPECT_EQ(row.Label71, want.number);
            EXPECT_EQ(row.Label71Back, f.stations.Slot(want.r).TxColour);
        } else {
            EXPECT_FALSE(row.Label71);
            EXPECT_FALSE(row.Label71Back);
        }
        EXPECT_EQ(row.Label48, want.site);
        EXPECT_EQ(row.Label49, want.channel);
        EXPECT_EQ(row.Label50, want.power);
        EXPECT_EQ(row.Label51, want.interferer);
        EXPECT_EQ(row.Label52, want.broadcaster);
        // The text colour is set for the disabled slot 2 as well; the limit is TxLast, not the
        // enable flag.
        EXPECT_EQ(row.textColour, want.r == 1 ? kRed : 0);  // TxCurrent in red
    }
    // Positions are given to the whole list, including hidden rows and those past TxLast: row 3
    // lies at 17 * 3 + 50 = 101.
    for (int r = 0; r < kTxListRows; ++r) EXPECT_EQ(p.rows[static_cast<std::size_t>(r)].top, 17 * r + 50) << r;
    for (int r = 4; r < kTxListRows; ++r) {
        const TxListRow& row = p.rows[static_cast<std::size_t>(r)];
        EXPECT_FALSE(row.visible) << r;
        EXPECT_FALSE(row.textColour) << r;  // beyond TxLast the colour is left alone
    }
}

// Each row picks its own form by frequency, but the one header above them follows the last enabled
// slot. With 98.5 and then 1452.96 MHz the header is CH-P although the first row shows a
// frequency; in the reverse order it is Freq. The band ends are excluded here too, so 87 MHz
// prints as FM-H.
TEST(OverlayPanels, ListFrequencyColumnFollowsTheLastEnabledSlot) {
    struct Case {
        const char* service;
        double f0, f1;
        const char* ch0;
        const char* ch1;
        const char* label49_0;
        const char* label49_1;
        const char* header;
    };
    const Case cases[] = {
        {"DVBT", 474, 482, "21", "22", "21-H", "22-H", "CH-P"},
        {"DVBT-2", 474, 482, "21", "22", "21-H", "22-H", "CH-P"},
        {"DAB VHF", 223.936, 225.648, "12C", "12D", "12C-H", "12D-H", "CH-P"},
        {"RADIO", 98.5, 1452.96, "FM", "LA", "98.500", "LA-H", "CH-P"},
        {"RADIO", 1452.96, 98.5, "LA", "FM", "LA-H", "98.500", "Freq."},
        {"RADIO", 87, 107.95, "FM", "FM", "FM-H", "107.950", "Freq."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " " + c.label49_0);
        Fixture f;
        f.in.PrjService = c.service;
        // Both stations carry offset class 2, yet no expected text has a third part: the offset
        // letter belongs to TV projects.
        f.Add(0, Station("S0", c.f0, c.ch0, 1, 2), true);
        f.Add(1, Station("S1", c.f1, c.ch1, 1, 2), true);
        const OverlayPanels p = f.Compose();
        EXPECT_EQ(p.rows[0].Label49, c.label49_0);
        EXPECT_EQ(p.rows[1].Label49, c.label49_1);
        EXPECT_EQ(p.Label15, c.header);
    }
}

// The choice between the two panels is "exactly one" against anything else, so zero enabled slots
// also bring up the list panel, with its headers and rows hidden. The single panel's texts are
// still filled from slot 0.
TEST(OverlayPanels, NoEnabledSlotShowsAnEmptyListAndDescribesSlotZero) {
    Fixture f;
    f.Add(0, Station("FIRST", 98, "FM", 0, 0), false);
    f.Add(1, Station("SECOND", 99, "FM", 0, 0), false);
    const OverlayPanels p = f.Compose();
    EXPECT_EQ(p.EnabledCount, 0);
    EXPECT_EQ(p.DescribedSlot, 0);
    EXPECT_TRUE(p.picMTxParVisible);
    EXPECT_FALSE(p.picTxParVisible);
    EXPECT_FALSE(p.listHeadersVisible);
    EXPECT_FALSE(p.lblTx0);
    EXPECT_EQ(p.txPar.lav[1], "Site Name: FIRST");
    for (const TxListRow& row : p.rows) EXPECT_FALSE(row.visible);
}

TEST(OverlayPanels, MultiProjectAndMeasurementMapHideBothPanels) {
    for (int enabled : {1, 2}) {
        // One condition at a time: an active run over a normal coverage kind, then the measurement
        // kind without a run. Either hides both panels.
        for (auto [mp, kind] : {std::pair{true, 3}, std::pair{false, 8}}) {
            Fixture f;
            f.Add(0, Station("A", 98, "FM", 0, 0), true);
            f.Add(1, Station("B", 99, "FM", 0, 0), enabled == 2);
            f.in.MpActive = mp;
            f.in.MapContentKind = static_cast<MapContentKind>(kind);
            const OverlayPanels p = f.Compose();
            EXPECT_FALSE(p.picTxParVisible) << enabled << mp;
            EXPECT_FALSE(p.picMTxParVisible) << enabled << mp;
            EXPECT_FALSE(p.picMeasureVisible);
            EXPECT_EQ(p.Label65, "");
            // The list is still filled for when a panel shows again.
            EXPECT_EQ(p.listHeadersVisible, enabled == 2);
        }
    }
}

// TxLast may point past the list, so the composer has to stop at the end of the rows and not
// follow it.
TEST(OverlayPanels, SlotsBeyondTheListAreIgnored) {
    Fixture f;
    f.Add(0, Station("A", 98, "FM", 0, 0), true);
    f.stations.TxLast = 20;  // the antenna scratch slot is never a transmitter
    f.stations.TxCurrent = 25;
    const OverlayPanels p = f.Compose();
    EXPECT_EQ(p.EnabledCount, 1);
    // TxCurrent 25 matches no row, so none turns red. Every row still gets a colour, because
    // TxLast lies beyond them.
    for (const TxListRow& row : p.rows) EXPECT_EQ(row.textColour, 0);
}

// Caption and visibility are separate optionals with three outcomes: a digital service on a map
// that suits it sets both, kinds 0, 1 and 7 hide the line without touching its caption, and an
// analogue service on another map changes neither.
TEST(OverlayPanels, ModulationLinePerService) {
    CofdmComboTexts t;
    t.cmbMod = "64QAM";
    t.cmbFec = "3/4";
    t.cmbGI = "1/4";
    // The blanks around and inside the text are there to be removed: the DVBT-2 line expects
    // BW:8MHz.
    t.cmbCBW = " 8 MHz ";
    t.cmbFFS = "32K";
    struct Case {
        const char* service;
        int kind;
        bool mp;
        std::optional<std::string> caption;
        std::optional<bool> visible;
    };
    // The DAB rows reuse two of the boxes: the protection level comes from cmbFec and the mode
    // from cmbGI. The RADIO row with kind 1 shows that the hiding depends on the map and not on
    // the service.
    const Case cases[] = {
        {"DVBT", 3, false, "Modulation:64QAM - FEC:3/4 - Guard:1/4", true},
        {"DVBT-2", 5, false, "MS:64QAM CR:3/4 GI:1/4 BW:8MHz FT:32K", true},
        {"DAB VHF", 3, false, "Protect.Level:3/4 - Mode:1/4", true},
        {"DAB L", 2, false, "Protect.Level:3/4 - Mode:1/4", true},
        {"DVBT", 8, false, "Modulation:64QAM - FEC:3/4 - Guard:1/4", true},
        {"RADIO", 3, false, std::nullopt, std::nullopt},
        {"TV", 6, false, std::nullopt, std::nullopt},
        {"DVBT", 0, false, std::nullopt, false},
        {"DVBT-2", 1, false, std::nullopt, false},
        {"DAB L", 7, true, std::nullopt, false},
        {"RADIO", 1, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " kind " + std::to_string(c.kind));
        Fixture f;
        f.Add(0, Station("A", 474, "21", 0, 0), true);
        f.in.PrjService = c.service;
        f.in.MapContentKind = static_cast<MapContentKind>(c.kind);
        f.in.MpActive = c.mp;
        f.in.cofdm = t;
        const OverlayPanels p = f.Compose();
        EXPECT_EQ(p.lblModCaption, c.caption);
        EXPECT_EQ(p.lblModVisible, c.visible);
    }
}

// A small DVB-T2 table with a Windows-1252 item; the lines the texts do not use only have to parse.
const std::vector<std::string> kDvbT2Lines = {
    "DVB-T2 fixture",
    "Mod,Modulation,2,QPSK,256QAM",
    "Fec,Code Rate,2,1/2,3/4",
    "GI,Guard Interval,3,1/32,1/16,1/4",
    "CBW,Channel BW,2,8 MHz,1.7 MHz",
    "FFS,FFT Size,2,1K,2K \xB5",
    "PP,Pilot Pattern,1,PP7",
    "T,us,7/64,5/64",
    "t1,A,14.1,10.0",
    "t1,B,14.0,12.0",
    "",
    "",
    "t2,,0.1",
    "t3,,0.1",
    "t4,,0.0",
    "t5,A,0.7,0.0",
    "t5,B,0.0,0.0",
    "",
    "",
    "X,,0.5,0.7,0.9",
};

// Turns the stored choices into the words of the table's lists. The choices count from 1, so
// modulation 2 is the second item, 256QAM, and 0 stands for nothing chosen.
TEST(OverlayPanels, ComboTextsComeFromTheChosenItems) {
    std::string problem;
    const std::optional<CofdmTable> table = ParseCofdmTable(CofdmTableKind::DvbT2, kDvbT2Lines, &problem);
    // The parser's own message is printed when the fixture does not parse, and the test stops
    // before the empty optional is used.
    ASSERT_TRUE(table) << problem;
    CofdmParameterSet set;
    set.CofdmModulation = 2;
    set.CofdmFec = 2;
    set.CofdmGuard = 2;
    set.CofdmBandwidth = 2;
    set.CofdmFftSize = 2;
    CofdmComboTexts t = CofdmComboTextsOf(*table, set);
    EXPECT_EQ(t.cmbMod, "256QAM");
    EXPECT_EQ(t.cmbFec, "3/4");
    EXPECT_EQ(t.cmbGI, "1/16");
    EXPECT_EQ(t.cmbCBW, "1.7 MHz");
    // The table holds the micro sign as the single Windows-1252 byte B5; the text that comes out
    // has been converted.
    EXPECT_EQ(t.cmbFFS, "2K µ");
    // Blanks are taken out of the bandwidth only: 1.7 MHz closes up, while the FFT text keeps its
    // blank.
    EXPECT_EQ(ModulationLineOf("DVBT-2", MapContentKind::CofdmQuality, false, t).caption, "MS:256QAM CR:3/4 GI:1/16 BW:1.7MHz FT:2K µ");

    // Nothing chosen, or past the end of a list: an empty box.
    set.CofdmModulation = 0;
    // The guard list has three items, so 4 is one past its end; the -1 below covers the other
    // side.
    set.CofdmGuard = 4;
    set.CofdmBandwidth = -1;
    t = CofdmComboTextsOf(*table, set);
    EXPECT_EQ(t.cmbMod, "");
    EXPECT_EQ(t.cmbGI, "");
    EXPECT_EQ(t.cmbCBW, "");
    // The choices are looked up one by one, so the bad ones do not blank a valid neighbour.
    EXPECT_EQ(t.cmbFec, "3/4");
}

// The panels' texts of the set in force are read from the service's table file and kept with the
// set, the service and the folder: a changed set or service reads them again, the file unread
// between (so a file changed meanwhile shows only with the next change of the key).
TEST(OverlayPanels, CofdmTextsOfNowFollowTheSetTheServiceAndTheFolder) {
    test::TempFolder app;
    std::string table;
    // The lines are joined with carriage return and line feed, so the reader has to cope with both
    // when it splits the file.
    for (const std::string& line : kDvbT2Lines) table += line + "\r\n";
    app.Write("t2tab.txt", table);
    // One record serves the whole test, because what it keeps from call to call is the thing under
    // test; a new one for each call would read the file every time.
    CofdmTextsOfNow record;
    CofdmParameterSet set;
    set.CofdmModulation = 2;
    set.CofdmFec = 1;
    EXPECT_EQ(record.Texts(app.Path(), "DVBT-2", set).cmbMod, "256QAM");
    EXPECT_EQ(record.Texts(app.Path(), "DVBT-2", set).cmbFec, "1/2");
    set.CofdmFec = 2;
    EXPECT_EQ(record.Texts(app.Path(), "DVBT-2", set).cmbFec, "3/4");

    app.Write("t2tab.txt", "not a table");
    EXPECT_EQ(record.Texts(app.Path(), "DVBT-2", set).cmbMod, "256QAM");  // the key has not changed
    set.CofdmModulation = 1;
    EXPECT_EQ(record.Texts(app.Path(), "DVBT-2", set).cmbMod, "");  // read again: the file is no table

    // A service without a table, or a folder without the file: empty texts.
    EXPECT_EQ(record.Texts(app.Path(), "RADIO", set).cmbMod, "");
    test::TempFolder empty;
    // The set is the same as in the last DVBT-2 call, so here the service and the folder account
    // for the empty texts.
    EXPECT_EQ(record.Texts(empty.Path(), "DVBT-2", set).cmbFec, "");
}

// Checks the caption together with the two values handed back for the next call. A stale count is
// replaced by the new total whether or not a caption is made, but the stale flag is cleared only
// when a caption is composed. So a line-of-sight map takes over the 50 and stays stale.
TEST(OverlayPanels, PopulationCaptionAndCountState) {
    LevelScaleTable levels;
    // Three entries with different values, so a caption that read the wrong one would show it: 25
    // serves the coverage text, 34 the interference text and 32 the quality text.
    levels.LevelScaleValue(25) = 60;
    levels.LevelScaleValue(34) = -3;
    levels.LevelScaleValue(32) = 3;
    struct Case {
        const char* what;
        bool calcPop;
        int kind;
        bool stale;
        double covered;
        double counted;
        const char* label29;
        double coveredAfter;
        bool staleAfter;
    };
    // Totals are rounded with halves to the even neighbour: 12345.5 gives 12346 and 2.5 gives 2.
    // When the count is not stale the total is ignored, as in the row that keeps 777 and not 999.
    const Case cases[] = {
        {"coverage, counted", true, 3, true, 0, 12345.5, "Population (E.>=60 dBµV/m)= 12 346", 12346, false},
        {"half to even", true, 5, true, 0, 2.5, "Covered Population= 2", 2, false},
        {"interference, not stale", true, 4, false, 777, 999, "Population (PR.<= -3dB)= 777", 777, false},
        {"fm quality", true, 6, true, 5, 1000000, "Population (Q.>= 3)= 1 000 000", 1000000, false},
        {"nobody served", true, 3, true, 40, 0, "Population (E.>=60 dBµV/m)= 0", 0, false},
        {"line of sight", true, 2, true, 9, 50, "", 50, true},
        {"multi-project map", true, 7, false, 9, 50, "", 9, false},
        {"elevation", true, 1, true, 9, 0, "", 0, true},
        {"measurements", true, 8, true, 9, 0, "", 0, true},
        {"no count asked, stale", false, 3, true, 500, 0, "", 0, true},
        {"no count asked", false, 5, false, 500, 0, "", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PopulationCaption pc = PopulationCaptionOf(c.calcPop, static_cast<MapContentKind>(c.kind), c.stale, c.covered, c.counted, levels);
        EXPECT_EQ(pc.Label29, c.label29);
        EXPECT_EQ(pc.PopCovered, c.coveredAfter);
        EXPECT_EQ(pc.PopStale, c.staleAfter);
    }

    // The same rule through the whole composer: the stale flag makes it take the total of 4321.
    Fixture f;
    f.levels = levels;
    f.in.CalcPop = true;
    f.in.MapContentKind = MapContentKind::CofdmQuality;
    f.in.PopStale = true;
    f.in.PopCountTotal = 4321;
    f.Add(0, Station("A", 474, "21", 0, 0), true);
    EXPECT_EQ(f.Compose().population.Label29, "Covered Population= 4 321");
}

// An item needs three filled fields parted by bars: longitude, latitude and colour. Blanks around
// a number, a missing last bar and extra fields are accepted. The colour has to be a whole number
// from 0 to 16777215, the largest value of three bytes.
TEST(PdvMarkers, ParseGoodAndBrokenItems) {
    struct Case {
        const char* item;
        bool good;
        double lon, lat;
        std::int32_t colour;
    };
    const Case cases[] = {
        {"54000|162000|255|", true, 54000, 162000, 255},
        {"54000.5|-162000.25|16777215", true, 54000.5, -162000.25, 16777215},
        {" 36000 | 151200 | 65280 |", true, 36000, 151200, 65280},
        {"1|2|0|extra|", true, 1, 2, 0},
        {"54000|162000|", false, 0, 0, 0},
        {"54000|162000||", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"abc|1|2|", false, 0, 0, 0},
        {"1|2x|3|", false, 0, 0, 0},
        {"1|2|-1|", false, 0, 0, 0},
        {"1|2|16777216|", false, 0, 0, 0},
        {"1|2|3.5|", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const std::optional<PdvMarker> m = ParsePdvMarker(c.item);
        ASSERT_EQ(m.has_value(), c.good);
        // A refused item has no value to compare, so the checks below would read an empty
        // optional.
        if (!m) continue;
        EXPECT_EQ(m->Lon, c.lon);
        EXPECT_EQ(m->Lat, c.lat);
        EXPECT_EQ(m->Colour, c.colour);
    }

    const PdvMarkerParse list = ParsePdvMarkers({"1|2|3|", "broken", "4|5|6|", "7|8|"});
    ASSERT_EQ(list.markers.size(), 2u);
    EXPECT_EQ(list.markers[0].Colour, 3);
    EXPECT_EQ(list.markers[1].Lon, 4);
    // Broken items are reported by their place in the input, counted from 0. The good ones close
    // up, so the third item becomes markers[1].
    EXPECT_EQ(list.brokenItems, (std::vector<std::size_t>{1, 3}));
}

// A 200-cell map of 40 km centred on 15.5 E, 38.2 N: 1:200 000.
MapWindow Map(double scale = 200000) {
    MapWindow map;
    map.MapScale = scale;
    SetMapWindowGeometry(map, 15.5 * kS, 38.2 * kS, scale, 200);
    return map;
}

TEST(PdvMarkers, RectanglesAtOneToTwoHundredThousand) {
    const MapWindow map = Map();
    // At the centre: 5 cells either side and 7 above and below, 4 pixels a cell.
    const PdvMarkerPlan plan = PdvMarkerPlanOf(true, {{15.5 * kS, 38.2 * kS, 255}}, map, 4.0);
    EXPECT_FALSE(plan.clearPicture);  // the markers go over the map as it is
    EXPECT_TRUE(plan.yieldAfter);
    ASSERT_EQ(plan.rects.size(), 1u);
    const PdvMarkerRect& r = plan.rects[0];
    // The centre is cell 100 in both directions: (100 - 5) * 4 = 380 and (100 + 5) * 4 = 420
    // across, (100 - 7) * 4 = 372 and (100 + 7) * 4 = 428 down.
    EXPECT_EQ(r.left, 380);
    EXPECT_EQ(r.right, 420);
    EXPECT_EQ(r.top, 372);
    EXPECT_EQ(r.bottom, 428);
    EXPECT_EQ(r.colour, 255);

    // A point north-east of the centre sits higher on the picture (smaller rows).
    const GridPoint g = GeoToPixel(map, 15.55 * kS, 38.25 * kS);
    const PdvMarkerPlan ne = PdvMarkerPlanOf(true, {{15.55 * kS, 38.25 * kS, 1}}, map, 2.5);
    ASSERT_EQ(ne.rects.size(), 1u);
    EXPECT_GT(g.y, 100);
    EXPECT_NEAR(ne.rects[0].left, (g.x - 5) * 2.5, 0.5);
    // The row is turned over before the half height is taken off, since g.y counts from the south
    // and the picture from the top.
    EXPECT_NEAR(ne.rects[0].top, (200 - g.y - 7) * 2.5, 0.5);
    EXPECT_NEAR(ne.rects[0].bottom, (200 - g.y + 7) * 2.5, 0.5);
    // 372 / 4 = 93 cells is the top of the centred marker, brought to this picture's 2.5 pixels a
    // cell.
    EXPECT_LT(ne.rects[0].top, 372 / 4 * 2.5);

    // At 1:1 000 000 the marker is 1 by 1.4 cells either side of its point.
    const MapWindow wideMap = Map(1000000);
    const GridPoint w = GeoToPixel(wideMap, 15.5 * kS, 38.2 * kS);
    const PdvMarkerPlan wide = PdvMarkerPlanOf(true, {{15.5 * kS, 38.2 * kS, 1}}, wideMap, 10.0);
    ASSERT_EQ(wide.rects.size(), 1u);
    // The marker keeps its size on the ground: a cell is 1000 m here and 200 m at 1:200 000, so 1
    // cell now covers what 5 did. At 10 pixels a cell it is 2 * 10 = 20 wide and 2 * 1.4 * 10 = 28
    // high.
    EXPECT_EQ(wide.rects[0].right - wide.rects[0].left, 20);
    EXPECT_EQ(wide.rects[0].bottom - wide.rects[0].top, 28);
    EXPECT_NEAR(wide.rects[0].left, (w.x - 1) * 10, 0.5);
    EXPECT_NEAR(wide.rects[0].top, (200 - w.y - 1.4) * 10, 0.5);
}

// With no check shown, the markers passed in are ignored and the plan asks for nothing at all, not
// even the yield after drawing.
TEST(PdvMarkers, NothingDrawnWhileNoCheckIsShown) {
    const PdvMarkerPlan plan = PdvMarkerPlanOf(false, {{15.5 * kS, 38.2 * kS, 255}}, Map(), 4.0);
    EXPECT_FALSE(plan.clearPicture);
    EXPECT_FALSE(plan.yieldAfter);
    EXPECT_TRUE(plan.rects.empty());

    // A shown result with no markers leaves the map; a broken scale draws none.
    const PdvMarkerPlan empty = PdvMarkerPlanOf(true, {}, Map(), 4.0);
    EXPECT_FALSE(empty.clearPicture);
    EXPECT_TRUE(empty.rects.empty());
    MapWindow zero = Map();
    // Only the scale is spoiled, after the geometry was laid out. The marker size depends on the
    // scale, so zero has to end in an empty plan.
    zero.MapScale = 0;
    EXPECT_TRUE(PdvMarkerPlanOf(true, {{15.5 * kS, 38.2 * kS, 255}}, zero, 4.0).rects.empty());
}

TEST(PdvMarkers, PaintingKeepsTheMapAndFillsEachRectangle) {
    constexpr std::int32_t kMap = 100 + 256 * 150 + 65536 * 50;
    constexpr std::int32_t kMarker = 0x00FF00;
    // 200 cells at 4 pixels each, the same factor the plan below is made with; the two have to
    // agree for the markers to land in place.
    PixelSurface picture(800, 800);
    picture.Fill(kMap);
    const PdvMarkerPlan plan = PdvMarkerPlanOf(true, {{15.5 * kS, 38.2 * kS, kMarker}}, Map(), 4.0);
    PaintPdvMarkers(plan, picture);
    EXPECT_EQ(picture.ColourAt(0, 0), kMap);  // the painted map stays under the markers
    EXPECT_EQ(picture.ColourAt(380, 372), kMarker);
    // Right and bottom edges belong to the rectangle: 420 and 428 are painted, 421 and 429 are
    // not, so it covers 41 by 57 pixels.
    EXPECT_EQ(picture.ColourAt(420, 428), kMarker);
    EXPECT_EQ(picture.ColourAt(400, 400), kMarker);
    EXPECT_EQ(picture.ColourAt(379, 400), kMap);
    EXPECT_EQ(picture.ColourAt(421, 400), kMap);
    EXPECT_EQ(picture.ColourAt(400, 371), kMap);
    EXPECT_EQ(picture.ColourAt(400, 429), kMap);

    PixelSurface untouched(10, 10);
    untouched.Fill(kMap);
    // A plan without rectangles has to leave the picture exactly as it was.
    PaintPdvMarkers(PdvMarkerPlanOf(false, {}, Map(), 4.0), untouched);
    EXPECT_EQ(untouched.ColourAt(5, 5), kMap);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
