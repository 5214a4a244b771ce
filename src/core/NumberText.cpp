#include "core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace nebw {

namespace {

bool IsSkippedBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the longest number at the start of s (no blanks inside); returns characters used.
std::size_t ScanNumber(const std::string& s, double& value) {
    std::size_t i = 0;
    std::string buf;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf += s[i++];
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
    value = std::strtod(buf.c_str(), nullptr);  // buf holds only "C" locale characters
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

bool ParseWholeNumber(std::string_view text, double& out) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    std::string s(text.substr(b, e - b));
    if (s.empty()) return false;
    double v = 0;
    std::size_t used = ScanNumber(s, v);
    if (used != s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string NumberText(double value, int significant, bool leadingZero) {
    if (value == 0 || std::isnan(value)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", significant, value);
    std::string s = buf;
    // "%G" writes at least two exponent digits, as wanted ("1E+15", "1E-05").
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

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
    // Only the first section of a multi-section pattern is used.
    std::vector<PatternToken> tokens;
    bool percent = false, grouping = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == ';') break;
        switch (c) {
        case '0': tokens.push_back({PatternToken::Digit0, {}}); break;
        case '#': tokens.push_back({PatternToken::DigitHash, {}}); break;
        case '.': tokens.push_back({PatternToken::Point, {}}); break;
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
            std::size_t len = 1;
            unsigned char u = static_cast<unsigned char>(c);
            if (u >= 0xF0) len = 4;
            else if (u >= 0xE0) len = 3;
            else if (u >= 0xC0) len = 2;
            tokens.push_back({PatternToken::Literal, std::string(pattern.substr(i, len))});
            i += len - 1;
        }
        }
    }
    // Split: the integer part runs up to the first point, the fraction after it; literals before the
    // first digit place are a prefix, literals after the last digit place a suffix.
    int firstDigit = -1, lastDigit = -1, point = -1;
    for (int k = 0; k < static_cast<int>(tokens.size()); ++k) {
        auto kd = tokens[k].kind;
        if (kd == PatternToken::Digit0 || kd == PatternToken::DigitHash) {
            if (firstDigit < 0) firstDigit = k;
            lastDigit = k;
        } else if (kd == PatternToken::Point && point < 0) {
            point = k;
            if (firstDigit < 0) firstDigit = k;
            lastDigit = std::max(lastDigit, k);
        }
    }
    if (percent) value *= 100;
    if (firstDigit < 0) {  // no digit places: the pattern is literal text
        std::string out;
        for (auto& t : tokens) out += t.text;
        return out;
    }
    int intEnd = point >= 0 ? point : lastDigit + 1;
    int decimals = 0, decimalZeros = 0;
    if (point >= 0) {
        for (int k = point + 1; k <= lastDigit; ++k) {
            if (tokens[k].kind == PatternToken::Digit0) {
                ++decimals;
                decimalZeros = decimals;
            } else if (tokens[k].kind == PatternToken::DigitHash) {
                ++decimals;
            }
        }
    }

    bool negative = value < 0;
    double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));  // half away from zero
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    std::string digits = buf;
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string intDigits = digits.substr(0, digits.size() - decimals);
    std::string fracDigits = digits.substr(digits.size() - decimals);
    if (intDigits == "0") intDigits.clear();
    // Optional trailing fraction places drop their zeros.
    while (static_cast<int>(fracDigits.size()) > decimalZeros && !fracDigits.empty() && fracDigits.back() == '0')
        fracDigits.pop_back();
    bool allZero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    if (allZero) negative = false;

    // Integer part, right to left over its places.
    int minIntDigits = 0;  // digit places from the leftmost "0" to the point
    {
        int places = 0, firstZeroPlace = -1;
        for (int k = intEnd - 1; k >= firstDigit; --k) {
            if (tokens[k].kind == PatternToken::Digit0 || tokens[k].kind == PatternToken::DigitHash) {
                ++places;
                if (tokens[k].kind == PatternToken::Digit0) firstZeroPlace = places;
            }
        }
        minIntDigits = firstZeroPlace < 0 ? 0 : firstZeroPlace;
    }
    if (static_cast<int>(intDigits.size()) < minIntDigits)
        intDigits.insert(0, minIntDigits - intDigits.size(), '0');
    if (grouping && intDigits.size() > 3) {
        std::string g;
        int n = static_cast<int>(intDigits.size());
        for (int k = 0; k < n; ++k) {
            if (k > 0 && (n - k) % 3 == 0) g += ' ';
            g += intDigits[k];
        }
        intDigits = g;  // grouped digits never meet literal places in practice
    }
    std::string intOut;
    {
        int pos = static_cast<int>(intDigits.size());  // digits still to place, from the right
        std::string rev;
        int leftmostPlace = -1;
        for (int k = firstDigit; k < intEnd; ++k)
            if (tokens[k].kind == PatternToken::Digit0 || tokens[k].kind == PatternToken::DigitHash) {
                leftmostPlace = k;
                break;
            }
        for (int k = intEnd - 1; k >= firstDigit; --k) {
            const auto& t = tokens[k];
            if (t.kind == PatternToken::Literal) {
                if (pos > 0) rev.insert(0, t.text);
                continue;
            }
            if (t.kind != PatternToken::Digit0 && t.kind != PatternToken::DigitHash) continue;
            if (k == leftmostPlace) {
                rev.insert(0, intDigits.substr(0, pos));
                pos = 0;
            } else if (pos > 0) {
                rev.insert(0, 1, intDigits[pos - 1]);
                --pos;
                // A grouped blank travels with the digit to its right.
                if (pos > 0 && intDigits[pos - 1] == ' ') { rev.insert(0, 1, ' '); --pos; }
            }
        }
        intOut = rev;
    }
    std::string out = negative ? "-" : "";
    for (int k = 0; k < firstDigit; ++k) out += tokens[k].text;
    out += intOut;
    if (point >= 0) {
        out += '.';
        std::size_t fi = 0;
        for (int k = point + 1; k <= lastDigit; ++k) {
            const auto& t = tokens[k];
            if (t.kind == PatternToken::Literal) out += t.text;
            else if ((t.kind == PatternToken::Digit0 || t.kind == PatternToken::DigitHash) && fi < fracDigits.size())
                out += fracDigits[fi++];
        }
    }
    for (int k = lastDigit + 1; k < static_cast<int>(tokens.size()); ++k) out += tokens[k].text;
    return out;
}

}  // namespace nebw
