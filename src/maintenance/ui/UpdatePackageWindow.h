#pragma once
// Form31 "Crea File Aggiornamento": change notes and files to publish, the administrator's
// signing key file (chosen, or made here with its key pair), and "SALVA", which publishes them
// into the program folder's nebuser/ with the update manifest, log and updater signature.

#include "app/CommandScope.h"
#include "maintenance/UpdatePackage.h"

#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nebw {

class Form31 : public QWidget {
    Q_OBJECT
public:
    // runner: where the buttons' commands run (empty: directly).
    Form31(std::string appPath, UserInteraction& ui, CommandRunner runner = {}, QWidget* parent = nullptr);

    void Command1_Click();  // "Add" note
    void Command2_Click();  // "Add" file
    void Command3_Click();  // "SALVA"
    void Command4_Click();  // "Clear" notes
    void Command5_Click();  // "Clear" files
    void Command6_Click();  // "..." chooses the key file
    void Command7_Click();  // "Nuove Chiavi" makes a key pair and its key file
    const UpdatePackage& Package() const { return package_; }

private:
    QLabel* Label1;
    QPlainTextEdit* t_desc;
    QPushButton* Command4;
    QLineEdit* t_a;
    QPushButton* Command1;
    QLabel* Label2;
    QPlainTextEdit* t_file;
    QPushButton* Command5;
    QPushButton* Command2;
    QLabel* Label3;
    QLineEdit* t_key;       // the key file's path
    QPushButton* Command6;
    QLabel* Label4;
    QLineEdit* t_pub;       // "publickey=..." for update.ini, read-only, to copy
    QPushButton* Command7;
    QPushButton* Command3;

    void ShowPublicKey();
    void Run(const char* name, const std::function<void()>& work);
    void ShowLists();

    std::string appPath_;
    UserInteraction& ui_;
    CommandRunner runner_;
    UpdatePackage package_;
};

}  // namespace nebw
