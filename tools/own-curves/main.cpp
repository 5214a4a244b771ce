// Derives the own-curve table nebcrv.txt from the ITU-R P.1546-6 curve table c1546.txt.
//
//   nebw_own_curves <c1546.txt> <nebcrv.txt>
//
// The own curves are data outside the program; the Recommendation's land curves at 50 % of time
// stand in for them (see DeriveOwnCurvesFromP1546). Without c1546.txt nothing is written, so the
// program reports the own-curve file as missing and falls back to free space.

#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/TextFile.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: nebw_own_curves <c1546.txt> <nebcrv.txt>\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    try {
        const std::optional<std::string> bytes = nebw::ReadFileBytes(source);
        if (!bytes) {
            std::cout << "nebw_own_curves: no " << source << ", " << target << " not written\n";
            return 0;
        }
        int numbers = 0;
        const nebw::P1546CurveTable curves = nebw::ParseP1546CurveTable(*bytes, &numbers);
        // A short table would give a plausible-looking file full of wrong losses.
        if (numbers < nebw::P1546CurveTable::kFileNumbers) {
            std::cerr << "nebw_own_curves: " << source << " holds " << numbers << " of "
                      << nebw::P1546CurveTable::kFileNumbers << " numbers\n";
            return 1;
        }
        nebw::ReplaceFileContents(target, nebw::DeriveOwnCurvesFromP1546(curves));
    } catch (const std::exception& e) {
        std::cerr << "nebw_own_curves: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
