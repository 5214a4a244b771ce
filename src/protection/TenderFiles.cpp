/*
 * Computes the field of each transmitter at the points of three supplied lists and writes the
 * values as csv files. RunTender drives it: it checks the radius, reads the lists through
 * ReadTenderListFile, prepares the output folder, then for each transmitter and list builds the
 * text with StationText, writes the station file and hands it to MergeFiles. The order matters,
 * because bad input has to stop the run before old results are removed. Texts from the lists are
 * held as Windows-1252 from reading onwards, while a transmitter's texts stay UTF-8 until its
 * lines are built.
 */
#include "protection/TenderFiles.h"

#include "core/FileFields.h"
#include "core/FileHelpers.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace nebw {

namespace {

constexpr const char* kCrLf = "\r\n";

// Field positions in a list's line, counted from 0. The latitude has to stay the last of the
// three, because ReadTenderList sizes its required fields as lat + 1.
struct ListColumns {
    std::size_t id, lon, lat;
};

ListColumns ColumnsOf(TenderList list) {
    return list == TenderList::Population ? ListColumns{0, 3, 4} : ListColumns{1, 2, 3};
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The time percentage and tag of each list's pass: national 10 %, foreign 1 %, population 50 %.
constexpr std::array<int, kTenderLists> kPassTime{10, 1, 50};
// Used in the progress text alone; the percentage computed comes from kPassTime, so the two arrays
// have to be changed together.
constexpr std::array<const char*, kTenderLists> kPassTag{"10", "01", "50"};

using PassProgress = std::function<void(int done, int total)>;

// The value column of every point at one time percentage, in list order.
std::vector<std::string> ValuesOf(const TenderListRead& read, const TenderTransmitter& tx, int radiusKm,
                                  int timePercent, const TenderFieldFunction& field, const PassProgress& progress) {
    // The result has one entry per point at the same index, which StationText relies on when it
    // pairs values with points.
    std::vector<std::string> values;
    values.reserve(read.points.size());
    const int total = static_cast<int>(read.points.size()) + 1;  // the header is the first line counted
    for (std::size_t i = 0; i < read.points.size(); ++i) {
        values.push_back(TenderValue(tx, read.points[i], radiusKm, timePercent, field));
        const int counted = static_cast<int>(i) + 2;
        if (progress && counted % 100 == 0) progress(counted, total);
    }
    return values;
}

// Builds a station file's text in one or two passes over the points. A missing list runs no pass
// but still calls firstPassDone, so the run's status texts keep the same sequence; its text is
// empty. The callbacks may be empty, as TenderStationText passes them.
std::string StationText(TenderList list, const std::optional<TenderListRead>& read, const TenderTransmitter& tx,
                        int radiusKm, const TenderFieldFunction& field, const PassProgress& firstPass,
                        const std::function<void()>& firstPassDone, const PassProgress& tenPercentPass) {
    const auto k = static_cast<std::size_t>(list);
    std::vector<std::string> first;
    if (read && read->hasHeader) first = ValuesOf(*read, tx, radiusKm, kPassTime[k], field, firstPass);
    if (firstPassDone) firstPassDone();
    if (!read || !read->hasHeader) return {};
    std::vector<std::string> tenPercent;
    // The population list needs a second value per point, so its whole list is computed again at
    // 10 % of time.
    if (list == TenderList::Population) tenPercent = ValuesOf(*read, tx, radiusKm, 10, field, tenPercentPass);
    // Only the transmitter's texts are converted here; the point texts were converted when the
    // list was read, and a second conversion would treat their bytes as UTF-8.
    const std::string prefix = Utf8ToCp1252(tx.broadcaster) + ";" + TenderPolarisation(tx.polarisation) + ";" +
                               Utf8ToCp1252(tx.channel) + ";";
    std::string text = TenderHeader(list);
    for (std::size_t i = 0; i < read->points.size(); ++i) {
        const TenderPoint& p = read->points[i];
        text += kCrLf;
        // The output puts latitude before longitude, the reverse of the supplied lists.
        text += prefix + p.id + ";" + p.latText + ";" + p.lonText + ";" + first[i];
        if (list == TenderList::Population) text += ";" + tenPercent[i];
    }
    return text;
}

// A file that does not exist counts as removed: remove then returns false but sets no error.
bool RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !ec;
}

// A folder that takes no new file is said as such before anything in it is removed or computed;
// otherwise the first file touched would be blamed.
void CheckFolderWritable(const std::string& folder) {
    // Creating a real file tests what the run will need to do. The name must not be one the folder
    // uses, since "wb" empties an existing file and the probe is deleted afterwards.
    const std::string probe = folder + ".write-check.~tmp";
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) throw FileError("Folder " + folder + " cannot be written: " + std::strerror(errno));
    std::fclose(file);
    RemoveFile(probe);
}

}  // namespace

const char* TenderBaseName(TenderList list) {
    switch (list) {
    case TenderList::National: return "pdvNaz";
    case TenderList::Foreign: return "pdvEst";
    case TenderList::Population: return "pdvPop";
    }
    return "pdvNaz";
}

const char* TenderHeader(TenderList list) {
    switch (list) {
    case TenderList::National: return "id_impianto;pol;ch;id_pdv;latit;longit;c10";
    case TenderList::Foreign: return "id_impianto;pol;ch;id_pdv;latit;longit;c1";
    case TenderList::Population: return "id_impianto;pol;ch;id_pixel;latit;longit;c50;c10";
    }
    return "";
}

// Slots count from 0 and file numbers from 1, so slot 0 of the national list gives
// "pdvNaz-01.csv".
std::string TenderStationFileName(TenderList list, int slot) {
    return std::string(TenderBaseName(list)) + "-" + TwoDigits(slot + 1) + ".csv";
}

const char* TenderPolarisation(int polarisation) {
    return polarisation == 1 ? "H" : polarisation == 2 ? "M" : "V";
}

// Describes the list to the table reader as one kind of line, then turns each accepted record into
// a point. Records the reader rejects come back only in the damaged count, so the points can be
// fewer than the list's lines.
TenderListRead ReadTenderList(std::string_view bytes, TenderList list, const std::string& path) {
    TenderListRead read;
    const ListColumns columns = ColumnsOf(list);
    TableLayout layout;
    switch (list) {
    case TenderList::National: layout.name = "tender national points"; break;
    case TenderList::Foreign: layout.name = "tender foreign points"; break;
    case TenderList::Population: layout.name = "tender population pixels"; break;
    }
    // The first non-empty line is the header; the fields after the coordinates are not read.
    layout.kindOf = [&read](std::string_view line, int) {
        // This function keeps state: hasHeader, set at the first non-empty line, decides how later
        // lines are taken, so the lines must arrive in file order. The 0 it returns for a point is
        // the index into layout.kinds.
        if (line.empty()) return kTableSkip;
        if (read.hasHeader) return 0;
        read.hasHeader = true;
        return kTableSkip;
    };
    // Each field up to the latitude starts as plain text; the two coordinates are then replaced by
    // fields checked as degrees. The population list gets 5 fields, the other two lists get 4.
    std::vector<TableFieldSpec> fields(columns.lat + 1, TableFieldSpec{"", TableField::Text, true, 0});
    fields[columns.lon] = QuantityField("longitude", Quantity::LongitudeDegrees);
    fields[columns.lat] = QuantityField("latitude", Quantity::LatitudeDegrees);
    layout.kinds = {DelimitedLine("point", ';', fields, std::nullopt, true)};
    // The lists are read without quoting: a quoted field that held the separator was cut by it and
    // every field after it moved. Such a line is damaged, never read with its columns shifted.
    layout.check = [](const TableRecord& r) {
        const auto cutQuote = [](const std::string& f) { return std::count(f.begin(), f.end(), '"') % 2 != 0; };
        return std::none_of(r.fields.begin(), r.fields.end(), cutQuote) && std::none_of(r.extra.begin(), r.extra.end(), cutQuote);
    };
    const TableRead table = ReadTableBytes(bytes, layout, path);
    read.damaged = table.damaged;
    read.skipped = table.damaged.count;
    for (const TableRecord& r : table.records) {
        TenderPoint point;
        // The texts go into the 8-bit output files as the list wrote them.
        point.id = Utf8ToCp1252(r.fields[columns.id]);
        point.lonText = Utf8ToCp1252(r.fields[columns.lon]);
        point.latText = Utf8ToCp1252(r.fields[columns.lat]);
        // Degrees become arc-seconds, the unit of the transmitters' positions: 9.5 degrees give
        // 34200.
        point.lon = r.Number(columns.lon) * 3600;
        point.lat = r.Number(columns.lat) * 3600;
        read.points.push_back(std::move(point));
    }
    return read;
}

std::optional<TenderListRead> ReadTenderListFile(const std::string& path, TenderList list) {
    // A path that names nothing is the picker's "no list"; a folder or an unreadable file in its
    // place is a list that cannot be read.
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return std::nullopt;
    // The folder test comes first so that only a path that is no folder is read; a folder and an
    // unreadable file both end as an empty optional and are refused together.
    const std::optional<std::string> bytes = FolderExists(path) ? std::nullopt : ReadFileBytes(path);
    if (!bytes) throw TenderListNotCorrect(path);
    TenderListRead read = ReadTenderList(*bytes, list, path);
    // A list with no point would replace the earlier merged file by its header alone.
    if (read.points.empty()) throw TenderListNotCorrect(path);
    return read;
}

std::vector<TenderTransmitter> WantedTenderTransmitters(const StationSlots& slots, const StudyColumns& columns) {
    std::vector<TenderTransmitter> wanted;
    // TxLast is the last slot itself, not a count, hence <=. The second bound stops at the end of
    // txEnable; txInterf is read at the same index and has to be at least as long.
    for (int i = 0; i <= slots.TxLast && i < static_cast<int>(columns.txEnable.size()); ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (!columns.txEnable[n] || columns.txInterf[n]) continue;
        const StationRecord& s = slots.Slot(i);
        // Slot, texts and position are copied into the list in the member order of
        // TenderTransmitter, which this brace list must follow.
        wanted.push_back({i, s.TxBroadcaster, s.TxPolarization, s.TxChannel, s.TxLon, s.TxLat});
    }
    return wanted;
}

std::string TenderValue(const TenderTransmitter& tx, const TenderPoint& point, int radiusKm, int timePercent,
                        const TenderFieldFunction& field) {
    // GeodesicDistance takes both latitudes first, then both longitudes, and its result is divided
    // by 1000 to compare with the radius in km.
    const double km = GeodesicDistance(tx.lat, point.lat, tx.lon, point.lon) / 1000;
    // Written as a negated "less than" so that a distance that is NaN counts as outside too. A
    // point exactly on the radius is outside.
    if (!(km < radiusKm)) return "-200.00";
    return FormatSingle(field(tx.slot, point.lon, point.lat, timePercent), "#0.00");
}

std::string TenderStationText(TenderList list, const std::optional<TenderListRead>& points,
                              const TenderTransmitter& tx, int radiusKm, const TenderFieldFunction& field) {
    return StationText(list, points, tx, radiusKm, field, {}, {}, {});
}

// The station file must end in CRLF, as RunTender writes it. If the merged file holds header, A
// and the station file holds header, B, each line ended, the result is header, A, B and then one
// empty line. Each later merge adds such an empty line, so transmitters are parted by them in the
// merged file.
void MergeFiles(const std::string& folder, TenderList list, int slot, bool firstTransmitter) {
    const std::string merged = folder + TenderBaseName(list) + ".csv";
    const std::string station = folder + TenderStationFileName(list, slot);
    namespace fs = std::filesystem;
    if (firstTransmitter) {
        std::error_code ec;
        if (!fs::exists(station, ec)) {
            // Nothing to take over: the merged file starts empty.
            ReplaceFileContents(merged, "");
            return;
        }
        // Renaming keeps the header of the first station file as the merged file's only header.
        fs::rename(station, merged, ec);
        if (ec) throw FileError(merged + ": " + ec.message());
        return;
    }
    const std::string before = ReadFileBytes(merged).value_or("");
    const std::string added = ReadFileBytes(station).value_or("");
    const std::size_t headerEnd = added.find(kCrLf);
    // Skipping the two characters of the first CRLF drops the header. A station file of a missing
    // list is a lone CRLF, so nothing is left of it to add.
    const std::string rest = headerEnd == std::string::npos ? std::string() : added.substr(headerEnd + 2);
    ReplaceFileContents(merged, before + rest + kCrLf);
    // Deleted only after the merged file has been replaced: a failed write throws before this and
    // leaves the station file in place.
    RemoveFile(station);
}

NumberBoxText TenderRadiusBox(const std::string& text) {
    return {kTenderRadiusCaption, text, Quantity::CheckRadius};
}

TenderRunResult RunTender(const TenderRunInput& input) {
    TenderRunResult result;
    const auto inUse = [&](const std::string& path) {
        return input.fileInUse ? input.fileInUse(path) : IsFileInUse(path);
    };
    const auto report = [&](const std::string& text, std::optional<double> fraction = std::nullopt) {
        if (input.progress) input.progress({text, fraction});
    };

    // A radius box that holds no radius refuses the run before any list is read.
    const NumberBoxText radiusBox = TenderRadiusBox(input.radiusText);
    if (std::optional<std::string> refusal = BoxRefusal(radiusBox)) throw std::invalid_argument(*refusal);
    // Decimals are cut, not rounded, so 12.7 gives 12 km. A box that yields no value counts as 1
    // km.
    const int radiusKm = static_cast<int>(std::trunc(BoxValue(radiusBox).value_or(1)));

    // Every list is read whole before anything is computed.
    std::array<std::optional<TenderListRead>, kTenderLists> lists;
    for (int k = 0; k < kTenderLists; ++k) {
        const std::string& path = input.listPaths[static_cast<std::size_t>(k)];
        std::optional<TenderListRead> read = ReadTenderListFile(path, static_cast<TenderList>(k));
        // A missing list keeps its empty optional and gets no entry in result.lists, but its
        // station files are still written, holding just a line end.
        if (!read) continue;
        result.skippedLines += read->skipped;
        result.lists.push_back({path, static_cast<int>(read->points.size()), read->damaged});
        lists[static_cast<std::size_t>(k)] = std::move(read);
    }

    std::error_code ec;
    std::filesystem::create_directories(input.outputFolder, ec);
    // Whether the folder is there decides, not the error code, which only supplies the reason for
    // the message.
    if (!FolderExists(input.outputFolder)) throw FileError(input.outputFolder + ": " + ec.message());
    // Without transmitters nothing would be written, so the folder is not probed and, below, the
    // merged files of an earlier run stay.
    if (!input.transmitters.empty()) CheckFolderWritable(input.outputFolder);

    // The merged files of an earlier run go first; one held open leaves its list unmerged.
    std::array<bool, kTenderLists> mergeable{};
    std::array<bool, kTenderLists> first{};
    for (int k = 0; k < kTenderLists; ++k) {
        const std::string merged = input.outputFolder + TenderBaseName(static_cast<TenderList>(k)) + ".csv";
        const auto n = static_cast<std::size_t>(k);
        first[n] = true;
        if (input.transmitters.empty()) continue;
        if (inUse(merged)) {
            result.filesInUse.push_back(merged);
            // mergeable stays false, so the station files of this list are still written but
            // remain as separate files.
            continue;
        }
        mergeable[n] = RemoveFile(merged);
        if (!mergeable[n]) throw FileError(merged + ": cannot be removed");
    }

    for (const TenderTransmitter& tx : input.transmitters) {
        const std::string nn = TwoDigits(tx.slot + 1);
        for (int k = 0; k < kTenderLists; ++k) {
            const auto n = static_cast<std::size_t>(k);
            const auto list = static_cast<TenderList>(k);
            const std::string fileNo = std::to_string(k + 1);
            const auto pass = [&](const std::string& head) {
                return [&report, head](int done, int total) {
                    const double part = total > 0 ? static_cast<double>(done) / total : 0;
                    report(head + FormatNumber(100 * part, "#0.0") + "%", part);
                };
            };
            const std::string head = "Elabor. Impianto " + nn + " File " + fileNo;
            const std::string text =
                StationText(list, lists[n], tx, radiusKm, input.field, pass(head + " T" + kPassTag[n] + " -  "),
                            [&] { report("Calcolo file " + fileNo + " completato"); }, pass(head + "  T10 - "));
            if (list == TenderList::Population) report("Calcolo file 3 T10 completato");
            const std::string station = input.outputFolder + TenderStationFileName(list, tx.slot);
            // Asked after the values are computed, right before the write. Skipping here also
            // skips the merge and leaves first[n] set, so the next transmitter whose file is
            // written starts the merged file.
            if (inUse(station)) {
                result.filesInUse.push_back(station);
                continue;
            }
            // The closing CRLF matters to the merge: without it the next transmitter's first line
            // would run on from this one's last.
            ReplaceFileContents(station, text + kCrLf);
            if (!mergeable[n]) continue;
            MergeFiles(input.outputFolder, list, tx.slot, first[n]);
            // Cleared only after a merge that did not throw, and kept per list, since a file in
            // use can delay the start of one list's merged file and not the others'.
            first[n] = false;
        }
    }
    return result;
}

// Lines are parted by a CRLF put in front of each, so the message does not end in a line break. An
// empty line sets off the files in use and the lists, and appears only when those parts have
// entries.
std::string TenderEndMessage(const std::string& outputFolder, const TenderRunResult& result) {
    std::string text = std::string("I file csv sono stati salvati nella cartella") + kCrLf + outputFolder;
    if (!result.filesInUse.empty()) {
        text += std::string(kCrLf) + kCrLf + "File in uso, non scritti:";
        for (const std::string& path : result.filesInUse) text += kCrLf + path;
    }
    if (!result.lists.empty()) text += kCrLf;
    for (const TenderListResult& list : result.lists) {
        text += std::string(kCrLf) + FileNameOf(list.path) + ": " + std::to_string(list.points) +
                (list.points == 1 ? " punto" : " punti");
        if (list.damaged.Any()) text += std::string(kCrLf) + DamagedLinesMessage(list.path, list.damaged);
    }
    return text;
}

}  // namespace nebw
