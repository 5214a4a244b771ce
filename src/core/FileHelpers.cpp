#include "core/FileHelpers.h"

#include "core/TextFile.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace nebw {

namespace {

namespace fs = std::filesystem;

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// * and ? as a directory search reads them, without regard to ASCII letter case. A ? stands for
// one whole UTF-8 character, so "caf?.txt" finds "café.txt".
bool NameMatches(std::string_view pattern, std::string_view name) {
    const auto step = [&](std::size_t at) { return std::min(name.size() - at, Utf8Length(name[at])); };
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += step(n);
        } else if (p < pattern.size() && FoldCase(pattern[p]) == FoldCase(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Let the last * swallow one more character and try again from there.
            p = starP + 1;
            starN += step(starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool IsNormalFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsHidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

// A path cut at its last "/": the folder keeps its "/" ("" for a bare name), so folder + name is
// the path again.
struct PathParts {
    std::string folder;
    std::string name;
};

PathParts SplitAtLastSlash(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The file a search for this (unquoted) path finds; of several matches the first by name, so the
// answer does not depend on the order of the directory listing.
std::optional<std::string> FindFile(const std::string& path) {
    const auto [folder, pattern] = SplitAtLastSlash(path);
    if (pattern.empty() || IsHidden(pattern)) return std::nullopt;
    if (!HasWildcards(pattern) && IsNormalFile(path)) return path;

    std::optional<std::string> best;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsHidden(name) || !NameMatches(pattern, name) || !IsNormalFile(it->path())) continue;
        if (!best || name < *best) best = name;
    }
    if (!best) return std::nullopt;
    return folder + *best;
}

std::string Unquoted(std::string path) {
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    return path;
}

// A conflicting fcntl() lock on any byte, also beyond the end where databases put theirs.
// Open-file-description locks see the record locks of every other open of the file.
bool HasConflictingLock(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
#ifdef F_OFD_GETLK
    const int command = F_OFD_GETLK;
#else
    const int command = F_GETLK;
#endif
    return ::fcntl(fd, command, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool HasOfficeLockFile(const std::string& path) {
    const auto [folder, name] = SplitAtLastSlash(path);
    if (name.empty()) return false;
    if (IsNormalFile(folder + ".~lock." + name + "#") || IsNormalFile(folder + "~$" + name)) return true;
    return name.size() > 2 && IsNormalFile(folder + "~$" + name.substr(2));
}

}  // namespace

bool FileExists(const std::string& path) noexcept {
    try {
        return FindFile(Unquoted(path)).has_value();
    } catch (...) {
        return false;
    }
}

bool CopyFileIfExists(const std::string& source, const std::string& destination) noexcept {
    try {
        const std::string unquoted = Unquoted(source);
        if (HasWildcards(SplitAtLastSlash(unquoted).name)) return false;
        const auto found = FindFile(unquoted);
        if (!found) return false;
        const auto bytes = ReadFileBytes(*found);
        if (!bytes) return false;
        ReplaceFileContents(destination, *bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool IsFileInUse(const std::string& path) noexcept {
    try {
        // O_NONBLOCK: a FIFO of that name must not hang the probe.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return false;
        struct stat st {};
        const bool isFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        const bool locked = isFile && HasConflictingLock(fd);
        ::close(fd);
        if (!isFile) return false;
        return locked || HasOfficeLockFile(path);
    } catch (...) {
        return false;
    }
}

}  // namespace nebw
