/*
 * Stands in for a user by answering each request from queues filled beforehand and recording what
 * was asked. Most requests add an entry to shown, in call order, and then take the front of their
 * queue; a queue that has run out gives a fixed default. Both kinds of question draw on answers,
 * and the open and save dialogs both draw on files, so a script must list its replies in the order
 * the program asks. Printing can be passed on to printingSeam when one is set, with the calls
 * still recorded here.
 */
#include "core/ScriptedInteraction.h"

#include "core/TextFile.h"

#include <utility>

namespace nebw {

namespace {

// The next scripted answer, or `otherwise` when the script has run out.
template <typename T>
T Next(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) return otherwise;
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
}

}  // namespace

void ScriptedInteraction::Message(const std::string& text, const std::string& title, MessageIcon) {
    shown.push_back({"message", text, title});
}

Answer ScriptedInteraction::AskYesNo(const std::string& text, const std::string& title) {
    shown.push_back({"yesno", text, title});
    const Answer a = Next(answers, Answer::Yes);
    // One queue serves both kinds of question, so an Ok scripted here counts as Yes and a Cancel
    // as No. With no answer left the reply is Yes.
    return a == Answer::Ok ? Answer::Yes : (a == Answer::Cancel ? Answer::No : a);
}

Answer ScriptedInteraction::AskOkCancel(const std::string& text, const std::string& title) {
    shown.push_back({"okcancel", text, title});
    const Answer a = Next(answers, Answer::Ok);
    return a == Answer::Yes ? Answer::Ok : (a == Answer::No ? Answer::Cancel : a);
}

std::optional<std::string> ScriptedInteraction::InputText(const std::string& prompt, const std::string& title,
                                                          const std::string&) {
    shown.push_back({"input", prompt, title});
    return Next(inputs, std::optional<std::string>{});
}

std::optional<std::string> ScriptedInteraction::ChooseOpenFile(const std::string& title, const std::string& folder,
                                                               const std::vector<FileFilter>& filters) {
    shown.push_back({"open", "", title});
    // When openAnswer is set it decides alone, and the files queue is left untouched for later
    // dialogs.
    if (openAnswer) return openAnswer(folder, filters);
    return Next(files, std::optional<std::string>{});
}

std::optional<std::string> ScriptedInteraction::AskSaveFile(const std::string& title, const std::string&,
                                                            const std::vector<FileFilter>&) {
    shown.push_back({"save", "", title});
    return Next(files, std::optional<std::string>{});
}

// Starts nothing; it notes the target and reports success.
bool ScriptedInteraction::OpenWithDefaultProgram(const std::string& pathOrUrl) {
    shown.push_back({"launch", pathOrUrl, ""});
    launched.push_back(pathOrUrl);
    return true;
}

bool ScriptedInteraction::CopyImageToClipboard(const std::string& imagePath) {
    shown.push_back({"clipboard", imagePath, ""});
    // Keeps the bytes as they are now, so changing or deleting the file later does not alter the
    // record. If the read fails, shown still has the request but clipboardImages gains nothing.
    const auto bytes = ReadFileBytes(imagePath);
    if (!bytes) return false;
    clipboardImages.push_back(*bytes);
    return true;
}

void ScriptedInteraction::CopyTextToClipboard(const std::string& text) {
    shown.push_back({"clipboard text", text, ""});
    clipboardTexts.push_back(text);
}

void ScriptedInteraction::SetStatus(const std::string& text) { statusTexts.push_back(text); }
void ScriptedInteraction::SetProgress(double fraction) { progress.push_back(fraction); }
void ScriptedInteraction::HideProgress() {}
void ScriptedInteraction::BeginProgress(bool stoppable) { progressFrames.push_back(stoppable ? "begin stop" : "begin"); }
void ScriptedInteraction::EndProgress() { progressFrames.push_back("end"); }
void ScriptedInteraction::Yield() {
    // The mark lives until the function returns, so it also spans the onYield callback.
    YieldMark mark(*this);
    ++yields;
    if (onYield) onYield();
}

std::vector<std::string> ScriptedInteraction::InstalledPrinters() {
    return printingSeam ? printingSeam->InstalledPrinters() : printers;
}

std::optional<PrinterChoice> ScriptedInteraction::ChoosePrinter(const std::string& current, bool showPaperSize) {
    shown.push_back({"printer", current, showPaperSize ? "size" : ""});
    if (printingSeam) return printingSeam->ChoosePrinter(current, showPaperSize);
    return Next(printerChoices, std::optional<PrinterChoice>{});
}

PrintResult ScriptedInteraction::Print(const PrintJob& job) {
    shown.push_back({"print", job.printer, job.title});
    // Counts from 0 and includes jobs that fail or are cancelled. With failPrintFrom = 1 the first
    // job can print and the second and later ones fail; a negative value turns the limit off.
    // Failure is tested before cancelling, so it wins when both apply.
    const int asked = printAsked++;
    if (failPrintFrom >= 0 && asked >= failPrintFrom) return PrintResult::Failed;
    if (cancelPrintFrom >= 0 && asked >= cancelPrintFrom) return PrintResult::Cancelled;
    if (printingSeam) {
        const PrintResult result = printingSeam->Print(job);
        // Only jobs that really came out as Printed reach the printed list.
        if (result != PrintResult::Printed) return result;
    }
    printed.push_back(job);
    return PrintResult::Printed;
}

std::optional<PrintableArea> ScriptedInteraction::Printable(const std::string& printer, int paperSize,
                                                            PageOrientation orientation) {
    if (printingSeam) return printingSeam->Printable(printer, paperSize, orientation);
    bool listed = false;
    for (const std::string& name : printers) listed = listed || name == printer;
    // A printer not in the scripted list has no printable area.
    if (!listed) return std::nullopt;
    PrintableArea area = paperSize == kPaperA3 ? printableA3 : printableA4;
    // The stored areas are taken as landscape, so portrait swaps width and height. The swap works
    // on a copy and leaves the stored area alone.
    if (orientation == PageOrientation::Portrait) std::swap(area.widthTwips, area.heightTwips);
    return area;
}

void ScriptedInteraction::EndPrintCommand() {
    ++printCommandsEnded;
    if (printingSeam) printingSeam->EndPrintCommand();
}

std::vector<std::string> ScriptedInteraction::Messages() const {
    std::vector<std::string> out;
    for (const auto& s : shown)
        if (s.kind == "message") out.push_back(s.text);
    return out;
}

}  // namespace nebw
