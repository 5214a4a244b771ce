#pragma once
// Form18: the database choice ("dBase Selection"), where the user picks the site file, the stations
// file and the demographic file the program works with. Each choice is stored in the settings file
// at once and the lists and overlays that depend on it follow; the window is only ever hidden.

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;

class Form18 : public QWidget {
    Q_OBJECT
public:
    Form18(AppState& state, UserInteraction& ui, QWidget* parent = nullptr);

    // The other windows: the settings file, the site lists, the station list, the map's markers.
    // Without them (a window test) the choice still updates the program state.
    void SetWindows(WindowOpeners* windows) { windows_ = windows; }

    // The three settings into the boxes, as the main window does before showing the window.
    void ShowSettings();

    void Image1_Click();  // site file
    void Image2_Click();  // stations file
    void Image4_Click();  // demographic file
    void Image3_Click();  // exit
    void HideDbaseSelection();

private:
    QLabel* Label2;      // "DataBases Selection"
    QLineEdit* Text1;    // "Sites dBase File"
    QLineEdit* Text2;    // "Stations dBase File"
    QLineEdit* Text3;    // "Demographic dBase File"
    QToolButton* Image1;
    QToolButton* Image2;
    QToolButton* Image4;
    QToolButton* Image3;  // "Exit"

    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners* windows_ = nullptr;
};

}  // namespace nebw
