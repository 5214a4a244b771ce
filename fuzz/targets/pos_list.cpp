// Old fixed-column site lists (.pos): every line converted, and the list turned into a site file
// whose records the site lists read with their five fields.
#include "FuzzSupport.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/SiteFile.h"
#include "stations/SiteListConversion.h"

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    for (std::string_view line : TextLinesOf(text)) {
        const std::optional<std::string> record = ConvertPosLine(line);
        fuzz::Check(!record || SplitText(*record, '\t').size() == 5, "a converted line is one record of five fields");
    }
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch(std::string("app/") + kPostcomListName, text);
    try {
        (void)ConvertPostcomList(app);
    } catch (const FileError&) {
        return 0;  // a list of no site line is refused
    }
    (void)ReadStartupSiteNames(JoinPath(app, kPostcomOutputName));
    return 0;
}
