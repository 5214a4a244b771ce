#pragma once
// The number separators of the run. The program reads and writes every number with "." as decimal
// point through its own locale-free helpers; as a second guard, the C library's number conversions
// of this process are switched to "." for the whole run and switched back at the end. Only this
// process changes: the user's own locale settings are never written.

#include <string>

namespace nebw {

// The separators the process had before the switch, kept for the whole run. The windowing toolkit
// puts the process into the user's locale when it starts, so these are the user's separators.
struct KeptSeparators {
    std::string Orig_LOCALE_SDECIMAL;
    std::string Orig_LOCALE_STHOUSAND;
    std::string Orig_LOCALE_SMONDECIMALSEP;
    std::string Orig_LOCALE_SMONTHOUSANDSEP;
    std::string numericLocale;  // the process's LC_NUMERIC name to go back to
    bool switched = false;
};

// SetRestore true: keeps the process's separators and switches its number conversions (LC_NUMERIC)
// to "." with no grouping. A second switch keeps the originals of the first, so "." never becomes
// the kept separator. SetRestore false: switches back to the kept locale; nothing happens when no
// switch came first (an end before the start-up sequence has nothing to restore).
void SetDecimalSeparator(bool SetRestore, KeptSeparators& kept);

}  // namespace nebw
