#pragma once
// Form15: the COFDM network window ("COFDM SFN"), where the user picks the transmission parameters
// of a DAB, DVB-T or DVB-T2 network and stores the C/N and guard-interval time derived from them.

#include "app/CommandScope.h"
#include "startup/CofdmTables.h"
#include "startup/OptionFiles.h"
#include "core/ui/ControlArray.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nebw {

class ClickablePicture;
class UserInteraction;

class Form15 : public QWidget {
    Q_OBJECT
public:
    // options is the option set of the current service (its parameter set is what Store replaces
    // and SaveFileOption writes); appPath holds the COFDM table files and the option files. All
    // three outlive the window.
    Form15(OptionSet& options, std::string appPath, std::string prjService, UserInteraction& ui,
           QWidget* parent = nullptr);

    // The service set-up runs again when the project's service changes.
    void SetPrjService(std::string prjService);
    const std::string& PrjService() const { return prjService_; }

    // Fills the lists and their labels from the table file of the service. A missing file ends
    // the program after its message; an unreadable one is reported and the lists stay empty.
    void LoadCombos();

    // Opening a project: the lists, the two boxes and the check box show the set the project holds.
    void ShowParameterSet(const CofdmParameterSet& set);
    // The channel-raster check box `ccan` with its caption, for the services that use it.
    void ShowChannelBox(bool shown);
    // The three DVB-T2 lists (bandwidth, FFT size, pilot pattern) with their captions.
    void ShowT2Lists(bool shown);

    // Activation: the lists refilled and the stored set shown. Runs when the window is shown;
    // the commands that bring an already visible window to the front call it too. Switching
    // between desktop programs does not, so a choice not yet stored survives it.
    void Form_Activate();

    // Store (Image2): the set into the option set, the option file of the service written, then
    // PopulationStale when the C/N, GI time or pointing option changed since activation, the window
    // hidden and Stored.
    void Image2_Click();

    // How the program ends after a missing table file; the start-up wires FinePGM in. Without it
    // the window only hides.
    std::function<void()> programEnd;
    // Runs Store as a user command (refused while a study runs); without it Store runs as it is.
    CommandRunner runCommand;

signals:
    // The parameters the covered population was counted with changed.
    void PopulationStale();
    // Store finished: the option settings dialog shows its Quality page again.
    void Stored();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControlArray<QLabel*, kCofdmListCount> lbl;  // lbl1..lbl6 as lbl[0]..lbl[5], named lbl_0..lbl_5
    QComboBox* cmbMod;
    QComboBox* cmbFec;
    QComboBox* cmbGI;
    QComboBox* cmbCBW;
    QComboBox* cmbFFS;
    QComboBox* cmbPP;
    QLineEdit* txtPR;
    QLineEdit* txtGI;
    QCheckBox* ccan;
    ClickablePicture* lblccan;
    QLabel* lblWRN;
    QToolButton* Image2;

    void ComputeCofdmParameters();
    void SelectChoice(const CofdmChoice& choice, bool raiseClick);
    CofdmChoice CurrentChoice() const;
    QComboBox* List(CofdmListId id) const;
    // Shows a missing-table message and ends the program.
    void EndForMissingTable(const std::string& message);

    OptionSet& options_;
    std::string appPath_;
    std::string prjService_;
    UserInteraction& ui_;
    CofdmParameterSet atActivation_;
};

}  // namespace nebw
