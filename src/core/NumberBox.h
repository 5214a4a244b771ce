#pragma once
// Number boxes that feed a computation: a text that is no number is refused naming the box, never
// read as 0.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// A number box's value: its text with every blank left out ("1 452.960", as the windows show
// thousands) when that is one whole finite number; nullopt for anything else ("abc", "12,5", "25m",
// "1e999", an empty box).
std::optional<double> BoxNumber(std::string_view text);

// A box whose text feeds a computation, as a refusal names it.
struct NumberBoxText {
    std::string caption;        // the box's caption as the window shows it
    std::string text;
    bool emptyAllowed = false;  // an empty box means "not given" to its computation
};

// The refusal of the first box that holds no number (BoxNumber; an empty box only when allowed),
// naming the box; nullopt when every box holds one.
std::optional<std::string> NotANumberMessage(const std::vector<NumberBoxText>& boxes);

// The refusal of a coordinate box whose text no coordinate form reads, naming the box.
std::string NotACoordinateMessage(const std::string& caption, const std::string& text);

}  // namespace nebw
