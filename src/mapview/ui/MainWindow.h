#pragma once
// Form01: the main window ("NEBW"), with the map picture, toolbars and status strip.

#include <QMainWindow>

namespace nebw {

struct AppState;

class Form01 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form01(AppState& state, QWidget* parent = nullptr);

private:
    AppState& state_;
};

}  // namespace nebw
