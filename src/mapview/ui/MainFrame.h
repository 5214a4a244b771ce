#pragma once
// What the main window's views (MapCanvas, SideColumn, CommandBar) ask of the frame that holds
// them: each other, the window they stand in, the status strip and the frame's own commands. The
// frame is Form01; the views know it only through this list.

#include "app/CommandScope.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <string>


class QWidget;

namespace nebw {

class CommandBar;
class MapCanvas;
class SideColumn;
struct FieldContext;

class MainFrame {
public:
    virtual MapCanvas& Canvas() = 0;
    virtual SideColumn& Side() = 0;
    virtual CommandBar& Bar() = 0;
    // The window the views' controls stand in (and the context of their connections).
    virtual QMainWindow& Window() = 0;
    virtual CommandEnv Commands() = 0;

    // The status strip: its line, its progress bar (hidden for a negative fraction) and the strip.
    virtual void ShowStatusText(const std::string& text) = 0;
    virtual QString StatusText() const = 0;
    virtual void ShowStatusProgress(double fraction) = 0;
    virtual bool ProgressShown() const = 0;
    virtual void SetProgressShown(bool shown) = 0;
    virtual QWidget* StatusStrip() = 0;

    // The frame's work the views' commands end with or start.
    virtual void Comuni(bool prt, bool CalcPop) = 0;
    virtual void LoadDEM() = 0;
    virtual void ShowMap() = 0;
    virtual void RefreshView() = 0;
    // The map picture as it is shown, for a printed page.
    virtual QImage MapImage() = 0;
    // The joined map painted again from the multi-project state and announced.
    virtual void ShowJoinedMap() = 0;
    virtual void DropProtectionResult() = 0;
    virtual void PublishShown() = 0;
    virtual void SaveINI() = 0;
    virtual bool FillForm11(int im) = 0;
    virtual FieldContext StudyFieldContext() = 0;
    virtual void ClearStaleCorners() = 0;
    // The commands of the File, Study and Export menus that the frame runs.
    virtual void OpenNewProject() = 0;
    virtual void OpenExistingProject() = 0;
    virtual void SaveProject(const std::string& ProgName) = 0;
    virtual void PrintProject() = 0;
    virtual void oldfile_Click(int index) = 0;
    virtual void esci_Click() = 0;
    virtual void vista_Click() = 0;
    virtual void AMExp_Click() = 0;

protected:
    ~MainFrame() = default;
};

}  // namespace nebw
