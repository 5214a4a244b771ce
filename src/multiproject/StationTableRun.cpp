#include "multiproject/StationTableRun.h"

#include "core/Interaction.h"
#include "core/ParallelRows.h"
#include "core/PixelSurface.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "multiproject/JoinedMapStore.h"
#include "multiproject/MultiProjectRunSteps.h"
#include "multiproject/MunicipalityTable.h"
#include "multiproject/PlantsTable.h"
#include "project/ProjectIO.h"
#include "project/ProjectState.h"
#include "stations/AntennaPatterns.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace nebw {

namespace {

bool At(const std::vector<bool>& flags, std::size_t i) { return i < flags.size() && flags[i]; }

// The table's records by line index, read again through the table's layout; a damaged line has
// none.
std::vector<std::optional<TableRecord>> RecordsByLine(const StationTableRows& rows) {
    PlantsTableListing read = ReadPlantsTable(rows.text, rows.path);
    std::vector<std::optional<TableRecord>> out;
    for (TableRecord& r : read.records) {
        const auto at = static_cast<std::size_t>(r.line - 1);
        if (out.size() <= at) out.resize(at + 1);
        out[at] = std::move(r);
    }
    return out;
}

// The table's stations as the run reads them before it starts.
struct ListedStations {
    int selected = 0;                                // checked lines of two fields or more
    std::vector<std::optional<StationRecord>> station;  // by line: the station, when its line reads
    std::vector<MapWindow> windows;                  // each station's own
    UnionExtent extent;                              // the union of those windows
    double smax = 0;                                 // their largest scale
    int Total() const {
        return static_cast<int>(std::count_if(station.begin(), station.end(), [](const auto& s) { return s.has_value(); }));
    }
};

// The run over the table's lines, phase by phase.
class StationRun {
public:
    StationRun(MpRunContext& c, const StationTableRows& rows, const MpRunHooks& h)
        : c_(c), rows_(rows), h_(h), run_(h), lines_(RecordsByLine(rows)), log_(c.appPath) {
        // Flows without a picture of the caller's would make one of the map's size for each
        // station's study, which nobody sees: the studies paint into a picture without pixels,
        // which keeps their colours and skips what only pixels would show.
        if (!c.flows.surface) picture_ = &runPicture_;
    }
    ~StationRun() {
        if (picture_) c_.flows.surface = nullptr;
    }
    StationRun(const StationRun&) = delete;
    StationRun& operator=(const StationRun&) = delete;
    void Run();

private:
    void Mark(int row, MpRowMark m) {
        if (marks_.size() <= static_cast<std::size_t>(row)) marks_.resize(static_cast<std::size_t>(row) + 1, MpRowMark::Plain);
        marks_[static_cast<std::size_t>(row)] = m;
        run_.Mark(row, m);
    }
    void LogLine(std::size_t i, const std::string& what) {
        log_.Add(i < rows_.entries.size() ? rows_.entries[i] : std::string(), what);
    }
    ListedStations ReadStations();
    void RunStation(std::size_t i, const ListedStations& listed, MunicipalityTable& table);
    void FinishRun(MunicipalityTable& table, const ListedStations& listed);

    MpRunContext& c_;
    const StationTableRows& rows_;
    const MpRunHooks& h_;
    const MpRunCalls run_;
    const std::vector<std::optional<TableRecord>> lines_;  // by line index: the line's record, when it reads
    std::vector<MpRowMark> marks_;  // as last shown
    MpErrorLog log_;
    int stationNo_ = 0;
    bool stopped_ = false;
    PixelSurface runPicture_;  // without pixels
    PixelSurface* picture_ = nullptr;
    // The pattern files read while listing the stations, each read and parsed once for the run
    // while it stays unchanged.
    AntennaPatternCache patterns_;
    // The station's save to tempPrj, written by the file thread while the station is stored. The
    // thread is made last and ends first.
    std::optional<MultiProjectSave> saving_;
    RunFileThread files_;
};

// The stations: a listed, checked line of at least two fields whose numbers fit the slot.
ListedStations StationRun::ReadStations() {
    ListedStations listed;
    listed.station.resize(lines_.size());
    listed.windows.resize(lines_.size());
    c_.map.MapScale = 1000000;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!At(rows_.listed, i) || !At(rows_.checked, i) || !lines_[i]) continue;
        ++listed.selected;
        try {
            listed.station[i] = PlantStation(*lines_[i], c_.appPath, c_.stations.Slot(0));
        } catch (const std::exception& error) {
            Mark(static_cast<int>(i), MpRowMark::Failed);
            LogLine(i, error.what());
            continue;
        }
        // The window of the station's study: its scale from the gain the pattern file gives, as
        // the one-station set-up reads it after the pattern is loaded into slot 0.
        c_.stations.Slot(0) = *listed.station[i];
        LoadAntenna(c_.stations, 0, c_.appPath, true, c_.ui, &patterns_);
        const StationRecord& s = c_.stations.Slot(0);
        c_.map.MapScale = StationWindowScale(s, c_.mp.PopThreshold);
        WidenByMapWindow(listed.extent, s.TxLon, s.TxLat, c_.map.MapScale, c_.map.MapGridSize);
        SetMapWindowGeometry(listed.windows[i], s.TxLon, s.TxLat, c_.map.MapScale, c_.map.MapGridSize);
        listed.smax = std::max(listed.smax, c_.map.MapScale);
        Mark(static_cast<int>(i), MpRowMark::Plain);
    }
    return listed;
}

void StationRun::Run() {
    std::optional<MunicipalityTable> table = StartMunicipalityTable(c_, run_);
    if (!table) return;
    run_.ListEnabled(false);
    run_.Yield();

    const ListedStations listed = ReadStations();
    if (listed.Total() == 0) {
        run_.Status("");
        run_.ListEnabled(true);
        return;
    }
    if (!StartJoinedMap(c_, h_, listed.extent, listed.smax)) return;

    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!listed.station[i]) continue;
        if (c_.mp.MpRunState > 1) {
            c_.mp.MpRunState = 1;
            stopped_ = true;
            break;
        }
        RunStation(i, listed, *table);
    }
    // The joined map is painted into a picture of the map's size when the caller gave none.
    if (picture_) c_.flows.surface = nullptr;
    ShowJoinedMapOnMain(c_, h_);
    FinishRun(*table, listed);
}

// The station of line i in slot 0 set up, studied, counted and saved through the flows, stored,
// and its served municipalities merged into the table.
void StationRun::RunStation(std::size_t i, const ListedStations& listed, MunicipalityTable& table) {
    ++stationNo_;
    const int row = static_cast<int>(i);
    Mark(row, MpRowMark::Executing);
    run_.Yield();

    if (c_.tiles) TakeMissingTerrainOf(*c_.tiles, listed.windows[i].DemTileWindow(), c_.workers);
    c_.stations.Slot(0) = *listed.station[i];
    c_.stations.AntLoadError.clear();
    LoadAntenna(c_.stations, 0, c_.appPath, true, c_.ui, &patterns_);
    c_.stations.Slot(0).TxColour = 0;
    run_.Status("Analysing " + std::to_string(stationNo_) + " of " + std::to_string(listed.Total()) + ": " +
                lines_[i]->fields[2] + "...");
    run_.Yield();

    // The antenna file missing is the study's first fault worth a mark; remember it before the
    // study loads other patterns.
    const std::string antennaError = c_.stations.AntLoadError;
    const std::size_t failuresBefore = c_.project.MpSaveFailures.size();
    std::optional<std::string> population;
    std::string failure;
    // The study refuses to start while StudyRunning is set: the run clears it around the study.
    c_.studies.StudyRunning = false;
    ProjectFlowState& flows = c_.flows;
    // Without a picture of the caller's nothing shows the elevation map: the set-up fills its
    // grids and paints no pixel. The run's picture serves the study alone.
    if (picture_) flows.surface = nullptr;
    run_.Refresh(SetUpOneStationFlow(flows, c_.mp.MpFineRes, std::nullopt));
    if (picture_) flows.surface = picture_;
    const StudyFlowOutcome study = RunAreaStudyFlow(flows, StudyToRun::Coverage);
    run_.Refresh(study.changes);
    if (study.error == ProjectFlowError::StudyStopped) failure = "Study stopped";
    if (study.population && study.population->count.writeFile) population = study.population->count.csv;
    // The save's record is taken now; its files are written from here while the station is stored
    // (nothing writes popol.csv meanwhile) and the outcome taken before the failures are logged.
    saving_ = PrepareMultiProjectSave(flows.refs, c_.appPath, c_.stations.Slot(0).TxStationName,
                                      DerivedValuesToSave(flows));
    const std::uint64_t saved = files_.Start([this] { saving_->Write(); });
    c_.studies.StudyRunning = true;
    LoadFileOption(flows.refs.options, c_.appPath, "option", c_.project.PrjService, c_.ui);
    const CornerFieldFunction field = ProjectCornerField(flows);

    const FieldCellContext cells{c_.map, c_.stations, field, c_.studies.StudyResolution};
    JoinedStoreInput in{cells, c_.studies, {0}, stationNo_, true};
    in.noTerrain = NoTerrainTest(c_.tiles, c_.map, c_.studies.StudyResolution);
    StoreProjectInJoinedMap(in, c_.mp.joined, c_.mp.MpGridSize, c_.mp.JoinedMap, c_.workers, [this] { run_.Yield(); });
    files_.Wait(saved);
    FinishMultiProjectSave(flows.refs, *saving_);
    saving_.reset();

    MergeProjectPopulation(
        c_, table, true, population, failure, failuresBefore, antennaError, [&](MpRowMark m) { Mark(row, m); },
        [&](const std::string& what) { LogLine(i, what); });
    run_.Yield();
}

// The table, the captions and the file.
void StationRun::FinishRun(MunicipalityTable& table, const ListedStations& listed) {
    run_.Status("Creating demographic matrix...");
    run_.Yield();
    const MunicipalityTable::Finished finished = table.Finish(kStationTableHeader);
    std::vector<std::string> failed, overMissingTerrain;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const std::string name = i < lines_.size() && lines_[i] ? lines_[i]->fields[2]
                                 : i < rows_.entries.size()     ? rows_.entries[i]
                                                                : std::to_string(i + 1);
        if (MpRowFailed(marks_[i])) failed.push_back(name);
        if (marks_[i] == MpRowMark::TerrainMissing) overMissingTerrain.push_back(name);
    }
    ShowRunTotals(c_, h_, finished, "Station n. : " + std::to_string(stationNo_),
                  MpRunEndStatus(stopped_, stationNo_, listed.Total(), listed.selected, failed, overMissingTerrain));
    run_.Yield();

    // The save dialog starts beside the table.
    std::string folder = rows_.path;
    if (const std::size_t slash = folder.find_last_of("/\\"); slash != std::string::npos) folder.resize(slash);
    SaveRunTable(c_, folder, finished.text, log_);
}

}  // namespace

double StationWindowScale(const StationRecord& station, int PopThreshold) {
    return OneStationMapScale(station.TxGain, station.TxPowerW, PopThreshold);
}

void Agcom(MpRunContext& c, const StationTableRows& rows, const MpRunHooks& h) {
    MpRunEnd end(c, h, true);
    // One set of worker threads for every station's set-up, study, count and storing.
    const KeptRowThreads kept;
    // The one-station projects saved to tempPrj are flushed to disk once, at the run's end.
    const DeferredFileFlush flushAtEnd;
    StationRun(c, rows, h).Run();
}

}  // namespace nebw
