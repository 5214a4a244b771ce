#include "startup/NewProject.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// A run of angles sharing one attenuation; the last run of a band reaches 180 degrees.
struct Step {
    int from;
    int value;
};

// The published steps of bands 1..3 from 0 to 180 degrees.
const std::vector<Step> kBandSteps[4] = {
    {{0, 0}},
    {{0, 0}, {52, 1}, {55, 2}, {59, 3}, {62, 4}, {66, 5}, {69, 6}},
    {{0, 0}, {29, 1}, {32, 2}, {35, 3}, {38, 4}, {40, 5}, {43, 6}, {46, 7}, {49, 8}, {52, 9}, {54, 10},
     {57, 11}, {59, 12}},
    {{0, 0}, {23, 1}, {25, 2}, {29, 3}, {31, 4}, {33, 5}, {36, 6}, {38, 7}, {40, 8}, {42, 9}, {45, 10},
     {47, 11}, {49, 12}, {52, 13}, {54, 14}, {57, 15}, {59, 16}},
};

int StepValue(int band, int angle) {
    int value = 0;
    for (const Step& s : kBandSteps[band])
        if (angle >= s.from) value = s.value;
    return value;
}

TEST(RxDiscriminationTable, EveryAngleOfEveryBandFollowsThePublishedSteps) {
    const RxDiscriminationTable t = ComputeRxDiscriminationTable();
    for (int band = 0; band < RxDiscriminationTable::kBands; ++band) {
        for (int angle = 0; angle <= 360; ++angle) {
            // Past 180 the other side is mirrored; 360 is the main direction again.
            const int expected = angle == 360 ? 0 : StepValue(band, angle <= 180 ? angle : 360 - angle);
            EXPECT_EQ(t(angle, band), expected) << "angle " << angle << " band " << band;
        }
    }
}

TEST(RxDiscriminationTable, SpotValuesAndBounds) {
    const RxDiscriminationTable t = ComputeRxDiscriminationTable();
    EXPECT_EQ(t(300, 1), 3);  // the value of 60 degrees
    EXPECT_EQ(t(181, 3), 16);
    for (int band = 0; band < 4; ++band) EXPECT_EQ(t(359, band), 0) << band;
    EXPECT_EQ(t(180, 1), 6);
    EXPECT_EQ(t(180, 2), 12);
    EXPECT_EQ(t(55, 1), 2);  // 1.5 rounds to the even 2

    EXPECT_THROW((void)t(361, 1), std::out_of_range);
    EXPECT_THROW((void)t(-1, 1), std::out_of_range);
    EXPECT_THROW((void)t(0, 4), std::out_of_range);
    EXPECT_THROW((void)t(0, -1), std::out_of_range);
    EXPECT_NE(t, RxDiscriminationTable{});
}

TEST(NewProjectZoom, MapWidthPicksTheNextWiderStepAndTheTownLevel) {
    struct Case {
        double mapScale;
        int index;
        int townLevel;
    };
    const Case cases[] = {
        {10000, 0, 0},      // 10 km
        {300000, 5, 2},     // between 200 and 500 km: the wider step
        {200000, 4, 1},
        {1000000, 7, 4},    // the last step that keeps the roads
        {1500000, 8, 5},
        {5000000, 10, 7},
        {0, 0, 0},          // a zoom text that is no number
        {5000001, 3, 0},    // wider than every step: the current index stays
    };
    for (const Case& c : cases) {
        const int index = ZoomLevelIndexFor(c.mapScale, kZoomLevelWidths, 3);
        EXPECT_EQ(index, c.index) << c.mapScale;
        EXPECT_EQ(TownDensityLevelFor(index), c.townLevel) << c.mapScale;
    }
    EXPECT_LE(ZoomLevelIndexFor(1000000, kZoomLevelWidths, 0), kLastZoomLevelWithRoads);
    EXPECT_GT(ZoomLevelIndexFor(1500000, kZoomLevelWidths, 0), kLastZoomLevelWithRoads);
}

TEST(NewProjectZoom, TableNotYetFilledKeepsTheCurrentIndex) {
    const ZoomLevelWidths empty{};
    EXPECT_EQ(ZoomLevelIndexFor(200000, empty, 4), 4);
    EXPECT_EQ(ZoomLevelIndexFor(0, empty, 4), 4);
}

TEST(NewProjectZoom, ScalaTextIsTheZoomNumberTimes1000) {
    struct Case {
        const char* zoom;
        const char* scala;
    };
    const Case cases[] = {
        {"5000", "5000000"}, {"200", "200000"}, {"0.5", "500"}, {" 1 500 ", "1500000"},
        {"abc", "0"},        {"", "0"},         {"12.3456", "12345.6"}, {"-10", "-10000"},
        {"1 500 km", "0"},   {"12,5", "0"},     {"5 6", "0"},           {"12abc", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScalaText(c.zoom), c.scala) << c.zoom;
}

// "Go to Map" makes a map only of a width a map can have; anything else is refused, naming the
// box, before it is read.
TEST(NewProjectZoom, OnlyAWidthAMapCanHaveGivesAMap) {
    for (const char* zoom : {"5000", "200", "0.5", " 1 500 ", "12.3456", "20000"})
        EXPECT_TRUE(IsMapWidthText(zoom)) << zoom;
    for (const char* zoom : {"abc", "", " ", "0", "0.0", "-10", "km 200", "1e999", "1e39", "12,5", "5 6", "12abc",
                             "1 500 km", "1,500.0", "20001"})
        EXPECT_FALSE(IsMapWidthText(zoom)) << zoom;
    EXPECT_EQ(MapWidthRefusal("12abc"), "\"Zoom Lev.\": \"12abc\" is not a number. Type a number (\".\" as the decimal point).");
    EXPECT_EQ(MapWidthRefusal("1e39"), "\"Zoom Lev.\": \"1e39\" is out of range. Type a number from 0.001 to 20000 km.");
}

TEST(NewProjectZoom, CaptionsOfTheMainWindow) {
    EXPECT_EQ(ZoomCaption(200000), "Zoom Lev: 200.0");
    EXPECT_EQ(ZoomCaption(5000000), "Zoom Lev: 5000.0");
    EXPECT_EQ(ZoomCaption(500), "Zoom Lev: 0.5");
    EXPECT_EQ(ZoomCaption(0), "Zoom Lev: 0.0");
    EXPECT_EQ(ElevationCaption(132.0f), "Elev 132.0 m");
    EXPECT_EQ(ElevationCaption(0.0f), "Elev 0.0 m");
    EXPECT_EQ(ElevationCaption(1234.56f), "Elev 1234.6 m");
}

TEST(NewProjectCommandLine, ProjectFileWhenNebEndsTheLine) {
    struct Case {
        const char* line;
        bool project;
    };
    const Case cases[] = {
        {R"(C:\p\x.neb)", true},
        {R"("C:\p\x.neb")", true},        // the closing quote after the extension
        {R"(C:\p\x.NeB)", true},
        {"/home/u/My Projects/a.neb", true},
        {R"(C:\p\x.txt)", false},
        {R"(C:\neb\x.txt)", false},       // "NEB" before the last six characters
        {"x.NEB", false},                 // shorter than six characters
        {"NEB", false},
        {"", false},
        {"NEBxyz", false},                // at the first character only
        {"a.NEBx", true},
        {"\xC3\xA0\xC3\xA0.neb", true},   // six characters in more bytes
        {"\xC3\xA0.neb", false},          // five characters, six bytes
    };
    for (const Case& c : cases) EXPECT_EQ(IsProjectCommandLine(c.line), c.project) << c.line;
}

TEST(NewProjectCommandLine, AdminOptionIsTakenOutAsAWord) {
    struct Case {
        const char* line;
        bool admin;
        const char* rest;
    };
    const Case cases[] = {
        {"--admin", true, ""},
        {"--admin /home/u/a b/x.neb", true, "/home/u/a b/x.neb"},
        {"/home/u/a b/x.neb --admin", true, "/home/u/a b/x.neb"},
        {"/home/u/a --admin b/x.neb", true, "/home/u/a b/x.neb"},
        {"--admin --admin", true, ""},
        {"/home/u/x.neb", false, "/home/u/x.neb"},
        {"--administrator", false, "--administrator"},
        {"x--admin", false, "x--admin"},
        {"--ADMIN", false, "--ADMIN"},
        {R"("C:\a --admin\x.neb")", false, R"("C:\a --admin\x.neb")"},  // inside quotes: part of the path
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(TakeAdminOption(line), c.admin) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
    // Taken out before the project test, the option does not hide the project path.
    std::string line = R"(C:\p\x.neb --admin)";
    EXPECT_FALSE(IsProjectCommandLine(line));
    EXPECT_TRUE(TakeAdminOption(line));
    EXPECT_TRUE(IsProjectCommandLine(line));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
