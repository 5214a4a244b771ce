#pragma once
// A program folder for window tests: the start-up tables of the built program folder, without
// its terrain, its sample site and stations files (tests write their own) and its programs (a
// sanitized build makes each of them some 200 MB, and a test folder is made for every test).

#include "support/TempFolder.h"

#include <filesystem>
#include <string>

namespace nebw::test {

inline void CopyProgramTables(const TempFolder& app) {
    namespace fs = std::filesystem;
    const fs::path built(NEBW_BUILT_APP_DIR);
    for (const auto& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "site.sit" || name == "stations.sta") continue;
        if ((entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none) continue;
        fs::copy_file(entry.path(), app.File(name));
    }
    fs::copy(built / "antenne", app.File("antenne"), fs::copy_options::recursive);
}

// The built program folder's geodata (terrain and vector tiles) seen from a test folder: linked,
// not copied, as no test writes them.
inline void LinkSampleGeodata(const TempFolder& app) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(NEBW_BUILT_APP_DIR) / "geo";
    fs::create_directories(app.File("geo"));
    if (!fs::exists(built)) return;
    for (const auto& entry : fs::directory_iterator(built))
        fs::create_symlink(entry.path(), fs::path(app.File("geo")) / entry.path().filename());
}

}  // namespace nebw::test
