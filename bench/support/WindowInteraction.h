#pragma once
// The real window interaction (progress, hourglass, painting) for a bench that drives windows,
// except that a message goes to stderr instead of a box that would wait for a click for ever: a
// bench that meets one is measuring the wrong thing, and says so.

#include "core/ui/QtInteraction.h"

#include <cstdio>
#include <string>

namespace nebw::bench {

class WindowInteraction : public QtInteraction {
public:
    void Message(const std::string& text, const std::string& title, MessageIcon) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
};

}  // namespace nebw::bench
