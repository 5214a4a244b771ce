#include "multiproject/ProjectFolderRun.h"

#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/ParallelRows.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "multiproject/JoinedMapStore.h"
#include "multiproject/MunicipalityTable.h"
#include "project/ProjectFile.h"
#include "project/ProjectState.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace nebw {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string WithoutExtension(const std::string& file) {
    return file.size() > 4 ? file.substr(0, file.size() - 4) : std::string();
}

// The run's end, whichever way it goes: the commands back, the run state idle.
class RunEnd {
public:
    RunEnd(MpRunContext& c, const MpRunHooks& h) : c_(c), h_(h) {}
    ~RunEnd() {
        c_.mp.MpRunState = 0;
        c_.studies.StudyRunning = false;
        if (h_.finished) h_.finished();
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    MpRunContext& c_;
    const MpRunHooks& h_;
};

// LogError.txt, rewritten whole at each line through a temporary file.
class ErrorLog {
public:
    explicit ErrorLog(std::string path) : path_(std::move(path)) {}
    void Add(const std::string& line) {
        text_ += line + "\r\n";
        try {
            ReplaceFileContents(path_, text_);
        } catch (const std::exception&) {
            // A log held by another program stays as it was; the run goes on.
        }
    }
    bool Written() const { return !text_.empty() && FileExists(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string text_;
};

void Call(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

std::string RecalculatedProjectName(int row, const std::string& file) {
    std::string name = Upper(file);
    const std::size_t at = name.find(".NEB");
    if (at != std::string::npos) name.erase(at, 4);
    return "PRJ" + FormatNumber(row + 1, "0000") + "-" + name;
}

void RunMultiProjectStudy(MpRunContext& c, const MpProjectRows& rows, const MpRunHooks& h) {
    RunEnd end(c, h);
    // One set of worker threads for every project's studies and storing.
    const KeptRowThreads kept;
    const auto status = [&](const std::string& text) {
        if (h.status) h.status(text);
    };
    const auto yield = [&] { Call(h.yield); };
    const auto mark = [&](int row, MpRowMark m) {
        if (h.markRow) h.markRow(row, m);
    };
    const int count = static_cast<int>(rows.files.size());
    if (count <= 1) return;
    const auto checked = [&](int i) {
        return static_cast<std::size_t>(i) < rows.checked.size() && rows.checked[static_cast<std::size_t>(i)];
    };
    const auto pathOf = [&](int i) {
        return JoinPath(std::string(TrimBlanks(rows.folder)), rows.files[static_cast<std::size_t>(i)]);
    };

    c.view.MapContentKind = MapContentKind::Nothing;
    status("Perform Initial Setting...");
    if (!FileExists(c.DbDemographicPath)) {
        c.ui.Message(kNoDemographicFileMessage);
        return;
    }
    const auto demographic = ReadFileBytes(c.DbDemographicPath);
    MunicipalityTable table = MunicipalityTable::FromDemographicText(demographic ? *demographic : std::string());

    if (h.listEnabled) h.listEnabled(false);
    for (int i = 0; i < count; ++i) mark(i, MpRowMark::Plain);
    status("Projects Analysis in progress...");
    yield();

    ErrorLog log(JoinPath(c.appPath, kLogErrorFileName));
    const auto logLine = [&](int i, const std::string& what) {
        log.Add("PROJECT: " + Lower(pathOf(i)) + "\t " + what);
    };

    // The union of the checked projects' windows and the largest scale.
    UnionExtent extent;
    double smax = 0;
    int selected = 0;
    std::vector<bool> readable(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        if (!checked(i)) continue;
        ++selected;
        ProjectHeader header;
        try {
            const auto bytes = ReadFileBytes(pathOf(i));
            if (!bytes) throw std::runtime_error("File not found");
            header = DecodeProjectHeader(*bytes);
        } catch (const std::exception& error) {
            mark(i, MpRowMark::Failed);
            logLine(i, std::string("Unable to open the project: ") + error.what());
            continue;
        }
        readable[static_cast<std::size_t>(i)] = true;
        MapWindow window;
        const int N = c.map.MapGridSize;
        SetMapWindowGeometry(window, header.map.MapCentreLon, header.map.MapCentreLat, header.map.MapScale, N);
        extent.Widen(PixelToGeo(window, 0, N).lon, PixelToGeo(window, N, N).lon, PixelToGeo(window, N / 2.0, 0).lat,
                     PixelToGeo(window, N / 2.0, N).lat);
        smax = std::max(smax, header.map.MapScale);
    }
    if (selected == 0 || std::none_of(readable.begin(), readable.end(), [](bool r) { return r; })) {
        status("");
        if (h.listEnabled) h.listEnabled(true);
        return;
    }

    if (!SizeJoinedMap(extent, smax, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.map, c.tiles,
                       c.refractivity)) {
        c.ui.Message(kMapTooBigMessage);
        if (h.listEnabled) h.listEnabled(true);
        return;
    }

    const int m = static_cast<int>(std::count(readable.begin(), readable.end(), true));
    c.mp.MpPopCaption.clear();
    if (h.showTotals) h.showTotals("", std::string());
    int processed = 0;
    int stationCount = 0;
    int nextStation = 1;
    c.studies.StudyRunning = true;

    for (int i = 0; i < count; ++i) {
        if (c.mp.MpRunState >= 2) {
            c.mp.MpRunState = 1;
            break;
        }
        if (!readable[static_cast<std::size_t>(i)]) continue;
        const std::string& file = rows.files[static_cast<std::size_t>(i)];
        const std::string name = WithoutExtension(file);
        ++processed;
        stationCount += static_cast<std::size_t>(i) < rows.txCounts.size() ? rows.txCounts[static_cast<std::size_t>(i)] : 0;
        mark(i, MpRowMark::Executing);
        yield();
        const std::string head = "Proj. " + std::to_string(processed) + " of " + std::to_string(m) + ": ";
        status(head + name + "...");
        yield();

        c.project.PrjPath = pathOf(i);
        c.studies.StudyRunning = true;
        c.stations.AntLoadError.clear();
        if (!h.openProject || !h.openProject()) {
            mark(i, MpRowMark::Failed);
            logLine(i, "Unable to open the project");
            yield();
            continue;
        }
        Call(h.loadRunOptions);

        const std::size_t failuresBefore = c.project.MpSaveFailures.size();
        if (c.mp.MpRecalc) {
            c.studies.StudyResolution = c.mp.MpFineRes ? 1 : 2;
            c.studies.TxCornerGrids.ClearAllButAzimuth();
            Call(h.runStudy);
            if (h.saveProject) h.saveProject(RecalculatedProjectName(i, file));
        }

        status(head + "Storing in MultiProject...");
        std::vector<int> wanted;
        for (int t = 0; t <= c.stations.TxLast && t < 20; ++t)
            if (c.studies.columns.txEnable[static_cast<std::size_t>(t)] &&
                !c.studies.columns.txInterf[static_cast<std::size_t>(t)])
                wanted.push_back(t);
        const CornerFieldFunction field = h.cornerField ? h.cornerField() : CornerFieldFunction{};
        const FieldCellContext cells{c.map, c.stations, field, c.studies.StudyResolution};
        JoinedStoreInput in{cells, c.studies, wanted, nextStation};
        nextStation += static_cast<int>(wanted.size());
        StoreProjectInJoinedMap(in, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.workers, yield);

        status(head + "Demographic analysis...");
        yield();
        bool fault = false;
        const auto popol = ReadFileBytes(JoinPath(c.appPath, kPopulationFileName));
        if (popol) {
            table.MergePopulation(*popol, c.mp.PopThreshold);
        } else {
            fault = true;
            logLine(i, std::string("Unable to find demographic file ") + kPopulationFileName);
        }
        for (std::size_t f = failuresBefore; f < c.project.MpSaveFailures.size(); ++f) {
            fault = true;
            logLine(i, "Save failed: " + c.project.MpSaveFailures[f]);
        }
        if (!c.stations.AntLoadError.empty()) {
            mark(i, MpRowMark::AntennaError);
            logLine(i, "Unable to find Antenna file " + c.stations.AntLoadError);
        } else {
            mark(i, fault ? MpRowMark::Failed : MpRowMark::Done);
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

    // The table, the captions and the file.
    status("Creating total demographic array...");
    yield();
    const MunicipalityTable::Finished finished = table.Finish();
    c.mp.MpPopCaption = finished.caption;
    const std::string notes = "Demographic reference: " + c.DbDemographicPath + "\r\nCoverd Population: " +
                              NumberText(finished.servedPopulation) + "\r\nNr. of Stations: " +
                              std::to_string(stationCount);
    if (h.showTotals) h.showTotals(finished.caption, notes);
    yield();
    Call(h.restoreWindow);
    status("Study completed !!");

    const auto chosen = c.ui.ChooseSaveFile("", JoinPath(std::string(TrimBlanks(rows.folder)), "*.CSV"),
                                            {{"File CSV", {"*.csv"}}});
    if (!chosen || chosen->empty()) return;
    try {
        ReplaceFileContents(*chosen, finished.text);
    } catch (const std::exception&) {
        // A table held open by another program is left unwritten without a message.
        return;
    }
    c.ui.OpenWithDefaultProgram(*chosen);
    if (log.Written()) c.ui.OpenWithDefaultProgram(log.Path());
}

}  // namespace nebw
