#include "core/NumberBox.h"

#include "core/NumberText.h"

#include <cfloat>
#include <cmath>

namespace nebw {

namespace {

// The largest value a box of the type holds.
double TypeLimit(BoxType type) { return type == BoxType::Single ? FLT_MAX : DBL_MAX; }

// The range a refusal names: the quantity's, or what the box's type holds.
std::string BoxRangeText(const NumberBoxText& box) {
    const QuantityRange& range = RangeOf(box.quantity);
    if (std::isfinite(range.lowest) || std::isfinite(range.highest)) return RangeText(range);
    return "from " + NumberText(-TypeLimit(box.type), 7) + " to " + NumberText(TypeLimit(box.type), 7);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without the blanks that separate thousands ("1 452.960", "-12 000"): a single blank
// between a group of one to three digits that starts the number and groups of three digits.
// nullopt when a blank stands anywhere else ("5 6", "14 52").
std::optional<std::string> WithoutThousandsBlanks(std::string_view text) {
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return std::string();
    const std::size_t e = text.find_last_not_of(" \t\r\n") + 1;
    const std::string_view s = text.substr(b, e - b);
    if (s.find_first_of(" \t\r\n") == std::string_view::npos) return std::string(s);
    const std::size_t sign = s[0] == '+' || s[0] == '-' ? 1 : 0;
    std::size_t end = sign;
    while (end < s.size() && (IsDigit(s[end]) || s[end] == ' ')) ++end;
    std::string out(s.substr(0, sign));
    std::size_t groups = 0;
    for (std::size_t at = sign; at <= end;) {
        std::size_t next = s.find(' ', at);
        if (next == std::string_view::npos || next > end) next = end;
        const std::size_t width = next - at;
        if (width == 0 || width > 3 || (groups > 0 && width != 3)) return std::nullopt;
        out += s.substr(at, width);
        ++groups;
        at = next + 1;
    }
    const std::string_view rest = s.substr(end);
    if (rest.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
    out += rest;
    return out;
}

NumberTextKind BoxNumberKind(std::string_view text, double& value) {
    const std::optional<std::string> packed = WithoutThousandsBlanks(text);
    if (!packed) return NumberTextKind::NotANumber;
    return ReadDecimalNumber(*packed, value);
}

}  // namespace

std::string QuotedTyped(const std::string& text) {
    constexpr std::size_t kLongest = 40;
    if (text.size() <= kLongest) return "\"" + text + "\"";
    std::size_t cut = kLongest - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return "\"" + text.substr(0, cut) + "\u2026\"";
}

std::optional<double> BoxNumber(std::string_view text) {
    double value = 0;
    if (BoxNumberKind(text, value) != NumberTextKind::Number) return std::nullopt;
    return value + 0.0;  // "-0" is 0
}

bool BoxIsEmpty(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::optional<double> BoxValue(const NumberBoxText& box) {
    const std::optional<double> value = BoxNumber(box.text);
    if (!value || std::fabs(*value) > TypeLimit(box.type) || !InRange(box.quantity, *value)) return std::nullopt;
    return value;
}

std::optional<std::string> BoxRefusal(const NumberBoxText& box) {
    if (box.emptyAllowed && BoxIsEmpty(box.text)) return std::nullopt;
    double value = 0;
    if (BoxNumberKind(box.text, value) == NumberTextKind::NotANumber) {
        return "\"" + box.caption + "\": " + QuotedTyped(box.text) + " is not a number. Type a number (\".\" as the decimal point).";
    }
    if (BoxValue(box)) return std::nullopt;
    // A number beyond what the box's type holds ("1e39" in a float box, "1e-400") is out of range.
    return "\"" + box.caption + "\": " + QuotedTyped(box.text) + " is out of range. Type a number " + BoxRangeText(box) + ".";
}

std::optional<std::string> NotANumberMessage(const std::vector<NumberBoxText>& boxes) {
    for (const NumberBoxText& box : boxes)
        if (std::optional<std::string> refusal = BoxRefusal(box)) return refusal;
    return std::nullopt;
}

std::string NotACoordinateMessage(const std::string& caption, const std::string& text) {
    return "\"" + caption + "\": \"" + text + "\" is not a coordinate.";
}

}  // namespace nebw
