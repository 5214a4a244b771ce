#pragma once
// Form11: the transmitter hover card, a small window of labels that the transmitter markers and
// lists show beside the pointer. It never takes the focus.

#include "core/ui/ControlArray.h"

#include <QWidget>

#include <array>

class QLabel;

namespace nebw {

struct TxCardTexts;

class Form11 : public QWidget {
    Q_OBJECT
public:
    explicit Form11(QWidget* parent = nullptr);

    // Puts the texts of one slot on the card; neither moves nor shows it.
    void Fill(const TxCardTexts& texts);

    // Once the user has brought the card to the front it turns from grey to ivory.
    void Form_Activate();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* lblTxn;
    QLabel* Label7;  // colour swatch
    // Fixed captions by index: 1 "TX", 2 "Antenna", 7 "Bcaster", 8 "Site"; the others are nullptr.
    ControlArray<QLabel*, 9> Label1;
    QLabel* lblBrc;
    QLabel* lblSiteName;
    QLabel* lblTxGeo;
    QLabel* lblFreq;
    QLabel* lblPwr;
    QLabel* lblAntName;
    QLabel* lblAnt1;
    QLabel* lblAnt2;
};

}  // namespace nebw
