// The program's P.1546-6 path computation: how it reads the profile, its rejections, and that
// no profile makes it produce a number that is not finite.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "core/Geodesy.h"
#include "core/P1546.h"
#include "core/P1546Corrections.h"
#include "core/TextFile.h"

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

class P1546PathFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const std::shared_ptr<const P1546CurveTable> shared = [] {
            try {
                return LoadP1546CurveTable((fs::path(NEBW_SHARED_DATA_DIR) / "itu").string());
            } catch (const FileError&) {
                return std::shared_ptr<const P1546CurveTable>();
            }
        }();
        if (!shared) GTEST_SKIP() << "no c1546.txt in the shared data";
        table = shared.get();
        settings.TxFreqMHz = 98;
        settings.TxHeightAgl = 50;
        settings.TxHeightAsl = 350;
        settings.PropTimePercent = 50;
        settings.PropLocationPercent = 50;
        settings.PropRxHeight = 10;
        settings.PropClutter = 1;
    }

    // Points every `step` metres up to `length`, the last one at `length`; height(km) gives the
    // terrain.
    template <typename Height>
    static TerrainProfile Profile(double length, Height height, double step = 105) {
        TerrainProfile p;
        const int n = static_cast<int>(std::ceil(length / step));
        for (int i = 0; i <= n; ++i) {
            ProfilePoint pt;
            pt.distance = i == n ? length : i * step;
            pt.height = height(pt.distance / 1000);
            p.push_back(pt);
        }
        return p;
    }

    P1546PathOutcome Run(const TerrainProfile& p, double erpKw = 1, double freeSpace = 90) const {
        return P1546PathField(*table, settings, p, erpKw, freeSpace);
    }

    static void ExpectFinite(const P1546PathOutcome& out, const char* what) {
        EXPECT_TRUE(std::isfinite(out.field.E)) << what;
        EXPECT_TRUE(std::isfinite(out.field.loss2)) << what;
        EXPECT_TRUE(std::isfinite(out.erpField)) << what;
        for (double v : {out.steps.Emax, out.steps.Eland, out.steps.Esea, out.steps.Ecurves, out.steps.h1,
                         out.steps.thetaTx, out.steps.thetaRx, out.steps.E1kW, out.steps.Lb})
            EXPECT_TRUE(std::isfinite(v)) << what;
    }

    const P1546CurveTable* table = nullptr;
    P1546Settings settings;
};

TEST_F(P1546PathFieldTest, UnusableInputsGiveMinus99) {
    const TerrainProfile land = Profile(30000, [](double) { return 300.0; });
    struct Case {
        const char* what;
        int t;
        double length;
        double f;
    };
    const Case cases[] = {{"t = 0 %", 0, 30000, 98},     {"t = 60 %", 60, 30000, 98},
                          {"1001 km", 50, 1001000, 98}, {"f = 0", 50, 30000, 0}};
    for (const auto& c : cases) {
        settings.PropTimePercent = c.t;
        settings.TxFreqMHz = c.f;
        const TerrainProfile p = c.length == 30000 ? land : Profile(c.length, [](double) { return 300.0; }, 5000);
        const P1546PathOutcome out = Run(p, 2, 75);
        EXPECT_TRUE(out.steps.rejected) << c.what;
        EXPECT_EQ(out.field.E, -99.0f) << c.what;
        EXPECT_EQ(out.field.loss1, 0.0f) << c.what;
        EXPECT_EQ(out.field.loss2, 99.0f) << c.what;
        EXPECT_EQ(out.erpField, -99) << c.what;
        EXPECT_EQ(out.freeSpaceField, 0) << c.what;
        EXPECT_FALSE(out.CalcEffHeight.has_value()) << c.what;
    }
    // Exactly 1000 km and t = 1 or 50 % are served.
    settings.TxFreqMHz = 98;
    settings.PropTimePercent = 1;
    EXPECT_FALSE(Run(Profile(1000000, [](double) { return 300.0; }, 5000)).steps.rejected);
}

TEST_F(P1546PathFieldTest, FieldTermsForTheErp) {
    const TerrainProfile p = Profile(30000, [](double km) { return 300 + 50 * std::sin(km); });
    const P1546PathOutcome one = Run(p, 1, 90);
    const P1546PathOutcome ten = Run(p, 10, 95);
    EXPECT_NEAR(ten.erpField, one.erpField + 10, 1e-9);
    EXPECT_NEAR(ten.erpField, ten.steps.E1kW + 10, 1e-9);
    EXPECT_EQ(ten.field.E, static_cast<float>(ten.erpField));
    EXPECT_EQ(ten.field.loss1, 0.0f);
    EXPECT_EQ(ten.field.loss2, static_cast<float>(95 - ten.erpField));
    EXPECT_EQ(ten.freeSpaceField, 95);
    // An e.r.p. of 0 adds nothing.
    EXPECT_EQ(Run(p, 0).erpField, one.erpField);
}

TEST_F(P1546PathFieldTest, SeaShareChoosesTheCurveSets) {
    // Land: no point at 0, only the land curves.
    const P1546PathOutcome land = Run(Profile(30000, [](double) { return 200.0; }));
    EXPECT_EQ(land.steps.Esea, 0);
    EXPECT_EQ(land.steps.dsea, 0);
    EXPECT_EQ(land.steps.Ecurves, land.steps.Eland);
    // All sea after the station point: only the sea curves, Emax with the whole sea term.
    settings.PropTimePercent = 10;
    const TerrainProfile seaProfile = Profile(30000, [](double km) { return km == 0 ? 200.0 : 0.0; });
    const P1546PathOutcome sea = Run(seaProfile);
    EXPECT_EQ(sea.steps.Eland, 0);
    EXPECT_NE(sea.steps.Esea, 0);
    EXPECT_EQ(sea.steps.dsea, 30);
    EXPECT_NEAR(sea.steps.Emax,
                MaxFieldStrength(10, 0, 30) + SlantDistanceCorrection(50, 10, 30, 200, 0), 1e-9);
    // Mixed: sea beyond 20 km; both sets, the sea share counted in points.
    const TerrainProfile mixedProfile = Profile(30000, [](double km) { return km > 20 ? 0.0 : 200.0; });
    const P1546PathOutcome mixed = Run(mixedProfile);
    int seaPoints = 0;
    for (const auto& pt : mixedProfile) seaPoints += pt.height == 0;
    const int n = static_cast<int>(mixedProfile.size()) - 1;
    EXPECT_NEAR(mixed.steps.dsea, 30.0 * seaPoints / n, 1e-12);
    EXPECT_NE(mixed.steps.Eland, 0);
    EXPECT_NE(mixed.steps.Esea, 0);
    EXPECT_NEAR(mixed.steps.Ecurves,
                MixedPathField(mixed.steps.Eland, mixed.steps.Esea, mixed.steps.dland, mixed.steps.dsea), 1e-12);
}

TEST_F(P1546PathFieldTest, StationGroundEffectiveHeightAndItsLimit) {
    // The station's ground (antenna height above sea level minus mast) lifts point 0.
    settings.TxHeightAsl = 650;  // ground 600 m over a profile that says 300 m
    const TerrainProfile p = Profile(30000, [](double) { return 300.0; });
    const P1546PathOutcome out = Run(p);
    EXPECT_EQ(out.CalcEffHeight, 350);  // 50 + 600 - 300
    EXPECT_EQ(out.steps.h1, 350);
    // The slope correction keeps the profile's own height of point 0.
    EXPECT_NEAR(out.steps.slopeCorrection, SlantDistanceCorrection(50, 10, 30, 300, 300), 1e-12);

    settings.TxHeightAsl = 3600;
    const P1546PathOutcome high = Run(Profile(30000, [](double km) { return km == 0 ? 3550.0 : 50.0; }));
    EXPECT_EQ(high.CalcEffHeight, 3550);
    EXPECT_EQ(high.steps.h1, 3000);
}

TEST_F(P1546PathFieldTest, ClearanceAngles) {
    // A 10 km path: the station point takes part in the receiver angle. A high station on flat
    // ground is the highest obstacle the receiver sees.
    settings.TxHeightAsl = 1050;
    const TerrainProfile p = Profile(10000, [](double km) { return km == 0 ? 1000.0 : 100.0; });
    const P1546PathOutcome out = Run(p);
    const double expectedRx = RadToDeg(std::atan((1000.0 - 110) / 10000 - 10.0 / (2 * 6371)));
    EXPECT_NEAR(out.steps.thetaRx, expectedRx, 1e-9);
    // The transmitter angle looks along the whole path, earth curvature included.
    double best = -1e9;
    for (std::size_t i = 1; i < p.size(); ++i) {
        const double d = p[i].distance / 1000;
        best = std::max(best, (p[i].height - 1050) / (1000 * d) - d / (2 * 6371));
    }
    EXPECT_NEAR(out.steps.thetaTx, RadToDeg(std::atan(best)), 1e-9);
    // On a 30 km path only the last 16 km count for the receiver: the ridge before them does not.
    const TerrainProfile far = Profile(30000, [](double km) { return km < 13 ? 900.0 : 100.0; });
    double bestRx = -1e9;
    for (std::size_t i = 0; i + 1 < far.size(); ++i) {
        const double delta = 30 - far[i].distance / 1000;
        if (delta < 16) bestRx = std::max(bestRx, (far[i].height - 110) / (1000 * delta) - delta / (2 * 6371));
    }
    const P1546PathOutcome farOut = Run(far);
    EXPECT_NEAR(farOut.steps.thetaRx, RadToDeg(std::atan(bestRx)), 1e-9);
    EXPECT_LT(farOut.steps.thetaRx, 0);
}

TEST_F(P1546PathFieldTest, ShortPaths) {
    const P1546PathOutcome halfKm = Run(Profile(500, [](double) { return 200.0; }, 105));
    ASSERT_TRUE(halfKm.steps.Eshort.has_value());
    EXPECT_EQ(halfKm.steps.E1kW, *halfKm.steps.Eshort);
    // At 30 m: free space over the slant distance.
    const P1546PathOutcome veryShort = Run(Profile(30, [](double) { return 200.0; }, 105));
    EXPECT_NEAR(veryShort.steps.E1kW, 106.9 - 20 * std::log10(SlantDistance(50, 10, 0.03, 200, 200)), 1e-9);
    // The curves and corrections ran at 1 km.
    EXPECT_EQ(veryShort.steps.thetaS, TroposcatterAngle(1, veryShort.steps.thetaTx, veryShort.steps.thetaRx));
}

TEST_F(P1546PathFieldTest, LocationVariabilityWithClutter) {
    const TerrainProfile p = Profile(20000, [](double) { return 200.0; });
    settings.PropLocationPercent = 90;
    EXPECT_FALSE(Run(p).steps.Elocation.has_value());  // clutter class 1
    settings.PropClutter = 3;
    const P1546PathOutcome out = Run(p);
    ASSERT_TRUE(out.steps.Elocation.has_value());
    settings.PropLocationPercent = 50;
    const P1546PathOutcome median = Run(p);
    EXPECT_NEAR(*out.steps.Elocation, std::min(median.steps.E1kW, median.steps.Emax) -
                                          LocationSigma(98, 100) * 1.281729, 1e-5);
}

TEST_F(P1546PathFieldTest, DegenerateProfilesGiveFiniteResults) {
    // A station at sea level over the sea: every point at 0, the station's too.
    settings.TxHeightAsl = 50;
    const P1546PathOutcome allZero = Run(Profile(20000, [](double) { return 0.0; }));
    ExpectFinite(allZero, "all points at 0");
    EXPECT_EQ(allZero.steps.Eland, 0);
    EXPECT_EQ(allZero.steps.dsea, 20);
    // One point; two points at one distance; a profile coarser than the averaging range.
    TerrainProfile one(1);
    one[0].height = 100;
    ExpectFinite(Run(one), "one point");
    TerrainProfile twin(2);
    twin[0].height = twin[1].height = 100;
    ExpectFinite(Run(twin), "two points at distance 0");
    TerrainProfile coarse(2);
    coarse[0].height = 300;
    coarse[1].distance = 40000;
    coarse[1].height = 100;
    ExpectFinite(Run(coarse), "two points 40 km apart");
    // A receiving antenna below ground and masts of 0 m.
    settings.PropRxHeight = -3;
    settings.TxHeightAgl = 0;
    ExpectFinite(Run(Profile(20000, [](double km) { return km > 5 ? 0.0 : 10.0; })), "negative heights");
    // No points at all: nothing to compute.
    EXPECT_TRUE(Run(TerrainProfile()).steps.rejected);
}

TEST_F(P1546PathFieldTest, ThreadsShareOneTable) {
    std::vector<TerrainProfile> profiles;
    for (int k = 0; k < 24; ++k)
        profiles.push_back(Profile(5000 + 3000.0 * k, [k](double km) { return km > 10 + k ? 0.0 : 150 + 40 * std::sin(km * (k + 1)); }));
    std::vector<double> sequential;
    for (const auto& p : profiles) sequential.push_back(Run(p).erpField);
    std::vector<double> parallel(profiles.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int rep = 0; rep < 20; ++rep)
                for (std::size_t i = static_cast<std::size_t>(t); i < profiles.size(); i += 4)
                    parallel[i] = Run(profiles[i]).erpField;
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(parallel, sequential);
}

// The sea curves start at h1 = 1 m: a mixed path whose terrain gives h1 below that reads them at
// 1 m (with the sea receiving-height correction's clearance distances), so the field does not
// jump where h1 crosses 0, while the land curves keep their rule for negative heights.
TEST_F(P1546PathFieldTest, SeaCurvesBelowOneMetreAreReadAtOneMetre) {
    P1546Inputs in;
    in.f = 2000;
    in.dland = 10;
    in.dsea = 20;
    in.h2 = 5;  // below 10 m, so the sea receiving-height correction uses the clearance distances
    auto at = [&](double heff) {
        in.heff = heff;
        return P1546FieldStrength(*table, in);
    };
    const P1546Steps one = at(1);
    for (double heff : {-20.0, -1e-3, 0.0, 1e-3, 0.5}) {
        const P1546Steps s = at(heff);
        EXPECT_EQ(s.Esea, one.Esea) << "h1 " << heff;
        EXPECT_TRUE(std::isfinite(s.E)) << "h1 " << heff;
    }
    EXPECT_NE(at(-20).Eland, one.Eland);
    EXPECT_NEAR(at(1e-3).E, at(-1e-3).E, 0.05);
    for (double f : {98.0, 600.0, 2000.0})
        for (double h1 : {-30.0, -1e-3, 0.0, 0.5})
            EXPECT_EQ(RxHeightCorrection(h1, 3, 10, 5, f, 1, kP1546Sea), RxHeightCorrection(1, 3, 10, 5, f, 1, kP1546Sea))
                << f << " MHz, h1 " << h1;
}

TEST(P1546FieldStrength, RecommendationLimitsAndRejections) {
    const P1546CurveTable empty;
    P1546Inputs in;
    in.dsea = 20;
    in.heff = 1;
    EXPECT_EQ(P1546FieldStrength(empty, in).h1, 3);  // all sea: at least 3 m
    in.dland = 5;
    EXPECT_EQ(P1546FieldStrength(empty, in).h1, 1);  // mixed: the land value
    in.heff = 4000;
    EXPECT_EQ(P1546FieldStrength(empty, in).h1, 3000);
    in.t = 0.5;
    EXPECT_TRUE(P1546FieldStrength(empty, in).rejected);
    in.t = 50;
    in.dsea = 996;
    EXPECT_TRUE(P1546FieldStrength(empty, in).rejected);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
