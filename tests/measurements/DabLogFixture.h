#pragma once
// Small DAB receiver logs written by the tests themselves.

#include <string>
#include <vector>

namespace nebw::test {

// One line of the receiver program's layout.
struct QirxLine {
    std::string time = "10:00:00";
    std::string eid = "E1";
    std::string ensemble = "ENS (ONE)";
    double level = -60;  // dBm
    double cnr = 20;
    double mer = 15;
    int main = 5;
    int sub = 12;
    double tiiCnr = 10;
    std::string tx = "TX A";
    double lat = 38.2;
    double lon = 15.6;
};

inline std::string Num(double v) {
    std::string s = std::to_string(v);
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        const bool dot = s.back() == '.';
        s.pop_back();
        if (dot) break;
    }
    return s;
}

inline std::string QirxText(const QirxLine& l) {
    const std::vector<std::string> f{l.time,         "x",           l.eid,   l.ensemble,        Num(l.level),
                                     Num(l.cnr),     Num(l.mer),    "x",     "x",               std::to_string(l.main),
                                     std::to_string(l.sub), Num(l.tiiCnr), l.tx, "x", "x", "x", "x", Num(l.lat), Num(l.lon)};
    std::string s;
    for (std::size_t i = 0; i < f.size(); ++i) s += (i ? "\t" : "") + f[i];
    return s;
}

// A receiver-program log: five header lines, then the lines, each ended by CR LF.
inline std::string QirxLog(const std::vector<QirxLine>& lines) {
    std::string s = "QIRX DAB log\r\nheader 2\r\nheader 3\r\nheader 4\r\nPC_TIME\tx\tEID\r\n";
    for (const QirxLine& l : lines) s += QirxText(l) + "\r\n";
    return s;
}

// A drive north-west from Messina heard from two transmitters: `samples` samples 100 m apart
// (those from gapFrom up to gapTo left out), the level falling from -35 to -65 dBm, the first
// transmitter fading and the second rising along the road.
inline std::string TwoTransmitterDrive(int samples, int gapFrom = 0, int gapTo = 0) {
    std::vector<QirxLine> lines;
    for (int i = 0; i < samples; ++i) {
        if (i >= gapFrom && i < gapTo) continue;
        const double f = static_cast<double>(i) / (samples - 1);
        QirxLine a;
        a.time = "10:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 60);
        a.eid = "E001";
        a.ensemble = "(DAB) SAMPLE MUX";
        a.level = -35 - 30 * f;
        a.cnr = 25 - 10 * f;
        a.lat = 38.19 + 0.07 * f;
        a.lon = 15.555 - 0.1 * f;
        a.main = 1;
        a.sub = 1;
        a.tx = "DINNAMMARE";
        a.tiiCnr = 20 - 25 * f;
        QirxLine b = a;
        b.main = 2;
        b.sub = 3;
        b.tx = "CAMARO";
        b.tiiCnr = -5 + 25 * f;
        lines.push_back(a);
        lines.push_back(b);
    }
    return QirxLog(lines);
}

// A plain-layout line: latitude, longitude, level, quality, factor, frequency.
inline std::string PlainLine(double lat, double lon, double level = 50, double quality = 3, double factor = 1,
                             double mhz = 223.936) {
    return "1\t" + Num(lat) + "\t" + Num(lon) + "\tx\t" + Num(level) + "\t" + Num(quality) + "\t" + Num(factor) +
           "\tx\tx\t" + Num(mhz) + "\r\n";
}

}  // namespace nebw::test
