#pragma once
// frmEirp: the ERP table window ("ERP Patterns") of one transmitter slot: the ERP per geographic
// azimuth at the horizon and at its best elevation, and the greatest ERP with its direction.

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

    QLabel* Label1;  // " Station ERP Pattern Tables"
    std::array<QLineEdit*, 12> dbKH{};  // "dAV orizzonte"
    std::array<QLabel*, 12> lblkh{};
    std::array<QLineEdit*, 36> dbwH{};  // "dBW orizzonte"
    std::array<QLabel*, 36> lblwh{};
    std::array<QLineEdit*, 36> dbwM{};  // "dBW massimi"
    std::array<QLabel*, 36> lblwm{};
    std::array<QLineEdit*, 36> dbwT{};  // "Tilt massimi"
    std::array<QLabel*, 36> lblwt{};
    QLineEdit* erpmax;
    QLineEdit* angmax;
    QLineEdit* tiltmax;

private:
    const StationSlots& stations_;
};

}  // namespace nebw
