#pragma once
// The desktop seam's printers and its real "PDF file" printer, with its file question handed to a
// test's scripted seam, which answers it as the user answers the save dialog.

#include "core/ScriptedInteraction.h"
#include "core/ui/QtInteraction.h"

#include <optional>
#include <string>
#include <vector>

namespace nebw::test {

class PdfPrinting : public QtInteraction {
public:
    explicit PdfPrinting(ScriptedInteraction& scripted) : scripted_(scripted) {}
    std::optional<std::string> AskSaveFile(const std::string& title, const std::string& suggested,
                                           const std::vector<FileFilter>& filters) override {
        return scripted_.AskSaveFile(title, suggested, filters);
    }

private:
    ScriptedInteraction& scripted_;
};

}  // namespace nebw::test
