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

// A plain-layout line: latitude, longitude, level, quality, factor, frequency.
inline std::string PlainLine(double lat, double lon, double level = 50, double quality = 3, double factor = 1,
                             double mhz = 223.936) {
    return "1\t" + Num(lat) + "\t" + Num(lon) + "\tx\t" + Num(level) + "\t" + Num(quality) + "\t" + Num(factor) +
           "\tx\tx\t" + Num(mhz) + "\r\n";
}

}  // namespace nebw::test
