#pragma once
// A combo box whose list keeps itself in alphabetical order (letter case ignored), like the
// program's site and station lists; items added with AddSorted go to their place.

#include <QComboBox>

namespace nebw {

class SortedComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    // Inserts the text before the first item that sorts after it, so equal names keep the order
    // they were added in. The shown text does not change.
    void AddSorted(const QString& text);
};

}  // namespace nebw
