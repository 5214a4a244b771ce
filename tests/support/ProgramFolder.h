#pragma once
// A program folder for window tests: the start-up tables of the built program folder, without
// its terrain and its sample site and stations files (tests write their own).

#include "support/TempFolder.h"

#include <filesystem>
#include <string>

namespace nebw::test {

inline void CopyProgramTables(const TempFolder& app) {
    namespace fs = std::filesystem;
    const fs::path built(NEBW_BUILT_APP_DIR);
    for (const auto& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "NEBW" || name == "site.sit" || name == "stations.sta") continue;
        fs::copy_file(entry.path(), app.File(name));
    }
    fs::copy(built / "antenne", app.File("antenne"), fs::copy_options::recursive);
}

}  // namespace nebw::test
