#pragma once
// Form10: the site database manager ("Site dBase Manager"), where a site of the site file in use is
// added, changed or deleted. The window shows the manager model (stations/SiteManager.h) and hands
// every user action to it; each save or delete rewrites the file at once.

#include "stations/SiteManager.h"
#include "core/ui/ControlArray.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nebw {

struct AppState;
class WindowOpeners;
class SortedComboBox;
class UserInteraction;

class Form10 : public QWidget {
    Q_OBJECT
public:
    // manager is what the window keeps for the whole run (mode, colour, the loaded site); it
    // outlives the window, which its exit button unloads.
    Form10(AppState& state, SiteManagerState& manager, UserInteraction& ui, QWidget* parent = nullptr);

    // The other windows, whose site lists follow every write and whose map redraws the site
    // markers; without them (a window test) only this window's list follows.
    void SetWindows(WindowOpeners* windows) { windows_ = windows; }

    // Fills the list from the site file; hides the delete and save buttons and the mode label.
    void Form_Load();
    // The openers of the main window's "dBase" menu: title, buttons and mode, then shown.
    void ShowForEditing();   // "Edit Site": mode unchanged, both buttons hidden
    void ShowForModifying(); // "Modify Site": mode 1, save shown
    void ShowForDeleting();  // "Delete Site": mode 2, delete shown
    // The site file's names in the list; the list's text stays.
    void ListSiteNames(const std::vector<std::string>& names);

    void Combo2_Click();
    void Image1_Click();  // delete
    void Image2_Click();  // save
    void Image3_Click();  // exit
    void txtSite_LostFocus(int index);
    void txtSite_DblClick(int index);

    SiteManager& Model() { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label19;          // title
    SortedComboBox* Combo2;   // "dBase List"
    // Name, longitude, latitude, elevation and the hidden colour box.
    ControlArray<QLineEdit*, 5> txtSite;
    QToolButton* Image1;      // "Delete this Site"
    QToolButton* Image2;      // "Save"
    QToolButton* Image3;      // "Exit"
    QLabel* Label6;           // mode: "New" or "Edit"
    QCheckBox* chkGps;        // "Verificato GPS", hidden and without behaviour

    SiteManagerHooks Hooks();
    // One of the window's commands, in the command scope: the controls into the model, the
    // model's command, and the model back into the controls however it ends.
    void Run(const char* name, const std::function<void()>& command);
    // The boxes and the list's text into the model, and the model back into the controls.
    void Gather();
    void ShowModel();
    // Every loaded site list from the program's site names (this window's alone without the others).
    void ShowSiteNames();

    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners* windows_ = nullptr;
    SiteManager model_;
};

}  // namespace nebw
