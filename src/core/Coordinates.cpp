#include "core/Coordinates.h"

#include "core/Interaction.h"
#include "core/Numeric.h"
#include "core/NumberBox.h"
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
    // Only the CoordinateText itself: a file may carry more after its closing "''".
    const std::size_t degEnd = text.find(kDegreeSign);
    const std::size_t minEnd = degEnd == std::string_view::npos ? degEnd : text.find('\'', degEnd);
    const std::size_t secEnd = minEnd == std::string_view::npos ? minEnd : text.find("''", minEnd + 1);
    if (secEnd == std::string_view::npos || text.empty() || text[0] == ' ') return std::nullopt;
    return ReadCoordinate(text.substr(0, secEnd + 2), latitudeFlag, CoordinateForm::Stored).seconds;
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
    bool offTheGlobe = false;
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

    // 4. Fixed columns DDDMMSS. Every column and decimal is a digit: "2x" minutes are no 2.
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(digitPart) || (hasPoint && !digits(std::string_view(cleaned).substr(dot + 1)))) return invalid();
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

    // 8. Minutes and seconds below 60 and a position on the globe (the carry above included).
    if (!(degrees >= 0) || seconds > 59.99) return invalid();
    const char* letter = latitudeFlag == 0 ? (negative ? "W" : "E") : (negative ? "S" : "N");
    std::string coordinate = Dms(letter, degrees, minutes, seconds);
    // The value is that of the text the box shows, so a box read before and after it is
    // normalised gives the same position.
    if (!CoordinateInRange(ParseCoord(coordinate), latitudeFlag)) return CoordReading{cleaned, std::nullopt, true};
    return CoordReading{cleaned, std::move(coordinate)};
}

// The CoordinateText a file stores: letter of the kind, degrees, minutes, seconds, each a whole
// number between its marks.
CoordinateReading ReadStoredText(std::string_view text, int latitudeFlag) {
    const std::string_view t = TrimBlanks(text, " \t\r");
    if (t.empty()) return {};
    const char first = AsciiUpper(t[0]);
    const bool known = latitudeFlag == 0 ? (first == 'E' || first == 'W') : (first == 'N' || first == 'S');
    if (!known) return {};
    const std::size_t degEnd = t.find(kDegreeSign, 1);
    if (degEnd == std::string_view::npos) return {};
    const std::size_t minStart = degEnd + kDegreeSign.size();
    const std::size_t minEnd = t.find('\'', minStart);
    if (minEnd == std::string_view::npos) return {};
    const std::size_t secEnd = t.find("''", minEnd + 1);
    if (secEnd == std::string_view::npos || secEnd + 2 != t.size()) return {};
    auto part = [](std::string_view s, double& out) { return ParseWholeNumber(TrimBlanks(s, " \t"), out); };
    double degrees = 0, minutes = 0, seconds = 0;
    if (!part(t.substr(1, degEnd - 1), degrees) || !part(t.substr(minStart, minEnd - minStart), minutes) ||
        !part(t.substr(minEnd + 1, secEnd - minEnd - 1), seconds))
        return {};
    // FormatCoord writes seconds from 59.95 up as 60.0 without carrying the minute: that text is
    // the next minute, not a refused one.
    if (!(degrees >= 0) || !(minutes >= 0 && minutes < 60 && minutes == std::floor(minutes)) ||
        !(seconds >= 0 && seconds < 60.05))
        return {};
    const double value = (first == 'W' || first == 'S' ? -1 : 1) * (degrees * 3600 + minutes * 60 + seconds);
    if (!std::isfinite(value)) return {};
    if (!CoordinateInRange(value, latitudeFlag)) return CoordinateReading{std::nullopt, {}, true};
    return CoordinateReading{value, FormatCoord(value, latitudeFlag)};
}

}  // namespace

bool CoordinateInRange(double seconds, int latitudeFlag) {
    return std::fabs(seconds) <= (latitudeFlag == 0 ? kLongitudeLimit : kLatitudeLimit);
}

CoordinateReading ReadCoordinate(std::string_view text, int latitudeFlag, CoordinateForm form) {
    if (form == CoordinateForm::Stored) return ReadStoredText(text, latitudeFlag);
    CoordReading typed = ReadCoordText(text, latitudeFlag);
    if (!typed.text) return CoordinateReading{std::nullopt, {}, typed.offTheGlobe};
    const double value = ParseCoord(*typed.text);
    return CoordinateReading{value, std::move(*typed.text)};
}

CoordinateBoxReading ReadCoordinateBox(const std::string& caption, std::string_view text, int latitudeFlag) {
    CoordinateReading reading = ReadCoordinate(text, latitudeFlag, CoordinateForm::Typed);
    CoordinateBoxReading box;
    if (reading.seconds) {
        box.seconds = *reading.seconds;
        box.text = std::move(reading.text);
    } else if (reading.offTheGlobe) {
        box.refusal = "\"" + caption + "\": \"" + std::string(text) + "\" is out of range. Type a " +
                      (latitudeFlag == 0 ? "longitude from W 180\xC2\xB0 to E 180\xC2\xB0." : "latitude from S 90\xC2\xB0 to N 90\xC2\xB0.");
    } else {
        box.refusal = NotACoordinateMessage(caption, std::string(text));
    }
    return box;
}

std::optional<std::string> TidyCoordinateBox(const std::string& caption, std::string& text, int latitudeFlag) {
    CoordinateBoxReading box = ReadCoordinateBox(caption, text, latitudeFlag);
    if (box.Refused()) return std::move(box.refusal);
    text = std::move(box.text);
    return std::nullopt;
}

std::optional<std::string> CheckedCoordText(std::string_view text, int latitudeFlag) {
    return ReadCoordText(text, latitudeFlag).text;
}

std::string NormaliseCoordText(std::string_view text, int latitudeFlag, UserInteraction& ui) {
    CoordReading reading = ReadCoordText(text, latitudeFlag);
    if (reading.text) return *reading.text;
    ui.Message(kInvalidCoordinatesMessage, "NEBW", MessageIcon::None);
    // A refused text stays as typed, for the planner to correct: a cleaned form ("5 6" as "56")
    // could read as a place the planner never typed.
    return std::string(text);
}

std::string TileName(int lonDegrees, int latDegrees) {
    std::string lon = std::to_string(std::abs(lonDegrees));
    std::string lat = std::to_string(std::abs(latDegrees));
    if (lon.size() < 3) lon.insert(0, 3 - lon.size(), '0');
    if (lat.size() < 2) lat.insert(0, 2 - lat.size(), '0');
    return std::string(lonDegrees < 0 ? "W" : "E") + lon + (latDegrees < 0 ? "S" : "N") + lat;
}

}  // namespace nebw
