#pragma once
// Form24 "Point Study": up to twenty named points, each with its longitude and latitude text, and
// the grid of one figure per point and transmitter: the received level (Field) or the arrival
// delay (Delay). The rows and the grid live in PointStudyState, which follows every edit of the
// boxes; the grid shows a row's figures only while they are those of the row, stations and
// settings of now. The exports and Print run the table again first when a row's are not. The
// map's markers of the points are the main window's.

#include "core/ui/ControlArray.h"
#include "project/ChangeBus.h"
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
struct NamedPointsInputs;
class WindowOpeners;
class UserInteraction;
enum class UserCommand;

class Form24 : public QWidget {
public:
    Form24(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent = nullptr);
    // The main window's "Point Study": shows the window, in front and active.
    void ShowStudy();
    // Fills the boxes, the grid and the title from the state.
    void ShowPoints();
    // The grid and its title: each row's figures while they are current, empty cells otherwise.
    void ShowFigures();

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControlArray<QLineEdit*, 20> Text1;  // point names
    ControlArray<QLineEdit*, 20> Text2;  // longitudes, CoordinateText
    ControlArray<QLineEdit*, 20> Text3;  // latitudes
    ControlArray<QLabel*, kPointTableCells> Label2;  // the grid: Label2(20 k + t)
    ControlArray<QLabel*, kPointTableSlots> PlNr;     // column headers "1".."20"
    QLabel* Label26;          // the grid's title
    QLabel* lblTerrainMissing;  // under the grid: the rows computed over missing terrain
    QPushButton* Command1;    // "Field"
    QPushButton* Command3;    // "Delay"
    QToolButton* Image1;      // Export to Excel
    QToolButton* imgGoo;      // View Site on Google Earth
    QToolButton* Image3;      // Exit
    QLabel* Image2;           // the logo
    QMenuBar* menu;
    QMenu* filecp;

    void Command(UserCommand command, const char* name, const std::function<void()>& work);
    // Field or Delay over the rows as they stand, applied to the state, the window and the map.
    void RunTable(bool field);
    // Runs `work` on the inputs of Field and Delay of now; false, without running it, while no
    // terrain is loaded.
    bool WithInputs(const std::function<void(const NamedPointsInputs&)>& work);
    // The columns' inputs of now; empty (nothing current) without terrain.
    PointSlotKeys SlotKeysOfNow();
    // Before an export or a print: runs the table of the kind shown again when a row of 1..n
    // lacks the figures of now, as Field and Delay do. Returns the columns' inputs of now.
    PointSlotKeys CurrentFigures();
    void BoxLeft(QLineEdit* box, int latitudeFlag);
    // The window becomes active: Field when it comes from another window of the program, not from
    // one of its own message boxes or file dialogs.
    void FocusWindowChanged(QWindow* now);

    AppState& state_;
    // Ends with the window, so that a closed window is never asked to show a change.
    ChangeBus::Subscription changesShown_;
    UserInteraction& ui_;
    WindowOpeners& windows_;
    QPointer<QWindow> lastFocusWindow_;  // a closed message box reads as none
    bool showing_ = false;  // the boxes are being filled from the state
};

}  // namespace nebw
