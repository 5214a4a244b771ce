// The COFDM tables (dabtab.txt, ttab.txt, t2tab.txt) through the loader the COFDM window uses,
// the first byte choosing the service: a table is refused whole, or every choice of its items
// computes without running off the file, and Store takes the texts the computation shows.
#include "FuzzSupport.h"
#include "startup/CofdmTables.h"

using namespace nebw;

namespace {

void ComputeAndStore(const CofdmTable& table, const CofdmChoice& choice) {
    const CofdmComputation c = ComputeCofdmParameters(table, choice);
    const std::string cn = CofdmCnTextOnLeave(c.CnText.value_or(""));
    const std::string gi = CofdmGiTextOnLeave(c.GiText.value_or(""));
    (void)StoreCofdmParameters(cn, gi, true, choice);
}

// A load as text: its outcome, and the lists and every field of a table loaded.
std::string LoadText(const CofdmTableLoad& load) {
    std::string out = std::to_string(static_cast<int>(load.status)) + "|" + load.problem;
    if (!load.table) return out;
    for (const CofdmList& list : load.table->Lists()) {
        out += "\n" + list.Caption;
        for (const std::string& item : list.Items) out += "|" + item;
    }
    for (int line = 0; line < 64; ++line)
        for (int field = 0; field < 32; ++field) out += "|" + load.table->Field(line, field);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* services[] = {"DAB VHF", "DVBT", "DVBT-2"};
    const char* service = services[data[0] % 3];
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch("app/" + CofdmTableFileName(CofdmTableKindFor(service)), fuzz::Bytes(data + 1, size - 1));
    const std::string name = "app/" + CofdmTableFileName(CofdmTableKindFor(service));
    // Line ends and a byte-order mark change nothing of what is loaded.
    fuzz::CheckLineEndsAlike(fuzz::Bytes(data + 1, size - 1), [&](const std::string& text) {
        fuzz::WriteScratch(name, text);
        return LoadText(LoadCofdmTable(app, service, CofdmTableUse::Compute));
    });
    fuzz::WriteScratch(name, fuzz::Bytes(data + 1, size - 1));
    const CofdmTableLoad load = LoadCofdmTable(app, service, CofdmTableUse::Compute);
    if (load.status != CofdmTableStatus::Loaded) {
        fuzz::Check(load.status == CofdmTableStatus::Invalid && !load.table, "a refused table holds nothing");
        fuzz::Check(load.message == "Error while loading " + CofdmTableFileName(CofdmTableKindFor(service)),
                    "a refused table says so");
        return 0;
    }
    const CofdmTable& table = *load.table;
    auto count = [&](CofdmListId id) { return table.ItemCount(id); };
    // Every modulation, FEC and pilot pattern (with "nothing chosen" too), then every guard
    // interval, bandwidth and FFT size.
    for (int m = -1; m < count(CofdmListId::Mod); ++m)
        for (int f = -1; f < count(CofdmListId::Fec); ++f)
            for (int p = -1; p < std::max(1, count(CofdmListId::PP)); ++p) {
                CofdmChoice c;
                c[CofdmListId::Mod] = m;
                c[CofdmListId::Fec] = f;
                c[CofdmListId::PP] = p;
                c[CofdmListId::GI] = c[CofdmListId::CBW] = c[CofdmListId::FFS] = 0;
                ComputeAndStore(table, c);
            }
    for (int g = 0; g < count(CofdmListId::GI); ++g)
        for (int b = 0; b < std::max(1, count(CofdmListId::CBW)); ++b)
            for (int f = 0; f < std::max(1, count(CofdmListId::FFS)); ++f) {
                CofdmChoice c;
                c[CofdmListId::Mod] = c[CofdmListId::Fec] = c[CofdmListId::PP] = 0;
                c[CofdmListId::GI] = g;
                c[CofdmListId::CBW] = b;
                c[CofdmListId::FFS] = f;
                ComputeAndStore(table, c);
            }
    return 0;
}
