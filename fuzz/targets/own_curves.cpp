// nebcrv.txt through the loader of the "NEB Curves VKQ" model: a refused file leaves the table
// as it was; a loaded one is looked up across its range.
#include "FuzzSupport.h"
#include "core/OwnCurves.h"
#include "core/ScriptedInteraction.h"

#include <utility>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch("app/nebcrv.txt", fuzz::Bytes(data, size));
    static OwnCurveTable table;
    const OwnCurveTable before = table;
    ScriptedInteraction ui;
    const OwnCurvesLoad load = LoadCurves(app, "NEB Curves VKQ", table, ui);
    // Line ends and a byte-order mark change nothing of what is read.
    fuzz::CheckLineEndsAlike(fuzz::Bytes(data, size), [](const std::string& text) {
        OwnCurveTable read;
        const bool ok = ReadOwnCurveText(text, read);
        return std::make_pair(ok, read);
    });
    if (load != OwnCurvesLoad::Loaded) {
        fuzz::Check(table == before, "a refused nebcrv.txt changes nothing");
        return 0;
    }
    for (double heq : {-10.0, 0.0, 37.5, 100.0, 1200.0, 5000.0})
        for (double dis : {-1.0, 0.0, 5000.0, 155000.0, 300000.0, 1e7})
            for (double freq : {50.0, 600.0, 2000.0}) (void)NEBCurve(table, {500.0f, freq}, heq, 30.0, dis);
    return 0;
}
