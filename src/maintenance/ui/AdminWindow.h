#pragma once
// frmAdmin: the maintenance window of administrator mode, three progress boxes and the six data
// converters.

#include "app/CommandScope.h"

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace nebw {

class UserInteraction;

class frmAdmin : public QWidget {
    Q_OBJECT
public:
    // projectsFolder: where "Convert NEP to CSV" opens its dialog (read at each press).
    frmAdmin(std::string appPath, std::function<std::string()> projectsFolder, UserInteraction& ui,
             CommandRunner runner = {}, QWidget* parent = nullptr);

private:
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPushButton* Command2;  // "Nuovo Limiti Comunali"
    QPushButton* Command1;  // "Istat per ETA'"
    QPushButton* Command3;  // "DeOverLapping RUZAZARA"
    QPushButton* Command4;  // "Convert NEP to CSV"
    QPushButton* Command5;  // "IMPORTA VELMORA"
    QPushButton* Command6;  // "KML Limiti Comunali"

    void Run(const char* name, const std::function<void()>& work);
    void Show(int box, const std::string& text);

    std::string appPath_;
    std::function<std::string()> projectsFolder_;
    UserInteraction& ui_;
    CommandRunner runner_;
};

}  // namespace nebw
