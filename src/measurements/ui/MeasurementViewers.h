#pragma once
// Form13 (FM measurements) and FormQirx (DAB measurements): the viewers that stay beside the map
// while it moves. Their contents come later.

#include <QWidget>

namespace nebw {

class Form13 : public QWidget {
public:
    explicit Form13(QWidget* parent = nullptr);
};

class FormQirx : public QWidget {
public:
    explicit FormQirx(QWidget* parent = nullptr);
};

}  // namespace nebw
