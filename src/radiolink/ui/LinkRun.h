#pragma once
// The link run as the link window and the path finder both start it, so that neither window
// needs the other: the link of now computed, kept with the key of its inputs and shown in the
// result window, which the link window then gives way to.

#include "radiolink/LinkInput.h"
#include "radiolink/LinkResult.h"

#include <optional>

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;

// Which link of now a command stands for: the one the result window stands for (the path
// finder's pick while the result comes from there, else the boxes), or the boxes'.
enum class LinkOfNow { Shown, Boxes };

// The key of the inputs of now, or the refusal naming a box.
LinkKeyReading LinkKeyOfNow(const AppState& state, LinkOfNow which);

// The link of the boxes (the settings' record; the positions of the ends asked for), or nothing
// after the refusal naming the first box that holds no number or no coordinate.
std::optional<LinkInput> ReadLinkBoxes(const AppState& state, UserInteraction& ui, bool txPosition, bool rxPosition);
// The link of the boxes with a path-finder pick's ends, for the pick's run; nothing after the
// refusal naming the first box that holds no number.
std::optional<LinkInput> PathFinderRunInput(const AppState& state, UserInteraction& ui, const PathFinderLink& pick);

// The link run: computes the link of now the result window stands for, keeps it, fills the result
// window from it, shows it and hides the link window; or shows why it refused.
void TrattaSingola_GPT(AppState& state, UserInteraction& ui, WindowOpeners& windows);

}  // namespace nebw
