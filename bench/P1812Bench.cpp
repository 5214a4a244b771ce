// Speed of the P.1812-6 model: the Recommendation's computation on a 300-point profile and the
// program's path loss on the 30 km, 105 m profile of an area study.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/P1812.h"

namespace {

using namespace nebw;

// Rolling terrain with a few ridges: a trans-horizon path like most area-study paths.
double Terrain(double km) {
    return 250 + 180 * std::sin(km / 7.3) + 90 * std::sin(km / 2.1 + 1.0) +
           40 * std::cos(km / 0.9) + 15 * std::sin(km * 3.7);
}

// Inputs for the bare computation, built once per benchmark run so that filling the arrays stays
// outside the timed loop. The four arrays are filled in step, one entry per point, and must keep
// equal lengths.
struct BasicFixture {
    std::vector<double> d, h, R;
    std::vector<int> zone;
    P1812BasicInputs in;
    P1812Workspace ws;

    explicit BasicFixture(double p) {
        const int n = 300;
        const double step = 0.2;  // km: a 59.8 km path
        for (int i = 0; i < n; ++i) {
            const double x = i * step;
            d.push_back(x);
            h.push_back(Terrain(x));
            // Points 0, 7, 14 up to 294 get 15, the others 10; the last point, 299, gets 10.
            R.push_back(i % 7 == 0 ? 15 : 10);
            zone.push_back(4);
        }
        // In GHz: the same frequency as the 600 MHz of the path loss benchmark below.
        in.f = 0.6;
        in.p = p;
        in.d = d;
        in.h = h;
        in.R = R;
        in.zone = zone;
        in.htg = 50;
        in.hrg = 10;
        in.polarization = 1;
        in.latT = 45.0;
        in.lonT = 9.0;
        in.latR = 45.5;
        in.lonR = 9.3;
        in.pL = 50;
        in.sigmaL = 5.5;
        in.Ptx = 1;
        in.DN = 45;
        in.N0 = 325;
    }
};

void BM_P1812BasicLoss(benchmark::State& state) {
    BasicFixture fx(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        // The one workspace serves every iteration, so the timing is that of repeated calls, not
        // of a fresh workspace each time.
        const P1812Result r = P1812BasicLoss(fx.in, fx.ws);
        benchmark::DoNotOptimize(r.Lb);
    }
}
BENCHMARK(BM_P1812BasicLoss)->Arg(50)->Arg(10)->ArgName("p");

void BM_P1812PathLoss(benchmark::State& state) {
    TerrainProfile profile;
    const double length = 30000, step = 105;
    // 30000 / 105 is 285.7, cut to 285, so n is 286 and the inclusive loop makes 287 points.
    const int n = static_cast<int>(length / step) + 1;
    for (int i = 0; i <= n; ++i) {
        ProfilePoint pt;
        // Point 286 would fall at 30030 m; it is set to 30000, which makes the last step 75 m.
        pt.distance = i == n ? length : i * step;
        pt.height = Terrain(pt.distance / 1000);
        profile.push_back(pt);
    }
    P1812Settings s;
    s.TxHeightAgl = 50;
    s.TxFreqMHz = 600;
    // Degrees times 3600, so seconds of arc, unlike the plain degrees of latT above.
    s.TxLat = 45 * 3600.0;
    s.PropRxHeight = 10;
    s.PropTimePercent = static_cast<int>(state.range(0));
    s.PropLocationPercent = 50;
    s.PropClutter = 3;
    s.DeltaN = 45;
    s.N0 = 325;
    P1812Workspace ws;
    for (auto _ : state) {
        const nebw::FieldResult t = P1812PathLoss(s, profile, 150, ws);
        benchmark::DoNotOptimize(t.loss1);
    }
}
BENCHMARK(BM_P1812PathLoss)->Arg(50)->Arg(10)->ArgName("p");

}  // namespace
