#pragma once
// The window side of number boxes that feed a computation: every window checks its boxes through
// this one helper before it runs anything.

#include "core/NumberBox.h"

#include <string>
#include <vector>

class QLineEdit;

namespace nebw {

class UserInteraction;

struct NumberBox {
    const QLineEdit* box;
    std::string caption;  // as the window shows it beside the box
    Quantity quantity = Quantity::Unbounded;  // the values it takes
    bool emptyAllowed = false;  // an empty box means "not given" to the computation
    BoxType type = BoxType::Double;
};

// True when every box holds a number its type holds, inside its range (BoxRefusal); otherwise the refusal naming the first that does
// not is shown and false returned: nothing may run.
bool BoxesHoldNumbers(UserInteraction& ui, const std::vector<NumberBox>& boxes, const std::string& title = "NEBW");

}  // namespace nebw
