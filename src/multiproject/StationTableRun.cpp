#include "multiproject/StationTableRun.h"

#include "core/Interaction.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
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
#include <exception>
#include <optional>

namespace nebw {

namespace {

bool At(const std::vector<bool>& flags, std::size_t i) { return i < flags.size() && flags[i]; }

}  // namespace

double StationWindowScale(const StationRecord& station, int PopThreshold) {
    return OneStationMapScale(station.TxGain, station.TxPowerW, PopThreshold);
}

void Agcom(MpRunContext& c, const StationTableRows& rows, const MpRunHooks& h) {
    MpRunEnd end(c, h, true);
    // The one-station projects saved to tempPrj are flushed to disk once, at the run's end.
    const DeferredFileFlush flushAtEnd;
    const MpRunCalls run(h);
    const auto status = [&](const std::string& text) { run.Status(text); };
    const auto yield = [&] { run.Yield(); };
    std::vector<MpRowMark> marks;  // as last shown
    const auto mark = [&](int row, MpRowMark m) {
        if (marks.size() <= static_cast<std::size_t>(row)) marks.resize(static_cast<std::size_t>(row) + 1, MpRowMark::Plain);
        marks[static_cast<std::size_t>(row)] = m;
        run.Mark(row, m);
    };
    const auto listEnabled = [&](bool enabled) { run.ListEnabled(enabled); };

    std::optional<MunicipalityTable> start = StartMunicipalityTable(c, run);
    if (!start) return;
    MunicipalityTable& table = *start;

    listEnabled(false);
    const std::vector<std::string_view> lines = PlantsTableLines(rows.text);
    yield();

    MpErrorLog log(c.appPath);
    const auto logLine = [&](std::size_t i, const std::string& what) {
        log.Add(i < rows.entries.size() ? rows.entries[i] : std::string(), what);
    };

    // The stations: a listed, checked line of at least two fields whose numbers fit the slot.
    c.map.MapScale = 1000000;
    UnionExtent extent;
    double smax = 0;
    std::vector<std::optional<StationRecord>> station(lines.size());
    std::vector<MapWindow> windows(lines.size());  // each station's own
    int selected = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!At(rows.listed, i) || !At(rows.checked, i) || SplitText(lines[i], ';').size() < 2) continue;
        ++selected;
        try {
            station[i] = PlantStation(lines[i], c.appPath, c.stations.Slot(0));
        } catch (const std::exception& error) {
            mark(static_cast<int>(i), MpRowMark::Failed);
            logLine(i, error.what());
            continue;
        }
        // The window of the station's study: its scale from the gain the pattern file gives, as
        // the one-station set-up reads it after the pattern is loaded into slot 0.
        c.stations.Slot(0) = *station[i];
        LoadAntenna(c.stations, 0, c.appPath, true, c.ui);
        const StationRecord& s = c.stations.Slot(0);
        c.map.MapScale = StationWindowScale(s, c.mp.PopThreshold);
        WidenByMapWindow(extent, s.TxLon, s.TxLat, c.map.MapScale, c.map.MapGridSize);
        SetMapWindowGeometry(windows[i], s.TxLon, s.TxLat, c.map.MapScale, c.map.MapGridSize);
        smax = std::max(smax, c.map.MapScale);
        mark(static_cast<int>(i), MpRowMark::Plain);
    }
    const int total = static_cast<int>(std::count_if(station.begin(), station.end(), [](const auto& s) { return s.has_value(); }));
    if (total == 0) {
        status("");
        listEnabled(true);
        return;
    }

    if (!SizeJoinedMap(extent, smax, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.map, c.tiles,
                       c.refractivity)) {
        c.ui.Message(kMapTooBigMessage);
        listEnabled(true);
        return;
    }
    c.mp.MpPopCaption.clear();
    if (h.showTotals) h.showTotals("", std::string());
    int StationNo = 0;
    bool stopped = false;
    c.studies.StudyRunning = true;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!station[i]) continue;
        if (c.mp.MpRunState > 1) {
            c.mp.MpRunState = 1;
            stopped = true;
            break;
        }
        ++StationNo;
        const int row = static_cast<int>(i);
        mark(row, MpRowMark::Executing);
        yield();

        if (c.tiles) TakeMissingTerrainOf(*c.tiles, windows[i].DemTileWindow());
        c.stations.Slot(0) = *station[i];
        c.stations.AntLoadError.clear();
        LoadAntenna(c.stations, 0, c.appPath, true, c.ui);
        c.stations.Slot(0).TxColour = 0;
        const std::vector<std::string> f = SplitText(lines[i], ';');
        status("Analysing " + std::to_string(StationNo) + " of " + std::to_string(total) + ": " + (f.size() > 2 ? f[2] : std::string()) + "...");
        yield();

        // The antenna file missing is the study's first fault worth a mark; remember it before the
        // study loads other patterns.
        const std::string antennaError = c.stations.AntLoadError;
        const std::size_t failuresBefore = c.project.MpSaveFailures.size();
        std::optional<std::string> population;
        std::string failure;
        CornerFieldFunction field;
        // The study refuses to start while StudyRunning is set: the run clears it around the study.
        c.studies.StudyRunning = false;
        if (c.flows) {
            ProjectFlowState& flows = *c.flows;
            run.Refresh(SetUpOneStationFlow(flows, c.mp.MpFineRes, std::nullopt));
            const StudyFlowOutcome study = RunAreaStudyFlow(flows, StudyToRun::Coverage);
            run.Refresh(study.changes);
            if (study.error == ProjectFlowError::StudyStopped) failure = "Study stopped";
            if (study.population && study.population->count.writeFile) population = study.population->count.csv;
            SaveMultiProjectFile(flows.refs, c.appPath, c.stations.Slot(0).TxStationName, std::nullopt, {},
                                 DerivedValuesToSave(flows));
            c.studies.StudyRunning = true;
            LoadFileOption(flows.refs.options, c.appPath, "option", c.project.PrjService, c.ui);
            field = ProjectCornerField(flows);
        } else {
            MpRunCalls::Call(h.runStudy);
            if (h.saveProject) h.saveProject(c.stations.Slot(0).TxStationName);
            c.studies.StudyRunning = true;
            MpRunCalls::Call(h.loadRunOptions);
            population = ReadFileBytes(JoinPath(c.appPath, kPopulationFileName));
            if (h.cornerField) field = h.cornerField();
        }

        const FieldCellContext cells{c.map, c.stations, field, c.studies.StudyResolution};
        JoinedStoreInput in{cells, c.studies, {0}, StationNo, true};
        in.noTerrain = NoTerrainTest(c.tiles, c.map, c.studies.StudyResolution);
        StoreProjectInJoinedMap(in, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.workers, yield);

        MergeProjectPopulation(
            c, table, true, population, failure, failuresBefore, antennaError, [&](MpRowMark m) { mark(row, m); },
            [&](const std::string& what) { logLine(i, what); });
        yield();
    }

    ShowJoinedMapOnMain(c, h);

    status("Creating demographic matrix...");
    yield();
    const MunicipalityTable::Finished finished = table.Finish(kStationTableHeader);
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (MpRowFailed(marks[i])) {
            const std::vector<std::string> f = i < lines.size() ? SplitText(lines[i], ';') : std::vector<std::string>();
            failed.push_back(f.size() > 2 ? f[2] : i < rows.entries.size() ? rows.entries[i] : std::to_string(i + 1));
        }
    ShowRunTotals(c, h, finished, "Station n. : " + std::to_string(StationNo),
                  MpRunEndStatus(stopped, StationNo, total, selected, failed));
    yield();

    // The save dialog starts beside the table.
    std::string folder = rows.path;
    if (const std::size_t slash = folder.find_last_of("/\\"); slash != std::string::npos) folder.resize(slash);
    SaveRunTable(c, folder, finished.text, log);
}

}  // namespace nebw
