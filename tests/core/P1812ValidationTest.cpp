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
#include "support/Sg3Csv.h"

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

using namespace nebw::test;

// Root of the reference data. The test reads profiles from its validation_profiles subfolder and
// one logged result per case from validation_results.
fs::path ValidationFolder() { return fs::path(NEBW_SHARED_DATA_DIR) / "itu-validation" / "p1812"; }

// Joins the two halves of a case: terrain, zones, coordinates and refractivity come from the
// profile and are the same for all its cases, while frequency, time percentage, antenna heights,
// polarization and power come from the case. The remaining inputs are constants.
P1812BasicInputs InputsOf(const ValidationProfile& prof, const ValidationCase& k) {
    P1812BasicInputs in;
    // MHz to GHz: 600 becomes 0.6.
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
    // At 50 % of locations the normal quantile is zero, and so is the spread, so location
    // variability adds nothing to the compared loss.
    in.pL = 50;
    in.sigmaL = 0;
    // dBW to kW: 30 dBW is 1000 W, which gives 1. Ep scales with this value, Lb does not.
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
    // Each key must match the log's key character for character, because the test passes over keys
    // it does not find. The part after the bar keeps apart quantities with the same name, such as
    // hst from Eq (85) and from Eq (90a).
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
    // Without the data the test is skipped, not failed.
    if (!fs::is_directory(folder / "validation_profiles"))
        GTEST_SKIP() << "no validation data in " << folder;

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder / "validation_profiles"))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    // Directory order is unspecified; sorting makes failures appear in the same order on every
    // run.
    std::sort(files.begin(), files.end());
    // A folder that exists but holds no profiles must fail, or the test would pass without
    // checking a case.
    ASSERT_FALSE(files.empty());

    int cases = 0;
    for (const auto& file : files) {
        const ValidationProfile prof = ReadProfile(file);
        ASSERT_GE(prof.d.size(), 2u) << file;
        ASSERT_FALSE(prof.cases.empty()) << file;
        for (std::size_t k = 0; k < prof.cases.size(); ++k) {
            const ValidationCase& c = prof.cases[k];
            // Cases are numbered from 1, here and in the log file names: index 0 of a profile goes
            // with its name followed by _1.csv.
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
                // The tolerance is relative above 1 and absolute below: 150 may differ by 0.00015,
                // 0.2 by 0.000001.
                EXPECT_NEAR(value, it->second, 1e-6 * std::max(1.0, std::abs(it->second)))
                    << label << ": " << key;
            }
        }
    }
    // Every result log of the folder belongs to a case that ran.
    int logs = 0;
    // A missing results folder makes the iterator throw, which fails the test.
    for (const auto& e : fs::directory_iterator(folder / "validation_results"))
        if (e.path().extension() == ".csv") ++logs;
    EXPECT_EQ(cases, logs);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
