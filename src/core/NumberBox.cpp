#include "core/NumberBox.h"

#include "core/NumberText.h"

namespace nebw {

std::optional<double> BoxNumber(std::string_view text) {
    std::string packed;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') packed += c;
    double value = 0;
    if (!ParseWholeNumber(packed, value)) return std::nullopt;
    return value;
}

std::optional<std::string> NotANumberMessage(const std::vector<NumberBoxText>& boxes) {
    for (const NumberBoxText& box : boxes) {
        if (box.emptyAllowed && box.text.find_first_not_of(" \t") == std::string::npos) continue;
        if (!BoxNumber(box.text))
            return "\"" + box.caption + "\": \"" + box.text + "\" is not a number. Type a number (\".\" as the decimal point).";
    }
    return std::nullopt;
}

std::string NotACoordinateMessage(const std::string& caption, const std::string& text) {
    return "\"" + caption + "\": \"" + text + "\" is not a coordinate.";
}

}  // namespace nebw
