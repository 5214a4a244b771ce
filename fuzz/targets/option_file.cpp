// Option files (option<d>.txt, default<d>.txt): a refused file leaves the set in use as it was and
// is named with its path; a loaded set (never a non-finite number) writes a file that loads again
// as the same text. Single values are written with
// 7 significant digits, so the text, not the loaded number, is what must come back.
#include "FuzzSupport.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/OptionFiles.h"

#include <stdexcept>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch("app/option2.txt", fuzz::Bytes(data, size));
    OptionSet set;
    set.propagation.PropModelName = "ITU-R1546 VKQ";
    set.cofdm.CofdmGuard = 3;
    set.MapTransparency = 80;
    const OptionSet before = set;
    // Line ends and a byte-order mark change nothing of what is loaded.
    fuzz::CheckLineEndsAlike(fuzz::Bytes(data, size), [&](const std::string& text) {
        fuzz::WriteScratch("app/option2.txt", text);
        OptionSet read = before;
        ScriptedInteraction quiet;
        return LoadFileOption(read, app, "option", std::string("DAB VHF"), quiet) ? std::optional(read) : std::nullopt;
    });
    fuzz::WriteScratch("app/option2.txt", fuzz::Bytes(data, size));
    ScriptedInteraction ui;
    if (!LoadFileOption(set, app, "option", std::string("DAB VHF"), ui)) {
        fuzz::Check(set == before, "a refused option file changes nothing");
        fuzz::Check(ui.Messages().size() == 1, "a refused option file is reported once");
        fuzz::Check(ui.Messages()[0].find("option2.txt") != std::string::npos, "a refused option file is named");
        return 0;
    }
    std::vector<std::string> lines;
    try {
        lines = OptionFileLines(set);
    } catch (const std::out_of_range&) {
        fuzz::Fail("a loaded option set cannot be written");
    } catch (const std::domain_error&) {
        fuzz::Fail("a loaded option set holds a number that is not finite");
    }
    SaveFileOption(set, app, "option", std::string("DAB VHF"));
    OptionSet again = before;
    fuzz::Check(LoadFileOption(again, app, "option", std::string("DAB VHF"), ui), "a written option file loads");
    fuzz::Check(OptionFileLines(again) == lines, "a written option file loads as it was written");
    return 0;
}
