// The sample measurement logs of data/app/misure: the tool that writes them reproduces the
// committed files byte for byte (so they never drift from their recipe), and the files keep the
// layouts the viewers and the merge read.

#include "MeasureSample.h"

#include "core/Coordinates.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "measurements/LogMerge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace nebw {
namespace {

namespace fs = std::filesystem;

const fs::path kMisure = fs::path(NEBW_SOURCE_DIR) / "data" / "app" / "misure";

std::string Committed(const std::string& name) {
    const std::optional<std::string> bytes = ReadFileBytes((kMisure / name).string());
    return bytes.value_or("<missing " + name + ">");
}

// The lines of a CR LF text that ends with CR LF (the empty piece after the last dropped).
std::vector<std::string> Lines(const std::string& text) {
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (std::string_view line : LogMergeLines(text)) lines.emplace_back(line);
    return lines;
}

bool InDabBox(double lat, double lon) { return lat > 34 && lat < 49 && lon > 5 && lon < 20; }

TEST(MeasureSample, ReproducesTheCommittedLogs) {
    const fs::path app(NEBW_BUILT_APP_DIR);
    if (!fs::exists(app / "geo" / "E015N38.dem") || !fs::exists(app / "c1546.txt")) GTEST_SKIP() << "no sample terrain";
    const std::map<std::string, std::string> made =
        MakeMeasureSamples({app.string(), (fs::path(NEBW_SOURCE_DIR) / "data" / "app").string()});
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kMisure)) names.insert(entry.path().filename().string());
    std::set<std::string> madeNames;
    for (const auto& [name, bytes] : made) {
        madeNames.insert(name);
        EXPECT_TRUE(bytes == Committed(name)) << name << " differs from what tools/measure-sample writes";
    }
    EXPECT_EQ(names, madeNames);
}

TEST(MeasureSample, QirxHalvesKeepTheirLayoutAndMergeIntoOneDrive) {
    const std::string first = Committed("qirx-messina-milazzo-1.txt");
    const std::string second = Committed("qirx-messina-milazzo-2.txt");
    std::set<std::string> eids, codes;
    std::string lastTime;
    std::size_t data = 0;
    for (const std::string* file : {&first, &second}) {
        const std::vector<std::string> lines = Lines(*file);
        ASSERT_GT(lines.size(), 100u);
        EXPECT_NE(lines[0].find("QIRX"), std::string::npos);
        EXPECT_NE(lines[4].find("PC_TIME"), std::string::npos);
        for (std::size_t i = 5; i < lines.size(); ++i) {
            const std::vector<std::string> f = SplitText(lines[i], '\t');
            ASSERT_EQ(f.size(), 19u) << lines[i];
            EXPECT_TRUE(InDabBox(LeadingNumber(f[17]), LeadingNumber(f[18]))) << lines[i];
            EXPECT_GE(f[0], lastTime) << "time stamps run forward through both halves";
            lastTime = f[0];
            eids.insert(f[2]);
            codes.insert(f[9] + "/" + f[10]);
            ++data;
        }
    }
    // The cut falls between two time stamps.
    const std::vector<std::string> a = Lines(first), b = Lines(second);
    EXPECT_LT(SplitText(a.back(), '\t')[0], SplitText(b[5], '\t')[0]);
    EXPECT_EQ(eids, (std::set<std::string>{"5E01", "5E02"}));
    EXPECT_EQ(codes, (std::set<std::string>{"12/1", "12/2", "12/3", "13/1"}));
    // The merge drops File 2's header: one header, every data line once.
    EXPECT_EQ(Lines(MergeDabLogs(first, second)).size(), 5 + data);
}

TEST(MeasureSample, PlainDriveIsOneSampleALine) {
    const std::vector<std::string> lines = Lines(Committed("plain-messina-torrefaro.txt"));
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(lines[0].find("QIRX"), std::string::npos);
    for (const std::string& line : lines) {
        const std::vector<std::string> f = SplitText(line, '\t');
        ASSERT_EQ(f.size(), 10u) << line;
        EXPECT_TRUE(InDabBox(LeadingNumber(f[1]), LeadingNumber(f[2]))) << line;
        EXPECT_EQ(f[6], "1");
        EXPECT_EQ(f[9], "223.936");
    }
}

TEST(MeasureSample, StcDriveLogsTheFiveFrequenciesAtEverySample) {
    const std::string text = Committed("stc-messina-taormina.txt");
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 2000u);
    EXPECT_EQ(lines[0].rfind("STC", 0), 0u);
    const std::set<std::string> frequencies{"89.60", "95.20", "101.40", "104.70", "107.10"};
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitText(lines[i], '\t');
        ASSERT_EQ(f.size(), 9u) << lines[i];
        EXPECT_TRUE(frequencies.count(f[0])) << lines[i];
        EXPECT_EQ(f[7], std::to_string((i - 2) / 5 + 1));
        EXPECT_TRUE(f[4].empty() || f[4].size() == 4) << lines[i];
        const double lat = ParseCoord(Cp1252ToUtf8(f[5])), lon = ParseCoord(Cp1252ToUtf8(f[6]));
        EXPECT_TRUE(lat > 90000 && lat < 180000 && lon > 14400 && lon < 72000) << lines[i];
        EXPECT_GE(lines[i].size(), 50u);  // a line the merge keeps
    }
    // Merged with itself the samples run on: the second copy's numbers follow the first's.
    const std::vector<std::string> merged = Lines(MergeFmLogs(text, text));
    const std::size_t samples = (lines.size() - 2) / 5;
    EXPECT_EQ(SplitText(merged.back(), '\t')[7], std::to_string(2 * samples));
}

}  // namespace
}  // namespace nebw
