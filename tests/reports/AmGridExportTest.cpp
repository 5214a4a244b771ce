/*
 * Checks the AM grid export, a text header followed by a block of raw bytes, one for each cell of
 * a 400 by 400 code grid. The fixture prepares a map window, station slots, study columns and the
 * grid, and Input() bundles them, so a test changes those members first and calls Input()
 * afterwards. The text tests compare the result of AmGridExportText() with expected lines and byte
 * positions. The file test then takes that same text as the reference for what WriteAmGridExport()
 * leaves on disk.
 */
#include "reports/AmGridExport.h"

#include "core/NumberText.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

constexpr int N = 200;
// 4 * 200 * 200 = 160000 bytes, one for each cell of a grid with 2 * N cells a side.
constexpr std::size_t kBlock = 4 * N * N;

// GoogleTest builds a new fixture object for each test, so a change to columns or stations in one
// test does not reach the next.
class AmGridExportTest : public ::testing::Test {
protected:
    AmGridExportTest() {
        SetMapWindowGeometry(map, 15.5 * 3600, 38.2 * 3600, 200000, N);
        stations.TxLast = 5;
        const char* const names[] = {"DINNAMMARE", "CAMARO", "PEAK MESSINA", "FARO", "PEAK SCILLA", "ETNA"};
        // The header numbers stations from 1 with two digits: slot 0 appears as "01 - DINNAMMARE"
        // and slot 4 as "05 - PEAK SCILLA".
        for (int k = 0; k <= 5; ++k) stations.Slot(k).TxSiteName = names[k];
        // Wanted 0 and 4, interferer 2; 3 is marked interferer but not used, 1 and 5 not used.
        columns = {};
        for (int k : {0, 2, 4}) columns.txEnable[static_cast<std::size_t>(k)] = true;
        for (int k : {2, 3}) columns.txInterf[static_cast<std::size_t>(k)] = true;
        codes->Fill(kNoStudyCode);
        // Neighbours differ by 1 along x and by 7 along y, modulo 256, so swapped axes or a
        // shifted row would give other bytes.
        for (int x = 0; x < 2 * N; ++x)
            for (int y = 0; y < 2 * N; ++y) codes->At(x, y) = static_cast<std::int16_t>((x + 7 * y) % 256);
        // The corner values differ from one another, so a flipped block is noticed. They must be
        // set after the loop, which would otherwise overwrite them.
        codes->At(0, 0) = 11;                  // south-west
        codes->At(2 * N - 1, 0) = 22;          // south-east
        codes->At(0, 2 * N - 1) = 13;          // north-west: a carriage return in the block
        codes->At(2 * N - 1, 2 * N - 1) = 33;  // north-east
        codes->At(5, 1) = kNoStudyCode;        // a cell the run left without a code
    }

    AmGridExportInput Input() const { return {"Study_LoS", "NewProject", stations, columns, map, *codes}; }

    MapWindow map;
    StationSlots stations;
    StudyColumns columns;
    std::unique_ptr<StudyCodeGrid> codes = std::make_unique<StudyCodeGrid>();
};

// The corner line's latitude and longitude.
std::pair<double, double> Corner(const std::string& line) {
    // The line must hold a comma. Without one, find() gives npos, npos + 1 wraps to 0, and both
    // numbers would be read from the start of the line.
    const auto comma = line.find(',');
    return {LeadingNumber(line.substr(0, comma)), LeadingNumber(line.substr(comma + 1))};
}

TEST_F(AmGridExportTest, HeaderListsCornersAndTheBlockRowsFromTheSouth) {
    const std::string text = AmGridExportText(Input());
    // Guards the unsigned subtraction below, which would wrap to a huge offset on a shorter text.
    ASSERT_GT(text.size(), kBlock + 2);
    // The block is located from the end, by its fixed size and the closing CR LF. Searching for a
    // line end would not do, since the block itself can contain the byte 13.
    const std::size_t blockAt = text.size() - kBlock - 2;
    const std::string header = text.substr(0, blockAt);
    const std::vector<std::string> lines = SplitLines(header);
    // The two corner lines are compared with themselves here, which fixes their place in the
    // header but not their content. Their numbers are checked further down.
    const std::vector<std::string> expected = {"[Study Type]",
                                               "Study_LoS",
                                               "",
                                               "[Project Name]",
                                               "NewProject",
                                               "",
                                               "[Network Plants]",
                                               "01 - DINNAMMARE",
                                               "05 - PEAK SCILLA",
                                               "",
                                               "[Other Network Plants]",
                                               "03 - PEAK MESSINA",
                                               "",
                                               "[Lower-Right Corner]",
                                               lines.at(14),
                                               "",
                                               "[Upper-Left Corner]",
                                               lines.at(17),
                                               "",
                                               "[Values Bynary Array 400x400]"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(header.ends_with("[Values Bynary Array 400x400]\r\n"));
    EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 20);
    EXPECT_EQ(std::count(header.begin(), header.end(), '\r'), 20);

    // Latitude first: the south-west corner, then the north-east one.
    const auto [southLat, westLon] = Corner(lines.at(14));
    const auto [northLat, eastLon] = Corner(lines.at(17));
    // Map positions run from 0 to N while the codes run to 2 * N, so two code cells span one map
    // unit and (N, N) is the far corner of both.
    const ArcSecondPoint southWest = PixelToGeo(map, 0, 0);
    const ArcSecondPoint northEast = PixelToGeo(map, N, N);
    EXPECT_NEAR(southLat, southWest.lat / 3600.0, 1e-12);
    EXPECT_NEAR(westLon, southWest.lon / 3600.0, 1e-12);
    EXPECT_NEAR(northLat, northEast.lat / 3600.0, 1e-12);
    EXPECT_NEAR(eastLon, northEast.lon / 3600.0, 1e-12);
    EXPECT_NEAR(southLat, map.MapSouth / 3600.0, 1e-4);
    EXPECT_LT(southLat, northLat);
    EXPECT_LT(westLon, eastLon);

    const std::string block = text.substr(blockAt, kBlock);
    // Plain char may be signed, and a code such as 200 would then compare as negative. The index
    // of cell (x, y) is y * 400 + x.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(block[i]); };
    EXPECT_EQ(byte(0), 11);
    EXPECT_EQ(byte(2 * N - 1), 22);           // the 400th byte
    // 160000 - 400 = 159600 is the first byte of the northernmost row, thus the north-west corner.
    EXPECT_EQ(byte(kBlock - 2 * N), 13);
    EXPECT_EQ(byte(kBlock - 1), 33);          // the last
    // Index 405 is cell (5, 1), which the fixture left at kNoStudyCode. It has a byte of its own
    // in the file, so the cells after it keep their positions.
    EXPECT_EQ(byte(1 * 2 * N + 5), kAmNoValueByte);
    EXPECT_EQ(byte(3 * 2 * N + 2), (2 + 7 * 3) % 256);  // cell (2, 3): row 3 from the south
    EXPECT_TRUE(text.ends_with("\r\n"));
}

// With no interferer the heading stays and is followed by an empty line. The names go in as UTF-8
// and come out with one byte a character: C3 80 becomes C0 and C2 B0 becomes B0.
TEST_F(AmGridExportTest, NoInterfererLeavesItsListEmptyAndNamesAreSingleBytes) {
    columns.txInterf = {};
    columns.txEnable = {};
    // Station 1 is not used in the fixture; here it is the single wanted one and is listed as 02.
    columns.txEnable[1] = true;
    stations.Slot(1).TxSiteName = "CITT\xC3\x80";  // "CITTÀ"
    AmGridExportInput in = Input();
    in.PrjName = "PROGETTO \xC2\xB0";
    in.studyName = "";
    const std::string text = AmGridExportText(in);
    EXPECT_TRUE(text.starts_with("[Study Type]\r\n\r\n\r\n[Project Name]\r\nPROGETTO \xB0\r\n\r\n"
                                 "[Network Plants]\r\n02 - CITT\xC0\r\n\r\n[Other Network Plants]\r\n\r\n"
                                 "[Lower-Right Corner]\r\n"))
        << text.substr(0, 200);
}

TEST_F(AmGridExportTest, StudyNamesAndTheStudyTheExportRuns) {
    const struct {
        StudyToRun study;
        const char* name;
    } names[] = {{StudyToRun::LoS, "Study_LoS"},
                 {StudyToRun::Coverage, "Study_Coverage"},
                 {StudyToRun::FmInterference, "Study_FM_Interfernce"},
                 {StudyToRun::CofdmQuality, "Study_COFDM_Quality"},
                 {StudyToRun::FmQuality, "Study_FM_Quality"},
                 {StudyToRun::None, ""}};
    for (const auto& n : names) EXPECT_EQ(AmExportStudyName(n.study), n.name);

    // Best server runs the coverage study whatever the transmitters' colours; a selected
    // interference option that is disabled runs nothing.
    StudyOptions best;
    best.stCover.value = false;
    best.stBestSvr = {true, true};
    StudyColumns one;
    StationSlots noColours;
    // The missing colour is reported by PlanRunStudy(), but ChosenStudy() is not given the
    // stations and still answers Coverage.
    noColours.Slot(0).TxColour = kColourNotSet;
    EXPECT_TRUE(PlanRunStudy(one, best, noColours, 0, "RADIO").colourMissing);
    EXPECT_EQ(ChosenStudy(best, "RADIO"), StudyToRun::Coverage);
    StudyOptions quality;
    quality.stCover.value = false;
    quality.stQuality = {true, true};
    // The same quality option leads to two studies, and the last argument decides: "DVBT2" gives
    // the COFDM one, "RADIO" the FM one.
    EXPECT_EQ(ChosenStudy(quality, "DVBT2"), StudyToRun::CofdmQuality);
    EXPECT_EQ(ChosenStudy(quality, "RADIO"), StudyToRun::FmQuality);
    // The option's value is still true here, so this shows that enabled alone can turn the choice
    // into None.
    quality.stQuality.enabled = false;
    EXPECT_EQ(ChosenStudy(quality, "RADIO"), StudyToRun::None);
}

TEST_F(AmGridExportTest, WrittenWholeOverTheOlderFileOrNotAtAll) {
    test::TempFolder app;
    const std::string path = WriteAmGridExport(app.Path(), Input());
    EXPECT_EQ(path, app.File("AM_exp.txt"));
    EXPECT_EQ(*ReadFileBytes(path), AmGridExportText(Input()));
    // Only the study name differs, which is enough to tell the second file from the first when the
    // contents are compared.
    AmGridExportInput second = Input();
    second.studyName = "Study_Coverage";
    WriteAmGridExport(app.Path(), second);
    EXPECT_EQ(*ReadFileBytes(path), AmGridExportText(second));

    // The temporary file's place is taken: the export fails naming the file, the older one whole.
    std::filesystem::create_directory(path + ".~tmp");
    try {
        WriteAmGridExport(app.Path(), Input());
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        // The message must contain the path of the export. The temporary name begins with that
        // path, so a message quoting the temporary name also passes.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // The failed call carried the first input, so finding the second text proves that the older
    // file was not touched.
    EXPECT_EQ(*ReadFileBytes(path), AmGridExportText(second));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
