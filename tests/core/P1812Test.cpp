// The program's P.1812-6 model: helpers, the worked values of its formulas, and the path loss
// derived from a terrain profile.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/Numeric.h"
#include "core/P1812.h"

namespace nebw::NEBW_UNIT {
namespace {

// Profile every `step` metres up to `length` metres with heights from a function of the distance.
template <typename HeightOf>
TerrainProfile MakeProfile(double length, double step, HeightOf heightOf) {
    TerrainProfile profile;
    const int n = static_cast<int>(std::lround(length / step)) + 1;
    for (int i = 0; i < n; ++i) {
        ProfilePoint p;
        p.distance = i == n - 1 ? length : i * step;
        p.height = heightOf(p.distance);
        profile.push_back(p);
    }
    return profile;
}

P1812Settings Settings(double fMHz = 600, int p = 50, int pL = 50) {
    P1812Settings s;
    s.TxHeightAgl = 30;
    s.TxFreqMHz = fMHz;
    s.TxLat = 45 * 3600.0;
    s.TxPolarization = 1;
    s.PropRxHeight = 10;
    s.PropTimePercent = p;
    s.PropLocationPercent = pL;
    s.PropClutter = 1;
    s.DeltaN = 45;
    s.N0 = 325;
    return s;
}

TEST(P1812Helpers, TanHSaturatesBeyondTen) {
    EXPECT_EQ(TanH(12), 1);
    EXPECT_EQ(TanH(-12), -1);
    EXPECT_EQ(TanH(0), 0);
    EXPECT_NEAR(TanH(0.5), std::tanh(0.5), 1e-15);
}

TEST(P1812Helpers, InverseNormal) {
    struct Case { double x, expected; };
    for (const Case c : {Case{0.1, 1.2817}, {0.9, -1.2817}, {0, 4.7533}, {0.0000001, 4.7533},
                         {0.000001, 4.7533}, {1, -4.7533}})
        EXPECT_NEAR(InverseNormal(c.x), c.expected, 5e-5) << c.x;
    EXPECT_NEAR(InverseNormal(0.5), 0, 1e-8);
}

TEST(P1812Helpers, KnifeEdgeAndArcCos) {
    EXPECT_NEAR(KnifeEdgeLoss(0), 6.0329, 5e-5);
    EXPECT_NEAR(KnifeEdgeLoss(-0.78), 0.0040, 5e-5);
    EXPECT_NEAR(KnifeEdgeLoss(1), 13.9257, 5e-5);
    EXPECT_EQ(ArcCos(1), 0);
    EXPECT_NEAR(ArcCos(0), kPi / 2, 1e-14);
    EXPECT_NEAR(ArcCos(-1), kPi, 1e-14);
    // Rounding just beyond the domain stays defined.
    EXPECT_EQ(ArcCos(1 + 1e-15), 0);
    EXPECT_NEAR(ArcCos(-1 - 1e-15), kPi, 1e-14);
}

TEST(P1812Helpers, Beta0Percent) {
    EXPECT_NEAR(Beta0Percent(45, 100, 99), 1.8474, 5e-5);
    EXPECT_NEAR(Beta0Percent(45, 10, 9.9), 7.6575, 5e-5);
    // An all-sea path: τ = 0 and μ1 = 1.
    EXPECT_NEAR(Beta0Percent(45, 0, 0), 9.8855, 5e-5);
    EXPECT_NEAR(Beta0Percent(75, 0, 0), 4.17, 1e-12);
    EXPECT_NEAR(Beta0Percent(-45, 10, 9.9), Beta0Percent(45, 10, 9.9), 1e-12);
    // 70 degrees still takes the formula of lower latitudes.
    EXPECT_NEAR(Beta0Percent(70, 0, 0), std::pow(10.0, -0.015 * 70 + 1.67), 1e-12);
}

TEST(P1812Diffraction, FirstTermLossWorkedValue) {
    // adft 8500 km, 600 MHz, 50 km, h'ts 50 m, h'rs 10 m, over land.
    EXPECT_NEAR(P1812FirstTermMedium(8500, 0.6, 50, 50, 10, 22, 0.003, 2), 27.39, 0.005);
    EXPECT_NEAR(P1812FirstTermMedium(8500, 0.6, 50, 50, 10, 22, 0.003, 1), 27.39, 0.005);
}

TEST(P1812Troposcatter, WorkedValues) {
    EXPECT_NEAR(P1812TroposcatterLoss(0.6, 100, 10, 10, 325), 172.97, 0.005);
    // At 50 % the time term vanishes.
    const double lf = 25 * std::log10(0.6) - 2.5 * std::pow(std::log10(0.3), 2);
    EXPECT_NEAR(lf, -6.2297, 5e-5);
    EXPECT_NEAR(P1812TroposcatterLoss(0.6, 100, 10, 50, 325),
                190.1 + lf + 40 + 5.73 - 0.15 * 325, 1e-9);
    EXPECT_NEAR(P1812DuctingAlf(0.1), 32.6, 1e-9);
    EXPECT_EQ(P1812DuctingAlf(0.5), 0);
    EXPECT_EQ(P1812DuctingAlf(2), 0);
}

TEST(P1812Location, HeightShareAndLocationLoss) {
    EXPECT_EQ(P1812HeightShare(10, P1812ClutterHeight(3)), 1);  // R = 10 m
    EXPECT_EQ(P1812HeightShare(10, P1812ClutterHeight(1)), 0);  // R = 0
    EXPECT_EQ(P1812HeightShare(10, P1812ClutterHeight(2)), 0);
    EXPECT_NEAR(P1812HeightShare(5, P1812ClutterHeight(2)), 0.5, 1e-15);
    EXPECT_EQ(P1812ClutterHeight(4), 15);
    EXPECT_EQ(P1812ClutterHeight(5), 20);

    EXPECT_NEAR(P1812LocationLoss(100, 150, 1, 5.5, 50), 150, 1e-7);
    EXPECT_NEAR(P1812LocationLoss(100, 150, 1, 5.5, 90), 150 + 1.2817 * 5.5, 1e-3);
    EXPECT_NEAR(P1812LocationLoss(100, 150, 1, 5.5, 10), 150 - 1.2817 * 5.5, 1e-3);
    // Never below the line-of-sight loss.
    EXPECT_EQ(P1812LocationLoss(149, 150, 1, 5.5, 10), 149);
}

TEST(P1812PathAnalysis, EffectiveRadiusAndSeaShare) {
    const TerrainProfile sea = MakeProfile(20000, 100, [](double) { return 0.0; });
    P1812Workspace ws;
    P1812Settings s = Settings();
    P1812PathParameters path = P1812AnalysePath(s, sea, ws);
    EXPECT_NEAR(path.ae, 8930.78, 0.005);
    EXPECT_NEAR(path.ab, 19113, 1e-9);
    EXPECT_EQ(path.omega, 1);
    EXPECT_EQ(path.dtm, 0);
    EXPECT_NEAR(path.beta0, 9.8855, 5e-5);

    s.DeltaN = 0;
    EXPECT_NEAR(P1812AnalysePath(s, sea, ws).ae, 6371, 1e-9);
    // ΔN = 157 has no finite k50; the radius stays finite.
    s.DeltaN = 157;
    EXPECT_TRUE(std::isfinite(P1812AnalysePath(s, sea, ws).ae));
    // Just below 157 the formula still holds; from 157 up ΔN is taken as 156.
    struct RadiusCase { double deltaN, ae; };
    for (const RadiusCase c : {RadiusCase{156, 6371 * 157.0}, {156.5, 6371 * 314.0},
                               {157, 6371 * 157.0}, {200, 6371 * 157.0}, {-20, 6371 * 157 / 177.0}}) {
        s.DeltaN = c.deltaN;
        const P1812PathParameters radii = P1812AnalysePath(s, sea, ws);
        EXPECT_NEAR(radii.ae, c.ae, 1e-9 * c.ae) << c.deltaN;
        EXPECT_EQ(radii.ab, 19113) << c.deltaN;
    }

    // A quarter of the points at height 0: ω counts points, dtm is the land length, dlm 99 % of it,
    // β0 at the station latitude.
    const TerrainProfile coast = MakeProfile(30000, 100, [](double x) { return x < 7500 ? 0.0 : 50.0; });
    s = Settings();
    s.TxLat = 10 * 3600.0;
    path = P1812AnalysePath(s, coast, ws);
    EXPECT_NEAR(path.omega, 75.0 / 301, 1e-15);
    EXPECT_NEAR(path.dtm, 30 * (1 - 75.0 / 301), 1e-12);
    EXPECT_NEAR(path.dlm, 0.99 * path.dtm, 1e-12);
    EXPECT_NEAR(path.beta0, Beta0Percent(10, path.dtm, path.dlm), 1e-12);
}

TEST(P1812PathAnalysis, InputsComeFromTheStationAndTheSettings) {
    // Terminal heights over the end-point terrain, f in GHz, the station latitude for β0, and sea
    // only where the height is exactly 0 (a point a little above or below it is land).
    TerrainProfile profile = MakeProfile(4000, 500, [](double) { return 120.0; });
    profile.front().height = 35;
    profile.back().height = 0;
    profile[2].height = 0.01;
    profile[3].height = -0.01;
    profile[4].height = 0;
    P1812Settings s = Settings(98.5);
    s.TxHeightAgl = 42;
    s.PropRxHeight = 1.5;
    s.TxLat = -(37 * 3600.0 + 1800);
    s.PropClutter = 4;
    P1812Workspace ws;
    const P1812PathParameters path = P1812AnalysePath(s, profile, ws);
    EXPECT_EQ(path.n, 9);
    EXPECT_EQ(path.d, 4);
    EXPECT_EQ(path.hts, 77);
    EXPECT_EQ(path.hrs, 1.5);
    EXPECT_NEAR(path.f, 0.0985, 1e-15);
    EXPECT_NEAR(path.lambda, 0.2998 / 0.0985, 1e-12);
    EXPECT_EQ(path.phi, -37.5);
    EXPECT_NEAR(path.omega, 2.0 / 9, 1e-15);
    EXPECT_NEAR(path.beta0, Beta0Percent(-37.5, 4 * 7.0 / 9, 0.99 * 4 * 7.0 / 9), 1e-12);
    EXPECT_EQ(path.R, 15);
    // The clutter sits on the intermediate points, sea points included, never on the terminals.
    EXPECT_EQ(path.gi[0], 35);
    EXPECT_EQ(path.gi[4], 15);
    EXPECT_EQ(path.gi[8], 0);
}

TEST(P1812PathAnalysis, FlatPathIsLineOfSight) {
    const TerrainProfile flat = MakeProfile(5000, 105, [](double) { return 200.0; });
    P1812Workspace ws;
    const P1812PathParameters path = P1812AnalysePath(Settings(), flat, ws);
    EXPECT_FALSE(path.transHorizon);
    EXPECT_NEAR(path.hstRaw, 200, 1e-9);
    EXPECT_NEAR(path.hsrRaw, 200, 1e-9);
    EXPECT_NEAR(path.hstp, 200, 1e-9);
    EXPECT_NEAR(path.hsrp, 200, 1e-9);
    EXPECT_NEAR(path.dlt + path.dlr, path.d, 1e-12);
}

TEST(P1812PathAnalysis, RidgeMakesPathTransHorizon) {
    // A 300 m ridge 8 km from the station on a 20 km path over 100 m terrain.
    const TerrainProfile ridge =
        MakeProfile(20000, 100, [](double x) { return std::abs(x - 8000) < 1 ? 400.0 : 100.0; });
    P1812Workspace ws;
    const P1812PathParameters path = P1812AnalysePath(Settings(), ridge, ws);
    EXPECT_TRUE(path.transHorizon);
    EXPECT_NEAR(path.dlt, 8, 1e-12);
    EXPECT_NEAR(path.dlr, 12, 1e-12);
    EXPECT_GT(path.theta_t, 0);
    EXPECT_NEAR(path.theta, 1000 * path.d / path.ae + path.theta_t + path.theta_r, 1e-12);
}

TEST(P1812PathAnalysis, ClutterRaisesOnlyIntermediatePoints) {
    const TerrainProfile flat = MakeProfile(5000, 500, [](double) { return 80.0; });
    P1812Workspace ws;
    P1812Settings s = Settings();
    for (int cls : {1, 2, 5}) {
        s.PropClutter = cls;
        const P1812PathParameters path = P1812AnalysePath(s, flat, ws);
        const double R = P1812ClutterHeight(cls);
        EXPECT_EQ(path.gi.front(), 80);
        EXPECT_EQ(path.gi.back(), 80);
        for (int i = 1; i < path.n - 1; ++i) EXPECT_EQ(path.gi[static_cast<std::size_t>(i)], 80 + R);
    }
}

TEST(P1812PathLoss, FlatLineOfSightIsNearFreeSpace) {
    const TerrainProfile flat = MakeProfile(5000, 105, [](double) { return 150.0; });
    const P1812Settings s = Settings(600, 50, 50);
    P1812Workspace ws;
    P1812Result r;
    P1812PathLoss(s, flat, 0, ws, &r);
    const double dfs = std::hypot(5.0, (30 - 10) / 1000.0);
    const double freeSpace = 92.4 + 20 * std::log10(0.6) + 20 * std::log10(dfs);
    EXPECT_NEAR(r.Lbfs, freeSpace, 1e-9);
    EXPECT_NEAR(r.Lb, freeSpace, 1.0);
    EXPECT_GE(r.Lb, r.Lb0p);
}

TEST(P1812PathLoss, FieldTermsAddUpToErpMinusLb) {
    const TerrainProfile hills = MakeProfile(
        30000, 105, [](double x) { return 300 + 120 * std::sin(x / 2300.0) + 60 * std::cos(x / 700.0); });
    P1812Workspace ws;
    for (int p : {1, 10, 50}) {
        for (int pL : {10, 50, 90}) {
            P1812Result r;
            const FieldResult t = P1812PathLoss(Settings(98, p, pL), hills, 160.0, ws, &r);
            // Single-precision field terms, each rounded from its double value.
            EXPECT_EQ(t.E, static_cast<float>(160.0 - r.Lbfs));
            EXPECT_EQ(t.loss1, static_cast<float>(r.Lb - r.Lbfs));
            EXPECT_EQ(t.loss2, 0.0f);
            EXPECT_EQ(t.delay, 0.0f);
            EXPECT_EQ(t.reverseAzimuth, 0.0f);
            EXPECT_TRUE(t.model.empty());
            EXPECT_NEAR(double{t.E} - t.loss1 - t.loss2, 160.0 - r.Lb, 1e-4);
            EXPECT_DOUBLE_EQ(r.Ep, 160.0 - r.Lb);
            EXPECT_GE(r.Lb, r.Lb0p);
            EXPECT_GE(r.Ld50, r.d50.Lbulla);
            EXPECT_TRUE(std::isfinite(r.Lb));
        }
    }
}

TEST(P1812PathLoss, LocationPercentageActsOnlyBelowClutterTop) {
    // A long obstructed path so that Lbu is well above the line-of-sight loss.
    const TerrainProfile hills = MakeProfile(
        40000, 105, [](double x) { return 200 + 250 * std::exp(-std::pow((x - 15000) / 2000, 2)); });
    P1812Workspace ws;
    auto Lb = [&](const P1812Settings& settings) {
        P1812Result r;
        P1812PathLoss(settings, hills, 0, ws, &r);
        return r.Lb;
    };
    P1812Settings s = Settings(600, 50, 50);
    s.PropClutter = 3;  // R = 10 m, receiving height 10 m: uh = 1
    const double median = Lb(s);
    s.PropLocationPercent = 90;
    EXPECT_NEAR(Lb(s) - median, InverseNormal(0.1) * 5.5, 1e-7);

    s.PropClutter = 1;  // R = 0: uh = 0
    s.PropLocationPercent = 50;
    const double open = Lb(s);
    s.PropLocationPercent = 90;
    EXPECT_NEAR(Lb(s), open, 1e-12);
}

static_assert(std::is_same_v<decltype(FieldResult::E), float> &&
              std::is_same_v<decltype(FieldResult::loss1), float> &&
              std::is_same_v<decltype(FieldResult::loss2), float>);

TEST(P1812PathLoss, MedianTimeCombinationKeepsDiffraction) {
    // p = 50: Ldp = Ld50 whatever β0 is, and Lminb0p differs from Lbd50 only by the tiny I(0.5).
    const TerrainProfile hills = MakeProfile(
        25000, 105, [](double x) { return 100 + 200 * std::exp(-std::pow((x - 9000) / 1500, 2)); });
    P1812Workspace ws;
    P1812Result r;
    P1812PathLoss(Settings(600, 50, 50), hills, 0, ws, &r);
    EXPECT_EQ(r.Ldp, r.Ld50);
    EXPECT_LT(std::abs(r.Lminb0p - r.Lbd50), 1e-6);
    // The program's path skips the diffraction at aβ there; computing it changes no loss.
    EXPECT_EQ(r.Ldb, 0);
    P1812Result full = r;
    P1812CombineLosses(50, 1, 325, 0, 0, full, true);
    EXPECT_GT(full.Ldb, 0);
    EXPECT_EQ(full.Lbu, r.Lbu);
    EXPECT_EQ(full.Lbam, r.Lbam);
}

TEST(P1812PathLoss, MatchesTheRecommendationWhereTheInputsCoincide) {
    // Paths along the equator, so that the station latitude and the path-centre latitude coincide,
    // with one clutter height on every point:
    //  - 150 km of sea: sea by height and by zone;
    //  - 100 km of hilly inland whose last kilometre is coastal land: the longest land section is
    //    d and the longest inland section 0.99 d, which is what the model assumes.
    struct PathCase {
        const char* name;
        TerrainProfile profile;
        std::vector<int> zone;
        int clutter, polarization;
    };
    std::vector<PathCase> cases;
    {
        PathCase sea{"sea", MakeProfile(150000, 500, [](double) { return 0.0; }), {}, 3, 2};
        sea.zone.assign(sea.profile.size(), 1);
        cases.push_back(sea);
        PathCase land{"land", {}, {}, 4, 1};
        for (int km = 0; km <= 100; km += km < 98 ? 1 : 2) {
            ProfilePoint pt;
            pt.distance = km * 1000.0;
            pt.height = 300 + 150 * std::sin(km / 9.0) + 60 * std::cos(km / 2.3);
            land.profile.push_back(pt);
            land.zone.push_back(km == 100 ? 3 : 4);
        }
        cases.push_back(land);
    }
    for (const PathCase& c : cases) {
        std::vector<double> d, h, R;
        for (const ProfilePoint& pt : c.profile) {
            d.push_back(pt.distance / 1000);
            h.push_back(pt.height);
            R.push_back(P1812ClutterHeight(c.clutter));
        }
        for (int p : {1, 10, 50}) {
            for (int pL : {10, 90}) {
                P1812Settings s = Settings(200, p, pL);
                s.TxLat = 0;
                s.PropClutter = c.clutter;
                s.TxPolarization = c.polarization;
                P1812BasicInputs in;
                in.f = 0.2;
                in.p = p;
                in.d = d;
                in.h = h;
                in.R = R;
                in.zone = c.zone;
                in.htg = s.TxHeightAgl;
                in.hrg = s.PropRxHeight;
                in.polarization = c.polarization;
                in.latT = in.latR = 0;
                in.lonT = 0;
                in.lonR = d.back() / 6371 * 180 / kPi;
                in.pL = pL;
                in.sigmaL = kP1812LocationSigma;
                in.DN = s.DeltaN;
                in.N0 = s.N0;
                const P1812Result rec = P1812BasicLoss(in);
                P1812Workspace ws;
                P1812Result model;
                P1812PathLoss(s, c.profile, 0, ws, &model);
                EXPECT_TRUE(model.path.transHorizon) << c.name;
                EXPECT_NEAR(model.path.omega, rec.path.omega, 1e-12) << c.name;
                EXPECT_NEAR(model.path.dlm, rec.path.dlm, 1e-9) << c.name;
                EXPECT_NEAR(model.path.beta0, rec.path.beta0, 1e-9) << c.name;
                EXPECT_NEAR(model.Lbu, rec.Lbu, 1e-9) << c.name << " p " << p;
                EXPECT_NEAR(model.Lb, rec.Lb, 1e-9) << c.name << " p " << p << " pL " << pL;
            }
        }
    }
}

TEST(P1812PathLoss, UnusableInputsGiveSoundResults) {
    P1812Workspace ws;
    const TerrainProfile hills = MakeProfile(
        12000, 105, [](double x) { return 100 + 50 * std::sin(x / 1000.0); });
    // Time percentages outside 1..50 are taken at the nearer bound.
    EXPECT_EQ(P1812PathLoss(Settings(600, 0), hills, 0, ws).loss1,
              P1812PathLoss(Settings(600, 1), hills, 0, ws).loss1);
    EXPECT_EQ(P1812PathLoss(Settings(600, 70), hills, 0, ws).loss1,
              P1812PathLoss(Settings(600, 50), hills, 0, ws).loss1);
    // A frequency of 0 is refused.
    EXPECT_THROW(P1812PathLoss(Settings(0), hills, 0, ws), std::invalid_argument);
    // No path: free space over the height difference, no extra loss.
    TerrainProfile one(1);
    one[0].height = 100;
    P1812Result fs;
    const FieldResult t = P1812PathLoss(Settings(600), one, 10, ws, &fs);
    EXPECT_TRUE(std::isfinite(t.E));
    EXPECT_EQ(t.loss1, 0);
    EXPECT_EQ(t.E, static_cast<float>(10 - fs.Lbfs));
    EXPECT_NEAR(fs.Lb, 92.4 + 20 * std::log10(0.6) + 20 * std::log10(0.02), 1e-9);
    // Two points: a line-of-sight path without intermediate points.
    const TerrainProfile two = MakeProfile(3000, 3000, [](double) { return 10.0; });
    P1812Result r;
    EXPECT_TRUE(std::isfinite(P1812PathLoss(Settings(600), two, 0, ws, &r).loss1));
    EXPECT_EQ(r.path.dlt, 0);
    EXPECT_EQ(r.path.dlr, 3);
}

TEST(P1812PathLoss, DegenerateProfilesGiveAFiniteLossOrAreRefusedThroughBothEntries) {
    // Distances in km, heights in m; each profile goes through the program's model and the
    // Recommendation's entry at 50 % and 1 % of time. Repeated distances inside and zero-length
    // spans between inner points, two points: a finite loss in every term. An inner point at the
    // distance of an end (the last two points at one distance among them) made the diffraction
    // loss NaN or infinite, which the combination then hid behind the troposcatter term; such
    // profiles, distances that go back and paths without length are refused by both entries.
    struct Case {
        const char* name;
        std::vector<double> d, h;
        bool refused;
    } cases[] = {
        {"a repeated distance inside", {0, 1, 2, 3, 3, 4, 5, 10}, {100, 100, 200, 400, 100, 100, 100, 100}, false},
        {"zero-length spans inside", {0, 2, 2, 2, 5, 5, 10}, {100, 150, 300, 150, 100, 500, 100}, false},
        {"two points", {0, 10}, {100, 100}, false},
        {"last two at one distance, the one before above the receiver", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10},
         {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 300, 100}, true},
        {"last two at one distance, the one before below", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10},
         {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50, 100}, true},
        {"last two at one distance, level with the antenna", {0, 1, 2, 3, 10, 10}, {100, 100, 100, 100, 110, 100}, true},
        {"last two at one distance over sea", {0, 1, 2, 3, 10, 10}, {0, 0, 0, 0, 0, 0}, true},
        {"last two at one distance, 100 km", {0, 20, 40, 60, 80, 100, 100}, {100, 900, 100, 100, 100, 300, 100}, true},
        {"first two at one distance", {0, 0, 1, 2, 3, 4, 5, 10}, {100, 300, 100, 100, 100, 100, 100, 100}, true},
        {"every point but the last at the start", {0, 0, 0, 10}, {100, 200, 300, 100}, true},
        {"three points, the middle one at the receiver", {0, 10, 10}, {100, 400, 100}, true},
        {"two points at one distance", {0, 0}, {100, 100}, true},
        {"every point at one distance", {3, 3, 3}, {100, 200, 100}, true},
        {"a distance going back", {0, 5, 3, 10}, {100, 200, 300, 100}, true},
        {"a point beyond the receiver", {0, 12, 10}, {100, 300, 100}, true},
        {"a distance that is no number", {0, std::nan(""), 10}, {100, 200, 100}, true},
    };
    P1812Workspace ws;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.d.size();
        TerrainProfile profile(n);
        for (std::size_t i = 0; i < n; ++i) {
            profile[i].distance = c.d[i] * 1000;
            profile[i].height = c.h[i];
        }
        const std::vector<double> R(n, 10);
        const std::vector<int> zone(n, 4);
        for (int p : {50, 1}) {
            P1812Settings s = Settings(600, p);
            s.PropClutter = 3;
            P1812BasicInputs in;
            in.f = 0.6;
            in.p = p;
            in.d = c.d;
            in.h = c.h;
            in.R = R;
            in.zone = zone;
            in.htg = s.TxHeightAgl;
            in.hrg = s.PropRxHeight;
            in.latT = 45;
            in.latR = 45.05;
            in.lonT = 9;
            in.lonR = 9.1;
            in.sigmaL = kP1812LocationSigma;
            const bool noLength = !(c.d.back() > c.d.front());
            if (c.refused) {
                EXPECT_THROW(P1812BasicLoss(in, ws), std::invalid_argument);
                // The model gives free space for a path without length, as documented.
                if (noLength) {
                    EXPECT_EQ(P1812PathLoss(s, profile, 0, ws).loss1, 0);
                } else {
                    EXPECT_THROW(P1812PathLoss(s, profile, 0, ws), std::invalid_argument);
                }
                continue;
            }
            P1812Result model;
            const FieldResult field = P1812PathLoss(s, profile, 0, ws, &model);
            EXPECT_TRUE(std::isfinite(field.E) && std::isfinite(field.loss1)) << p;
            const P1812Result basic = P1812BasicLoss(in, ws);
            for (const P1812Result* r : {const_cast<const P1812Result*>(&model), &basic}) {
                const double terms[] = {r->Lb, r->Lbu, r->Lbfs, r->Ld50, r->Lbs, r->Lba, r->Lbd, r->path.theta};
                const char* names[] = {"Lb", "Lbu", "Lbfs", "Ld50", "Lbs", "Lba", "Lbd", "theta"};
                for (std::size_t t = 0; t < std::size(terms); ++t)
                    EXPECT_TRUE(std::isfinite(terms[t]))
                        << names[t] << " " << terms[t] << " at " << p << " % in the " << (r == &model ? "model" : "recommendation");
            }
        }
    }
}

TEST(P1812PathLoss, ThreadsGiveTheSameResults) {
    const TerrainProfile hills = MakeProfile(
        30000, 105, [](double x) { return 300 + 120 * std::sin(x / 2300.0); });
    const double expected = P1812PathLoss(Settings(600, 10), hills, 0).loss1;
    std::vector<double> results(4);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < results.size(); ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < 200; ++i) results[k] = P1812PathLoss(Settings(600, 10), hills, 0).loss1;
        });
    for (auto& t : threads) t.join();
    for (double v : results) EXPECT_EQ(v, expected);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
