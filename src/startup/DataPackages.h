#pragma once
// Data packages: an update leaves *.zip files in the geo, antenne and pdv folders of the program
// folder; the next start unpacks each into the folder it lies in and moves it into the service
// folder, so it is never unpacked twice.
//
// Packages are unpacked here, with libzip, never by an outside program on a command line built
// from file names. A package is unpacked whole or not at all: every entry name is checked first
// (an absolute name, a name with a ".." step or a symbolic link refuses the whole package), the
// entries are unpacked into a hidden staging folder inside the data folder and only a complete
// unpacking is moved into place. A package that fails or is refused is reported and moved into
// the "rejected" folder beside the packages, so it leaves the listing and is not tried again.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

class UserInteraction;

// The data folders, in the order they are handled.
inline constexpr const char* kDataPackageFolders[] = {"geo", "antenne", "pdv"};
inline constexpr const char* kServiceFolderName = "service";
inline constexpr const char* kRejectedFolderName = "rejected";
inline constexpr const char* kUnpackingStatus = "Completing upgrade...";
inline constexpr const char* kUpgradeCompletedStatus = "Upgrade Completed !";

// The path an entry name of a package stands for inside the folder it is unpacked into: "\" read
// as "/", "." steps and repeated separators dropped, a trailing "/" kept (a folder entry).
// nullopt for a name that would leave that folder: empty, absolute ("/x", "\x", "C:x", "C:\x"),
// or with a ".." step anywhere.
std::optional<std::string> SafeEntryPath(std::string_view entryName);

// Unpacks the zip archive into folder (existing files are replaced). Returns the reason when the
// archive cannot be read or is refused; nothing in folder has changed then. Refused besides the
// names above: a path the package holds both as a file and as a folder, a file whose place in
// folder is a folder, a folder whose place is a file, and a path through a symbolic link of
// folder. A move that fails all the same puts back what the earlier ones moved.
std::optional<std::string> UnpackZip(const std::string& zipPath, const std::string& folder);

// One package met by the start-up.
struct PackageOutcome {
    std::string folder;   // the data folder it lay in
    std::string name;     // its file name
    std::string problem;  // empty when it was unpacked
};

struct PackageRun {
    std::vector<PackageOutcome> packages;
    bool AnythingUnpacked() const { return !packages.empty(); }
    bool AllSucceeded() const;
};

// The package step of the start-up: creates appPath/service when missing, then takes, folder by
// folder in the order above, the first *.zip (letter case ignored, plain files only, hidden files
// skipped, by name) of a fresh listing until none is left. For each: showStatus("Completing
// upgrade..."), one yield, unpack; an unpacked package moves into the service folder (an older
// file of that name there stays, and the package is deleted instead); a failed one is reported
// through ui and moved into <folder>/rejected. A package that can be neither moved nor deleted
// is passed over for the rest of the run, so the walk always ends.
PackageRun UnpackDataPackages(const std::string& appPath, UserInteraction& ui,
                              const std::function<void(const std::string&)>& showStatus);

}  // namespace nebw
