#pragma once
// Form24 "Point Study": up to twenty named points, each with its longitude and latitude text, and
// the grid of one figure per point and transmitter: the received level (Field) or the arrival
// delay (Delay). The rows and the grid live in PointStudyState, which follows every edit of the
// boxes; the map's markers of the points are the main window's.

#include "core/ui/ControlArray.h"
#include "pointstudy/PointStudyState.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QShowEvent;
class QToolButton;

namespace nebw {

struct AppState;
class AppWindows;
class UserInteraction;
enum class UserCommand;

class Form24 : public QWidget {
public:
    Form24(AppState& state, UserInteraction& ui, AppWindows& windows, QWidget* parent = nullptr);
    // The main window's "Point Study": shows the window, in front and active.
    void ShowStudy();
    // Fills the boxes, the grid and the title from the state.
    void ShowPoints();

    // Events.
    void Form_Activate();
    void Command1_Click();  // Field
    void Command3_Click();  // Delay
    void Image1_Click();    // Export to Excel
    void imgGoo_Click();    // View Site on Google Earth
    void opencp_Click();
    void savecp_Click();
    void printCP_Click();
    void exitcp_Click();    // Quit, and the exit image

    ControlArray<QLineEdit*, 20> Text1;  // point names
    ControlArray<QLineEdit*, 20> Text2;  // longitudes, CoordinateText
    ControlArray<QLineEdit*, 20> Text3;  // latitudes
    ControlArray<QLabel*, kPointTableCells> Label2;  // the grid: Label2(20 k + t)
    ControlArray<QLabel*, kPointTableSlots> PlNr;     // column headers "1".."20"
    QLabel* Label26;          // the grid's title
    QPushButton* Command1;    // "Field"
    QPushButton* Command3;    // "Delay"
    QToolButton* Image1;      // Export to Excel
    QToolButton* imgGoo;      // View Site on Google Earth
    QToolButton* Image3;      // Exit
    QLabel* Image2;           // the logo
    QMenuBar* menu;
    QMenu* filecp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command(UserCommand command, const char* name, const std::function<void()>& work);
    // Field or Delay over the rows as they stand, applied to the state, the window and the map.
    void RunTable(bool field);
    void BoxLeft(QLineEdit* box, int latitudeFlag);
    // The window becomes active: Field when it comes from another window of the program, not from
    // one of its own message boxes or file dialogs.
    void FocusWindowChanged(QWindow* now);

    AppState& state_;
    UserInteraction& ui_;
    AppWindows& windows_;
    QPointer<QWindow> lastFocusWindow_;  // a closed message box reads as none
    bool showing_ = false;  // the boxes are being filled from the state
};

}  // namespace nebw
