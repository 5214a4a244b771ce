#pragma once
// Form20: the study settings window ("Study Setting"), one column per transmitter slot, where the
// next area study is chosen: which transmitters take part and in which role, the study, its
// resolution, the best-server colours, and Run Study. The window shows the study settings record
// (studies/StudySettings.h) and hands every click to it.

#include "app/CommandScope.h"
#include "studies/StudySettings.h"
#include "core/ui/ControlArray.h"
#include "project/ChangeBus.h"

#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;

inline constexpr int kStudyColumns = 20;  // one per transmitter slot 0..19

class Form20 : public QWidget {
    Q_OBJECT
public:
    Form20(AppState& state, UserInteraction& ui, QWidget* parent = nullptr);

    // The other windows: the main window (labels, map, studies), the station editor, the hover
    // card and the colour dialog. Without them (a window test) only the record is refreshed.
    // The window set, whose refresh shows the outside-map marks as the columns hold them.
    void SetWindows(WindowOpeners* windows);

    // Takes both snapshots of the selection.
    void Form_Load();
    // Copies the controls into the previous snapshot.
    void SetPreviousValue();
    // Refreshes the record from the transmitter slots, then the controls from the record.
    void chkf7();
    // Run Study: colour check, the map made ready, the chosen study.
    void Image6_Click();
    // The start-up's reset: no transmitter marked as lying outside the map.
    void ResetForNewProgram();
    // The outside-map marks of the transmitter columns, as the study columns hold them.
    void ShowOutsideMapMarks(const std::array<bool, kStudyColumns>& outside);
    // The outside-map mark of one transmitter column.
    void ShowOutsideMapMark(int slot, bool outside);

protected:
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Red "X" under a transmitter that lies outside the map; hidden otherwise.
    ControlArray<QLabel*, kStudyColumns> txOutMap;
    ControlArray<QLabel*, kStudyColumns> Label2;      // transmitter numbers "1".."20"
    ControlArray<QLabel*, kStudyColumns> txCol;       // colour boxes; a click chooses the colour
    ControlArray<QCheckBox*, kStudyColumns> txEnable;  // "Study"
    ControlArray<QCheckBox*, kStudyColumns> txInterf;  // "Interferent"
    QGroupBox* Frame1;  // "Network Study"
    QRadioButton* vistaottica;
    QRadioButton* stCover;
    QRadioButton* stInterf;
    QRadioButton* stBestSvr;
    QGroupBox* Frame3;  // "Interference Study"; its options lie over it, not in it
    QRadioButton* stRapProt;
    QRadioButton* stQuality;
    QRadioButton* stDiffDB;
    ControlArray<QRadioButton*, 3> StResolut;     // 1 "Draft", 2 "Fine"; element 0 unused
    ControlArray<QRadioButton*, 2> stPopResolut;  // 0 "Draft", 1 "Detailed"
    QPushButton* SelAll;   // "All"
    QPushButton* SelNone;  // "No"
    QToolButton* Image6;   // "Run Study"
    QToolButton* Image1;   // "Exit"
    QLabel* Text1;         // site-name tip of the transmitter numbers

    StudySettingsContext Context();
    CommandEnv Commands();
    // A change of the settings as a command: refused while a study runs; however it ends, the
    // controls show the settings again as they are.
    void Change(const char* name, const std::function<void()>& work);
    // Every control from the record and the transmitter colours.
    void ShowRecord();
    void Option(QRadioButton* button, StudyOption option);
    void Label2_MouseDown(int i, Qt::MouseButton button);
    void Label2_MouseMove(int i, QPoint at);
    void txCol_Click(int i);

    AppState& state_;
    // Ends with the window, so that a closed window is never asked to show a change.
    ChangeBus::Subscription changesShown_;
    UserInteraction& ui_;
    WindowOpeners* windows_ = nullptr;
    std::array<std::pair<QRadioButton*, StudyOption>, 11> options_{};
};

}  // namespace nebw
