#pragma once
// Form01: the main window ("NEB World"). It is the frame: the status strip, the layout, the
// project commands and the studies; it holds three views that paint the
// program state and own their controls: the map canvas (MapCanvas.h), the side column
// (SideColumn.h) and the command bar (CommandBar.h). Its controls are private; other windows
// reach it through the window registry's refresh and commands (core/ui/WindowOpeners.h).

#include "core/OwnCurves.h"
#include "mapview/ui/MainFrame.h"
#include "core/PixelSurface.h"
#include "studies/FieldCells.h"

#include "app/CommandScope.h"
#include "project/ChangeBus.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QFrame;
class QLabel;

namespace nebw {

struct ViewChanges;
enum class StudyToRun;

struct AppState;
class WindowOpeners;
class CommandBar;
class MapCanvas;
class SideColumn;
class MapPicture;
class UserInteraction;
struct MainWindowLayout;
struct StudyLegend;
struct StudyRun;

class Form01 : public QMainWindow, public MainFrame {
    Q_OBJECT
public:
    // The window shell creates it and gives it the other windows, which its commands open.
    Form01(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent = nullptr);
    ~Form01() override;

    // The three views.
    MapCanvas& Canvas() override { return *canvas_; }
    SideColumn& Side() override { return *side_; }
    CommandBar& Bar() override { return *bar_; }
    QMainWindow& Window() override { return *this; }
    const SideColumn& Side() const { return *side_; }

    // Where this window's commands run (the command scope): the state, the seam and Label3.
    CommandEnv Commands() override;
    // A line on the status strip (Label3), for the other windows' command refusals, and the
    // line it shows.
    void ShowStatusText(const std::string& text) override;
    QString StatusText() const override;
    bool ProgressShown() const override;
    void SetProgressShown(bool shown) override;
    QWidget* StatusStrip() override { return picTask; }
    // The progress bar at a fraction, or hidden (negative).
    void ShowStatusProgress(double fraction) override;

    // Load: the layout, the initial state and the default transmitter system (slots 0..19).
    void Form_Load();
    // Activation: the administrator menus and the logo.
    void Form_Activate();

    // Sizes the window and its panels to the desktop work area and sets MapCellPixels.
    void SetForm1Dimension();
    // The same for a given work area (tests, and the screen's own).
    void ApplyLayout(const MainWindowLayout& layout);
    // Refreshes the overlays and side panels after a map change; with CalcPop it counts the
    // covered population when it is stale. Draws the scale bar.
    void Comuni(bool prt, bool CalcPop) override;
    // Paints the elevation map of the loaded terrain.
    void ShowMap() override;
    // Loads the terrain of the map window.
    void LoadDEM() override;
    // Repaints the map for what it shows now.
    void RefreshView() override;
    // The joined map painted again into the model's picture (nothing before a run has sized it)
    // and announced to every window.
    void ShowJoinedMap() override;
    // Runs the chosen area study on the map picture (nothing for StudyToRun::None) through
    // RunStudyOnMap: true when it completed. The refresh, the open and the grid export.
    bool RunStudy(StudyToRun study);
    // The seam of work on the map picture: status and progress in this window's status strip, the
    // stop button while a stoppable operation runs, and at every yield the picture as painted so
    // far and the legend of a study that has just set one.
    UserInteraction& MapInteraction();
    // The isofrequency variant of the FM quality study, which no choice names.
    void interfe_isof();
    // Hides the protection-point result and shows the receiving-antenna caption again.
    void DropProtectionResult() override;
    void vista_Click() override;
    // "Export to AM": the chosen study run again in export mode and its codes written to
    // AM_exp.txt in the program folder.
    void AMExp_Click() override;
    bool LoadAntenna(int pl);
    void Calcolo_fine(double plo, double pla, int ic);
    void OpenProject();
    void SaveProject(const std::string& ProgName) override;
    // What a flow or another window changed, shown (the registry hands every change here).
    void Refresh(const ViewChanges& changes);
    // The part of a change that other windows announce (panel lines, markers), after the rest.
    void ShowOtherChanges(const ViewChanges& changes);
    // The named points' markers the main view's record placed on the map window of now.
    void ShowPointMarkersOfNow();
    // The map picture the studies and the joined map are painted into, and its width in pixels.
    PixelSurface& MapSurface();
    int MapPictureWidth() const;
    // Text4: the notes box.
    void ShowNotes(const std::string& text);
    // The side panels hidden and the transmitter labels moved off the picture.
    void HidePanelsForJoinedMap();
    void PrintProject() override;
    // The map picture's pixels as they are now, a copy of its own.
    QImage MapImage() override;
    bool FillForm11(int im) override;
    bool ConvertiImmagine(const std::string& FileNameImg);
    // The corner caches of every slot whose inputs changed since they were computed emptied (not
    // while a study runs): what a study, count or read-out must do before it uses them.
    void ClearStaleCorners() override;
    // The core's field computation over the program's terrain, stations and settings.
    FieldContext StudyFieldContext() override;
    // Opens the project named by the command line into this window; without one, the project the
    // user chooses.
    void OpenExistingProject() override;
    void OpenNewProject() override;
    // The settings file from and to the windows that show its values.
    void SaveINI() override;
    void LoadINI();
    // The transmitter panel or list and the transmitter markers from the slots as they stand, as
    // the overlay refresh shows them, without its town names and population count: a stored
    // transmitter is shown at once.
    void ShowTransmitters();
    // Menu File, "Quit".
    void esci_Click() override;
    // The recent-project command of the File menu, entry 1..4.
    void oldfile_Click(int index) override;

    // The views' work that the frame's studies and the multi-project drawing ask for.
    void ClearMap();
    void ClearSiteMarkers();
    void RemoveTownMarkers();
    void ShowStudyLegend(const StudyLegend& legend);

    // How the program ends; the start-up wires the program end in.
    std::function<void()> programEnd;

    // What this window shows now, into the record the printed page is composed from
    // (state.mapView.shown); every map refresh ends with it.
    void PublishShown() override;
    // The legend and stamp of a study or map no longer on show leave the side column.
    void DropLegendOfStalePicture();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The caption and the record a window built later finds it in.
    void SetCaption(const std::string& title);
    // The project the command line named, opened once and taken off the main view's record.
    void OpenCommandLineProjectOfNow();
    void OpenCommandLineProject(const std::string& commandLine);
    // The caches of a project just read take its inputs, now that they are in place.
    void AdoptCornerKeys();
    // The legend of the study on the map (StudyState::legend) beside it.
    void ShowStudyLegendOfNow();
    // What the model records hold of what this window shows (menus, colour buttons, recent
    // projects, point markers, the check's panel, the study legend, a log's drawing): when it is
    // built and loaded.
    void ShowRecordsOfNow();
    // The drawing of the service's measurement viewer while the map shows measurements, once the
    // window is loaded.
    void ShowMeasureDrawingOfNow();
    void BuildFrame();
    // Opening a project already read and checked: decoding has happened, nothing has changed.
    void OpenCheckedProject(struct LoadedProject& loaded);
    // The open commands' common road from a chosen path: service peek, whole-file check, service
    // switch, caption, folder, recent list, settings file, then the opening.
    void OpenChosenProject(const std::string& path, const std::string& errorPrefix);
    void SyncStudySettingsWindow();
    void ShowStopButton(bool stop);

    AppState& state_;
    // Ends with the window, so that a closed window is never asked to show a change.
    ChangeBus::Subscription changesShown_;
    UserInteraction& ui_;
    WindowOpeners* windows_;
    std::unique_ptr<MapCanvas> canvas_;
    std::unique_ptr<SideColumn> side_;
    std::unique_ptr<CommandBar> bar_;
    bool loaded_ = false;
    std::unique_ptr<UserInteraction> mapSeam_;
    std::uint64_t legendShown_ = 0;  // the Serial of the study legend last shown

    // The status strip: read-out (the canvas's), status text, progress outline and bar.
    QWidget* picTask = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* pgc = nullptr;
    QFrame* pg = nullptr;
};

}  // namespace nebw
