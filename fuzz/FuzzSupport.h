#pragma once
// What every fuzz target shares: the fuzzer's bytes as text, one scratch folder per process for
// the loaders that take a path, a snapshot of a folder tree to show that a refused file changed
// nothing, and the check that ends the run when a promised property does not hold.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace nebw::fuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process, created on first use and removed when the process ends.
const std::string& ScratchFolder();
// A fresh, empty sub-folder of the scratch folder (emptied again on every call).
std::string FreshFolder(const std::string& name);
// Writes bytes to a file of the scratch folder (sub-folders created) and returns its path.
std::string WriteScratch(const std::string& name, std::string_view bytes);

// Every entry under a folder: relative path -> "F" + bytes for a file (beyond a megabyte: "F",
// the size, ":" and the first megabyte), "D" for a folder, "L" + target for a symbolic link.
std::map<std::string, std::string> Snapshot(const std::string& folder);

// Ends the run with a report when a property the format promises does not hold.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

}  // namespace nebw::fuzz
