#pragma once
// A struct's parts are public: an array of boxes in it is a public widget member.
#include <QLineEdit>
#include <array>

struct Boxes {
    int count = 0;
    std::array<QLineEdit*, 4> Text2{};
};
