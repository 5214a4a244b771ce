#pragma once
// Tabulon's one window, Form1: a drive list, a folder list whose open folder is scanned, and
// "Crea DBase", which writes that folder's project index.

#include "tabulon/ProjectIndex.h"

#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace nebw {
class UserInteraction;
}

namespace nebw::tabulon {

// Where the folder list starts: NEB/PROGETTI of the home folder when it exists (any letter case),
// else the home folder.
std::string StartFolder(const std::string& home);

class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1(const std::string& home, UserInteraction& ui, QWidget* parent = nullptr);

    // Opens a folder in Dir1: the lines of its path, the open one current, then its sub-folders.
    void OpenFolder(const std::string& folder);
    const std::string& OpenedFolder() const { return folder_; }
    IndexRun Command1_Click();  // "Crea DBase"

    // "Esci": ends the program. Tests replace it.
    std::function<void()> quit;

    QLabel* Label1;
    QComboBox* Drive1;
    QListWidget* Dir1;
    QFrame* Line1;
    QFrame* Line2;
    QFrame* Line3;
    QFrame* Line4;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    std::string home_;
    std::string folder_;
    UserInteraction& ui_;
};

}  // namespace nebw::tabulon
