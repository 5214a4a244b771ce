#pragma once
// A caption of the main view model's record by name and index, for the checks that read it.

#include "mapview/MainViewCaptions.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace nebw::test {

inline const ShownCaption& CaptionOf(const MainViewCaptions& c, const char* name,
                                     std::optional<int> index = std::nullopt) {
    const ShownCaption* found = c.Find(name, index);
    if (!found) throw std::runtime_error(std::string("no caption ") + name);
    return *found;
}

}  // namespace nebw::test
