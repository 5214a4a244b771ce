#pragma once
// dav's one window, Form1 "dAv": 12 or 36 boxes of radiated power in dAv and the button that
// writes them as an antenna pattern file.

#include "dav/DavPattern.h"

#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace nebw {
class UserInteraction;
}

namespace nebw::dav {

class Form1 : public QWidget {
    Q_OBJECT
public:
    // antennaFolder: where the save dialog opens (the program folder's antenne/).
    Form1(std::string antennaFolder, UserInteraction& ui, QWidget* parent = nullptr);

    void Command1_Click();  // "Ogni 30°"
    void Command2_Click();  // "Ogni 10°"
    DavWriteResult Command3_Click();  // "Crea file PAT"
    int Campi() const { return campi_; }

    QLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    std::array<QLineEdit*, kBoxes> dav{};
    std::array<QLabel*, kBoxes> gr{};
    std::array<QLabel*, kBoxes> cont{};
    QFrame* Line1;
    QFrame* Line2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTable(int last, int step);

    std::string antennaFolder_;
    UserInteraction& ui_;
    int campi_ = 0;
};

}  // namespace nebw::dav
