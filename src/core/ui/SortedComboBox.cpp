#include "core/ui/SortedComboBox.h"

namespace nebw {

void SortedComboBox::AddSorted(const QString& text) {
    int lo = 0;
    int hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(itemText(mid), text, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const QString shown = currentText();
    const bool editable = isEditable();
    insertItem(lo, text);
    if (editable) setEditText(shown);
}

}  // namespace nebw
