/*
 * Turns a stored whole-number field code back into the value it stands for.
 */
#include "core/NumberFieldCodes.h"

#include "core/Numeric.h"

namespace nebw {

// Signed code 10125 with two decimals gives (10125 - 10000) / 100 = 1.25.
double NumberFieldValue(std::int64_t code, int decimals, bool isSigned) {
    return (static_cast<double>(code) - (isSigned ? kNumberFieldSignedOffset : 0)) / NumberFieldScale(decimals);
}

}  // namespace nebw
