#pragma once
// PrintA4 ("Print Preview"): the study report's first page, composed from the record of what the
// main window shows (markers, station panel, legend, notes, protection-point panel) and its map
// picture, on a page sized from the chosen printer's printable area, previewed and printed as a
// drawing. The print command itself (Print1stPage) runs here, with the second page (Form19) it offers.

#include "mapview/MainViewShown.h"
#include "reports/ReportPageLayout.h"

#include <QImage>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QScrollArea;

namespace nebw {

struct AppState;
class MainFrame;
class Form19;
class MapLine;
class NotesBox;
class UserInteraction;

class PrintA4 : public QWidget {
    Q_OBJECT
public:
    PrintA4(AppState& state, UserInteraction& ui, MainFrame& main, QWidget* parent = nullptr);
    ~PrintA4() override;

    // The whole command after the main window's preparation: printer choice, printing-mode map
    // redraw, page 1 composed, previewed and printed, page 2 offered; every way out puts the
    // printer, the map and the flags back. Errors end it with their description as one message.
    void Print1stPage();
    // Page 1 for a printable area in twips, from the record of what the main window showed at its
    // last refresh (state.mapView.shown) and its map picture.
    void ComposeReportPage(int printableWidthTwips, int printableHeightTwips);
    // Page 1 from a record of what the main window shows and a copy of its map picture; this
    // page is all it writes.
    void ComposeReportPage(const MainViewShown& shown, const QImage& map, int printableWidthTwips,
                           int printableHeightTwips);
    // Fills page 2 (Form19, created on first use); false when there is nothing to print.
    bool FillStationTablePage();
    Form19* StationTablePage() const { return form19_.get(); }

    const ReportPageLayout& Layout() const { return layout_; }
    // The page as printed, inside the window's scroll view.
    QWidget* Page() const { return page_; }
    QScrollArea* PreviewScroll() const { return scroll_; }
    // Shows the window over the page, as large as the page or the screen's free area allows,
    // whichever is smaller; the rest of the page is reached by scrolling.
    void ShowPreview();

private:
    QFrame* Picture1;
    QLabel* imgMain;
    std::vector<QLabel*> lblTx;
    std::vector<QLabel*> shSite;
    std::vector<QLabel*> lblTown;
    std::vector<QLabel*> lblWorldCity;
    std::vector<QLabel*> lblP;
    std::vector<MapLine*> LinP;  // the polygon's edges
    std::vector<QLabel*> pmpix;
    QFrame* picLogo;
    QLabel* ZezuDU;
    QFrame* picTxPar;
    QFrame* picMTxPar;
    QFrame* picMeasure;
    QFrame* picPdv;
    QFrame* picLgnd;
    QLabel* pdvmodprop;
    NotesBox* Text4;  // the project notes, several lines

    void BuildPanels();
    QLabel* Element(std::vector<QLabel*>& set, int i);
    MapLine* Edge(int i);
    void PlaceMapMarkers(const MainViewShown& shown);
    void CopyControlState(const MainViewShown& shown);
    void PlaceTxMarker(const MainViewShown& shown);
    // The measurement panel's rows split so that the widest caption shows whole.
    void FitMeasureRows();
    void Cleanup();

    AppState& state_;
    UserInteraction& ui_;
    MainFrame& main_;
    ReportPageLayout layout_;
    std::unique_ptr<Form19> form19_;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
};

}  // namespace nebw
