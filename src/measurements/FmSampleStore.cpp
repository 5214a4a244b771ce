#include "measurements/FmSampleStore.h"

#include "core/Numeric.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <stdexcept>

namespace nebw {

namespace {

constexpr std::size_t kRows = kFmLastSampleNumber + 1;

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

struct FmSampleStore::SlotTables {
    std::vector<float> level = std::vector<float>(kRows, 0.0f);
    std::vector<std::int32_t> center = std::vector<std::int32_t>(kRows, 0);
    std::vector<std::int32_t> sn = std::vector<std::int32_t>(kRows, 0);
    std::vector<double> lat = std::vector<double>(kRows, 0.0);
    std::vector<double> lon = std::vector<double>(kRows, 0.0);
    std::vector<std::string> pi = std::vector<std::string>(kFmPiSampleLimit);
    std::vector<std::string> piList = std::vector<std::string>(kFmPiListLast + 1);
};

std::int64_t FrequencySlot(double mhz) { return RoundToInteger((mhz - 87.5) * 20); }

double SlotFrequency(int slot) { return 87.5 + slot / 20.0; }

std::string SlotFrequencyText(int slot) { return FormatNumber(SlotFrequency(slot), "000.00"); }

FmSampleStore::FmSampleStore() = default;
FmSampleStore::~FmSampleStore() = default;
FmSampleStore::FmSampleStore(FmSampleStore&&) noexcept = default;
FmSampleStore& FmSampleStore::operator=(FmSampleStore&&) noexcept = default;

FmSampleStore::SlotTables* FmSampleStore::Tables(int slot, int sample) const {
    if (slot < 0 || slot > kFmLastSlot) throw std::out_of_range("frequency slot " + std::to_string(slot));
    if (sample < 0 || sample > kFmLastSampleNumber) throw std::out_of_range("sample number " + std::to_string(sample));
    return slots_[static_cast<std::size_t>(slot)].get();
}

FmSampleStore::SlotTables& FmSampleStore::MakeTables(int slot, int sample) {
    if (SlotTables* t = Tables(slot, sample)) return *t;
    auto& made = slots_[static_cast<std::size_t>(slot)];
    made = std::make_unique<SlotTables>();
    return *made;
}

float FmSampleStore::MisLevel(int slot, int sample) const {
    const SlotTables* t = Tables(slot, sample);
    return t ? t->level[static_cast<std::size_t>(sample)] : 0.0f;
}

std::int32_t FmSampleStore::MisCenter(int slot, int sample) const {
    const SlotTables* t = Tables(slot, sample);
    return t ? t->center[static_cast<std::size_t>(sample)] : 0;
}

std::int32_t FmSampleStore::MisSN(int slot, int sample) const {
    const SlotTables* t = Tables(slot, sample);
    return t ? t->sn[static_cast<std::size_t>(sample)] : 0;
}

const std::string& FmSampleStore::MisPi(int slot, int sample) const {
    const SlotTables* t = Tables(slot, sample);
    if (!t || sample >= kFmPiSampleLimit) return EmptyText();
    return t->pi[static_cast<std::size_t>(sample)];
}

double FmSampleStore::MisLat(int slot, int sample) const {
    const SlotTables* t = Tables(slot, sample);
    return t ? t->lat[static_cast<std::size_t>(sample)] : 0.0;
}

double FmSampleStore::MisLon(int slot, int sample) const {
    const SlotTables* t = Tables(slot, sample);
    return t ? t->lon[static_cast<std::size_t>(sample)] : 0.0;
}

const std::string& FmSampleStore::MisPiList(int slot, int entry) const {
    if (entry < 0 || entry > kFmPiListLast) throw std::out_of_range("code list entry " + std::to_string(entry));
    const SlotTables* t = Tables(slot, 0);
    return t ? t->piList[static_cast<std::size_t>(entry)] : EmptyText();
}

void FmSampleStore::SetMisLevel(int slot, int sample, float value) {
    MakeTables(slot, sample).level[static_cast<std::size_t>(sample)] = value;
}

void FmSampleStore::SetMisCenter(int slot, int sample, std::int32_t value) {
    MakeTables(slot, sample).center[static_cast<std::size_t>(sample)] = value;
}

void FmSampleStore::SetMisSN(int slot, int sample, std::int32_t value) {
    MakeTables(slot, sample).sn[static_cast<std::size_t>(sample)] = value;
}

void FmSampleStore::SetMisPi(int slot, int sample, std::string_view code) {
    SlotTables& t = MakeTables(slot, sample);
    if (sample < kFmPiSampleLimit) t.pi[static_cast<std::size_t>(sample)] = code;
}

void FmSampleStore::SetMisPosition(int slot, int sample, double lat, double lon) {
    SlotTables& t = MakeTables(slot, sample);
    t.lat[static_cast<std::size_t>(sample)] = lat;
    t.lon[static_cast<std::size_t>(sample)] = lon;
}

void FmSampleStore::SetMisPiList(int slot, int entry, std::string_view text) {
    if (entry < 0 || entry > kFmPiListLast) throw std::out_of_range("code list entry " + std::to_string(entry));
    MakeTables(slot, 0).piList[static_cast<std::size_t>(entry)] = text;
}

std::vector<int> FmSampleStore::SlotsWithSamples() const {
    std::vector<int> slots;
    for (int k = 1; k <= kFmLastSlot; ++k)
        if (slots_[static_cast<std::size_t>(k)] && HasSamples(k)) slots.push_back(k);
    return slots;
}

bool FmSampleStore::HasTables(int slot) const { return Tables(slot, 0) != nullptr; }

void FmSampleStore::Clear() {
    for (auto& t : slots_) t.reset();
}

std::size_t FmSampleStore::TableBytes() const {
    std::size_t bytes = 0;
    for (const auto& t : slots_) {
        if (!t) continue;
        bytes += sizeof(SlotTables) + kRows * (sizeof(float) + 2 * sizeof(std::int32_t) + 2 * sizeof(double)) +
                 (t->pi.size() + t->piList.size()) * sizeof(std::string);
        for (const std::string& s : t->pi)
            if (s.capacity() > 15) bytes += s.capacity() + 1;
    }
    return bytes;
}

namespace {

void SortAsText(std::vector<std::string>& list) { std::sort(list.begin(), list.end()); }

}  // namespace

std::vector<std::string> PiCodesOfSlot(const FmSampleStore& store, int slot) {
    std::vector<std::string> codes;
    for (int i = 1; i <= 100; ++i)
        if (const std::string& c = store.MisPiList(slot, i); !c.empty()) codes.push_back(c);
    SortAsText(codes);
    return codes;
}

std::vector<std::string> PiCodesOfPickedFrequency(const FmSampleStore& store, int slot) {
    std::vector<std::string> codes;
    for (int i = 1; i <= 300; ++i)
        if (const std::string& c = store.MisPiList(slot, i); !c.empty() && c[0] == '5') codes.push_back(c);
    SortAsText(codes);
    return codes;
}

std::vector<std::string> PiCodesOfAllFrequencies(const FmSampleStore& store) {
    std::vector<std::string> codes;
    for (int k : store.SlotsWithSamples())
        for (int i = 1; i <= 300; ++i) {
            const std::string code(TrimBlanks(store.MisPiList(k, i), " "));
            if (code.size() == 4 && std::find(codes.begin(), codes.end(), code) == codes.end())
                codes.push_back(code);
        }
    SortAsText(codes);
    return codes;
}

}  // namespace nebw
