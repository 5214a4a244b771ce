#pragma once
// Form08: the link result window ("Radio Link"): the figure panel with the parameters and budget
// of both ends above the terrain profile chart of the link. Its print copy Form08_Prt ("Link
// Print", white) is a second instance of the same window that the Print command draws the link
// on, prints as one page and unloads.
//
// The link run (the link window's TrattaSingola_GPT) prepares the window, writes the figure texts
// into its labels, has the chart drawn in the window's chart frame and paints it here.

#include "core/Interaction.h"
#include "mapview/CommandPolicy.h"
#include "radiolink/LinkChart.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMouseEvent;

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;

// The chart box Picture2: its drawing is kept in an image, which it paints whenever it is exposed.
class LinkChartBox : public QWidget {
    Q_OBJECT
public:
    explicit LinkChartBox(QWidget* parent);
    QImage kept;  // the drawing, as large as the box
    std::function<void(QMouseEvent*)> pressed;
    std::function<void(QMouseEvent*)> released;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class Form08 : public QWidget {
    Q_OBJECT
public:
    // printCopy: the print copy Form08_Prt, white, without menu.
    Form08(AppState& state, UserInteraction& ui, WindowOpeners& windows, bool printCopy, QWidget* parent = nullptr);

    bool IsPrintCopy() const { return printCopy_; }

    // The start-up's reset: the read-out hidden.
    void ResetForNewProgram();

    // Sizes and places the window, the figure panel and the chart box for a run (the print copy
    // its own way), keeps the chart frame, clears the chart and hides the read-out.
    void PrepareLinkWindow();
    // The figure texts: each named label of the panel gets its text; other names are ignored.
    void WriteLinkLabels(const std::vector<std::pair<std::string, std::string>>& labels);
    // Where the chart stands in the chart box, as the last preparation left it.
    LinkChartFrame ChartFrame() const;
    // Paints the chart's shapes in order into the kept drawing, places the scale labels (the
    // arrays' elements above 0 made anew) and moves the small logo.
    void PaintChart(const LinkChartDrawing& drawing);
    // The chart box cleared: drawing, scale labels (elements above 0 removed, templates hidden).
    void ClearChart();
    // A computed link on the prepared window: its figure texts and, when it has one, its chart.
    void ShowLinkResult(const LinkRunResult& run);
    // The link's inputs are no longer those of the result: a shown window empties its figures and
    // chart and says in its caption that the link must run again.
    void LinkOutOfDate();

    // The kept drawing of the chart box.
    const QImage& ChartImage() const { return Picture2->kept; }
    // The logo picture of the panel (ZezuDU); a null image empties it.
    void ShowLogo(const QImage& logo);

    // The read-out's own chart width, pixels (set at every press on the chart).
    double LarGraf = 0;

    // Events.
    void Picture2_MouseDown(double x, double y);
    void Picture2_MouseUp();
    void Form_Activate();
    // Menu File: Save, Print, Export in GoogleEarth, Quit; each runs as one command.
    void salvatrt_Click();
    void statrsi_Click();
    void espgoo_Click();
    void Outts_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MakePanel();
    void MakeChartBox();
    QLabel* PanelLabel(const char* name, QRect where, Qt::Alignment align, bool bold = false);
    void RunMenuCommand(UserCommand command, const std::string& name, const std::function<void()>& work);
    // Quit and the close box: cleared, hidden, and the link window back unless the link came
    // from the path finder.
    void CloseLink();
    // The Print command's work: the printer choice, the print copy drawn and printed as one
    // landscape page, the printer and the screen window put back.
    void PrintLinkPage();
    QLabel* NewScaleLabel(std::vector<QLabel*>& array, int index);
    void RemoveScaleLabels();

    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners& windows_;
    const bool printCopy_;

    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* salvatrt_ = nullptr;
    QAction* statrsi_ = nullptr;
    QAction* espgoo_ = nullptr;
    QAction* Outts_ = nullptr;

    // The distance read-out of the chart (yellow, centred), shown only while the mouse is pressed
    // on the chart.
    QLineEdit* Text1;
    QFrame* Picture1;        // figure panel
    LinkChartBox* Picture2;  // chart box
    QLabel* ZezuDU;          // logo
    QLabel* imgNeb;          // small logo under the chart
    std::map<std::string, QLabel*> values_;  // the value labels by name (txn ... Label46, lblDistTot)
    std::vector<QLabel*> lblHSx;  // height scale, left; element 0 the template
    std::vector<QLabel*> lblHDx;  // height scale, right
    std::vector<QLabel*> lblD;    // distance scale; element 0 the "Km" caption
    std::vector<QLabel*> spareLabels_;  // scale labels put aside, hidden and nameless
    LinkChartFrame frame_;
};

}  // namespace nebw
