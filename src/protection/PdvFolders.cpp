#include "protection/PdvFolders.h"

#include "core/TextFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace nebw {

namespace {

bool SameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `folder` named `name` in any letter case: the exact spelling first, then the first
// match in name order, so the answer does not depend on the directory's listing order.
std::string OnDisk(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder / name, ec)) return name;
    std::string found;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (SameLetters(entry, name) && it->is_directory(ec) && (found.empty() || entry < found)) found = entry;
    }
    return found.empty() ? name : found;
}

}  // namespace

std::string PdvFolder(const std::string& AppPath, const std::string& sub) {
    std::filesystem::path folder(AppPath);
    folder /= OnDisk(folder, "pdv");
    if (!sub.empty()) folder /= OnDisk(folder, sub);
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

}  // namespace nebw
