#pragma once
// Number boxes that feed a computation: a text that is no number is refused naming the box, never
// read as 0, as its leading digits or as infinity.

#include "core/Quantities.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// A number box's value: its text with every blank left out ("1 452.960", as the windows show
// thousands) when that is one whole finite number; nullopt for anything else ("abc", "12,5", "25m",
// "1e999", an empty box). "-0" is 0.
std::optional<double> BoxNumber(std::string_view text);

// The type a box's value is stored in: a Single box refuses a number no float holds ("1e39").
enum class BoxType { Double, Single };

// A box whose text feeds a computation, as a refusal names it. Its range is its quantity's
// (core/Quantities.h).
struct NumberBoxText {
    std::string caption;  // the box's caption as the window shows it
    std::string text;
    Quantity quantity = Quantity::Unbounded;
    bool emptyAllowed = false;  // an empty box means "not given" to its computation
    BoxType type = BoxType::Double;
};

// A typed text as a refusal quotes it: in double quotes, cut to a length a message box shows on
// one line.
std::string QuotedTyped(const std::string& text);

// True when the box's text is empty (blanks only).
bool BoxIsEmpty(std::string_view text);

// The box's value when its text is a number its type holds, inside its range; nullopt otherwise
// (an empty box too, allowed or not).
std::optional<double> BoxValue(const NumberBoxText& box);

// The refusal of one box: nullopt when it holds a number of its type inside its range, or is
// empty where empty is allowed. A text that is no number is named as such; a number outside the
// range (or beyond the box's type) gets the range.
std::optional<std::string> BoxRefusal(const NumberBoxText& box);

// The refusal of the first box that BoxRefusal refuses, naming the box; nullopt when every box
// holds what it should.
std::optional<std::string> NotANumberMessage(const std::vector<NumberBoxText>& boxes);

// The refusal of a coordinate box whose text no coordinate form reads, naming the box.
std::string NotACoordinateMessage(const std::string& caption, const std::string& text);

}  // namespace nebw
