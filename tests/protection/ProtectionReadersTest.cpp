// The protection readers in the registry of the damage sweep: the protection-point lists of the
// DVB-T, DVB-T2 and DAB checks and the supplied lists of the tender files, each on the list the
// program folder ships.

#include "support/ReaderEntries.h"
#include "support/ReaderSweep.h"

#include "protection/PdvLists.h"
#include "protection/TenderFiles.h"

#include <functional>
#include <sstream>

namespace nebw::test {

namespace {

// The check reads each list on its own and applies nothing before the list is whole: a refused
// list is passed over, so nothing loaded before can change.
ReaderOutcome ReadPdv(PdvListKind kind, const std::string& path) {
    ReaderOutcome r;
    const std::optional<PdvList> list = ReadPdvList(kind, path);
    if (!list) {
        r.refused = true;
        r.message = FileNotCorrectMessage(path);
        return r;
    }
    if (!list->refusal.empty()) {
        r.refused = true;
        r.message = list->refusal;
        return r;
    }
    r.message = DamagedLinesMessage(path, list->damaged);
    std::ostringstream out;
    out.precision(12);
    for (const PdvLine& line : list->lines) {
        if (line.kind == PdvLineKind::Header) {
            out << "header " << line.text << ';';
            continue;
        }
        ++r.records;
        const PdvPoint& p = line.point;
        out << p.channel << ' ' << p.lon << ' ' << p.lat << ' ' << p.limit << ' ' << p.azimuthGiven << ' ' << p.azimuth
            << ' ' << static_cast<int>(p.polarisation) << ' ' << p.ratio << ' ' << p.region << ' ' << line.text << ';';
    }
    r.taken = out.str();
    return r;
}

ReaderOutcome ReadTender(TenderList kind, const std::string& path) {
    ReaderOutcome r;
    try {
        const std::optional<TenderListRead> read = ReadTenderListFile(path, kind);
        if (!read) {
            r.refused = true;
            r.message = FileNotCorrectMessage(path);
            return r;
        }
        r.message = DamagedLinesMessage(path, read->damaged);
        std::ostringstream out;
        out.precision(12);
        for (const TenderPoint& p : read->points) out << p.id << ' ' << p.lonText << ' ' << p.latText << ' ' << p.lon << ' ' << p.lat << ';';
        r.taken = out.str();
        r.records = static_cast<int>(read->points.size());
    } catch (const TenderListNotCorrect& e) {
        r.refused = true;
        r.message = FileNotCorrectMessage(e.what());
    }
    return r;
}

// An entry of a shipped list; `numberField` is a coordinate, which a field after it follows.
ReaderEntry Entry(const std::string& layout, const std::string& shipped, char separator, int numberField,
                  std::function<ReaderOutcome(const std::string& path)> read) {
    ReaderEntry e = ShippedEntry(layout, shipped, FileNameOf(shipped), 3, separator, numberField);
    e.read = [read](const std::string&, const std::string& path) { return read(path); };
    return e;
}

// A point list's line carries its further fields into the report: a line with one more field is
// read as written.
ReaderEntry PdvEntry(const std::string& layout, const std::string& shipped, PdvListKind kind, int numberField) {
    ReaderEntry e = Entry(layout, shipped, '\t', numberField, [kind](const std::string& path) { return ReadPdv(kind, path); });
    e.readAsWritten = {"an extra field"};
    return e;
}

ReaderEntry TenderEntry(const std::string& layout, const std::string& shipped, TenderList kind, int numberField) {
    return Entry(layout, shipped, ';', numberField, [kind](const std::string& path) { return ReadTender(kind, path); });
}

}  // namespace

std::vector<ReaderEntry> ProtectionReaders() {
    // The national mux list is of fixed columns: the longitude stands in columns 49-54.
    ReaderEntry national =
        PdvEntry("DVB-T national protection points", "pdv/PDVNazionaliMux_5.txt", PdvListKind::National, 0);
    national.separator = '\0';
    national.numberStart = 48;
    national.numberWidth = 6;
    return {
        national,
        PdvEntry("DVB-T foreign protection points", "pdv/PDVEsteri_21.txt", PdvListKind::Foreign, 3),
        PdvEntry("DVB-T2 national protection points", "pdv/PDVNazionali_21.txt", PdvListKind::T2National, 2),
        PdvEntry("DVB-T2 foreign protection points", "pdv/PDVEsteri19_21.txt", PdvListKind::T2Foreign, 2),
        PdvEntry("DAB protection points", "pdv/dab/PDVnazionali_12A.txt", PdvListKind::Dab, 2),
        TenderEntry("tender national points", "pdv/pdvforniti/pdv_nazionali.csv", TenderList::National, 2),
        TenderEntry("tender foreign points", "pdv/pdvforniti/pdv_esteri.csv", TenderList::Foreign, 2),
        TenderEntry("tender population pixels", "pdv/pdvforniti/pdv_popolazione.csv", TenderList::Population, 3),
    };
}

}  // namespace nebw::test
