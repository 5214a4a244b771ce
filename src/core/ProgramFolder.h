#pragma once
// AppPath: the program folder the tables are read from and the settings written to.

#include <string>

namespace nebw {

// NEBW_HOME when set and not empty, else the folder of the running executable (argv0 as a last
// resort). Never has a trailing separator.
std::string ResolveAppPath(const char* argv0);

}  // namespace nebw
