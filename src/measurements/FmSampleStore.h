#pragma once
// The FM viewer's sample store: what a drive-test log leaves in memory, by frequency slot and
// sample number. Slots are FrequencySlot values 0..410 (87.5..108 MHz in 50 kHz steps), sample
// numbers 0..50,000; sample 0 of MisLevel holds the slot's count of accepted lines, which is what
// tells a frequency with samples from one without.
//
// A slot's tables are made when its first line is stored: a log covers a few dozen frequencies,
// and dense tables for all 411 slots would take over a gigabyte. Within a slot, a row index by
// sample number points into the packed rows that hold data, and the codes are kept once per slot.
// Whatever was not stored reads as zero or as an empty text, as a cleared dense table would. This
// store is the FM viewer's alone; the DAB viewer keeps its own samples.

#include <cstdint>
#include <array>
#include <memory>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

inline constexpr int kFmSlotCount = 411;           // slots 0..410
inline constexpr int kFmLastSlot = 410;
inline constexpr int kFmLastSampleNumber = 50000;  // sample numbers 0..50,000
inline constexpr int kFmPiSampleLimit = 25000;     // codes are kept for sample numbers below this
inline constexpr int kFmPiListLast = 500;          // code list entries 0..500

// (MHz - 87.5) x 20, rounded half to even. No range test: callers decide what they accept.
// Values beyond the 32-bit range saturate.
std::int64_t FrequencySlot(double mhz);
// 87.5 + slot / 20, in MHz.
double SlotFrequency(int slot);
// The frequency as the viewer lists it: "000.00" (slot 0 -> "087.50", 220 -> "098.50").
std::string SlotFrequencyText(int slot);

// The values stored for one slot and sample number.
struct FmSampleRow {
    float level = 0;           // MisLevel (the count, in row 0)
    std::int32_t center = 0;   // MisCenter
    std::int32_t sn = 0;       // MisSN
    std::uint32_t pi = 0;      // the code's number in the slot's code texts; 0 the empty code
    double lat = 0;            // MisLat, MisLon
    double lon = 0;
};

// The FM half of the MeasurementSampleSet. Every accessor checks its slot and sample number and
// throws std::out_of_range outside 0..410 and 0..50,000 (code lists 0..500).
class FmSampleStore {
public:
    FmSampleStore();
    ~FmSampleStore();
    FmSampleStore(FmSampleStore&&) noexcept;
    FmSampleStore& operator=(FmSampleStore&&) noexcept;

    float MisLevel(int slot, int sample) const;
    std::int32_t MisCenter(int slot, int sample) const;
    std::int32_t MisSN(int slot, int sample) const;
    const std::string& MisPi(int slot, int sample) const;  // empty from sample 25,000 on
    double MisLat(int slot, int sample) const;             // arc-seconds, 0 where none
    double MisLon(int slot, int sample) const;
    const std::string& MisPiList(int slot, int entry) const;  // entry 0: the count as decimal text

    void SetMisLevel(int slot, int sample, float value);
    void SetMisCenter(int slot, int sample, std::int32_t value);
    void SetMisSN(int slot, int sample, std::int32_t value);
    void SetMisPi(int slot, int sample, std::string_view code);  // ignored from sample 25,000 on
    void SetMisPosition(int slot, int sample, double lat, double lon);
    void SetMisPiList(int slot, int entry, std::string_view text);

    // The count in MisLevel row 0, as the viewer tests it ("has samples" when above 0).
    float SampleCount(int slot) const { return MisLevel(slot, 0); }
    bool HasSamples(int slot) const { return SampleCount(slot) > 0; }
    // Slots 1..410 holding samples, ascending: the all-frequency walks' slots (slot 0 is drawn only
    // on its own).
    std::vector<int> SlotsWithSamples() const;
    // True when the slot's tables have been made (something was stored in it).
    bool HasTables(int slot) const;

    // For the walks: the row of a slot and sample number, nullptr where nothing was stored (all
    // zeros); the code text of a row; the number a code has in the slot, 0 for the empty code and
    // -1 for a code that no row of the slot carries. Bounds are checked as above.
    const FmSampleRow* SampleRow(int slot, int sample) const;
    // The same for a walk over many sample numbers of one slot: Row(n) takes n in 0..50,000
    // unchecked (the caller checks it once).
    struct SlotRows {
        const std::uint32_t* index = nullptr;
        const FmSampleRow* rows = nullptr;
        const FmSampleRow* Row(int sample) const {
            if (!index) return nullptr;
            const std::uint32_t at = index[sample];
            return at ? rows + (at - 1) : nullptr;
        }
    };
    SlotRows RowsOf(int slot) const;
    const std::string& PiText(int slot, const FmSampleRow& row) const;
    std::int64_t PiNumber(int slot, std::string_view code) const;

    // The sample number of the last data line read; the walks visit 1..MisLastSample.
    std::int32_t MisLastSample = 0;

    // Changes with every change of the tables (MisLastSample is a member of its own); a store
    // made anew has a revision no other store had.
    std::uint64_t Revision() const { return revision_; }

    // Empties every table, S/N included (a plain log read after an STC log shows no S/N of the
    // earlier one), and releases their memory. MisLastSample stays.
    void Clear();

    // Bytes held by the slots' tables (code texts counted at their inline size plus what they
    // allocate).
    std::size_t TableBytes() const;

private:
    struct SlotTables;
    SlotTables* Tables(int slot, int sample) const;  // nullptr when not made; checks the bounds
    SlotTables& MakeTables(int slot, int sample);
    FmSampleRow& MakeRow(int slot, int sample);
    std::array<std::unique_ptr<SlotTables>, kFmSlotCount> slots_;
    std::uint64_t revision_;
};

// The code lists of the viewer's RDS-PI box, each sorted as text (the box sorts its entries):
// ticking the frequency filter lists entries 1..100 of the slot's list that are not empty, as
// stored;
std::vector<std::string> PiCodesOfSlot(const FmSampleStore& store, int slot);
// picking a frequency lists entries 1..300 that are not empty and begin with "5";
std::vector<std::string> PiCodesOfPickedFrequency(const FmSampleStore& store, int slot);
// clearing the frequency filter lists, over every slot 1..410 with samples, entries 1..300 with
// their blanks trimmed that are exactly four characters long, each once.
std::vector<std::string> PiCodesOfAllFrequencies(const FmSampleStore& store);

}  // namespace nebw
