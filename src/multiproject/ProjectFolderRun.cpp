#include "multiproject/ProjectFolderRun.h"

#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/ParallelRows.h"
#include "core/TextFile.h"
#include "multiproject/JoinedMapStore.h"
#include "multiproject/MultiProjectRunSteps.h"
#include "multiproject/MunicipalityTable.h"
#include "project/ProjectFile.h"
#include "project/ProjectState.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>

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

}  // namespace

std::string RecalculatedProjectName(int row, const std::string& file) {
    std::string name = Upper(file);
    const std::size_t at = name.find(".NEB");
    if (at != std::string::npos) name.erase(at, 4);
    return "PRJ" + FormatNumber(row + 1, "0000") + "-" + name;
}

void RunMultiProjectStudy(MpRunContext& c, const MpProjectRows& rows, const MpRunHooks& h) {
    MpRunEnd end(c, h, false);
    // One set of worker threads for every project's studies and storing.
    const KeptRowThreads kept;
    const MpRunCalls run(h);
    const auto status = [&](const std::string& text) { run.Status(text); };
    const auto yield = [&] { run.Yield(); };
    const auto mark = [&](int row, MpRowMark m) { run.Mark(row, m); };
    const int count = static_cast<int>(rows.files.size());
    if (count <= 1) return;
    const auto checked = [&](int i) {
        return static_cast<std::size_t>(i) < rows.checked.size() && rows.checked[static_cast<std::size_t>(i)];
    };
    const auto pathOf = [&](int i) {
        return JoinPath(std::string(TrimBlanks(rows.folder)), rows.files[static_cast<std::size_t>(i)]);
    };

    std::optional<MunicipalityTable> start = StartMunicipalityTable(c, run);
    if (!start) return;
    MunicipalityTable& table = *start;

    run.ListEnabled(false);
    for (int i = 0; i < count; ++i) mark(i, MpRowMark::Plain);
    status("Projects Analysis in progress...");
    yield();

    MpErrorLog log(c.appPath);
    const auto logLine = [&](int i, const std::string& what) { log.Add(Lower(pathOf(i)), what); };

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
        WidenByMapWindow(extent, header.map.MapCentreLon, header.map.MapCentreLat, header.map.MapScale,
                         c.map.MapGridSize);
        smax = std::max(smax, header.map.MapScale);
    }
    if (selected == 0 || std::none_of(readable.begin(), readable.end(), [](bool r) { return r; })) {
        status("");
        run.ListEnabled(true);
        return;
    }

    if (!SizeJoinedMap(extent, smax, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.map, c.tiles,
                       c.refractivity)) {
        c.ui.Message(kMapTooBigMessage);
        run.ListEnabled(true);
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
        MpRunCalls::Call(h.loadRunOptions);

        const std::size_t failuresBefore = c.project.MpSaveFailures.size();
        if (c.mp.MpRecalc) {
            c.studies.StudyResolution = c.mp.MpFineRes ? 1 : 2;
            c.studies.TxCornerGrids.ClearAllButAzimuth();
            MpRunCalls::Call(h.runStudy);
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
        MergeProjectPopulation(
            c, table, false, failuresBefore, c.stations.AntLoadError, [&](MpRowMark result) { mark(i, result); },
            [&](const std::string& what) { logLine(i, what); });
        yield();
    }

    ShowJoinedMapOnMain(c, h);

    // The table, the captions and the file.
    status("Creating total demographic array...");
    yield();
    const MunicipalityTable::Finished finished = table.Finish();
    ShowRunTotals(c, h, finished, "Nr. of Stations: " + std::to_string(stationCount));

    SaveRunTable(c, std::string(TrimBlanks(rows.folder)), finished.text, log);
}

}  // namespace nebw
