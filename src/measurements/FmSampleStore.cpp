/*
 * Holds FM samples in tables kept per frequency slot. Writes of sample values go through MakeRow,
 * which makes the slot's tables and the row on first use and takes a new revision; reads go
 * through Tables and SampleRow, which make nothing. Codes are interned per slot, so a row's code
 * number has a meaning only together with its slot. The functions after the class build sorted
 * code lists from the entries that SetMisPiList stored.
 */
#include "measurements/FmSampleStore.h"

#include "core/Numeric.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "measurements/StoreRevision.h"

#include <algorithm>
#include <stdexcept>

namespace nebw {

namespace {

constexpr std::size_t kRows = kFmLastSampleNumber + 1;

// The getters return references, so the empty text must outlive the call that hands it out.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

struct FmSampleStore::SlotTables {
    // Row number + 1 in `rows` per sample number, 0 where nothing was stored.
    std::vector<std::uint32_t> index = std::vector<std::uint32_t>(kRows, 0);
    // Packed in order of first storing, not of sample number. Adding a row can move the whole
    // vector, so pointers from SampleRow and RowsOf hold only until the next new row in the slot.
    std::vector<FmSampleRow> rows;
    std::vector<std::string> piTexts = std::vector<std::string>(1);  // 0: the empty code
    // The inverse of piTexts. The empty code is not entered, since SetMisPi deals with it before
    // the look-up.
    std::unordered_map<std::string, std::uint32_t> piNumbers;
    std::vector<std::string> piList = std::vector<std::string>(kFmPiListLast + 1);
};

// A frequency off the grid goes to the nearest slot: 87.53 gives 0.6 and so slot 1. 87.4 gives -2,
// which the accessors refuse.
std::int64_t FrequencySlot(double mhz) { return RoundToInteger((mhz - 87.5) * 20); }

double SlotFrequency(int slot) { return 87.5 + slot / 20.0; }

std::string SlotFrequencyText(int slot) { return FormatNumber(SlotFrequency(slot), "000.00"); }

FmSampleStore::FmSampleStore() : revision_(NextStoreRevision()) {}
// Defined here, where SlotTables is complete: destroying or moving the unique_ptr array needs the
// full type, which the header only declares.
FmSampleStore::~FmSampleStore() = default;
FmSampleStore::FmSampleStore(FmSampleStore&&) noexcept = default;
FmSampleStore& FmSampleStore::operator=(FmSampleStore&&) noexcept = default;

// The one place where slot and sample bounds are tested. It is const yet returns writable tables,
// which lets MakeTables share it.
FmSampleStore::SlotTables* FmSampleStore::Tables(int slot, int sample) const {
    if (slot < 0 || slot > kFmLastSlot) throw std::out_of_range("frequency slot " + std::to_string(slot));
    if (sample < 0 || sample > kFmLastSampleNumber) throw std::out_of_range("sample number " + std::to_string(sample));
    return slots_[static_cast<std::size_t>(slot)].get();
}

// Leaves the revision alone, so a caller that changes something must take a new one, as MakeRow
// and SetMisPiList do.
FmSampleStore::SlotTables& FmSampleStore::MakeTables(int slot, int sample) {
    if (SlotTables* t = Tables(slot, sample)) return *t;
    auto& made = slots_[static_cast<std::size_t>(slot)];
    made = std::make_unique<SlotTables>();
    return *made;
}

FmSampleRow& FmSampleStore::MakeRow(int slot, int sample) {
    SlotTables& t = MakeTables(slot, sample);
    revision_ = NextStoreRevision();
    // This reference stays good while rows grows, because index keeps its full size from the
    // start.
    std::uint32_t& at = t.index[static_cast<std::size_t>(sample)];
    if (at == 0) {
        t.rows.emplace_back();
        // The size after the append is the row number + 1. If sample 700 is the first one stored,
        // index[700] becomes 1 and rows[0] is returned.
        at = static_cast<std::uint32_t>(t.rows.size());
    }
    return t.rows[at - 1];
}

const FmSampleRow* FmSampleStore::SampleRow(int slot, int sample) const {
    const SlotTables* t = Tables(slot, sample);
    if (!t) return nullptr;
    const std::uint32_t at = t->index[static_cast<std::size_t>(sample)];
    return at ? &t->rows[at - 1] : nullptr;
}

// Sample 0 is passed only to have the slot checked. For a slot without tables the result has a
// null index, and its Row then answers nullptr.
FmSampleStore::SlotRows FmSampleStore::RowsOf(int slot) const {
    const SlotTables* t = Tables(slot, 0);
    if (!t) return {};
    return {t->index.data(), t->rows.data()};
}

// The row must come from this same slot: the number of another slot's row would pick an unrelated
// text, or make at() throw.
const std::string& FmSampleStore::PiText(int slot, const FmSampleRow& row) const {
    const SlotTables* t = Tables(slot, 0);
    return t ? t->piTexts.at(row.pi) : EmptyText();
}

std::int64_t FmSampleStore::PiNumber(int slot, std::string_view code) const {
    // The empty code has number 0 in every slot, so no tables are needed to answer.
    if (code.empty()) return 0;
    const SlotTables* t = Tables(slot, 0);
    if (!t) return -1;
    const auto found = t->piNumbers.find(std::string(code));
    return found == t->piNumbers.end() ? -1 : found->second;
}

// A stored 0 and a value never stored read alike here; a caller that must tell them apart uses
// SampleRow.
float FmSampleStore::MisLevel(int slot, int sample) const {
    const FmSampleRow* r = SampleRow(slot, sample);
    return r ? r->level : 0.0f;
}

std::int32_t FmSampleStore::MisCenter(int slot, int sample) const {
    const FmSampleRow* r = SampleRow(slot, sample);
    return r ? r->center : 0;
}

std::int32_t FmSampleStore::MisSN(int slot, int sample) const {
    const FmSampleRow* r = SampleRow(slot, sample);
    return r ? r->sn : 0;
}

// The reference points into the slot's code texts, so storing a new code in the slot or calling
// Clear can end its life.
const std::string& FmSampleStore::MisPi(int slot, int sample) const {
    const FmSampleRow* r = SampleRow(slot, sample);
    return r ? PiText(slot, *r) : EmptyText();
}

double FmSampleStore::MisLat(int slot, int sample) const {
    const FmSampleRow* r = SampleRow(slot, sample);
    return r ? r->lat : 0.0;
}

double FmSampleStore::MisLon(int slot, int sample) const {
    const FmSampleRow* r = SampleRow(slot, sample);
    return r ? r->lon : 0.0;
}

const std::string& FmSampleStore::MisPiList(int slot, int entry) const {
    if (entry < 0 || entry > kFmPiListLast) throw std::out_of_range("code list entry " + std::to_string(entry));
    const SlotTables* t = Tables(slot, 0);
    return t ? t->piList[static_cast<std::size_t>(entry)] : EmptyText();
}

void FmSampleStore::SetMisLevel(int slot, int sample, float value) { MakeRow(slot, sample).level = value; }

void FmSampleStore::SetMisCenter(int slot, int sample, std::int32_t value) { MakeRow(slot, sample).center = value; }

void FmSampleStore::SetMisSN(int slot, int sample, std::int32_t value) { MakeRow(slot, sample).sn = value; }

void FmSampleStore::SetMisPi(int slot, int sample, std::string_view code) {
    // Above the limit neither a row nor a new revision is made. A negative sample passes this test
    // and is refused in MakeRow.
    if (sample >= kFmPiSampleLimit) {
        Tables(slot, sample);  // the bounds are checked all the same
        return;
    }
    FmSampleRow& row = MakeRow(slot, sample);
    if (code.empty()) {
        row.pi = 0;
        return;
    }
    SlotTables& t = *slots_[static_cast<std::size_t>(slot)];
    // The number offered is the next free place in piTexts: the slot's first code gets 1, the
    // second 2, and a code met again keeps the number it has.
    const auto [at, added] = t.piNumbers.try_emplace(std::string(code), static_cast<std::uint32_t>(t.piTexts.size()));
    // Must go along with the insertion above, or the numbers would no longer match the places in
    // piTexts.
    if (added) t.piTexts.emplace_back(code);
    row.pi = at->second;
}

void FmSampleStore::SetMisPosition(int slot, int sample, double lat, double lon) {
    FmSampleRow& row = MakeRow(slot, sample);
    row.lat = lat;
    row.lon = lon;
}

void FmSampleStore::SetMisPiList(int slot, int entry, std::string_view text) {
    // Tested before MakeTables, so that a refused entry leaves no tables behind.
    if (entry < 0 || entry > kFmPiListLast) throw std::out_of_range("code list entry " + std::to_string(entry));
    // This makes tables but no row, so a slot can have HasTables true and HasSamples false.
    MakeTables(slot, 0).piList[static_cast<std::size_t>(entry)] = text;
    revision_ = NextStoreRevision();
}

std::vector<int> FmSampleStore::SlotsWithSamples() const {
    std::vector<int> slots;
    for (int k = 1; k <= kFmLastSlot; ++k)
        if (slots_[static_cast<std::size_t>(k)] && HasSamples(k)) slots.push_back(k);
    return slots;
}

bool FmSampleStore::HasTables(int slot) const { return Tables(slot, 0) != nullptr; }

// The new revision also makes the measurement view withhold a drawing that was asked for on the
// old samples.
void FmSampleStore::Clear() {
    for (auto& t : slots_) t.reset();
    revision_ = NextStoreRevision();
}

std::size_t FmSampleStore::TableBytes() const {
    // Texts up to 15 characters count as held inside the string object; a capacity of 31 adds 32
    // bytes, the terminator included.
    const auto textBytes = [](const std::string& s) { return sizeof(std::string) + (s.capacity() > 15 ? s.capacity() + 1 : 0); };
    std::size_t bytes = 0;
    for (const auto& t : slots_) {
        if (!t) continue;
        bytes += sizeof(SlotTables) + t->index.capacity() * sizeof(std::uint32_t) +
                 t->rows.capacity() * sizeof(FmSampleRow);
        // A text of each code in both the list and the look-up, plus the look-up's node and bucket.
        for (const std::string& s : t->piTexts) bytes += 2 * textBytes(s) + 4 * sizeof(void*);
        for (const std::string& s : t->piList) bytes += textBytes(s);
    }
    return bytes;
}

namespace {

void SortAsText(std::vector<std::string>& list) { std::sort(list.begin(), list.end()); }

}  // namespace

std::vector<std::string> PiCodesOfSlot(const FmSampleStore& store, int slot) {
    std::vector<std::string> codes;
    // Starts at 1 because entry 0 holds the count, not a code. Repeated codes stay repeated.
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
            // Trimmed before the length test, so a four-character code padded with blanks still
            // counts, and its padded and plain forms are listed once.
            const std::string code(TrimBlanks(store.MisPiList(k, i), " "));
            if (code.size() == 4 && std::find(codes.begin(), codes.end(), code) == codes.end())
                codes.push_back(code);
        }
    SortAsText(codes);
    return codes;
}

}  // namespace nebw
