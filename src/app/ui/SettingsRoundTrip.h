#pragma once
// The settings file neb.ini and the windows that show its values: the new-project dialog's boxes
// taken into the settings before they are written, and after a read the dialog, the main window's
// toolbar and recent-project entries and the radio-link window showing what was read.

#include "startup/SettingsFile.h"

namespace nebw {

class AppWindows;

// A file that cannot be written is reported; the run goes on.
void SaveINI(AppWindows& windows);
// Ends the program itself when the file could not be restored.
SettingsLoadResult LoadINI(AppWindows& windows);

}  // namespace nebw
