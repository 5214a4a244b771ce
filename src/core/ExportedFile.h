#pragma once
// Exported files handed to the desktop.

#include "core/Interaction.h"

#include <string>

namespace nebw {

inline constexpr const char* kExportedFileStatus = "File written: ";
// The strip after an export that could not write its file: never the name of an earlier one.
inline constexpr const char* kExportFailedStatus = "Export failed: ";

// Opens an exported file with the program the desktop associates with it, after naming the file on
// the status strip: the desktop reports success as soon as an opener starts, so a user with no such
// program would otherwise never learn where the file is.
inline bool OpenExportedFile(UserInteraction& ui, const std::string& path) {
    ui.SetStatus(kExportedFileStatus + path);
    return ui.OpenWithDefaultProgram(path);
}

}  // namespace nebw
