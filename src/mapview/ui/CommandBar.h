#pragma once
// The main window's command bar: the two toolbar sets (horizontal picTool, vertical picTool2, one
// shown by the toolbar option), the menu bar and the commands they start. A view of Form01, which
// holds it and places its bars; what the commands change on the map or in the side column goes
// through the frame.

#include "app/CommandScope.h"
#include "core/ui/ControlArray.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QWidget;

namespace nebw {

struct AppState;
class WindowOpeners;
class MainFrame;
class ToolImage;
class UserInteraction;
struct ServiceSetup;

class CommandBar {
public:
    CommandBar(MainFrame& frame, AppState& state, UserInteraction& ui, WindowOpeners& windows);

    // Builds a toolbar set (parented to the frame) and the menu bar.
    QWidget* BuildToolbar(bool vertical);
    void BuildMenus();
    // The horizontal toolbar (picTool) or the vertical one (picTool2), once built.
    QWidget* Toolbar(bool vertical) const;
    // A control of either toolbar set by its name ("imgZin", "imgZin2", "lblZot").
    QWidget* Control(const QString& name) const;
    // A menu entry by its name ("misure", "oldfile_1"); a menu's own entry by the menu's name
    // ("mpdvmenu"); null for no such entry.
    QAction* Entry(const std::string& name) const;
    // The caption under Zoom Out (or Zoom In): the scale that step goes to.
    std::string ZoomStepCaption(bool zoomOut) const;
    // The hidden check box of layer switch 0..5 (town, province, region, highways, roads, sites).
    QCheckBox* LayerBox(int layer) const;
    // The stop buttons of both sets put where the study setting buttons stand now.
    void PlaceStopButtons();

    // Zoom step and captions, level steppers and the six layer switches from the map state.
    void ToolBarCk();
    // The roads layer off and its switch label showing it (a zoom past the roads' last level).
    void ShowRoadsOff();
    // The elevation colour buttons marked for automatic or fixed colours.
    void MarkColourButtons(bool automatic);
    // The stop button in the study setting button's place while a study runs, or the other way.
    void ShowStopButton(bool stop);
    // A layer switch label's look: on or off.
    void StyleLayerLabel(QWidget* label, bool on);
    // The toolbar shown usable or not while a project is read or written.
    void ProjectToolbarEnabled(bool enabled);
    // The menus as the main view's record opens them (MainViewMenus): "Measure" once the program
    // is loaded, the "PDV" menu and its commands for the service set up.
    void ShowMenus();
    // The recent-project entries from the list: each entry whose file exists shown with its path;
    // the others keep their state. Wires the entries to the frame's oldfile_Click.
    void ShowRecentProjects();
    // The layer label the user clicked (eventFilter of the frame), or -1.
    static int LayerOfLabel(const QString& objectName);

    // The six layer switches (hidden check boxes) and their labels.
    void chkLic_Click();
    void chkLpr_Click();
    void chkLir_Click();
    void chkHwy_Click();
    void chkStr_Click();
    void chkSit_Click();
    void LayerLabelClick(int layer);
    // Town and boundary levels.
    void imgNom_Click();
    void imgNop_Click();
    void imgLim_Click();
    void imgLip_Click();
    // The elevation colour commands.
    void imgDtm_Click();
    void imgDta_Click();
    void fixcar_Click();
    void autocar_Click();
    // Study setting, stop and the commands that hand over to other windows.
    void imgExc_Click();
    void copertfine_Click();
    void imgStop_Click();
    void EscapeKey();
    void mpdv_Click();
    void mpdvbandi_Click();
    void scaluser_Click();
    void misure_Click();
    void Confcom_Click();

private:
    // The controls of one toolbar set that the program changes after building it.
    struct ToolbarSet {
        QWidget* bar = nullptr;
        ToolImage* imgZin = nullptr;
        ToolImage* imgZot = nullptr;
        ToolImage* imgNom = nullptr;
        ToolImage* imgNop = nullptr;
        ToolImage* imgDtm = nullptr;
        ToolImage* imgDta = nullptr;
        ToolImage* imgExc = nullptr;
        ToolImage* imgStop = nullptr;
        QLabel* lblNom = nullptr;
        QLabel* lblNomi = nullptr;
        QLabel* lblNop = nullptr;
        // lblLic, lblLpr, lblLir, lblHwy, lblStr, lblSit (the vertical set's names end in "2").
        std::array<QLabel*, 6> layerLabels{};
    };

    ToolbarSet horizontal;  // picTool
    ToolbarSet vertical;    // picTool2
    // Toolbar captions that exist once.
    QLabel* lblZin = nullptr;
    QLabel* lblZot = nullptr;
    QLabel* lblLimiti = nullptr;
    QLabel* lblLim = nullptr;
    QLabel* lblLip = nullptr;
    ToolImage* imgLim = nullptr;
    ToolImage* imgLip = nullptr;
    ControlArray<QCheckBox*, 6> layerBoxes{};  // chkLic, chkLpr, chkLir, chkHwy, chkStr, chkSit

    // Menus.
    QMenu* mnufile = nullptr;
    ControlArray<QAction*, 5> oldfile{};  // recent projects 1..4; element 0 unused
    QAction* misure = nullptr;          // "Measure"
    QAction* esci = nullptr;
    QMenu* mpdvmenu = nullptr;  // "PDV"
    QAction* mpdv = nullptr;    // "PDV Rispetto"
    QAction* mpdvbandi = nullptr;  // "PDV Bandi DVBT2"
    QAction* geosetup = nullptr;   // "GeoDetail Setup"
    QAction* autocar = nullptr;
    QAction* fixcar = nullptr;
    QAction* about = nullptr;
    QAction* PutWebLic = nullptr;
    QAction* admin = nullptr;
    // Every menu entry by its name.
    std::map<std::string, QAction*> menuEntries;


    struct ToolbarBuild;
    struct ToolButtonRow;
    struct MenuRow;
    // A command of the table: `work` run under the command's rules.
    std::function<void()> Command(UserCommand command, const char* name, std::function<void()> work);
    // The parts of a toolbar set, in their order on the bar.
    std::vector<ToolButtonRow> ProjectButtons();
    void AddZoomButtons(ToolbarBuild& b);
    void AddTownSteppers(ToolbarBuild& b);
    void AddLayerLabels(ToolbarBuild& b);
    void AddStudyButtons(ToolbarBuild& b);
    void AddHiddenLevelControls(ToolbarBuild& b);
    void AddToBar(ToolbarBuild& b, QWidget* w);
    ToolImage* AddImage(ToolbarBuild& b, const ToolButtonRow& row);
    QLabel* BarCaption(ToolbarBuild& b, const QString& name, const QString& text);
    void AddColumn(ToolbarBuild& b, const std::vector<QWidget*>& items, int spacing);
    void PrintIfStudied();
    // The menus, in their order on the menu bar; a submenu of `parent`, or of the bar without one.
    void BuildFileMenu();
    void BuildDatabaseMenu();
    void BuildStudyMenu();
    void BuildMapMenu(QMenu* cartina);
    void BuildExportMenu();
    void BuildHelpMenu();
    QMenu* AddMenu(QMenu* parent, const char* name, const char* caption);
    void AddEntries(QMenu* menu, const std::vector<MenuRow>& rows);
    // The toolbar set the toolbar option shows.
    ToolbarSet& Shown();
    CommandEnv Commands();
    void LayerSwitch(int layer);
    void LevelStep(bool town, int delta);
    void ColourMode(bool automatic, bool toolbar);
    void StudySettingMask();  // imgExc's work once the command table lets it run

    MainFrame& frame_;
    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners* windows_;
    std::map<QString, QWidget*> controls_;
};

}  // namespace nebw
