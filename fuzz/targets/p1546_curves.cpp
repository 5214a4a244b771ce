// c1546.txt: the curve table read by the start-up, then looked up across its range.
#include "FuzzSupport.h"
#include "core/P1546Curves.h"
#include "core/TextFile.h"

using namespace nebw;

// Stores the input as c1546.txt in a fresh folder, loads it as a table and queries that table; a
// FileError ends the run as an ordinary refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch("app/c1546.txt", fuzz::Bytes(data, size));
    std::shared_ptr<const P1546CurveTable> table;
    try {
        table = LoadP1546CurveTable(app);
    } catch (const FileError&) {
        return 0;
    }
    // The results are discarded: the lookups need only return, for heights from -50 to 3000 and
    // distances from 0.5 to 1000.
    for (int kind : {kP1546Land, kP1546Sea})
        for (double h1 : {-50.0, 0.0, 10.0, 37.5, 600.0, 3000.0})
            for (double d : {0.5, 15.0, 1000.0})
                for (double f : {50.0, 600.0, 3000.0})
                    (void)P1546CurveField(*table, kind, h1, NominalDistances(d), d, f, MaxFieldStrength(50, d, 0), 50);
    return 0;
}
