/*
 * Keeps the DAB samples in one vector indexed by sample number, standing in for large fixed
 * tables. Readers and writers check their indices first; readers then look the record up and give
 * 0 or an empty text when it is absent or belongs to another column or ensemble. Writers go
 * through At, which makes the record if needed and renews the revision, so that users of the store
 * can notice a change.
 */
#include "measurements/DabSamples.h"

#include <stdexcept>
#include <string>

namespace nebw {

namespace {

// Both ends are allowed: with last = 20000, 20000 passes and 20001 throws.
void Check(int value, int last, const char* what) {
    if (value < 0 || value > last)
        throw std::out_of_range(std::string("DAB sample store: ") + what + " " + std::to_string(value) +
                                " outside 0.." + std::to_string(last));
}

void CheckLevel(int n, int e) {
    Check(n, DabSampleSet::kLastSample, "sample");
    Check(e, DabSampleSet::kLastEnsemble, "ensemble");
}

void CheckTii(int n, int e, int t) {
    CheckLevel(n, e);
    Check(t, DabSampleSet::kLastTii, "TII slot");
}

}  // namespace

// Tests the upper end only, so callers must have refused negative numbers. The pointer holds until
// the vector next grows or is cleared.
const DabSampleSet::Record* DabSampleSet::Find(int n) const {
    return n < static_cast<int>(records_.size()) ? &records_[static_cast<std::size_t>(n)] : nullptr;
}

void DabSampleSet::ClearSamples() {
    records_.clear();
    revision_ = NextStoreRevision();
}

// Growing to sample n also creates the records before it, whose column and ensemble of -1 match no
// valid index and so read as 0. The revision changes even when the same values are written again.
DabSampleSet::Record& DabSampleSet::At(int n) {
    revision_ = NextStoreRevision();
    if (n >= static_cast<int>(records_.size())) records_.resize(static_cast<std::size_t>(n) + 1);
    return records_[static_cast<std::size_t>(n)];
}

// A plain search is enough: SetTii keeps each pair of e and t once, so a sample has at most 6 * 11
// = 66 entries.
const DabSampleSet::Tii* DabSampleSet::FindTii(int n, int e, int t) const {
    const Record* r = Find(n);
    if (!r) return nullptr;
    for (const Tii& x : r->tii)
        if (x.e == e && x.t == t) return &x;
    return nullptr;
}

double DabSampleSet::SampleLat(int n, int column) const {
    // Numbers 20001 to 50000 pass this check but read 0, since SetPosition stops at kLastSample.
    Check(n, kLastPositionSample, "sample");
    Check(column, kLastPositionColumn, "column");
    const Record* r = Find(n);
    return r && r->column == column ? r->lat : 0;
}

double DabSampleSet::SampleLon(int n, int column) const {
    Check(n, kLastPositionSample, "sample");
    Check(column, kLastPositionColumn, "column");
    const Record* r = Find(n);
    return r && r->column == column ? r->lon : 0;
}

double DabSampleSet::SampleField(int n, int e) const {
    CheckLevel(n, e);
    const Record* r = Find(n);
    return r && r->ensemble == e ? r->field : 0;
}

double DabSampleSet::SampleCnr(int n, int e) const {
    CheckLevel(n, e);
    const Record* r = Find(n);
    return r && r->ensemble == e ? r->cnr : 0;
}

double DabSampleSet::SampleMer(int n, int e) const {
    CheckLevel(n, e);
    const Record* r = Find(n);
    return r && r->ensemble == e ? r->mer : 0;
}

std::string DabSampleSet::SampleTiiCode(int n, int e, int t) const {
    CheckTii(n, e, t);
    const Tii* x = FindTii(n, e, t);
    return x ? x->code : std::string();
}

double DabSampleSet::SampleTiiValue(int n, int e, int t) const {
    CheckTii(n, e, t);
    const Tii* x = FindTii(n, e, t);
    return x ? x->value : 0;
}

void DabSampleSet::SetPosition(int n, int column, double lat, double lon) {
    // Positions are only ever written for samples that also hold levels.
    Check(n, kLastSample, "sample");
    Check(column, kLastPositionColumn, "column");
    Record& r = At(n);
    r.column = column;
    r.lat = lat;
    r.lon = lon;
}

void DabSampleSet::SetLevels(int n, int e, double field, double cnr, double mer) {
    // Checking before At means a refused call neither grows the store nor changes its revision.
    CheckLevel(n, e);
    Record& r = At(n);
    // A sample holds the levels of one ensemble: after a write for ensemble 2, those written
    // earlier for ensemble 1 read 0. TII entries carry their own ensemble and stay.
    r.ensemble = e;
    r.field = field;
    r.cnr = cnr;
    r.mer = mer;
}

void DabSampleSet::SetTii(int n, int e, int t, const std::string& code, double value) {
    CheckTii(n, e, t);
    Record& r = At(n);
    // Overwriting an existing pair keeps it unique, which FindTii relies on when it returns the
    // first match.
    for (Tii& x : r.tii) {
        if (x.e == e && x.t == t) {
            x.code = code;
            x.value = value;
            return;
        }
    }
    r.tii.push_back({e, t, code, value});
}

}  // namespace nebw
