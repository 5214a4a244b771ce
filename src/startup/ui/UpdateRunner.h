#pragma once
// The Qt side of the online update check: its downloads over the Qt network client and the start
// of the verified updater as a process of its own.

#include "startup/UpdateCheck.h"

#include <string>

namespace nebw {

class UserInteraction;

// Starts launch.program directly (no shell, no search path) with its arguments in its working
// folder, detached so that it outlives this program; false when it could not be started.
bool StartDetachedProgram(const UpdaterLaunch& launch);

// The start-up's update check (CheckForUpdate) with the Qt downloader. True when the updater was
// started: the caller then ends the program through FinePGM. False in every other case, and the
// start goes on.
bool RunUpdateCheck(const std::string& appPath, UserInteraction& ui);
// The same with another way of starting the updater (tests record instead of starting).
bool RunUpdateCheck(const std::string& appPath, UserInteraction& ui, const StartProgram& start);

}  // namespace nebw
