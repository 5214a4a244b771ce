#pragma once
// The main window's map canvas: the map picture picMain and what stands over it (markers, town
// names, polygon, rubber rectangles, pan line, site name tip), the pointer read-out under it, and
// the commands of the map itself: zoom, pan, the rectangle tools, the mouse, the polygon, the
// geodata layers, the scale bar, the measurement tracks and the map exports. A view of Form01,
// which holds it; what the map's commands change elsewhere goes through the frame.

#include "mapview/MapPopupMenu.h"
#include "mapview/MouseReadout.h"
#include "measurements/DabMapDrawing.h"
#include "measurements/FmMeasureMap.h"
#include "pointstudy/NamedPoints.h"
#include "app/CommandScope.h"
#include "core/ui/ControlArray.h"

#include <QColor>
#include <QImage>
#include <QPointF>

#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace nebw {

struct AppState;
class WindowOpeners;
class MainFrame;
class MapPicture;
class PixelSurface;
struct PixelRect;
class UserInteraction;
struct TownOverlay;
struct CofdmComboTexts;
struct OverlayPanels;

class MapCanvas {
public:
    MapCanvas(MainFrame& frame, AppState& state, UserInteraction& ui, WindowOpeners& windows);

    // Construction, in the frame's order: the picture, the read-out in the status strip, the
    // controls over the picture.
    void BuildPicture(QWidget* central);
    void BuildReadout(QWidget* picTask);
    void BuildMapControls();

    // The overlay refresh: side panels, protection-point markers, geodata layers, town names,
    // the covered-population count with its file (CalcPop, when it is stale), scale bar and
    // markers over the map.
    void Comuni(bool prt, bool CalcPop);
    // The side panels as the overlay refresh composes them, from the slots and the COFDM
    // window's current texts.
    OverlayPanels ComposePanels() const;
    // The elevation map of the loaded terrain painted (or, paint false, already painted by the
    // project flows' set-up) with its legend; the overlays and the status follow.
    void ShowElevationMap(bool paint);
    // Erases everything drawn on the map picture; the controls over it stay.
    void ClearMap();
    // The scale bar into the map picture.
    void DrawScale(double scala);
    // The graticule and the geodata layers into the map picture; for the printed page (prt) the
    // city names are kept in the model's marker records instead of painted.
    void ShowGeoDetail(bool prt);
    void ShowGeoDetail();
    // Town names and marks; on the printed page as labels over the map.
    void DrawTowns(const TownOverlay& towns, bool prt);
    // The town names a printing run left over the map removed (Run Study does it before a study).
    void RemoveTownMarkers();
    // The measurement tracks of the DAB and FM viewers into the map picture: the DAB track is one
    // line per segment with a pen of the given width; the FM track a dot or a line per sample in
    // the colour LegendColour gives its class.
    void DrawMeasureTrack(const std::vector<DabTrackSegment>& segments, int penWidth);
    void DrawMeasureTrack(const FmDrawingResult& drawing);
    // The map as a KMZ archive for a globe viewer ("Export to Google") and as an OpenLayers page
    // ("Export to OSM"); n is the number of fine cells per side of the picture.
    void ExportKmz(int n);
    // The picture the map exports cut into tiles, painted again (as Print does) when the one held
    // belongs to other inputs; null, after a message naming the export, when there is none.
    const StudyImageGrid* PictureToExport(const std::string& command);
    // The map picture while it was painted from the inputs of now; null otherwise.
    const StudyImageGrid* CurrentPicture();
    // The mark of the missing terrain the picture of now was computed over; "" for none.
    std::string CurrentTerrainMark();
    void ExportOsmPage(int n);
    // Fine cells per side of the exported picture: the joined map's side in multi-project mode,
    // else two per map cell.
    int ExportCells() const;

    // Markers.
    void ClearSiteMarkers();
    void DrawSiteMarkers();
    // Hides transmitter label i, and says so in the model's marker records.
    void HideTxLabel(int i);
    // Markers and polygon at their new places after a map change.
    void PlaceTxLabels();
    void HidePointMarkers();
    // The named points' markers: marker k captioned k + 1 and centred on its place in front of the
    // map's other controls, or hidden.
    void ShowPointMarkers(const PointMarkerPlaces& places);
    // The start-up loader's resets: the point and transmitter markers numbered again and hidden
    // (the first transmitter's stays), the polygon's first line and label hidden.
    void ResetMarkersForNewProgram();
    void RestoreMapCursor();
    void PoligonalDraw();

    // The terrain profile from the current transmitter to a map point (cells from the west and the
    // top edge): true when the point is off the map or the window was filled and shown, false for a
    // path longer than 600 km (the window stays hidden).
    bool FillForm02(double xxp, double yyp, const std::string& name);
    // The pop-up menu Form21 beside a map point (cells from the west and the top edge), acting on
    // `point`, the place those cells show.
    void OpenMapMenu(double u, double v, const ArcSecondPoint& point);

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
    // The study polygon commands.
    void vispolig_Click();
    void openpolig_Click();
    void savepolig_Click();
    void hidepolig_Click();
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
    void lblTown_MouseMove(int i);
    void pictmp_Click();

    // The map picture: placed with the click cover pictmp over it, shown at once (a painter
    // about to yield), repainted when the event loop next runs, and its width in pixels.
    void PlacePicture(const PixelRect& place);
    void ShowPictureNow();
    void UpdatePicture();
    int PictureWidth() const;
    // The picture's pixels: the surface the painters draw into, and the same as an image.
    PixelSurface& PictureSurface();
    QImage& PictureImage();
    // The pointer read-out with its captions shown or hidden (the printed page goes without).
    void ShowPointerReadout(bool shown);
    // The caption under the field read-out ("Field" until a study names its quantity).
    void SetFieldCaption(const std::string& text);
    // The pan line hidden (a new program starts).
    void HidePanLine();
    // The transmitter markers moved to `left` pixels, out of the joined map's sight.
    void MoveTxMarkersTo(int left);

    // The vertex drag, the pan drag's grab, and the town label hovered before.
    bool PoligMov = false;
    int PoligInd = 0;
    PanGrab pan;
    int UiHoverTownPrev = 0;

private:
    QLabel* NewSiteMarker(int k);
    MapPicture* picMain = nullptr;
    QWidget* pictmp = nullptr;
    // Pointer read-out in the status strip: longitude, latitude, height, distance, field, delay,
    // and the field's caption Label55.
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label27 = nullptr;
    QLabel* Label56 = nullptr;
    QLabel* Label66 = nullptr;
    QLabel* Label55 = nullptr;
    std::vector<QWidget*> readoutCaptions;  // the captions under the pointer read-out
    // Town names of a printing run, as labels over the map; gone at the next overlay refresh or
    // Run Study.
    std::vector<QLabel*> lblTown;
    // Controls over the map picture.
    QFrame* sh_zoom = nullptr;  // rubber rectangle of the zoom-area tool
    QFrame* Shape2 = nullptr;   // rubber rectangle of Find Max Elevation
    QFrame* Line10 = nullptr;
    std::vector<QFrame*> LinP;        // polygon lines; element 0 exists from the start
    std::vector<QLabel*> lblP;        // polygon point labels; element 0 exists from the start
    ControlArray<QLabel*, 20> pmpix;  // point markers
    ControlArray<QLabel*, 20> lblTx;  // transmitter markers, one per slot
    // Site markers, paired by index with MapSiteMarkerName; element 0 exists from the start.
    std::vector<QLabel*> shSite;
    std::vector<SiteMarkerSite> shSiteSite;  // the whole name and position of each site marker
    QLineEdit* sito = nullptr;               // name tip of the marker under the pointer

    CommandEnv Commands();
    void HookMapLabels();
    void HookSiteMarker(QLabel* marker, int k);
    void ShowReadout(const MouseReadout& r);
    void MapPress(double x, double y, Qt::MouseButton button);
    void NewPolygonCommand();
    void SavePolygonCommand();
    void OpenPolygonCommand();
    void PolygonControls(int n);
    void PolygonEdgeColour(int i, const QColor& colour);
    void ShowPolygonEdge(int i);
    void HideProfile();
    void Zoom(bool out);
    void ZoomAreaDone();
    void MaxElevationDone();
    void AfterWindowChange();
    void ShowNewScale();
    void AnnounceMapMoved(bool newScale);

    MainFrame& frame_;
    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners* windows_;
    bool readoutYielding_ = false;  // the map read-out is giving the window system a turn
};

}  // namespace nebw
