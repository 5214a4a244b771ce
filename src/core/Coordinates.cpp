#include "core/Coordinates.h"

#include "core/Interaction.h"
#include "core/Numeric.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace nebw {

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";  // U+00B0 in UTF-8

std::string Dms(const char* letter, double deg, double min, double sec) {
    std::string s = letter;
    s += ' ';
    s += FormatNumber(deg, "00");
    s += kDegreeSign;
    s += FormatNumber(min, "00");
    s += '\'';
    s += FormatNumber(sec, "00.0");
    s += "''";
    return s;
}

// Upper case of ASCII letters only: std::toupper follows the process locale, which a GUI
// toolkit may have set to the user's.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }


std::string_view Mid(std::string_view s, std::size_t start1, std::size_t len = std::string_view::npos) {
    if (start1 == 0 || start1 > s.size()) return {};
    return s.substr(start1 - 1, len);
}

// The fixed DDDMMSS columns: degrees of one or two digits get blanks in front.
std::string PadDegreeColumns(std::string digits) {
    if (digits.size() == 5) return "  " + digits;
    if (digits.size() == 6) return " " + digits;
    return digits;
}

}  // namespace

std::string FormatCoord(double seconds, int latitudeFlag) {
    const bool negative = seconds < 0;
    const double a = std::fabs(seconds) + 0.001;  // keeps 44°59'59.9999'' from printing as 60.0''
    const double deg = std::floor(a / 3600);
    const double t = 60 * (a / 3600 - deg);
    const double min = std::floor(t);
    const double sec = 60 * (t - min);
    const char* letter = latitudeFlag == 0 ? (negative ? "W" : "E") : (negative ? "S" : "N");
    return Dms(letter, deg, min, sec);
}

double ParseCoord(std::string_view text) {
    if (text.empty()) return 0;
    const char first = AsciiUpper(text[0]);
    const double sign = (first == 'S' || first == 'W') ? -1 : 1;
    const std::size_t second = std::min(Utf8Length(text[0]), text.size());  // the letter may be any character
    const std::size_t degEnd = text.find(kDegreeSign, second);
    if (degEnd == std::string_view::npos) return 0;
    const double degrees = LeadingNumber(text.substr(second, degEnd - second));
    const std::size_t minStart = degEnd + kDegreeSign.size();
    const std::size_t minEnd = text.find('\'', minStart);
    if (minEnd == std::string_view::npos) return 0;
    std::int16_t minutes = 0;
    if (!RoundToInt16(LeadingNumber(text.substr(minStart, minEnd - minStart)), minutes)) return 0;
    const std::size_t secStart = minEnd + 1;
    const std::size_t secEnd = text.find("''", secStart);
    if (secEnd == std::string_view::npos) return 0;
    const double seconds = LeadingNumber(text.substr(secStart, secEnd - secStart));
    const int minuteSeconds = minutes * 60;  // a 16-bit product in the files' old arithmetic
    if (minuteSeconds < -32768 || minuteSeconds > 32767) return 0;
    const double result = sign * (degrees * 3600 + minuteSeconds + seconds);
    return std::isfinite(result) ? result : 0;
}

std::optional<double> ReadStoredCoord(std::string_view text, int latitudeFlag) {
    if (text.empty()) return std::nullopt;
    const char first = AsciiUpper(text[0]);
    const bool known = latitudeFlag == 0 ? (first == 'E' || first == 'W') : (first == 'N' || first == 'S');
    if (!known) return std::nullopt;
    const std::size_t degEnd = text.find(kDegreeSign, 1);
    if (degEnd == std::string_view::npos) return std::nullopt;
    const std::size_t minStart = degEnd + kDegreeSign.size();
    const std::size_t minEnd = text.find('\'', minStart);
    if (minEnd == std::string_view::npos) return std::nullopt;
    const std::size_t secEnd = text.find("''", minEnd + 1);
    if (secEnd == std::string_view::npos) return std::nullopt;
    double degrees = 0, minutes = 0, seconds = 0;
    if (!ParseWholeNumber(text.substr(1, degEnd - 1), degrees) ||
        !ParseWholeNumber(text.substr(minStart, minEnd - minStart), minutes) ||
        !ParseWholeNumber(text.substr(minEnd + 1, secEnd - minEnd - 1), seconds))
        return std::nullopt;
    if (!(degrees >= 0) || !(minutes >= 0 && minutes < 60 && minutes == std::floor(minutes)) ||
        !(seconds >= 0 && seconds < 60))
        return std::nullopt;
    const double result = (first == 'W' || first == 'S' ? -1 : 1) * (degrees * 3600 + minutes * 60 + seconds);
    if (!std::isfinite(result)) return std::nullopt;
    return result;
}

double ParsePackedCoord(std::string_view text) {
    double sign = 1;
    std::string_view digits = text;
    if (text.find('-') != std::string_view::npos) {
        sign = -1;
        digits = Mid(text, 2);
    }
    std::string fraction = "0";
    if (std::size_t dot = digits.find('.'); dot != std::string_view::npos) {
        fraction = std::string(digits.substr(dot + 1));
        digits = digits.substr(0, dot);
    }
    const std::string padded = PadDegreeColumns(std::string(digits));
    double deg = 0, min = 0, sec = 0;
    if (!ParseWholeNumber(Mid(padded, 1, 3), deg) || !ParseWholeNumber(Mid(padded, 4, 2), min) ||
        !ParseWholeNumber(Mid(padded, 6, 2), sec))
        return 0;
    const double result = sign * (3600 * deg + 60 * min + sec + LeadingNumber("0." + fraction));
    return std::isfinite(result) ? result : 0;
}

namespace {

// Steps 1 to 8 of the normalisation: the cleaned text, and the CoordinateText when it reads.
struct CoordReading {
    std::string cleaned;
    std::optional<std::string> text;
};

CoordReading ReadCoordText(std::string_view text, int latitudeFlag) {
    // 1. Clean: decimal comma, capitals, no blanks, S/W as "-", letters and marks dropped.
    std::string cleaned;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ',') c = '.';
        c = AsciiUpper(c);
        if (c == ' ' || c == 'E' || c == 'N' || c == '\'' || c == '"') continue;
        if (text.substr(i, kDegreeSign.size()) == kDegreeSign) {
            ++i;
            continue;
        }
        if (c == 'S' || c == 'W') c = '-';
        cleaned += c;
    }
    auto invalid = [&]() { return CoordReading{cleaned, std::nullopt}; };

    // 2./3. Sign and the digit part before any decimal point.
    const bool negative = cleaned.find('-') != std::string::npos;
    const std::size_t dot = cleaned.find('.');
    const bool hasPoint = dot != std::string::npos;
    std::string digitPart;
    if (!hasPoint) {
        digitPart = negative ? std::string(Mid(cleaned, 2)) : cleaned;
    } else if (!negative) {
        digitPart = cleaned.substr(0, dot);
    } else {
        if (dot < 1) return invalid();  // "-" missing before the point: no digit part at all
        digitPart = std::string(Mid(cleaned, 2, dot - 1));
    }

    // 4. Fixed columns DDDMMSS.
    if (digitPart.size() < 5) return invalid();
    digitPart = PadDegreeColumns(std::move(digitPart));
    if (latitudeFlag != 0 && digitPart.size() > 7) return invalid();

    // 5./6. Degrees, minutes, seconds.
    double degrees = LeadingNumber(Mid(digitPart, 1, 3));
    double minutes = RoundHalfEven(LeadingNumber(Mid(digitPart, 4, 2)));
    double seconds = LeadingNumber(Mid(digitPart, 6, 2));
    if (minutes > 59) return invalid();

    // 7. Decimals of the seconds, with the carry of a rounded 60.0''.
    if (hasPoint) {
        seconds += LeadingNumber("0." + cleaned.substr(dot + 1));
        if (RoundHalfEven(seconds * 10) == 600) {
            seconds = 0;
            minutes += 1;
            if (minutes == 60) {
                minutes = 0;
                degrees += 1;
            }
        }
    }

    // 8. Ranges by the form of the text.
    const char* letter;
    double limit;
    if (latitudeFlag == 0) {
        letter = negative ? "W" : "E";
        limit = hasPoint ? (negative ? 179 : 180) : (negative ? 180 : 179);
    } else {
        letter = negative ? "S" : "N";
        limit = (hasPoint && negative) ? 79 : 80;
    }
    if (!(degrees >= 0 && degrees <= limit) || seconds > 59.99) return invalid();
    return CoordReading{cleaned, Dms(letter, degrees, minutes, seconds)};
}

}  // namespace

std::optional<std::string> CheckedCoordText(std::string_view text, int latitudeFlag) {
    return ReadCoordText(text, latitudeFlag).text;
}

std::string NormaliseCoordText(std::string_view text, int latitudeFlag, UserInteraction& ui) {
    CoordReading reading = ReadCoordText(text, latitudeFlag);
    if (reading.text) return *reading.text;
    ui.Message(kInvalidCoordinatesMessage, "NEBW", MessageIcon::None);
    return reading.cleaned;
}

std::string TileName(int lonDegrees, int latDegrees) {
    std::string lon = std::to_string(std::abs(lonDegrees));
    std::string lat = std::to_string(std::abs(latDegrees));
    if (lon.size() < 3) lon.insert(0, 3 - lon.size(), '0');
    if (lat.size() < 2) lat.insert(0, 2 - lat.size(), '0');
    return std::string(lonDegrees < 0 ? "W" : "E") + lon + (latDegrees < 0 ? "S" : "N") + lat;
}

}  // namespace nebw
