#pragma once
// A window's control by the object name the window gives it, for the tests that drive or read it.
// Control<QLabel>(window, "Label7") is the one QLabel named "Label7" under window;
// Control<QLineEdit>(window, "Text2", 6) the member of the array named "Text2_6". A name that
// names no control of that class, or more than one, fails the test with the name in the message.
// Controls<QLabel>(window, "Label48") is the whole array, by index ("Label48_0", "Label48_1", ...).

#include <QObject>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nebw::test {

inline QString ControlName(const char* objectName, int index) {
    return index < 0 ? QString::fromUtf8(objectName) : QString("%1_%2").arg(QString::fromUtf8(objectName)).arg(index);
}

template <class W>
W& Control(const QObject& window, const char* objectName, int index = -1) {
    const QString name = ControlName(objectName, index);
    const QList<W*> found = window.findChildren<W*>(name);
    const std::string where = window.objectName().isEmpty() ? std::string(window.metaObject()->className())
                                                            : window.objectName().toStdString();
    if (found.isEmpty()) {
        throw std::runtime_error("no " + std::string(W::staticMetaObject.className()) + " named \"" +
                                 name.toStdString() + "\" in " + where);
    }
    if (found.size() > 1) {
        throw std::runtime_error(std::to_string(found.size()) + " controls " +
                                 std::string(W::staticMetaObject.className()) + " named \"" + name.toStdString() +
                                 "\" in " + where + ": name the panel that holds the one meant");
    }
    return *found.front();
}

// The members of a control array, ordered by their index; the indexes need not start at 0.
template <class W>
std::vector<W*> Controls(const QObject& window, const char* prefix) {
    const QString head = QString::fromUtf8(prefix) + "_";
    std::vector<std::pair<int, W*>> members;
    for (W* w : window.findChildren<W*>()) {
        const QString name = w->objectName();
        if (!name.startsWith(head)) continue;
        bool number = false;
        const int index = name.mid(head.size()).toInt(&number);
        if (number) members.emplace_back(index, w);
    }
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<W*> out;
    for (const auto& m : members) out.push_back(m.second);
    return out;
}

}  // namespace nebw::test
