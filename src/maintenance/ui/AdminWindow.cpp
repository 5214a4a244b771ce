/*
 * Builds a fixed-size window of three text boxes and six buttons and ties each button to one data
 * converter. A click hands its conversion to Run, which passes it through the command runner when
 * there is one. While it works, the converter reports through a shared callback that ends in Show,
 * which writes to the boxes.
 */
#include "maintenance/ui/AdminWindow.h"

#include "core/ui/WindowKit.h"
#include "maintenance/DataConverters.h"

#include <QLineEdit>
#include <QPushButton>

namespace nebw {

frmAdmin::frmAdmin(std::string appPath, std::function<std::string()> projectsFolder, UserInteraction& ui,
                   CommandRunner runner, QWidget* parent)
    : QWidget(parent, Qt::Window), appPath_(std::move(appPath)), projectsFolder_(std::move(projectsFolder)), ui_(ui),
      runner_(std::move(runner)) {
    setObjectName("frmAdmin");
    setWindowTitle("Form1");
    // Closing deletes the window, so it must be created with new, and no pointer to it may be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int width = 320;
    Text1 = Box("Text1", QRect(16, 12, width - 32, 24), this);
    Text2 = Box("Text2", QRect(16, 42, width - 32, 24), this);
    Text3 = Box("Text3", QRect(16, 72, width - 32, 24), this);
    Text1->setText("Text1");
    Text2->setText("Text2");
    Text3->setText("Text2");
    // Each button moves top down by 38, its height of 32 and a gap of 6: the six start at 108 to
    // 298 and leave top at 336, so the window is 344 high.
    int top = 108;
    auto button = [&](const char* name, const char* caption) {
        QPushButton* b = Button(name, caption, QRect(16, top, width - 32, 32), this);
        top += 38;
        return b;
    };
    Command2 = button("Command2", "Nuovo Limiti Comunali");
    Command1 = button("Command1", "Istat per ETA'");
    Command3 = button("Command3", "DeOverLapping RUZAZARA");
    Command4 = button("Command4", "Convert NEP to CSV");
    Command5 = button("Command5", "IMPORTA VELMORA");
    Command6 = button("Command6", "KML Limiti Comunali");
    setFixedSize(width, top + 8);
    CentreOnScreen(*this);

    const AdminProgress progress = [this](int box, const std::string& text) { Show(box, text); };
    connect(Command2, &QPushButton::clicked, this, [this, progress] {
        Run("Nuovo Limiti Comunali", [&] { ConvertMunicipalBoundaries(appPath_, progress, ui_); });
    });
    connect(Command1, &QPushButton::clicked, this, [this, progress] {
        Run("Istat per ETA'", [&] { ConvertIstatResidents(appPath_, progress, ui_); });
    });
    connect(Command3, &QPushButton::clicked, this, [this, progress] {
        // Text1 is both input and progress box 1: text an earlier conversion reported there is
        // passed on unless it was changed since.
        Run("DeOverLapping RUZAZARA", [&] { DeOverlapCoverage(appPath_, Text(Text1), progress, ui_); });
    });
    connect(Command4, &QPushButton::clicked, this, [this, progress] {
        // Without a folder function the program folder is used, since calling an empty
        // std::function throws.
        Run("Convert NEP to CSV", [&] { ConvertNepFolder(projectsFolder_ ? projectsFolder_() : appPath_, progress, ui_); });
    });
    connect(Command5, &QPushButton::clicked, this, [this, progress] {
        Run("IMPORTA VELMORA", [&] { ImportVelmora(appPath_, progress, ui_); });
    });
    connect(Command6, &QPushButton::clicked, this, [this, progress] {
        Run("KML Limiti Comunali", [&] { ConvertKmlBoundaryFile(appPath_, progress, ui_); });
    });
}

// The work refers to the window's members and the callback held by its connection, so a runner
// must not keep it beyond the window's life.
void frmAdmin::Run(const char* name, const std::function<void()>& work) {
    if (runner_) runner_(UserCommand::Admin, name, work);
    else work();
}

void frmAdmin::Show(int box, const std::string& text) {
    // Any number other than 1 or 2 lands in Text3.
    QLineEdit* target = box == 1 ? Text1 : box == 2 ? Text2 : Text3;
    SetBoxText(target, text);
}

}  // namespace nebw
