#include "core/NumberFieldCodes.h"

#include "core/Numeric.h"

namespace nebw {

double NumberFieldScale(int decimals) {
    double p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    return p;
}

double NumberFieldCode(float value, int decimals, bool isSigned) {
    return RoundHalfEven(static_cast<double>(value) * NumberFieldScale(decimals) +
                         (isSigned ? kNumberFieldSignedOffset : 0));
}

double NumberFieldValue(std::int64_t code, int decimals, bool isSigned) {
    return (static_cast<double>(code) - (isSigned ? kNumberFieldSignedOffset : 0)) / NumberFieldScale(decimals);
}

std::int64_t HighestNumberFieldCode(int bytes) { return bytes == 1 ? 0xFF : bytes == 2 ? 0x7FFF : 0xFFFFFF; }

}  // namespace nebw
