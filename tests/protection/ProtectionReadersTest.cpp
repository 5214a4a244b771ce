// The protection readers in the registry of the damage sweep: the protection-point lists of the
// DVB-T, DVB-T2 and DAB checks and the supplied lists of the tender files, each on the list the
// program folder ships.

#include "support/ReaderSweep.h"

#include "protection/PdvLists.h"
#include "protection/TenderFiles.h"

#include <functional>
#include <sstream>

namespace nebw::test {

namespace {

std::string Shipped(const std::string& name) {
    return ReadFileBytes(std::string(NEBW_BUILT_APP_DIR) + "/" + name).value_or("");
}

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
ReaderEntry Entry(const std::string& shipped, char separator, int numberField,
                  std::function<ReaderOutcome(const std::string& path)> read) {
    ReaderEntry e;
    e.sample = Shipped(shipped);
    e.fileName = FileNameOf(shipped);
    e.line = 3;
    e.separator = separator;
    e.numberField = numberField;
    e.read = [read](const std::string&, const std::string& path) { return read(path); };
    return e;
}

// A point list's line carries its further fields into the report: a line with one more field is
// read as written.
ReaderEntry PdvEntry(const std::string& shipped, PdvListKind kind, int numberField) {
    ReaderEntry e = Entry(shipped, '\t', numberField, [kind](const std::string& path) { return ReadPdv(kind, path); });
    e.readAsWritten = {"an extra field"};
    return e;
}

ReaderEntry TenderEntry(const std::string& shipped, TenderList kind, int numberField) {
    return Entry(shipped, ';', numberField, [kind](const std::string& path) { return ReadTender(kind, path); });
}

}  // namespace

std::vector<ReaderEntry> ProtectionReaders() {
    std::vector<ReaderEntry> entries;
    // The national mux list is of fixed columns: the longitude stands in columns 49-54.
    ReaderEntry national = PdvEntry("pdv/PDVNazionaliMux_5.txt", PdvListKind::National, 0);
    national.layout = "DVB-T national protection points";
    national.separator = '\0';
    national.numberStart = 48;
    national.numberWidth = 6;
    entries.push_back(national);

    ReaderEntry foreign = PdvEntry("pdv/PDVEsteri_21.txt", PdvListKind::Foreign, 3);
    foreign.layout = "DVB-T foreign protection points";
    entries.push_back(foreign);

    ReaderEntry t2national = PdvEntry("pdv/PDVNazionali_21.txt", PdvListKind::T2National, 2);
    t2national.layout = "DVB-T2 national protection points";
    entries.push_back(t2national);

    ReaderEntry t2foreign = PdvEntry("pdv/PDVEsteri19_21.txt", PdvListKind::T2Foreign, 2);
    t2foreign.layout = "DVB-T2 foreign protection points";
    entries.push_back(t2foreign);

    ReaderEntry dab = PdvEntry("pdv/dab/PDVnazionali_12A.txt", PdvListKind::Dab, 2);
    dab.layout = "DAB protection points";
    entries.push_back(dab);

    ReaderEntry tenderNational = TenderEntry("pdv/pdvforniti/pdv_nazionali.csv", TenderList::National, 2);
    tenderNational.layout = "tender national points";
    entries.push_back(tenderNational);

    ReaderEntry tenderForeign = TenderEntry("pdv/pdvforniti/pdv_esteri.csv", TenderList::Foreign, 2);
    tenderForeign.layout = "tender foreign points";
    entries.push_back(tenderForeign);

    ReaderEntry tenderPopulation = TenderEntry("pdv/pdvforniti/pdv_popolazione.csv", TenderList::Population, 3);
    tenderPopulation.layout = "tender population pixels";
    entries.push_back(tenderPopulation);
    return entries;
}

}  // namespace nebw::test
