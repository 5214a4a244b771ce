#include "startup/UpdateCheck.h"

#include "core/Download.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "startup/ProgramRevision.h"
#include "startup/StartupSequence.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>

namespace nebw {

namespace {

constexpr const char* kBlanks = " \t\r\n";

std::string_view Trim(std::string_view s) { return TrimBlanks(s, kBlanks); }

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Exactly N bytes from base64 text (standard alphabet, padded; blanks and line ends skipped);
// nullopt for anything else.
template <std::size_t N>
std::optional<std::array<unsigned char, N>> DecodeBase64(std::string_view text) {
    if (sodium_init() < 0) return std::nullopt;
    const std::string b64(text);
    // One byte of room past N, so a longer value fails to fit instead of being cut to N.
    std::array<unsigned char, N + 1> buffer{};
    std::size_t length = 0;
    if (sodium_base642bin(buffer.data(), buffer.size(), b64.data(), b64.size(), kBlanks, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    if (length != N) return std::nullopt;
    std::array<unsigned char, N> out{};
    std::copy_n(buffer.begin(), N, out.begin());
    return out;
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Fetches one text of the update area through the scratch file, which is gone again afterwards.
std::optional<std::string> FetchText(Downloader& downloader, const std::string& url, const std::string& scratch) {
    if (!downloader.Download(url, scratch)) return std::nullopt;
    std::optional<std::string> text = ReadFileBytes(scratch);
    RemoveQuietly(scratch);
    return text;
}

}  // namespace

namespace {

TableLayout UpdateSettingsLayout() {
    TableLayout layout;
    layout.name = "update settings";
    // A value may hold "=" itself (a base64 key's padding, a query): the fields after the key
    // are the value's pieces.
    layout.kinds = {DelimitedLine("setting", '=', {{"key", TableField::Text, true}, {"value", TableField::Text, true}}, 2, true)};
    layout.mayBeEmpty = true;  // an empty file configures nothing
    return layout;
}

}  // namespace

UpdateSettings ReadUpdateSettings(const std::string& appPath) {
    UpdateSettings settings;
    const std::string path = JoinPath(appPath, kUpdateSettingsFileName);
    if (!FileExists(path)) return settings;
    for (const TableRecord& line : ReadTableFile(path, UpdateSettingsLayout()).records) {
        std::string value = line.fields[1];
        for (const std::string& piece : line.extra) value += "=" + piece;
        const std::string key = Lower(Trim(line.fields[0]));
        if (key == "server")
            settings.server = Trim(value);
        else if (key == "publickey")
            settings.publickey = Trim(value);
    }
    return settings;
}

std::string UpdateAreaAddress(const std::string& server) {
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kUpdateAreaPath;
}

double ManifestVersion(std::string_view manifest) {
    const auto key = manifest.find("Ver|");
    if (key == std::string_view::npos) return 0;
    return LeadingNumber(manifest.substr(key + 4, 6));
}

bool IsUpdatePublicKey(std::string_view publicKeyBase64) {
    return DecodeBase64<crypto_sign_PUBLICKEYBYTES>(publicKeyBase64).has_value();
}

bool VerifyUpdaterSignature(std::string_view updater, std::string_view signatureBase64,
                            std::string_view publicKeyBase64) {
    const auto key = DecodeBase64<crypto_sign_PUBLICKEYBYTES>(publicKeyBase64);
    const auto signature = DecodeBase64<crypto_sign_BYTES>(signatureBase64);
    if (!key || !signature) return false;
    return crypto_sign_verify_detached(signature->data(), reinterpret_cast<const unsigned char*>(updater.data()),
                                       updater.size(), key->data()) == 0;
}

std::string SignedUpdateBytes(std::string_view manifest, std::string_view updater) {
    std::string bytes = "NEBW update package\n" + std::to_string(manifest.size()) + "\n";
    bytes.append(manifest);
    bytes.append(updater);
    return bytes;
}

bool VerifyUpdatePackage(std::string_view manifest, std::string_view updater, std::string_view signatureBase64,
                         std::string_view publicKeyBase64) {
    return VerifyUpdaterSignature(SignedUpdateBytes(manifest, updater), signatureBase64, publicKeyBase64);
}

std::vector<std::string> ManifestTargets(std::string_view manifest) {
    std::vector<std::string> targets;
    for (std::size_t at = manifest.find("TF"); at != std::string_view::npos; at = manifest.find("TF", at + 2)) {
        // "TF", three digits, "|": an item key at the start of a line or after another item's "||".
        const bool keyStart = at == 0 || manifest[at - 1] == '\n' || (at >= 2 && manifest.substr(at - 2, 2) == "||");
        if (!keyStart || at + 6 > manifest.size() || manifest[at + 5] != '|') continue;
        const std::string_view digits = manifest.substr(at + 2, 3);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        const std::size_t end = manifest.find("||", at + 6);
        const std::size_t lineEnd = manifest.find_first_of("\r\n", at + 6);
        // An item cut short by its line's end still names a target: it is checked as it stands.
        const std::size_t stop = std::min(end, lineEnd);
        targets.emplace_back(manifest.substr(at + 6, stop == std::string_view::npos ? std::string_view::npos : stop - at - 6));
    }
    return targets;
}

bool UpdateTargetInProgramFolder(std::string_view target) {
    if (target.empty()) return false;
    if (target.front() == '/' || target.front() == '\\' || target.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = target.find_first_of("/\\", start);
        const std::string_view part = target.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (part.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

UpdateCheckResult CheckForUpdate(const std::string& appPath, Downloader& downloader, UserInteraction& ui,
                                 const StartProgram& start) {
    const UpdateSettings settings = ReadUpdateSettings(appPath);
    if (settings.server.empty()) return UpdateCheckResult::NotConfigured;
    // An updater that can never be verified is not worth asking about or fetching.
    if (!IsUpdatePublicKey(settings.publickey)) {
        ui.Message(kNoPublicKeyMessage, "NEBW", MessageIcon::Warning);
        return UpdateCheckResult::NoPublicKey;
    }

    const std::string area = UpdateAreaAddress(settings.server);
    const std::string scratch = JoinPath(appPath, kUpdateScratchName);
    const auto manifest = FetchText(downloader, area + kManifestName, scratch);
    if (!manifest) return UpdateCheckResult::NoManifest;
    if (!(ManifestVersion(*manifest) > ProgramRevision)) return UpdateCheckResult::UpToDate;

    if (ui.AskYesNo(kUpgradeQuestion, kUpgradeTitle) != Answer::Yes) return UpdateCheckResult::Declined;

    const std::string updaterPath = JoinPath(appPath, kUpdaterFileName);
    std::optional<std::string> signature;
    if (downloader.Download(area + kUpdaterName, updaterPath))
        signature = FetchText(downloader, area + kSignatureName, scratch);
    if (!signature) {
        RemoveQuietly(updaterPath);
        ui.Message(kUpgradeFailedMessage, "NEBW");
        return UpdateCheckResult::DownloadFailed;
    }

    // The file is verified as it lies on disk, the same bytes that are then started, together
    // with the manifest as it was fetched.
    const auto updater = ReadFileBytes(updaterPath);
    if (!updater || !VerifyUpdatePackage(*manifest, *updater, *signature, settings.publickey)) {
        RemoveQuietly(updaterPath);
        ui.Message(kUpdaterNotVerifiedMessage, "NEBW", MessageIcon::Warning);
        return UpdateCheckResult::NotVerified;
    }
    for (const std::string& target : ManifestTargets(*manifest)) {
        if (UpdateTargetInProgramFolder(target)) continue;
        RemoveQuietly(updaterPath);
        ui.Message(kUpdateTargetOutsideMessage + target, "NEBW", MessageIcon::Warning);
        return UpdateCheckResult::TargetOutside;
    }

    std::error_code ec;
    std::filesystem::permissions(updaterPath, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add,
                                 ec);
    // The updater replaces the program's files, so it runs in the program folder; "1" is the
    // argument it expects from this program.
    const UpdaterLaunch launch{updaterPath, {"1"}, appPath};
    if (ec || !start(launch)) {
        ui.Message(kUpgradeFailedMessage, "NEBW");
        return UpdateCheckResult::StartFailed;
    }
    return UpdateCheckResult::UpdaterStarted;
}

}  // namespace nebw
