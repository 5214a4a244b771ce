/*
 * Turns the text fields of user files into numbers and coordinates, and builds file names and the
 * messages about bad files. The readers return nullopt instead of a substitute value, so a caller
 * can tell a damaged field from a real 0. The number readers all end in FieldNumber, while the
 * coordinate readers pass the conversion on to the functions of Coordinates.h. Nothing is kept
 * between calls.
 */
#include "core/FileFields.h"

#include "core/Coordinates.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

#include <algorithm>
#include <cctype>

namespace nebw {

namespace {

// Compares characters directly because std::isdigit is undefined for negative char values, which
// bytes beyond ASCII can be.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> FieldNumber(std::string_view text) {
    double value = 0;
    if (!ParseWholeNumber(TrimBlanks(text, " \t\r"), value)) return std::nullopt;
    return value;
}

std::optional<double> FieldNumberDecimalComma(std::string_view text) {
    std::string point(text);
    // Every comma is replaced, so "1,5" reads as 1.5 but "1,234,5" becomes "1.234.5" and is
    // refused.
    std::replace(point.begin(), point.end(), ',', '.');
    return FieldNumber(point);
}

std::optional<double> FieldNumberOr(std::string_view text, double blank) {
    if (TrimBlanks(text, " \t\r").empty()) return blank;
    return FieldNumber(text);
}

std::optional<double> PackedCoordField(std::string_view text) {
    const std::string_view t = TrimBlanks(text, " \t\r");
    std::size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
    const std::size_t digitsStart = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    // The sign is not counted: "-0740530.25" has seven digits, "451230" six.
    const std::size_t digits = i - digitsStart;
    // The fixed DDDMMSS columns: degrees of one to three digits, then minutes and seconds.
    if (digits < 5 || digits > 7) return std::nullopt;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i;
    }
    // Checked before the conversion because ParsePackedCoord answers 0 on failure, which would
    // pass for a real position.
    if (i != t.size()) return std::nullopt;
    return ParsePackedCoord(t);
}

std::optional<double> CoordinateField(std::string_view text, int latitudeFlag) {
    return ReadCoordinate(text, latitudeFlag, CoordinateForm::Stored).seconds;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A name that is nothing but the extension, such as ".kmz", does not count, and the
    // subtraction below cannot wrap around.
    if (name.size() <= extension.size()) return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string WithExtension(const std::string& chosen, std::string_view extension) {
    return HasExtension(chosen, extension) ? chosen : chosen + std::string(extension);
}

std::string FileNotCorrectMessage(const std::string& path) {
    return std::string(kFileNotCorrectMessage) + "\n" + FileNameOf(path);
}

std::string DamagedLinesMessage(const std::string& path, const DamagedLines& damaged) {
    if (!damaged.Any()) return {};
    const std::string lines = damaged.count == 1 ? "1 damaged line" : std::to_string(damaged.count) + " damaged lines";
    return FileNameOf(path) + ": " + lines + " left out (the first is line " + std::to_string(damaged.first) + ").";
}

std::vector<std::string_view> TableLines(std::string_view text, bool* lastLineUnended) {
    return TextLinesOf(text, lastLineUnended);
}

}  // namespace nebw
