// The DAB measurement map drawing on small sample stores.

#include "measurements/DabMapDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr std::int32_t kRed = 255, kYellow = 65535, kGreen = 65280, kBlue = 16711680, kGrey = 0x808080;

// A 4 km map window over the Strait and a drawing of the class display.
struct Drawing {
    MapWindow map;
    DabSampleSet store;
    DabViewControls c;
    std::array<std::int32_t, 6> before{1, 2, 3, 4, 5, 6};

    Drawing() {
        SetMapWindowGeometry(map, 15.6 * 3600, 38.2 * 3600, 20000, 200);
        c.BsEna = false;
        c.Tc = {kRed, kYellow, kGreen, kBlue, kGrey};
        c.FileCk = "1";
        c.eidEntries = {"E1 - ONE", "E2 - TWO"};
        c.eidIndex = 0;
    }
    // Sample n of ensemble e, `metres` north of the centre.
    void Sample(int n, double metres, double level, double cnr = 20, double mer = 15, int e = 0) {
        store.SetPosition(n, e, 38.2 + metres / 111000.0, 15.6);
        store.SetLevels(n, e, level, cnr, mer);
        store.SampleCount = std::max(store.SampleCount, n);
    }
    DabDrawing Draw() const { return DrawDabMeasurements(store, c, map, 4.0, before); }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab - at));
        if (tab == std::string::npos) return out;
        at = tab + 1;
    }
}

TEST(DabMapDrawing, FieldIsLevelPlus107PlusKcAndWritesItsLine) {
    Drawing d;
    d.Sample(1, 0, -60);
    const DabDrawing r = d.Draw();
    ASSERT_EQ(r.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(r.samples[0].value, 63.3);
    EXPECT_EQ(r.samples[0].cls, 3);
    EXPECT_EQ(r.samples[0].colour, kBlue);
    EXPECT_EQ(r.legend.title, "Field");
    EXPECT_EQ(r.legend.captions[3], "60 to 70 dB");
    const std::vector<std::string> f = Split(Lines(r.misureaccess).at(0));
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], " 63.3");
    EXPECT_EQ(f[4], " 63.3");
    EXPECT_EQ(f[1], " 137520");
    EXPECT_EQ(f[2], " 56160");
    EXPECT_EQ(f[3], " 1");
    EXPECT_EQ(r.DabValueLabel, "PWR");
    ASSERT_EQ(r.rows.DabMapRowCount(), 1);
    EXPECT_DOUBLE_EQ(r.rows.Rows[0].Value, 63.3);
    EXPECT_EQ(r.rows.Rows[0].Colour, "#0000FF");
}

// "Kc Antenna" travels as its text and is read where the drawing uses it: a text that is no
// correction is refused by name, whatever number it starts with.
TEST(DabMapDrawing, KcIsReadAsTheBoxShowsIt) {
    Drawing d;
    d.Sample(1, 0, -60);
    d.c.kc = "-10.5";
    EXPECT_EQ(DabViewBoxesRefusal(d.c), std::nullopt);
    EXPECT_DOUBLE_EQ(d.Draw().samples.at(0).value, 36.5);
    for (const char* typed : {"12,5", "12abc", "", "101", "1e39"}) {
        d.c.kc = typed;
        const std::optional<std::string> refusal = DabViewBoxesRefusal(d.c);
        ASSERT_TRUE(refusal.has_value()) << typed;
        EXPECT_EQ(refusal->rfind(std::string("\"Kc Antenna\": \"") + typed + "\"", 0), 0u) << *refusal;
    }
}

TEST(DabMapDrawing, ClassesOnTheirBounds) {
    const std::array<double, 4> T{90, 80, 70, 60};
    struct Case {
        double v;
        int cls;
    } const cases[] = {{90.1, 0}, {90, 1}, {80, 1}, {79.9, 2}, {70, 2}, {60, 3}, {59.9, 4}, {-5, 4}};
    for (const Case& c : cases) EXPECT_EQ(DabLevelClass(c.v, T, 7), c.cls) << c.v;
}

TEST(DabMapDrawing, ZeroIsClassFiveInBlack) {
    Drawing d;
    d.c.display = DabDisplay::CNR;
    d.Sample(1, 0, -60, 0);
    DabDrawing r = d.Draw();
    EXPECT_EQ(r.samples.at(0).cls, 5);
    EXPECT_EQ(r.samples.at(0).colour, 0);
    EXPECT_EQ(r.DabValueLabel, "C/N");
    // In the field display the corrected value decides.
    d.c.display = DabDisplay::PWR;
    d.c.kc = "0";
    d.Sample(1, 0, -107);
    r = d.Draw();
    EXPECT_EQ(r.samples.at(0).cls, 5);
}

TEST(DabMapDrawing, TrackSkipsTheFirstSampleAndGaps) {
    Drawing d;
    d.c.sens = "10";  // arc-seconds: about 300 m of latitude
    d.Sample(1, 0, -40);
    d.Sample(2, 100, -40);
    d.Sample(3, 200, -50);
    d.Sample(4, 900, -40);  // a gap: starts the next stretch
    d.Sample(5, 1000, -40);
    d.Sample(6, -3000, -40);  // south of the map: recorded, not drawn
    d.Sample(7, 1100, -40);   // its gap is measured from sample 6: too far
    d.Sample(8, 1200, -40);
    const DabDrawing r = d.Draw();
    std::vector<int> ends;
    for (const DabDrawnSample& s : r.samples)
        if (s.segment) ends.push_back(s.n);
    EXPECT_EQ(ends, (std::vector<int>{2, 3, 5, 8}));
    ASSERT_EQ(r.segments.size(), 4u);
    // A segment takes the colour of the sample at its end.
    EXPECT_EQ(r.segments[1].colour, r.samples[2].colour);
    EXPECT_NE(r.segments[0].colour, r.segments[1].colour);
    EXPECT_LT(r.segments[3].y1, r.segments[2].y2);  // sample 8 joins sample 7, north of sample 5
    EXPECT_EQ(r.DabDrawnCount, 8);
    EXPECT_EQ(Lines(r.misureaccess).size(), 8u);
    EXPECT_EQ(r.rows.DabMapRowCount(), 8);
}

TEST(DabMapDrawing, TwoEnsemblesExportRowsInDrawingOrder) {
    Drawing d;
    d.Sample(1, 0, -40, 20, 15, 0);
    d.Sample(2, 50, -41, 20, 15, 1);
    d.Sample(3, 100, -42, 20, 15, 0);
    d.Sample(4, 150, -43, 20, 15, 1);
    d.Sample(5, 200, -44, 20, 15, 1);
    d.c.eidIndex = 1;
    const DabDrawing r = d.Draw();
    EXPECT_EQ(r.ensemble, 1);
    EXPECT_EQ(r.DabDrawnCount, 3);
    ASSERT_EQ(r.rows.DabMapRowCount(), 3);
    EXPECT_DOUBLE_EQ(r.rows.Rows[0].Value, -41 + 107 + 16.3);
    EXPECT_DOUBLE_EQ(r.rows.Rows[2].Value, -44 + 107 + 16.3);
    EXPECT_EQ(Split(Lines(r.misureaccess).at(0))[3], " 2");
    EXPECT_EQ(r.panel.eidText, "E2 - TWO");
}

TEST(DabMapDrawing, SelectionWithoutChoice) {
    Drawing d;
    d.Sample(1, 0, -40);
    d.c.eidIndex = -1;
    DabDrawing r = d.Draw();
    EXPECT_EQ(r.selectEid, 0);
    EXPECT_EQ(r.panel.eidText, "E1 - ONE");
    // No ensemble list at all: ensemble 0 is drawn, nothing selected.
    d.c.eidEntries.clear();
    r = d.Draw();
    EXPECT_EQ(r.selectEid, -1);
    EXPECT_EQ(r.ensemble, 0);
    EXPECT_EQ(r.DabDrawnCount, 1);
}

TEST(DabMapDrawing, BestServerAmongTransmittersHeard) {
    Drawing d;
    d.c.BsEna = true;
    d.c.tiiEntries = {"05:12 - A", "07:03 - B", "09:01 - C"};
    d.c.Bsn = {"05:12 - A VERY LONG TRANSMITTER NAME", "07:03 - B", "09:01 - C"};
    d.c.Tv[3] = "6";
    d.Sample(1, 0, -40, 20);
    d.store.SetTii(1, 0, 1, "0703", -3);  // heard weakly; slot 0 was not heard (reads 0)
    d.store.SetTii(1, 0, 2, "0901", -8);
    d.Sample(2, 50, -40, 20);
    d.store.SetTii(2, 0, 0, "0512", 4);
    d.store.SetTii(2, 0, 2, "0901", 4);  // a tie: the lower index wins
    d.Sample(3, 100, -40, 6);            // C/N not above the floor: keeps the last server
    d.store.SetTii(3, 0, 2, "0901", 9);
    d.Sample(4, 150, -40, 20);
    d.store.SetTii(4, 0, 3, "1111", 30);  // beyond the list: does not compete
    d.store.SetTii(4, 0, 2, "0901", 1);
    const DabDrawing r = d.Draw();
    std::vector<double> servers;
    for (const DabDrawnSample& s : r.samples) servers.push_back(s.value);
    EXPECT_EQ(servers, (std::vector<double>{1, 0, 0, 2}));
    EXPECT_EQ(r.samples[0].colour, kDabBestServerColours[1]);
    EXPECT_EQ(r.samples[3].colour, kDabBestServerColours[2]);
    EXPECT_EQ(r.DabValueLabel, "");
    EXPECT_EQ(r.legend.title, "Best Server");
    EXPECT_TRUE(r.legend.visible[2]);
    EXPECT_FALSE(r.legend.visible[3]);
    EXPECT_EQ(r.legend.captions[0], "05:12 - A VERY LON");
    EXPECT_EQ(r.legend.colours[1], 65280);
    EXPECT_EQ(r.DabClassColours, d.before);  // kept in best-server mode
    EXPECT_EQ(Split(Lines(r.misureaccess).at(0))[0], " 1");
}

TEST(DabMapDrawing, TiiDisplayLabelAndPanel) {
    Drawing d;
    d.c.display = DabDisplay::TII;
    d.c.tiiEntries = {"05:12 - A", "07:03 - B"};
    d.c.tiiIndex = 1;
    d.c.fileloaded = "/home/user/logs/tour1.txt";
    d.Sample(1, 0, -40);
    d.store.SetTii(1, 0, 1, "0703", 12.5);
    DabDrawing r = d.Draw();
    EXPECT_DOUBLE_EQ(r.samples.at(0).value, 12.5);
    EXPECT_EQ(r.DabValueLabel, "TII 07:03 - C/N");
    EXPECT_EQ(r.legend.title, "TII 07:03 - B");
    EXPECT_EQ(r.panel.logName, "tour1");
    EXPECT_TRUE(r.panel.tiiShown);
    EXPECT_EQ(r.panel.tiiText, "07:03 - B");
    // The label is that of the log's last sample, heard or not.
    d.Sample(2, 50, -40);
    r = d.Draw();
    EXPECT_EQ(r.DabValueLabel, "TII  - C/N");
    d.c.fileloaded = "tour1.txt";
    d.c.display = DabDisplay::MER;
    r = d.Draw();
    EXPECT_EQ(r.panel.logName, "tour1");
    EXPECT_FALSE(r.panel.tiiShown);
}

TEST(DabMapDrawing, ExportRowsNeverPastTheTable) {
    Drawing d;
    for (int n = 1; n <= 20000; ++n) d.Sample(n, n * 0.05, -40);
    const DabDrawing r = d.Draw();
    EXPECT_EQ(r.DabDrawnCount, 20000);
    EXPECT_EQ(r.rows.DabMapRowCount(), DabMapRows::DabMapRowCapacity);
}

TEST(DabMapDrawing, ColourTexts) {
    struct Case {
        std::int32_t colour;
        const char* hex;
    } const cases[] = {{255, "#FF0000"}, {65280, "#00FF00"}, {16711680, "#0000FF"}, {33023, "#FF8000"}, {0, "#000000"}};
    for (const Case& c : cases) EXPECT_EQ(ColoreLongToHex(c.colour), c.hex) << c.colour;
    EXPECT_EQ(MisureAccessNumber(0.5), " .5");
    EXPECT_EQ(MisureAccessNumber(-2.5), "-2.5");
    EXPECT_EQ(MisureAccessNumber(85.3), " 85.3");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
