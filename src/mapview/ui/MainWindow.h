#pragma once
// Form01: the main window ("NEB World"), with the map picture, the two toolbar sets, the status
// bar and the side column (logo, transmitter panels, legend). The controls other windows write are
// public members with their form names. The class is split by concern: the frame (this file's
// MainWindow.cpp), the toolbars and menus (MainWindowCommands.cpp) and the map (MainWindowMap.cpp).

#include "mapview/GeoLayers.h"
#include "mapview/MapPopupMenu.h"
#include "mapview/MouseReadout.h"
#include "measurements/DabMapDrawing.h"
#include "measurements/FmMeasureMap.h"
#include "core/OwnCurves.h"
#include "core/PixelSurface.h"
#include "studies/FieldCells.h"
#include "core/ui/ControlArray.h"
#include "pointstudy/NamedPoints.h"

#include "app/ui/CommandScope.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace nebw {

struct ViewChanges;
enum class StudyToRun;

struct AppState;
class AppWindows;
class ClickablePicture;
struct CofdmComboTexts;
struct OverlayPanels;
struct TownOverlay;
class MapPicture;
class NotesBox;
class UserInteraction;
struct MainWindowLayout;
struct FieldContext;
struct ServiceSetup;
struct StudyLegend;
struct StudyRun;
struct PdvOutcome;
struct PdvRun;

class Form01 : public QMainWindow {
    Q_OBJECT
public:
    // The window shell creates it and gives it the other windows, which its commands open.
    Form01(AppState& state, UserInteraction& ui, AppWindows& windows, QWidget* parent = nullptr);
    ~Form01() override;

    // Where this window's commands run (the command scope): the state, the seam and Label3.
    CommandEnv Commands();
    // A line on the status strip (Label3), for the other windows' command refusals.
    void ShowStatusText(const std::string& text);

    // Load: the layout, the initial state and the default transmitter system (slots 0..19).
    void Form_Load();
    // Activation: the administrator menus and the logo.
    void Form_Activate();

    // Sizes the window and its panels to the desktop work area and sets MapCellPixels.
    void SetForm1Dimension();
    // The same for a given work area (tests, and the screen's own).
    void ApplyLayout(const MainWindowLayout& layout);
    // Zoom step and captions, level steppers and the six layer switches from the map state.
    void ToolBarCk();
    // The roads layer off and its switch label showing it (a zoom past the roads' last level).
    void ShowRoadsOff();
    // The elevation colour buttons marked for automatic or fixed colours.
    void MarkColourButtons(bool automatic);
    // Refreshes the overlays and side panels after a map change; with CalcPop it counts the
    // covered population when it is stale. Draws the scale bar.
    void Comuni(bool prt, bool CalcPop);
    // Paints the elevation map of the loaded terrain.
    void ShowMap();
    // ShowMap on a picture the project flows' set-up has just painted (paint false): the legend,
    // the overlays and the status follow without painting the map again.
    void ShowElevationMap(bool paint);
    // Loads the terrain of the map window.
    void LoadDEM();
    // Repaints the map for what it shows now.
    void RefreshView();
    // Runs the chosen area study on the map picture (nothing for StudyToRun::None): true when it
    // completed. The study settings' Run Study, the refresh, the open and the grid export start
    // their studies here.
    bool RunStudy(StudyToRun study);
    // The isofrequency variant of the FM quality study, which no choice names.
    void interfe_isof();
    void ClearSiteMarkers();
    // Hides the protection-point result and shows the receiving-antenna caption again.
    void DropProtectionResult();
    // The map view the multi-project window kept, back on the map when that window closes:
    // toolbar, terrain and elevation map; the project notes and the population caption emptied.
    void ShowKeptView();
    // The town names a printing run left over the map removed (Run Study does it before a study).
    void RemoveTownMarkers();
    void vista_Click();
    // "Export to AM": the chosen study run again in export mode and its codes written to
    // AM_exp.txt in the program folder.
    void AMExp_Click();
    // The study legend in the legend panel.
    void ShowStudyLegend(const StudyLegend& legend);
    // The other public operations of the window, by the names other windows call.
    // The protection-point checks: DVB-T and DVB-T2 on the project's lists, DAB with the
    // dialog's choices. Markers go on the map picture, the report is written and opened.
    void pdvt();
    void pdvdab(int bacino, double pdvray, int tn, int ti, int propmod, bool expallpdv);
    void pdvt2();
    // A check of the DAB dialog starts (StudyRunning set, the last result dropped, the stop button
    // shown) or has ended (both back).
    void ProtectionCheckRunning(bool running);
    // The graticule and the geodata layers into the map picture; for the printed page (prt) the
    // city names are kept in the model's marker records instead of painted.
    void ShowGeoDetail(bool prt);
    void ShowGeoDetail();
    bool LoadAntenna(int pl);
    void Calcolo_fine(double plo, double pla, int ic);
    void OpenProject();
    // The terrain profile from the current transmitter to a map point (cells from the west and the
    // top edge): true when the point is off the map or the window was filled and shown, false for a
    // path longer than 600 km (the window stays hidden).
    bool FillForm02(double xxp, double yyp, const std::string& name);
    void SaveProject(const std::string& ProgName);
    // ---- For the multi-project window's runs and drawing ----
    // Repaints what a project flow changed.
    void Refresh(const ViewChanges& changes);
    // The layers of the joined map: the six layer switches off with their labels, town density and
    // boundary level 7, the toolbar refreshed.
    void JoinedMapLayers();
    // The map picture the joined map is painted into, and its width in pixels.
    PixelSurface& MapSurface();
    int MapPictureWidth() const;
    void ShowMapNow();
    // Label29: the population caption, shown.
    void ShowPopulationCaption(const std::string& caption);
    // Text4: the notes box.
    void ShowNotes(const std::string& text);
    // The side panels hidden and the transmitter labels moved off the picture.
    void HidePanelsForJoinedMap();
    void PrintProject();
    // ---- What the printed report copies of this window (the rest: MainWindowShown.h) ----
    // The map picture's pixels as they are now, a copy of its own.
    QImage MapImage();
    // The map as a KMZ archive for a globe viewer ("Export to Google") and as an OpenLayers page
    // ("Export to OSM"); n is the number of fine cells per side of the picture.
    void ExportKmz(int n);
    void ExportOsmPage(int n);
    bool FillForm11(int im);
    bool ConvertiImmagine(const std::string& FileNameImg);
    // The start-up loader's resets of this window: the point and transmitter markers numbered
    // again and hidden (the first transmitter's stays), the polygon's first line and label hidden;
    // then, once the options are read, the population caption empty, the separator line hidden
    // and the new-project caption.
    void ResetMarkersForNewProgram();
    void ResetCaptionsForNewProgram();
    // The number buttons of the transmitter list hidden (the loader's last step).
    void HideListNumbers();
    // The corner caches of every slot whose inputs changed since they were computed emptied (not
    // while a study runs): what a study, count or read-out must do before it uses them.
    void ClearStaleCorners();
    void PoligonalDraw();
    // Opens the project named by the command line into this window.
    void OpenExistingProject();
    void OpenNewProject();
    // The settings file from and to the windows that show its values.
    void SaveINI();
    void LoadINI();
    // Erases everything drawn on the map picture; the controls over it stay.
    void ClearMap();
    // The scale bar into the map picture.
    void DrawScale(double scala);
    // What other windows show in this one.
    // A value line lav(k) of the transmitter panel (2 the position, 4 the elevation).
    void ShowPanelValue(int k, const std::string& text);
    // The zoom caption ("Zoom Lev: 200.0").
    void ShowZoomCaption(const std::string& text);
    void HidePointMarkers();
    // The named points' markers: marker k captioned k + 1 and centred on its place in front of the
    // map's other controls, or hidden.
    void ShowPointMarkers(const PointMarkerPlaces& places);
    void RestoreMapCursor();
    // The "PDV" menu and its commands for the service.
    void ShowServiceMenus(const ServiceSetup& setup);
    // The measurement maps of the DAB and FM viewers: the legend (title and rows), the track drawn
    // into the map picture, and the measurement panel picMeasure shown where the transmitter
    // panel stands, or hidden. The DAB track is one line per segment with a pen of the given
    // width; the FM track is a dot or a line per sample in the colour LegendColour gives its class.
    void ShowMeasureLegend(const DabLegend& legend);
    void ShowMeasureLegend(const FmLegend& legend);
    void DrawMeasureTrack(const std::vector<DabTrackSegment>& segments, int penWidth);
    void DrawMeasureTrack(const FmDrawingResult& drawing);
    void ShowMeasurePanel(const DabMeasurePanel& panel);
    void ShowMeasurePanel(const FmPanelTexts& panel);
    void HideMeasurePanel();
    // The menu entry "Measure", shown once the program is loaded.
    void ShowMeasureMenu();
    // Recent-project entry `index` (1..4) shown with its path.
    void ShowRecentEntry(int index, const std::string& path);

    // Menu File, "Quit".
    void esci_Click();
    // The elevation colour commands.
    void imgDtm_Click();
    void imgDta_Click();
    void fixcar_Click();
    void autocar_Click();
    // Zoom, pan and the map rectangle tools.
    void imgZin_Click();
    void imgZot_Click();
    void imgZwd_Click();
    void imgPan_Click();
    void visdett_Click();
    // The map's mouse handlers (pixels on the picture).
    void picMain_MouseDown(double x, double y, Qt::MouseButton button);
    void picMain_MouseMove(double x, double y);
    void picMain_MouseUp(double x, double y, Qt::MouseButton button);
    // The pop-up menu Form21 beside a map point (cells from the west and the top edge).
    void OpenMapMenu(double u, double v);
    // The study polygon commands.
    void vispolig_Click();
    void openpolig_Click();
    void savepolig_Click();
    void lblP_Click(int i);
    // The markers and labels that answer the mouse by themselves.
    void pmpix_MouseDown(int i, Qt::MouseButton button);
    void pmpix_MouseMove(int i);
    void pmpix_MouseUp();
    void shSite_MouseDown(int k, Qt::MouseButton button);
    void shSite_MouseMove(int k);
    void shSite_MouseUp();
    void lblTx_MouseDown(int i, Qt::MouseButton button);
    void lblTx_MouseMove(int i);
    void lblTx_MouseUp();
    void lblTx0_MouseDown(Qt::MouseButton button);
    void Label71_MouseDown(int i, Qt::MouseButton button);
    void Label71_MouseMove(int i);
    void Label48_Click(int i);
    void Label23_Click(int i);
    void Label29_Click();
    void lblTown_MouseMove(int i);
    // Town and boundary levels.
    void imgNom_Click();
    void imgNop_Click();
    void imgLim_Click();
    void imgLip_Click();
    // Study setting, stop and the commands that hand over to other windows.
    void imgExc_Click();
    void copertfine_Click();
    void imgStop_Click();
    void EscapeKey();
    void mpdv_Click();
    void mpdvbandi_Click();
    void scaluser_Click();
    void misure_Click();
    void hidepolig_Click();
    void Confcom_Click();
    void pictmp_Click();
    // Markers and polygon at their new places after a map change.
    void PlaceTxLabels();
    // Hides transmitter label i, and says so in the model's marker records.
    void HideTxLabel(int i);
    // The transmitter panel or list and the transmitter markers from the slots as they stand, as
    // the overlay refresh shows them, without its town names and population count: a stored
    // transmitter is shown at once.
    void ShowTransmitters();
    void DrawSiteMarkers();
    // The six layer switches (hidden check boxes) and their labels.
    void chkLic_Click();
    void chkLpr_Click();
    void chkLir_Click();
    void chkHwy_Click();
    void chkStr_Click();
    void chkSit_Click();

    // How the program ends; the start-up wires the program end in.
    std::function<void()> programEnd;

    // What this window shows now, into the record the printed page is composed from
    // (state.mapView.shown); every map refresh ends with it.
    void PublishShown();

    // City names abroad of the last geodata drawing for the printed page, numbered from 0 by
    // their place; the printed report places them.

    // A control of either toolbar set by its name ("imgZin", "imgZin2").
    QWidget* Control(const QString& name) const;

    // Frame.
    QWidget* picTool;
    QWidget* picTool2;
    MapPicture* picMain;
    QWidget* pictmp;
    QWidget* picTask;
    QWidget* picLogo;
    QLabel* ZezuDU;
    QWidget* picTxPar;
    QWidget* picMTxPar;
    QWidget* picLgnd;
    QFrame* picPdv;       // protection-point results, hidden at start
    QLabel* pdvmodprop;   // the model of the last DAB check, in picPdv
    QWidget* picMeasure;
    // Its title Label8 ("TRAVEL CHECK MEASURES" until a drawing names it), the caption Label6
    // ("Measures File"), the log name lav(25) and the rows lac(41..44) / lav(41..44).
    QLabel* Label8;
    QLabel* Label6;
    std::map<int, QLabel*> lavMeasure;  // lav(25), lav(41..44); lac(41..44) are in lac
    QLabel* Label3;       // status text
    QFrame* pgc;          // progress outline
    QFrame* pg;           // progress bar inside it
    QLabel* Label55;      // status-bar field caption
    // Pointer read-out: longitude, latitude, height, distance, field, delay.
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label14;
    QLabel* Label27;
    QLabel* Label56;
    QLabel* Label66;
    // Legend panel.
    NotesBox* Text4;      // project notes, several lines
    QLabel* lblZL;        // "Zoom Lev: ..."
    QLabel* Label29;      // covered-population caption
    QLabel* Label7;       // receiving-antenna caption / population figure
    QLabel* lblData;
    QLabel* lblOra;
    QLabel* Label18;      // legend title
    ControlArray<QLabel*, 12> Label1;   // legend colour boxes
    ControlArray<QLabel*, 12> Label1d;  // legend captions
    ClickablePicture* lblMod;  // "Modulation:" line; a click shows the COFDM window
    ClickablePicture* Label61;  // version caption
    QLabel* Label65;            // propagation-model caption beside the legend title
    // The hidden copy of the legend that the KMZ export takes its legend picture from: colour
    // boxes, captions, title, model caption and modulation line of the legend panel.
    QFrame* picLgndGoo;
    ControlArray<QLabel*, 12> lgoo1;
    ControlArray<QLabel*, 12> lgoo1d;
    QLabel* lgoo18;
    QLabel* lgoo65;
    QLabel* lgooMod;
    // Transmitter panels. One transmitter: its number badge, the broadcaster line, values lav(k)
    // and their captions lac(k) by the indexes the panel uses.
    QLabel* lblTx0;
    ControlArray<QLabel*, 2> Label23;  // broadcaster line of picTxPar, project line of picMTxPar
    ControlArray<QLabel*, 15> lav;     // lav[4] "Elev ... m"
    std::map<int, QLabel*> lac;
    // The list: headers Label47, Label2, Label4, Label5, Label15, Label16, Label17, Label22, and per
    // row the number button, site, interferer mark, frequency or channel, power, broadcaster.
    std::vector<QLabel*> listHeaders;
    QLabel* Label2;
    QLabel* Label15;
    ControlArray<QPushButton*, 20> Label71;
    ControlArray<QLabel*, 20> Label48;
    ControlArray<QLabel*, 20> Label51;
    ControlArray<QLabel*, 20> Label49;
    ControlArray<QLabel*, 20> Label50;
    ControlArray<QLabel*, 20> Label52;
    // Town names of a printing run, as labels over the map; gone at the next overlay refresh or
    // Run Study.
    std::vector<QLabel*> lblTown;
    // Toolbar captions that exist once.
    QLabel* lblZin;
    QLabel* lblZot;
    QLabel* lblLimiti;
    QLabel* lblLim;
    QLabel* lblLip;
    // Layer switches of the horizontal set (the vertical twins are found by name).
    QLabel* lblStr;
    QLabel* lblStr2;
    ControlArray<QCheckBox*, 6> layerBoxes;  // chkLic, chkLpr, chkLir, chkHwy, chkStr, chkSit
    // Controls over the map picture.
    QFrame* sh_zoom;                    // rubber rectangle of the zoom-area tool
    QFrame* Shape2;                     // rubber rectangle of Find Max Elevation
    QFrame* Line10;
    std::vector<QFrame*> LinP;          // polygon lines; element 0 exists from the start
    std::vector<QLabel*> lblP;          // polygon point labels; element 0 exists from the start
    ControlArray<QLabel*, 20> pmpix;    // point markers
    ControlArray<QLabel*, 20> lblTx;    // transmitter markers, one per slot
    // Site markers, paired by index with MapSiteMarkerName; element 0 exists from the start.
    std::vector<QLabel*> shSite;
    std::vector<SiteMarkerSite> shSiteSite;  // the whole name and position of each site marker
    QLabel* NewSiteMarker(int k);
    QLineEdit* sito;                    // name tip of the marker under the pointer
    // The vertex drag, the pan drag's grab, and the town label hovered before.
    bool PoligMov = false;
    int PoligInd = 0;
    PanGrab pan;
    int UiHoverTownPrev = 0;

    // Menus.
    QMenu* mnufile;
    ControlArray<QAction*, 5> oldfile;  // recent projects 1..4; element 0 unused
    QAction* misure;                    // "Measure"
    QAction* esci;
    QMenu* mpdvmenu;                    // "PDV"
    QAction* mpdv;                      // "PDV Rispetto"
    QAction* mpdvbandi;                 // "PDV Bandi DVBT2"
    QAction* geosetup;                  // "GeoDetail Setup"
    QAction* autocar;
    QAction* fixcar;
    QAction* about;
    QAction* PutWebLic;
    QAction* admin;
    // Every menu entry by its name.
    std::map<std::string, QAction*> menuEntries;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The legend's title Label18 and its twelve rows: caption Label1d, swatch Label1, both shown or not.
    void ShowLegendRows(const std::string& title, const std::array<std::string, 12>& captions,
                        const std::array<std::int32_t, 12>& colours, const std::array<bool, 12>& visible);
    // The core's field computation over the program's terrain, stations and settings.
    FieldContext StudyFieldContext();
    // The caches of a project just read take its inputs, now that they are in place.
    void AdoptCornerKeys();
    // Runs one area study on the map picture with this window's legend, progress and stop button.
    bool RunAreaStudy(bool (*study)(StudyRun&));
    // Construction by concern.
    void BuildFrame();
    void BuildMenus();
    QWidget* BuildToolbar(bool vertical);
    void BuildLegend();
    void BuildTransmitterPanels();
    void BuildMapControls();
    void BuildPdvPanel();
    void BuildLegendCopy();
    // Fine cells per side of the exported picture: the joined map's side in multi-project mode,
    // else two per map cell.
    int ExportCells() const;
    // The legend copy filled from the legend panel, shown, and saved as a Windows bitmap.
    void SaveLegendCopy(const std::string& bmpPath);
    void BuildMeasurePanel();
    // A protection-point check on the map picture with this window's progress and stop button;
    // the end steps (status, overlay refresh, progress hidden) run however it ends.
    PdvOutcome RunPdvCheck(const std::function<PdvOutcome(PdvRun&)>& check, std::optional<int> modelChoice);

    void LayerSwitch(int layer);
    void LayerLabelClick(int layer);
    // A layer switch label's look: on or off.
    void StyleLayerLabel(QWidget* label, bool on);
    void ColourMode(bool automatic, bool toolbar);
    void StudySettingMask();  // imgExc's work once the command table lets it run
    // The work of the map press and the polygon commands once the command table lets them run.
    void MapPress(double x, double y, Qt::MouseButton button);
    void NewPolygonCommand();
    void SavePolygonCommand();
    void OpenPolygonCommand();
    void ShowStatusProgress(double fraction);
    void Zoom(bool out);
    void ZoomAreaDone();
    void MaxElevationDone();
    void AfterWindowChange();
    void ShowStopButton(bool stop);
    // The overlay refresh's pieces: the COFDM window's current texts, the side panels as the
    // model composed them, and the town names and marks.
    CofdmComboTexts CofdmCombos() const;
    OverlayPanels ComposePanels() const;
    void ShowOverlayPanels(const OverlayPanels& panels);
    void DrawTowns(const TownOverlay& towns, bool prt);
    void ShowForm03Centre(bool withScale);
    void LevelStep(bool town, int delta);

    AppState& state_;
    bool readoutYielding_ = false;  // the map read-out is giving the window system a turn
    UserInteraction& ui_;
    AppWindows* windows_;
    std::map<QString, QWidget*> controls_;
    std::vector<QWidget*> readoutCaptions_;  // the captions under the pointer read-out
    bool loaded_ = false;

    // Project files
public:
    // The recent-project command of the File menu, entry 1..4.
    void oldfile_Click(int index);
    // The recent-project entries from the list: each entry whose file exists shown with its path;
    // the others keep their state. Wires the entries to oldfile_Click.
    void ShowRecentProjects();

private:
    // Opening a project already read and checked: decoding has happened, nothing has changed.
    void OpenCheckedProject(struct LoadedProject& loaded);
    // The open commands' common road from a chosen path: service peek, whole-file check, service
    // switch, caption, folder, recent list, settings file, then the opening.
    void OpenChosenProject(const std::string& path, const std::string& errorPrefix);
    void ProjectToolbarEnabled(bool enabled);
    void SyncStudySettingsWindow();

    // Mouse wiring of the labels over the map and in the panels.
    void HookMapLabels();
    void HookSiteMarker(QLabel* marker, int k);
    void ShowReadout(const MouseReadout& r);
    void RecolourRows();
    void OpenStationEditor(int slot, bool hideFirst);
    void PlaceTxCard(QWidget* anchor, bool besideMarker);
    void PolygonControls(int n);
    void PolygonEdgeColour(int i, const QColor& colour);
    void ShowPolygonEdge(int i);
    void HideProfile();
    bool ActiveIsStationEditor() const;
};

}  // namespace nebw
