/*
 * Wraps the window system's save dialog in a loop that ends only with a cancel or a name that
 * SaveNameRefusal accepts.
 */
#include "core/Interaction.h"

#include "core/SaveNames.h"

namespace nebw {

std::optional<std::string> UserInteraction::ChooseSaveFile(const std::string& title, const std::string& suggested,
                                                           const std::vector<FileFilter>& filters) {
    std::string start = suggested;
    for (;;) {
        std::optional<std::string> chosen = AskSaveFile(title, start, filters);
        if (!chosen) return std::nullopt;
        const std::optional<std::string> refusal = SaveNameRefusal(*chosen);
        if (!refusal) return chosen;
        Message(*refusal, title.empty() ? "NEBW" : title);
        // The refused name seeds the next dialog, so the user can correct it.
        start = std::move(*chosen);
    }
}

}  // namespace nebw
