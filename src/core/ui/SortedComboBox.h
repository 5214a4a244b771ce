#pragma once
// A combo box whose list keeps itself in alphabetical order (letter case ignored), like the
// program's site and station lists; items added with AddSorted go to their place.

#include <QComboBox>

#include <string>
#include <vector>

namespace nebw {

class SortedComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    // Inserts the text before the first item that sorts after it, so equal names keep the order
    // they were added in. The shown text does not change.
    void AddSorted(const QString& text);
    // Replaces the items with the names, in the order AddSorted would give them one by one; an
    // editable list keeps the text it shows.
    void ShowSorted(const std::vector<std::string>& names);
};

}  // namespace nebw
