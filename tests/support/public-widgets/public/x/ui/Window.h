#pragma once
// A window that shows a control of its own class: the check names header and member.
#include <QFrame>
#include <QLabel>

class Panel : public QFrame {};
class Badge : public Panel {};

class Window : public QWidget {
public:
    Window();
    QLabel* Caption() const { return caption_; }

    Badge* badge = nullptr;

private:
    QLabel* caption_ = nullptr;
};
