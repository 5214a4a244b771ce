/*
 * Judges a save path before use and keeps the save dialog going until the name is acceptable or
 * the user cancels. SaveNameRefusal returns the first reason it finds, and the dialog loop shows
 * it as a message.
 */
#include "core/SaveNames.h"

#include "core/FileFields.h"
#include "core/NumberBox.h"

namespace nebw {

std::optional<std::string> SaveNameRefusal(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (name.empty()) return std::string("No file name given. Type a name for the file.");
    const std::size_t dot = name.find_last_of('.');
    // Without a dot the stem is the whole name; for ".pat" it is empty, which the next test
    // refuses too.
    const std::string_view stem = std::string_view(name).substr(0, dot);
    if (stem.find_first_not_of(" \t") == std::string_view::npos)
        return QuotedTyped(name) + " is no file name: it holds nothing but blanks. Type a name for the file.";
    if (name.size() > kLongestFileName)
        return QuotedTyped(name) + " is too long: a file name takes at most " + std::to_string(kLongestFileName) +
               " bytes.";
    if (path.size() > kLongestPath)
        return QuotedTyped(name) + " is too long for its folder: a path takes at most " +
               std::to_string(kLongestPath) + " bytes.";
    return std::nullopt;
}

std::optional<std::string> ChooseSaveFileWithExtension(UserInteraction& ui, const std::string& title,
                                                       const std::string& suggested,
                                                       const std::vector<FileFilter>& filters,
                                                       std::string_view extension) {
    std::string start = suggested;
    for (;;) {
        const std::optional<std::string> chosen = ui.ChooseSaveFile(title, start, filters);
        if (!chosen) return std::nullopt;
        // The extension goes on before the check, so its bytes count towards both length limits.
        std::string path = WithExtension(*chosen, extension);
        const std::optional<std::string> refusal = SaveNameRefusal(path);
        if (!refusal) return path;
        ui.Message(*refusal, title.empty() ? "NEBW" : title);
        // Reopens with the name as chosen, before the extension was added, so the user can correct
        // it.
        start = *chosen;
    }
}

}  // namespace nebw
