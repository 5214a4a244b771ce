// Data packages (zip): a package is unpacked whole or not at all, and nothing is written outside
// its folder. The data folder holds files, a folder and a symbolic link to a folder outside, so a
// package can clash with each and try to write through the link.
#include "FuzzSupport.h"
#include "startup/DataPackages.h"

#include <zip.h>

#include <filesystem>
#include <map>
#include <set>

using namespace nebw;
namespace fs = std::filesystem;

namespace {

// What the unpacked folder must hold for each file of the package: its last entry's bytes.
// Entries larger than this are not read back (the unpacker wrote them; the check would only
// double the time).
constexpr zip_uint64_t kReadBackLimit = 1 << 20;

struct PackageContents {
    std::map<std::string, std::optional<std::string>> files;
    std::set<std::string> folders;  // named by an entry or holding one
};

PackageContents ReadPackage(const std::string& zipPath) {
    PackageContents contents;
    auto& files = contents.files;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, nullptr);
    if (!archive) fuzz::Fail("an unpacked package does not open");
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const auto path = SafeEntryPath(zip_get_name(archive, index, ZIP_FL_ENC_GUESS));
        if (!path) fuzz::Fail("an unpacked package holds a refused name");
        for (fs::path parent = fs::path(*path).parent_path(); !parent.empty(); parent = parent.parent_path())
            contents.folders.insert(parent.string());
        if (path->back() == '/') {
            contents.folders.insert(path->substr(0, path->size() - 1));
            continue;
        }
        // Read to the end of the stream: the size the directory states need not be the size the
        // data decodes to, and the unpacker writes what the data holds (its CRC checked).
        std::optional<std::string> bytes;
        if (zip_file_t* file = zip_fopen_index(archive, index, 0)) {
            std::string b;
            char buffer[65536];
            zip_int64_t n = 0;
            while (b.size() <= kReadBackLimit && (n = zip_fread(file, buffer, sizeof buffer)) > 0)
                b.append(buffer, static_cast<std::size_t>(n));
            if (n == 0 && b.size() <= kReadBackLimit) bytes = std::move(b);
            zip_fclose(file);
        }
        files[*path] = std::move(bytes);
    }
    zip_discard(archive);
    return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string root = fuzz::FreshFolder("root");
    fuzz::WriteScratch("root/outside/secret.txt", "outside");
    fuzz::WriteScratch("root/geo/x.txt", "old x");
    fuzz::WriteScratch("root/geo/kept.txt", "kept");
    fuzz::WriteScratch("root/geo/roads/E015N37.ad4", "road tile");
    fs::create_directory_symlink("../outside", root + "/geo/link");
    const std::string zipPath = fuzz::WriteScratch("root/package.zip", fuzz::Bytes(data, size));
    const std::string folder = root + "/geo";

    auto before = fuzz::Snapshot(root);
    const auto problem = UnpackZip(zipPath, folder);
    auto after = fuzz::Snapshot(root);

    // Nothing outside the folder changes, whatever the package.
    auto outsideOf = [](std::map<std::string, std::string> tree) {
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.rfind("geo/", 0) == 0 ? tree.erase(it) : std::next(it);
        return tree;
    };
    fuzz::Check(outsideOf(before) == outsideOf(after), "a package writes nothing outside its folder");

    if (problem) {
        fuzz::Check(before == after, "a refused package leaves the folder as it was: " + *problem);
        return 0;
    }
    // Whole: every file of the package is there with its bytes; and nothing else has changed (no
    // staging left behind).
    const PackageContents package = ReadPackage(zipPath);
    for (const auto& [path, what] : after) {
        if (path.rfind("geo/", 0) != 0) continue;
        const std::string inside = path.substr(4);
        const auto old = before.find(path);
        fuzz::Check((old != before.end() && old->second == what) || package.files.count(inside) ||
                        package.folders.count(inside),
                    "an unpacked package adds nothing but its own files and folders: " + path);
    }
    for (const auto& [path, bytes] : package.files) {
        const auto it = after.find("geo/" + path);
        fuzz::Check(it != after.end() && it->second[0] == 'F', "an unpacked package holds every file: " + path);
        if (bytes) fuzz::Check(it->second.substr(1) == *bytes, "an unpacked file holds its entry's bytes: " + path);
    }
    return 0;
}
