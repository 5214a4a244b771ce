#include "startup/NumberSeparators.h"

#include <clocale>

namespace nebw {

void SetDecimalSeparator(bool SetRestore, KeptSeparators& kept) {
    if (SetRestore) {
        if (kept.switched) return;
        const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
        kept.numericLocale = numeric ? numeric : "C";
        // Separators longer than one character (a narrow no-break space, say) are kept whole.
        if (const std::lconv* lc = std::localeconv()) {
            kept.Orig_LOCALE_SDECIMAL = lc->decimal_point ? lc->decimal_point : "";
            kept.Orig_LOCALE_STHOUSAND = lc->thousands_sep ? lc->thousands_sep : "";
            kept.Orig_LOCALE_SMONDECIMALSEP = lc->mon_decimal_point ? lc->mon_decimal_point : "";
            kept.Orig_LOCALE_SMONTHOUSANDSEP = lc->mon_thousands_sep ? lc->mon_thousands_sep : "";
        }
        std::setlocale(LC_NUMERIC, "C");
        kept.switched = true;
        return;
    }
    if (!kept.switched) return;
    // A locale that cannot be set again leaves the process in "C"; the user's settings are untouched.
    std::setlocale(LC_NUMERIC, kept.numericLocale.c_str());
    kept.switched = false;
}

}  // namespace nebw
