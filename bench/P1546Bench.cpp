// Speed of the P.1546-6 model: the program's path computation on the 30 km, 105 m profile of an
// area study (land, and land with a stretch of sea), and the Recommendation's computation alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/P1546.h"

namespace {

using namespace nebw;

std::shared_ptr<const P1546CurveTable> Table() {
    static const std::shared_ptr<const P1546CurveTable> table = [] {
        try {
            return LoadP1546CurveTable(std::string(NEBW_SHARED_DATA_DIR) + "/itu");
        } catch (const std::exception&) {
            return std::make_shared<const P1546CurveTable>();  // zeros: same work, other numbers
        }
    }();
    return table;
}

// Rolling terrain with a few ridges.
double Terrain(double km) {
    return 250 + 180 * std::sin(km / 7.3) + 90 * std::sin(km / 2.1 + 1.0) + 40 * std::cos(km / 0.9) +
           15 * std::sin(km * 3.7);
}

// 30 km at 105 m steps: 287 points, the last at 30 km. With seaFrom > 0, the points beyond that
// distance lie at sea level.
TerrainProfile Profile(double seaFromKm) {
    TerrainProfile profile;
    const double length = 30000, step = 105;
    const int n = static_cast<int>(length / step) + 1;
    for (int i = 0; i <= n; ++i) {
        ProfilePoint pt;
        pt.distance = i == n ? length : i * step;
        const double km = pt.distance / 1000;
        pt.height = seaFromKm > 0 && km > seaFromKm ? 0 : Terrain(km);
        profile.push_back(pt);
    }
    return profile;
}

P1546Settings Settings(int t) {
    P1546Settings s;
    s.TxFreqMHz = 98.5;
    s.TxHeightAgl = 50;
    s.TxHeightAsl = static_cast<float>(Terrain(0) + 50);
    s.PropTimePercent = t;
    s.PropLocationPercent = 50;
    s.PropRxHeight = 10;
    s.PropClutter = 3;
    return s;
}

void PathField(benchmark::State& state, double seaFromKm) {
    const auto table = Table();
    const TerrainProfile profile = Profile(seaFromKm);
    const P1546Settings s = Settings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const P1546PathOutcome out = P1546PathField(*table, s, profile, 2.5, 80);
        benchmark::DoNotOptimize(out.field.loss2);
    }
}

void BM_P1546PathFieldLand(benchmark::State& state) { PathField(state, 0); }
BENCHMARK(BM_P1546PathFieldLand)->Arg(50)->Arg(10)->Arg(5)->ArgName("t");

void BM_P1546PathFieldMixed(benchmark::State& state) { PathField(state, 18); }
BENCHMARK(BM_P1546PathFieldMixed)->Arg(50)->Arg(10)->Arg(5)->ArgName("t");

void BM_P1546FieldStrength(benchmark::State& state) {
    const auto table = Table();
    P1546Inputs in;
    in.f = 98.5;
    in.t = static_cast<double>(state.range(0));
    in.dland = 12.5;
    in.dsea = 17.5;
    in.heff = 180;
    in.ha = 50;
    in.h2 = 10;
    in.htter = 250;
    in.hrter = 0;
    in.R1 = 10;
    in.R2 = 10;
    in.area = P1546Environment::Suburban;
    in.thetaEff1 = -0.4;
    in.tca = 0.2;
    for (auto _ : state) {
        const P1546Steps s = P1546FieldStrength(*table, in);
        benchmark::DoNotOptimize(s.E);
    }
}
BENCHMARK(BM_P1546FieldStrength)->Arg(50)->Arg(10)->Arg(5)->ArgName("t");

}  // namespace
