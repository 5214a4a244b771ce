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

// What a typed coordinate text reads as: the CoordinateText when it reads, else why not.
struct CoordReading {
    std::optional<std::string> text;
    bool offTheGlobe = false;
    bool otherAxis = false;  // a hemisphere letter of the other axis ("N" in a longitude box)
};

// One number of a typed coordinate and the mark written after it: 0 degrees, 1 minutes,
// 2 seconds, -1 none.
struct TypedNumber {
    std::string digits;    // the whole part
    std::string decimals;  // after the decimal point (empty: none)
    bool point = false;
    int mark = -1;
};

// The mark that starts at text[i] and its length in bytes: 0 degrees, 1 minutes, 2 seconds; -1
// when none does. Besides the CoordinateText's own marks: the masculine ordinal and the ring (the
// degree key of many keyboards), primes, an acute accent and a double quote.
int MarkAt(std::string_view text, std::size_t i, std::size_t& length) {
    struct Mark {
        std::string_view text;
        int unit;
    };
    static constexpr Mark kMarks[] = {{"''", 2},           {"\xC2\xB0", 0},     {"\xC2\xBA", 0},
                                      {"\xCB\x9A", 0},     {"\xE2\x80\xB2", 1}, {"\xE2\x80\xB3", 2},
                                      {"\xC2\xB4", 1},     {"'", 1},            {"\"", 2}};
    for (const Mark& m : kMarks)
        if (text.substr(i, m.text.size()) == m.text) {
            length = m.text.size();
            return m.unit;
        }
    return -1;
}

bool AllDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

double DigitsValue(const TypedNumber& n) { return LeadingNumber(n.digits + "." + n.decimals + "0"); }

// A text typed into a coordinate box: degrees, minutes and seconds told apart by their marks or by
// blanks ("15°20'5''", "E 15 20 5", "15°20.5'"), or, when the text has neither, the packed
// [-]DDDMMSS[.fraction] form of 5 to 7 digits. One hemisphere letter of the box's axis may stand
// before or after the numbers; S and W, or a leading "-", make it negative. A decimal comma is a
// point. Minutes of 60 or more and seconds above 60 are refused; seconds that round to 60.0 (as
// FormatCoord writes them just below a minute) carry into the minute.
CoordReading ReadCoordText(std::string_view text, int latitudeFlag) {
    const CoordReading invalid{};
    std::vector<TypedNumber> numbers;
    char letter = 0;
    bool minus = false, blankAfterNumber = false, blankBetweenNumbers = false, letterAfterNumbers = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = AsciiUpper(text[i]);
        std::size_t length = 1;
        if (c == ' ' || c == '\t') {
            if (!numbers.empty()) blankAfterNumber = true;
        } else if (c >= '0' && c <= '9') {
            if (letterAfterNumbers) return invalid;  // a letter between numbers
            TypedNumber* last = numbers.empty() ? nullptr : &numbers.back();
            if (last && last->mark < 0 && !blankAfterNumber) {
                (last->point ? last->decimals : last->digits) += c;
            } else {
                if (last && last->mark < 0) blankBetweenNumbers = true;
                numbers.push_back({std::string(1, c), {}, false, -1});
            }
            blankAfterNumber = false;
        } else if (c == '.' || c == ',') {
            TypedNumber* last = numbers.empty() ? nullptr : &numbers.back();
            if (!last || last->point || last->mark >= 0 || blankAfterNumber) return invalid;
            last->point = true;
        } else if (c == 'N' || c == 'S' || c == 'E' || c == 'W') {
            if (letter != 0 || minus) return invalid;
            letter = c;
            letterAfterNumbers = !numbers.empty();
        } else if (c == '-' || c == '+') {
            if (!numbers.empty() || letter != 0 || minus) return invalid;
            minus = c == '-';
        } else if (const int mark = MarkAt(text, i, length); mark >= 0) {
            if (numbers.empty() || numbers.back().mark >= 0 || letterAfterNumbers) return invalid;
            numbers.back().mark = mark;
            blankAfterNumber = false;
        } else {
            return invalid;
        }
        i += length;
    }
    if (numbers.empty()) return invalid;
    for (const TypedNumber& n : numbers)
        if (n.point && n.decimals.empty()) return invalid;  // "45." is cut
    if (letter != 0 && (latitudeFlag == 0) != (letter == 'E' || letter == 'W')) return CoordReading{std::nullopt, false, true};
    const bool negative = minus || letter == 'S' || letter == 'W';

    double degrees = 0, minutes = 0, seconds = 0;
    const bool marked = numbers.size() > 1 || numbers.front().mark >= 0 || blankBetweenNumbers;
    if (marked) {
        // Each number is the unit its mark names, or the one after the number before it.
        double parts[3] = {0, 0, 0};
        int next = 0;
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const TypedNumber& n = numbers[k];
            const int unit = n.mark >= 0 ? n.mark : next;
            if (unit < next || unit > 2) return invalid;
            if (n.point && k + 1 != numbers.size()) return invalid;  // only the last part has decimals
            parts[unit] = DigitsValue(n);
            next = unit + 1;
        }
        // Decimals of degrees or minutes go down into the smaller units.
        degrees = std::floor(parts[0]);
        minutes = parts[1] + 60 * (parts[0] - degrees);
        const double wholeMinutes = std::floor(minutes);
        seconds = parts[2] + 60 * (minutes - wholeMinutes);
        if (!(parts[1] < 60) || !(parts[2] <= 60)) return invalid;
        minutes = wholeMinutes;
    } else {
        // Packed DDDMMSS: one to three digits of degrees, two of minutes, two of seconds.
        const TypedNumber& n = numbers.front();
        if (n.digits.size() < 5 || n.digits.size() > 7 || !AllDigits(n.digits) || !AllDigits(n.decimals)) return invalid;
        const std::size_t d = n.digits.size() - 4;
        degrees = LeadingNumber(n.digits.substr(0, d));
        minutes = LeadingNumber(n.digits.substr(d, 2));
        seconds = LeadingNumber(n.digits.substr(d + 2, 2) + "." + n.decimals + "0");
        if (minutes > 59 || seconds > 60) return invalid;
    }
    // Seconds that round to 60.0 are the next minute, as the text the box then shows says.
    if (RoundHalfEven(seconds * 10) == 600) {
        seconds = 0;
        minutes += 1;
        if (minutes == 60) {
            minutes = 0;
            degrees += 1;
        }
    }
    if (!std::isfinite(degrees) || degrees > 1000) return invalid;
    const char* shown = latitudeFlag == 0 ? (negative ? "W" : "E") : (negative ? "S" : "N");
    std::string coordinate = Dms(shown, degrees, minutes, seconds);
    // The value is that of the text the box shows, so a box read before and after it is
    // normalised gives the same position.
    if (!CoordinateInRange(ParseCoord(coordinate), latitudeFlag)) return CoordReading{std::nullopt, true};
    return CoordReading{std::move(coordinate)};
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
    if (!typed.text) return CoordinateReading{std::nullopt, {}, typed.offTheGlobe, typed.otherAxis};
    const double value = ParseCoord(*typed.text);
    return CoordinateReading{value, std::move(*typed.text)};
}

CoordinateBoxReading ReadCoordinateBox(const std::string& caption, std::string_view text, int latitudeFlag) {
    CoordinateReading reading = ReadCoordinate(text, latitudeFlag, CoordinateForm::Typed);
    CoordinateBoxReading box;
    if (reading.seconds) {
        box.seconds = *reading.seconds;
        box.text = std::move(reading.text);
    } else if (reading.otherAxis) {
        box.refusal = "\"" + caption + "\": \"" + std::string(text) + "\" is " +
                      (latitudeFlag == 0 ? "a latitude. Type a longitude, E or W." : "a longitude. Type a latitude, N or S.");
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
