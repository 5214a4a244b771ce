#pragma once
// A table of varied paths for both P.1812 entries (sea and land mixes, coastal zones, short
// paths, line of sight and trans-horizon, both polarisations, several p and pL, clutter classes)
// and the list of every quantity a computation returns. P1812ReferenceValues.inc holds the values
// these cases gave before the per-point loops were rewritten for speed, as hexadecimal floats;
// P1812ReferenceTest asserts that every quantity still has exactly those bits.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/P1812.h"

namespace nebw::test {

// Terrain shapes of the table, heights in m at km along the path of length L km.
enum class P1812Shape { Rolling, Sea, SeaMiddle, SeaEnds, Flat, Ridge, Valley, Coast };

inline double P1812ShapeHeight(P1812Shape shape, double km, double L) {
    const double rolling = 250 + 180 * std::sin(km / 7.3) + 90 * std::sin(km / 2.1 + 1.0) +
                           40 * std::cos(km / 0.9) + 15 * std::sin(km * 3.7);
    switch (shape) {
        case P1812Shape::Rolling: return rolling;
        case P1812Shape::Sea: return 0;
        case P1812Shape::SeaMiddle: return km > 0.3 * L && km < 0.7 * L ? 0 : 0.4 * rolling;
        case P1812Shape::SeaEnds: return km < 0.2 * L || km > 0.85 * L ? 0 : 0.3 * rolling;
        case P1812Shape::Flat: return 120;
        case P1812Shape::Ridge:
            return 100 + 600 * std::exp(-std::pow((km - 0.45 * L) / (0.05 * L), 2));
        case P1812Shape::Valley: return 900 - 700 * std::sin(3.14159 * km / L) + 5 * std::sin(km * 11);
        case P1812Shape::Coast: return km < 0.6 * L ? 0 : 20 + 3 * km;
    }
    return 0;
}

// Radio-climatic zone of a point of the Recommendation's entry: sea where the height is 0, coastal
// land within 3 km of sea, inland elsewhere.
inline std::vector<int> P1812ShapeZones(const std::vector<double>& d,
                                        const std::vector<double>& h) {
    std::vector<int> zone(d.size(), 4);
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (h[i] == 0) {
            zone[i] = 1;
            continue;
        }
        for (std::size_t j = 0; j < d.size(); ++j)
            if (h[j] == 0 && std::abs(d[j] - d[i]) < 3) zone[i] = 3;
    }
    return zone;
}

struct P1812BasicCase {
    P1812Shape shape;
    double L;  // km
    int n;     // points
    double fGHz, p, pL, htg, hrg;
    int polarization;
    double sigmaL, DN, N0, dct, dcr;
};

inline const std::vector<P1812BasicCase>& P1812BasicCases() {
    static const std::vector<P1812BasicCase> cases = {
        {P1812Shape::Rolling, 59.8, 300, 0.6, 50, 50, 50, 10, 1, 5.5, 45, 325, 500, 500},
        {P1812Shape::Rolling, 59.8, 300, 0.6, 10, 50, 50, 10, 1, 5.5, 45, 325, 500, 500},
        {P1812Shape::Rolling, 59.8, 300, 0.6, 1, 90, 50, 10, 2, 5.5, 45, 325, 500, 500},
        {P1812Shape::Rolling, 120, 241, 0.1, 5, 10, 150, 20, 2, 8, 60, 330, 500, 500},
        {P1812Shape::Rolling, 3, 31, 2.0, 50, 50, 10, 1.5, 1, 5.5, 40, 320, 500, 500},
        {P1812Shape::Sea, 80, 161, 0.2, 1, 50, 30, 10, 1, 0, 45, 340, 0.5, 2},
        {P1812Shape::Sea, 80, 161, 0.2, 50, 95, 30, 10, 2, 3, 45, 340, 0.5, 2},
        {P1812Shape::SeaMiddle, 45, 226, 0.9, 20, 50, 40, 15, 1, 5.5, 50, 315, 500, 500},
        {P1812Shape::SeaMiddle, 45, 226, 0.9, 2, 20, 40, 15, 2, 5.5, 50, 315, 500, 500},
        {P1812Shape::SeaEnds, 30, 301, 1.4, 50, 50, 25, 10, 2, 5.5, 45, 325, 1, 4},
        {P1812Shape::SeaEnds, 30, 301, 1.4, 3, 70, 25, 10, 1, 5.5, 45, 325, 1, 4},
        {P1812Shape::Flat, 8, 81, 0.6, 50, 50, 100, 10, 1, 5.5, 45, 325, 500, 500},
        {P1812Shape::Flat, 8, 81, 0.6, 1, 5, 100, 30, 2, 5.5, 160, 325, 500, 500},
        {P1812Shape::Flat, 0.5, 3, 0.6, 50, 50, 30, 10, 1, 5.5, 45, 325, 500, 500},
        {P1812Shape::Ridge, 40, 201, 0.5, 50, 50, 30, 10, 1, 5.5, 45, 325, 500, 500},
        {P1812Shape::Ridge, 40, 201, 0.5, 7, 50, 30, 10, 2, 5.5, 45, 325, 500, 500},
        {P1812Shape::Valley, 25, 251, 3.0, 50, 50, 10, 5, 1, 5.5, 45, 325, 500, 500},
        {P1812Shape::Valley, 25, 251, 3.0, 15, 30, 10, 5, 2, 5.5, 45, 325, 500, 500},
        {P1812Shape::Coast, 20, 101, 0.4, 50, 50, 60, 12, 1, 5.5, 45, 325, 0.2, 500},
        {P1812Shape::Coast, 20, 101, 0.4, 1, 99, 60, 12, 2, 5.5, 45, 325, 0.2, 500},
        {P1812Shape::Rolling, 1.2, 2, 0.6, 50, 50, 20, 10, 1, 5.5, 45, 325, 500, 500},
        {P1812Shape::Valley, 150, 1001, 0.15, 10, 50, 200, 10, 1, 5.5, 45, 325, 500, 500},
    };
    return cases;
}

// The profile and zones of one case: d, h, R and zone vectors live in the returned holder.
struct P1812BasicProfile {
    std::vector<double> d, h, R;
    std::vector<int> zone;
    P1812BasicInputs in;
};

inline P1812BasicProfile P1812BasicProfileOf(const P1812BasicCase& k) {
    P1812BasicProfile pr;
    for (int i = 0; i < k.n; ++i) {
        const double km = k.L * i / (k.n - 1);
        pr.d.push_back(km);
        const double h = P1812ShapeHeight(k.shape, km, k.L);
        pr.h.push_back(h);
        pr.R.push_back(h == 0 ? 0 : i % 5 == 0 ? 20 : i % 3 == 0 ? 15 : 10);
    }
    pr.zone = P1812ShapeZones(pr.d, pr.h);
    P1812BasicInputs& in = pr.in;
    in.f = k.fGHz;
    in.p = k.p;
    in.d = pr.d;
    in.h = pr.h;
    in.R = pr.R;
    in.zone = pr.zone;
    in.htg = k.htg;
    in.hrg = k.hrg;
    in.polarization = k.polarization;
    in.latT = 44.5;
    in.lonT = 8.9;
    in.latR = 44.5 + k.L / 111 * 0.6;
    in.lonR = 8.9 + k.L / 79 * 0.8;
    in.pL = k.pL;
    in.sigmaL = k.sigmaL;
    in.Ptx = 2.5;
    in.DN = k.DN;
    in.N0 = k.N0;
    in.dct = k.dct;
    in.dcr = k.dcr;
    return pr;
}

struct P1812PathCase {
    P1812Shape shape;
    double L;     // km
    double step;  // m; the last point sits at L whatever the step
    double freqMHz, txHeight, rxHeight;
    int polarization, timePercent, locationPercent, clutter;
    double latDeg, deltaN, N0;
};

inline const std::vector<P1812PathCase>& P1812PathCases() {
    static const std::vector<P1812PathCase> cases = {
        {P1812Shape::Rolling, 30, 105, 600, 50, 10, 1, 50, 50, 3, 45, 45, 325},
        {P1812Shape::Rolling, 30, 105, 600, 50, 10, 1, 10, 50, 3, 45, 45, 325},
        {P1812Shape::Rolling, 30, 105, 600, 50, 10, 0, 1, 90, 4, 45, 45, 325},
        {P1812Shape::Rolling, 30, 105, 600, 50, 25, 2, 50, 10, 5, 45, 45, 325},
        {P1812Shape::Rolling, 75, 210, 100, 150, 10, 1, 5, 50, 1, 62, 60, 330},
        {P1812Shape::Rolling, 2.1, 105, 2000, 20, 1.5, 1, 50, 50, 2, 45, 40, 320},
        {P1812Shape::Sea, 50, 100, 200, 30, 10, 1, 1, 50, 1, 38, 45, 340},
        {P1812Shape::Sea, 50, 100, 200, 30, 10, 2, 50, 95, 3, 38, 45, 340},
        {P1812Shape::SeaMiddle, 45, 150, 900, 40, 15, 1, 20, 50, 3, 45, 50, 315},
        {P1812Shape::SeaEnds, 30, 90, 1400, 25, 10, 0, 3, 70, 4, 45, 45, 325},
        {P1812Shape::Coast, 20, 80, 400, 60, 12, 1, 50, 50, 5, 45, 45, 325},
        {P1812Shape::Flat, 8, 100, 600, 100, 10, 1, 50, 50, 1, 45, 45, 325},
        {P1812Shape::Flat, 8, 100, 600, 100, 30, 2, 1, 5, 3, 75, 160, 325},
        {P1812Shape::Flat, 0.15, 105, 600, 30, 10, 1, 50, 50, 3, 45, 45, 325},
        {P1812Shape::Ridge, 40, 200, 500, 30, 10, 1, 50, 50, 3, 45, 45, 325},
        {P1812Shape::Ridge, 40, 200, 500, 30, 10, 0, 7, 50, 2, 45, 45, 325},
        {P1812Shape::Valley, 25, 100, 3000, 10, 5, 1, 50, 50, 3, 45, 45, 325},
        {P1812Shape::Valley, 25, 100, 3000, 10, 5, 2, 15, 30, 4, 45, 45, 325},
        {P1812Shape::Valley, 150, 150, 150, 200, 10, 1, 10, 50, 3, 45, 45, 325},
        {P1812Shape::Rolling, 12, 30, 800, 40, 10, 1, 30, 60, 3, -33, 45, 325},
    };
    return cases;
}

inline TerrainProfile P1812PathProfileOf(const P1812PathCase& k) {
    TerrainProfile profile;
    const double length = k.L * 1000;
    // Whole steps short of the far end, then the far end itself.
    const int n = static_cast<int>(std::ceil(length / k.step));
    for (int i = 0; i <= n; ++i) {
        ProfilePoint pt;
        pt.distance = i == n ? length : i * k.step;
        pt.height = P1812ShapeHeight(k.shape, pt.distance / 1000, k.L);
        profile.push_back(pt);
    }
    return profile;
}

inline P1812Settings P1812SettingsOf(const P1812PathCase& k) {
    P1812Settings s;
    s.TxHeightAgl = k.txHeight;
    s.TxFreqMHz = k.freqMHz;
    s.TxLat = k.latDeg * 3600;
    s.TxPolarization = k.polarization;
    s.PropRxHeight = k.rxHeight;
    s.PropTimePercent = k.timePercent;
    s.PropLocationPercent = k.locationPercent;
    s.PropClutter = k.clutter;
    s.DeltaN = k.deltaN;
    s.N0 = k.N0;
    return s;
}

// Order-sensitive digest of the bits of a per-point array of the path.
inline double P1812SpanDigest(std::span<const double> v) {
    std::uint64_t h = 1469598103934665603ULL;
    for (double x : v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &x, sizeof b);
        h = (h ^ b) * 1099511628211ULL;
    }
    // Carried as a double of the upper 52 bits so that the table holds one kind of value.
    return static_cast<double>(h >> 12);
}

// The per-point factors are defined on the intermediate points only.
inline double P1812InnerDigest(std::span<const double> v) {
    return v.size() > 2 ? P1812SpanDigest(v.subspan(1, v.size() - 2)) : 0.0;
}

// Every quantity of a result, named, in a fixed order.
inline std::vector<std::pair<std::string, double>> P1812Quantities(const P1812Result& r) {
    const P1812PathParameters& p = r.path;
    return {
        {"n", p.n}, {"di", P1812SpanDigest(p.di)}, {"hi", P1812SpanDigest(p.hi)},
        {"gi", P1812SpanDigest(p.gi)}, {"invT", P1812InnerDigest(p.invT)},
        {"invR", P1812InnerDigest(p.invR)}, {"span2", P1812InnerDigest(p.span2)},
        {"nuScale2", P1812InnerDigest(p.nuScale2)}, {"d", p.d}, {"f", p.f}, {"lambda", p.lambda},
        {"hts", p.hts}, {"hrs", p.hrs}, {"ae", p.ae}, {"ab", p.ab}, {"omega", p.omega},
        {"dtm", p.dtm}, {"dlm", p.dlm}, {"phi", p.phi}, {"beta0", p.beta0}, {"R", p.R},
        {"transHorizon", p.transHorizon ? 1.0 : 0.0}, {"theta_t", p.theta_t},
        {"theta_r", p.theta_r}, {"ilt", p.ilt}, {"ilr", p.ilr}, {"dlt", p.dlt}, {"dlr", p.dlr},
        {"theta", p.theta}, {"hstRaw", p.hstRaw}, {"hsrRaw", p.hsrRaw}, {"hst", p.hst},
        {"hsr", p.hsr}, {"hstp", p.hstp}, {"hsrp", p.hsrp}, {"htsP", p.htsP}, {"hrsP", p.hrsP},
        {"hte", p.hte}, {"hre", p.hre}, {"hm", p.hm},
        {"Lbfs", r.Lbfs}, {"Lb0p", r.Lb0p}, {"Lb0b", r.Lb0b},
        {"d50.Lbulla", r.d50.Lbulla}, {"d50.Lbulls", r.d50.Lbulls}, {"d50.Ldsph", r.d50.Ldsph},
        {"d50.Ld", r.d50.Ld}, {"db.Lbulla", r.db.Lbulla}, {"db.Lbulls", r.db.Lbulls},
        {"db.Ldsph", r.db.Ldsph}, {"db.Ld", r.db.Ld}, {"Ld50", r.Ld50}, {"Ldb", r.Ldb},
        {"Ldp", r.Ldp}, {"Lbd50", r.Lbd50}, {"Lbd", r.Lbd}, {"Fi", r.Fi}, {"Fj", r.Fj},
        {"Fk", r.Fk}, {"Lbs", r.Lbs}, {"Act", r.Act}, {"Acr", r.Acr}, {"Lba", r.Lba},
        {"Lminb0p", r.Lminb0p}, {"Lminbap", r.Lminbap}, {"Lbda", r.Lbda}, {"Lbam", r.Lbam},
        {"Lbu", r.Lbu}, {"uh", r.uh}, {"Lb", r.Lb}, {"Ep", r.Ep},
    };
}

// The quantities of a P1812PathLoss call: its field terms, then every quantity of its details.
inline std::vector<std::pair<std::string, double>> P1812PathQuantities(const FieldResult& t,
                                                                     const P1812Result& r) {
    std::vector<std::pair<std::string, double>> q = {
        {"E", t.E}, {"loss1", t.loss1}, {"loss2", t.loss2}};
    for (auto& kv : P1812Quantities(r)) q.push_back(kv);
    return q;
}

}  // namespace nebw::test
