#pragma once
// Form26 "Point Study": the figures of every transmitter taking part in studies at one map point,
// one row per transmitter, with copying to the clipboard and the echo pattern of the same point.

#include "core/FieldStrength.h"
#include "pointstudy/MapPointStudy.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QTableWidget;
class QToolButton;

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;

// The field computation over the program's terrain, stations and model settings, as the point
// windows use it.
FieldContext PointFieldContext(AppState& state);

class Form26 : public QWidget {
public:
    Form26(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent = nullptr);

    // The study of the map pop-up's point (MapMenuPoint, arc-seconds): shows the window, lays out
    // the table with the station names and the point caption, yields, and then fills the rows one
    // after the other.
    void calcolopuntuale();
    // Fills columns 1..9 of row ri with slot Iic's figures at (LonCp, LatCp), arc-seconds; returns
    // the names of the missing tiles they were computed over.
    std::vector<std::string> calcolo(double LonCp, double LatCp, int Iic, int ri);

    // The table as shown: row 0 and one row per taking-part slot.
    std::vector<PointStudyCells> ShownRows() const;

    // Events.
    void Image3_Click();  // View Echoes Pattern
    void Image5_Click();  // Copy to ClipBoard
    void Image1_Click();  // Exit

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Image4;  // logo
    QLabel* Label1;  // title
    QTableWidget* fg1;
    QToolButton* Image3;
    QToolButton* Image5;
    QToolButton* Image1;

    void Command(const char* name, const std::function<void()>& work);
    void CopyTable();
    void SetCell(int row, int column, const std::string& text);

    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners& windows_;
};

}  // namespace nebw
