// The link window's site pick: any bytes as the site file, and the text after the first NUL (or the
// first name of the file) as the picked entry, give the named site's fields or nothing; a site
// found is the one named, its fields one line each.
#include "FuzzSupport.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "radiolink/LinkWindow.h"
#include "stations/SiteFile.h"

#include <optional>
#include <string>
#include <vector>

using namespace nebw;

namespace {

bool OneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// As the pick compares names: trimmed of blanks and TABs, in capitals.
std::string Key(const std::string& name) { return UpperCaseName(std::string(TrimBlanks(name))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TwoTexts input = fuzz::SplitAtNul(fuzz::Bytes(data, size));
    fuzz::FreshFolder("sites");
    const std::string path = fuzz::WriteScratch("sites/site.sit", input.first);
    const std::string firstName = input.first.substr(0, input.first.find_first_of(";\t\r\n"));
    for (const std::string& entry : {input.second, Cp1252ToUtf8(firstName)}) {
        ScriptedInteraction ui;
        const auto site = PickLinkSite(path, entry, ui);
        if (!site) continue;
        fuzz::Check(Key(site->Name) == Key(entry), "the site found is the one named");
        fuzz::Check(OneLine(site->Name) && OneLine(site->Longitude) && OneLine(site->Latitude) && OneLine(site->Elevation),
                    "a site's fields are one line each");
    }
    // Line ends and a byte-order mark change nothing of the site picked.
    fuzz::CheckLineEndsAlike(input.first, [&](const std::string& text) {
        fuzz::WriteScratch("sites/site.sit", text);
        ScriptedInteraction quiet;
        const auto site = PickLinkSite(path, input.second, quiet);
        return site ? std::optional(std::vector<std::string>{site->Name, site->Longitude, site->Latitude, site->Elevation})
                    : std::nullopt;
    });
    ScriptedInteraction ui;
    fuzz::Check(!PickLinkSite(fuzz::ScratchFolder() + "/sites/missing.sit", input.second, ui), "no site file, no site");
    fuzz::Check(ui.Messages().size() == 1, "a missing site file is said");
    return 0;
}
