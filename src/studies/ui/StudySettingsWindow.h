#pragma once
// Form20: the study settings window ("Study Setting"), one column per transmitter slot, where the
// next area study is chosen. For now it holds the transmitter numbers and the "Out of Map" marks
// that the map labels and the start-up set.

#include <QWidget>

#include <array>

class QLabel;

namespace nebw {

struct AppState;

inline constexpr int kStudyColumns = 20;  // one per transmitter slot 0..19

class Form20 : public QWidget {
    Q_OBJECT
public:
    explicit Form20(AppState& state, QWidget* parent = nullptr);

    // Refreshes the window from the transmitter slots (colours, columns up to TxLast, counts,
    // map labels, resolution, the studies the counts allow). The columns come with the study
    // settings; until then there is nothing to refresh.
    void chkf7();

    // Red "X" under a transmitter that lies outside the map; hidden otherwise.
    std::array<QLabel*, kStudyColumns> txOutMap{};

private:
    std::array<QLabel*, kStudyColumns> Label2{};  // transmitter numbers "1".."20"

    AppState& state_;
};

}  // namespace nebw
