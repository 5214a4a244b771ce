// P.1546-6 against the ITU-R Study Group 3 validation profiles. The inputs of every case are
// derived from its profile file the way the ITU-R reference derives them and checked against the
// case log; P1546FieldStrength must then give every logged step and the final field within
// 0.01 dB. The program's P1546PathField is run end to end on the cases whose profile maps onto
// its own inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Geodesy.h"
#include "core/P1546.h"
#include "support/Sg3Csv.h"

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using namespace nebw::test;

fs::path ValidationFolder() { return fs::path(NEBW_SHARED_DATA_DIR) / "itu-validation" / "p1546"; }

const P1546CurveTable* SharedTable() {
    static const std::shared_ptr<const P1546CurveTable> table = [] {
        try {
            return LoadP1546CurveTable((fs::path(NEBW_SHARED_DATA_DIR) / "itu").string());
        } catch (const std::exception&) {
            return std::shared_ptr<const P1546CurveTable>();
        }
    }();
    return table.get();
}

// The reference's derivation of the Recommendation's inputs from a profile file.
struct Derived {
    double dland = 0, dsea = 0, heff = 0, tca = 0, eff1 = 0, R1 = 0, R2 = 0;
    P1546Environment area = P1546Environment::Suburban;
};

Derived Derive(const ValidationProfile& p, double ha, double h2) {
    Derived r;
    const std::size_t n = p.d.size();
    // Each point owns half of each adjoining interval; radio-climatic zones 1 (sea) and 3
    // (coastal land) count as sea.
    for (std::size_t i = 0; i < n; ++i) {
        const double left = i > 0 ? (p.d[i] - p.d[i - 1]) / 2 : 0;
        const double right = i + 1 < n ? (p.d[i + 1] - p.d[i]) / 2 : 0;
        (p.zone[i] == 1 || p.zone[i] == 3 ? r.dsea : r.dland) += left + right;
    }
    // Effective height over the trapezoid-weighted mean terrain.
    const double dtot = p.d.back();
    const double from = dtot >= 15 ? 3 : 0.2 * dtot, to = dtot >= 15 ? 15 : dtot;
    std::vector<double> x, y;
    for (std::size_t i = 0; i < n; ++i)
        if (p.d[i] - p.d[0] >= from && p.d[i] - p.d[0] <= to) x.push_back(p.d[i]), y.push_back(p.h[i]);
    double area = 0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) area += (y[i] + y[i + 1]) * (x[i + 1] - x[i]) / 2;
    r.heff = ha + p.h[0] - area / (x.back() - x.front());
    // Clearance angles, no earth curvature: the receiver over its last 16 km, the transmitter
    // over its first 15 km.
    r.tca = -1e9;
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (dtot - p.d[i] <= 16)
            r.tca = std::max(r.tca, RadToDeg(std::atan((p.h[i] - h2 - p.h.back()) / (1000 * (dtot - p.d[i])))));
    r.eff1 = -1e9;
    for (std::size_t i = 1; i < n; ++i)
        if (p.d[i] - p.d[0] <= 15)
            r.eff1 = std::max(r.eff1, RadToDeg(std::atan((p.h[i] - ha - p.h[0]) / (1000 * p.d[i]))));
    r.R1 = p.R.front();
    r.R2 = p.R.back();
    switch (p.cover.back()) {
        case 1: r.area = P1546Environment::Sea; break;
        case 2: r.area = P1546Environment::Rural; break;
        case 3: r.area = P1546Environment::Suburban; break;
        case 4: r.area = P1546Environment::Urban; break;
        case 5: r.area = P1546Environment::DenseUrban; break;
        default: r.area = P1546Environment::Suburban; r.R2 = 0; break;
    }
    return r;
}

ValidationProfile TransmitterFirst(ValidationProfile p) {
    if (!p.firstPointIsRx) return p;
    const double dtot = p.d.back();
    std::reverse(p.d.begin(), p.d.end());
    for (double& d : p.d) d = dtot - d;
    std::reverse(p.h.begin(), p.h.end());
    std::reverse(p.R.begin(), p.R.end());
    std::reverse(p.cover.begin(), p.cover.end());
    std::reverse(p.zone.begin(), p.zone.end());
    for (auto& c : p.cases) std::swap(c.htg, c.hrg);
    p.firstPointIsRx = false;
    return p;
}

std::vector<fs::path> ProfileFiles() {
    std::vector<fs::path> files;
    const fs::path folder = ValidationFolder() / "validation_profiles";
    if (!fs::is_directory(folder)) return files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

fs::path LogOf(const ValidationProfile& p, std::size_t k) {
    return ValidationFolder() / "validation_results" / (p.name + "_" + std::to_string(k + 1) + "_log.csv");
}

double ErpKw(const ValidationCase& c) { return std::pow(10.0, c.erpDbw / 10) / 1000; }

TEST(P1546Validation, EveryCaseReproducesEveryLoggedStep) {
    const P1546CurveTable* table = SharedTable();
    const auto files = ProfileFiles();
    if (!table || files.empty()) GTEST_SKIP() << "no curve table or validation data";

    int cases = 0;
    for (const auto& file : files) {
        const ValidationProfile prof = TransmitterFirst(ReadProfile(file));
        ASSERT_GE(prof.d.size(), 2u) << file;
        ASSERT_FALSE(prof.cases.empty()) << file;
        for (std::size_t k = 0; k < prof.cases.size(); ++k) {
            const ValidationCase& c = prof.cases[k];
            const std::string label = prof.name + " case " + std::to_string(k + 1);
            const auto log = ReadLogByName(LogOf(prof, k));
            ASSERT_FALSE(log.empty()) << label;
            const auto logged = [&](const std::string& name) {
                const auto it = log.find(name);
                EXPECT_NE(it, log.end()) << label << ": no row " << name;
                return it == log.end() ? 0.0 : it->second;
            };

            const Derived d = Derive(prof, c.htg, c.hrg);
            EXPECT_NEAR(d.dland, logged("Land path (km)"), 1e-9) << label;
            EXPECT_NEAR(d.dsea, logged("Sea path (km)"), 1e-9) << label;
            EXPECT_NEAR(d.heff, logged("Tx antenna height h1 (m)"), 1e-3) << label;
            EXPECT_NEAR(d.eff1, logged("Tx effective TCA  theta_eff1 (deg)"), 1e-5) << label;
            EXPECT_NEAR(d.tca, logged("Terrain clearance angle tca (deg)"), 1e-5) << label;
            EXPECT_EQ(d.R1, logged("Tx clutter height R1 (m)")) << label;
            EXPECT_EQ(d.R2, logged("Rx clutter height R2 (m)")) << label;

            P1546Inputs in;
            in.f = c.fMHz;
            in.t = c.p;
            in.q = 50;
            in.dland = d.dland;
            in.dsea = d.dsea;
            in.sea = P1546SeaCurves::Cold;
            in.heff = d.heff;
            in.ha = c.htg;
            in.h2 = c.hrg;
            in.htter = prof.h.front();
            in.hrter = prof.h.back();
            in.R1 = d.R1;
            in.R2 = d.R2;
            in.area = d.area;
            in.thetaEff1 = d.eff1;
            in.tca = d.tca;
            in.Ptx = ErpKw(c);
            const P1546Steps s = P1546FieldStrength(*table, in);
            ASSERT_FALSE(s.rejected) << label;

            const std::pair<const char*, double> steps[] = {
                {"Maximum field strength Emax (dBuV/m)", s.Emax},
                {"Field strength (dBuV/m)", s.Ecurves},
                {"TCA nu", s.tcaNu},
                {"TCA correction (dB)", s.tcaCorrection},
                {"Path scattering theta_s (deg)", s.thetaS},
                {"Trop. Scatt. field strength Ets (dBuV/m)", s.Ets},
                {"Rx repr. clutter height R2' (m)", s.R2p},
                {"Rx antenna height correction (dB)", s.rxHeightCorrection},
                {"Tx clutter correction (dB)", s.txClutterCorrection},
                {"Rx slope-path correction (dB)", s.slopeCorrection},
                {"Resulting field strength for Ptx = 1kW (dBuV/m)", s.E1kW},
                {"Resulting field strength for given PTx (dBuV/m)", s.E},
                {"Resulting basic transmission loss (dB)", s.Lb},
            };
            for (const auto& [name, value] : steps) EXPECT_NEAR(value, logged(name), 0.01) << label << ": " << name;
            EXPECT_NEAR(s.E, c.Ep, 0.01) << label;
            EXPECT_NEAR(s.Lb, c.Lb, 0.01) << label;
            // No validation case is shorter than 1 km or asks for a location percentage.
            EXPECT_FALSE(s.Eshort.has_value()) << label;
            EXPECT_FALSE(s.Elocation.has_value()) << label;
            ++cases;
        }
    }
    // Two logs of the folder are left over from cases that the profile no longer holds.
    int logs = 0;
    for (const auto& e : fs::directory_iterator(ValidationFolder() / "validation_results"))
        if (e.path().extension() == ".csv") ++logs;
    EXPECT_EQ(cases, logs - std::count_if(fs::directory_iterator(ValidationFolder() / "validation_results"),
                                          fs::directory_iterator(), [](const fs::directory_entry& e) {
                                              return e.path().filename().string().rfind("flat_annex5_para1.1", 0) == 0;
                                          }));
}

// The program's model on the cases whose profile maps onto its inputs: inland, no clutter at
// either end (clutter class 1, whose receiving-height correction is the Recommendation's
// open-area one). The model reads height 0 as sea, so profiles with inland points at height 0
// are raised by 100 m: every quantity of the model depends on height differences only.
//
// The model derives three inputs differently from the reference, and only those differ:
//  - h1 over the plain mean of the profile points, not the trapezoid mean: 0.18 m on rburg,
//    31.8 m on the 200 m steps of the rough b2iseac_land (507.7 m against 539.4 m);
//  - both clearance angles with the earth curvature;
//  - the transmitter angle along the whole path, not its first 15 km.
// Fed with the model's own h1 and angles, the Recommendation's entry gives the model's field
// exactly, so the formulas are shared; the bounds below are the measured differences rounded up.
TEST(P1546Validation, ProgramModelEndToEndOnInlandProfiles) {
    const P1546CurveTable* table = SharedTable();
    if (!table || ProfileFiles().empty()) GTEST_SKIP() << "no curve table or validation data";

    struct EndToEnd {
        const char* profile;
        double raise;      // m added to every height
        double tolerance;  // dB
    };
    const EndToEnd cases[] = {
        {"rburg", 0, 0.05},          // h1 and the receiver angle: -0.017, -0.026, -0.044 dB
        {"rburg_los", 0, 0.001},     // limited by Emax in both
        {"b2iseac_land", 100, 1.51}, // h1 31.8 m lower: -1.506 dB in all three cases
        {"flat_100km", 100, 0.86},   // 7 m mast: troposcatter with the curved angles, +0.852 dB
        {"flat_10km", 100, 0.001},
        {"flat_1km", 100, 0.001},
    };
    for (const auto& e : cases) {
        const ValidationProfile prof =
            ReadProfile(ValidationFolder() / "validation_profiles" / (std::string(e.profile) + ".csv"));
        ASSERT_TRUE(std::all_of(prof.zone.begin(), prof.zone.end(), [](int z) { return z == 4; })) << e.profile;
        ASSERT_EQ(prof.R.front(), 0) << e.profile;
        TerrainProfile profile;
        for (std::size_t i = 0; i < prof.d.size(); ++i) {
            ProfilePoint pt;
            pt.distance = prof.d[i] * 1000;
            pt.height = prof.h[i] + e.raise;
            ASSERT_NE(pt.height, 0) << e.profile;
            profile.push_back(pt);
        }
        for (std::size_t k = 0; k < prof.cases.size(); ++k) {
            const ValidationCase& c = prof.cases[k];
            const std::string label = std::string(e.profile) + " case " + std::to_string(k + 1);
            P1546Settings s;
            s.TxFreqMHz = c.fMHz;
            s.TxHeightAgl = static_cast<float>(c.htg);
            s.TxHeightAsl = static_cast<float>(profile.front().height + c.htg);
            s.PropTimePercent = static_cast<int>(c.p);
            s.PropLocationPercent = 50;
            s.PropRxHeight = static_cast<float>(c.hrg);
            s.PropClutter = 1;
            const double erp = ErpKw(c);
            const P1546PathOutcome out = P1546PathField(*table, s, profile, erp, 0);
            ASSERT_FALSE(out.steps.rejected) << label;
            EXPECT_NEAR(out.erpField, c.Ep, e.tolerance) << label;

            P1546Inputs in;
            in.f = c.fMHz;
            in.t = c.p;
            in.dland = out.steps.dtot;
            in.heff = out.steps.h1;
            in.ha = c.htg;
            in.h2 = c.hrg;
            in.htter = profile.front().height;
            in.hrter = profile.back().height;
            in.R1 = in.R2 = 0;
            in.area = P1546Environment::Rural;
            in.thetaEff1 = out.steps.thetaTx;
            in.tca = out.steps.thetaRx;
            in.Ptx = erp;
            EXPECT_NEAR(P1546FieldStrength(*table, in).E, out.erpField, 1e-9) << label;
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
