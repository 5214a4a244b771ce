/*
 * Drops one name from the list, leaving any later duplicate and the order alone.
 */
#include "stations/SiteNameList.h"

#include <algorithm>

namespace nebw {

bool SiteNameList::Remove(const std::string& name) {
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found == names_.end()) return false;
    names_.erase(found);
    return true;
}

}  // namespace nebw
