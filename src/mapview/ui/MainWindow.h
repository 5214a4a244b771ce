#pragma once
// Form01: the main window ("NEB World"), with the map picture, the side panels, the toolbars and
// the status strip. The controls other windows write are public members with their form names.

#include <QMainWindow>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace nebw {

struct AppState;
class AppWindows;
class UserInteraction;

class Form01 : public QMainWindow {
    Q_OBJECT
public:
    Form01(AppState& state, UserInteraction& ui, QWidget* parent = nullptr);

    // The other windows of the program, for the commands that open or read them; without them
    // (a window test) those commands report that they are not available.
    void SetWindows(AppWindows* windows) { windows_ = windows; }

    // Sizes the window to the desktop work area and sets MapCellPixels.
    void SetForm1Dimension();
    // Zoom step, zoom and level captions and the six layer switches from the map state.
    void ToolBarCk();
    // Refreshes the overlays and side panels after a map change; with CalcPop it counts the
    // covered population when it is stale.
    void Comuni(bool& prt, bool CalcPop);
    // Opens the project named by the command line into this window.
    void OpenExistingProject();
    // The settings file from and to the windows that show its values.
    void SaveINI();
    void LoadINI();
    // Repaints the map for what it shows now.
    void RefreshView();
    // Erases everything drawn on the map picture.
    void ClearMap();

    // How the program ends when this window is closed; the start-up wires the program end in.
    std::function<void()> programEnd;

    bool MapPrinting = false;  // the map is being drawn for the printer

    QLabel* picMain;
    QFrame* picPdv;       // protection-point results, hidden at start
    QLabel* Label7;       // covered population figure
    QLabel* Label29;      // covered-population caption
    QLabel* Label3;       // status text
    QFrame* pgc;          // progress outline
    QFrame* pg;           // progress bar inside it
    std::array<QLabel*, 8> lav{};  // transmitter panel; lav[4] "Elev ... m"
    QLabel* lblZL;        // "Zoom Lev: ..."
    QLabel* lblStr;       // road layer switch, horizontal toolbar
    QLabel* lblStr2;      // the same in the vertical toolbar
    QLabel* imgDta;
    QLabel* imgDtm;
    QLabel* imgDta2;
    QLabel* imgDtm2;
    QFrame* Line10;                     // a line on the map picture
    std::vector<QFrame*> LinP;          // polygon lines; element 0 exists from the start
    std::vector<QLabel*> lblP;          // polygon point labels; element 0 exists from the start
    std::array<QLabel*, 20> pmpix{};    // point markers
    std::array<QLabel*, 20> lblTx{};    // transmitter markers, one per slot
    std::array<QPushButton*, 20> Label71{};  // transmitter-number buttons of the transmitter list

    QMenu* filemenu;
    std::array<QAction*, 5> oldfile{};  // recent projects 1..4; element 0 unused
    QMenu* options;
    QAction* geodetail;                 // "GeoDetail Setup"
    QMenu* misure;                      // "Measure"
    QMenu* mpdvmenu;                    // "PDV"
    QAction* mpdv;                      // "PDV Rispetto"
    QAction* mpdvbandi;                 // "PDV Bandi DVBT2"
    QMenu* about;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void NotAvailableYet(const std::string& what);
    QWidget* BuildSidePanel();
    QWidget* BuildToolbar(const QString& suffix, bool vertical);

    AppState& state_;
    UserInteraction& ui_;
    AppWindows* windows_ = nullptr;
};

}  // namespace nebw
