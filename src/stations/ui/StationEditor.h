#pragma once
// Form05: the station editor ("Station Parameter"), where the transmitters of the project are
// edited one slot at a time. For now it holds the boxes and lists that the start-up, the
// new-project dialog and the service set-up fill; the editing commands come with the editor.

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace nebw {

struct AppState;
class ClickablePicture;
class SortedComboBox;

class Form05 : public QWidget {
    Q_OBJECT
public:
    explicit Form05(AppState& state, QWidget* parent = nullptr);

    SortedComboBox* Combo2;      // "Sites dB": the names of the site file, editable
    QLineEdit* Text2;            // "Station TX N.": the 1-based number of the slot shown, read-only
    SortedComboBox* cmbStation;  // "Stations dB": the stored stations of the project's service
    QComboBox* Combo1;           // "Ch.": the channel list of the project's service
    // The station's field boxes by their index. Only these exist yet, the others are nullptr:
    //   1  "Frequency", MHz
    //   8  "Site Name"
    std::array<QLineEdit*, 12> Text1{};
    // Mono and stereo lights in one place; exactly one of them is shown.
    ClickablePicture* LED_MO;
    ClickablePicture* LED_ST;

private:
    // A channel picked from the list (even the one already shown) puts its frequency in the
    // frequency box, grouped as the slot's value is shown.
    void Combo1_Click(int index);

    AppState& state_;
};

}  // namespace nebw
