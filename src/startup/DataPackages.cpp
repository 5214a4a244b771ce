/*
 * Works through the zip packages lying in each data folder, one at a time, and leaves each
 * package's content in that folder or nothing of it. UnpackDataPackages drives the loop:
 * FirstPackage picks the next archive, UnpackZip installs it, and MovePackage then takes the
 * archive out of the listing. UnpackZip goes from checks that only read, through extraction into a
 * staging folder, to renames that can be undone, and that order is what makes a late failure
 * recoverable. Failures travel as an optional reason text, where nullopt means success, and end up
 * in the PackageRun and in a message to the user.
 */
#include "startup/DataPackages.h"

#include "core/Interaction.h"
#include "core/TextFile.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace nebw {

namespace fs = std::filesystem;

namespace {

// One checked entry of an archive.
struct Entry {
    // Extraction goes by this position and not by name, so two entries of the same name stay
    // distinct.
    zip_uint64_t index = 0;
    // The trailing "/" of a folder entry is cut off here and remembered in the flag below, so a
    // file "a" and a folder "a/" compare equal in the clash check.
    std::string path;  // SafeEntryPath of its name
    bool folder = false;
};

// Discarding closes the archive without writing anything back, which suits an archive opened only
// for reading.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string Quoted(const std::string& text) { return "[" + text + "]"; }

// Unix archivers keep the file mode in the upper 16 bits of the attributes: 0xA1FF0000 shifts to
// 0xA1FF, and its type bits 0xA000 are S_IFLNK. For entries made on other systems those bits have
// no such meaning, so the system is compared first.
bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Writes one file entry to target; the reason when it cannot be read whole.
std::optional<std::string> ExtractEntry(zip_t* archive, const Entry& entry, const fs::path& target) {
    zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
    if (!file) return "entry " + Quoted(entry.path) + ": " + zip_strerror(archive);
    // Opening with "wb" empties an existing file, which is how a later entry of the same path wins
    // over an earlier one in the staging folder.
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
        zip_fclose(file);
        return "cannot write " + Quoted(target.string());
    }
    std::optional<std::string> problem;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            problem = "entry " + Quoted(entry.path) + ": " + zip_file_strerror(file);
            break;
        }
        if (n == 0) break;
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
            problem = "cannot write " + Quoted(target.string());
            break;
        }
    }
    // Buffered bytes may reach the disk only now, so a full disk can first show here. The first
    // problem found is kept, since it is nearer the cause.
    if (std::fclose(out) != 0 && !problem) problem = "cannot write " + Quoted(target.string());
    // Closing checks the CRC of everything read.
    const int closed = zip_fclose(file);
    if (closed != 0 && !problem) {
        zip_error_t error;
        zip_error_init_with_code(&error, closed);
        problem = "entry " + Quoted(entry.path) + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
    }
    return problem;
}

// Looks at the last four characters only, so "MAPS.ZIP" passes, and so would a bare ".zip", which
// FirstPackage drops for its leading dot.
bool HasZipExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".zip";
}

// The first package of a fresh listing of folder, by name, that has not been met yet this run.
std::optional<std::string> FirstPackage(const fs::path& folder, const std::set<std::string>& met) {
    // A folder that is missing or cannot be listed sets ec and ends the loop, which counts as
    // having no packages.
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !HasZipExtension(name) || met.count(name)) continue;
        // A separate error code, because ec also steers the loop: one entry whose type cannot be
        // read is skipped without ending the listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(name);
    }
    if (names.empty()) return std::nullopt;
    // Names compare byte by byte, so "B.zip" comes before "a.zip".
    return *std::min_element(names.begin(), names.end());
}

enum class PackageFate { Moved, Removed, Stayed };

// Moves the package to destination (replacing a file there only when told to); when it cannot
// be moved, deletes it, so that it leaves its folder either way.
PackageFate MovePackage(const fs::path& package, const fs::path& destination, bool replace) {
    std::error_code ec;
    fs::create_directories(destination.parent_path(), ec);
    std::error_code statusError;
    // The status is taken without following links, so even a link that points nowhere counts as
    // taken.
    const bool taken = fs::exists(fs::symlink_status(destination, statusError));
    if (replace || !taken) {
        fs::rename(package, destination, ec);
        if (!ec) return PackageFate::Moved;
    }
    // Reached when the name is taken and must be kept, or when the rename failed, for example
    // across file systems.
    fs::remove(package, ec);
    return ec ? PackageFate::Stayed : PackageFate::Removed;
}

}  // namespace

// Works step by step on the text alone and never asks the disk. For example "maps\.\a//b/" becomes
// "maps/./a//b/" and then "maps/a/b/".
std::optional<std::string> SafeEntryPath(std::string_view entryName) {
    std::string name(entryName);
    // Must come before the checks below, or "..\x" would pass as one harmless step.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name[0] == '/') return std::nullopt;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return std::nullopt;
    const bool folder = name.back() == '/';
    std::string path;
    std::size_t start = 0;
    // With no further separator, end is the length and start moves one past it, which ends the
    // loop. After a trailing "/" one more round sees an empty step and skips it.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string step = name.substr(start, end - start);
        start = end + 1;
        if (step.empty() || step == ".") continue;
        if (step == "..") return std::nullopt;
        if (!path.empty()) path += '/';
        path += step;
    }
    // Names such as "." or "./" consist of dropped steps only and stand for the folder itself, so
    // they are refused too.
    if (path.empty()) return std::nullopt;
    if (folder) path += '/';
    return path;
}

std::optional<std::string> UnpackZip(const std::string& zipPath, const std::string& folder) {
    int openError = 0;
    Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        return reason;
    }

    // Every name is checked before anything is written.
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!raw) return std::string(zip_strerror(archive.get()));
        const auto path = SafeEntryPath(raw);
        if (!path) return "entry " + Quoted(raw) + " leaves the folder";
        if (IsSymbolicLink(archive.get(), index)) return "entry " + Quoted(raw) + " is a symbolic link";
        Entry e;
        e.index = index;
        e.folder = path->back() == '/';
        e.path = e.folder ? path->substr(0, path->size() - 1) : *path;
        entries.push_back(std::move(e));
    }

    // Every clash is found before anything moves: a path the package holds both as a file and as
    // a folder (or under a file), a file whose place in the data folder is a folder, a folder
    // whose place is a file, and a step that is a symbolic link there (it could lead outside).
    const fs::path base(folder);
    std::set<std::string> files;
    std::set<std::string> folders;  // named by an entry or holding one
    for (const Entry& e : entries) {
        (e.folder ? folders : files).insert(e.path);
        // Parents count as folders even without an entry of their own: "a/b/c.txt" adds "a/b" and
        // "a".
        for (fs::path parent = fs::path(e.path).parent_path(); !parent.empty(); parent = parent.parent_path())
            folders.insert(parent.string());
    }
    for (const std::string& path : files)
        if (folders.count(path)) return "entry " + Quoted(path) + " is both a file and a folder";
    auto kindThere = [&](const std::string& path) {
        std::error_code ec;
        // Links are reported as links and not as what they point to; the checks below depend on
        // that.
        return fs::symlink_status(base / path, ec).type();
    };
    // The set is sorted, so "a" is looked at before "a/b" and a link at "a" is refused before
    // anything behind it matters.
    for (const std::string& path : folders) {
        const fs::file_type there = kindThere(path);
        if (there == fs::file_type::symlink) return "entry " + Quoted(path) + " is a symbolic link in the folder";
        if (there != fs::file_type::not_found && there != fs::file_type::directory)
            return "entry " + Quoted(path) + " is a file in the folder, not a folder";
    }
    // A link in a file's place is let through: the rename later moves the link itself aside and
    // leaves its target alone.
    for (const std::string& path : files)
        if (kindThere(path) == fs::file_type::directory)
            return "entry " + Quoted(path) + " is a folder in the folder, not a file";

    // Unpack into a hidden staging folder beside the files; only a whole unpacking moves on.
    std::string pattern = JoinPath(folder, ".unpack-XXXXXX");
    // mkdtemp replaces the X's in pattern with the name it chose, so staging must be built from
    // pattern afterwards. Lying inside the data folder lets the files move into place by rename.
    if (!mkdtemp(pattern.data())) return "cannot write into " + Quoted(folder);
    const fs::path staging(pattern);
    // Runs on every way out from here on. After a success it also deletes the replaced files kept
    // under "old".
    struct StagingRemover {
        fs::path path;
        ~StagingRemover() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } remover{staging};
    const fs::path unpacked = staging / "new";  // the package's files
    const fs::path replaced = staging / "old";  // the files they replace, until all are in place

    std::set<std::string> staged;
    std::vector<std::string> order;  // file paths in archive order, each once (a later entry wins)
    try {
        for (const Entry& e : entries) {
            if (e.folder) continue;
            const fs::path target = unpacked / e.path;
            fs::create_directories(target.parent_path());
            if (auto problem = ExtractEntry(archive.get(), e, target)) return problem;
            // The insert fails for a repeated path, so it is moved only once; a second move would
            // find nothing left in staging.
            if (staged.insert(e.path).second) order.push_back(e.path);
        }
        fs::create_directories(replaced);
    } catch (const fs::filesystem_error& error) {
        return std::string(error.what());
    }

    // Into place, noting every step, so that a failing one puts back everything done before it.
    std::vector<fs::path> madeFolders;
    struct Placed {
        fs::path target;
        fs::path old;  // empty when no file was there
    };
    std::vector<Placed> placed;
    // Goes backwards, so files leave a new folder before it is removed, and inner folders go
    // before outer ones. Errors are passed over so that the remaining steps are still tried.
    auto undo = [&] {
        std::error_code ec;
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (it->old.empty()) fs::remove(it->target, ec);
            else fs::rename(it->old, it->target, ec);
        }
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) fs::remove(*it, ec);
    };
    // Creates one level at a time to learn which folders are new: if "a" exists, "a/b" records
    // only the inner one, and undo leaves "a" alone.
    auto makeFolders = [&](const fs::path& relative) {
        fs::path at = base;
        for (const fs::path& step : relative) {
            at /= step;
            if (kindThere(fs::relative(at, base).string()) == fs::file_type::not_found) {
                fs::create_directory(at);
                madeFolders.push_back(at);
            }
        }
    };
    try {
        for (const std::string& path : folders) makeFolders(path);
        for (const std::string& path : order) {
            Placed step{base / path, {}};
            if (kindThere(path) != fs::file_type::not_found) {
                // A running number as the name keeps files of equal name from different folders
                // apart, such as "a/x.txt" and "b/x.txt".
                step.old = replaced / std::to_string(placed.size());
                fs::rename(step.target, step.old);
            }
            // Recorded before the new file moves in, so if that rename fails, undo still brings
            // back the old file just set aside.
            placed.push_back(step);
            fs::rename(unpacked / path, step.target);
        }
    } catch (const fs::filesystem_error& error) {
        // Must run before the return, while the staging folder still holds the old files.
        undo();
        return std::string(error.what());
    }
    return std::nullopt;
}

// Also true for a run that met no packages.
bool PackageRun::AllSucceeded() const {
    return std::all_of(packages.begin(), packages.end(), [](const PackageOutcome& p) { return p.problem.empty(); });
}

PackageRun UnpackDataPackages(const std::string& appPath, UserInteraction& ui,
                              const std::function<void(const std::string&)>& showStatus) {
    PackageRun run;
    const fs::path service = fs::path(appPath) / kServiceFolderName;
    std::error_code ec;
    fs::create_directories(service, ec);  // a failure shows up as a failed move below

    for (const char* folderName : kDataPackageFolders) {
        const fs::path folder = fs::path(appPath) / folderName;
        std::set<std::string> met;
        // The folder is listed again each round, so a zip that a package has just unpacked
        // directly into it is handled in the same run, unless its name was already met.
        while (const auto name = FirstPackage(folder, met)) {
            met.insert(*name);
            if (showStatus) showStatus(kUnpackingStatus);
            ui.Yield();
            const fs::path package = folder / *name;
            PackageOutcome outcome{folder.string(), *name, {}};
            if (auto problem = UnpackZip(package.string(), folder.string())) {
                outcome.problem = *problem;
                const fs::path rejected = folder / kRejectedFolderName;
                // Replaces an earlier rejected package of the same name, so the latest one is
                // kept.
                const PackageFate fate = MovePackage(package, rejected / *name, true);
                std::string text = "Unable to unpack " + Quoted(*name) + ": " + *problem + ".";
                if (fate == PackageFate::Moved) text += " The package has been moved to " + Quoted(rejected.string());
                else if (fate == PackageFate::Removed) text += " The package has been removed";
                ui.Message(text, "NEBW", MessageIcon::Warning);
            } else {
                // The result can be ignored: a package that stays is already in met and is not
                // picked again in this run.
                MovePackage(package, service / *name, false);
            }
            run.packages.push_back(std::move(outcome));
        }
    }
    return run;
}

}  // namespace nebw
