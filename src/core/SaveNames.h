#pragma once
// A name typed into a save dialog, judged before anything is written under it: the folder takes
// no empty name, a name of blanks only makes a file nobody can tell apart or type again, and a
// name or path longer than the file system takes fails only at the write.

#include "core/Interaction.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// What Linux file systems take, in bytes: a name (NAME_MAX) and a whole path without its ending
// zero (PATH_MAX - 1).
inline constexpr std::size_t kLongestFileName = 255;
inline constexpr std::size_t kLongestPath = 4095;

// Why a file cannot be saved under the path, or nullopt when it can: no name after the folder, a
// name that is blanks only once its extension is left out ("   .NEB", ".pat"), a name longer than
// kLongestFileName or a path longer than kLongestPath bytes. The refusal quotes the name typed.
std::optional<std::string> SaveNameRefusal(std::string_view path);

// The save dialog of a file kind with its own extension: the path chosen, with `extension` as
// WithExtension gives it, or nullopt when cancelled. A name that no file can take once the
// extension is on is refused as the seam refuses one, and the dialog asks again.
std::optional<std::string> ChooseSaveFileWithExtension(UserInteraction& ui, const std::string& title,
                                                       const std::string& suggested,
                                                       const std::vector<FileFilter>& filters,
                                                       std::string_view extension);

}  // namespace nebw
