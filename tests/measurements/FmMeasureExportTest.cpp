/*
 * Checks the rows that stored measurements give on export and the text, XYZ and KML written from
 * them. A test fills the fixture's store by Put or by reading a log, sets the filters, walks the
 * store and compares the rendered text. The text walk gives a row for sample numbers from 1 to
 * MisLastSample even where nothing was logged. An offset of 17 is added unless posta1 says
 * otherwise, so a level of 60 comes out as 77. A walk can also write to the shared reference
 * levels, so the order of walks matters.
 */
#include "measurements/FmMeasureExport.h"

#include "core/TextFile.h"
#include "measurements/FmLogFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::FmLog;
using test::ReadLog;

// Arc-seconds: 38 * 3600 and 15.5 * 3600.
constexpr double kLat = 136800, kLon = 55800;

// Filled by position in braces, so the order of the fields matters: S/N and code come before the
// place here. A sample given by number and level alone has a place, no code and an S/N of 0.
struct Sample {
    int n;
    float level;
    int sn = 0;
    std::string pi = "";
    double lat = kLat;
    double lon = kLon;
    int centre = 0;
};

// Writes a sample straight into the store and keeps the count at index 0 in step, as reading a log
// does. The number must be 1 or more, since 0 would hit that count, and putting the same sample
// twice counts it twice.
void Put(FmSampleStore& store, int slot, const Sample& s) {
    store.SetMisLevel(slot, s.n, s.level);
    store.SetMisLevel(slot, 0, store.MisLevel(slot, 0) + 1);
    store.SetMisPosition(slot, s.n, s.lat, s.lon);
    store.SetMisPi(slot, s.n, s.pi);
    store.SetMisSN(slot, s.n, s.sn);
    store.SetMisCenter(slot, s.n, s.centre);
    store.MisLastSample = std::max(store.MisLastSample, s.n);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view l : SplitCrLf(text)) lines.emplace_back(l);
    // Text that ends in CR LF splits into one empty piece too many at the end. Only that one is
    // dropped, so an empty line further up still counts.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Field i (0-based) of every line.
std::vector<std::string> Column(const std::string& text, std::size_t i) {
    std::vector<std::string> column;
    // A line with too few fields makes at() throw, which fails the test instead of reading past
    // the end.
    for (const std::string& line : Lines(text)) column.push_back(SplitText(line, ';').at(i));
    return column;
}

// xmllint of libxml2-utils, which the project's dependencies install.
bool Xmllint(const std::string& path) {
    // The quotes keep a path with blanks together as one argument. The status is also nonzero when
    // the program cannot be run, so the check then fails rather than being skipped.
    return std::system(("/usr/bin/xmllint --noout '" + path + "' 2>&1").c_str()) == 0;
}

// GoogleTest builds a new fixture for each test, so store, settings and references start afresh
// there. Within one test they are shared by all calls of Walk.
class FmExportTest : public ::testing::Test {
protected:
    std::vector<MeasureExportRow> Walk(FmExportWalk walk = FmExportWalk::Text) {
        return MeasureExportWalk(store, settings, ref, walk);
    }
    FmSampleStore store;
    FmViewSettings settings;
    FmReferenceLevels ref;
};

// A drop is replaced by the mean with the sample before: 50 after 60 gives 55, while the rise to
// 70 stays. The S/N uses the value already smoothed: 40, then (40 + 20) / 2 = 30, then (30 + 20) /
// 2 = 25. The offset is 0 here so that the levels can be compared directly.
TEST_F(FmExportTest, OneFrequencySmoothsLevelsAndChainsTheSn) {
    settings.posta1 = "0";
    settings.NFreMis = 220;
    settings.Check5 = false;
    const float levels[] = {60, 50, 70};
    const int sn[] = {40, 20, 20};
    for (int n = 1; n <= 3; ++n) Put(store, 220, {n, levels[n - 1], sn[n - 1]});
    const std::string txt = MeasureTxtExportText(Walk());
    EXPECT_EQ(Column(txt, 2), (std::vector<std::string>{"060", "055", "070"}));
    EXPECT_EQ(Column(txt, 3), (std::vector<std::string>{"040", "030", "025"}));
    EXPECT_EQ(Column(txt, 4), (std::vector<std::string>{"098.500", "098.500", "098.500"}));
    EXPECT_EQ(ref.at(2), 55) << "the written level is the reference of a later difference";
}

// Sample 1 was never put, but the last sample is 3, so it gets a row of zeros with the bare offset
// 17. An S/N of 9 leaves the frequency at zero and 12 writes it. Longitude comes first, and for
// -1800 arc-seconds a minus is set in front of the signed field. 163800.5 / 3600 gives 45.500139.
TEST_F(FmExportTest, LowSnWritesNoFrequencyAnEmptySampleWritesZerosAndK) {
    settings.NFreMis = 220;
    settings.Check5 = false;
    Put(store, 220, {2, 60, 9});
    Put(store, 220, {3, 60, 12, "", 163800.5, -1800});
    const std::string txt = MeasureTxtExportText(Walk());
    EXPECT_EQ(Lines(txt), (std::vector<std::string>{"+000.000000;+000.000000;017;000;000.000",
                                                    "+015.500000;+038.000000;077;009;000.000",
                                                    "-+000.500000;+045.500139;077;012;098.500"}));
    // With the PI filter and a chosen code the empty sample is filtered out.
    settings.Check5 = true;
    settings.Combo1 = "5201";
    EXPECT_EQ(Column(MeasureTxtExportText(Walk()), 2)[0], "000");
}

TEST_F(FmExportTest, AllFrequenciesTakeTheBestSnAndItsLowestSlot) {
    settings.Check6 = false;
    settings.posta1 = "0";
    // Slot 220 has no position and shares the best S/N with 230, so the parts of the row come from
    // different slots: level 70 from 230, frequency from 220, place from 230, the first slot that
    // has one.
    Put(store, 220, {1, 50, 30, "", 0, 0});
    Put(store, 230, {1, 70, 30, "", kLat + 1, kLon + 2});
    Put(store, 240, {1, 60, 25});
    Put(store, 200, {2, 60, 40, "5201"});  // another code: only its position counts
    const std::vector<MeasureExportRow> rows = Walk();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].level, 70);
    EXPECT_EQ(rows[0].sn, 30);
    EXPECT_DOUBLE_EQ(rows[0].frequency, 87.5 + 220 * 0.05) << "a second slot with the same S/N keeps the first";
    EXPECT_DOUBLE_EQ(rows[0].latitude, kLat + 1);
    EXPECT_EQ(rows[1].level, 0);
    EXPECT_DOUBLE_EQ(rows[1].latitude, kLat);

    // The KML walk passes over a slot where the sample has no position.
    const std::vector<MeasureExportRow> kml = Walk(FmExportWalk::Kml);
    EXPECT_DOUBLE_EQ(kml[0].frequency, 87.5 + 230 * 0.05);
}

TEST_F(FmExportTest, APlainLogWritesNoSnAndNoFrequency) {
    // 98.5 and 101.0 MHz alternate, so slot 220 lacks samples 2 and 4. Both modes must still give
    // four rows. Without an S/N field the S/N stays 0, too low for a frequency to be written.
    FmLog log(false);
    for (int n = 1; n <= 4; ++n) {
        test::FmLogLine l;
        l.sample = n;
        l.mhz = n % 2 ? "98.5" : "101.0";
        log.Add(l);
    }
    ReadLog(log, store);
    for (bool one : {true, false}) {
        settings.Check6 = one;
        settings.NFreMis = 220;
        settings.Combo1 = "5201";
        const std::string txt = MeasureTxtExportText(Walk());
        EXPECT_EQ(Column(txt, 3), (std::vector<std::string>(4, "000")));
        EXPECT_EQ(Column(txt, 4), (std::vector<std::string>(4, "000.000")));
    }
    settings.Check6 = false;
    const std::string kml = MeasureKml(Walk(FmExportWalk::Kml), "/opt/nebw");
    // The # matters in these searches: the style definitions carry the bare id, so "#RF02" can
    // match only a placemark that uses the style.
    EXPECT_NE(kml.find("#RF03</styleUrl>"), std::string::npos);
    EXPECT_EQ(kml.find("#RF02"), std::string::npos);
    EXPECT_NE(kml.find("Freq. <b>.000 MHz</b>"), std::string::npos);
}

// 60 + 17 - 70 = 7, while sample 2 stays at 63 + 17 = 80 because its reference is negative. The
// KML walk ignores the difference setting and gives 77. With that setting on, neither walk
// overwrites the reference, which is still 70 at the end.
TEST_F(FmExportTest, DifferenceTextExportSubtractsTheReferenceKmlNever) {
    settings.NFreMis = 220;
    settings.Check5 = false;
    Put(store, 220, {1, 60, 30});
    Put(store, 220, {2, 63, 30});
    ref.at(1) = 70;
    ref.at(2) = -3;
    settings.Check2 = true;
    const std::vector<MeasureExportRow> text = Walk();
    EXPECT_EQ(text[0].level, 7);
    EXPECT_EQ(text[1].level, 80) << "a reference of 0 or below is not subtracted";
    EXPECT_EQ(Walk(FmExportWalk::Kml)[0].level, 77);
    EXPECT_EQ(ref.at(1), 70);
}

// The last sample is 5, which gives five rows below a first line that reads 4. Sample 1 is empty
// and shows the offset alone. For sample 2, 45000 / 3600 is 12.5 and 162900 / 3600 is 45.25,
// longitude first.
TEST_F(FmExportTest, XyzHasALineMoreThanTheSamples) {
    settings.NFreMis = 220;
    settings.Check5 = false;
    Put(store, 220, {2, 60, 0, "", 162900, 45000});
    Put(store, 220, {5, 61});
    const std::string xyz = MeasureXyzExportText(Walk());
    const std::vector<std::string> lines = Lines(xyz);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "4");
    EXPECT_EQ(lines[1], "000.0;00.0;017");
    EXPECT_EQ(lines[2], "012.5;45.25;077");
}

TEST(FmKmlStyle, SnClassBorders) {
    // A border belongs to the better class: 15 is RF02, 25 is RF01 and 36 is RF00. Zero and
    // negative values fall in RF03 with the rest below 15.
    const std::vector<std::pair<float, std::string>> cases = {
        {14.9f, "RF03"}, {15, "RF02"}, {24.5f, "RF02"}, {25, "RF01"}, {35, "RF01"},
        {35.9f, "RF01"}, {36, "RF00"}, {0, "RF03"},     {-0.5f, "RF03"}, {-20, "RF03"}};
    for (const auto& [sn, style] : cases) EXPECT_EQ(MeasureKmlStyle(sn), style) << sn;
}

TEST_F(FmExportTest, KmlPlacemarksLineByLine) {
    settings.NFreMis = 220;
    settings.Check5 = false;
    settings.posta1 = "0";
    // 64.9 is written as 64, so the fraction is cut off, not rounded. Sample 3 gets a level and
    // then loses its position, which must leave it without a placemark.
    Put(store, 220, {1, 64.9f, 36, "", 163350, 45000});
    Put(store, 220, {2, 70, 14});  // S/N smoothed to 25 after 36
    Put(store, 220, {3, 70, -5});
    store.SetMisPosition(220, 3, 0, 0);
    test::TempFolder folder;
    const std::string path = WriteMeasureKml(folder.Path(), Walk(FmExportWalk::Kml), "/opt/ne&bw");
    EXPECT_EQ(path, folder.File("misure.kml"));
    const std::vector<std::string> lines = Lines(*ReadFileBytes(path));
    // Five opening lines, four styles, two placemarks and two closing lines make 13. Without
    // placemarks 11 remain, the number used again below. The & of the icon folder has to be
    // escaped, or the XML would not parse.
    ASSERT_EQ(lines.size(), 13u) << "header, four styles, two placemarks, closing lines";
    EXPECT_EQ(lines[1], "<kml xmlns=\"http://earth.google.com/kml/2.0\"");
    EXPECT_EQ(lines[5], "  <Style id=\"RF00\"><IconStyle><Icon><href>/opt/ne&amp;bw/1.png</href><w>100</w><h>100</h>"
                        "</Icon><Scale>0.5</Scale></IconStyle></Style>");
    EXPECT_EQ(lines[9],
              "  <Placemark><styleUrl>#RF00</styleUrl><description><![CDATA[E 12°30'00.0''<br>N 45°22'30.0''<br>"
              "Freq. <b>98.500 MHz</b><br>S/N: <b>36</b> db<br>Signal: <b>64</b> db\xC2\xB5V/m]]></description>"
              "<Point><coordinates>12.5,045.375</coordinates></Point></Placemark>");
    EXPECT_NE(lines[10].find("#RF01"), std::string::npos);
    EXPECT_NE(lines[10].find("<coordinates>15.5,038.0</coordinates>"), std::string::npos);
    EXPECT_EQ(lines[12], "</kml>");
    EXPECT_TRUE(Xmllint(path));

    // Written again: replaced whole, without a question.
    store.Clear();
    // Clearing alone would leave no samples to walk. Setting the last sample to 3 gives three
    // samples without a position.
    store.MisLastSample = 3;
    WriteMeasureKml(folder.Path(), Walk(FmExportWalk::Kml), "/opt/nebw");
    EXPECT_EQ(Lines(*ReadFileBytes(path)).size(), 11u) << "no placemark when no sample has a position";
    EXPECT_TRUE(Xmllint(path));
}

// The KML of a sample log over several frequencies, kept in the tests' screenshot folder to be
// opened in a globe viewer.
TEST_F(FmExportTest, SampleKmlIsWellFormed) {
    FmLog log(true);
    // The logged S/N runs from -3 to 41 and so touches all four style classes. Every third sample
    // lies on another frequency with another code, but its position still counts, so all 60 must
    // appear as placemarks.
    for (int n = 1; n <= 60; ++n) {
        test::FmLogLine l;
        l.sample = n;
        l.mhz = n % 3 ? "98.5" : "104.2";
        l.level = std::to_string(45 + (n * 7) % 40);
        l.sn = std::to_string((n * 11) % 45 - 3);
        l.lat = 136800 + n * 15;
        l.lon = 55800 + n * 9;
        l.pi = n % 3 ? "5201" : "5A14";
        log.Add(l);
    }
    ReadLog(log, store);
    settings.Check6 = false;
    settings.Combo1 = "5201";
    const std::filesystem::path shots = std::filesystem::path(NEBW_BUILT_APP_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    const std::string written = WriteMeasureKml(shots.string(), Walk(FmExportWalk::Kml), NEBW_BUILT_APP_DIR);
    const std::string kept = (shots / "misure-sample.kml").string();
    // The writer uses a fixed file name, so the result is moved to a name of its own. The check
    // then runs on the file that is kept.
    std::filesystem::rename(written, kept);
    const std::string kml = *ReadFileBytes(kept);
    EXPECT_EQ(Lines(kml).size(), 11u + 60u);
    EXPECT_TRUE(Xmllint(kept));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
