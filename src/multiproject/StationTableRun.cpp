#include "multiproject/StationTableRun.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "multiproject/JoinedMapStore.h"
#include "multiproject/MunicipalityTable.h"
#include "multiproject/PlantsTable.h"
#include "project/ProjectIO.h"
#include "project/ProjectState.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace nebw {

namespace {

// Every end of the run: the station run over, the commands back, the run state idle.
class StationRunEnd {
public:
    StationRunEnd(MpRunContext& c, const MpRunHooks& h) : c_(c), h_(h) { c_.mp.MpStationRun = true; }
    ~StationRunEnd() {
        c_.mp.MpStationRun = false;
        c_.mp.MpRunState = 0;
        c_.studies.StudyRunning = false;
        if (h_.finished) h_.finished();
    }
    StationRunEnd(const StationRunEnd&) = delete;
    StationRunEnd& operator=(const StationRunEnd&) = delete;

private:
    MpRunContext& c_;
    const MpRunHooks& h_;
};

void Call(const std::function<void()>& f) {
    if (f) f();
}

bool At(const std::vector<bool>& flags, std::size_t i) { return i < flags.size() && flags[i]; }

}  // namespace

double StationWindowScale(const StationRecord& station, int PopThreshold) {
    return OneStationMapScale(station.TxGain, station.TxPowerW, PopThreshold);
}

void Agcom(MpRunContext& c, const StationTableRows& rows, const MpRunHooks& h) {
    StationRunEnd end(c, h);
    const auto status = [&](const std::string& text) {
        if (h.status) h.status(text);
    };
    const auto yield = [&] { Call(h.yield); };
    const auto mark = [&](int row, MpRowMark m) {
        if (h.markRow) h.markRow(row, m);
    };
    const auto listEnabled = [&](bool enabled) {
        if (h.listEnabled) h.listEnabled(enabled);
    };

    c.view.MapContentKind = MapContentKind::Nothing;
    status("Perform Initial Setting...");
    if (!FileExists(c.DbDemographicPath)) {
        c.ui.Message(kNoDemographicFileMessage);
        return;
    }
    const auto demographic = ReadFileBytes(c.DbDemographicPath);
    MunicipalityTable table = MunicipalityTable::FromDemographicText(demographic ? *demographic : std::string());

    listEnabled(false);
    const std::vector<std::string_view> lines = PlantsTableLines(rows.text);
    yield();

    std::string logText;
    const std::string logPath = JoinPath(c.appPath, kLogErrorFileName);
    const auto logLine = [&](std::size_t i, const std::string& what) {
        logText += "PROJECT: " + (i < rows.entries.size() ? rows.entries[i] : std::string()) + "\t " + what + "\r\n";
        try {
            ReplaceFileContents(logPath, logText);
        } catch (const std::exception&) {
            // A log held by another program stays as it was; the run goes on.
        }
    };

    // The stations: a listed, checked line of at least two fields whose numbers fit the slot.
    c.map.MapScale = 1000000;
    UnionExtent extent;
    double smax = 0;
    std::vector<std::optional<StationRecord>> station(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!At(rows.listed, i) || !At(rows.checked, i) || SplitText(lines[i], ';').size() < 2) continue;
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
        MapWindow window;
        const int N = c.map.MapGridSize;
        SetMapWindowGeometry(window, s.TxLon, s.TxLat, c.map.MapScale, N);
        extent.Widen(PixelToGeo(window, 0, N).lon, PixelToGeo(window, N, N).lon, PixelToGeo(window, N / 2.0, 0).lat,
                     PixelToGeo(window, N / 2.0, N).lat);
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
    c.studies.StudyRunning = true;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (c.mp.MpRunState > 1) {
            c.mp.MpRunState = 1;
            break;
        }
        if (!station[i]) continue;
        ++StationNo;
        const int row = static_cast<int>(i);
        mark(row, MpRowMark::Executing);
        yield();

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
        // The study sets StudyRunning itself and refuses to start while it is set.
        c.studies.StudyRunning = false;
        Call(h.runStudy);
        if (h.saveProject) h.saveProject(c.stations.Slot(0).TxStationName);
        c.studies.StudyRunning = true;
        Call(h.loadRunOptions);

        const CornerFieldFunction field = h.cornerField ? h.cornerField() : CornerFieldFunction{};
        const FieldCellContext cells{c.map, c.stations, field, c.studies.StudyResolution};
        JoinedStoreInput in{cells, c.studies, {0}, StationNo, true};
        StoreProjectInJoinedMap(in, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.workers, yield);

        bool fault = false;
        const auto popol = ReadFileBytes(JoinPath(c.appPath, kPopulationFileName));
        if (popol) {
            table.MergeStationPopulation(*popol, c.mp.PopThreshold);
        } else {
            fault = true;
            logLine(i, std::string("Unable to find demographic file ") + kPopulationFileName);
        }
        for (std::size_t k = failuresBefore; k < c.project.MpSaveFailures.size(); ++k) {
            fault = true;
            logLine(i, "Save failed: " + c.project.MpSaveFailures[k]);
        }
        if (!antennaError.empty()) {
            mark(row, MpRowMark::AntennaError);
            logLine(i, "Unable to find Antenna file " + antennaError);
        } else {
            mark(row, fault ? MpRowMark::Failed : MpRowMark::Done);
        }
        yield();
    }

    // The joined map on the main map.
    c.studies.StudyRunning = true;
    Call(h.closeMapState);
    c.studies.StudyRunning = false;
    Call(h.drawJoinedMap);
    c.view.MapShown = false;
    c.view.MapDemLoaded = false;
    c.studies.TxCornerGrids.ClearAllButAzimuth();
    c.view.PopStale = true;
    c.view.MapContentKind = MapContentKind::MultiProjectMap;

    status("Creating demographic matrix...");
    yield();
    const MunicipalityTable::Finished finished = table.Finish(kStationTableHeader);
    c.mp.MpPopCaption = finished.caption;
    const std::string notes = "Demographic reference: " + c.DbDemographicPath + "\r\nCoverd Population: " +
                              NumberText(finished.servedPopulation) + "\r\nStation n. : " + std::to_string(StationNo);
    if (h.showTotals) h.showTotals(finished.caption, notes);
    yield();
    Call(h.restoreWindow);
    status("Study completed !!");
    yield();

    // The save dialog starts beside the table.
    std::string folder = rows.path;
    if (const std::size_t slash = folder.find_last_of("/\\"); slash != std::string::npos) folder.resize(slash);
    const auto chosen = c.ui.ChooseSaveFile("", JoinPath(folder, "*.CSV"), {{"File CSV", {"*.csv"}}});
    if (!chosen || chosen->empty()) return;
    try {
        ReplaceFileContents(*chosen, finished.text);
    } catch (const std::exception&) {
        // A table held open by another program is left unwritten without a message.
        return;
    }
    c.ui.OpenWithDefaultProgram(*chosen);
    if (!logText.empty() && FileExists(logPath)) c.ui.OpenWithDefaultProgram(logPath);
}

}  // namespace nebw
