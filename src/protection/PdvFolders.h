#pragma once
// The protection-point folders of the program folder: pdv/ with its dab/, pdvforniti/ and
// pdvelaborati/. Lists are copied in by hand, so each folder name is matched in any letter case.

#include <string>

namespace nebw {

// The program folder's pdv folder, or one of its subfolders when `sub` is given ("dab",
// "pdvforniti", "pdvelaborati"). Each component that exists under another letter case is taken as
// it is spelt on disk; a missing one keeps the spelling given. Always ends in "/".
std::string PdvFolder(const std::string& AppPath, const std::string& sub = "");

}  // namespace nebw
