// optiongeodet.txt: read, written and read again gives the same settings; the loader agrees.
#include "FuzzSupport.h"
#include "startup/GeodataSettings.h"

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    const GeoDetailSettings read = ParseGeoDetailSettings(text);
    // Asks for the size of every row, so whatever values the text gave must be usable as an index
    // or number there.
    for (int r = 0; r < kGeoDetailRows; ++r) (void)read.SizePx(r);
    const std::string written = GeoDetailSettingsText(read);
    // Settings are compared, not texts: the input may spell the same values differently from the
    // writer.
    fuzz::Check(ParseGeoDetailSettings(written) == read, "optiongeodet.txt reads back as written");

    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch(std::string("app/") + kGeoDetailFileName, text);
    fuzz::Check(LoadGeoDetailSettings(app) == read, "the loader reads the file as its text reads");
    return 0;
}
