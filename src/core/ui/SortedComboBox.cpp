/*
 * Keeps a combo box in case-insensitive order, by inserting one item at its place or sorting a
 * whole list before loading it. The insertion's binary search relies on the existing items already
 * being in that order.
 */
#include "core/ui/SortedComboBox.h"

#include <QStringList>

#include <algorithm>

namespace nebw {

void SortedComboBox::AddSorted(const QString& text) {
    int lo = 0;
    int hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // Equality also moves lo on: adding "b" to a, B, c ends with lo = 2, behind B.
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

void SortedComboBox::ShowSorted(const std::vector<std::string>& names) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) items.push_back(QString::fromStdString(name));
    // Stable, as the insertion after every equal name is.
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    const QString shown = currentText();
    clear();
    addItems(items);
    if (isEditable()) setEditText(shown);
}

}  // namespace nebw
