#include "core/ScriptedInteraction.h"

namespace nebw {

void ScriptedInteraction::Message(const std::string& text, const std::string& title, MessageIcon) {
    shown.push_back({"message", text, title});
}

Answer ScriptedInteraction::AskYesNo(const std::string& text, const std::string& title) {
    shown.push_back({"yesno", text, title});
    if (answers.empty()) return Answer::Yes;
    Answer a = answers.front();
    answers.pop_front();
    return a == Answer::Ok ? Answer::Yes : (a == Answer::Cancel ? Answer::No : a);
}

Answer ScriptedInteraction::AskOkCancel(const std::string& text, const std::string& title) {
    shown.push_back({"okcancel", text, title});
    if (answers.empty()) return Answer::Ok;
    Answer a = answers.front();
    answers.pop_front();
    return a == Answer::Yes ? Answer::Ok : (a == Answer::No ? Answer::Cancel : a);
}

std::optional<std::string> ScriptedInteraction::InputText(const std::string& prompt, const std::string& title,
                                                          const std::string&) {
    shown.push_back({"input", prompt, title});
    if (inputs.empty()) return std::nullopt;
    auto v = inputs.front();
    inputs.pop_front();
    return v;
}

std::optional<std::string> ScriptedInteraction::ChooseOpenFile(const std::string& title, const std::string&,
                                                               const std::vector<FileFilter>&) {
    shown.push_back({"open", "", title});
    if (files.empty()) return std::nullopt;
    auto v = files.front();
    files.pop_front();
    return v;
}

std::optional<std::string> ScriptedInteraction::ChooseSaveFile(const std::string& title, const std::string&,
                                                               const std::vector<FileFilter>&) {
    shown.push_back({"save", "", title});
    if (files.empty()) return std::nullopt;
    auto v = files.front();
    files.pop_front();
    return v;
}

bool ScriptedInteraction::OpenWithDefaultProgram(const std::string& pathOrUrl) {
    shown.push_back({"launch", pathOrUrl, ""});
    launched.push_back(pathOrUrl);
    return true;
}

void ScriptedInteraction::SetStatus(const std::string& text) { statusTexts.push_back(text); }
void ScriptedInteraction::SetProgress(double fraction) { progress.push_back(fraction); }
void ScriptedInteraction::HideProgress() {}
void ScriptedInteraction::Yield() { ++yields; }

std::vector<std::string> ScriptedInteraction::Messages() const {
    std::vector<std::string> out;
    for (const auto& s : shown)
        if (s.kind == "message") out.push_back(s.text);
    return out;
}

}  // namespace nebw
