// P1812BasicLoss against the ITU-R Study Group 3 validation profiles: every case of every profile
// file must give the reference Lb and Ep within 0.001 dB; the logged intermediate values are
// compared as well so that a difference shows where it starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "core/P1812.h"
#include "core/TextFile.h"

namespace nebw {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    for (char c : line) {
        if (c == ',') {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    out.push_back(field);
    for (auto& f : out) {
        const auto b = f.find_first_not_of(" \t");
        const auto e = f.find_last_not_of(" \t");
        f = b == std::string::npos ? std::string() : f.substr(b, e - b + 1);
    }
    return out;
}

// Locale-free: the fields are always written with a decimal point.
double Num(const std::string& text) {
    double value = 0;
    if (!ParseWholeNumber(text, value)) throw std::invalid_argument("not a number: " + text);
    return value;
}

struct ValidationCase {
    double fMHz = 0, htg = 0, hrg = 0, erpDbw = 0, p = 0, Ep = 0, Lb = 0;
    int polarization = 1;
};

struct ValidationProfile {
    std::string name;
    double latT = 0, lonT = 0, latR = 0, lonR = 0, DN = 0, N0 = 0;
    std::vector<double> d, h, R;
    std::vector<int> zone;
    std::vector<ValidationCase> cases;
};

ValidationProfile ReadProfile(const fs::path& file) {
    ValidationProfile prof;
    prof.name = file.stem().string();
    const auto lines = ReadTextLines(file.string());
    if (!lines) throw std::runtime_error("cannot read " + file.string());
    enum { kHeader, kProfile, kMeasurements } block = kHeader;
    for (const auto& line : *lines) {
        const auto c = SplitFields(line);
        if (c.empty() || c[0].empty()) continue;
        const std::string& key = c[0];
        const auto value = [&]() { return c.size() > 1 ? Num(c[1]) : 0.0; };
        if (key.rfind("{Begin of Profile", 0) == 0) { block = kProfile; continue; }
        if (key.rfind("{Begin of Measurements", 0) == 0) { block = kMeasurements; continue; }
        if (key[0] == '{') { block = kHeader; continue; }
        if (block == kHeader) {
            if (key == "Tx LAT:") prof.latT = value();
            else if (key == "Tx LON:") prof.lonT = value();
            else if (key == "Rx LAT:") prof.latR = value();
            else if (key == "Rx LON:") prof.lonR = value();
            else if (key.rfind("Average annual values dN", 0) == 0) prof.DN = value();
            else if (key.rfind("Average annual sea-level surface refractivity", 0) == 0) prof.N0 = value();
        } else if (block == kProfile) {
            if (key.rfind("Number of Points", 0) == 0 || c.size() < 5) continue;
            prof.d.push_back(Num(c[0]));
            prof.h.push_back(Num(c[1]));
            prof.R.push_back(c[3].empty() ? 0.0 : Num(c[3]));
            prof.zone.push_back(c[4].empty() ? 4 : static_cast<int>(Num(c[4])));
        } else if (c.size() >= 18 && !c[17].empty()) {
            ValidationCase k;
            k.fMHz = Num(c[0]);
            k.htg = Num(c[1]);
            k.hrg = Num(c[3]);
            k.polarization = static_cast<int>(Num(c[4]));
            k.erpDbw = Num(c[12]);
            k.p = Num(c[14]);
            k.Ep = Num(c[16]);
            k.Lb = Num(c[17]);
            prof.cases.push_back(k);
        }
    }
    return prof;
}

// Rows "name,equation,,value" of a case log, keyed "name|equation".
std::map<std::string, double> ReadLog(const fs::path& file) {
    std::map<std::string, double> out;
    const auto lines = ReadTextLines(file.string());
    if (!lines) return out;
    for (const auto& line : *lines) {
        const auto c = SplitFields(line);
        if (c.size() < 4 || c[0].empty() || c[3].empty() || c[0][0] == '#') continue;
        try {
            out[c[0] + "|" + c[1]] = Num(c[3]);
        } catch (const std::exception&) {
        }
    }
    return out;
}

fs::path ValidationFolder() { return fs::path(NEBW_SHARED_DATA_DIR) / "itu-validation" / "p1812"; }

P1812BasicInputs InputsOf(const ValidationProfile& prof, const ValidationCase& k) {
    P1812BasicInputs in;
    in.f = k.fMHz / 1000;
    in.p = k.p;
    in.d = prof.d;
    in.h = prof.h;
    in.R = prof.R;
    in.zone = prof.zone;
    in.htg = k.htg;
    in.hrg = k.hrg;
    in.polarization = k.polarization;
    in.latT = prof.latT;
    in.lonT = prof.lonT;
    in.latR = prof.latR;
    in.lonR = prof.lonR;
    in.pL = 50;
    in.sigmaL = 0;
    in.Ptx = std::pow(10.0, k.erpDbw / 10) / 1000;
    in.DN = prof.DN;
    in.N0 = prof.N0;
    in.dct = 500;
    in.dcr = 500;
    return in;
}

// The logged quantities and where the result holds them.
std::vector<std::pair<std::string, double>> Logged(const P1812Result& r) {
    const P1812PathParameters& p = r.path;
    return {
        {"d (km)|", p.d},             {"dlt (km)|Eq (78)", p.dlt},
        {"dlr (km)|Eq (81a)", p.dlr}, {"th_t (mrad)|Eqs (76-78)", p.theta_t},
        {"th_r (mrad)|Eqs (79-81)", p.theta_r}, {"th (mrad)|Eq (82)", p.theta},
        {"hts (m)|", p.hts},          {"hrs (m)|", p.hrs},
        {"w|Table 5", p.omega},       {"dtm (km)|Sec 3.6", p.dtm},
        {"dlm (km)|Sec 3.6", p.dlm},  {"phi (deg)|Eq (4)", p.phi},
        {"b0 (%)|Eq (5)", p.beta0},   {"ae (km)|Eq (7a)", p.ae},
        {"hst (m)|Eq (85)", p.hstRaw}, {"hsr (m)|Eq (86)", p.hsrRaw},
        {"hst (m)|Eq (90a)", p.hst},  {"hsr (m)|Eq (90b)", p.hsr},
        {"hstd (m)|Eq (89)", p.hstp}, {"hsrd (m)|Eq (89)", p.hsrp},
        {"htc' (m)|Eq (37a)", p.htsP}, {"hrc' (m)|Eq (37b)", p.hrsP},
        {"hte (m)|Eq (92a)", p.hte},  {"hre (m)|Eq (92b)", p.hre},
        {"hm (m)|Eq (93)", p.hm},     {"Fi|Eq (40)", r.Fi},
        {"Fj|Eq (57)", r.Fj},         {"Fk|Eq (58)", r.Fk},
        {"Lbfs|Eq (8)", r.Lbfs},      {"Lb0p|Eq (10)", r.Lb0p},
        {"Lb0b|Eq (11)", r.Lb0b},     {"Lbulla (dB)|Eq (21)", r.d50.Lbulla},
        {"Lbulls (dB)|Eq (21)", r.d50.Lbulls}, {"Ldsph (dB)|Eq (27)", r.d50.Ldsph},
        {"Ld50 (dB)|Eq (39)", r.Ld50}, {"Ldb (dB)|Eq (39)", r.Ldb},
        {"Ldp (dB)|Eq (41)", r.Ldp},  {"Lbd50 (dB)|Eq (42)", r.Lbd50},
        {"Lbd (dB)|Eq (43)", r.Lbd},  {"Lminb0p (dB)|Eq (59)", r.Lminb0p},
        {"Lba (dB)|Eq (46)", r.Lba},  {"Lminbap (dB)|Eq (60)", r.Lminbap},
        {"Lbda (dB)|Eq (61)", r.Lbda}, {"Lbam (dB)|Eq (62)", r.Lbam},
        {"Lbs (dB)|Eq (44)", r.Lbs},  {"Lbc (dB)|Eq (63)", r.Lbu},
        {"Lb (dB)|Eq (69)", r.Lb},    {"Ep (dBuV/m) w.r.t. Ptx|", r.Ep},
    };
}

TEST(P1812Validation, EveryCaseReproducesLbAndEp) {
    const fs::path folder = ValidationFolder();
    if (!fs::is_directory(folder / "validation_profiles"))
        GTEST_SKIP() << "no validation data in " << folder;

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder / "validation_profiles"))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    int cases = 0;
    for (const auto& file : files) {
        const ValidationProfile prof = ReadProfile(file);
        ASSERT_GE(prof.d.size(), 2u) << file;
        ASSERT_FALSE(prof.cases.empty()) << file;
        for (std::size_t k = 0; k < prof.cases.size(); ++k) {
            const ValidationCase& c = prof.cases[k];
            const std::string label = prof.name + " case " + std::to_string(k + 1);
            const P1812Result r = P1812BasicLoss(InputsOf(prof, c));
            EXPECT_NEAR(r.Lb, c.Lb, 0.001) << label;
            EXPECT_NEAR(r.Ep, c.Ep, 0.001) << label;
            ++cases;

            const auto log = ReadLog(folder / "validation_results" /
                                     (prof.name + "_" + std::to_string(k + 1) + ".csv"));
            for (const auto& [key, value] : Logged(r)) {
                const auto it = log.find(key);
                if (it == log.end()) continue;
                EXPECT_NEAR(value, it->second, 1e-6 * std::max(1.0, std::abs(it->second)))
                    << label << ": " << key;
            }
        }
    }
    // Every result log of the folder belongs to a case that ran.
    int logs = 0;
    for (const auto& e : fs::directory_iterator(folder / "validation_results"))
        if (e.path().extension() == ".csv") ++logs;
    EXPECT_EQ(cases, logs);
}

}  // namespace
}  // namespace nebw
