#pragma once
// Form19 ("Page2"): the report's second page, a landscape table of the transmitters of the study
// laid out in twips (15 twips a pixel), never shown on screen: it is filled and printed as a
// drawing at the printer's resolution.

#include "reports/StationTablePage.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace nebw {

class Form19 : public QWidget {
    Q_OBJECT
public:
    explicit Form19(QWidget* parent = nullptr);

    // Writes the page's texts: blocks 1..20 are created from the template block, the blocks of
    // `texts` filled and shown in order, the others hidden, the interferer caption hidden again;
    // the header takes the version line, project, date, time and the logo picture `logo` (an
    // empty picture leaves the logo empty).
    void Fill(const StationTableTexts& texts, const QPixmap& logo);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Label 15 x b + k of each set; only block 0 exists before the first fill.
    std::vector<QLabel*> desc;
    std::vector<QLabel*> valori;
    QLabel* ZezuDU;
    QLabel* Label6;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lblNEBW;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Image1;

    void CreateBlocks();
};

}  // namespace nebw
