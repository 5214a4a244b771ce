// The number text readers: the leading-number rule of every typed or read number, the whole-number
// check, and the number and pattern writers over whatever they read.
#include "FuzzSupport.h"
#include "core/NumberText.h"

#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string pattern = in.ConsumeRandomLengthString(24);
    const std::string text = in.ConsumeRemainingBytesAsString();

    const double leading = LeadingNumber(text);
    double whole = 0;
    if (ParseWholeNumber(text, whole)) fuzz::Check(whole == leading || (std::isnan(whole) && std::isnan(leading)),
                                                   "a whole number reads as its leading number");
    // The plain text of a finite number reads back as the same number to its 15 digits.
    if (std::isfinite(leading)) {
        const std::string plain = NumberText(leading);
        double back = 0;
        fuzz::Check(ParseWholeNumber(plain, back), "NumberText writes a number: " + plain);
        fuzz::Check(std::fabs(back - leading) <= std::fabs(leading) * 1e-14, "NumberText keeps 15 digits: " + plain);
        (void)PrintNumber(leading);
        (void)NumberTextSingle(static_cast<float>(leading));
    }
    (void)FormatNumber(leading, pattern);
    (void)FormatSingle(static_cast<float>(leading), pattern);
    return 0;
}
