// The protection-point report's point lines: any input line, level, site and model give the line
// with its "," turned into "." and its TABs into ";", one character for one, then the added columns
// in their order; a finite level is written with one decimal.
#include "FuzzSupport.h"
#include "protection/PdvReport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <string>

using namespace nebw;

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void CheckPointFields(const std::string& out, const std::string& line) {
    fuzz::Check(out.size() > line.size() && out[line.size()] == ';', "the input line keeps its length");
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char in = line[i], got = out[i];
        const char want = in == ',' ? '.' : in == '\t' ? ';' : in;
        fuzz::Check(got == want, "\",\" becomes \".\" and a TAB \";\", nothing else changes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const float level = in.ConsumeFloatingPoint<float>();
    const double summed = in.ConsumeFloatingPoint<double>();
    const float best = in.ConsumeFloatingPoint<float>();
    const std::string site = in.ConsumeRandomLengthString(64);
    const std::string model = in.ConsumeRandomLengthString(32);
    const std::string line = in.ConsumeRemainingBytesAsString();

    const std::string point = PdvPointLine(line, level, site);
    CheckPointFields(point, line);
    fuzz::Check(EndsWith(point, ";" + site), "the site ends the line");
    if (std::isfinite(level) && std::fabs(level) < 1e6) {
        const std::string levelText = point.substr(line.size() + 1, point.size() - line.size() - 2 - site.size());
        const std::size_t dot = levelText.find('.');
        fuzz::Check(dot != std::string::npos && dot + 2 == levelText.size(), "a level with one decimal");
    }

    const std::string dab = PdvDabPointLine(line, summed, site, best, model);
    CheckPointFields(dab, line);
    fuzz::Check(EndsWith(dab, ";" + model), "the model ends the DAB line");
    return 0;
}
