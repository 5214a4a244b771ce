#pragma once
// The five site lists of the program (new-project dialog, both sides of the radio-link window,
// station editor, site manager) follow the site file together, so that every window shows the
// same names in the same order. Windows that are not loaded are skipped where loading them fills
// their list from the file anyway (the new-project dialog, the site manager); the others are
// created, as touching their list does.

#include <string>
#include <vector>

namespace nebw {

class AppWindows;
class SortedComboBox;

// Clears the five lists and adds the names to each, in its sorted place.
void ShowSiteNames(AppWindows& windows, const std::vector<std::string>& names);
// Adds one name to each list, in its sorted place.
void AddSiteName(AppWindows& windows, const std::string& name);
// Removes the first entry of the name from each list; a list without it is left as it is. By
// name, not by position, so that lists that came to differ (a file with short records) lose the
// same site.
void RemoveSiteName(AppWindows& windows, const std::string& name);
void RemoveSiteName(SortedComboBox& list, const std::string& name);

}  // namespace nebw
