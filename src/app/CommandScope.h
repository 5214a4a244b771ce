#pragma once
// One user command from its control to its end: the command table's guard, UiBusy and the
// seam's busy pointer for as long as it runs (both put back however it ends), and an exception
// turned into one message ("<command> error... " and its description) instead of the end of the
// program.
//
// Every handler connected to a control opens one, at its entry point. A scope that a running
// command opens itself (it calls another command's entry point, or sets a control whose handler
// is one) does not check the table again: the running command passed it. A command that arrives
// while a running command yields to the window system is the user's, and is checked like any
// other: UiBusy is the flag that keeps such commands out. An inner scope leaves the busy pointer
// and the exception to the outermost one, so that a failing inner command ends the whole command
// with one message.
//
// Plain C++: the busy pointer is the seam's (UserInteraction::BeginBusyPointer), the window set
// the window registry interface (core/ui/WindowOpeners.h).

#include "mapview/CommandPolicy.h"

#include <functional>
#include <string>

namespace nebw {

struct AppState;
class UserInteraction;
class WindowOpeners;

// Where commands run: the program state, the seam, and the main window's status strip when it
// is loaded (the study and multi-project refusals are written there as well as to the seam's
// status); `showMultiProject` brings the open multi-project window forward.
struct CommandEnv {
    AppState& state;
    UserInteraction& ui;
    std::function<void(const std::string&)> statusStrip;
    std::function<void()> showMultiProject = {};
};

// The modes the command table reads, from the program state.
CommandModes CurrentModes(const AppState& state);

class CommandScope {
public:
    CommandScope(const CommandEnv& env, UserCommand command);
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    CommandDecision Decision() const { return decision_; }
    // Run or Redirect: the scope is entered (UiBusy set, the busy pointer shown).
    bool Entered() const { return entered_; }
    bool Outermost() const { return outermost_; }
    // UiBusy stays set when the scope ends normally: the pan hands it to the release on the map,
    // which ends the drag. An exception clears it all the same.
    void KeepBusy() { keepBusy_ = true; }
    // The exception path: UiBusy back to its previous value even when kept.
    void DropKeptBusy() { keepBusy_ = false; }

private:
    CommandEnv env_;
    CommandDecision decision_;
    bool entered_ = false;
    bool outermost_ = false;
    bool keepBusy_ = false;
    bool busyBefore_ = false;
    int yieldDepthBefore_ = 0;
};

// One command: opens the scope, runs `work` (or `redirect` where the table redirects), and turns
// an exception of the outermost command into the message "<name> error... <description>".
// Returns the table's decision.
CommandDecision RunCommand(const CommandEnv& env, UserCommand command, const std::string& name,
                           const std::function<void(CommandScope&)>& work,
                           const std::function<void()>& redirect = {});
// The same for work that does not need its scope.
CommandDecision RunCommand(const CommandEnv& env, UserCommand command, const std::string& name,
                           const std::function<void()>& work);

// A window's commands: the window set's environment, or without one (a window test that builds the
// window alone) the program state and the seam with no status strip.
CommandEnv WindowCommands(WindowOpeners* windows, AppState& state, UserInteraction& ui);

// A window's way to run its commands when it does not hold the program state (the option
// dialog, the COFDM window): given by the window set; empty runs the work as it is.
using CommandRunner = std::function<void(UserCommand, const std::string&, const std::function<void()>&)>;

}  // namespace nebw
