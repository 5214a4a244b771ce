/*
 * Runs a user command inside a scope that asks the command table, marks the program busy and puts
 * the former state back at the end. RunCommand opens a CommandScope, whose constructor decides
 * and, if entered, saves the old values on itself and updates the shared MapViewState. The
 * destructor restores them in reverse order of nesting. Exceptions travel out to the outermost
 * RunCommand, which shows its message once the scope has closed.
 */
#include "app/CommandScope.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/ui/WindowOpeners.h"

#include <exception>
#include <optional>

namespace nebw {

CommandModes CurrentModes(const AppState& state) {
    CommandModes modes;
    modes.StudyRunning = state.studies.StudyRunning;
    modes.UiBusy = state.mapView.UiBusy;
    modes.PrjLoading = state.project.PrjLoading;
    modes.MpActive = state.multiProject.MpActive;
    modes.PdvShown = state.protection.PdvShown;
    modes.MapEmpty = state.mapView.MapContentKind == MapContentKind::Nothing;
    modes.MpMapShown = state.mapView.MapContentKind == MapContentKind::MultiProjectMap;
    return modes;
}

CommandScope::CommandScope(const CommandEnv& env, UserCommand command)
    : env_(env), decision_(CommandDecision::Run) {
    const MapViewState& running = env_.state.mapView;
    // A command that a running command opens itself (no yield since it started) passed the table
    // with it; one that arrives during that command's yield is checked like any other.
    const bool calledByCommand = running.CommandDepth > 0 && env_.ui.YieldDepth() <= running.CommandYieldDepth;
    // A nested call keeps the initial Run, so it is never refused or redirected.
    if (!calledByCommand) decision_ = CommandDecisionFor(command, CurrentModes(env_.state));
    if (decision_ == CommandDecision::RefuseDuringStudy || decision_ == CommandDecision::RefuseInMultiProject) {
        const std::string text(decision_ == CommandDecision::RefuseDuringStudy ? kRefusedDuringStudyText
                                                                               : kRefusedInMultiProjectText);
        env_.ui.SetStatus(text);
        // Both callbacks may be empty, and calling an empty std::function throws.
        if (env_.statusStrip) env_.statusStrip(text);
        if (decision_ == CommandDecision::RefuseInMultiProject && env_.showMultiProject) env_.showMultiProject();
    }
    if (decision_ != CommandDecision::Run && decision_ != CommandDecision::Redirect) return;
    entered_ = true;
    MapViewState& view = env_.state.mapView;
    // Read before the increment, since only the scope that finds depth 0 owns the busy pointer.
    outermost_ = view.CommandDepth == 0;
    ++view.CommandDepth;
    busyBefore_ = view.UiBusy;
    yieldDepthBefore_ = view.CommandYieldDepth;
    view.CommandYieldDepth = env_.ui.YieldDepth();
    view.UiBusy = true;
    if (outermost_) env_.ui.BeginBusyPointer();
}

CommandScope::~CommandScope() {
    // A refused scope changed no state, so there is nothing to put back.
    if (!entered_) return;
    MapViewState& view = env_.state.mapView;
    --view.CommandDepth;
    view.CommandYieldDepth = yieldDepthBefore_;
    if (!keepBusy_) view.UiBusy = busyBefore_;
    // The pointer ends even when UiBusy is kept.
    if (outermost_) env_.ui.EndBusyPointer();
}

CommandDecision RunCommand(const CommandEnv& env, UserCommand command, const std::string& name,
                           const std::function<void(CommandScope&)>& work, const std::function<void()>& redirect) {
    std::optional<std::string> failure;
    CommandDecision decision = CommandDecision::Refuse;
    {
        CommandScope scope(env, command);
        decision = scope.Decision();
        // Leaving here runs neither work nor redirect.
        if (!scope.Entered()) return decision;
        try {
            if (decision == CommandDecision::Redirect) {
                if (redirect) redirect();
            } else {
                work(scope);
            }
        } catch (const std::exception& e) {
            // An inner failure is rethrown, and its scope unwinds before the outer RunCommand
            // catches it.
            if (!scope.Outermost()) throw;
            // This has to happen while the scope is still open, because its destructor reads the
            // flag.
            scope.DropKeptBusy();
            failure = e.what();
        } catch (...) {
            if (!scope.Outermost()) throw;
            scope.DropKeptBusy();
            // An empty text still sets the optional, so the message appears without a description.
            failure = "";
        }
    }
    // After the busy pointer is gone: the box is a question of its own.
    if (failure) env.ui.Message(name + " error... " + *failure);
    return decision;
}

CommandDecision RunCommand(const CommandEnv& env, UserCommand command, const std::string& name,
                           const std::function<void()>& work) {
    // No redirect is passed, so a Redirect decision runs nothing and is only returned.
    return RunCommand(env, command, name, [&work](CommandScope&) { work(); });
}

CommandEnv WindowCommands(WindowOpeners* windows, AppState& state, UserInteraction& ui) {
    if (windows) return windows->Commands();
    return {state, ui, {}};
}

}  // namespace nebw
