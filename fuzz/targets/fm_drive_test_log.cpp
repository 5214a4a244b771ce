// FM drive-test logs: any bytes either end with a numbered error or leave a store whose counts,
// code lists and last sample number keep their ranges; a read with accepted lines fits a route
// centred inside the accepted box, at most 5,000 km wide.
#include "FuzzSupport.h"
#include "measurements/FmDriveTestLog.h"

#include <cmath>
#include <string>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FmSampleStore store;
    DriveTestLogRead read;
    bool failed = false;
    try {
        read = ReadDriveTestLog(fuzz::Bytes(data, size), store);
    } catch (const DriveTestLogError& e) {
        fuzz::Check(e.Number() == kErrSubscript || e.Number() == kErrOverflow || e.Number() == kErrPastEnd,
                    "a failed read names its error");
        failed = true;
    }
    fuzz::Check(store.MisLastSample >= 0 && store.MisLastSample <= kFmLastSampleNumber, "the last sample is a row");
    double counted = 0;
    for (int k = 0; k <= kFmLastSlot; ++k) {
        const float count = store.SampleCount(k);
        fuzz::Check(count >= 0 && count == std::floor(count), "a slot's count is a whole number");
        counted += count;
        const int codes = std::stoi("0" + store.MisPiList(k, 0));
        fuzz::Check(codes >= 0 && codes <= kFmPiListLast, "a code list stays within its 500 entries");
        fuzz::Check(store.HasTables(k) == (count > 0), "tables are made for accepted lines only");
    }
    if (failed) return 0;
    // Line ends and a byte-order mark change nothing of what is read.
    for (const std::string& variant : fuzz::LineEndVariants(fuzz::Bytes(data, size))) {
        FmSampleStore other;
        try {
            const DriveTestLogRead again = ReadDriveTestLog(variant, other);
            fuzz::Check(again.extent.count == read.extent.count && again.damaged.count == read.damaged.count &&
                            again.damaged.first == read.damaged.first,
                        "line ends change nothing read");
        } catch (const DriveTestLogError&) {
            fuzz::Check(false, "line ends change nothing read");
        }
    }
    fuzz::Check(counted == static_cast<double>(read.extent.count), "every accepted line is counted in its slot");
    fuzz::Check(static_cast<int>(LoggedFrequencies(store).size()) ==
                    static_cast<int>(store.SlotsWithSamples().size()) + (store.HasSamples(0) ? 1 : 0),
                "the frequency list names the slots with samples");
    if (read.extent.count == 0) return 0;
    const RouteFit fit = FitRoute(read.extent);
    fuzz::Check(fit.MapCentreLat > 90000 && fit.MapCentreLat < 180000 && fit.MapCentreLon > 14400 &&
                    fit.MapCentreLon < 72000,
                "the centre lies in the accepted box");
    fuzz::Check(fit.MapScale > 0 && fit.MapScale <= kRouteFitMaxScale, "the width is a zoom the map can show");
    return 0;
}
