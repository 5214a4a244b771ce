// Opening a project file: the chosen file is read and checked whole before anything of the program
// changes, so a refused file changes nothing the caller holds; a read one is the decoder's record
// and goes into the program state. The population file beside it is read too.
#include "FuzzSupport.h"
#include "core/MapWindow.h"
#include "mapview/MapViewState.h"
#include "project/ProjectFlows.h"
#include "project/ProjectIO.h"
#include "project/ProjectState.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <memory>
#include <optional>
#include <utility>

using namespace nebw;

namespace {

struct Pieces {
    OptionSet options;
    StationSlots stations;
    MapWindow map;
    MapViewState view;
    Settings settings;
    ProjectState project;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    ProjectStateRefs Refs() { return {options, stations, map, view, settings, project, *studies}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    try {
        (void)ParseProjectPopulation(bytes);
    } catch (const ProjectCodecError&) {
    }
    // Line ends and a byte-order mark change nothing of the population read (its bytes are kept
    // as they stand). A seed the size of a shipped project is read once: five reads of it outlast
    // the time limit.
    if (size <= 8 * 1024) fuzz::CheckLineEndsAlike(bytes, [](const std::string& text) {
        try {
            const auto pop = ParseProjectPopulation(text);
            return pop ? std::optional(std::make_pair(pop->total, pop->towns)) : std::nullopt;
        } catch (const ProjectCodecError&) {
            return std::optional<std::pair<double, int>>(std::make_pair(-1.0, -1));
        }
    });

    fuzz::FreshFolder("projects");
    const std::string path = fuzz::WriteScratch("projects/fuzz.NEB", bytes);
    fuzz::WriteScratch("projects/fuzz.csv", "Header\r\na,b,c,d,e,f,120\r\n");
    const ProjectOpenOutcome outcome = ReadChosenProject(path, "Open... ");
    std::optional<ProjectRecord> decoded;
    bool usable = false;  // decoded, and every transmitter has a power and frequency a study can use
    try {
        decoded = DecodeProject(bytes);
        CheckProjectStations(decoded->header);
        usable = true;
    } catch (const ProjectCodecError&) {
    }
    switch (outcome.status) {
    case ProjectOpenStatus::Failed:
        fuzz::Check(!usable, "a file the decoder takes, with usable stations, opens");
        fuzz::Check(outcome.message.rfind("Open... ", 0) == 0 || outcome.message.rfind("OpenProject... ", 0) == 0,
                    "a refused project says so: " + outcome.message);
        return 0;
    case ProjectOpenStatus::Obsolete:
        fuzz::Check(!decoded && !bytes.empty() && bytes[0] == '*', "only the record-based format is obsolete");
        return 0;
    case ProjectOpenStatus::Read:
        break;
    }
    fuzz::Check(usable && *decoded == outcome.loaded.record, "the opened record is the decoder's");
    static Pieces pieces;
    ProjectStateRefs refs = pieces.Refs();
    ApplyProjectRecord(outcome.loaded, refs);
    fuzz::Check(pieces.stations.TxLast == outcome.loaded.record.header.TxLast, "the opened slots are in place");
    return 0;
}
