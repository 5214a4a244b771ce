/*
 * Wraps another UserInteraction and passes each call on to it, so callers can use either one
 * alike. Status, progress and yield calls first run a callback for the window, then go to the
 * wrapped object; dialogs, files, clipboard and printing go straight through, with their answers
 * returned unchanged. A progress value of -1 tells the callback to take the bar away. The object
 * keeps no progress state of its own, so pairing begin with end is left to the caller.
 */
#pragma once
// The interaction seam as the main window's painters see it: status texts and progress go to the
// window's status bar (and on to the program's seam), and a yield first shows the map picture as
// painted so far. A long operation's progress shows through `frame` (running, stoppable): the
// progress frame and, when stoppable, the stop button; without it only the bar.

#include "core/Interaction.h"

#include <functional>

namespace nebw {

// Holds the wrapped object by reference and does not own it, so that object must outlive this one,
// as must whatever the callbacks capture.
class StatusStripInteraction : public UserInteraction {
public:
    // The first three callbacks are called without a test, and an empty std::function throws
    // std::bad_function_call, so each must hold a function. Just `frame` may be left empty.
    StatusStripInteraction(UserInteraction& inner, std::function<void(const std::string&)> status,
                           std::function<void(double)> progress, std::function<void()> beforeYield,
                           std::function<void(bool running, bool stoppable)> frame = {})
        : inner_(inner), status_(std::move(status)), progress_(std::move(progress)),
          beforeYield_(std::move(beforeYield)), frame_(std::move(frame)) {}

    void Message(const std::string& text, const std::string& title, MessageIcon icon) override {
        inner_.Message(text, title, icon);
    }
    Answer AskYesNo(const std::string& text, const std::string& title) override { return inner_.AskYesNo(text, title); }
    Answer AskOkCancel(const std::string& text, const std::string& title) override {
        return inner_.AskOkCancel(text, title);
    }
    std::optional<std::string> InputText(const std::string& prompt, const std::string& title,
                                         const std::string& initial) override {
        return inner_.InputText(prompt, title, initial);
    }
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                              const std::vector<FileFilter>& filters) override {
        return inner_.ChooseOpenFile(title, folder, filters);
    }
    std::optional<std::string> AskSaveFile(const std::string& title, const std::string& suggested,
                                           const std::vector<FileFilter>& filters) override {
        return inner_.AskSaveFile(title, suggested, filters);
    }
    bool OpenWithDefaultProgram(const std::string& pathOrUrl) override { return inner_.OpenWithDefaultProgram(pathOrUrl); }
    bool CopyImageToClipboard(const std::string& imagePath) override { return inner_.CopyImageToClipboard(imagePath); }
    void CopyTextToClipboard(const std::string& text) override { inner_.CopyTextToClipboard(text); }
    void SetStatus(const std::string& text) override {
        status_(text);
        inner_.SetStatus(text);
    }
    void SetProgress(double fraction) override {
        progress_(fraction);
        inner_.SetProgress(fraction);
    }
    // The callback has no hide call of its own; -1 lies outside the fractions from 0 to 1 and
    // stands for it.
    void HideProgress() override {
        progress_(-1);
        inner_.HideProgress();
    }
    // The order matters: the callback must run before the wrapped object takes its turn, or the
    // window would show the picture of an earlier step during that turn.
    void Yield() override {
        beforeYield_();
        inner_.Yield();
    }
    // Asked straight from the wrapped object, without the callback, so a loop may ask often
    // without painting the map.
    bool TurnDue() const override { return inner_.TurnDue(); }
    // With a frame callback the bar is not touched here; without one it starts at 0 and
    // `stoppable` reaches just the wrapped object.
    void BeginProgress(bool stoppable) override {
        if (frame_) frame_(true, stoppable);
        else progress_(0);
        inner_.BeginProgress(stoppable);
    }
    // Takes the same branch as BeginProgress, since the frame callback is set once in the
    // constructor, so what was shown there is what gets taken away here.
    void EndProgress() override {
        if (frame_) frame_(false, false);
        else progress_(-1);
        inner_.EndProgress();
    }
    void BeginBusyPointer() override { inner_.BeginBusyPointer(); }
    void EndBusyPointer() override { inner_.EndBusyPointer(); }
    std::vector<std::string> InstalledPrinters() override { return inner_.InstalledPrinters(); }
    std::optional<PrinterChoice> ChoosePrinter(const std::string& current, bool showPaperSize) override {
        return inner_.ChoosePrinter(current, showPaperSize);
    }
    PrintResult Print(const PrintJob& job) override { return inner_.Print(job); }
    std::optional<PrintableArea> Printable(const std::string& printer, int paperSize,
                                           PageOrientation orientation) override {
        return inner_.Printable(printer, paperSize, orientation);
    }
    void EndPrintCommand() override { inner_.EndPrintCommand(); }

private:
    UserInteraction& inner_;
    std::function<void(const std::string&)> status_;
    std::function<void(double)> progress_;
    std::function<void()> beforeYield_;
    std::function<void(bool, bool)> frame_;
};

}  // namespace nebw
