#pragma once
// The boxes a user can type into, as the sweeps over every window find them: line edits and the
// edit lines of editable combo boxes that are enabled, not read-only and not hidden themselves (a
// box on a page not shown yet counts). Here, in one place, the free-text boxes among them: names,
// folders, paths and notes, which feed no computation as a number. Every other typed box is a
// number (or coordinate) box, which its window's commands must refuse naming it when it holds no
// number.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace nebw::test {

struct TypedBox {
    QLineEdit* box;
    std::string name;  // the box's object name; an editable combo box's own name
};

inline std::vector<TypedBox> TypedBoxesOf(QWidget& window) {
    std::vector<TypedBox> boxes;
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (box->isReadOnly() || !box->isEnabled() || box->isHidden()) continue;
        if (qobject_cast<QAbstractSpinBox*>(box->parentWidget())) continue;  // numbers by construction
        std::string name = box->objectName().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget())) {
            if (combo->isHidden() || !combo->isEditable()) continue;
            name = combo->objectName().toStdString();
        }
        boxes.push_back({box, name});
    }
    return boxes;
}

// A box of a numbered row stands for its row ("dav_3" for every "dav_<n>", "Text1_7" for
// "Text1_<n>"); names that end in no digit stand for themselves.
inline std::string BoxFamily(const std::string& box) {
    const std::size_t end = box.find_last_not_of("0123456789");
    if (end == std::string::npos || end + 1 == box.size()) return box;
    return box.substr(0, end + 1);
}

// Free-text boxes by window (object name) and box (object name, or the family of a numbered row).
inline const std::vector<std::pair<std::string, std::string>>& FreeTextBoxes() {
    static const std::vector<std::pair<std::string, std::string>> boxes = {
        {"Form03", "Text2"},         // project name
        {"Form03", "Text1"},         // site name
        {"Form03", "Combo2"},        // the site list's edit line: a site name
        {"Form04", "tr_nometx"},     // site names
        {"Form04", "tr_nomerx"},
        {"Form04", "Combo1"},        // the site lists' edit lines
        {"Form04", "combo2"},
        {"Form05", "cmbStation"},    // station and site names, broadcaster, antenna
        {"Form05", "txt_StatName"},
        {"Form05", "Combo2"},
        {"Form05", "Text1_8"},
        {"Form05", "Text1_7"},
        {"Form05", "Text1_2"},
        {"Form09", "PrjDirName"},    // the projects folder
        {"Form10", "Combo2"},        // the site list's edit line
        {"Form10", "txtSite_0"},     // site name
        {"Form18", "Text1"},         // database file paths: sites, stations, demography
        {"Form18", "Text2"},
        {"Form18", "Text3"},
        {"Form24", "Text1_"},        // point names
        {"Form31", "t_a"},           // a note on the changes
        {"Form31", "t_key"},         // the signing key file's path
        {"frmAdmin", "Text1"},       // a customer's folder name; Text2 and Text3 show progress
        {"frmAdmin", "Text2"},
        {"frmAdmin", "Text3"},
        {"frmPrinterSelection", "cmbSize"},  // paper size name
    };
    return boxes;
}

inline bool IsFreeTextBox(const std::string& window, const std::string& box) {
    for (const auto& [w, b] : FreeTextBoxes())
        if (w == window && (b == box || b == BoxFamily(box))) return true;
    return false;
}

}  // namespace nebw::test
