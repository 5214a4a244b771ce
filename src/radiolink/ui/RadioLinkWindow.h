#pragma once
// Form04: the radio-link window ("Radio Link Parameters"), whose boxes show the parameters of one
// point-to-point link: the transmitter side, the receiver side, and frequency, power and
// polarisation. The link lives in the settings' record Settings::Link, which follows every edit of
// the boxes; the settings file and the link file fill the boxes.

#include "mapview/CommandPolicy.h"
#include "radiolink/LinkResult.h"
#include "radiolink/LinkWindow.h"
#include "radiolink/ui/LinkRun.h"
#include "startup/SettingsFile.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace nebw {

struct AppState;
class WindowOpeners;
class ClickablePicture;
class SortedComboBox;
class UserInteraction;

class Form04 : public QWidget {
    Q_OBJECT
public:
    // Shows the settings' link record (the design link until the settings are loaded).
    // Without the window shell (a test of the window alone) the commands that reach other windows
    // do only their own part.
    Form04(AppState& state, UserInteraction& ui, WindowOpeners* windows = nullptr, QWidget* parent = nullptr);

    // The link into the boxes and the polarisation caption, texts as they are; the edit texts of
    // the two site lists show the TX and RX site names.
    void ShowLinkParameters(LinkParameters link);  // by value: the boxes write the record back as they change
    // The texts of the boxes and the polarisation caption, as they stand.
    LinkParameters TakeLinkParameters() const;
    // The site file's names in both site lists; the lists' texts stay.
    void ListSiteNames(const std::vector<std::string>& names);

    using LinkOfNow = ::nebw::LinkOfNow;
    // The link run (LinkRun.h) from this window.
    void TrattaSingola_GPT();
    // The result kept from the last run while it was computed from that link of now; nullptr
    // otherwise. The only way to the result's figures, chart and date.
    const LinkRunResult* CurrentLinkResult(LinkOfNow which = LinkOfNow::Shown) const;
    // The result window's File menu: "Save" writes the boxes as a link file, "Export in
    // GoogleEarth" the link as a KML document; both only while the result shown is the boxes'
    // link, else they say so.
    void SaveRadioLink();
    void ExportLinkKml();

    // The commands of the window.
    void Combo1_Click();
    void combo2_Click();
    void Image8_Click();
    void Image9_Click();
    void Image2_Click();
    void Image4_Click();
    void Command3_Click();
    void Command1_Click();
    void Image6_Click();
    void imgOpn_Click();
    void Image5_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Transmitter side
    QLineEdit* tr_nometx;    // site name
    QLineEdit* tr_lotx;      // longitude (CoordinateText or any form it is normalised from)
    QLineEdit* tr_latx;      // latitude
    QLineEdit* tr_altslmtx;  // site elevation, m asl
    QLineEdit* tr_freq;      // MHz
    QLineEdit* tr_ptx;       // W
    QLineEdit* tr_attx;      // misc loss, dB
    QLineEdit* tr_gatx;      // antenna gain, dBi
    QLineEdit* tr_altantx;   // antenna height, m agl
    // Receiver side
    QLineEdit* tr_nomerx;
    QLineEdit* tr_lorx;
    QLineEdit* tr_larx;
    QLineEdit* tr_altslmrx;
    QLineEdit* tr_atrx;
    QLineEdit* tr_garx;
    QLineEdit* tr_altanrx;

    // "Vertical", "Horizontal" or "Dual"; a click moves to the next one.
    ClickablePicture* tr_pol;

    SortedComboBox* Combo1;  // TX site list
    SortedComboBox* combo2;  // RX site list

    QToolButton* Image8;     // add the TX site to the site file
    QToolButton* Image9;     // add the RX site
    QToolButton* Image2;     // view the TX site in the earth viewer
    QToolButton* Image4;     // view the RX site
    QPushButton* Command3;   // "PathFinder" from the TX site
    QPushButton* Command1;   // "PathFinder" from the RX site
    QToolButton* Image6;     // "Run Study"
    QToolButton* imgOpn;     // "Open Radio Link"
    QToolButton* Image5;     // "Exit"
    QMenuBar* menuBar;       // File: apritrt "Open Link", escitrt "Quit"

    void tr_pol_Click();
    // One command of the window inside the command scope.
    void Command(UserCommand command, const char* name, const std::function<void()>& work);
    void SitePick(LinkSide side);
    void AddSideSite(LinkSide side);
    void ViewSite(LinkSide side);
    void PathFinder(LinkSide side);
    // The earth viewer's document of one side's site, and the link file reader.
    void ShowSiteView(LinkSide side);
    void OpenLinkFile();
    // The four coordinate boxes normalised in place; the refusal of the first of the wanted ends'
    // boxes that holds no coordinate.
    std::optional<std::string> NormaliseCoordinates(bool tx = true, bool rx = true);
    // A box left: its text in the box's format.
    void BoxLeft(QLineEdit* box);
    // The link of the boxes (the positions of the ends asked for), or nothing after the refusal
    // naming the first box that holds no number or no coordinate.
    std::optional<LinkInput> ReadBoxes(bool txPosition, bool rxPosition);
    // The boxes into Settings::Link.
    void TakeBoxes();
    // Every box with the field of the link record it shows, transmitter side first.
    std::vector<std::pair<QLineEdit*, std::string LinkParameters::*>> LinkBoxes() const;

    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners* windows_;
};

}  // namespace nebw
