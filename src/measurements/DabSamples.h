#pragma once
// The DAB viewer's sample store (MeasurementSampleSet, DAB layout): per sample number the
// position, in the column of its ensemble, the levels of that ensemble and the TII transmitters
// seen at it. It lives for the whole run, apart from the FM viewer's store, and is read through
// accessors by the store's own names, which check their bounds as the tables are sized:
// positions [0..50000][0..410], levels [0..20000][0..5], TII [0..20000][0..5][0..10].
// A member never written reads 0 (numbers) or empty (codes).

#include "measurements/StoreRevision.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nebw {

class DabSampleSet {
public:
    static constexpr int kLastPositionSample = 50000;
    static constexpr int kLastPositionColumn = 410;
    static constexpr int kLastSample = 20000;
    static constexpr int kLastEnsemble = 5;
    static constexpr int kLastTii = 10;

    // Number of samples (numbered 1..SampleCount); kept by ClearSamples.
    int SampleCount = 0;

    // Degrees; throw std::out_of_range outside the bounds above.
    double SampleLat(int n, int column) const;
    double SampleLon(int n, int column) const;
    double SampleField(int n, int e) const;  // dBm
    double SampleCnr(int n, int e) const;    // dB
    double SampleMer(int n, int e) const;    // dB
    std::string SampleTiiCode(int n, int e, int t) const;
    double SampleTiiValue(int n, int e, int t) const;  // the transmitter's C/N, dB

    // Writers, bound-checked the same way. A sample keeps one position column: a second
    // SetPosition moves it.
    void SetPosition(int n, int column, double lat, double lon);
    void SetLevels(int n, int e, double field, double cnr, double mer);
    void SetTii(int n, int e, int t, const std::string& code, double value);

    // Every member back to 0 or empty except SampleCount.
    void ClearSamples();

    // Changes with every change of the samples (SampleCount is a member of its own); a set made
    // anew has a revision no other set had.
    std::uint64_t Revision() const { return revision_; }

private:
    struct Tii {
        int e = 0;
        int t = 0;
        std::string code;
        double value = 0;
    };
    struct Record {
        int column = -1;  // position column; -1 none
        double lat = 0;
        double lon = 0;
        int ensemble = -1;  // level column; -1 none
        double field = 0;
        double cnr = 0;
        double mer = 0;
        std::vector<Tii> tii;
    };
    const Record* Find(int n) const;
    Record& At(int n);
    const Tii* FindTii(int n, int e, int t) const;

    std::vector<Record> records_;  // index = sample number
    std::uint64_t revision_ = NextStoreRevision();
};

}  // namespace nebw
