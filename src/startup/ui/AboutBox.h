#pragma once
// Form12: the about box ("About"), with the revision, the data sources and the dAV button that
// starts the antenna pattern maker.

#include "core/ui/ClickablePicture.h"

#include <QDialog>
#include <QLabel>

#include <functional>

class QFrame;
class QPushButton;

namespace nebw {

struct ProgramState;

class Form12 : public QDialog {
    Q_OBJECT
public:
    explicit Form12(const ProgramState& program, QWidget* parent = nullptr);

    // Starts dav from the program folder, with the program folder as its working folder and no
    // shell; false when it cannot be started (a missing dav is not reported). Several copies may
    // run side by side.
    bool StartDav();
    // How a program is started: by default the toolkit's detached start. Tests replace it.
    std::function<bool(const QString& program, const QString& workingFolder)> startProgram;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Activate();

    QLabel* Label1;
    QLabel* Label6;
    QLabel* Label5;
    QLabel* Label8;
    QFrame* Line2;
    QFrame* Line1;
    QPushButton* Command3;
    QLabel* Image1;
    ClickablePicture* Image3;
    ClickablePicture* Image4;
    QLabel* Image2;

    const ProgramState& program_;
};

}  // namespace nebw
