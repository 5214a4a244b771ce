/*
 * Checks channel lists, channel frequencies and per-service settings against expected values
 * written out as literals. The two DAB block tables serve two tests: their names must match
 * ChannelList in order, and their frequencies must match Ch2Freq exactly. The later tests pass
 * service texts to ServiceSetupFor, FirstChannelDefaultsFor and ServiceSlotDefaultsFor, where an
 * empty optional means a control left alone or a service without defaults. Because the expected
 * numbers are not recomputed with the same arithmetic, a wrong base or step cannot cancel out. The
 * tests share only constant tables, so their order does not matter.
 */
#include "startup/ChannelPlans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The name points at a string literal, so a row owns nothing and is cheap to copy. The frequency
// is compared with ==, so write it as the full decimal kHz value, not as a sum that could pick up
// rounding.
struct ChannelFrequency {
    const char* channel;
    double mhz;
};

// Keeps the row order and drops nothing, so comparing the result with ChannelList checks order and
// completeness as well as spelling.
std::vector<std::string> Names(const std::vector<ChannelFrequency>& table) {
    std::vector<std::string> names;
    for (const auto& row : table) names.push_back(row.channel);
    return names;
}

// The T-DAB Band III block plan, 5A..13F, with the irregular 13A..13F spacing.
const std::vector<ChannelFrequency> kBand3Blocks = {
    {"5A", 174.928},  {"5B", 176.640},  {"5C", 178.352},  {"5D", 180.064},
    {"6A", 181.936},  {"6B", 183.648},  {"6C", 185.360},  {"6D", 187.072},
    {"7A", 188.928},  {"7B", 190.640},  {"7C", 192.352},  {"7D", 194.064},
    {"8A", 195.936},  {"8B", 197.648},  {"8C", 199.360},  {"8D", 201.072},
    {"9A", 202.928},  {"9B", 204.640},  {"9C", 206.352},  {"9D", 208.064},
    {"10A", 209.936}, {"10B", 211.648}, {"10C", 213.360}, {"10D", 215.072},
    {"11A", 216.928}, {"11B", 218.640}, {"11C", 220.352}, {"11D", 222.064},
    {"12A", 223.936}, {"12B", 225.648}, {"12C", 227.360}, {"12D", 229.072},
    {"13A", 230.784}, {"13B", 232.496}, {"13C", 234.208}, {"13D", 235.776},
    {"13E", 237.488}, {"13F", 239.200},
};

// An even 1.712 MHz step from LA: LD is 1452.960 + 3 x 1.712 = 1458.096. Rows must stay in list
// order, because their names are compared position by position.
const std::vector<ChannelFrequency> kLBandBlocks = {
    {"LA", 1452.960}, {"LB", 1454.672}, {"LC", 1456.384}, {"LD", 1458.096},
    {"LE", 1459.808}, {"LF", 1461.520}, {"LG", 1463.232}, {"LH", 1464.944},
    {"LI", 1466.656}, {"LJ", 1468.368}, {"LK", 1470.080}, {"LL", 1471.792},
    {"LM", 1473.504}, {"LN", 1475.216}, {"LO", 1476.928}, {"LP", 1478.640},
};

TEST(ChannelPlans, ListsOfEveryService) {
    EXPECT_EQ(ChannelList("RADIO"), std::vector<std::string>{"FM"});

    const auto tv = ChannelList("TV");
    // Channels 5..12 give 8 entries and 21..70 give 50, together 58. ASSERT stops here on a wrong
    // size, since the indexing below would otherwise read past a short list.
    ASSERT_EQ(tv.size(), 58u);
    EXPECT_EQ(tv.front(), "5");
    EXPECT_EQ(tv[7], "12");
    EXPECT_EQ(tv[8], "21");  // no 13..20
    EXPECT_EQ(tv.back(), "70");
    EXPECT_EQ(ChannelList("DVBT"), tv);
    EXPECT_EQ(ChannelList("DVBT-2"), tv);

    EXPECT_EQ(ChannelList("DAB VHF"), Names(kBand3Blocks));
    EXPECT_EQ(ChannelList("DAB L"), Names(kLBandBlocks));

    // Service texts are compared exactly.
    EXPECT_TRUE(ChannelList("dab vhf").empty());
    EXPECT_TRUE(ChannelList("").empty());
    // "FM" is the channel text that RADIO lists, not a service text, so it selects no list.
    EXPECT_TRUE(ChannelList("FM").empty());
}

// VHF channels step by 7 MHz and UHF channels by 8 MHz. The DVB-T centre lies 2.25 MHz above the
// vision carrier in VHF (177.5 - 175.25) and 2.75 MHz above it in UHF (474 - 471.25), so one
// offset for both bands would fail half of the table or more. The values are multiples of a
// quarter MHz and exact in binary, so == is fair.
TEST(ChannelPlans, EveryTvChannelGivesItsVisionCarrierAndDvbtCentre) {
    struct Row {
        const char* channel;
        double tv, dvbt;
    };
    const std::vector<Row> table = {
        {"5", 175.25, 177.5}, {"6", 182.25, 184.5}, {"7", 189.25, 191.5}, {"8", 196.25, 198.5},
        {"9", 203.25, 205.5}, {"10", 210.25, 212.5}, {"11", 217.25, 219.5}, {"12", 224.25, 226.5},
        {"21", 471.25, 474}, {"22", 479.25, 482}, {"23", 487.25, 490}, {"24", 495.25, 498},
        {"25", 503.25, 506}, {"26", 511.25, 514}, {"27", 519.25, 522}, {"28", 527.25, 530},
        {"29", 535.25, 538}, {"30", 543.25, 546}, {"31", 551.25, 554}, {"32", 559.25, 562},
        {"33", 567.25, 570}, {"34", 575.25, 578}, {"35", 583.25, 586}, {"36", 591.25, 594},
        {"37", 599.25, 602}, {"38", 607.25, 610}, {"39", 615.25, 618}, {"40", 623.25, 626},
        {"41", 631.25, 634}, {"42", 639.25, 642}, {"43", 647.25, 650}, {"44", 655.25, 658},
        {"45", 663.25, 666}, {"46", 671.25, 674}, {"47", 679.25, 682}, {"48", 687.25, 690},
        {"49", 695.25, 698}, {"50", 703.25, 706}, {"51", 711.25, 714}, {"52", 719.25, 722},
        {"53", 727.25, 730}, {"54", 735.25, 738}, {"55", 743.25, 746}, {"56", 751.25, 754},
        {"57", 759.25, 762}, {"58", 767.25, 770}, {"59", 775.25, 778}, {"60", 783.25, 786},
        {"61", 791.25, 794}, {"62", 799.25, 802}, {"63", 807.25, 810}, {"64", 815.25, 818},
        {"65", 823.25, 826}, {"66", 831.25, 834}, {"67", 839.25, 842}, {"68", 847.25, 850},
        {"69", 855.25, 858}, {"70", 863.25, 866},
    };
    std::vector<std::string> names;
    for (const auto& row : table) {
        names.push_back(row.channel);
        EXPECT_EQ(Ch2Freq(row.channel, "TV"), row.tv) << row.channel;
        EXPECT_EQ(Ch2Freq(row.channel, "DVBT"), row.dvbt) << row.channel;
        EXPECT_EQ(Ch2Freq(row.channel, "DVBT-2"), row.dvbt) << row.channel;
    }
    EXPECT_EQ(names, ChannelList("TV"));  // the table covers the whole list
}

// Decimals such as 174.928 have no exact binary form, so Ch2Freq must return the very double the
// literal gives; a sum one rounding step away fails although it prints the same.
TEST(ChannelPlans, EveryDabBlockGivesThePlanFrequencyToTheKilohertz) {
    // Exact equality: the frequency box and the protection checks compare whole kHz.
    for (const auto& row : kBand3Blocks) EXPECT_EQ(Ch2Freq(row.channel, "DAB VHF"), row.mhz) << row.channel;
    for (const auto& row : kLBandBlocks) EXPECT_EQ(Ch2Freq(row.channel, "DAB L"), row.mhz) << row.channel;
    // 13D starts after a wider gap; it is not 13C + 1.712.
    EXPECT_NE(Ch2Freq("13D", "DAB VHF"), Ch2Freq("13C", "DAB VHF") + 1.712);
}

TEST(ChannelPlans, TextsOutsideTheListsAndServicesWithoutARaster) {
    // The VHF rule runs up to channel 20 inclusive, although 20 is not in the list.
    EXPECT_EQ(Ch2Freq("20", "TV"), 280.25);
    EXPECT_EQ(Ch2Freq("20", "DVBT"), 282.5);
    // The UHF rule starts here: carrying on with the VHF step would give 175.25 + 16 x 7 = 287.25.
    EXPECT_EQ(Ch2Freq("21", "TV"), 471.25);
    // Texts beyond the lists follow their service's rule.
    EXPECT_EQ(Ch2Freq("LQ", "DAB L"), 1480.352);
    // The D is read as the fourth block: 1452.960 + 3 x 1.712. In the same way LQ above, the
    // seventeenth letter, gives 1452.960 + 16 x 1.712 = 1480.352.
    EXPECT_EQ(Ch2Freq("12D", "DAB L"), 1458.096);  // only the block letter counts in L band
    // No raster: radio is typed, unknown services and empty texts name no channel.
    for (const char* service : {"RADIO", "TV", "DVBT", "DVBT-2", "DAB VHF", "DAB L", "", "Tv"})
        EXPECT_EQ(Ch2Freq("", service), 0) << service;
    EXPECT_EQ(Ch2Freq("FM", "RADIO"), 0);
    EXPECT_EQ(Ch2Freq("21", "RADIO"), 0);
    EXPECT_EQ(Ch2Freq("21", "tv"), 0);
    // "DAB" without its band gives 0, in contrast to the DVBT prefix below, which is enough by
    // itself.
    EXPECT_EQ(Ch2Freq("5A", "DAB"), 0);
    // Any DVBT-prefixed service uses the DVB-T raster.
    EXPECT_EQ(Ch2Freq("21", "DVBT-H"), 474);
}

TEST(ChannelPlans, ServiceSetupOfTheOtherWindows) {
    const ServiceSetup radio = ServiceSetupFor("RADIO");
    EXPECT_TRUE(radio.ChannelListReplaced);
    EXPECT_EQ(radio.Combo1List, std::vector<std::string>{"FM"});
    EXPECT_EQ(radio.Combo1Enabled, false);
    EXPECT_EQ(radio.FrequencyEnabled, true);
    EXPECT_EQ(radio.LED_MOVisible, false);
    EXPECT_EQ(radio.LED_STVisible, true);
    EXPECT_EQ(radio.ccanVisible, std::nullopt);

    struct Row {
        const char* service;
        std::optional<bool> ccan, command43;
        bool menu;
        std::optional<bool> mpdv;
        bool bandi;
    };
    // An empty optional is not equal to one holding false, so the table tells "leave the control
    // alone" apart from "hide it". A setup that hides a control it should not touch therefore
    // fails.
    const std::optional<bool> same;  // control left as it was
    const std::vector<Row> table = {
        {"RADIO", same, false, false, same, false},
        {"TV", true, false, false, same, false},
        {"DAB VHF", same, true, true, true, false},
        {"DAB L", same, true, false, same, false},
        {"DVBT", true, true, true, true, false},
        {"DVBT-2", true, true, true, true, true},
        {"DVBT-H", true, same, false, same, false},  // DVB-T channels, but no command of its own
    };
    for (const auto& row : table) {
        const ServiceSetup s = ServiceSetupFor(row.service);
        EXPECT_TRUE(s.ChannelListReplaced) << row.service;
        EXPECT_EQ(s.Combo1List, ChannelList(row.service)) << row.service;
        EXPECT_EQ(s.ccanVisible, row.ccan) << row.service;
        EXPECT_EQ(s.Command43Visible, row.command43) << row.service;
        EXPECT_EQ(s.mpdvmenuVisible, row.menu) << row.service;
        EXPECT_EQ(s.mpdvVisible, row.mpdv) << row.service;
        EXPECT_EQ(s.mpdvbandiVisible, row.bandi) << row.service;
        // RADIO is left out because it has the opposite editor state, checked above: channel box
        // disabled, frequency box enabled. The std::string makes this a comparison of text; two
        // const char pointers would compare addresses.
        if (std::string(row.service) != "RADIO") {
            // Channel services: the frequency follows the channel, no mono/stereo lamps.
            EXPECT_EQ(s.Combo1Enabled, true) << row.service;
            EXPECT_EQ(s.FrequencyEnabled, false) << row.service;
            EXPECT_EQ(s.LED_MOVisible, false) << row.service;
            EXPECT_EQ(s.LED_STVisible, false) << row.service;
        }
    }

    // Outside the six: editor untouched, PDV menu hidden, "COFDM SFN" as it was.
    const ServiceSetup other = ServiceSetupFor("FM");
    EXPECT_FALSE(other.ChannelListReplaced);
    EXPECT_TRUE(other.Combo1List.empty());
    // For an optional member, || asks whether it is set, not what it holds. A ccanVisible set to
    // false would already make this expression true and fail the test.
    EXPECT_FALSE(other.Combo1Enabled || other.FrequencyEnabled || other.LED_MOVisible ||
                 other.LED_STVisible || other.ccanVisible || other.Command43Visible || other.mpdvVisible);
    EXPECT_FALSE(other.mpdvmenuVisible);
    EXPECT_FALSE(other.mpdvbandiVisible);
}

TEST(ChannelPlans, FirstChannelOfANewProject) {
    struct Row {
        const char* service;
        const char* channel;
        const char* text;
        double mhz;
        // Empty means the defaults say nothing about the frequency box; false means they disable
        // it.
        std::optional<bool> enabled;
    };
    const std::optional<bool> same;
    const std::vector<Row> table = {
        {"RADIO", "FM", "98.000", 98.0, same},
        {"TV", "5", "175.250", 175.25, false},
        {"DVBT", "5", "177.500", 177.5, false},
        {"DVBT-2", "5", "177.500", 177.5, false},
        {"DAB VHF", "5A", "174.928", 174.928, same},
        {"DAB L", "LA", "1 452.960", 1452.96, same},  // grouped with a blank, read back whole
    };
    for (const auto& row : table) {
        const auto d = FirstChannelDefaultsFor(row.service);
        // Stops the test before the optional is dereferenced below, so the rows after a failing
        // one are not reached.
        ASSERT_TRUE(d) << row.service;
        EXPECT_EQ(d->TxChannel, row.channel) << row.service;
        EXPECT_EQ(d->FrequencyText, row.text) << row.service;
        EXPECT_EQ(d->TxFreqMHz, row.mhz) << row.service;
        EXPECT_EQ(d->FrequencyEnabled, row.enabled) << row.service;
    }
    // Service texts match exactly here too, so lower case gives no defaults.
    EXPECT_FALSE(FirstChannelDefaultsFor("dab l"));
    EXPECT_FALSE(FirstChannelDefaultsFor(""));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT

namespace nebw::NEBW_UNIT {
namespace {

// These defaults differ from the first channel of a new project: TV takes 21 at 471.25 instead of
// 5 at 175.25, and DAB VHF takes 12A instead of 5A. Keep the two tables apart when changing
// either.
TEST(ServiceSlotDefaults, EachServiceGivesItsUsualChannelFrequencyAndPolarisation) {
    struct Case {
        const char* service;
        double frequency;
        const char* channel;
        int polarization;
    };
    const Case cases[] = {
        {"RADIO", 98.0, "FM", 0},     {"TV", 471.25, "21", 1},  {"DAB VHF", 223.936, "12A", 0},
        {"DAB L", 1452.96, "LA", 0},  {"DVBT", 474.0, "21", 1}, {"DVBT-2", 474.0, "21", 1},
    };
    for (const Case& c : cases) {
        // Adds the service to the failure messages of this pass, so the checks below need no text
        // of their own.
        SCOPED_TRACE(c.service);
        const auto d = ServiceSlotDefaultsFor(c.service);
        ASSERT_TRUE(d.has_value());
        EXPECT_DOUBLE_EQ(d->TxFreqMHz, c.frequency);
        EXPECT_EQ(d->TxChannel, c.channel);
        EXPECT_EQ(d->TxPolarization, c.polarization);
    }
    // The six texts only, exactly: a slot keeps its values under anything else.
    for (const char* other : {"", "radio", "DVBT-3", "DAB"}) EXPECT_FALSE(ServiceSlotDefaultsFor(other)) << other;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
