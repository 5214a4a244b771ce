/*
 * Answers every request of the UserInteraction interface at once, without a window or a wait.
 * Confirmations get the affirmative answer, while requests for a text, a file or a printer come
 * back empty. Progress, pointer and yield calls do nothing, which keeps their cost out of the
 * measured time. No state is kept between calls.
 */
#pragma once
// An interaction that shows nothing and says yes, so a bench's figure is the code's own. Messages
// go to stderr: a bench that meets one is measuring the wrong thing.

#include "core/Interaction.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace nebw::bench {

// Holds no members, so one object gives the same answers however often it is reused.
class SilentInteraction : public UserInteraction {
public:
    void Message(const std::string& text, const std::string&, MessageIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    Answer AskYesNo(const std::string&, const std::string&) override { return Answer::Yes; }
    Answer AskOkCancel(const std::string&, const std::string&) override { return Answer::Ok; }
    // An empty optional, not an empty string: the caller sees that no text was given.
    std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&,
                                              const std::vector<FileFilter>&) override {
        return std::nullopt;
    }
    std::optional<std::string> AskSaveFile(const std::string&, const std::string&,
                                           const std::vector<FileFilter>&) override {
        return std::nullopt;
    }
    // False reports that nothing was opened.
    bool OpenWithDefaultProgram(const std::string&) override { return false; }
    bool CopyImageToClipboard(const std::string&) override { return false; }
    // Keeps the compiler from dropping the work that built the text, which would otherwise go
    // unused; SetStatus does the same.
    void CopyTextToClipboard(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void SetStatus(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void SetProgress(double) override {}
    void HideProgress() override {}
    void Yield() override {}
    void BeginProgress(bool) override {}
    void EndProgress() override {}
    void BeginBusyPointer() override {}
    void EndBusyPointer() override {}
    std::vector<std::string> InstalledPrinters() override { return {}; }
    std::optional<PrinterChoice> ChoosePrinter(const std::string&, bool) override { return std::nullopt; }
    // Reports failure, as nothing is printed.
    PrintResult Print(const PrintJob&) override { return PrintResult::Failed; }
    std::optional<PrintableArea> Printable(const std::string&, int, PageOrientation) override { return std::nullopt; }
    void EndPrintCommand() override {}
};

}  // namespace nebw::bench
