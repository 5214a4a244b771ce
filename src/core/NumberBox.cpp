#include "core/NumberBox.h"

#include "core/NumberText.h"

#include <cfloat>
#include <cmath>

namespace nebw {

namespace {

// The largest value a box of the type holds.
double TypeLimit(BoxType type) { return type == BoxType::Single ? FLT_MAX : DBL_MAX; }

std::string RangeText(const NumberBoxText& box) {
    if (!std::isfinite(box.lowest)) return "of " + NumberText(box.highest) + " or less";
    if (!std::isfinite(box.highest)) return "of " + NumberText(box.lowest) + " or more";
    return "from " + NumberText(box.lowest) + " to " + NumberText(box.highest);
}

}  // namespace

std::optional<double> BoxNumber(std::string_view text) {
    std::string packed;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') packed += c;
    double value = 0;
    if (!ParseWholeNumber(packed, value) || !std::isfinite(value)) return std::nullopt;
    return value + 0.0;  // "-0" is 0
}

bool BoxIsEmpty(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::optional<double> BoxValue(const NumberBoxText& box) {
    const std::optional<double> value = BoxNumber(box.text);
    if (!value || std::fabs(*value) > TypeLimit(box.type) || *value < box.lowest || *value > box.highest)
        return std::nullopt;
    return value;
}

std::optional<std::string> BoxRefusal(const NumberBoxText& box) {
    if (box.emptyAllowed && BoxIsEmpty(box.text)) return std::nullopt;
    const std::optional<double> value = BoxNumber(box.text);
    // A number beyond what the box's type holds ("1e39" in a float box) is no number to it.
    if (!value || std::fabs(*value) > TypeLimit(box.type)) {
        return "\"" + box.caption + "\": \"" + box.text + "\" is not a number. Type a number (\".\" as the decimal point).";
    }
    if (BoxValue(box)) return std::nullopt;
    return "\"" + box.caption + "\": \"" + box.text + "\" is out of range. Type a number " + RangeText(box) + ".";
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
