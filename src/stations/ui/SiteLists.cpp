#include "stations/ui/SiteLists.h"

#include "core/ui/SortedComboBox.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/ui/SiteManagerWindow.h"
#include "stations/ui/StationEditor.h"

#include <vector>

namespace nebw {

namespace {

// In the order the lists are always updated in.
std::vector<SortedComboBox*> Lists(AppWindows& windows) {
    std::vector<SortedComboBox*> lists;
    if (Form03* dialog = windows.NewProjectIfLoaded()) lists.push_back(dialog->Combo2);
    Form04& link = windows.RadioLink();
    lists.push_back(link.Combo1);
    lists.push_back(link.combo2);
    lists.push_back(windows.StationEditor().Combo2);
    if (Form10* manager = windows.SiteManagerIfLoaded()) lists.push_back(manager->Combo2);
    return lists;
}

}  // namespace

void ShowSiteNames(AppWindows& windows, const std::vector<std::string>& names) {
    for (SortedComboBox* list : Lists(windows)) {
        list->clear();
        for (const std::string& name : names) list->AddSorted(QString::fromStdString(name));
    }
}

void AddSiteName(AppWindows& windows, const std::string& name) {
    for (SortedComboBox* list : Lists(windows)) list->AddSorted(QString::fromStdString(name));
}

void RemoveSiteName(SortedComboBox& list, const std::string& name) {
    const int index = list.findText(QString::fromStdString(name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) return;
    // The text an editable list shows is not an entry; removing one leaves it as it is.
    const QString shown = list.currentText();
    list.removeItem(index);
    if (list.isEditable()) list.setEditText(shown);
}

void RemoveSiteName(AppWindows& windows, const std::string& name) {
    for (SortedComboBox* list : Lists(windows)) RemoveSiteName(*list, name);
}

}  // namespace nebw
