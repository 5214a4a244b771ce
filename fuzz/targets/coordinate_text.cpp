// The coordinate text readers: the shown form, the packed form, the project file's stored form
// and the cleaning of a typed coordinate.
#include "FuzzSupport.h"
#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "project/ProjectFile.h"

#include <cmath>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    ScriptedInteraction ui;
    for (int latitude = 0; latitude <= 1; ++latitude) {
        const double seconds = ParseCoord(text);
        fuzz::Check(std::isfinite(seconds), "ParseCoord gives a finite number");
        // A coordinate on the globe is written and read back to its tenth of a second (the writer
        // adds a thousandth, so that 59.9999'' is not shown as 60.0'').
        if (std::fabs(seconds) <= (latitude ? 90 : 180) * 3600.0) {
            const std::string shown = FormatCoord(seconds, latitude);
            fuzz::Check(std::fabs(ParseCoord(shown) - seconds) <= 0.051 + 1e-9, "FormatCoord reads back: " + shown);
        }
        (void)NormaliseCoordText(text, latitude, ui);
    }
    const double packed = ParsePackedCoord(text);
    fuzz::Check(std::isfinite(packed), "ParsePackedCoord gives a finite number");
    const double stored = OldLLVersion(text);
    fuzz::Check(std::isfinite(stored), "OldLLVersion gives a finite number");
    if (std::fabs(stored) <= 180 * 3600.0) (void)ProjectCoordinateText(stored);
    return 0;
}
