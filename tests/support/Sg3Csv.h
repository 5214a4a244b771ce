#pragma once
// The ITU-R Study Group 3 data-bank CSV of the validation cases: a terrain profile with its
// cases, and the per-case logs of intermediate values.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace nebw::test {

// Fields of one CSV line, blanks around each field removed.
std::vector<std::string> SplitFields(const std::string& line);
// A field that must be a number (always written with a decimal point); throws otherwise.
double Num(const std::string& text);

struct ValidationCase {
    double fMHz = 0, htg = 0, hrg = 0, erpDbw = 0, p = 0, Ep = 0, Lb = 0;
    int polarization = 1;
};

struct ValidationProfile {
    std::string name;
    double latT = 0, lonT = 0, latR = 0, lonR = 0, DN = 0, N0 = 0;
    bool firstPointIsRx = false;
    std::vector<double> d, h, R;  // km, m amsl, ground cover height m
    std::vector<int> cover;       // coverage (clutter) code, 0 when empty
    std::vector<int> zone;        // radio-climatic zone, 4 when empty
    std::vector<ValidationCase> cases;
};

ValidationProfile ReadProfile(const std::filesystem::path& file);

// Rows "name,equation,step,value" of a case log, keyed "name|equation".
std::map<std::string, double> ReadLog(const std::filesystem::path& file);
// The same rows keyed by name alone.
std::map<std::string, double> ReadLogByName(const std::filesystem::path& file);

}  // namespace nebw::test
