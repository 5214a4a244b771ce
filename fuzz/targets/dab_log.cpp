// The DAB receiver log reader and the viewer's options line. Any text reads without an exception:
// a log that lacks fields ends as a load error, and the drawing of whatever was stored keeps to
// the store's bounds and the export table's. An options line that reads writes back to a line
// that reads the same.
#include "FuzzSupport.h"
#include "core/MapWindow.h"
#include "core/TextFile.h"
#include "measurements/DabLogReader.h"
#include "measurements/DabMapDrawing.h"
#include "measurements/DabMapOptions.h"

#include <string>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    DabSampleSet store;
    const DabLogLoad load = ReadDabLog(text, store);
    // Line ends and a byte-order mark change nothing of what is loaded.
    for (const std::string& variant : fuzz::LineEndVariants(text)) {
        DabSampleSet other;
        const DabLogLoad again = ReadDabLog(variant, other);
        fuzz::Check(again.outcome == load.outcome && again.sampleCount == load.sampleCount &&
                        other.SampleCount == store.SampleCount,
                    "line ends change nothing loaded");
    }
    fuzz::Check(store.SampleCount >= 0 && store.SampleCount <= DabSampleSet::kLastSample, "sample count in bounds");
    fuzz::Check(load.outcome != DabLoadOutcome::Loaded || load.sampleCount, "a load sets the sample count");
    fuzz::Check(load.outcome != DabLoadOutcome::NotCorrect || store.SampleCount == 0,
                "a refused log leaves the store as it was");
    fuzz::Check(load.outcome != DabLoadOutcome::Loaded || *load.sampleCount > 0, "a loaded log has a sample");
    fuzz::Check(!load.centred || (load.MapScale >= 10 && load.MapScale <= 5000000), "map scale in bounds");

    MapWindow map;
    SetMapWindowGeometry(map, 15.6 * 3600, 38.2 * 3600, 50000, 200);
    DabViewControls c;
    c.FileCk = load.FileCk;
    if (load.ensembleEntries) c.eidEntries = *load.ensembleEntries;
    if (load.tiiEntries) c.tiiEntries = *load.tiiEntries;
    for (const bool best : {false, true}) {
        c.BsEna = best;
        c.display = best ? DabDisplay::TII : DabDisplay::PWR;
        c.tiiIndex = c.tiiEntries.empty() ? -1 : static_cast<int>(c.tiiEntries.size()) - 1;
        const DabDrawing d = DrawDabMeasurements(store, c, map, 4.0, {});
        fuzz::Check(d.rows.DabMapRowCount() <= DabMapRows::DabMapRowCapacity, "export rows within the table");
        fuzz::Check(d.DabDrawnCount >= d.rows.DabMapRowCount(), "a row per drawn sample at most");
    }

    fuzz::CheckLineEndsAlike(text, [](const std::string& t) { return ParseDabMapOptions(t); });
    if (const auto options = ParseDabMapOptions(text)) {
        const auto again = ParseDabMapOptions(Utf8ToCp1252(DabMapOptionsLine(*options)));
        bool plain = true;
        for (const std::string* t : {&options->sens, &options->kc}) plain = plain && t->find_first_of(";\r\n") == std::string::npos;
        for (const auto& t : options->Tv) plain = plain && t.find_first_of(";\r\n") == std::string::npos;
        for (const auto& t : options->TvL) plain = plain && t.find_first_of(";\r\n") == std::string::npos;
        if (plain) fuzz::Check(again && *again == *options, "an options line writes back to the same options");
    }
    return 0;
}
