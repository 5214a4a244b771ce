/*
 * Takes the program folder from the environment or the executable's own path, with trailing
 * slashes stripped.
 */
#include "core/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>

namespace nebw {

std::string ResolveAppPath(const char* argv0) {
    namespace fs = std::filesystem;
    std::string folder;
    if (const char* home = std::getenv("NEBW_HOME"); home && *home) {
        folder = home;
    } else {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        // Only when the /proc link cannot be read; a relative argv0 resolves against the current
        // directory.
        if (ec && argv0) exe = fs::absolute(argv0, ec);
        folder = exe.parent_path().string();
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace nebw
