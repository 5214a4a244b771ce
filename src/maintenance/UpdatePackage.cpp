#include "maintenance/UpdatePackage.h"

#include "core/TextFile.h"
#include "core/TextTable.h"
#include "startup/ProgramRevision.h"
#include "startup/UpdateCheck.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace nebw {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return s;
}

std::string Three(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

std::string Trim(const std::string& s) { return std::string(TrimBlanks(s, " \t")); }

constexpr const char* kMakerTitle = "Crea File Aggiornamento";

std::string Base64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();  // the terminating NUL
    return text;
}

// Exactly crypto_sign_SECRETKEYBYTES bytes from base64 text, or nothing.
std::optional<std::array<unsigned char, crypto_sign_SECRETKEYBYTES>> SecretKeyBytes(std::string_view text) {
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES + 1> buffer{};  // room to see a longer one
    std::size_t length = 0;
    if (sodium_base642bin(buffer.data(), buffer.size(), text.data(), text.size(), " \t", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != crypto_sign_SECRETKEYBYTES)
        return std::nullopt;
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> out{};
    std::copy_n(buffer.begin(), out.size(), out.begin());
    sodium_memzero(buffer.data(), buffer.size());
    return out;
}

// Whether the path lies in the folder or below it (both as the file system resolves them).
bool Inside(const std::string& path, const std::string& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path), ec);
    const fs::path f = fs::weakly_canonical(fs::absolute(folder), ec);
    const auto end = std::mismatch(f.begin(), f.end(), p.begin(), p.end()).first;
    return end == f.end() || (std::next(end) == f.end() && end->empty());
}

// The staging folder of a publication and the place the replaced package goes to: beside the
// published folder, so that both lie on its file system and a rename moves either in one step.
std::string StagingOf(const fs::path& published) { return published.string() + ".~new"; }

// Names a publication that was cut short leaves in a folder: never part of a package.
bool WorkingName(const fs::path& name) {
    const std::string n = name.filename().string();
    for (const char* suffix : {".~tmp", ".~rep", ".~old"})
        if (n.size() > std::strlen(suffix) && n.compare(n.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
            return true;
    return false;
}

// The staging folder holds what the published folder holds: its files linked (a publication
// never writes into a file it did not create, so the published copies stay as they are), or copied
// where the file system links none. Throws filesystem_error.
void StageFolder(const fs::path& published, const fs::path& staging) {
    if (!fs::exists(published)) {
        fs::create_directory(staging);
        return;
    }
    fs::create_directory(staging, published);  // with the published folder's permissions
    for (auto it = fs::recursive_directory_iterator(published); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path to = staging / fs::relative(it->path(), published);
        if (it->is_symlink()) {
            fs::copy_symlink(it->path(), to);
        } else if (it->is_directory()) {
            fs::create_directory(to, it->path());
        } else if (it->is_regular_file() && !WorkingName(it->path())) {
            std::error_code linked;
            fs::create_hard_link(it->path(), to, linked);
            if (linked) fs::copy_file(it->path(), to);
        }
    }
}

// Puts the staged package in the place of the published folder in one step (the two folders
// exchanged, or a plain rename when nothing was published yet); the old package then lies under
// the staging name. A file system that exchanges no folders gets two renames, the old folder
// put back when the second fails. Throws FileError.
void MoveStagedIntoPlace(const fs::path& staging, const fs::path& published) {
    const std::string from = staging.string(), to = published.string();
    if (!fs::exists(published)) {
        if (::rename(from.c_str(), to.c_str()) != 0) throw FileError(std::strerror(errno) + (" [" + to + "]"));
        return;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS) throw FileError(std::strerror(errno) + (" [" + to + "]"));
    const std::string aside = to + ".~old";
    std::error_code ignored;
    fs::remove_all(aside, ignored);
    if (::rename(to.c_str(), aside.c_str()) != 0) throw FileError(std::strerror(errno) + (" [" + to + "]"));
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        ::rename(aside.c_str(), to.c_str());
        throw FileError(std::strerror(err) + (" [" + to + "]"));
    }
    if (::rename(aside.c_str(), from.c_str()) != 0) fs::remove_all(aside, ignored);
}

// Flushes the file system that holds the folder (every staged file at once) and the folder's
// own entries.
void FlushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

}  // namespace

std::uint32_t Crc32File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("cannot open " + path);
    std::uint32_t crc = 0;
    char block[4096];
    while (in) {
        in.read(block, sizeof block);
        crc = Crc32(std::string_view(block, static_cast<std::size_t>(in.gcount())), crc);
    }
    if (in.bad()) throw FileError("cannot read " + path);
    return crc;
}

std::string CrcText(std::uint32_t crc) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", crc);
    return buf;
}

PublishedFile PublishedNameOf(const std::string& source) {
    const std::size_t slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    PublishedFile p;
    if (dot == std::string::npos) {
        p.name = Lower(name);
        p.target = source;
        return p;
    }
    const std::string ext = Lower(name.substr(dot + 1));
    const bool package = ext == "zip";
    p.name = Lower(name.substr(0, dot)) + "." + (package ? "upz" : ext);
    p.target = package ? (slash == std::string::npos ? "" : source.substr(0, slash)) : source;
    return p;
}

std::optional<std::string> ManifestTargetOf(const std::string& target, const std::string& appPath) {
    std::error_code ec;
    const fs::path app = fs::weakly_canonical(fs::absolute(appPath, ec), ec);
    if (ec) return std::nullopt;
    const fs::path at = fs::weakly_canonical(fs::absolute(target.empty() ? "." : target, ec), ec);
    if (ec) return std::nullopt;
    const fs::path relative = at.lexically_relative(app);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    const std::string text = relative.generic_string();
    if (!UpdateTargetInProgramFolder(text)) return std::nullopt;
    return text;
}

UpdateSigningKey MakeUpdateSigningKey() {
    if (sodium_init() < 0) throw FileError("the signing library cannot start");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    UpdateSigningKey key{Base64(pk, sizeof pk), Base64(sk, sizeof sk)};
    sodium_memzero(sk, sizeof sk);
    return key;
}

void WriteUpdateKeyFile(const std::string& path, const UpdateSigningKey& key, const std::string& appPath) {
    if (Inside(path, appPath))
        throw FileError("the key file must be kept outside the program folder " + appPath + " [" + path + "]");
    const std::string bytes = "publickey=" + key.publicKey + "\r\nsecretkey=" + key.secretKey + "\r\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw FileError(std::strerror(errno) + std::string(" [") + path + "]");
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         ::fsync(fd) == 0;
    const int err = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        throw FileError(std::strerror(err) + std::string(" [") + path + "]");
    }
}

namespace {

// "publickey=" and "secretkey=" lines, each the name and its Base64 text (which may end in "=").
// Any other line is damage: the file is refused rather than signing with a half-read key.
const TableLayout& KeyFileLayout() {
    static const TableLayout made = [] {
        constexpr std::size_t kNameWidth = 10;  // "secretkey="
        TableLayout layout;
        layout.name = "update key file";
        layout.onDamaged = OnDamagedLine::Refuse;
        layout.utf8 = true;
        layout.kinds = {FixedColumnLine("key", {{0, kNameWidth}, {kNameWidth, layout.longestLine}}, {{"name"}, {"value"}})};
        layout.check = [](const TableRecord& r) { return r.fields[0] == "publickey=" || r.fields[0] == "secretkey="; };
        return layout;
    }();
    return made;
}

}  // namespace

std::optional<UpdateSigningKey> ReadUpdateKeyFile(const std::string& path) {
    if (sodium_init() < 0) return std::nullopt;
    const TableRead read = ReadTableFile(path, KeyFileLayout());
    if (read.Refused()) return std::nullopt;
    std::optional<std::array<unsigned char, crypto_sign_SECRETKEYBYTES>> secret;
    for (const TableRecord& r : read.records)
        if (r.fields[0] == "secretkey=") secret = SecretKeyBytes(r.Text(1));
    if (!secret) return std::nullopt;
    // The key's second half is its public key: it must be the one its seed gives.
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_ed25519_sk_to_seed(seed, secret->data());
    crypto_sign_seed_keypair(pk, sk, seed);
    const bool whole = sodium_memcmp(sk, secret->data(), sizeof sk) == 0;
    std::optional<UpdateSigningKey> key;
    if (whole) key = UpdateSigningKey{Base64(pk, sizeof pk), Base64(sk, sizeof sk)};
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(sk, sizeof sk);
    sodium_memzero(secret->data(), secret->size());
    return key;
}

std::string SignUpdater(std::string_view bytes, const UpdateSigningKey& key) {
    auto secret = SecretKeyBytes(key.secretKey);
    if (!secret) throw FileError("unusable signing key");
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         secret->data());
    sodium_memzero(secret->data(), secret->size());
    return Base64(signature, sizeof signature);
}

bool UpdatePackage::AddNote(const std::string& note, UserInteraction& ui) {
    const std::string t = Trim(note);
    if (t.empty()) return false;
    if (static_cast<int>(notes_.size()) >= kMostUpdateNotes) {
        ui.Message("At most " + std::to_string(kMostUpdateNotes) + " notes", kMakerTitle);
        return false;
    }
    notes_.push_back(t);
    return true;
}

bool UpdatePackage::AddFile(const std::string& path, UserInteraction& ui) {
    const std::string t = Trim(path);
    if (t.empty()) return false;
    if (static_cast<int>(files_.size()) >= kMostUpdateFiles) {
        ui.Message("At most " + std::to_string(kMostUpdateFiles) + " files", kMakerTitle);
        return false;
    }
    const std::string name = PublishedNameOf(t).name;
    for (const std::string& earlier : files_) {
        if (PublishedNameOf(earlier).name != name) continue;
        ui.Message(t + " would be published as " + name + ", as " + earlier + " already is", kMakerTitle);
        return false;
    }
    files_.push_back(t);
    return true;
}

bool UpdatePackage::Publish(const std::string& appPath, const std::string& date, const std::string& keyFile,
                            UserInteraction& ui) const {
    if (notes_.empty() || files_.empty()) return false;
    const std::string folder = JoinPath(appPath, "nebuser");
    // Checked before anything is written: a package without a signed updater can never be installed.
    const std::optional<UpdateSigningKey> key = Trim(keyFile).empty() ? std::nullopt : ReadUpdateKeyFile(Trim(keyFile));
    if (!key) {
        ui.Message("SALVA: no usable signing key" + (Trim(keyFile).empty() ? std::string() : " in " + Trim(keyFile)) +
                       ". Choose the key file, or make a new key pair.",
                   kMakerTitle, MessageIcon::Critical);
        return false;
    }
    for (const std::string& f : files_) {
        std::error_code ec;
        if (!fs::equivalent(f, Trim(keyFile), ec)) continue;
        ui.Message("SALVA: " + f + " is the signing key file: it is never published.", kMakerTitle,
                   MessageIcon::Critical);
        return false;
    }
    const std::string updaterPath = JoinPath(folder, kUpdaterName);
    const bool updaterChosen = std::any_of(files_.begin(), files_.end(), [](const std::string& f) {
        return PublishedNameOf(f).name == kUpdaterName;
    });
    if (!updaterChosen && !FileExists(updaterPath)) {
        ui.Message(std::string("SALVA: the package has no updater ") + kUpdaterName + ": add it to the files.",
                   kMakerTitle, MessageIcon::Critical);
        return false;
    }
    // Every target inside the program folder, or the program's check would refuse the package.
    for (const std::string& f : files_) {
        if (ManifestTargetOf(PublishedNameOf(f).target, appPath)) continue;
        ui.Message("SALVA: " + f + " lies outside the program folder " + appPath +
                       ": an update only replaces files of the program folder.",
                   kMakerTitle, MessageIcon::Critical);
        return false;
    }
    struct Done {
        PublishedFile published;
        std::string crc;
    };
    std::vector<Done> done;
    std::string step;
    // The whole package is written into a staging folder beside the published one and moved into
    // place at the end: a publication that fails on the way leaves the published package (which
    // installed programs verify as one) exactly as it was.
    fs::path published, staging;
    try {
        step = "nebuser folder " + folder;
        std::error_code ec;
        published = fs::exists(folder) ? fs::canonical(folder) : fs::weakly_canonical(fs::absolute(folder));
        staging = StagingOf(published);
        fs::remove_all(staging, ec);  // what an earlier publication left
        fs::create_directories(published.parent_path());
        StageFolder(published, staging);
        for (const std::string& source : files_) {
            Done d{PublishedNameOf(source), {}};
            d.published.target = *ManifestTargetOf(d.published.target, appPath);
            const std::string copy = JoinPath(folder, d.published.name);
            const std::string staged = (staging / d.published.name).string();
            step = "copy of " + source + " to " + copy;
            const std::string temporary = staged + ".~tmp";
            fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
            fs::rename(temporary, staged);
            step = "checksum of " + copy;
            d.crc = CrcText(Crc32File(staged));
            done.push_back(d);
        }
        const std::string revision = std::to_string(ProgramRevision);
        std::vector<std::string> manifest{"Ver|" + revision + "||", "UpdateTime|" + date + "||",
                                          "NoFile|" + Three(static_cast<int>(done.size())) + "||"};
        for (std::size_t i = 0; i < done.size(); ++i) {
            const std::string n = Three(static_cast<int>(i) + 1);
            manifest.push_back("SF" + n + "|" + done[i].published.name + "||TF" + n + "|" + done[i].published.target +
                               "||CS" + n + "|" + done[i].crc + "||");
        }
        manifest.push_back("NoNote|" + Three(static_cast<int>(notes_.size())) + "||");
        for (std::size_t i = 0; i < notes_.size(); ++i)
            manifest.push_back("Note" + Three(static_cast<int>(i) + 1) + "|" + notes_[i] + "||");
        std::string manifestBytes;
        for (const std::string& l : manifest) manifestBytes += Utf8ToCp1252(l) + "\r\n";
        step = "signature of " + updaterPath;
        const auto updater = ReadFileBytes((staging / kUpdaterName).string());
        if (!updater) throw FileError("cannot read it");
        const std::string signature = SignUpdater(SignedUpdateBytes(manifestBytes, *updater), *key) + "\r\n";
        const std::string manifestPath = JoinPath(folder, kManifestName);
        step = "manifest " + manifestPath;
        ReplaceFileContents((staging / kSignatureName).string(), signature);
        ReplaceFileContents((staging / kManifestName).string(), manifestBytes);

        std::string block;
        auto line = [&block](const std::string& l) { block += Utf8ToCp1252(l) + "\r\n"; };
        line(std::string(48, '-') + " ");
        line("Ver: " + revision);
        line("Date: " + date);
        line("Updated " + std::to_string(done.size()) + " File:");
        for (std::size_t i = 0; i < done.size(); ++i)
            line(Three(static_cast<int>(i) + 1) + ": Source: " + done[i].published.name + " - Target: " +
                 done[i].published.target + " - Cksum: " + done[i].crc);
        line("Update Description");
        for (const std::string& note : notes_) line(note);
        const std::string logPath = JoinPath(folder, "log_update.txt");
        const std::string stagedLog = (staging / "log_update.txt").string();
        step = "log " + logPath;
        std::string old;
        if (FileExists(stagedLog)) {
            auto bytes = ReadFileBytes(stagedLog);
            if (!bytes) throw FileError("cannot read it");
            old = std::move(*bytes);
        }
        ReplaceFileContents(stagedLog, old + block);

        step = "nebuser folder " + folder;
        FlushFolder(staging);
        MoveStagedIntoPlace(staging, published);
        FlushFolder(published.parent_path());
        fs::remove_all(staging, ec);  // the package replaced; what cannot go now goes next time
        ui.OpenWithDefaultProgram(manifestPath);
    } catch (const std::exception& e) {
        std::error_code ec;
        if (!staging.empty()) fs::remove_all(staging, ec);
        ui.Message("SALVA: " + step + " failed: " + e.what(), kMakerTitle, MessageIcon::Critical);
        return false;
    }
    return true;
}

}  // namespace nebw
