#pragma once
// Controls kept private; public functions may take and give widgets, and their bodies may hold
// widget locals.
#include <QLabel>
#include <QPushButton>

class Window : public QWidget {
public:
    Window(int rows,
           QWidget* parent = nullptr);
    QLabel* Caption() const {
        QLabel* shown = caption_;
        return shown;
    }
    void Press(QPushButton* button);
    struct Row {
        int index = 0;
    };

private:
    QLabel* caption_ = nullptr;
    QPushButton* ok_ = nullptr;
};
