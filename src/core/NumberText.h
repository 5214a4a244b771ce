#pragma once
// Locale-free number text: "." is always the decimal point and a blank the thousands separator,
// whatever the user's settings.

#include <string>
#include <string_view>

namespace nebw {

// The leading-number rule used for every number typed or read from a text field: blanks, tabs
// and line feeds are skipped wherever they stand, then the longest beginning that forms a decimal
// number (optional sign, digits, ".", digits, exponent E/D with optional sign) is taken. Text that
// does not start with a number reads as 0. Never fails. "1 452.960" reads as 1452.96.
double LeadingNumber(std::string_view text);

// What a text typed or read as one number is.
enum class NumberTextKind { Number, NotANumber, OutOfRange };
// The whole text (blanks allowed before it, blanks, CR and LF after it) as one decimal number: optional sign,
// digits with an optional point, an optional exponent "E"/"e" with sign and digits. A number of
// that form beyond a Double ("1e999", "1e-400", 400 digits) is OutOfRange; anything else
// ("5d3", "12abc", "1e", ".") is NotANumber. The value in out for a Number only.
NumberTextKind ReadDecimalNumber(std::string_view text, double& out);
// True when the whole text (surrounding blanks allowed) is one decimal number; the value in out.
bool ParseWholeNumber(std::string_view text, double& out);

// Plain number text: up to `significant` significant digits (15 for Double, 7 for Single),
// no trailing zeros, no thousands separator, "-" for negative values, exponent form
// ("1E+15", "1E-05") outside 1e-4 .. 10^significant. With leadingZero false, a magnitude below 1
// has no 0 before the point (".5", "-.25").
std::string NumberText(double value, int significant = 15, bool leadingZero = false);
inline std::string NumberTextSingle(float value) { return NumberText(value, 7); }

// Print layout of one number: a sign position (blank or "-"), the plain text and one trailing
// blank: 0 -> " 0 ", -1 -> "-1 ", 0.5 -> " .5 ".
std::string PrintNumber(double value, int significant = 15);
inline std::string PrintSingle(float value) { return PrintNumber(value, 7); }

// Builds one printed line whose comma-separated items start at the next print zone
// (zones every 14 columns: 1, 15, 29, ...).
class PrintLine {
public:
    PrintLine& Item(const std::string& text);  // first item, or the next one at the next zone
    const std::string& Text() const { return line_; }

private:
    std::string line_;
    bool first_ = true;
};

// Number format pattern of the windows and reports: "0" a digit always shown, "#" a digit shown
// only when significant, the first "." the decimal point, "," thousands grouping with a blank,
// "%" multiplies by 100 and is printed in place; every other character (later points, "\x" and
// "quoted" text too) is literal and always printed where it stands. The value is taken as its
// plain text with `significant` digits (15 for Double, 7 for Single) and rounded half away from
// zero at the last decimal place; a negative value gets a leading "-".
// Examples: "0 00 000" of 504015 -> "5 04 015"; "##,##0.000" of 1452.96 -> "1 452.960";
// "#.0000000" of -0.25 -> "-.2500000"; "#0.0 %" of 0.125 -> "12.5 %"; "# ## ###" of 15 -> "  15".
std::string FormatNumber(double value, std::string_view pattern, int significant = 15);
inline std::string FormatSingle(float value, std::string_view pattern) { return FormatNumber(value, pattern, 7); }

}  // namespace nebw
