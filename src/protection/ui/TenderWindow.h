#pragma once
// FormPDVB ("PDVB"): the DVB-T2 tender files. The user picks the three supplied lists and the
// maximum radius; "Crea files csv" writes the station files and the merged files of every wanted
// transmitter into the program folder's pdv/pdvelaborati/.

#include "app/CommandScope.h"

#include <QWidget>

#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace nebw {

struct AppState;
class UserInteraction;

class FormPDVB : public QWidget {
public:
    FormPDVB(AppState& state, UserInteraction& ui, QWidget* parent = nullptr);

    // The pickers of the national, foreign and population list: the chosen file, or "*.csv"
    // after a cancel.
    void Image3_Click();
    void Image1_Click();
    void Image2_Click();
    // The production run. It sets StudyRunning while it works, so the main window's study
    // commands wait; it has no stop.
    void Command1_Click();

    // Runs the production as a user command; without it the run starts as it is.
    CommandRunner runCommand;

private:
    QLabel* Label10;       // title: "File per bandi DVBT-2 Italia"
    QLabel* Label1;        // "Max RdC (Km)"
    QLineEdit* pvrdc;      // maximum radius, km
    QLabel* Label4;        // "File PDV Nazionali"
    QLabel* pdvnaz;        // the national list chosen
    QToolButton* Image3;   // picks the national list
    QLabel* Label5;        // "File PDV Esteri"
    QLabel* pdvest;        // the foreign list chosen
    QToolButton* Image1;   // picks the foreign list
    QLabel* Label6;        // "File PDV Popolazione"
    QLabel* pdvpop;        // the population list chosen
    QToolButton* Image2;   // picks the population list
    QPushButton* Command1; // "Crea files csv": the run
    QFrame* pgc;           // the progress bar's frame, shown while the run works
    QFrame* pg;            // the progress bar
    QLabel* Label7;        // what the run does now

    void Pick(QLabel* path);
    void Run();
    void ShowProgress(const std::string& text, double fraction);
    void ShowIdle();

    AppState& state_;
    UserInteraction& ui_;
};

}  // namespace nebw
