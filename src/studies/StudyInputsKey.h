#pragma once
// What a painted study, and the population counted from it, were computed from: every field input
// of the transmitters taking part (the corner keys of slots 0..TxLast), the study settings, the
// study step, the thresholds and the municipality table the count reads. A painted study and a
// count carry the key of their inputs; whoever shows, counts again or saves them compares it with
// the key of now.

#include "core/MapContentKind.h"
#include "startup/OptionFiles.h"
#include "studies/CornerKeys.h"
#include "studies/StudySettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nebw {

struct StudyState;

struct StudyInputsKey {
    std::vector<CornerKey> transmitters;  // slots 0..TxLast
    StudySelection selection;       // enables, interferers and the study options
    int StudyResolution = 2;
    LevelScaleTable levels;
    bool PropStudyOnSea = false;
    CofdmParameterSet cofdm;
    std::string demography;         // the municipality table the count reads
    std::int16_t PopThreshold = 0;  // the multi-project threshold

    bool operator==(const StudyInputsKey&) const = default;
};

struct StudyInputsOfNow {
    const FieldContext& field;
    std::uint64_t ownCurveLoads = 0;
    int TxLast = 0;
    const StudyState& studies;
    const OptionSet& options;       // thresholds, study on sea, COFDM parameters
    const std::string& demography;
    std::int16_t PopThreshold = 0;
};

StudyInputsKey StudyInputsKeyOf(const StudyInputsOfNow& now);

// What a count of the served population reads of a study's inputs: all of them but the colours
// of the classes, which paint the map and serve nobody.
StudyInputsKey PopulationKeyOf(StudyInputsKey study);

// What a save may write of the derived values in memory: the corners of each slot and the covered
// population, each only when computed from the inputs the file stores.
struct SavedDerivedValues {
    std::vector<bool> cornersCurrent;  // by slot 0..TxLast; a slot beyond is not current
    bool populationCurrent = false;

    bool CornersCurrent(int slot) const {
        return slot >= 0 && static_cast<std::size_t>(slot) < cornersCurrent.size() &&
               cornersCurrent[static_cast<std::size_t>(slot)];
    }
};

}  // namespace nebw
