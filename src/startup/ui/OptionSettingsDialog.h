#pragma once
// Form06: the option settings dialog ("Option Setting"), where the user edits the option set of
// the current service: level-scale thresholds and colours, propagation model, receiving height,
// transparency, sea study and toolbar layout. It also hosts the option-file operations.

#include "app/CommandScope.h"
#include "core/ui/ClickablePicture.h"
#include "core/OwnCurves.h"
#include "startup/OptionBoxes.h"
#include "startup/OptionFiles.h"
#include "core/ui/ControlArray.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;

namespace nebw {

class Form15;
class OwnCurveTable;
class UserInteraction;

// A box that answers a click: the colour boxes and the toolbar-layout box.
class ClickableBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A caption that answers a click ("Study on Sea").
using ClickableCaption = ClickablePicture;

// The transparency strip: a press, or a move with the left button held, reports the pointer's x.
class TransparencyStrip : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void pressedAt(int x);
    void draggedTo(int x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

class Form06 : public QDialog {
    Q_OBJECT
public:
    // The "COFDM SFN" button, which only the COFDM services offer.
    void ShowSfnButton(bool shown);
    // The dialog edits `options` in place; files go to the program folder `appPath`, numbered by
    // `service` (the project's ServiceKind text). `curves` is reloaded after every save.
    Form06(OptionSet& options, OwnCurveTable& curves, std::string appPath, std::string service,
           UserInteraction& ui, QWidget* parent = nullptr);

    // The option-file operations other windows call through this window. LoadFileOption also
    // brings the model controls up to date.
    bool SaveFileOption(const std::string& fil, const std::optional<std::string>& srv);
    bool LoadFileOption(const std::string& fil, const std::optional<std::string>& srv);
    // Brings options.propagation.PropModelName into the settings and shows it in the model controls.
    void PropModelSetup();
    // Shows the model of options.propagation in the model controls, as it is.
    void ShowPropagationModel() { ShowModelControls(); }

    void SetService(const std::string& service) { service_ = service; }
    // The five pages, in the order of their buttons.
    enum Page { kField, kTerrain, kInterference, kQuality, kDifference };
    // Shows one page and hides the other four.
    void ShowPage(int page);
    int VisiblePage() const;
    // MapTransparency of the marker's place on the strip, 70 at the left end to 100 at the right.
    int MarkerTransparency() const;

    // The colour picker: the colour chosen from `initial` (red + 256 green + 65536 blue), nullopt on
    // cancel. Tests replace it.
    std::function<std::optional<std::int32_t>(std::int32_t initial)> chooseColour;
    // The program's COFDM window, which "COFDM SFN" shows; without it the dialog makes its own.
    std::function<Form15*()> cofdmWindow;
    // Runs Save Setting, Save as Default and Restore Default as user commands (refused while a
    // study runs); without it they run as they are.
    CommandRunner runCommand;
    // The program's own-curve load with its fall-back to free space (the main window's
    // LoadCurves), which "Save Setting" and "Restore Default" run, and "Exit" when it leaves the
    // own-curve model newly in force; without it the dialog loads `curves` itself.
    std::function<OwnCurvesLoad()> loadCurves;
    // Told after every completed "Save Setting" and "Restore Default", with what changed since
    // the set whose effects were taken in last (not since the dialog's last activation).
    std::function<void(const OptionChanges&)> settingSaved;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    ControlArray<QFrame*, 5> Picture;  // Picture1..Picture5 at 0..4, named Picture_0..Picture_4
    QPushButton* Command6;             // "Field"
    QPushButton* Command15;            // "Terrain"
    QPushButton* Command26;            // "Interfer."
    QPushButton* Command34;            // "Quality"
    QPushButton* Command42;            // "Differen."
    ControlArray<QLineEdit*, kLevelScaleEntries> Text1;
    ControlArray<ClickableBox*, kLevelScaleEntries> text2;
    QComboBox* Combo1;
    QComboBox* itu_tim;
    QLineEdit* itu_loc;
    QComboBox* itu_clut;
    QLabel* lbl_tim;
    QLabel* lbl_loc;
    QLabel* lbl_clut;
    QLineEdit* Text3;
    TransparencyStrip* Image6;
    QFrame* lnTransp;
    QCheckBox* StonSea;
    ClickableCaption* Label15;
    ClickableBox* optMenu;
    QPushButton* Command46;  // "Save as Default"
    QPushButton* default_;   // "Restore Default"
    QPushButton* Command43;  // "COFDM SFN"
    QPushButton* Command3;   // "Save Setting"
    QPushButton* Command45;  // "Exit"

    void Form_Activate();
    void ShowModelControls();
    void PlaceMarker(int x);
    void ShapeOptMenu();
    void SetColourBox(int row, std::int32_t colour);
    std::int32_t ColourOfBox(int row) const;
    bool TakeRowsAndHeight();  // steps shared by both saves; false when a threshold is out of range
    // The model and percentage boxes as both saves read them (ReadModelBoxes); nullopt, the refusal
    // shown and the box in view, when one is refused. Nothing changes until TakeModelBoxes.
    std::optional<ModelBoxReading> ReadModelBoxes(bool hiddenToo);
    void TakeModelBoxes(const ModelBoxReading& reading);
    // Takes back the item an editable list added for a text it refused.
    static void ForgetTypedEntry(QComboBox* list, const QString& text, int entries);
    // The own-curve table for the model in force, with its fall-back to free space.
    void LoadCurvesInForce();
    void Unload();

    void Combo1_Click(const QString& text);
    void itu_tim_Click(const QString& text);
    void itu_loc_Change();
    void itu_clut_Click(int index);
    void StonSea_Click();
    void text2_Click(int row);
    void Text3_LostFocus();
    void optMenu_Click();
    void Command3_Click();
    void Command46_Click();
    void default_Click();
    void Command43_Click();
    void Command45_Click();

    OptionSet& options_;
    OwnCurveTable& curves_;
    std::string appPath_;
    std::string service_;
    UserInteraction& ui_;
    OptionSetInForce inForce_;  // what a save compares with
    int markerX_ = 0;  // marker, pixels from the left end of the strip
    bool unloading_ = false;
    bool skipActivate_ = false;  // the next activation returns from one of our modal boxes
};

}  // namespace nebw
