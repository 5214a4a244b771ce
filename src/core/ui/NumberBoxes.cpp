/*
 * Gathers each box's caption, current text and limits into plain records, lets NotANumberMessage
 * judge them together, and shows its refusal, if there is one, before answering false.
 */
#include "core/ui/NumberBoxes.h"

#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/ui/WindowKit.h"

#include <QLineEdit>

namespace nebw {

bool BoxesHoldNumbers(UserInteraction& ui, const std::vector<NumberBox>& boxes, const std::string& title) {
    std::vector<NumberBoxText> texts;
    for (const NumberBox& b : boxes) texts.push_back({b.caption, Text(b.box), b.quantity, b.emptyAllowed, b.type});
    const std::optional<std::string> refusal = NotANumberMessage(texts);
    if (refusal) ui.Message(*refusal, title);
    return !refusal;
}

}  // namespace nebw
