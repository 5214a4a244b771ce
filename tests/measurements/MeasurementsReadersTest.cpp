// The measurements readers in the registry of the damage sweep: the FM drive-test log and both
// layouts of the DAB receiver log, each on the log the program folder ships, the log merge reading
// them as File 2, and the DAB viewer's options file.

#include "support/ReaderEntries.h"
#include "support/ReaderSweep.h"

#include "measurements/DabLogReader.h"
#include "measurements/DabMapOptions.h"
#include "measurements/FmDriveTestLog.h"
#include "measurements/LogMerge.h"

#include <filesystem>

#include <optional>
#include <sstream>

namespace nebw::test {

namespace {

// Every sample of every slot, as the viewers walk them.
std::string FmTaken(const FmSampleStore& store) {
    std::ostringstream out;
    out.precision(12);
    for (const int slot : store.SlotsWithSamples()) {
        out << slot << ':' << store.MisLevel(slot, 0) << ';';
        for (int n = 1; n <= store.MisLastSample; ++n) {
            if (store.MisLevel(slot, n) == 0 && store.MisLat(slot, n) == 0) continue;
            out << n << ' ' << store.MisLevel(slot, n) << ' ' << store.MisCenter(slot, n) << ' ' << store.MisSN(slot, n)
                << ' ' << store.MisPi(slot, n) << ' ' << store.MisLat(slot, n) << ' ' << store.MisLon(slot, n) << ';';
        }
    }
    out << "last " << store.MisLastSample;
    return out.str();
}

ReaderOutcome ReadFm(const std::string& path) {
    ReaderOutcome r;
    // The viewer reads into a store of its own and takes it only when the log was read.
    FmSampleStore fresh;
    try {
        const DriveTestLogRead read = ReadDriveTestLogFile(path, fresh);
        if (!read.refusal.empty()) {
            r.refused = true;
            r.message = read.refusal;
            r.kept = fresh.SlotsWithSamples().empty();
            return r;
        }
        r.message = DamagedLinesMessage(path, read.damaged);
        r.records = static_cast<int>(read.extent.count);
    } catch (const DriveTestLogError& e) {
        r.refused = true;
        r.message = DriveTestLogMessage(e) + "\n" + FileNameOf(path);
        return r;
    }
    r.taken = FmTaken(fresh);
    return r;
}

std::string DabTaken(const DabSampleSet& store, const std::optional<std::vector<std::string>>& entries) {
    std::ostringstream out;
    out.precision(12);
    out << store.SampleCount << ';';
    if (entries)
        for (const std::string& e : *entries) out << e << ';';
    for (int n = 1; n <= store.SampleCount && n <= DabSampleSet::kLastSample; ++n) {
        for (int e = 0; e <= 3; ++e) {
            if (store.SampleLat(n, e) == 0) continue;
            out << n << ' ' << e << ' ' << store.SampleLat(n, e) << ' ' << store.SampleLon(n, e) << ' '
                << store.SampleField(n, e) << ' ' << store.SampleCnr(n, e) << ' ' << store.SampleMer(n, e);
            for (int t = 0; t < kDabTiiListSize; ++t)
                if (!store.SampleTiiCode(n, e, t).empty())
                    out << ' ' << store.SampleTiiCode(n, e, t) << '=' << store.SampleTiiValue(n, e, t);
            out << ';';
        }
    }
    return out.str();
}

// The viewer's store holds the good log; the damaged one is then loaded over it.
ReaderOutcome ReadDab(const std::string& goodPath, const std::string& path) {
    DabSampleSet store;
    const DabLogLoad good = ReadDabLogFile(goodPath, store);
    const std::string before = DabTaken(store, good.ensembleEntries);
    ReaderOutcome r;
    const DabLogLoad load = ReadDabLogFile(path, store);
    if (load.outcome == DabLoadOutcome::NotCorrect || load.outcome == DabLoadOutcome::NoEnsemble ||
        load.outcome == DabLoadOutcome::ReadError) {
        r.refused = true;
        r.message = load.message;
        r.kept = DabTaken(store, good.ensembleEntries) == before;
        return r;
    }
    r.message = DamagedLinesMessage(path, load.damaged);
    r.records = load.records;
    r.taken = DabTaken(store, load.ensembleEntries);
    return r;
}

// The merge of the good log (File 1) and the file at `path` (File 2) over the output of a merge of
// the good log with itself; a refused merge must leave that output as it was.
ReaderOutcome ReadMerge(const std::string& service, const std::string& goodPath, const std::string& path) {
    const std::string out = (std::filesystem::path(goodPath).parent_path() / "merged.txt").string();
    MergeLogFiles(service, goodPath, goodPath, out);
    const std::optional<std::string> before = ReadFileBytes(out);
    ReaderOutcome r;
    try {
        const LogMergeOutcome outcome = MergeLogFiles(service, goodPath, path, out);
        r.message = outcome.Message(goodPath, path);
    } catch (const LogMergeError& e) {
        r.refused = true;
        r.message = e.what();
        r.kept = ReadFileBytes(out) == before;
        return r;
    }
    r.taken = ReadFileBytes(out).value_or("");
    r.records = static_cast<int>(LogMergeLines(r.taken).size());
    return r;
}

// The viewer's boxes hold the good file's options; a file that is refused leaves them.
ReaderOutcome ReadOptions(const std::string& goodPath, const std::string& path) {
    const DabMapOptions good = ReadDabMapOptionsFile(goodPath).options.value_or(DabMapOptions{});
    DabMapOptions boxes = good;
    ReaderOutcome r;
    const DabMapOptionsRead read = ReadDabMapOptionsFile(path);
    if (!read.options) {
        r.refused = true;
        r.message = read.refusal;
        r.kept = boxes == good;
        return r;
    }
    boxes = *read.options;
    r.records = 1;
    r.taken = DabMapOptionsLine(boxes);
    return r;
}

}  // namespace

std::vector<ReaderEntry> MeasurementsReaders() {
    std::vector<ReaderEntry> entries;

    ReaderEntry fm;
    fm.layout = "FM drive-test log";
    fm.sample = ShippedSample("misure/stc-messina-taormina.txt");
    fm.fileName = "stc-messina-taormina.txt";
    fm.line = 3;  // the first data line of an STC log
    fm.separator = '\t';
    fm.numberField = 1;  // the level
    fm.read = [](const std::string&, const std::string& path) { return ReadFm(path); };
    entries.push_back(fm);

    ReaderEntry qirx;
    qirx.layout = "DAB receiver log";
    qirx.sample = ShippedSample("misure/qirx-messina-milazzo-1.txt");
    qirx.fileName = "qirx-messina-milazzo-1.txt";
    qirx.line = 7;  // the second transmitter heard at the first time stamp
    qirx.separator = '\t';
    qirx.numberField = 11;  // that transmitter's C/N
    qirx.read = ReadDab;
    entries.push_back(qirx);

    ReaderEntry plain;
    plain.layout = "DAB plain log";
    plain.sample = ShippedSample("misure/plain-messina-torrefaro.txt");
    plain.fileName = "plain-messina-torrefaro.txt";
    plain.line = 2;
    plain.separator = '\t';
    plain.numberField = 4;  // the level
    plain.read = ReadDab;
    entries.push_back(plain);

    // The merge reads each log as its viewer does: the same lines, File 2 the damaged one.
    ReaderEntry fmMerge = fm;
    fmMerge.layout = "FM drive-test log (merge)";
    fmMerge.read = [](const std::string& goodPath, const std::string& path) { return ReadMerge("RADIO", goodPath, path); };
    // The logger may write further columns; the merge copies them with the line, as the viewer
    // reads past them.
    fmMerge.readAsWritten = {"an extra field"};
    entries.push_back(fmMerge);

    ReaderEntry dabMerge = qirx;
    dabMerge.layout = "DAB receiver log (merge)";
    dabMerge.read = [](const std::string& goodPath, const std::string& path) {
        return ReadMerge("DAB VHF", goodPath, path);
    };
    entries.push_back(dabMerge);

    ReaderEntry options;
    options.layout = "DAB viewer options";
    options.sample = ShippedSample(kDabMapOptionsFile);
    options.fileName = kDabMapOptionsFile;
    options.line = 1;  // the file's one line
    options.separator = ';';
    options.numberField = 8;  // the first colour
    // A second line is never read: the line written twice reads as the file.
    options.duplicateIsTwice = false;
    options.read = ReadOptions;
    entries.push_back(options);

    return entries;
}

}  // namespace nebw::test
