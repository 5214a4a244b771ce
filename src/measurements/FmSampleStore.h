#pragma once
// The FM viewer's sample store: what a drive-test log leaves in memory, by frequency slot and
// sample number. Slots are FrequencySlot values 0..410 (87.5..108 MHz in 50 kHz steps), sample
// numbers 0..50,000; sample 0 of MisLevel holds the slot's count of accepted lines, which is what
// tells a frequency with samples from one without.
//
// A slot's tables are made when its first line is stored: a log covers a few dozen frequencies,
// and tables for all 411 slots would take over a gigabyte. A slot without tables reads as zeros
// and empty texts everywhere, as a cleared table would. This store is the FM viewer's alone; the
// DAB viewer keeps its own samples.

#include <cstdint>
#include <array>
#include <memory>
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

    // The sample number of the last data line read; the walks visit 1..MisLastSample.
    std::int32_t MisLastSample = 0;

    // Empties every table, S/N included (a plain log read after an STC log shows no S/N of the
    // earlier one), and releases their memory. MisLastSample stays.
    void Clear();

    // Bytes held by the slots' tables (the code texts counted at their inline size).
    std::size_t TableBytes() const;

private:
    struct SlotTables;
    SlotTables* Tables(int slot, int sample) const;  // nullptr when not made; checks the bounds
    SlotTables& MakeTables(int slot, int sample);
    std::array<std::unique_ptr<SlotTables>, kFmSlotCount> slots_;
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
