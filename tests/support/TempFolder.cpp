/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it on
 * destruction.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace nebw::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nebw-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A failed removal is reported through ec instead of thrown from the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return p.string();
}

}  // namespace nebw::test
