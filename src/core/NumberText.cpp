#include "core/NumberText.h"

#include "core/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

namespace nebw {

namespace {

bool IsSkippedBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the longest number at the start of s (no blanks inside); returns characters used.
// std::from_chars, not strtod: the reading must not follow the process locale (a GUI toolkit
// may have set the user's, with "," as decimal point).
// outOfRange, when given, is set for a number beyond the range of a Double ("1e999").
std::size_t ScanNumber(const std::string& s, double& value, bool* outOfRange = nullptr) {
    std::size_t i = 0;
    std::string buf;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) { buf += s[i++]; ++digits; }
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::string frac;
        while (j < s.size() && IsDigit(s[j])) frac += s[j++];
        if (digits > 0 || !frac.empty()) {
            buf += '.';
            buf += frac;
            digits += frac.size();
            i = j;
        }
    }
    if (digits == 0) { value = 0; return 0; }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string ex = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ex += s[j++];
        std::size_t expDigits = 0;
        while (j < s.size() && IsDigit(s[j])) { ex += s[j++]; ++expDigits; }
        if (expDigits > 0) { buf += ex; i = j; }
    }
    double v = 0;
    auto [end, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general);
    (void)end;
    if (ec != std::errc()) v = 0;  // beyond the range of a Double: read as 0, never a failure
    if (outOfRange) *outOfRange = ec != std::errc();
    value = negative ? -v : v;
    return i;
}

}  // namespace

double LeadingNumber(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (!IsSkippedBlank(c)) s += c;
    double v = 0;
    ScanNumber(s, v);
    return std::isfinite(v) ? v : 0;
}

// A number beyond the range of a Double ("1e999") is never read as 0: it would pass every range
// check made on it afterwards.
NumberTextKind ReadDecimalNumber(std::string_view text, double& out) {
    std::size_t b = 0, e = text.size();
    // Blanks before the number, blanks and a line end after it (a field cut from its line).
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    const std::string_view s = text.substr(b, e - b);
    // [sign] digits [. digits] [E|e [sign] digits], at least one digit before the exponent.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return NumberTextKind::NotANumber;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return NumberTextKind::NotANumber;
    }
    if (i != s.size()) return NumberTextKind::NotANumber;
    const std::string_view unsigned_ = s[0] == '+' || s[0] == '-' ? s.substr(1) : s;
    double v = 0;
    const auto [end, ec] = std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), v,
                                           std::chars_format::general);
    (void)end;
    // Beyond a Double either way ("1e999", "1e-400"): a number, but none the program can hold.
    if (ec != std::errc() || !std::isfinite(v)) return NumberTextKind::OutOfRange;
    out = s[0] == '-' ? -v : v;
    return NumberTextKind::Number;
}

bool ParseWholeNumber(std::string_view text, double& out) {
    double v = 0;
    if (ReadDecimalNumber(text, v) != NumberTextKind::Number) return false;
    out = v;
    return true;
}

std::string NumberText(double value, int significant, bool leadingZero) {
    if (value == 0 || std::isnan(value)) return "0";
    // The "%G" layout (at least two exponent digits: "1E+15", "1E-05"), written locale-free.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant);
    std::string s(buf, res.ptr);
    for (char& c : s) {
        if (c == 'e') c = 'E';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');  // "INF"
    }
    if (!leadingZero) {
        if (s.rfind("0.", 0) == 0) s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    }
    return s;
}

std::string PrintNumber(double value, int significant) {
    std::string t = NumberText(value, significant);
    if (t[0] == '-') return t + " ";
    return " " + t + " ";
}

PrintLine& PrintLine::Item(const std::string& text) {
    if (!first_) {
        std::size_t next = (line_.size() / 14 + 1) * 14;
        line_.append(next - line_.size(), ' ');
    }
    first_ = false;
    line_ += text;
    return *this;
}

namespace {

struct PatternToken {
    enum Kind { Digit0, DigitHash, Point, Literal } kind;
    std::string text;  // for Literal
};

bool IsPlace(const PatternToken& t) { return t.kind == PatternToken::Digit0 || t.kind == PatternToken::DigitHash; }

// |value| in its default text form (`significant` digits, as the plain number text has them),
// times 10^shift, split at the decimal point: 1452.96 -> "1452" and "96", 0.05 -> "" and "05".
// Rounding a pattern works on these decimal digits, so 1.005 at two decimals gives 1.01 as the
// text 1.005 suggests, not 1.00 as the binary value 1.00499999... would.
void SplitDecimal(double magnitude, int significant, int shift, std::string& intPart, std::string& fracPart) {
    intPart.clear();
    fracPart.clear();
    if (magnitude == 0) return;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, significant - 1);
    const std::string s(buf, res.ptr);  // "d.dddde+XX"
    const std::size_t e = s.find('e');
    std::string mant;
    for (std::size_t k = 0; k < e; ++k)
        if (s[k] != '.') mant += s[k];
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    std::size_t ex = e + 1;
    const bool expNegative = s[ex] == '-';
    if (s[ex] == '+' || s[ex] == '-') ++ex;
    int exp10 = 0;
    std::from_chars(s.data() + ex, s.data() + s.size(), exp10);
    if (expNegative) exp10 = -exp10;
    const int point = exp10 + 1 + shift;  // digits before the decimal point
    const int len = static_cast<int>(mant.size());
    if (point <= 0) {
        fracPart = std::string(static_cast<std::size_t>(-point), '0') + mant;
    } else if (point >= len) {
        intPart = mant + std::string(static_cast<std::size_t>(point - len), '0');
    } else {
        intPart = mant.substr(0, static_cast<std::size_t>(point));
        fracPart = mant.substr(static_cast<std::size_t>(point));
    }
}

// Rounds the decimal digits to `decimals` places, a 5 or more going up (half away from zero).
void RoundDecimal(std::string& intPart, std::string& fracPart, int decimals) {
    const std::size_t keep = static_cast<std::size_t>(decimals);
    if (fracPart.size() <= keep) {
        fracPart.resize(keep, '0');
        return;
    }
    const bool up = fracPart[keep] >= '5';
    fracPart.resize(keep);
    if (!up) return;
    std::string all = intPart + fracPart;
    int k = static_cast<int>(all.size()) - 1;
    while (k >= 0 && all[static_cast<std::size_t>(k)] == '9') all[static_cast<std::size_t>(k--)] = '0';
    if (k < 0) all.insert(0, 1, '1');
    else ++all[static_cast<std::size_t>(k)];
    intPart = all.substr(0, all.size() - keep);
    fracPart = all.substr(all.size() - keep);
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, int significant) {
    if (!std::isfinite(value)) return NumberText(value);
    // Only the first section of a multi-section pattern is used.
    std::vector<PatternToken> tokens;
    bool percent = false, grouping = false, pointSeen = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == ';') break;
        switch (c) {
        case '0': tokens.push_back({PatternToken::Digit0, {}}); break;
        case '#': tokens.push_back({PatternToken::DigitHash, {}}); break;
        case '.':
            // Only the first point is the decimal point; later ones are text ("#0.0 m. agl").
            if (pointSeen) tokens.push_back({PatternToken::Literal, "."});
            else tokens.push_back({PatternToken::Point, {}});
            pointSeen = true;
            break;
        case ',': grouping = true; break;
        case '%': percent = true; tokens.push_back({PatternToken::Literal, "%"}); break;
        case '\\':
            if (i + 1 < pattern.size()) tokens.push_back({PatternToken::Literal, std::string(1, pattern[++i])});
            break;
        case '"': {
            std::size_t j = pattern.find('"', i + 1);
            if (j == std::string_view::npos) j = pattern.size();
            tokens.push_back({PatternToken::Literal, std::string(pattern.substr(i + 1, j - i - 1))});
            i = j;
            break;
        }
        default: {
            // Keep multi-byte UTF-8 characters (the degree sign) together.
            const std::size_t len = Utf8Length(c);
            tokens.push_back({PatternToken::Literal, std::string(pattern.substr(i, len))});
            i += len - 1;
        }
        }
    }
    const int count = static_cast<int>(tokens.size());
    // Whole places before the point; the whole digits always shown run from the leftmost "0"
    // place to the point; decimals are the fraction places, the last "0" of them ends the
    // fraction digits always shown.
    int point = -1, intPlaces = 0, leftmostZero = -1, decimals = 0, decimalZeros = 0;
    bool anyPlace = false;
    for (int k = 0; k < count; ++k) {
        const auto& t = tokens[static_cast<std::size_t>(k)];
        if (t.kind == PatternToken::Point) point = k;
        if (!IsPlace(t)) continue;
        anyPlace = true;
        if (point < 0) {
            if (t.kind == PatternToken::Digit0 && leftmostZero < 0) leftmostZero = intPlaces;
            ++intPlaces;
        } else {
            ++decimals;
            if (t.kind == PatternToken::Digit0) decimalZeros = decimals;
        }
    }
    const int minIntDigits = leftmostZero < 0 ? 0 : intPlaces - leftmostZero;
    if (!anyPlace && point < 0) {  // no digit places: the pattern is literal text
        std::string out;
        for (auto& t : tokens) out += t.text;
        return out;
    }

    std::string intDigits, fracDigits;
    SplitDecimal(std::fabs(value), significant, percent ? 2 : 0, intDigits, fracDigits);
    RoundDecimal(intDigits, fracDigits, decimals);
    // Optional trailing fraction places drop their zeros.
    while (static_cast<int>(fracDigits.size()) > decimalZeros && fracDigits.back() == '0') fracDigits.pop_back();
    const bool allZero = intDigits.find_first_not_of('0') == std::string::npos &&
                         fracDigits.find_first_not_of('0') == std::string::npos;
    const bool negative = value < 0 && !allZero;  // no "-0.0"
    if (static_cast<int>(intDigits.size()) < minIntDigits)
        intDigits.insert(0, static_cast<std::size_t>(minIntDigits) - intDigits.size(), '0');

    // Whole digits from index `from` to `to` (exclusive), with a blank after every digit that has
    // a multiple of three digits to its right.
    const int n = static_cast<int>(intDigits.size());
    auto wholeDigits = [&](int from, int to) {
        std::string s;
        for (int i = std::max(from, 0); i < to; ++i) {
            s += intDigits[static_cast<std::size_t>(i)];
            const int right = n - 1 - i;
            if (grouping && right > 0 && right % 3 == 0) s += ' ';
        }
        return s;
    };

    // Every literal is kept where the pattern has it; the leftmost whole place takes all the
    // digits the places to its right leave over.
    std::string out = negative ? "-" : "";
    int place = 0;  // whole places met so far
    std::size_t fi = 0;
    for (int k = 0; k < count; ++k) {
        const auto& t = tokens[static_cast<std::size_t>(k)];
        if (t.kind == PatternToken::Literal) {
            out += t.text;
        } else if (t.kind == PatternToken::Point) {
            if (intPlaces == 0) out += wholeDigits(0, n);
            out += '.';
        } else if (point < 0 || k < point) {
            const int fromRight = intPlaces - 1 - place;  // 0 for the place next to the point
            const int digit = n - 1 - fromRight;
            out += place == 0 ? wholeDigits(0, digit + 1) : wholeDigits(digit, digit + 1);
            ++place;
        } else if (fi < fracDigits.size()) {
            out += fracDigits[fi++];
        }
    }
    return out;
}

}  // namespace nebw
