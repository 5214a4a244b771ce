#pragma once
// Form21: the map pop-up menu, opened beside a right-clicked map point or point marker. Each entry
// acts on that point (MapMenuPoint, arc-seconds) and then unloads the menu.

#include "core/ui/ControlArray.h"

#include <QFrame>

#include <array>
#include <string>

class QLabel;

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;

class Form21 : public QFrame {
public:
    Form21(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent = nullptr);

    // Polygon Demograph. only while the pointer was inside the polygon.
    void Form_Activate();
    // The entry under the pointer takes the highlight colours, the others the button colours.
    void Menu_MouseMove(int index);
    // Runs the entry, then unloads the menu.
    void Menu_MouseDown(int index);

    // Move TX here (dd: a site name, empty for a plain map point).
    void spostatx(const std::string& dd);
    void pathfin();
    void spostacc();
    void popolpolig();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Menu(0..6) by element index; Menu(0) is Exit, at the bottom.
    ControlArray<QLabel*, 7> Menu;

    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners& windows_;
};

}  // namespace nebw
