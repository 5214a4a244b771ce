#pragma once
// frmPDV: the DAB protection-point check dialog ("PDV"): radius, propagation model, the region
// whose national points are left out and the report choice; its run image starts the check on
// the main window with the propagation settings put back afterwards, however the check ends.

#include "protection/PdvDialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace nebw {

struct AppState;
class WindowOpeners;

class frmPDV : public QDialog {
    Q_OBJECT
public:
    frmPDV(AppState& state, WindowOpeners* windows, QWidget* parent = nullptr);

    // The defaults: 500 km, AUTO, Lombardia, only violated points, national 10 %, foreign 1 %.
    void Form_Load();
    // Run Study.
    void goo_Click();
    // What the controls hold now.
    PdvDialogChoice Choice() const;

private:
    QLabel* Label10;
    QLineEdit* rdcpdv;
    QComboBox* cmbModel;
    QComboBox* cmbexlude;
    QRadioButton* opExcAll;
    QRadioButton* opExcNR;
    QRadioButton* tn1;
    QRadioButton* tn10;
    QRadioButton* ti1;
    QRadioButton* ti10;
    QToolButton* goo;

    AppState& state_;
    WindowOpeners* windows_;
};

}  // namespace nebw
