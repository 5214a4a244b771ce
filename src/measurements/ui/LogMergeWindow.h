#pragma once
// Form14 ("Merge Log Files"): two measurement logs of the project's service joined into one file.
// The three path labels are its only state; the merge reads them. The viewers' File menus show it
// with empty labels.

#include "app/CommandScope.h"
#include "measurements/LogMerge.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QToolButton;

namespace nebw {

struct AppState;
class UserInteraction;

class Form14 : public QWidget {
public:
    Form14(AppState& state, UserInteraction& ui, QWidget* parent = nullptr);

    // Empties the three path labels (the load handler, and every opening from a viewer).
    void ClearPaths();

    // The pickers of File 1, File 2 and the merged file, and the merge.
    void Image3_Click();
    void Image1_Click();
    void Image2_Click();
    void Image4_Click();

    // Runs the handlers as user commands; without it they run as they are.
    CommandRunner runCommand;
    // Writes the settings file after a picker moved MeasFolder.
    std::function<void()> saveSettings;
    // After a merge that wrote its file: shows the viewer of the merged logs.
    std::function<void(LogMergeKind)> merged;

private:
    QLabel* Label10;
    QLabel* Label4;
    QLabel* Label1;
    QToolButton* Image3;
    QLabel* Label5;
    QLabel* Label2;
    QToolButton* Image1;
    QLabel* Label6;
    QLabel* Label3;
    QToolButton* Image2;
    QToolButton* Image4;

    void Run(UserCommand command, const std::string& name, const std::function<void()>& work);
    void Pick(QLabel* path, bool save);
    void Merge();

    AppState& state_;
    UserInteraction& ui_;
};

}  // namespace nebw
