#pragma once
// The names of the site file in use, as every site list of the program shows them (new-project
// dialog, both sides of the radio-link window, station editor, site manager). The windows show
// this one list, so that they list the same sites whichever of them wrote the file.

#include <string>
#include <utility>
#include <vector>

namespace nebw {

class SiteNameList {
public:
    // In the file's order; the windows sort for showing.
    const std::vector<std::string>& Names() const { return names_; }
    void Assign(std::vector<std::string> names) { names_ = std::move(names); }
    void Add(const std::string& name) { names_.push_back(name); }
    // Removes the first entry of exactly that name (letter case counts); false when there is none.
    bool Remove(const std::string& name);

private:
    std::vector<std::string> names_;
};

}  // namespace nebw
