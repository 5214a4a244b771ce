#pragma once
// frmEirp: the ERP table window ("ERP Patterns") of one transmitter slot: the ERP per geographic
// azimuth at the horizon and at its best elevation, and the greatest ERP with its direction.

#include "core/ui/ControlArray.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;

namespace nebw {

struct StationSlots;

class frmEirp : public QWidget {
    Q_OBJECT
public:
    explicit frmEirp(const StationSlots& stations, QWidget* parent = nullptr);

    // Computes and shows the tables of slot s (0..20) as it stands now.
    void Form_Load(int s);

private:
    QLabel* Label1;  // " Station ERP Pattern Tables"
    ControlArray<QLineEdit*, 12> dbKH;  // "dAV orizzonte"
    ControlArray<QLabel*, 12> lblkh;
    ControlArray<QLineEdit*, 36> dbwH;  // "dBW orizzonte"
    ControlArray<QLabel*, 36> lblwh;
    ControlArray<QLineEdit*, 36> dbwM;  // "dBW massimi"
    ControlArray<QLabel*, 36> lblwm;
    ControlArray<QLineEdit*, 36> dbwT;  // "Tilt massimi"
    ControlArray<QLabel*, 36> lblwt;
    QLineEdit* erpmax;
    QLineEdit* angmax;
    QLineEdit* tiltmax;

    const StationSlots& stations_;
};

}  // namespace nebw
