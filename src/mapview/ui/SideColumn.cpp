// The side column: the transmitter panels, the legend and its copy, the overlay refresh's panels.

#include "mapview/ui/SideColumn.h"
#include "mapview/ui/MouseHook.h"

#include "mapview/ui/MainFrame.h"
#include "app/AppState.h"
#include "core/MissingTerrain.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "mapview/ui/MapLine.h"
#include "mapview/ui/ToolIcons.h"
#include "pointstudy/TerrainProfile.h"
#include "project/ProjectFlows.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "core/Geodesy.h"
#include "core/TerrainTiles.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/NotesBox.h"
#include "core/ui/WindowOpeners.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "startup/ui/LoadingWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/AntennaPatterns.h"
#include "stations/TxCard.h"
#include "stations/ui/TxCard.h"
#include "core/OwnCurves.h"
#include "core/ui/ImageTransparency.h"
#include "core/ui/WindowKit.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include "app/ProjectFlowsOf.h"
#include "core/FieldStrength.h"
#include "core/ui/QtColour.h"
#include "core/ui/WaitCursor.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/OverlayPanels.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "project/ProjectFlows.h"
#include "startup/ui/CofdmWindow.h"
#include "studies/FieldCells.h"
#include <QComboBox>
#include <QFontMetricsF>
#include <QPainter>
#include <optional>
#include "startup/ChannelPlans.h"
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"
#include "core/Coordinates.h"
#include "stations/SiteFile.h"
#include "mapview/StudyPolygon.h"
#include "mapview/ZoomPan.h"
#include "measurements/ui/MeasurementViewers.h"
#include "mapview/ui/MapPopupMenuWindow.h"
#include "stations/ui/StationEditor.h"
#include <QMouseEvent>
#include <cmath>
#include <filesystem>
#include <functional>

namespace nebw {

// Builds the widgets of the side column, shows study, map and transmitter data in them, and
// answers the mouse on its labels. The Build methods create the labels with empty texts; a Show
// method then writes into the shared caption model and calls PaintCaptions, which carries the
// model to the labels. PlacePanels, the mouse hooks and the Show methods use the panel pointers
// unchecked, so the panels they touch must be built first. The transmitter chosen in the list is
// kept in state_.stations.TxCurrent, from which the row colours and the editor's slot are taken.
// Project name and population clicks run as commands of the frame and end in a caption change, a
// message or an opened table.
SideColumn::SideColumn(MainFrame& frame, AppState& state, UserInteraction& ui, WindowOpeners& windows)
    : frame_(frame), state_(state), ui_(ui), windows_(&windows) {}

// The logo label gets no geometry here: PlacePanels stretches it over the whole panel. With scaled
// contents the picture fills that area whatever its own size, so its proportions follow the
// layout.
void SideColumn::BuildLogo(QWidget* central) {
    picLogo = Panel("picLogo", central, QFrame::NoFrame);
    ZezuDU = Caption("ZezuDU", "", picLogo);
    ZezuDU->setScaledContents(true);
}

// Dereferences the logo, legend, transmitter, list, check and measurement panels, so it may run
// only once all of them are built. The legend copy is left out because SaveLegendCopy positions it
// itself each time.
void SideColumn::PlacePanels(const MainWindowLayout& layout) {
    auto place = [](QWidget* w, const PixelRect& r) { w->setGeometry(r.left, r.top, r.width, r.height); };
    place(picLogo, layout.picLogo);
    // ZezuDU is a child of picLogo, so its origin is the panel's corner and not the layout's left
    // and top.
    ZezuDU->setGeometry(0, 0, layout.picLogo.width, layout.picLogo.height);
    place(picLgnd, layout.picLgnd);
    place(picTxPar, layout.picTxPar);
    place(picMTxPar, layout.picMTxPar);
    // The check's panel and the measurement panel stand where the transmitter panel stands.
    place(picPdv, layout.picTxPar);
    place(picMeasure, layout.picTxPar);
}

// A null image sets an empty pixmap, which removes the logo shown before.
void SideColumn::ShowLogo(const QImage& logo) {
    ZezuDU->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo));
}

// The cut counts QString units before the conversion to UTF-8, so the returned string can be
// longer than 399 bytes: an accented letter counts once here but takes two bytes.
std::string SideColumn::NotesToSave() const { return Text4->text().left(399).toStdString(); }

void SideColumn::RepaintNotes() { Text4->update(); }

// The copy is a child of the central widget and not of the legend panel, so that it can be raised
// over the legend while its picture is taken. It stays hidden at all other times.
void SideColumn::BuildLegendCopy() {
    // 4695 x 2055 twips: the title and the model caption on top, two columns of six colour boxes
    // with their captions, the modulation line at the bottom.
    picLgndGoo = Panel("picLgndGoo", frame_.Window().centralWidget(), QFrame::NoFrame);
    picLgndGoo->setAutoFillBackground(true);
    // The selector limits the white to this frame. A bare declaration would also reach the child
    // labels, whose swatch colours SaveLegendCopy sets one by one.
    picLgndGoo->setStyleSheet("QFrame#picLgndGoo { background-color: white; }");
    // The twips become pixels at 15 to one: 4695 / 15 = 313 and 2055 / 15 = 137.
    picLgndGoo->setGeometry(0, 0, 313, 137);
    picLgndGoo->setVisible(false);
    lgoo18 = Caption("lgoo18", "", picLgndGoo);
    QFont bold = lgoo18->font();
    bold.setBold(true);
    lgoo18->setFont(bold);
    lgoo18->setGeometry(4, 2, 200, 16);
    lgoo65 = Caption("lgoo65", "", picLgndGoo);
    lgoo65->setGeometry(150, 2, 159, 16);
    lgoo65->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 12; ++i) {
        // Entries 0 to 5 fill the left column and 6 to 11 the right one. Entry 7, for instance,
        // stands at x = 160, y = 21 + 1 * 17 = 38, level with entry 1.
        const int x = i < 6 ? 4 : 160;
        const int y = 21 + (i % 6) * 17;
        lgoo1[i] = Caption(QString("lgoo1_%1").arg(i), "", picLgndGoo);
        lgoo1[i]->setGeometry(x, y + 1, 22, 14);
        lgoo1[i]->setAutoFillBackground(true);
        lgoo1d[i] = Caption(QString("lgoo1d_%1").arg(i), "", picLgndGoo);
        lgoo1d[i]->setGeometry(x + 26, y, 124, 16);
    }
    lgooMod = Caption("lgooMod", "", picLgndGoo);
    lgooMod->setGeometry(4, 120, 305, 16);
}

// Builds the panel of one transmitter and the panel of the list. The list starts hidden, and its
// headers and row cells are hidden one by one as well, so showing the panel alone does not show
// empty cells.
void SideColumn::BuildTransmitterPanels() {
    QWidget* central = frame_.Window().centralWidget();
    QFont small = frame_.Window().font();
    small.setPointSizeF(8);

    // One transmitter: caption and value on each row, in display order (the texts are the
    // captions').
    picTxPar = Panel("picTxPar", central);
    lblTx0 = Caption("lblTx0", "", picTxPar);
    lblTx0->setGeometry(284, 4, 24, 16);
    lblTx0->setAlignment(Qt::AlignCenter);
    lblTx0->setFrameShape(QFrame::Box);
    Label23[0] = Caption("Label23_0", "", picTxPar);
    Label23[0]->setGeometry(8, 4, 270, 14);
    // Every lav label exists from here on, even those without a row below, so code that walks the
    // array finds no null entry. Indexes 0 and 3 are not in the row table and stay hidden without
    // a place.
    for (int k = 0; k < static_cast<int>(lav.size()); ++k) {
        lav[k] = Caption(QString("lav_%1").arg(k), "", picTxPar);
        lav[k]->setFont(small);
        lav[k]->hide();
    }
    // The order of the table is the order on screen; caption and value numbers are independent of
    // each other. {23, 14} puts caption lac(23) beside value lav(14) as the sixth row, at y = 19 +
    // 5 * 14 = 89. To move a row, move its entry and keep its pair of numbers together.
    const struct {
        int lac;  // 0: a value alone on its row
        int lav;
    } rows[] = {{0, 1},   {0, 2},   {0, 4},   {8, 5},  {9, 6},   {23, 14}, {10, 7},
                {22, 13}, {13, 10}, {11, 8},  {12, 9}, {14, 11}, {21, 12}};
    int y = 19;
    for (const auto& row : rows) {
        QLabel* value = lav[row.lav];
        value->show();
        if (row.lac == 0) {
            value->setGeometry(8, y, 300, 14);
        } else {
            QLabel* caption = Caption(QString("lac_%1").arg(row.lac), "", picTxPar);
            caption->setFont(small);
            caption->setGeometry(8, y, 100, 14);
            // lac is a map because its numbers have gaps; BuildMeasurePanel adds 41 to 44 to the
            // same map, so those keys must not be used here.
            lac[row.lac] = caption;
            value->setGeometry(110, y, 200, 14);
        }
        y += 14;
    }

    // The list of the enabled transmitters.
    picMTxPar = Panel("picMTxPar", central);
    picMTxPar->setVisible(false);
    Label23[1] = Caption("Label23_1", "", picMTxPar);
    Label23[1]->setGeometry(6, 4, 300, 14);
    // The order matters beyond the display: Label2 and Label15 are taken from positions 1 and 5 of
    // this table below. An entry put in before them would make those members point at other
    // headers.
    const struct {
        const char* name;
        int x, width;
    } headers[] = {{"Label47", 6, 80},   {"Label2", 90, 80},   {"Label5", 4, 24},    {"Label4", 30, 96},
                   {"Label17", 128, 22}, {"Label15", 152, 52}, {"Label16", 206, 44}, {"Label22", 252, 62}};
    for (const auto& h : headers) {
        QLabel* label = Caption(h.name, "", picMTxPar);
        label->setFont(small);
        // The names are wrapped in string_view so that their characters are compared; == on two
        // const char pointers would compare addresses. Label47 and Label2 form the upper header
        // line at 18, the others the lower one at 32, just above the first row at 50.
        label->setGeometry(h.x, std::string_view(h.name) == "Label47" || std::string_view(h.name) == "Label2" ? 18 : 32,
                           h.width, 14);
        label->hide();
        listHeaders.push_back(label);
    }
    Label2 = listHeaders[1];
    Label15 = listHeaders[5];
    for (std::size_t r = 0; r < Label71.size(); ++r) {
        // Rows are 17 pixels apart for cells 16 high, so row 19, the last, starts at 17 * 19 + 50
        // = 373. ShowOverlayPanels may later give a row another top.
        const int top = 17 * static_cast<int>(r) + 50;
        Label71[r] = new QPushButton(picMTxPar);
        Label71[r]->setObjectName(QString("Label71_%1").arg(r));
        Label71[r]->setGeometry(4, top, 24, 16);
        Label71[r]->setVisible(false);
        // The lambda holds r and top by reference, which is sound because it is used only within
        // this pass of the loop. The x and width given for each cell repeat those of the lower
        // header line, so a change to one needs the same change in the other.
        const auto cell = [&](const char* name, int x, int width) {
            QLabel* label = Caption(QString("%1_%2").arg(name).arg(r), "", picMTxPar);
            label->setFont(small);
            label->setGeometry(x, top, width, 16);
            label->hide();
            return label;
        };
        Label48[r] = cell("Label48", 30, 96);
        Label51[r] = cell("Label51", 128, 22);
        Label49[r] = cell("Label49", 152, 52);
        Label50[r] = cell("Label50", 206, 44);
        Label52[r] = cell("Label52", 252, 62);
    }
}

// The value labels go into lavMeasure, since lav has room for 0 to 14 only while these are
// numbered 25 and 41 to 44. The object names still read lav_ and lac_ with the number, because the
// name and index of a caption are taken from them.
void SideColumn::BuildMeasurePanel() {
    picMeasure = Panel("picMeasure", frame_.Window().centralWidget());
    picMeasure->setVisible(false);
    QFont small = frame_.Window().font();
    small.setPointSizeF(8);
    QFont title = frame_.Window().font();
    title.setPointSizeF(9.75);
    title.setBold(true);
    Label8 = Caption("Label8", "", QRect(2, 2, 306, 18), picMeasure);
    Label8->setFont(title);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet("color: blue; background: rgb(255,255,225);");
    Label6 = Caption("Label6", "", QRect(4, 25, 200, 16), picMeasure);
    Label6->setFont(small);
    QLabel* name = Caption("lav_25", "", QRect(5, 44, 300, 16), picMeasure);
    name->setFont(small);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet("color: blue;");
    lavMeasure[25] = name;
    for (int r = 0; r < 4; ++r) {
        // Row r uses number 41 + r for both caption and value, at y = 68 + 22 * r; the last,
        // number 44, stands at 134.
        QLabel* caption = Caption(QString("lac_%1").arg(41 + r), "", QRect(5, 68 + 22 * r, 145, 20), picMeasure);
        caption->setFont(small);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lac[41 + r] = caption;
        QLabel* value = Caption(QString("lav_%1").arg(41 + r), "", QRect(155, 68 + 22 * r, 150, 20), picMeasure);
        value->setFont(small);
        value->setStyleSheet("color: blue;");
        lavMeasure[41 + r] = value;
    }
}

void SideColumn::BuildLegend() {
    picLgnd = Panel("picLgnd", frame_.Window().centralWidget());
    // The notes take several lines, as on the printed page, so a long note is read whole.
    Text4 = new NotesBox(400, picLgnd);
    Text4->setObjectName("Text4");
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Text4->setGeometry(2, 2, 310, 86);
    // What the user types is what the captions hold.
    // Tied to the box, which the side column may not outlive while the window is torn down.
    QObject::connect(Text4, &QPlainTextEdit::textChanged, Text4, [box = Text4, &captions = Captions()] {
        // The whole text of the box goes into the captions at each change; the cut to 399
        // characters is made only in NotesToSave.
        SetNotesCaption(captions, box->text().toStdString());
    });
    lblZL = Caption("lblZL", "", picLgnd);
    lblZL->setGeometry(6, 92, 150, 16);
    lblData = Caption("lblData", "", picLgnd);
    lblData->setGeometry(160, 92, 80, 16);
    lblOra = Caption("lblOra", "", picLgnd);
    lblOra->setGeometry(240, 92, 70, 16);
    Label7 = Caption("Label7", "", picLgnd);
    Label7->setGeometry(228, 110, 82, 16);
    // The whole row, over the empty Label7: a count of millions ("= 1 055 967") and its level
    // need more than the 222 pixels of the printed page's column.
    Label29 = Caption("Label29", "", picLgnd);
    // This area overlaps that of Label7, which starts at x = 228 on the same line. Label29 is
    // created later and so lies on top, which lets its mouse hook answer over the full row.
    Label29->setGeometry(6, 110, 304, 16);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label18 = Caption("Label18", "", picLgnd);
    QFont bold = Label18->font();
    bold.setBold(true);
    Label18->setFont(bold);
    Label18->setGeometry(6, 128, 300, 16);
    // Two columns of six rows, as the printed page has them, to leave the notes their lines.
    for (int i = 0; i < 12; ++i) {
        // The same division into columns as in BuildLegendCopy: entry 7 stands at x = 160, y = 148
        // + 17 = 165. The swatch is 14 high beside a caption of 16, and the extra pixel in y
        // centres it.
        const int x = i < 6 ? 6 : 160;
        const int y = 148 + 17 * (i % 6);
        Label1[i] = Caption(QString("Label1_%1").arg(i), "", picLgnd);
        Label1[i]->setGeometry(x, y + 1, 22, 14);
        Label1[i]->setFrameShape(QFrame::Box);
        Label1d[i] = Caption(QString("Label1d_%1").arg(i), "", picLgnd);
        Label1d[i]->setGeometry(x + 26, y, 120, 16);
    }
    // A ClickablePicture and not a plain caption, because this line answers a click by opening the
    // COFDM window.
    lblMod = new ClickablePicture(picLgnd);
    lblMod->setObjectName("lblMod");
    lblMod->setGeometry(6, 254, 300, 16);
    lblMod->setCursor(Qt::PointingHandCursor);
    QObject::connect(lblMod, &ClickablePicture::clicked, &frame_.Window(), [this] { windows_->ShowCofdm(); });
    Label61 = new ClickablePicture(picLgnd);
    Label61->setObjectName("Label61");
    Label61->setGeometry(160, 306, 150, 16);
    Label61->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label65 = Caption("Label65", "", picLgnd);
    Label65->setGeometry(150, 128, 158, 16);
    Label65->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Between the modulation line and the version: the tiles a long list wraps over two lines.
    lblTerrainMissing = Caption("lblTerrainMissing", "", picLgnd);
    lblTerrainMissing->setGeometry(6, 272, 304, 32);
    lblTerrainMissing->setWordWrap(true);
    lblTerrainMissing->setStyleSheet("color: red;");
    lblTerrainMissing->hide();
}

// Shows one overlay refresh: the captions are set in the model first, then colours and places go
// straight to the widgets, and the captions are painted last. The panels passed in must hold an
// entry for each of the 20 list rows, since every row is read whether it is in use or not.
void SideColumn::ShowOverlayPanels(const OverlayPanels& p) {
    SetOverlayCaptions(Captions(), p);
    // What the captions do not hold: the rows' text colours and places, the badges' text colour.
    const auto black = ToQColor(0);
    for (std::size_t r = 0; r < Label71.size(); ++r) {
        const TxListRow& row = p.rows[r];
        for (QLabel* cell : {Label48[r], Label51[r], Label49[r], Label50[r], Label52[r]}) {
            // An unset colour or top means no change: the cell keeps what an earlier refresh or
            // RecolourRows gave it.
            if (row.textColour) ApplyStyleSheet(cell, QString("color: %1;").arg(ToQColor(*row.textColour).name()));
            if (row.top) cell->move(cell->x(), *row.top);
        }
        if (row.Label71Back)
            ApplyStyleSheet(Label71[r], QString("background-color: %1; color: %2;")
                                            .arg(ToQColor(*row.Label71Back).name(), black.name()));
        if (row.top) Label71[r]->move(Label71[r]->x(), *row.top);
        // Done for every row at each refresh, also for those without a transmitter, so no marker
        // label of the former list stays shown on the map.
        frame_.Canvas().HideTxLabel(static_cast<int>(r));
    }
    PaintCaptions();
}

// k is the number of the lav line in the model. Only the model is written here, and the label
// follows in PaintCaptions.
void SideColumn::ShowPanelValue(int k, const std::string& text) {
    SetPanelLine(Captions(), k, text);
    PaintCaptions();
}

void SideColumn::ShowStudyLegend(const StudyLegend& legend) {
    SetLegendCaptions(Captions(), legend);
    PaintLegend(true);
}

void SideColumn::ShowElevationLegend(const ElevationLegend& legend) {
    SetLegendCaptions(Captions(), legend);
    PaintLegend(false);
}

// A study's swatches and a measurement map's have a black border; the elevation map's keep their box.
// Each keeps the colour its caption gave it, which the captions below set again only if it changed.
void SideColumn::PaintLegend(bool border) {
    for (QLabel* swatch : Label1)
        ApplyStyleSheet(swatch, StyleKeepingBackground(swatch, border ? "border: 1px solid black;" : ""));
    PaintCaptions();
}

// Fills the hidden copy, shows it just long enough to take its picture, and writes that as a
// bitmap. The legend must have been built and placed, because the copy takes its position from it.
// Throws FileError if the file cannot be written.
void SideColumn::SaveLegendCopy(const std::string& bmpPath) {
    // The copy shows the legend's captions as the model holds them.
    const MainViewCaptions& c = Captions();
    const auto caption = [&c](const char* name, std::optional<int> index = std::nullopt) -> const ShownCaption& {
        // The lambda returns a reference, so a caption that the model does not hold needs an
        // object that outlives the call. This shared default entry serves for all of them.
        static const ShownCaption none;
        const ShownCaption* found = c.Find(name, index);
        return found ? *found : none;
    };
    // Puts the copy over the legend from its title line down, leaving the notes and the zoom and
    // date lines above it uncovered.
    picLgndGoo->move(picLgnd->x(), picLgnd->y() + Label18->y());
    for (int i = 0; i < 12; ++i) {
        const ShownCaption& swatch = caption("Label1", i);
        // A swatch without a colour in the model takes the colour of the copy's own label, so the
        // style sheet below gets a valid colour in either case.
        const QString colour = swatch.background ? ToQColor(swatch.background->rgb).name()
                                                 : lgoo1[i]->palette().color(lgoo1[i]->backgroundRole()).name();
        lgoo1[i]->setText(Qs(swatch.text));
        lgoo1[i]->setVisible(swatch.visible);
        ApplyStyleSheet(lgoo1[i], QString("background-color: %1; border: none;").arg(colour));
        lgoo1d[i]->setText(Qs(caption("Label1d", i).text));
        lgoo1d[i]->setVisible(caption("Label1d", i).visible);
    }
    lgoo18->setText(Qs(caption("Label18").text));
    lgoo65->setText(Qs(caption("Label65").text));
    lgooMod->setText(Qs(caption("lblMod").text));
    lgooMod->setVisible(caption("lblMod").visible);
    picLgndGoo->show();
    picLgndGoo->raise();
    // Lets the interface catch up while the copy is on show, before its picture is taken.
    ui_.Yield();
    const QPixmap picture = picLgndGoo->grab();
    // Hidden before the save is tried, so that a failed save, which throws, does not leave the
    // copy lying over the legend.
    picLgndGoo->hide();
    // RGB32 has no alpha channel, so the bitmap is written opaque.
    if (!picture.toImage().convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(bmpPath), "BMP"))
        throw FileError("Unable to save the legend [" + bmpPath + "]");
    ui_.Yield();
}

// Marks the current transmitter red and the others black. The number buttons keep their colours,
// which belong to the overlay refresh.
void SideColumn::RecolourRows() {
    const int current = state_.stations.TxCurrent;
    // TxLast is the index of the last transmitter and not a count: 2 means three rows, and a
    // negative value means none. The second condition stops at the 20 rows the panel has, even
    // when the project holds more transmitters.
    for (int r = 0; r <= state_.stations.TxLast && r < static_cast<int>(Label48.size()); ++r) {
        const std::size_t k = static_cast<std::size_t>(r);
        const QString colour = r == current ? "color: #ff0000;" : "color: #000000;";
        for (QLabel* cell : {Label48[k], Label49[k], Label50[k], Label51[k], Label52[k]}) ApplyStyleSheet(cell, colour);
    }
}

// With hideFirst the editor and the transmitter card leave the screen before the slot is loaded;
// without it an editor already open changes to the new slot in place.
void SideColumn::OpenStationEditor(int slot, bool hideFirst) {
    Form05& editor = windows_->StationEditor();
    if (hideFirst) {
        editor.hide();
        windows_->TxCard().hide();
    }
    editor.ShowSlot(slot);
    editor.show();
}

bool SideColumn::ActiveIsStationEditor() const {
    // Asks only for an editor that is already loaded. A null pointer means there is none, so it
    // cannot be the active window.
    Form05* editor = windows_->StationEditorIfLoaded();
    return editor && QApplication::activeWindow() == editor;
}

// The card stands beside its anchor and is shown without taking the focus from this window.
void SideColumn::PlaceTxCard(QWidget* anchor, bool besideMarker) {
    Form11& card = windows_->TxCard();
    const QRect frame = frame_.Window().frameGeometry();
    const QPoint anchorTop = anchor->mapTo(&frame_.Window(), QPoint(0, 0)) + frame.topLeft();
    int top = 0;
    int left = 0;
    if (besideMarker) {
        top = anchorTop.y() + 40;
        // QRect::bottom() is top + height - 1, hence the + 1 for the true edge. With a frame from
        // 100 and 700 high the edge is 800, so a card 300 high wanted at 560 would end at 860 and
        // is moved up to 500.
        if (top + card.height() > frame.bottom() + 1) top = frame.bottom() + 1 - card.height();
        // The gap to the right of the marker is 15 pixels plus a share of the status strip's
        // width: a strip of 1000 gives 1000 * 6.25 / 225 = 27.8, cut to 27.
        left = anchorTop.x() + anchor->width() + 15 + static_cast<int>(frame_.StatusStrip()->width() * 6.25 / 15 / 15);
    } else {
        top = anchorTop.y();
        if (top > frame.bottom() + 1) top = frame.bottom() + 1 - card.height();
        // The card's right edge meets the left edge of the list, so the card does not cover the
        // rows the pointer moves over.
        left = frame.left() + picMTxPar->x() - card.width();
    }
    // Must be set before show(), which is when Qt reads it. Otherwise a mere move over the list
    // would take the focus away from the main window.
    card.setAttribute(Qt::WA_ShowWithoutActivating);
    card.move(left, top);
    card.show();
}

void SideColumn::lblTx0_MouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton) OpenStationEditor(state_.stations.TxCurrent, false);
}

// Either button makes the row current. A right press then opens the editor on that slot and leaves
// the row colours as they are; any other press recolours the rows at once.
void SideColumn::Label71_MouseDown(int i, Qt::MouseButton button) {
    state_.stations.TxCurrent = static_cast<std::int16_t>(i);
    if (button == Qt::RightButton) OpenStationEditor(i, false);
    else RecolourRows();
}

// While the station editor is the active window the card is kept away. Otherwise the card is
// filled before it is placed, and when FillForm11 refuses the row nothing is moved or shown.
void SideColumn::Label71_MouseMove(int i) {
    if (ActiveIsStationEditor()) {
        windows_->TxCard().hide();
        return;
    }
    if (!frame_.FillForm11(i)) return;
    PlaceTxCard(Label71[i], false);
}

void SideColumn::Label48_Click(int i) {
    state_.stations.TxCurrent = static_cast<std::int16_t>(i);
    RecolourRows();
}

void SideColumn::Label23_Click(int i) {
    // Label23(1) is the project line of the list; Label23(0), the broadcaster line of the single
    // panel, shares the hook but has nothing to edit.
    if (i != 1) return;
    // A reference into the project, so the assignment further down changes the project itself.
    std::string& name = state_.project.PrjName;
    const std::optional<std::string> typed = ui_.InputText("Modify Project Name", "Project Name", name);
    if (!typed) return;  // Cancel keeps the name
    const std::string answer = UpperCaseName(std::string(TrimBlanks(*typed, " ")));
    // Both sides are compared in upper case: typing "rome" for a project called "Rome" counts as
    // no change, so the name keeps its present letters and nothing is announced.
    if (answer == UpperCaseName(name)) return;
    name = answer;
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::ProjectName));
    SetProjectLine(Captions(), answer);
    PaintCaptions();
}

// Opens the table behind the population figure. With no map, or with an elevation, multi-project
// or measurement map on show there is no such table, and the click only restores the map cursor.
void SideColumn::Label29_Click() {
    const MapContentKind kind = state_.mapView.MapContentKind;
    if (kind == MapContentKind::Nothing || kind == MapContentKind::Elevation ||
        kind == MapContentKind::MultiProjectMap || kind == MapContentKind::Measurements) {
        frame_.Canvas().RestoreMapCursor();
        return;
    }
    // The table of a count of other stations or settings is counted again (as Print paints the
    // study again), or refused.
    std::optional<std::string> table = PopulationTableNow();
    // The view is refreshed once at most. If the table is still not current after that, the user
    // gets a message and no file is opened.
    if (!table) {
        frame_.RefreshView();
        table = PopulationTableNow();
    }
    if (!table) {
        ui_.Message(kPopulationTableOutOfDateMessage, "Population");
        return;
    }
    (void)ui_.OpenWithDefaultProgram(*table);
}

// Empty when there are no window openers, when they give no project flows, or when the table does
// not match the present inputs. Label29_Click treats the three alike.
std::optional<std::string> SideColumn::PopulationTableNow() {
    std::optional<ProjectFlowState> flows = windows_ ? windows_->ProjectFlows() : std::nullopt;
    return flows ? CurrentPopulationTable(*flows) : std::nullopt;
}

// Ties the labels to their handlers and needs the transmitter and legend panels built. Each hook
// is a child of its label and goes with it. A handler's return value is the event filter's answer:
// true keeps the event from the widget itself.
void SideColumn::HookPanelLabels() {
    for (int i = 0; i < 20; ++i) {
        Hook(Label71[i], [this, i](QEvent::Type type, QMouseEvent* e) {
            if (type == QEvent::MouseButtonPress) Label71_MouseDown(i, e->button());
            else if (type == QEvent::MouseMove) Label71_MouseMove(i);
            // Presses and releases are kept from the button, so it never goes through a click of
            // its own; moves are passed on to it.
            return type != QEvent::MouseMove;
        });
        Hook(Label48[i], [this, i](QEvent::Type type, QMouseEvent*) {
            // Site names act on the release and through RunCommand, unlike the number buttons,
            // which act directly on the press.
            if (type == QEvent::MouseButtonRelease)
                RunCommand(frame_.Commands(), UserCommand::CurrentTxPick, "TX", [this, i] { Label48_Click(i); });
            return true;
        });
    }
    Hook(lblTx0, [this](QEvent::Type type, QMouseEvent* e) {
        if (type == QEvent::MouseButtonPress) lblTx0_MouseDown(e->button());
        return true;
    });
    for (int k = 0; k < 2; ++k) {
        Hook(Label23[k], [this, k](QEvent::Type type, QMouseEvent*) {
            if (type == QEvent::MouseButtonRelease)
                RunCommand(frame_.Commands(), UserCommand::ProjectNameEdit, "Modify Project Name", [this, k] { Label23_Click(k); });
            return true;
        });
    }
    Hook(Label29, [this](QEvent::Type type, QMouseEvent*) {
        if (type == QEvent::MouseButtonRelease)
            RunCommand(frame_.Commands(), UserCommand::PopulationTable, "Population", [this] { Label29_Click(); });
        // Looked up in the model, where the entry may be absent, hence the null check. The hook
        // turns on mouse tracking, so moves arrive with no button held, and the cursor changes
        // only while there is a figure to click on.
        const ShownCaption* caption = state_.mainView.captions.Find("Label29");
        if (type == QEvent::MouseMove && caption && !caption->text.empty()) Label29->setCursor(Qt::WhatsThisCursor);
        return true;
    });
}

}  // namespace nebw
