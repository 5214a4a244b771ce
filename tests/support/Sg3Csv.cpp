// Reader of the ITU-R Study Group 3 data-bank CSV files.

#include "support/Sg3Csv.h"

#include <stdexcept>

#include "core/NumberText.h"
#include "core/TextFile.h"

namespace nebw::test {

namespace fs = std::filesystem;

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> out = SplitText(line, ',');
    for (auto& f : out) f = std::string(TrimBlanks(f));
    return out;
}

// Locale-free: the fields are always written with a decimal point.
double Num(const std::string& text) {
    double value = 0;
    if (!ParseWholeNumber(text, value)) throw std::invalid_argument("not a number: " + text);
    return value;
}

// Walks the lines as a small state machine: a brace marker selects the block, and the rows after
// it are read by that block's rules. An unreadable file throws, and so does a field that should be
// a number and isn't, so no half-read profile is returned.
ValidationProfile ReadProfile(const fs::path& file) {
    ValidationProfile prof;
    prof.name = file.stem().string();
    const auto lines = ReadTextLines(file.string());
    if (!lines) throw std::runtime_error("cannot read " + file.string());
    enum { kHeader, kProfile, kMeasurements } block = kHeader;
    for (const auto& line : *lines) {
        const auto c = SplitFields(line);
        // Skipping lines with an empty first field also makes key[0] below valid.
        if (c.empty() || c[0].empty()) continue;
        const std::string& key = c[0];
        // A missing or empty second field reads as 0; other text that is no number throws.
        const auto value = [&]() { return c.size() > 1 && !c[1].empty() ? Num(c[1]) : 0.0; };
        if (key.rfind("{Begin of Profile", 0) == 0) { block = kProfile; continue; }
        if (key.rfind("{Begin of Measurements", 0) == 0) { block = kMeasurements; continue; }
        // Any other brace line ends the current block, so the rows after it are not parsed as
        // numbers.
        if (key[0] == '{') { block = kHeader; continue; }
        if (block == kHeader) {
            if (key == "Tx LAT:") prof.latT = value();
            else if (key == "Tx LON:") prof.lonT = value();
            else if (key == "Rx LAT:") prof.latR = value();
            else if (key == "Rx LON:") prof.lonR = value();
            else if (key == "First Point TX or RX:") prof.firstPointIsRx = c.size() > 1 && c[1] == "R";
            else if (key.rfind("Average annual values dN", 0) == 0) prof.DN = value();
            else if (key.rfind("Average annual sea-level surface refractivity", 0) == 0) prof.N0 = value();
        } else if (block == kProfile) {
            // The five-field minimum keeps d, h, cover, R and zone equally long, one entry per
            // profile point.
            if (key.rfind("Number of Points", 0) == 0 || c.size() < 5) continue;
            prof.d.push_back(Num(c[0]));
            prof.h.push_back(Num(c[1]));
            prof.cover.push_back(c[2].empty() ? 0 : static_cast<int>(Num(c[2])));
            prof.R.push_back(c[3].empty() ? 0.0 : Num(c[3]));
            prof.zone.push_back(c[4].empty() ? 4 : static_cast<int>(Num(c[4])));
        } else if (c.size() >= 18 && !c[17].empty()) {
            // Only rows with a value in field 17, which becomes Lb, make a case. An empty
            // polarization becomes 1.
            ValidationCase k;
            k.fMHz = Num(c[0]);
            k.htg = Num(c[1]);
            k.hrg = Num(c[3]);
            k.polarization = c[4].empty() ? 1 : static_cast<int>(Num(c[4]));
            k.erpDbw = Num(c[12]);
            k.p = Num(c[14]);
            k.Ep = Num(c[16]);
            k.Lb = Num(c[17]);
            prof.cases.push_back(k);
        }
    }
    return prof;
}

namespace {

// Unlike ReadProfile, a file that can't be read gives an empty map. When two rows yield the same
// key, the later one wins.
template <typename Key>
std::map<std::string, double> ReadLogRows(const fs::path& file, Key key) {
    std::map<std::string, double> out;
    const auto lines = ReadTextLines(file.string());
    if (!lines) return out;
    for (const auto& line : *lines) {
        const auto c = SplitFields(line);
        if (c.size() < 4 || c[0].empty() || c[3].empty() || c[0][0] == '#') continue;
        try {
            // The right side is evaluated before out[...] inserts, so a row whose value is no
            // number, such as a column heading, leaves no entry behind.
            out[key(c)] = Num(c[3]);
        } catch (const std::exception&) {
        }
    }
    return out;
}

}  // namespace

// The step is not part of the key: rows "a,5,1,2.0" and "a,5,2,3.0" leave "a|5" = 3.0.
std::map<std::string, double> ReadLog(const fs::path& file) {
    return ReadLogRows(file, [](const std::vector<std::string>& c) { return c[0] + "|" + c[1]; });
}

// Here rows of different equations share a key too, so the last numeric row of each name remains.
std::map<std::string, double> ReadLogByName(const fs::path& file) {
    return ReadLogRows(file, [](const std::vector<std::string>& c) { return c[0]; });
}

}  // namespace nebw::test
