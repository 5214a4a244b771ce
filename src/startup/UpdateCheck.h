#pragma once
// The online update check of the start: read the version manifest from the maker's update area,
// compare it with this build's revision and, when the user takes the newer release, download the
// updater and start it, after which the program ends.
//
// Where to look and whom to trust are both written in update.ini in the program folder: the
// server address and the maker's Ed25519 public key. Without an address there is no check and
// no network access at all. The update area holds, beside the manifest and the updater, the
// updater's detached signature; the updater is started only when that signature verifies with
// the public key, and never through a shell.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

class Downloader;
class UserInteraction;

inline constexpr const char* kUpdateSettingsFileName = "update.ini";
// The files of the update area, under the server address.
inline constexpr const char* kUpdateAreaPath = "/nebuser/";
inline constexpr const char* kManifestName = "nebwupd.txt";
inline constexpr const char* kUpdaterName = "nebw_update.upd";
inline constexpr const char* kSignatureName = "nebw_update.upd.sig";
// Where a downloaded text (manifest, signature) is kept only until it has been read.
inline constexpr const char* kUpdateScratchName = "tmp.tmp";

inline constexpr const char* kUpgradeQuestion =
    "New NEBW release available. Would you like to upgrade?\nProceeding, NEBW will be closed.";
inline constexpr const char* kUpgradeTitle = "Upgrade";
inline constexpr const char* kUpgradeFailedMessage = "Fail to update NEBW. Please retry later";
inline constexpr const char* kUpdaterNotVerifiedMessage =
    "Fail to update NEBW: the downloaded updater could not be verified and was not started. Please retry later";
inline constexpr const char* kUpdateTargetOutsideMessage =
    "Fail to update NEBW: the update would write outside the program folder and was not started. Target: ";
inline constexpr const char* kNoPublicKeyMessage =
    "Update check skipped: update.ini names an update server but no valid public key.";

// update.ini: text lines "key=value"; blanks around key and value are dropped, letter case of the
// key is ignored, lines without "=" and unknown keys are passed over, a later line replaces an
// earlier one. A missing file is an empty one.
//   server=     the address of the update server, http:// or https://, without the update path;
//               empty: no update check
//   publickey=  the maker's Ed25519 public key, 32 bytes in base64 (with padding)
struct UpdateSettings {
    std::string server;
    std::string publickey;
};
UpdateSettings ReadUpdateSettings(const std::string& appPath);

// The update area's address: the server address without trailing "/" followed by "/nebuser/".
std::string UpdateAreaAddress(const std::string& server);

// The version a manifest announces: the six characters after the first "Ver|" (exact case), read
// by the leading-number rule ("Ver|5050||" gives 5050). A manifest without "Ver|" announces
// nothing and gives 0.
double ManifestVersion(std::string_view manifest);

// True when the base64 texts hold a 32-byte Ed25519 public key and a 64-byte detached signature
// (blanks and line ends ignored) and the signature is the key owner's signature of exactly these
// updater bytes. Anything malformed gives false.
bool VerifyUpdaterSignature(std::string_view updater, std::string_view signatureBase64,
                            std::string_view publicKeyBase64);
// Whether the text is a usable public key.
bool IsUpdatePublicKey(std::string_view publicKeyBase64);

// What the maker signs and the check verifies: the manifest's bytes and the updater's together, so
// that neither the targets, checksums and data packages it lists nor the updater can be changed
// alone. A tag and the manifest's length lead, so no other split of the bytes signs the same.
std::string SignedUpdateBytes(std::string_view manifest, std::string_view updater);
// VerifyUpdaterSignature over SignedUpdateBytes(manifest, updater).
bool VerifyUpdatePackage(std::string_view manifest, std::string_view updater, std::string_view signatureBase64,
                         std::string_view publicKeyBase64);
// The targets the manifest lists (each "TFnnn|<target>||" item), in order.
std::vector<std::string> ManifestTargets(std::string_view manifest);
// Whether a target names a place inside the program folder: a relative path ("/" or "\" between
// its parts) that never steps above its start, with no drive, root or empty name.
bool UpdateTargetInProgramFolder(std::string_view target);

// How the verified updater is to be started: the program file itself (no shell, no search path),
// its arguments and the folder it starts in.
struct UpdaterLaunch {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
};
// Starts the program as a process of its own that outlives this one; false when it could not be
// started. The Qt side passes the real one; tests pass a recorder.
using StartProgram = std::function<bool(const UpdaterLaunch&)>;

enum class UpdateCheckResult {
    NotConfigured,    // no server address: nothing was fetched
    NoPublicKey,      // a server but no usable key: nothing was fetched, the user was told
    NoManifest,       // the manifest could not be fetched (the download told the user)
    UpToDate,         // the manifest's version is not newer than ProgramRevision
    Declined,         // the user answered No
    DownloadFailed,   // the updater or its signature could not be fetched
    NotVerified,      // the signature does not verify: the updater was deleted, not started
    TargetOutside,    // the signed manifest names a target outside the program folder: not started
    StartFailed,      // the verified updater could not be started
    UpdaterStarted,   // the updater runs: the caller must now end the program (FinePGM)
};

// The check, step by step: update.ini, the manifest to appPath/tmp.tmp (read, then deleted), the
// version against ProgramRevision, the question "Upgrade", the updater to appPath/nebw_update.exe
// and its signature, the verification, the updater made executable and started with the argument
// "1" in the program folder. The signature covers the manifest as fetched and the updater; every
// target of the manifest must lie in the program folder. Every failure after the question is told
// to the user and leaves no unverified updater behind; the start then goes on.
UpdateCheckResult CheckForUpdate(const std::string& appPath, Downloader& downloader, UserInteraction& ui,
                                 const StartProgram& start);

}  // namespace nebw
