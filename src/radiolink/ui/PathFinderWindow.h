#pragma once
// Form16 "PathFinder": the sites of the site file that a link could reach from one origin, listed
// as the scan finds them and sorted by distance at its end. A header click sorts the list by that
// column; a click on a site's name computes the link from the origin to that site in the link
// result window. Exit (and the window manager's close) stops a running scan, or closes the window.

#include "radiolink/LinkComputation.h"
#include "reports/PathFinderExports.h"
#include "radiolink/PathFinder.h"

#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;
enum class UserCommand;

class Form16 : public QWidget {
public:
    Form16(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent = nullptr);

    // Origin latitude and longitude (arc-seconds), antenna height (m above ground) and name (may
    // hold CR LF). Shows the window, scans the site file and returns when the list is complete or
    // the scan was stopped (the window then closed). Refused while a scan runs; a frequency in the
    // link window reading 0 or less is refused with "Check Frequency value".
    void calcolatratte_pathfinder(double pf_latx, double pf_lotx, double pf_altx, const std::string& pf_notx);
    // What a click on a listed site hands the link run: the origin kept in the window, the row's
    // site and the span between them, with the scan's origin antenna height.
    PathFinderLink PickedLink(int row) const;
    // The list as shown: cell texts of rows 1..Riga in their current order.
    std::vector<std::array<std::string, kPathFinderColumns>> ListedRows() const;
    // The rows behind them, in the same order.
    const std::vector<PathFinderRow>& Rows() const { return rows_; }
    // The list as shown, with the origin, as the exports take it.
    PathFinderGridList GridList() const;

    // Events.
    void fg1_Click(int row, int column);
    void i_out_Click();  // Exit

    int Riga = 0;              // listed rows
    bool RunningCalc = false;  // a scan is running
    bool RequestToStop = false;  // Exit was pressed during a scan

    // The origin of the last scan as given.
    double originLat = 0;
    double originLon = 0;
    double originHeight = 0;
    std::string originName;  // trimmed, as Text3 holds it

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label10;  // title
    QLabel* Label1;   // status: "Run Study" during a scan, the list caption after it
    QFrame* pgc;      // progress frame
    QFrame* pg;       // the bar inside it
    QTableWidget* fg1;  // row 0 the header, rows 1..Riga the listed sites
    QToolButton* i_prn;   // Print
    QToolButton* Image1;  // Export to Excel
    QToolButton* Image2;  // View in Google Earth
    QToolButton* i_out;   // Exit
    QLineEdit* Text1;  // origin longitude, arc-seconds as number text (hidden)
    QLineEdit* Text2;  // origin latitude (hidden)
    QLineEdit* Text3;  // origin name (hidden)

    void Command(UserCommand command, const char* name, const std::function<void()>& work);
    void Scan(double lat, double lon, double height, const std::string& name, double frequencyMHz);
    // During a scan: the rows and the bar reach the window at most once a frame (ShowPending), so
    // that the yields paint only what changed; the window's updates are never switched off.
    void PaceRepaint();
    void ShowPending();
    void PrepareGrid();
    void AddRow(const PathFinderRow& row);
    void WriteRow(int row, const PathFinderRow& listed);
    void SortRows(int column);
    void EndScan(const std::string& caption);
    // Closing: the list and the origin discarded, the window hidden as on its first load.
    void Unload();
    void PickSite(int row);
    // The exports of the list (clipboard on a right press, Print, spreadsheet, globe viewer).
    void CopyList();
    void i_prn_Click();
    void Image1_Click();
    void Image2_Click();

    std::chrono::steady_clock::time_point lastFrame_{};
    std::vector<PathFinderRow> pendingRows_;  // found since the last frame
    std::vector<PathFinderRow> rows_;         // rows 1..Riga of the list, in their order
    double pendingProgress_ = 0;
    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners& windows_;
};

}  // namespace nebw
